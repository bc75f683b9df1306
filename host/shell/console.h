// The interactive command line of qvhost: line editing, history kept between sessions, Tab
// completion, and Ctrl-C as Esc.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qvshell {

// Installs the console reader (GNU readline when standard input is a terminal, plain lines
// otherwise) and the Ctrl-C handler. History is read from `history_file` (when not empty) and
// every line typed is added to it.
void start_console(const std::filesystem::path& history_file);
// Trims the history file to its last lines and restores the terminal.
void stop_console();
// True once standard input has ended for good (a closed pipe or a terminal that went away), as
// opposed to Ctrl-D typed at a terminal.
bool console_closed();
// The history file: $QVHOST_HISTORY, else ~/.qvhost_history; empty when neither can be had.
std::filesystem::path default_history_file();

// Ctrl-C arrives as this line, which every request reads as Esc.
inline constexpr const char* kInterruptLine = "<esc>";

}  // namespace qvshell
