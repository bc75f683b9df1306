// Code points in wide text, whatever the width of wchar_t: on Windows a wide string is UTF-16,
// so a character beyond U+FFFF is a surrogate pair; on Linux it is one 32-bit unit. Header-only,
// shared by the plug-in and the host.
#pragma once

#include <string>

constexpr bool qv_wide_is_utf16 = sizeof(wchar_t) == 2;

// Appends one code point (above U+10FFFF or a lone surrogate: U+FFFD).
inline void qv_wide_append(std::wstring& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (qv_wide_is_utf16 && cp > 0xFFFF) {
        cp -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (cp >> 10));
        out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<wchar_t>(cp);
    }
}

// The code point that starts at text[i], moving i past it. A surrogate pair is one code point;
// a lone surrogate, or a unit above U+10FFFF, reads as U+FFFD.
inline char32_t qv_wide_next(const std::wstring& text, size_t& i) {
    char32_t c = static_cast<char32_t>(text[i++]);
    if (qv_wide_is_utf16) c &= 0xFFFF;
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size()) {
        char32_t low = static_cast<char32_t>(text[i]) & 0xFFFF;
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++i;
            return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0xFFFD;
    return c;
}

// Number of code points (characters as the user sees them counted) in wide text.
inline size_t qv_wide_length(const std::wstring& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) qv_wide_next(text, i);
    return n;
}

// How many of the first `units` units of text a buffer of that many units takes whole: one less
// where the last would be the first half of a surrogate pair, so no character is cut in two.
inline size_t qv_wide_cut(const std::wstring& text, size_t units) {
    if (units >= text.size()) return text.size();
    if (qv_wide_is_utf16 && units > 0) {
        char32_t last = static_cast<char32_t>(text[units - 1]) & 0xFFFF;
        char32_t next = static_cast<char32_t>(text[units]) & 0xFFFF;
        if (last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) --units;
    }
    return units;
}
