/*
 * Builds Tab completions in two steps: the line before the word chooses a pool of candidate names
 * (Lisp symbols, functions and registered names inside an open expression, or command names at an
 * empty command prompt), then the pool is filtered by a case-blind prefix test, put into one case,
 * sorted and stripped of repeats.
 */
#include "shell/completion.h"

#include <algorithm>
#include <cwctype>

#include "api/plugin_host.h"
#include "commands/engine.h"
#include "lisp/lisp.h"

namespace qvhost {
namespace {

std::wstring upper(std::wstring s) {
    for (wchar_t& c : s) c = wchar_t(std::towupper(c));
    return s;
}

std::wstring lower(std::wstring s) {
    for (wchar_t& c : s) c = wchar_t(std::towlower(c));
    return s;
}

// An empty prefix matches every name, so Tab on an empty word offers the whole pool.
bool starts_with_ci(const std::wstring& name, const std::wstring& prefix) {
    if (name.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::towupper(name[i]) != std::towupper(prefix[i])) return false;
    return true;
}

}  // namespace

bool inside_lisp(const std::wstring& before) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < before.size(); ++i) {
        wchar_t c = before[i];
        if (in_string) {
            // Skips the character after a backslash, so an escaped quote does not close the
            // string.
            if (c == L'\\') ++i;
            else if (c == L'"') in_string = false;
        } else if (c == L'"') {
            in_string = true;
        } else if (c == L';') {
            break;  // a comment runs to the end of the line
        } else if (c == L'(') {
            ++depth;
        } else if (c == L')' && depth > 0) {
            --depth;
        }
    }
    // An unclosed string counts as outside Lisp: `(princ "ab` gives false.
    return depth > 0 && !in_string;
}

std::vector<std::wstring> completions(const std::wstring& before, const std::wstring& word, bool command_prompt) {
    std::vector<std::wstring> pool;
    if (inside_lisp(before)) {
        for (const std::wstring& s : lisp().bound_symbols()) pool.push_back(s);
        for (const std::wstring& s : qvlisp::host_functions()) pool.push_back(s);
        for (const Registered& r : registered_names()) pool.push_back(r.name);
    } else if (command_prompt && before.find_first_not_of(L" \t") == std::wstring::npos) {
        for (const Registered& r : registered_names()) {
            // Only registered names that start with "c:" in either case are commands, offered
            // without the prefix ("C:LINHA" becomes "LINHA"); a name of just "c:" is skipped.
            if (r.name.size() > 2 && std::towupper(r.name[0]) == L'C' && r.name[1] == L':')
                pool.push_back(r.name.substr(2));
        }
        for (const std::wstring& s : host_command_names()) pool.push_back(s);
    } else {
        return {};
    }
    bool capitals = std::any_of(word.begin(), word.end(), [](wchar_t c) { return std::iswupper(c) != 0; });
    std::vector<std::wstring> out;
    for (const std::wstring& name : pool)
        if (starts_with_ci(name, word)) out.push_back(capitals ? upper(name) : lower(name));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace qvhost
