// The host command engine: commands such as LINE, ERASE or LAYER fed with answers exactly as a
// user's typing would feed them, from sds_command, from Lisp COMMAND or from the command line.
//
// A running command lives on its own thread and asks for one answer at a time; the caller
// hands answers over and waits until the command asks again or ends. Only one of the two ever
// runs, so the drawing needs no locking. A command that runs out of answers stays open
// (CMDACTIVE 1) until more arrive.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/drawing.h"

namespace qvhost {

// One answer given to a host command.
struct Token {
    enum Kind { Text, Point, Real, Integer, Entity, Selection, Pause } kind = Text;
    std::wstring text;        // Text: as typed ("" is Enter); also the text form of every other kind
    qvdb::Point3 point;
    double number = 0;
    qvdb::Handle entity = 0;
    std::vector<qvdb::Handle> members;  // Selection
    bool from_user = false;   // typed by the user (a wrong answer asks again) or given by a program (fails)

    static Token text_of(std::wstring t, bool user = false) {
        Token k;
        k.text = std::move(t);
        k.from_user = user;
        return k;
    }
};

// What a running host command uses to get its answers.
class CommandContext {
public:
    // The next answer, nullopt when the command is cancelled (Esc).
    std::optional<Token> next(const std::wstring& prompt);
    // Gives an answer back: the next call of next() returns it.
    void unread(Token t) { pushed_ = std::move(t); }

    // Typed helpers. Each shows the prompt, takes one answer and returns nullopt when the
    // command must end (cancelled, or a program gave an answer that does not fit).
    std::optional<qvdb::Point3> point(const std::wstring& prompt, bool allow_enter = false, bool* entered = nullptr);
    std::optional<double> real(const std::wstring& prompt);
    // Any text; keywords are matched by the caller (see keyword()).
    std::optional<std::wstring> text(const std::wstring& prompt);
    // One of the keywords (space separated, capitals = abbreviation, "_" prefix accepted) or
    // Enter (returns "" when allow_enter). Returns the full keyword as declared.
    std::optional<std::wstring> keyword(const std::wstring& prompt, const std::wstring& keywords,
                                        bool allow_enter = true);
    // A point or a keyword: returns true with *kw set when a keyword was given.
    std::optional<qvdb::Point3> point_or_keyword(const std::wstring& prompt, const std::wstring& keywords,
                                                 std::wstring* kw, bool* entered = nullptr);
    // "Select objects:" answered until Enter: entity names, selection sets, ALL, LAST, PREVIOUS,
    // W/C with two points, FENCE points, picks and <select ...> lines. nullopt when cancelled.
    std::optional<std::vector<qvdb::Handle>> selection(const std::wstring& prompt = L"\nSelect objects: ");
    // One entity: an entity name, "LAST", a pick point or <pick ...>.
    std::optional<qvdb::Handle> entity(const std::wstring& prompt);

    // Reports a failure of the command (printed); the command then returns false.
    bool fail(const std::wstring& message);

    std::wstring command_name;
    bool started_by_user = false;  // typed at the command line, not given by a program

private:
    std::optional<Token> pushed_;
};

using HostCommand = std::function<bool(CommandContext&)>;  // false: the command failed

// Registers a host command under its English name (without prefixes), e.g. L"LINE".
void register_host_command(const std::wstring& name, HostCommand fn);
bool is_host_command(const std::wstring& typed);
// The names of the host commands, in capitals and sorted.
std::vector<std::wstring> host_command_names();

// Feeds answers as sds_command does; returns RTNORM, RTERROR (a command failed or an unknown
// command: the rest is dropped) or RTCAN (a pause was answered with Esc).
int feed_tokens(std::vector<Token> tokens);
// An echo line of a running host command ("Current line-width is ...", "Area = ..."): printed,
// unless a program started the command while CMDECHO is 0, as a CAD host keeps such commands quiet.
void echo_text(const std::wstring& text);
// Cancels an open command (Esc at the command line, end of session).
// `announce` prints "*Cancel*" as an Esc does.
void cancel_open_command(bool announce = true);
// Neither of the two may be called on a host command's own thread (from inside a handler): the
// process stops with a message naming the command.
std::wstring open_command_prompt();

// Registers every row of the host command table (commands/command_table.cpp); called once by
// the host at start.
void register_builtin_commands();
}  // namespace qvhost
