// qvcad: the graphical host. The same host core and plug-in as qvhost, with a window: the drawing
// view, a command line, menus, real dialogs and the mouse. Takes qvhost's options; with --script
// the script drives the session while the window shows it, and the program ends with the script.
// The session itself (set-up, the command loop, the save question, the end) is the shell's, as
// in qvhost; only the front end is the window's.
//
// QVCAD_GRAB=FILE.png takes a picture of the screen when a script's first dialog is open
// (QVCAD_GRAB_AT=N: its N-th dialog).
#include <QApplication>
#include <algorithm>
#include <cstdlib>

#include "frontend/script.h"
#include "gui/front_end.h"
#include "gui/main_window.h"
#include "qvcad/host_links.h"
#include "session/session.h"
#include "shell/program.h"
#include "shell/script_lines.h"

using namespace qvhost;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    set_line_hooks({quit_session, nullptr});
    Options opt;
    if (std::optional<int> status = parse_options(argc, argv, opt, "qvcad", false)) return *status;
    set_echo(false);
    if (std::optional<int> status = start_session(opt, "qvcad")) return *status;

    std::unique_ptr<FrontEnd> script;
    if (!opt.script.empty()) {
        auto lines = load_script(opt, "qvcad");
        if (!lines) return 2;
        script = make_script_front_end(std::move(*lines));
    }
    qvgui::set_host_links(qvcad::whole_host_links());
    qvgui::MainWindow window;
    const char* grab = std::getenv("QVCAD_GRAB");
    const char* grab_at = std::getenv("QVCAD_GRAB_AT");
    set_front_end(std::make_unique<qvgui::WindowFrontEnd>(&window, std::move(script), grab ? grab : "",
                                                          grab_at ? std::max(1, std::atoi(grab_at)) : 1));
    // the window's back-end goes before the window, on every way out
    struct Uninstall {
        ~Uninstall() { set_front_end(nullptr); }
    } uninstall;
    if (std::optional<int> status = load_session_plugin("qvcad")) return *status;

    // the history qvhost's console keeps: $QVHOST_HISTORY, else ~/.qvhost_history
    if (opt.script.empty()) {
        const char* chosen = std::getenv("QVHOST_HISTORY");
        const char* home = std::getenv("HOME");
        if (chosen && *chosen) window.command_line()->use_history_file(chosen);
        else if (home && *home) window.command_line()->use_history_file(QString(home) + "/.qvhost_history");
    }
    window.build_command_menus();
    window.rebuild_scene();
    window.view()->zoom_extents();
    window.show();

    // Closing the window asked its own save question.
    run_command_loop();
    return finish_session(opt, "qvcad");
}
