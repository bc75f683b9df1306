/*
 * Turns the process arguments into Options, applies --set values to drawing variables, and handles
 * each line typed at the command prompt. run_line sends a line to an open host command or
 * evaluates it as Lisp. Otherwise it checks, in this order, for QUIT, undo or redo, a registered
 * plug-in C: function, a Lisp C: function and a host command. Before a command or expression runs,
 * the drawing is copied onto a bounded undo stack that undo_step and redo_step share. File-level
 * flags tell the session loop whether QUIT ended the session outright or started the host's QUIT.
 */
#include "qvcad/command_line.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "api/host_state.h"
#include "api/input.h"
#include "api/plugin_host.h"
#include "api/session.h"
#include "api/text_rules.h"
#include "commands/engine.h"
#include "db/drawing.h"
#include "io/drawing_files.h"
#include <memory>
#include "lisp/lisp.h"

namespace fs = std::filesystem;

namespace qvhost {

void usage(const char* program) {
    // Spaces as wide as the program name, so the second usage line lines up under the options of
    // the first.
    std::string pad(std::strlen(program), ' ');
    std::cerr << "usage: " << program << " [--script FILE] [--drawing IN.dxf] [--out OUT.dxf] [--svg OUT.svg]\n"
              << "       " << pad << " [--transcript OUT.jsonl] [--drive C=DIR] [--set NAME=VALUE]...\n";
}

bool parse_args(int argc, char** argv, Options& o, const char* program) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the option's argument from the next argv entry and moves i past it. It returns
        // false when the option is the last argument, and parse_args then fails.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--script") { if (!value(o.script)) return false; }
        else if (a == "--drawing") { if (!value(o.drawing)) return false; }
        else if (a == "--out") { if (!value(o.out)) return false; }
        else if (a == "--svg") { if (!value(o.svg)) return false; }
        else if (a == "--transcript") { if (!value(o.transcript)) return false; }
        else if (a == "--drive") {
            std::string d;
            // A drive needs a letter, '=' and a non-empty folder: "C=drive_c" passes, while "C="
            // (size 2) and "1=x" fail.
            if (!value(d) || d.size() < 3 || d[1] != '=' || !std::isalpha(static_cast<unsigned char>(d[0]))) {
                std::cerr << program << ": --drive wants LETTER=DIR, e.g. C=drive_c\n";
                return false;
            }
            o.drives.emplace_back(wchar_t(std::toupper(static_cast<unsigned char>(d[0]))), fs::path(d.substr(2)));
        } else if (a == "--set") {
            std::string s;
            // An empty name (a leading '=') is refused, but an empty value ("NAME=") is allowed.
            // The split is at the first '=', so "A=b=c" sets A to "b=c".
            if (!value(s) || s.find('=') == std::string::npos || s.front() == '=') {
                std::cerr << program << ": --set wants NAME=VALUE\n";
                return false;
            }
            size_t eq = s.find('=');
            o.sets.emplace_back(from_utf8(s.substr(0, eq)), from_utf8(s.substr(eq + 1)));
        } else if (a == "--help" || a == "-h") {
            usage(program);
            // --help prints the usage and ends the process at once with status 0, whatever options
            // follow.
            std::exit(0);
        } else {
            std::cerr << program << ": unknown option " << a << "\n";
            return false;
        }
    }
    return true;
}

fs::path exe_folder() {
    std::error_code ec;
    // Reads the executable's location through the /proc/self/exe link. If that fails, the current
    // folder is used instead.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path first_existing(const std::vector<fs::path>& candidates) {
    for (const fs::path& p : candidates)
        if (fs::exists(p)) return p;
    // An empty path when no candidate exists, including when the list is empty.
    return {};
}

bool apply_set(const std::wstring& name, const std::wstring& text, const char* program) {
    qvdb::Drawing& dwg = drawing();
    // Names are looked up upper-cased, so "osmode" and "OSMODE" name the same variable.
    std::optional<qvdb::Drawing::Var> v = dwg.var(to_upper(name));
    if (!v) {
        std::cerr << program << ": unknown system variable " << to_utf8(name) << "\n";
        return false;
    }
    // The copy keeps the variable's other fields. Only its value is replaced, with the type the
    // variable already has.
    qvdb::Drawing::Var next = *v;
    try {
        if (std::holds_alternative<std::wstring>(v->value)) {
            next.value = text;
        } else if (std::holds_alternative<double>(v->value)) {
            size_t used = 0;
            double d = std::stod(to_utf8(text), &used);
            // std::stod may stop early, so comparing the characters used with the length rejects
            // trailing text: "1.5x" fails while "1.5" passes.
            if (used != text.size()) throw std::invalid_argument("number");
            next.value = d;
        } else if (std::holds_alternative<int64_t>(v->value)) {
            size_t used = 0;
            long long i = std::stoll(to_utf8(text), &used);
            if (used != text.size()) throw std::invalid_argument("integer");
            next.value = int64_t(i);
        } else {
            // Any other type of variable is read as a point. A failed parse throws, so it gets the
            // same message as a bad number.
            auto p = parse_point(text, qvdb::Point3{});
            if (!p) throw std::invalid_argument("point");
            next.value = *p;
        }
    } catch (const std::exception&) {
        std::cerr << program << ": bad value for " << to_utf8(name) << ": " << to_utf8(text) << "\n";
        return false;
    }
    // The host's own settings (DWGNAME, DWGPREFIX, ...) are read-only to programs but not to --set.
    dwg.force_var(to_upper(name), next);
    return true;
}

namespace {
std::wstring trim(const std::wstring& s) {
    // Only spaces and tabs are trimmed, and an all-blank line becomes empty.
    size_t a = s.find_first_not_of(L" \t");
    if (a == std::wstring::npos) return L"";
    size_t b = s.find_last_not_of(L" \t");
    return s.substr(a, b - a + 1);
}

bool g_quit = false;          // the session ends (QUIT with nothing to save)
bool g_quit_asked = false;    // the shell started the host's QUIT to end the session
std::wstring g_last_command;  // what an empty Enter at the command prompt repeats
}  // namespace

bool quit_typed() { return g_quit; }
bool quit_asked() { return g_quit_asked; }
void clear_quit_asked() { g_quit_asked = false; }
const std::wstring& last_command() { return g_last_command; }

// QUIT typed or the end of a script: a changed drawing goes through the host's QUIT and its save
// question; an unchanged one simply ends the session.
void quit_session() {
    if (!drawing_changed()) {
        g_quit = true;
        return;
    }
    // The flag is set before the tokens are fed, so the session can tell that this QUIT came from
    // here while the host is still asking.
    g_quit_asked = true;
    feed_tokens({Token::text_of(L"QUIT", true)});
    // recorded as its own event: a session's end adds no prompt of a command to the transcript
    if (host_command_open()) emit("quit", {Field("question", open_command_prompt())});
}

// ---- undo: the drawing as it was before each command typed at the command prompt, so a
// plug-in command with every host command it ran is one step.
namespace {
// At most this many snapshots are kept, and the oldest is dropped first.
constexpr size_t kUndoSteps = 20;
std::vector<std::unique_ptr<qvdb::Drawing>> g_undo, g_redo;
}  // namespace

void remember_for_undo() {
    // Each step is a full copy of the drawing.
    g_undo.push_back(drawing().clone());
    if (g_undo.size() > kUndoSteps) g_undo.erase(g_undo.begin());
    // A new command discards the redo history.
    g_redo.clear();
}

bool undo_step() {
    if (g_undo.empty()) {
        print_text(L"\nNothing to undo.\n");
        return false;
    }
    // The current drawing goes onto the redo stack before it is replaced, so REDO can bring it
    // back.
    g_redo.push_back(drawing().clone());
    // The snapshot is moved out before pop_back removes its now-empty slot.
    replace_drawing(std::move(g_undo.back()));
    g_undo.pop_back();
    print_text(L"\nUndone.\n");
    return true;
}

bool redo_step() {
    if (g_redo.empty()) {
        print_text(L"\nNothing to redo.\n");
        return false;
    }
    g_undo.push_back(drawing().clone());
    replace_drawing(std::move(g_redo.back()));
    g_redo.pop_back();
    print_text(L"\nRedone.\n");
    return true;
}

void forget_undo() {
    g_undo.clear();
    g_redo.clear();
}

void run_line(const std::wstring& raw) {
    std::wstring line = trim(raw);
    std::wstring word, rest;
    bool special = special_line(line, word, rest);
    // While a host command waits for an answer, every line goes to it raw and untrimmed, even a
    // blank one. Only the special esc cancels the command instead.
    if (host_command_open()) {
        if (special && word == L"esc") {
            record_input(L"esc", L"");
            cancel_open_command();
            return;
        }
        record_input(L"text", raw);
        feed_tokens({Token::text_of(raw, true)});
        return;
    }
    // A blank line at the prompt does nothing here, and g_last_command is left unchanged.
    if (line.empty()) return;
    if (special) {
        if (word == L"esc") {
            record_input(L"esc", L"");
            return;
        }
        record_input(L"text", line);
        print_text(L"\nNothing is asking for \"" + line + L"\" here: the line is ignored.\n");
        return;
    }
    // A line starting with '(' is Lisp. It also gets an undo snapshot, and its value is printed
    // unless evaluation failed or the value is void.
    if (line[0] == L'(') {
        record_input(L"lisp", line);
        remember_for_undo();
        qvlisp::Interpreter::Result r = eval_lisp(line);
        if (r.ok && !qvlisp::is_void(r.value)) print_text(L"\n" + lisp().to_string(r.value, false) + L"\n");
        return;
    }
    record_input(L"command", line);
    std::wstring upper = to_upper(line);
    // The QUIT forms are checked before g_last_command is set, so an empty Enter never repeats
    // QUIT.
    if (upper == L"QUIT" || upper == L"EXIT" || upper == L"_QUIT" || upper == L"_.QUIT") {
        quit_session();
        return;
    }
    g_last_command = line;
    std::wstring bare = upper;
    while (!bare.empty() && (bare[0] == L'_' || bare[0] == L'.')) bare.erase(0, 1);
    // U, UNDO and REDO take no snapshot of their own, so they keep the redo stack.
    if (bare == L"U" || bare == L"UNDO") {
        undo_step();
        return;
    }
    if (bare == L"REDO") {
        redo_step();
        return;
    }
    // The snapshot is taken before dispatch, even for a name that turns out to be unknown.
    remember_for_undo();
    std::wstring name = line;
    // The name keeps the case it was typed in, loses only a leading apostrophe, and keeps any '_'
    // or '.' prefix.
    if (name[0] == L'\'') name = name.substr(1);  // transparent prefix
    if (registered_code(L"C:" + name)) {
        qvlisp::ValuePtr result;
        invoke_registered(L"C:" + name, {}, &result);
        return;
    }
    if (lisp().is_function(L"C:" + name)) {
        qvlisp::Interpreter::Result r = lisp().call(L"C:" + name, {});
        // Errors the Lisp side already handled are not printed again.
        if (!r.ok && !r.handled) print_text(L"\n" + r.error + L"\n");
        return;
    }
    if (is_host_command(name)) {
        feed_tokens({Token::text_of(name, true)});
        return;
    }
    print_text(L"\nUnknown command \"" + line + L"\".  Type a command name, a Lisp expression or QUIT.\n");
}

std::optional<std::vector<std::wstring>> read_script(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    // A leading 0xEF is taken as the start of a UTF-8 byte order mark, and the first three bytes
    // are dropped.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF) text = text.substr(3);
    std::vector<std::wstring> lines;
    std::string line;
    std::istringstream s(text);
    while (std::getline(s, line)) {
        // A CR before each newline is removed, and a last line without a newline is still read.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(from_utf8(line));
    }
    return lines;
}

std::string end_sysvars() {
    std::string json = "{";
    bool first = true;
    // Only these seven variables are reported, in this order. One that read_var cannot find is
    // left out, and `first` keeps the commas right when that happens.
    for (const wchar_t* name : {L"CMDECHO", L"OSMODE", L"ORTHOMODE", L"DIMZIN", L"CLAYER", L"ATTREQ", L"ATTDIA"}) {
        auto v = read_var(name);
        if (!v) continue;
        if (!first) json += ",";
        first = false;
        json += "\"" + to_utf8(name) + "\":";
        if (auto* s = std::get_if<std::wstring>(&v->value)) json += json_quote(*s);
        else if (auto* i = std::get_if<int64_t>(&v->value)) json += std::to_string(*i);
        else if (auto* d = std::get_if<double>(&v->value)) json += std::to_string(*d);
        else json += "null";
    }
    return json + "}";
}

}  // namespace qvhost
