/*
 * Reads and writes line-based text files and converts between UTF-8 and wide text. read_text_lines
 * picks the decoding from a leading UTF-8 byte order mark (decode_utf8, else the Windows-1252
 * table) and then splits the text at any line end. write_text_file_atomic encodes each line as
 * Windows-1252 ended by CR LF and writes the bytes through write_all into a hidden, uniquely named
 * temporary file beside the target. It then renames that file over the target. Both UTF-8
 * converters put U+FFFD in place of input they cannot represent instead of failing.
 */
#include "session/text_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "qv/cp1252.h"

namespace qvhost {

std::wstring decode_utf8(const std::string& s) {
    std::wstring out;
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += wchar_t(b);
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0, min = 0;
        // The lead byte fixes the sequence length and the smallest code point that length may
        // carry; C0, C1, F5 and above, and stray continuation bytes leave len at 0 and are
        // rejected.
        if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; min = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; min = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; min = 0x10000; }
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        // A bad sequence yields one U+FFFD and skips only its first byte, so decoding resumes at
        // the next byte: "\xE0\x80\x80" is overlong (cp 0 < 0x800) and becomes three U+FFFD, since
        // 0x80 is no lead byte either.
        if (!ok) {
            out += wchar_t(0xFFFD);
            ++i;
            continue;
        }
        out += wchar_t(cp);
        i += len;
    }
    return out;
}

std::string encode_utf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        char32_t c = static_cast<char32_t>(wc);
        // Surrogate code units and values past U+10FFFF are written as U+FFFD; U+00E9, for
        // example, takes the two-byte branch and gives 0xC3 0xA9.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::optional<std::vector<std::wstring>> read_text_lines(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end sets eof and fail, which is expected here; only bad marks a read error.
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
            // CR LF counts as one line end and a lone CR or LF as one each, so "a\r\nb\n\nc" gives
            // "a", "b", "" and "c".
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        } else {
            cur += c;
        }
    }
    // Text after the last line end is kept; an empty file gives an empty list, not one empty line.
    if (!cur.empty()) lines.push_back(std::move(cur));
    return lines;
}

namespace {

// write may take fewer bytes than asked or be interrupted by a signal, so the loop carries on from
// where it stopped and retries on EINTR.
bool write_all(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(w);
    }
    return true;
}

}  // namespace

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

    static std::atomic<unsigned> counter{0};
    fs::path dir = path.parent_path();
    // The process id and the counter keep the names of concurrent writers apart; O_EXCL below
    // fails instead of reusing a file that already has the name.
    std::string tmp_name = "." + path.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
                           std::to_string(counter++);
    fs::path tmp = dir.empty() ? fs::path(tmp_name) : dir / tmp_name;

    // Keep the permissions of a file being replaced.
    mode_t mode = 0666;
    struct stat st;
    // Only the permission bits are copied; a new file asks for 0666, which the process umask
    // narrows.
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // The data is forced to disk before the rename, so the target never names a file whose
    // contents are not yet written; a failing close also counts as failure.
    bool ok = write_all(fd, data) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    // Any failure after the temporary file is created removes it.
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

}  // namespace qvhost
