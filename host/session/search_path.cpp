// The folders the host searches for a bare file name, and the search itself.
#include "session/host_state.h"
#include "session/session.h"

namespace qvhost {

// Order is search order: the drawing's folder from DWGPREFIX comes first when it is set and
// non-empty, then the eight fixed install folders.
std::vector<std::wstring> search_path() {
    std::vector<std::wstring> dirs;
    if (auto prefix = read_var(L"DWGPREFIX")) {
        const std::wstring& p = std::get<std::wstring>(prefix->value);
        if (!p.empty()) dirs.push_back(p);
    }
    for (const wchar_t* d : {L"C:/Quintavelo/", L"C:/Quintavelo/Hlp/", L"C:/Quintavelo/Dat/", L"C:/Quintavelo/Dlg/",
                             L"C:/Quintavelo/Sld/", L"C:/Quintavelo/Elf/", L"C:/Quintavelo/Bib/", L"C:/Quintavelo/Blo/"})
        dirs.emplace_back(d);
    return dirs;
}

// An empty name fails. A name holding '/', '\\' or ':' is checked as given and never searched.
// Otherwise the first folder where resolve_path succeeds wins, with '/' added when the folder
// lacks a trailing separator.
std::optional<std::wstring> find_file(const std::wstring& name) {
    if (name.empty()) return std::nullopt;
    bool has_folder = name.find_first_of(L"/\\:") != std::wstring::npos;
    if (has_folder) {
        if (resolve_path(name, false)) return name;
        return std::nullopt;
    }
    for (const std::wstring& dir : search_path()) {
        std::wstring candidate = dir;
        if (!candidate.empty() && candidate.back() != L'/' && candidate.back() != L'\\') candidate += L'/';
        candidate += name;
        if (resolve_path(candidate, false)) return candidate;
    }
    return std::nullopt;
}

}  // namespace qvhost
