#include "session/text_file.h"

#include <cstdio>
#include <fstream>

#include "platform/platform.h"
#include "qv/cp1252.h"
#include "qv/wide.h"

namespace qvhost {

std::optional<std::vector<std::wstring>> read_text_lines(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    std::wstring text;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) text = decode_utf8(bytes.substr(3));
    else text = qv_cp1252_decode(bytes);

    std::vector<std::wstring> lines;
    std::wstring cur;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            lines.push_back(std::move(cur));
            cur.clear();
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) lines.push_back(std::move(cur));
    return lines;
}


bool write_text_file_atomic(const std::filesystem::path& path, const std::vector<std::wstring>& lines) {
    namespace fs = std::filesystem;
    if (path.filename().empty()) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;

    std::string data;
    for (const std::wstring& line : lines) {
        data += qv_cp1252_encode(line);
        data += "\r\n";
    }

    return sys::replace_file(
        path, [&](std::FILE* f) { return std::fwrite(data.data(), 1, data.size(), f) == data.size(); }, nullptr);
}

}  // namespace qvhost
