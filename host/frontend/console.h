// The console back-end: a person at a terminal types the answers; prompts, message boxes and the
// text form of dialogs are shown there, and the product's desktop programs are started.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <iostream>

namespace qvhost {

// Reads the user's lines from `in` and shows on `out` from now on.
void use_console(std::istream& in = std::cin, std::ostream& out = std::cout);
// The console's line reader: shows `prompt` (UTF-8) and returns the line typed, nullopt at the
// end of input. Without one, lines are read from standard input as they come. `closed` tells,
// after the reader gave no line, whether its input ended for good (not when omitted: an ended
// stream is taken as ended for good).
using ConsoleReader = std::function<std::optional<std::string>(const std::string& prompt)>;
void set_console_reader(ConsoleReader reader, std::function<bool()> closed = nullptr);
// Where the built desktop programs are (searched by name when one is launched).
void set_tools_folder(const std::filesystem::path& folder);
// Starts one of the product's desktop programs, found by its name in the tools folder
// (C:/Quintavelo/Exe/Comandos.exe -> tools/comandos/Comandos); nothing when it is not there.
void launch_program(const std::wstring& windows_file, const std::wstring& params);

}  // namespace qvhost
