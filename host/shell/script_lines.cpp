#include "shell/script_lines.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <sstream>

#include "session/host_state.h"
#include "session/input.h"
#include "api/plugin_host.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "session/undo.h"
#include "commands/engine.h"
#include "io/dxf_writer.h"
#include "lisp/lisp.h"
#include "platform/platform.h"

namespace qvhost {

namespace {

// U, UNDO and REDO (with any prefix) move through the undo steps instead of making one.
bool steps_through_undo(const std::wstring& upper) {
    size_t start = upper.find_first_not_of(L"_.-'");
    std::wstring bare = start == std::wstring::npos ? L"" : upper.substr(start);
    return bare == L"U" || bare == L"UNDO" || bare == L"REDO";
}

bool g_quit = false;
LineHooks g_hooks;
std::wstring g_last_command;

}  // namespace

bool quit_typed() { return g_quit; }
void note_quit() { g_quit = true; }
void forget_quit() { g_quit = false; }
void set_line_hooks(LineHooks hooks) { g_hooks = std::move(hooks); }
const std::wstring& last_command() { return g_last_command; }

namespace {
void run_one_line(const std::wstring& raw);
}  // namespace

void run_line(const std::wstring& raw) {
    run_one_line(raw);
    if (!host_command_open()) end_undo_step();
}

namespace {

void run_one_line(const std::wstring& raw) {
    std::wstring line = trim_blanks(raw);
    std::wstring word, rest;
    bool special = special_line(line, word, rest);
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
    if (line.empty()) return;
    if (special) {
        if (word == L"esc") {
            record_input(L"esc", L"");
            return;
        }
        if (word == L"sweep" && g_hooks.sweep) {
            // <sweep>: every run; <sweep K>: only the run with Esc at request K (to look at one)
            long only = 0;
            if (!rest.empty()) {
                wchar_t* end = nullptr;
                only = std::wcstol(rest.c_str(), &end, 10);
                if (*end || only < 1) only = -1;
            }
            if (only >= 0) {
                record_input(L"sweep", rest);
                g_hooks.sweep(only);
                return;
            }
        }
        record_input(L"text", line);
        print_text(L"\nNothing is asking for \"" + line + L"\" here: the line is ignored.\n");
        return;
    }
    if (line[0] == L'(') {
        record_input(L"lisp", line);
        // a step only when it changed the drawing (most expressions typed only ask something):
        // one that never touched it has no step to weigh; one that did is compared as DXF text
        // with the drawing before it (a change and its reverse are no step)
        remember_for_undo();
        qvlisp::Interpreter::Result r = eval_lisp(line);
        if (const qvdb::Drawing* before = step_being_made()) {
            if (std::hash<std::string>{}(dxf_text(*before)) == std::hash<std::string>{}(dxf_text(drawing())))
                drop_last_step();
        }
        if (r.ok && !qvlisp::is_void(r.value)) print_text(L"\n" + lisp().to_string(r.value, false) + L"\n");
        return;
    }
    record_input(L"command", line);
    std::wstring upper = to_upper(line);
    if (upper == L"QUIT" || upper == L"EXIT" || upper == L"_QUIT" || upper == L"_.QUIT") {
        if (g_hooks.quit) g_hooks.quit();
        else g_quit = true;
        return;
    }
    g_last_command = line;
    std::wstring name = line;
    if (name[0] == L'\'') name = name.substr(1);  // transparent prefix
    // a command that runs is one undo step (a name nothing knows changes nothing)
    bool known = registered_code(L"C:" + name) || lisp().is_function(L"C:" + name) || is_host_command(name);
    if (known && !steps_through_undo(upper)) remember_for_undo();
    if (registered_code(L"C:" + name)) {
        qvlisp::ValuePtr result;
        invoke_registered(L"C:" + name, {}, &result);
        return;
    }
    if (lisp().is_function(L"C:" + name)) {
        qvlisp::Interpreter::Result r = lisp().call(L"C:" + name, {});
        if (!r.ok && !r.handled) print_text(L"\n" + r.error + L"\n");
        return;
    }
    if (is_host_command(name)) {
        feed_tokens({Token::text_of(name, true)});
        return;
    }
    print_text(L"\nUnknown command \"" + line + L"\".  Type a command name, a Lisp expression or QUIT.\n");
}

}  // namespace

std::vector<std::wstring> script_lines(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(from_utf8(std::string(text.substr(start))));
            break;
        }
        lines.push_back(from_utf8(std::string(text.substr(start, end - start))));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

std::optional<std::vector<std::wstring>> read_script(const std::string& path, std::string* error) {
    auto failed = [&](const std::string& reason) -> std::optional<std::vector<std::wstring>> {
        if (error) *error = reason;
        return std::nullopt;
    };
    // the path as given on the command line (UTF-8), whatever the system's encoding of names
    std::filesystem::path file = sys::path_from_utf8(path);
    std::error_code ec;
    std::filesystem::file_status st = std::filesystem::status(file, ec);
    if (ec) return failed(ec.message());
    if (std::filesystem::is_directory(st)) return failed(std::strerror(EISDIR));
    std::ifstream in(file, std::ios::binary);
    if (!in) return failed(std::strerror(errno != 0 ? errno : EIO));
    std::stringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return failed(std::strerror(errno != 0 ? errno : EIO));
    return script_lines(buf.str());
}

}  // namespace qvhost
