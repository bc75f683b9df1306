/*
 * Builds the links the window uses to reach the host. Each link is a lambda that forwards to a
 * host function, and plug-in commands are looked up under their name with "C:" in front.
 */
#include "qvcad/host_links.h"

#include "api/plugin_host.h"
#include "commands/engine.h"
#include "frontend/console.h"
#include "shell/completion.h"

namespace qvcad {

qvgui::HostLinks whole_host_links() {
    qvgui::HostLinks links;
    links.complete = [](const std::wstring& before, const std::wstring& word, bool at_prompt) {
        return qvhost::completions(before, word, at_prompt);
    };
    // True only when a registered function exists for "C:" + name, with the name used as given.
    links.plugin_command = [](const std::wstring& name) { return qvhost::registered_code(L"C:" + name).has_value(); };
    links.host_command = [](const std::wstring& name) { return qvhost::is_host_command(name); };
    links.launch = [](const std::wstring& file, const std::wstring& params) { qvhost::launch_program(file, params); };
    return links;
}

}  // namespace qvcad
