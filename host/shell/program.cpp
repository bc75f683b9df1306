#include "shell/program.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <tuple>

#include "api/plugin_host.h"
#include "commands/engine.h"
#include "commands/session_end.h"
#include "commands/support.h"
#include "db/drawing.h"
#include "dcl/dcl.h"
#include "frontend/console.h"
#include "frontend/script.h"
#include "io/drawing_files.h"
#include "io/slide.h"
#include "platform/platform.h"
#include "session/front_end.h"
#include "session/host_state.h"
#include "session/input.h"
#include "session/resbuf.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "session/undo.h"
#include "shell/script_lines.h"

namespace fs = std::filesystem;

#ifndef QV_VERSION
#define QV_VERSION "unknown"
#endif

namespace qvhost {

namespace {

const char* kConsoleHelp =
    "Without --script, an interactive command line: type a command, a Lisp expression in\n"
    "parentheses, or QUIT. Tab completes command names and Lisp symbols, the arrow keys recall\n"
    "earlier lines, Enter on an empty command line repeats the last command, Ctrl-C cancels\n"
    "like Esc, and QUIT or Ctrl-D ends the session (asking first to save a changed drawing).\n"
    "\n";

const char* kWindowHelp =
    "Without --script, the window: type a command, a Lisp expression in parentheses, or QUIT at\n"
    "its command line, or choose a command from the menus; click points and objects in the view.\n"
    "Tab completes command names and Lisp symbols, the arrow keys recall earlier lines, Enter on\n"
    "an empty command line repeats the last command, Esc cancels, and closing the window ends the\n"
    "session (asking first to save a changed drawing).\n"
    "\n";

const char* kScriptHelp =
    "Script lines are what the user types: a command name, a Lisp expression, or an answer\n"
    "(a point x,y or x,y,z, a number, a keyword or text); an empty line is Enter; # starts a\n"
    "comment. Special lines:\n"
    "  <esc>                          cancel the current request\n"
    "  <pick x,y>  <pick last>        pick an entity, or click a point at a point request\n"
    "  <select all>  <select last>    answer a selection\n"
    "  <select window x1,y1 x2,y2>  <select crossing x1,y1 x2,y2>  <select fence x1,y1 x2,y2 ...>\n"
    "  <tile KEY=VALUE>  <click KEY>  set or activate a dialog tile\n"
    "  <answer yes|no|ok|cancel>      answer a message box\n"
    "  <file PATH>                    answer a file dialog\n";

const char* kSweepHelp =
    "  <sweep>  <sweep K>             run the rest as one command, with Esc at each request in turn\n"
    "                                 (or at request K only): the cancel sweep\n";

const char* kEnvironmentHelp =
    "\n"
    "Environment:\n"
    "  QV_PLUGIN            the plug-in library to load (default: libquintavelo.so beside the program\n"
    "                       or in its library folder)\n"
    "  QV_DIALOG_PICTURES   a folder that receives an SVG picture of every dialog shown\n"
    "  QV_LOGINNAME         the LOGINNAME system variable (default: USER)\n"
    "  QVHOST_HISTORY       the command-line history file (default: ~/.qvhost_history)\n"
    "  HOME, USER           read for the two defaults above\n";


bool g_quit_asked = false;  // the program started the host's QUIT to end the session

// An output file the session will write at its end: checked at the start, so a path that
// cannot be written is refused before any work is done. "" when it can be written.
std::string unwritable(const std::string& file) {
    fs::path path = sys::path_from_utf8(file);
    std::error_code ec;
    if (fs::is_directory(path, ec)) return "it is a folder";
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) return "the folder " + sys::path_to_utf8(folder) + " does not exist";
    if (!sys::can_write(folder)) return "the folder " + sys::path_to_utf8(folder) + " cannot be written";
    if (fs::exists(path, ec) && !sys::can_write(path)) return "the file cannot be written";
    return "";
}

}  // namespace

fs::path exe_folder() {
    fs::path exe = sys::program_file();
    return exe.empty() ? fs::current_path() : exe.parent_path();
}

fs::path first_existing(const std::vector<fs::path>& candidates) {
    for (const fs::path& p : candidates)
        if (fs::exists(p)) return p;
    return {};
}

std::optional<int> parse_options(int argc, char** argv, Options& o, const char* program, bool names_option) {
    const std::string name = program;
    const std::string what = name == "qvhost"
        ? " - the stand-in CAD host: loads the Quintavelo plug-in, keeps a drawing, runs a script or an "
          "interactive command line, and writes DXF drawings and SVG pictures."
        : " - the graphical CAD host: the stand-in host and the Quintavelo plug-in in a window with a drawing "
          "view, a command line, menus and real dialogs; a script may drive it while the window shows it.";
    CLI::App app{name + " " QV_VERSION + what, name};
    app.set_version_flag("--version", name + " " QV_VERSION);
    std::vector<std::string> drives, sets;
    app.add_option("--script", o.script, "run this script, then end")->type_name("FILE");
    app.add_option("--drawing", o.drawing, "open this DXF drawing first")->type_name("IN.dxf");
    app.add_option("--out", o.out, "write the drawing here at the end (DXF R2000)")->type_name("OUT.dxf");
    app.add_option("--svg", o.svg, "write a picture of the drawing here at the end")->type_name("OUT.svg");
    app.add_option("--transcript", o.transcript, "record the session here (JSON Lines)")->type_name("OUT.jsonl");
    app.add_option("--drive", drives, "map a drive letter to a folder (default C: the installed drive_c)")
        ->type_name("C=DIR")
        ->allow_extra_args(false)
        ->check([](const std::string& d) -> std::string {
            if (d.size() < 3 || d[1] != '=' || !std::isalpha(static_cast<unsigned char>(d[0])))
                return "--drive wants LETTER=DIR, e.g. C=drive_c";
            return "";
        });
    app.add_option("--set", sets, "set a system variable before the script (e.g. DWGNAME=planta.dwg)")
        ->type_name("NAME=VALUE")
        ->allow_extra_args(false)
        ->check([](const std::string& s) -> std::string {
            if (s.find('=') == std::string::npos || s.front() == '=') return "--set wants NAME=VALUE";
            return "";
        });
    if (names_option) app.add_flag("--names", o.names, "print the plug-in's registered names, one a line, and end");
    // qvhost's terminal and its cancel sweep, or qvcad's window
    app.footer(std::string(names_option ? kConsoleHelp : kWindowHelp) + kScriptHelp + (names_option ? kSweepHelp : "") +
               kEnvironmentHelp);
    try {
        // Windows hands main() its arguments in the system's code page: take them as UTF-8
        std::vector<std::string> args = sys::utf8_arguments(argc, argv);
        std::vector<std::string> reversed(args.rbegin(), args.rend() - 1);
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string why = e.what();
        for (char& c : why)
            if (c == '\n') c = ' ';
        std::cerr << name << ": " << why << " (" << name << " --help lists the options)\n";
        return 2;
    }
    for (const std::string& d : drives)
        o.drives.emplace_back(wchar_t(std::toupper(static_cast<unsigned char>(d[0]))), sys::path_from_utf8(d.substr(2)));
    for (const std::string& s : sets) {
        size_t eq = s.find('=');
        o.sets.emplace_back(from_utf8(s.substr(0, eq)), from_utf8(s.substr(eq + 1)));
    }
    return std::nullopt;
}

bool apply_set(const std::wstring& name, const std::wstring& text, const char* program) {
    qvdb::Drawing& dwg = drawing();
    std::optional<qvdb::Drawing::Var> v = dwg.var(to_upper(name));
    if (!v) {
        std::cerr << program << ": unknown system variable " << to_utf8(name) << "\n";
        return false;
    }
    qvdb::Drawing::Var next = *v;
    try {
        if (std::holds_alternative<std::wstring>(v->value)) {
            next.value = text;
        } else if (std::holds_alternative<double>(v->value)) {
            size_t used = 0;
            double d = std::stod(to_utf8(text), &used);
            if (used != text.size()) throw std::invalid_argument("number");
            next.value = d;
        } else if (std::holds_alternative<int64_t>(v->value)) {
            size_t used = 0;
            long long i = std::stoll(to_utf8(text), &used);
            if (used != text.size()) throw std::invalid_argument("integer");
            next.value = int64_t(i);
        } else {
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

// QUIT typed, Ctrl-D or the end of a script: a changed drawing goes through the host's QUIT and
// its save question; an unchanged one simply ends the session.
void quit_session() {
    if (!drawing_changed()) {
        note_quit();
        return;
    }
    g_quit_asked = true;
    feed_tokens({Token::text_of(L"QUIT", true)});
    // recorded as its own event: a session's end adds no prompt of a command to the transcript
    if (host_command_open()) emit("quit", {Field("question", open_command_prompt())});
}

std::string end_sysvars() {
    std::string json = "{";
    bool first = true;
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


namespace {
// The values the cancel sweep watches: a command must leave them as it found them.
const wchar_t* const kWatched[] = {L"OSMODE", L"ORTHOMODE", L"DIMZIN", L"CLAYER"};

std::string watched_values() {
    std::string json = "{";
    for (const wchar_t* name : kWatched) {
        auto v = read_var(name);
        if (json.size() > 1) json += ",";
        json += "\"" + to_utf8(name) + "\":";
        if (!v) json += "null";
        else if (auto* t = std::get_if<std::wstring>(&v->value)) json += json_quote(*t);
        else if (auto* i = std::get_if<int64_t>(&v->value)) json += std::to_string(*i);
        else if (auto* d = std::get_if<double>(&v->value)) json += std::to_string(*d);
        else json += "null";
    }
    return json + "}";
}

}  // namespace

// <sweep>: the rest of the script is one command (its first line) and the answers to its requests.
// The command is run again and again, each time from the drawing as it stood at <sweep>, with Esc
// given at its 1st request, then its 2nd, 3rd... until a run makes fewer requests than the one
// to cancel: that last run went through to its end. Each run is reported as a `sweep` event:
// requests made, whether the Esc came, requests that found no answer left, answers left unread,
// and the watched variables before and after. Leaks are reported as for any command.
// With `only` (not 0) just the run with Esc at that request is made.
void run_sweep(long only) {
    constexpr long kMaxRuns = 5000;
    std::vector<std::wstring> block = take_script_rest();
    size_t first = 0;
    while (first < block.size()) {
        std::wstring t = trim_blanks(block[first]);
        if (!t.empty() && t[0] != L'#') break;
        ++first;
    }
    if (first == block.size()) {
        print_text(L"\n<sweep> found no command after it.\n");
        return;
    }
    std::wstring command = trim_blanks(block[first]);
    std::vector<std::wstring> answers(block.begin() + long(first) + 1, block.end());
    std::unique_ptr<qvdb::Drawing> start = drawing().clone();
    qvdb::Point3 start_point = last_point();
    for (long run = only ? only : 1; run <= (only ? only : kMaxRuns); ++run) {
        replace_drawing(start->clone());
        bump_drawing_generation();
        forget_undo();
        set_last_point(start_point);
        clear_quit_request();
        std::string before = watched_values();
        emit("sweep-run", {Field("command", command), Field("run", run)});
        use_script(answers);
        arm_cancel(run, command);
        run_line(command);
        // a host command the command left open takes the answers that follow, as at the prompt
        while (host_command_open()) {
            std::optional<std::wstring> line = next_input_line(open_command_prompt());
            if (!line) break;
            run_line(*line);
        }
        cancel_open_command();
        SweepCount count = disarm_cancel();
        emit("sweep", {Field("command", command), Field("run", run), Field("requests", count.requests),
                       Field("cancelled", count.cancelled), Field("unanswered", count.unanswered),
                       Field("unread", long(script_lines_left())), Field::raw_json("before", before),
                       Field::raw_json("after", watched_values())});
        if (!count.cancelled) break;
    }
    forget_quit();
    clear_quit_request();
    use_script({});
}

std::optional<int> start_session(const Options& opt, const char* program) {
    for (const auto& [option, file, what] : {std::tuple{"--out", opt.out, "the drawing"}, std::tuple{"--svg", opt.svg, "the picture"}}) {
        if (file.empty()) continue;
        std::string why = unwritable(file);
        if (!why.empty()) {
            std::cerr << program << ": cannot write " << what << " to " << file << " (" << option << "): " << why << "\n";
            return 2;
        }
    }
    fs::path here = exe_folder();

    // Drives: C: defaults to the installed tree beside the program (a build folder), or in the
    // data folder of an installed tree.
    const fs::path data = here.parent_path() / QV_INSTALL_DATADIR;
    fs::path drive_c = first_existing({here / "drive_c", here.parent_path() / "drive_c", data / "drive_c"});
    if (!drive_c.empty()) set_drive(L'C', drive_c);
    for (auto& [letter, dir] : opt.drives) {
        if (!fs::is_directory(dir)) {
            std::cerr << program << ": drive folder " << dir << " does not exist\n";
            return 2;
        }
        set_drive(letter, fs::absolute(dir));
    }
    set_support_folder(first_existing({here / "support", here.parent_path() / "support", data / "support"}));
    // the desktop programs: built in tools/ beside the program, installed beside it
    fs::path tools = first_existing({here / "tools", here.parent_path() / "tools"});
    set_tools_folder(tools.empty() ? here : tools);

    if (!opt.transcript.empty() && !open_transcript(opt.transcript)) {
        std::cerr << program << ": cannot write the transcript " << opt.transcript << ": " << std::strerror(errno) << "\n";
        return 2;
    }
    register_builtin_commands();
    // image tiles of dialog pictures show the slides themselves
    qvdcl::set_slide_renderer([](const std::wstring& slide, int x, int y, int w, int h) {
        return slide_svg_elements(slide, x, y, w, h);
    });

    if (!opt.drawing.empty()) {
        std::string error;
        if (!open_drawing_file(opt.drawing, &error)) {
            std::cerr << program << ": " << error << "\n";
            return 1;
        }
    }
    for (auto& [name, value] : opt.sets)
        if (!apply_set(name, value, program)) return 2;
    return std::nullopt;
}

std::optional<std::vector<std::wstring>> load_script(const Options& opt, const char* program) {
    std::string why;
    auto lines = read_script(opt.script, &why);
    if (!lines) std::cerr << program << ": cannot read the script " << opt.script << ": " << why << "\n";
    return lines;
}

std::optional<int> load_session_plugin(const char* program) {
    fs::path here = exe_folder();
#if defined(_WIN32)
    const char* plugin_file = "quintavelo.dll";
#else
    const char* plugin_file = "libquintavelo.so";
#endif
    std::optional<std::string> plugin_env = sys::environment_utf8("QV_PLUGIN");
    fs::path plugin = plugin_env ? sys::path_from_utf8(*plugin_env)
                                 : first_existing({here / plugin_file,
                                                   here.parent_path() / QV_INSTALL_LIBDIR / plugin_file});
    if (plugin.empty()) plugin = here / plugin_file;
    std::string error;
    if (!load_plugin(plugin, &error)) {
        std::cerr << program << ": cannot load the plug-in " << plugin << ": " << error << "\n";
        return 1;
    }
    // What the user finds at the start is no change of theirs.
    mark_drawing_unchanged();
    forget_undo();
    return std::nullopt;
}

// The front end is asked each time: a line (<sweep>) may put another in its place.
void run_command_loop() {
    front_end().ready();
    // QUIT from a program takes effect here, after the command that asked for it has returned.
    while (!quit_typed() && !quit_requested()) {
        std::wstring prompt = L"\nCommand: ";
        if (host_command_open()) {
            // a host command a program left open asks the user itself
            prompt = open_command_prompt();
            // the save question of the session's end is recorded as its `quit` event
            if (!g_quit_asked) prompt_text(prompt);
        }
        std::optional<std::wstring> line = next_input_line(Request(host_command_open() ? Asking::Text : Asking::Command, prompt));
        if (!line) {
            if (host_command_open()) {
                if (g_quit_asked) {
                    // the save question got no answer: the input has ended (the session ends
                    // too) or Ctrl-D was pressed at it (the session goes on)
                    cancel_open_command(!front_end().input_finished());
                    g_quit_asked = false;
                    if (front_end().input_finished()) break;
                    continue;
                }
                if (!front_end().input_finished()) {
                    // Ctrl-D at a host command's request: Esc
                    record_input(L"esc", L"");
                    cancel_open_command();
                    continue;
                }
                cancel_open_command();
            }
            // the end of the input, or Ctrl-D at the command prompt
            if (g_quit_asked || !drawing_changed()) break;
            quit_session();
            continue;
        }
        if (front_end().repeats_on_enter() && !host_command_open() && trim_blanks(*line).empty() && !last_command().empty()) {
            // Enter at the command prompt repeats the last command
            std::wstring again = last_command();
            run_line(again);
            continue;
        }
        bool asked = g_quit_asked && host_command_open();
        run_line(*line);
        // the save question answered with Cancel (or Esc): the session goes on
        if (asked && !host_command_open()) g_quit_asked = false;
    }
    cancel_open_command();
}

int finish_session(const Options& opt, const char* program) {
    unload_plugin();
    int status = 0;
    std::string error;
    if (!opt.out.empty() && !save_drawing_file(opt.out, &error, false)) {
        std::cerr << program << ": " << error << "\n";
        status = 1;
    }
    if (!opt.svg.empty() && !save_drawing_picture(opt.svg, &error)) {
        std::cerr << program << ": " << error << "\n";
        status = 1;
    }
    emit("end", {Field::raw_json("sysvars", end_sysvars())});
    if (!close_transcript(&error)) {
        std::cerr << program << ": " << error << "\n";
        status = 1;
    }
    keep_drawing_until_exit();  // written and pictured: freeing a large drawing would only cost time
    return status;
}

}  // namespace qvhost
