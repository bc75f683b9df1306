// qvhost: the stand-in CAD host. Loads the plug-in, keeps a drawing, runs a script or an
// interactive command line, and writes the drawing as DXF and as an SVG picture.
#include <iostream>

#include "api/plugin_host.h"
#include "frontend/console.h"
#include "frontend/script.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "shell/console.h"
#include "shell/program.h"
#include "shell/script_lines.h"

using namespace qvhost;

int main(int argc, char** argv) {
    set_line_hooks({quit_session, run_sweep});
    Options opt;
    if (std::optional<int> status = parse_options(argc, argv, opt, "qvhost", true)) return *status;
    set_echo(!opt.names);
    if (std::optional<int> status = start_session(opt, "qvhost")) return *status;

    bool at_console = opt.script.empty();
    if (!at_console) {
        auto lines = load_script(opt, "qvhost");
        if (!lines) return 2;
        use_script(std::move(*lines));
    } else {
        use_console();
        qvshell::start_console(qvshell::default_history_file());
    }
    if (std::optional<int> status = load_session_plugin("qvhost")) return *status;

    if (opt.names) {
        for (const Registered& r : registered_names()) std::cout << to_utf8(r.name) << "\n";
        unload_plugin();
        return 0;
    }
    run_command_loop();
    if (at_console) qvshell::stop_console();
    int status = finish_session(opt, "qvhost");
    std::cout << "\n";
    return status;
}
