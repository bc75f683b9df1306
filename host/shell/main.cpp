// qvhost: the stand-in CAD host. Loads the plug-in, keeps a drawing, runs a script or an
// interactive command line, and writes the drawing as DXF and as an SVG picture.
#include <unistd.h>

#include <cstdio>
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
#include "commands/session_end.h"
#include "commands/support.h"
#include "db/drawing.h"
#include "dcl/dcl.h"
#include "io/slide.h"
#include "io/drawing_files.h"
#include "lisp/lisp.h"
#include "shell/command_line.h"

namespace fs = std::filesystem;
using namespace qvhost;

int main(int argc, char** argv) {
    Options opt;
    if (!parse_args(argc, argv, opt)) {
        usage("qvhost");
        return 2;
    }
    fs::path here = exe_folder();

    // Drives: C: defaults to the installed tree beside the program.
    fs::path drive_c = first_existing({here / "drive_c", here.parent_path() / "drive_c"});
    if (!drive_c.empty()) set_drive(L'C', drive_c);
    for (auto& [letter, dir] : opt.drives) {
        if (!fs::is_directory(dir)) {
            std::cerr << "qvhost: drive folder " << dir << " does not exist\n";
            return 2;
        }
        set_drive(letter, fs::absolute(dir));
    }
    set_support_folder(first_existing({here / "support", here.parent_path() / "support"}));
    set_tools_folder(first_existing({here / "tools", here.parent_path() / "tools"}));

    if (!opt.transcript.empty() && !open_transcript(opt.transcript)) {
        std::cerr << "qvhost: cannot write the transcript " << opt.transcript << "\n";
        return 2;
    }
    set_echo(true);
    register_builtin_commands();
    // image tiles of dialog pictures show the slides themselves
    qvdcl::set_slide_renderer([](const std::wstring& slide, int x, int y, int w, int h) {
        return slide_svg_elements(slide, x, y, w, h);
    });

    if (!opt.drawing.empty()) {
        std::string error;
        if (!open_drawing_file(opt.drawing, &error)) {
            std::cerr << "qvhost: " << error << "\n";
            return 1;
        }
    }
    for (auto& [name, value] : opt.sets)
        if (!apply_set(name, value)) return 2;

    std::vector<std::wstring> script;
    if (!opt.script.empty()) {
        auto lines = read_script(opt.script);
        if (!lines) {
            std::cerr << "qvhost: cannot read the script " << opt.script << "\n";
            return 2;
        }
        use_script(std::move(*lines));
    } else {
        use_console();
    }

    const char* plugin_env = std::getenv("QV_PLUGIN");
    fs::path plugin = plugin_env ? fs::path(plugin_env) : here / "libquintavelo.so";
    std::string error;
    if (!load_plugin(plugin, &error)) {
        std::cerr << "qvhost: cannot load the plug-in " << plugin << ": " << error << "\n";
        return 1;
    }

    if (interactive()) std::cout << "qvhost — type a command, a Lisp expression in parentheses, or QUIT.\n";
    // QUIT from a program takes effect here, after the command that asked for it has returned.
    while (!quit_typed() && !quit_requested()) {
        std::wstring prompt = host_command_open() ? open_command_prompt() : L"\nCommand: ";
        std::optional<std::wstring> line = next_input_line(prompt);
        if (!line) break;
        run_line(*line);
    }
    cancel_open_command();
    unload_plugin();

    int status = 0;
    if (!opt.out.empty() && !save_drawing_file(opt.out, &error)) {
        std::cerr << "qvhost: " << error << "\n";
        status = 1;
    }
    if (!opt.svg.empty() && !save_drawing_picture(opt.svg, &error)) {
        std::cerr << "qvhost: " << error << "\n";
        status = 1;
    }
    emit("end", {Field::raw_json("sysvars", end_sysvars())});
    close_transcript();
    std::cout << "\n";
    return status;
}
