// The script back-end: the user's answers are a script's lines, read in order; nothing is shown
// but the echo of prints and prompts.
#pragma once

#include <string>
#include <vector>

namespace qvhost {

// Answers from these lines from now on (the lines put back are dropped).
void use_script(std::vector<std::wstring> lines);
// Script lines not read yet (lines put back counted, comment lines left out), and taking them
// all out of the script (lines put back first).
size_t script_lines_left();
std::vector<std::wstring> take_script_rest();

}  // namespace qvhost
