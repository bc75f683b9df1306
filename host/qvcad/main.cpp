// qvcad: the graphical host. The same host core and plug-in as qvhost, with a window: the drawing
// view, a command line, menus, real dialogs and the mouse. Takes qvhost's options; with --script
// the script drives the session while the window shows it, and the program ends with the script.
//
// QVCAD_GRAB=FILE.png takes a picture of the screen when a script's first dialog is open
// (QVCAD_GRAB_AT=N: its N-th dialog).
#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "api/host_state.h"
#include "api/input.h"
#include "api/plugin_host.h"
#include "api/session.h"
#include "commands/engine.h"
#include "commands/session_end.h"
#include "commands/support.h"
#include "dcl/dcl.h"
#include "gui/front_end.h"
#include "gui/main_window.h"
#include "io/drawing_files.h"
#include "io/slide.h"
#include "qvcad/command_line.h"

namespace fs = std::filesystem;
using namespace qvhost;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Options opt;
    if (!parse_args(argc, argv, opt, "qvcad")) {
        usage("qvcad");
        return 2;
    }
    fs::path here = exe_folder();
    fs::path drive_c = first_existing({here / "drive_c", here.parent_path() / "drive_c", here.parent_path().parent_path() / "drive_c"});
    if (!drive_c.empty()) set_drive(L'C', drive_c);
    for (auto& [letter, dir] : opt.drives) {
        if (!fs::is_directory(dir)) {
            std::cerr << "qvcad: drive folder " << dir << " does not exist\n";
            return 2;
        }
        set_drive(letter, fs::absolute(dir));
    }
    fs::path top = here.parent_path().parent_path();  // the build folder when run from build/host/qvcad
    set_support_folder(first_existing({here / "support", here.parent_path() / "support", top / "support"}));
    set_tools_folder(first_existing({here / "tools", here.parent_path() / "tools", top / "tools"}));
    if (!opt.transcript.empty() && !open_transcript(opt.transcript)) {
        std::cerr << "qvcad: cannot write the transcript " << opt.transcript << "\n";
        return 2;
    }
    set_echo(false);
    register_builtin_commands();
    qvdcl::set_slide_renderer([](const std::wstring& slide, int x, int y, int w, int h) {
        return slide_svg_elements(slide, x, y, w, h);
    });
    if (!opt.drawing.empty()) {
        std::string error;
        if (!open_drawing_file(opt.drawing, &error)) {
            std::cerr << "qvcad: " << error << "\n";
            return 1;
        }
    }
    for (auto& [name, value] : opt.sets)
        if (!apply_set(name, value, "qvcad")) return 2;

    bool scripted = !opt.script.empty();
    if (scripted) {
        auto lines = read_script(opt.script);
        if (!lines) {
            std::cerr << "qvcad: cannot read the script " << opt.script << "\n";
            return 2;
        }
        use_script(std::move(*lines));
    }
    qvgui::MainWindow window;
    const char* grab = std::getenv("QVCAD_GRAB");
    const char* grab_at = std::getenv("QVCAD_GRAB_AT");
    qvgui::FrontEnd front(&window, scripted, grab ? grab : "", grab_at ? std::max(1, std::atoi(grab_at)) : 1);

    const char* plugin_env = std::getenv("QV_PLUGIN");
    fs::path plugin = plugin_env ? fs::path(plugin_env)
                                 : first_existing({here / "libquintavelo.so", top / "libquintavelo.so"});
    std::string error;
    if (!load_plugin(plugin, &error)) {
        std::cerr << "qvcad: cannot load the plug-in " << plugin << ": " << error << "\n";
        return 1;
    }
    window.set_opened_handler([] { forget_undo(); });
    // the history qvhost's console keeps: $QVHOST_HISTORY, else ~/.qvhost_history
    if (!scripted) {
        const char* chosen = std::getenv("QVHOST_HISTORY");
        const char* home = std::getenv("HOME");
        if (chosen && *chosen) window.command_line()->use_history_file(chosen);
        else if (home && *home) window.command_line()->use_history_file(QString(home) + "/.qvhost_history");
    }
    window.build_command_menus();
    // What the user finds at the start is no change of theirs.
    mark_drawing_unchanged();
    window.rebuild_scene();
    window.view()->zoom_extents();
    window.show();

    // The loop of qvhost's command line: the end of a script or QUIT with a changed drawing goes
    // through the host's QUIT and its save question. Closing the window asked its own question.
    auto input_finished = [&] { return scripted || front.closing(); };
    while (!quit_typed() && !quit_requested()) {
        front.at_command_prompt();
        std::wstring prompt = L"\nCommand: ";
        if (host_command_open()) {
            // a host command a program left open asks the user itself
            prompt = open_command_prompt();
            // the save question of the session's end is recorded as its `quit` event
            if (!quit_asked()) prompt_text(prompt);
        }
        std::optional<std::wstring> line = next_input_line(prompt);
        if (!line) {
            if (front.closing()) break;
            if (host_command_open()) {
                if (quit_asked()) {
                    cancel_open_command(!input_finished());
                    clear_quit_asked();
                    if (input_finished()) break;
                    continue;
                }
                if (!input_finished()) {
                    record_input(L"esc", L"");
                    cancel_open_command();
                    continue;
                }
                cancel_open_command();
            }
            if (quit_asked() || !drawing_changed()) break;
            quit_session();
            continue;
        }
        if (!scripted && !host_command_open() && line->find_first_not_of(L" \t") == std::wstring::npos &&
            !last_command().empty()) {
            // Enter at the command prompt repeats the last command
            std::wstring again = last_command();
            run_line(again);
            continue;
        }
        bool asked = quit_asked() && host_command_open();
        run_line(*line);
        // the save question answered with Cancel (or Esc): the session goes on
        if (asked && !host_command_open()) clear_quit_asked();
    }
    cancel_open_command();
    unload_plugin();

    int status = 0;
    if (!opt.out.empty() && !save_drawing_file(opt.out, &error, false)) {
        std::cerr << "qvcad: " << error << "\n";
        status = 1;
    }
    if (!opt.svg.empty() && !save_drawing_picture(opt.svg, &error)) {
        std::cerr << "qvcad: " << error << "\n";
        status = 1;
    }
    emit("end", {Field::raw_json("sysvars", end_sysvars())});
    close_transcript();
    return status;
}
