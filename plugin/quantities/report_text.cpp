/*
 * Parses numbers from wide text in the manner of atoi and atof, formats values into wide strings
 * and splits report text into lines for the text-file writer. It also holds small readers over
 * host entity lists. Each function stands alone and keeps no state between calls.
 */
#include "quantities/report_text.h"

#include <climits>
#include <cstdarg>
#include <cwchar>
#include <cwctype>

#include "frame/text_file.h"

long long parse_count(const wchar_t* text) {
    if (!text) return 0;
    const wchar_t* p = text;
    while (std::iswspace(*p)) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    long long value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        int digit = *p - L'0';
        // Integer division keeps the test exact: value * 10 + digit exceeds LLONG_MAX only when
        // value > (LLONG_MAX - digit) / 10. Past that point the sign alone picks LLONG_MAX or
        // LLONG_MIN.
        if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

double parse_real(const wchar_t* text) {
    if (!text) return 0;
    return std::wcstod(text, nullptr);
}

double area_text_value(const std::wstring& text) {
    double value = parse_real(text.c_str());
    if (text.size() >= 3) {
        std::wstring unit = text.substr(text.size() - 3);
        for (wchar_t& c : unit) c = wchar_t(std::towlower(c));
        // wcstod stops at the unit, so "12.5cm2" reads as 12.5 and returns 0.00125.
        if (unit == L"cm2") return value / 10000.0;
        if (unit == L"mm2") return value / 1000000.0;
    }
    return value;
}

std::wstring wformat(const wchar_t* format, ...) {
    std::wstring out(256, L'\0');
    for (;;) {
        va_list args;
        va_start(args, format);
        // vswprintf gives a negative result when the output does not fit. The arguments are
        // restarted on each pass because a consumed va_list cannot be reused.
        int n = std::vswprintf(out.data(), out.size(), format, args);
        va_end(args);
        if (n >= 0 && size_t(n) < out.size()) {
            out.resize(size_t(n));
            return out;
        }
        // The buffer grows fourfold from 256 characters; once it is past 1 << 20 characters the
        // function gives up and returns "".
        if (out.size() > (1u << 20)) return L"";
        out.resize(out.size() * 4);
    }
}

std::wstring decimal_text(double value, int decimals) {
    wchar_t buf[128] = {0};
    if (sds_rtos(value, 2, decimals, buf, 128) != RTNORM) return L"";
    return buf;
}

bool write_report(const wchar_t* windows_path, const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    // "a\nb\n" and "a\nb" both split into {"a", "b"}, and only the first sets ends_with_break.
    // Empty text gives no lines.
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // A text that does not end in a line break ends the file without one.
    bool ends_with_break = text.empty() || text.back() == L'\n';
    return write_text_file(windows_path, lines, ends_with_break);
}

bool same_entity(const sds_name a, const sds_name b) { return a[0] == b[0] && a[1] == b[1]; }

std::wstring entity_text(const sds_resbuf* list, size_t most) {
    for (; list; list = list->rbnext)
        if (list->restype == 1 && list->resval.rstring) return std::wstring(list->resval.rstring).substr(0, most);
    return L"";
}

std::wstring entity_type(const sds_resbuf* list) {
    for (; list; list = list->rbnext)
        if (list->restype == 0 && list->resval.rstring) return list->resval.rstring;
    return L"";
}
