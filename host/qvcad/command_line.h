// qvcad's command line, as qvhost has it: the program options, the lines a user types at the
// command prompt, scripts, and the system variables reported at the end of a session.
// (qvhost keeps its own copy in host/shell/main.cpp with its test-only options and <sweep>;
// the two meet when the host gets its one front-end interface.)
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qvhost {

struct Options {
    std::string script, drawing, out, svg, transcript;
    std::vector<std::pair<wchar_t, std::filesystem::path>> drives;
    std::vector<std::pair<std::wstring, std::wstring>> sets;
};

// `program` names the program in messages ("qvhost", "qvcad").
void usage(const char* program);
bool parse_args(int argc, char** argv, Options& o, const char* program = "qvhost");

std::filesystem::path exe_folder();
std::filesystem::path first_existing(const std::vector<std::filesystem::path>& candidates);

// --set NAME=VALUE: the value is read according to the variable's type.
bool apply_set(const std::wstring& name, const std::wstring& text, const char* program = "qvhost");

// One line typed at the command prompt (or while a host command waits for an answer).
void run_line(const std::wstring& raw);
// QUIT or EXIT was typed with nothing to save: the session ends.
bool quit_typed();
// QUIT typed (or the end of a script) with a changed drawing: the host's QUIT asks its save
// question; quit_asked() tells that it was started so, until clear_quit_asked().
void quit_session();
bool quit_asked();
void clear_quit_asked();
// The last command typed at the prompt (an empty Enter there repeats it).
const std::wstring& last_command();

// Undo at the granularity of a typed command: run_line keeps the drawing as it was before each
// command or Lisp expression typed at the prompt (the last 20); U / UNDO and REDO typed there
// step back and forth. forget_undo() drops them (a drawing opened from a file).
void remember_for_undo();
bool undo_step();
bool redo_step();
void forget_undo();

std::optional<std::vector<std::wstring>> read_script(const std::string& path);

// The `end` event's system variables as a JSON object.
std::string end_sysvars();

}  // namespace qvhost
