// Script lines as qvhost runs them, with the plug-in loaded: command names, Lisp expressions,
// special lines and answers to whatever asks. An installation tree copied into a scratch folder
// stands for drive C:, so what the commands write stays there. Lisp is bounded by a step budget,
// and every session ends with no host command open.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "api/plugin_host.h"
#include "session/session.h"
#include "frontend/script.h"
#include "commands/engine.h"
#include "commands/session_end.h"
#include "commands/support.h"
#include "session/host_state.h"
#include "db/drawing.h"
#include "fuzz_support.h"
#include "lisp/lisp.h"
#include "shell/script_lines.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fs::path& c = qvfuzz::scratch_drive();
    fs::copy(QV_FUZZ_DRIVE_C, c, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    qvhost::set_support_folder(QV_FUZZ_SUPPORT);
    qvhost::set_echo(false);
    qvhost::register_builtin_commands();
    qvhost::use_script({});
    std::string error;
    if (!qvhost::load_plugin(QV_FUZZ_PLUGIN, &error)) qvfuzz::broken("cannot load the plug-in", error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 2000) return 0;
    qvhost::use_script(qvhost::script_lines(qvfuzz::as_text(data, size)));
    qvhost::lisp().set_step_budget(50000);
    int lines = 0;
    while (!qvhost::quit_typed() && !qvhost::quit_requested() && lines++ < 200) {
        std::optional<std::wstring> line =
            qvhost::next_input_line(qvhost::host_command_open() ? qvhost::open_command_prompt() : L"");
        if (!line) break;
        qvhost::run_line(*line);
    }
    qvhost::cancel_open_command();
    qvhost::forget_quit();
    qvhost::clear_quit_request();
    qvhost::replace_drawing(std::make_unique<qvdb::Drawing>());
    return 0;
}
