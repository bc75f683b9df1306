/*
 * Converts between UTF-8 bytes and wide strings by hand. decode_utf8 checks each multi-byte
 * sequence and turns a bad one into U+FFFD. encode_utf8 reads code points from the wide text and
 * writes each as one to four bytes.
 */
#include "platform/utf8.h"

#include "qv/wide.h"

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
        // Lead bytes 0xC2..0xDF, 0xE0..0xEF and 0xF0..0xF4 start 2-, 3- and 4-byte sequences.
        // Stray continuation bytes, 0xC0, 0xC1 and 0xF5 and above leave len at 0, so the sequence
        // fails.
        if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; min = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; min = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; min = 0x10000; }
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        // This rejects overlong forms (E0 80 80 decodes to 0, below min 0x800), values past
        // U+10FFFF and the surrogate range. Trace for E2 82 AC: cp = 0x2, then 0x82, then 0x20AC.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out += wchar_t(0xFFFD);
            // Only the lead byte is skipped, so the bytes after it are read again on their own.
            // Each stray continuation byte then gives one more U+FFFD.
            ++i;
            continue;
        }
        qv_wide_append(out, cp);
        i += len;
    }
    return out;
}

std::string encode_utf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // The loop header has no increment, so qv_wide_next must move i past what it reads.
        char32_t c = qv_wide_next(text, i);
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

}  // namespace qvhost
