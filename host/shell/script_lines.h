// What qvhost does with one line the user gives, and reading a script file into lines.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvhost {

// One line typed at the command prompt (or while a host command waits for an answer): a command
// name, a Lisp expression, a special line (<esc>, ...) or an answer to the open host command.
void run_line(const std::wstring& raw);
// True once the session is to end: QUIT (or EXIT) typed at the command prompt with no hook, or
// note_quit(); forget_quit() clears it.
bool quit_typed();
void note_quit();
void forget_quit();

// What the program itself does with two kinds of line: QUIT typed at the command prompt (the
// save question), and <sweep> / <sweep K> (the cancel sweep; K is 0 for every run). Without a
// hook, QUIT only notes the end and <sweep> is ignored like any line nothing asks for.
struct LineHooks {
    std::function<void()> quit;
    std::function<void(long only)> sweep;
};
void set_line_hooks(LineHooks hooks);

// The last command typed at the command prompt: what an empty Enter there repeats.
const std::wstring& last_command();

// A script's text as lines: UTF-8 (a byte order mark is dropped), lines ended by LF, CR LF or CR.
std::vector<std::wstring> script_lines(std::string_view text);
// A script file's lines; nullopt with *error (the system's reason) when it cannot be read or is
// not a regular file (a folder is refused, not run as an empty script).
std::optional<std::vector<std::wstring>> read_script(const std::string& path, std::string* error = nullptr);

}  // namespace qvhost
