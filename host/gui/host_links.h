// What qvcad's window needs from the layers above the session, handed to it by the program
// (host/qvcad/host_links.cpp): the window itself sees only the session, the dialog runtime, the
// drawing files and the database.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qvgui {

struct HostLinks {
    // The words Tab completes (as the console does): `before` the word, at the command prompt or not.
    std::function<std::vector<std::wstring>(const std::wstring& before, const std::wstring& word, bool at_prompt)> complete;
    // A plug-in command registered now, by the name typed ("bancadas").
    std::function<bool(const std::wstring& name)> plugin_command;
    // A host command the host knows ("LINE").
    std::function<bool(const std::wstring& name)> host_command;
    // Starts one of the product's desktop programs, as the console does.
    std::function<void(const std::wstring& windows_file, const std::wstring& params)> launch;
};

void set_host_links(HostLinks links);
// The links set; each one missing answers as if nothing were there.
const HostLinks& host_links();

}  // namespace qvgui
