/*
 * Makes entities in the session's drawing and finds the host's support files. make_entity hands a
 * group list to the drawing and prints the refusal reason instead of returning it.
 * find_support_file tries the search path first and falls back to a case-insensitive name scan of
 * the folder that set_support_folder stored, so the folder must be set before that fallback can
 * find anything.
 */
#include "commands/support.h"

#include <algorithm>

#include "session/host_state.h"
#include "session/session.h"
#include "session/text_rules.h"

namespace qvhost {
namespace {
// Empty until set_support_folder is called; while it is empty, only the search path is consulted.
std::filesystem::path g_support;
}

qvdb::Handle make_entity(std::vector<qvdb::Group> groups) {
    qvdb::Handle made = 0;
    qvdb::Status st = drawing().make(groups, &made);
    // On refusal the caller gets 0 and the drawing's reason is printed on its own line.
    if (!st.ok) {
        print_text(L"\n" + st.error + L"\n");
        return 0;
    }
    return made;
}

void set_support_folder(const std::filesystem::path& folder) { g_support = folder; }

std::optional<std::filesystem::path> find_support_file(const std::wstring& name) {
    // A search-path hit counts only when resolve_path turns it into a path; otherwise the folder
    // scan is still tried.
    if (auto found = find_file(name))
        if (auto local = resolve_path(*found, false)) return local;
    // Names with a slash, backslash or drive colon are never looked up in the folder, so only bare
    // file names match there.
    if (g_support.empty() || name.find_first_of(L"/\\:") != std::wstring::npos) return std::nullopt;
    std::error_code ec;
    // The error_code overload makes a missing or unreadable folder yield no entries instead of
    // throwing, so the result is then nullopt.
    for (const auto& entry : std::filesystem::directory_iterator(g_support, ec)) {
        // The first entry whose name matches ignoring case wins, in whatever order the directory
        // iteration gives.
        if (same_text_nocase(from_utf8(entry.path().filename().string()), name)) return entry.path();
    }
    return std::nullopt;
}

}  // namespace qvhost
