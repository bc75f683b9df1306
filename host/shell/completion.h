// The words the interactive command line completes with Tab.
#pragma once

#include <string>
#include <vector>

namespace qvhost {

// Completions of `word`, the text typed just before the cursor, given the line before it.
// At the command prompt, when nothing but blanks comes before the word, the candidates are the
// command names: the plug-in's registered commands (without "c:") and the host's commands. Inside
// a Lisp expression (an unclosed parenthesis before the word, outside strings) they are the Lisp
// symbols that hold a value, the host's Lisp functions and the plug-in's registered names.
// Matching ignores case; candidates come in capitals when the word has a capital letter, else in
// small letters. Sorted, without repeats.
std::vector<std::wstring> completions(const std::wstring& before, const std::wstring& word, bool command_prompt);

// True when `before` leaves a Lisp expression open (more "(" than ")" outside strings).
bool inside_lisp(const std::wstring& before);

}  // namespace qvhost
