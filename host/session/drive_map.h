// Windows paths of the plug-in ("C:/Quintavelo/Dat/x.txt", "c:\\QUINTAVELO\\dat\\X.TXT") mapped
// to local files. Windows compares names ignoring case and Linux does not, so every component
// is looked up ignoring case (accented letters too: "Á" finds "á").
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qvhost {

class DriveMap {
public:
    // Maps drive `letter` (either case) to a local folder.
    void set(wchar_t letter, std::filesystem::path dir);
    std::optional<std::filesystem::path> drive(wchar_t letter) const;
    // Folder that relative paths start from; the process's current folder when never set.
    void set_current_dir(std::filesystem::path dir);

    // The local path for a Windows path, or nullopt.
    //  - "C:/a/b", "c:\\a\\b", "C:a\\b": inside drive C's folder (an unmapped drive fails);
    //    '/' and '\\' are alike, repeated separators collapse, "." is skipped, ".." never climbs
    //    above the drive folder (at its root it stays there, as Windows does);
    //  - "/a/b" (rooted, no drive): a local absolute path, so people can name their own files;
    //  - "a/b" (relative): from the current folder; when that lies in a drive folder, ".." stops
    //    at the drive's root as above;
    //  - "\\\\server\\share" (network paths) fail.
    // Each component is matched ignoring case; an exact match wins, else the first match in name
    // order. A missing "NAME.dwg" is served by an existing "NAME.dxf" (the host keeps drawings as
    // DXF). For reading everything must exist. For writing the last component may be missing
    // and keeps the given spelling; its folders must exist.
    std::optional<std::filesystem::path> resolve(const std::wstring& windows_path, bool for_writing) const;

    // "C:/a/b.txt" for a local path inside a drive folder (the deepest matching drive wins; the
    // spelling is the one on disk); otherwise the local path itself, absolute, with '/'.
    std::wstring to_windows(const std::filesystem::path& local) const;

private:
    std::map<wchar_t, std::filesystem::path> drives_;
    std::optional<std::filesystem::path> current_;
};

// sds_findfile's search: a name with a drive or a folder part is resolved directly; a bare name is
// tried in each search folder (Windows or local paths) in order. Only files count, not folders.
std::optional<std::filesystem::path> find_file(const DriveMap& drives, const std::wstring& name,
                                               const std::vector<std::wstring>& search_dirs);

}  // namespace qvhost
