#include "frame/text_file.h"

#include <cerrno>
#include <cstdio>

#include "qv/cp1252.h"
#include "sds/sds.h"

namespace {

struct FileCloser {
    FILE* f = nullptr;
    ~FileCloser() { if (f) std::fclose(f); }
};

bool write_all(FILE* f, const std::vector<std::wstring>& lines, bool end_last = true) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string bytes = qv_cp1252_encode(lines[i]);
        if (end_last || i + 1 < lines.size()) bytes += "\r\n";
        if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return false;
    }
    return std::fflush(f) == 0;
}

}  // namespace

std::optional<std::vector<std::wstring>> read_text_lines(const wchar_t* windows_path) {
    FileCloser file{_wfopen(windows_path, L"rb")};
    if (!file.f) return std::nullopt;
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file.f)) > 0) bytes.append(buf, n);
    std::vector<std::wstring> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(qv_cp1252_decode(line));
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(qv_cp1252_decode(line));
    return lines;
}

bool write_text_file(const wchar_t* windows_path, const std::vector<std::wstring>& lines, bool end_last) {
    // The temporary file is created beside the target, hidden, and only when no file of that name
    // exists ("x"): a file the user keeps there is never written over. The names are tried in a
    // fixed order, so a session always writes the same names.
    std::wstring path = windows_path;
    size_t slash = path.find_last_of(L"/\\");
    std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    std::wstring temporary;
    FileCloser file;
    for (int attempt = 0; attempt < 100 && !file.f; ++attempt) {
        temporary = folder + L"." + name + (attempt ? L"." + std::to_wstring(attempt) : L"") + L".tmp";
        errno = 0;
        file.f = _wfopen(temporary.c_str(), L"wbx");
        if (!file.f && errno != EEXIST) break;  // not a name taken: the folder cannot be written
    }
    if (!file.f) return false;
    if (!write_all(file.f, lines, end_last)) {
        std::fclose(file.f);
        file.f = nullptr;
        _wremove(temporary.c_str());
        return false;
    }
    bool closed = std::fclose(file.f) == 0;
    file.f = nullptr;
    if (!closed || _wrename(temporary.c_str(), windows_path) != 0) {
        _wremove(temporary.c_str());
        return false;
    }
    return true;
}

bool append_text_lines(const wchar_t* windows_path, const std::vector<std::wstring>& lines) {
    FileCloser file{_wfopen(windows_path, L"ab")};
    if (!file.f) return false;
    return write_all(file.f, lines);
}
