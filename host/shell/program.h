// What a host program (qvhost, qvcad) does from its options to its end: the options, setting up
// the session (drives, support files, transcript, drawing, system variables), loading the
// plug-in, the command loop with Enter-repeat and the save question at the end, the cancel
// sweep, and writing the drawing, its picture and the `end` event. Each program only chooses its
// front end.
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
    bool names = false;  // print the plug-in's registered names and end
};

// Reads the command line of `program` ("qvhost", "qvcad"): an exit status when the program must
// end at once (help, version, a bad option), nullopt to go on. `names_option` offers --names.
std::optional<int> parse_options(int argc, char** argv, Options& o, const char* program, bool names_option);

// The folder of the running program, and the first of the paths that exists ("" for none).
std::filesystem::path exe_folder();
std::filesystem::path first_existing(const std::vector<std::filesystem::path>& candidates);

// --set NAME=VALUE: the value is read according to the variable's type; false (with a message
// on standard error) for an unknown variable or a value of the wrong kind.
bool apply_set(const std::wstring& name, const std::wstring& text, const char* program);

// Everything before the plug-in: output files checked, drives mapped, support and tools folders,
// the transcript, the host commands, the drawing opened and --set applied. An exit status when
// the program cannot go on.
std::optional<int> start_session(const Options& o, const char* program);
// The script's lines (nullopt with a message on standard error when it cannot be read).
std::optional<std::vector<std::wstring>> load_script(const Options& o, const char* program);
// Loads the plug-in ($QV_PLUGIN, else beside the program or in its library folder) and takes the
// drawing as it stands as unchanged. An exit status on failure.
std::optional<int> load_session_plugin(const char* program);

// QUIT typed at the prompt (the line hook of both programs): a changed drawing goes through the
// host's QUIT and its save question; an unchanged one ends the session.
void quit_session();
// <sweep> / <sweep K> (qvhost's line hook): the cancel sweep of the rest of the script.
void run_sweep(long only);

// The command line until the session ends: QUIT, the end of the input (through the save question
// when the drawing changed), or QUIT from a program. Whether Enter repeats the last command and
// whether the end of input is final are the front end's answers.
void run_command_loop();

// After the loop: unloads the plug-in, writes --out and --svg, the `end` event, closes the
// transcript. The program's exit status.
int finish_session(const Options& o, const char* program);

// The `end` event's system variables as a JSON object.
std::string end_sysvars();

}  // namespace qvhost
