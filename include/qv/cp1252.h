// Windows-1252 <-> wide text. Header-only, shared by the plug-in and the host.
// Bytes 0x00-0x7F and 0xA0-0xFF are the same code points; 0x80-0x9F carry the typographic
// characters of the Windows table. The five bytes the table leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to U+0081 etc., so any byte string survives a decode/encode round trip.
#pragma once

#include <string>

#include "wide.h"

namespace qv_cp1252_detail {
inline const wchar_t* high_table() {
    static const wchar_t table[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
    };
    return table;
}
}  // namespace qv_cp1252_detail

inline std::wstring qv_cp1252_decode(const std::string& bytes) {
    const wchar_t* table = qv_cp1252_detail::high_table();
    std::wstring out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        out += (b >= 0x80 && b <= 0x9F) ? table[b - 0x80] : static_cast<wchar_t>(b);
    }
    return out;
}

// Characters outside the code page become `replacement`.
inline std::string qv_cp1252_encode(const std::wstring& text, char replacement = '?') {
    const wchar_t* table = qv_cp1252_detail::high_table();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // a character beyond U+FFFF (a surrogate pair where wchar_t is 16 bits) is one character
        const char32_t c = qv_wide_next(text, i);
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(static_cast<unsigned char>(c));
            continue;
        }
        char enc = replacement;
        for (int k = 0; k < 32; ++k)
            if (static_cast<char32_t>(table[k]) == c) {
                enc = static_cast<char>(0x80 + k);
                break;
            }
        out += enc;
    }
    return out;
}
