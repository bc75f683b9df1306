// The script back-end: the user's answers are a script's lines, read in order; nothing is shown
// but the echo of prints and prompts.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qvhost {

class FrontEnd;

// Answers from these lines from now on (the lines put back are dropped).
void use_script(std::vector<std::wstring> lines);
// The script back-end on its own, for a front end that lets a script answer for the user while
// it shows the session (the graphical host).
std::unique_ptr<FrontEnd> make_script_front_end(std::vector<std::wstring> lines);
// Script lines not read yet (lines put back counted, comment lines left out), and taking them
// all out of the script (lines put back first).
size_t script_lines_left();
std::vector<std::wstring> take_script_rest();

}  // namespace qvhost
