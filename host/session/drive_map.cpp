/*
 * Maps Windows-style paths to local files and back. resolve picks a base from a drive letter, a
 * rooted path or the current folder, then reduces the components. It then walks them with lookup,
 * which matches each name ignoring case. to_windows goes the other way, and find_file adds a
 * search of folders for bare names.
 */
#include "session/drive_map.h"

#include <algorithm>

#include "session/text_rules.h"
#include "session/text_file.h"

namespace qvhost {

namespace fs = std::filesystem;

namespace {

bool ascii_letter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

wchar_t drive_key(wchar_t letter) { return to_upper(letter); }

// The entry of `dir` whose name equals `name` ignoring case: the exact spelling when it exists,
// otherwise the first match in name order (so the choice does not depend on directory order).
std::optional<fs::path> lookup(const fs::path& dir, const std::wstring& name) {
    std::error_code ec;
    fs::path exact = dir / encode_utf8(name);
    // symlink_status makes a dangling link count as present. When the exact spelling exists, the
    // folder is never listed.
    if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
    std::optional<std::string> best;
    // An error while listing ends the scan quietly. Ties are broken by comparing byte strings, so
    // the smallest matching name wins.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (same_text_nocase(decode_utf8(entry), name) && (!best || entry < *best)) best = entry;
    }
    if (!best) return std::nullopt;
    return dir / *best;
}

bool ends_with_nocase(const std::wstring& s, const std::wstring& suffix) {
    return s.size() >= suffix.size() && same_text_nocase(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace

void DriveMap::set(wchar_t letter, fs::path dir) { drives_[drive_key(letter)] = std::move(dir); }

std::optional<fs::path> DriveMap::drive(wchar_t letter) const {
    auto it = drives_.find(drive_key(letter));
    if (it == drives_.end()) return std::nullopt;
    return it->second;
}

void DriveMap::set_current_dir(fs::path dir) { current_ = std::move(dir); }

std::optional<fs::path> DriveMap::resolve(const std::wstring& windows_path, bool for_writing) const {
    std::wstring s = windows_path;
    if (s.empty() || s.find(L'\0') != std::wstring::npos) return std::nullopt;
    std::replace(s.begin(), s.end(), L'\\', L'/');
    if (s.size() >= 2 && s[0] == L'/' && s[1] == L'/') return std::nullopt;  // network path

    fs::path base;
    bool clamp = true;  // may ".." climb above the base?
    std::wstring rest;
    if (s.size() >= 2 && ascii_letter(s[0]) && s[1] == L':') {
        auto d = drive(s[0]);
        if (!d) return std::nullopt;
        base = *d;
        // For "C:a\\b" the rest is "a/b", taken from the drive's root just like "C:/a/b".
        rest = s.substr(2);
    } else if (s[0] == L'/') {
        base = "/";
        rest = s;
    } else {
        std::error_code ec;
        base = current_ ? *current_ : fs::current_path(ec);
        if (ec) return std::nullopt;
        // Inside a drive folder a relative path is a path on that drive, so ".." stops at its root.
        std::wstring win = to_windows(base);
        if (win.size() >= 3 && ascii_letter(win[0]) && win[1] == L':' && win[2] == L'/')
            return resolve(win + L"/" + s, for_writing);
        rest = s;
        clamp = false;
    }

    std::vector<std::wstring> parts;
    size_t i = 0;
    // The <= makes the piece after the last '/' count too. Empty pieces from "//" or a trailing
    // '/' are skipped.
    while (i <= rest.size()) {
        size_t j = rest.find(L'/', i);
        if (j == std::wstring::npos) j = rest.size();
        std::wstring part = rest.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == L".") continue;
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
            else if (!clamp) base = base.parent_path();
            continue;
        }
        parts.push_back(std::move(part));
    }

    std::error_code ec;
    // A missing base folder fails before any lookup.
    if (!fs::is_directory(base, ec)) return std::nullopt;
    fs::path cur = base;
    for (size_t k = 0; k < parts.size(); ++k) {
        const bool last = k + 1 == parts.size();
        if (auto found = lookup(cur, parts[k])) {
            // Every component but the last must be a folder.
            if (!last && !fs::is_directory(*found, ec)) return std::nullopt;
            cur = *found;
            continue;
        }
        if (!last) return std::nullopt;
        // Only the last component falls back: a missing "x.DWG" is served by "x.dxf" in the same
        // folder, even when writing.
        if (ends_with_nocase(parts[k], L".dwg")) {
            std::wstring dxf = parts[k].substr(0, parts[k].size() - 4) + L".dxf";
            if (auto found = lookup(cur, dxf)) return found;
        }
        // For writing, the missing last name is joined as given, so a new file keeps the caller's
        // spelling.
        if (for_writing) return cur / encode_utf8(parts[k]);
        return std::nullopt;
    }
    return cur;
}

std::wstring DriveMap::to_windows(const fs::path& local) const {
    std::error_code ec;
    // Both sides are made absolute and weakly canonical before they are compared. On error the
    // path is used as given.
    fs::path p = fs::weakly_canonical(fs::absolute(local, ec), ec);
    if (ec) p = local;
    std::optional<wchar_t> best;
    fs::path best_rel;
    size_t best_depth = 0;
    for (const auto& [letter, dir] : drives_) {
        std::error_code ec2;
        fs::path d = fs::weakly_canonical(fs::absolute(dir, ec2), ec2);
        if (ec2) continue;
        fs::path rel = p.lexically_relative(d);
        // A relative path that is empty or starts with ".." means p is not inside this drive
        // folder.
        if (rel.empty() || *rel.begin() == "..") continue;
        // Depth counts the drive folder's components. With C at /d and D at /d/sub, a file
        // /d/sub/f is given as D:/f.
        size_t depth = size_t(std::distance(d.begin(), d.end()));
        if (!best || depth > best_depth) {
            best = letter;
            best_rel = rel;
            best_depth = depth;
        }
    }
    if (!best) return decode_utf8(p.generic_string());
    std::wstring out(1, *best);
    out += L":/";
    // The drive folder itself gives "." and so only "C:/".
    if (best_rel != ".") out += decode_utf8(best_rel.generic_string());
    return out;
}

std::optional<fs::path> find_file(const DriveMap& drives, const std::wstring& name,
                                  const std::vector<std::wstring>& search_dirs) {
    if (name.empty()) return std::nullopt;
    std::error_code ec;
    auto is_file = [&](const std::optional<fs::path>& p) { return p && !fs::is_directory(*p, ec); };
    bool has_drive = name.size() >= 2 && ascii_letter(name[0]) && name[1] == L':';
    // A drive letter or any separator means a direct path. Only bare names go through the search
    // folders.
    if (has_drive || name.find_first_of(L"/\\") != std::wstring::npos) {
        auto p = drives.resolve(name, false);
        return is_file(p) ? p : std::nullopt;
    }
    for (const std::wstring& dir : search_dirs) {
        if (dir.empty()) continue;
        auto p = drives.resolve(dir + L"/" + name, false);
        if (is_file(p)) return p;
    }
    return std::nullopt;
}

}  // namespace qvhost
