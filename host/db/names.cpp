// Names and group codes: case folding for table names, wildcard matching of application names,
// what value each DXF group code holds.
#include <cwchar>

#include "db/drawing.h"

namespace qvdb {

// Upper-cases one UTF-16 code unit, covering only ASCII, Latin-1 and Latin Extended-A; anything
// else is returned unchanged, so the result is always exactly one unit.
wchar_t fold_upper(wchar_t c) {
    if (c < 0x80) return (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
    // Latin-1: à..þ map to À..Þ, except the division sign; ÿ to Ÿ
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return wchar_t(c - 0x20);
    if (c == 0xFF) return wchar_t(0x178);
    if (c == 0xB5) return wchar_t(0x39C);  // micro sign folds with Greek mu, as Unicode does
    // Latin Extended-A: mostly upper on even, lower on odd code points
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? wchar_t(c - 1) : c;
    // In these ranges the pairing is flipped, with lower case on even code points: 0x13A becomes
    // 0x139, while 0x139 stays.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : wchar_t(c - 1);
    if (c == 0x17F) return L'S';  // long s
    return c;
}

// Folding never changes the length, so the result lines up index for index with `name`.
std::wstring upper_name(const std::wstring& name) {
    std::wstring out(name);
    for (wchar_t& c : out) c = fold_upper(c);
    return out;
}

// The size check may come first because folding maps each unit to exactly one unit. The raw
// comparison skips folding whenever the units are already equal.
bool same_name(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && fold_upper(a[i]) != fold_upper(b[i])) return false;
    return true;
}

// Case-insensitive: `?` matches any one unit and `*` matches any run, including an empty one.
// Remembering only the latest star is enough, because a later star takes over all retrying. For
// example, "ABC" against "A*C": A matches, the star sets mark=1, C fails against B, so the star
// takes B and then C matches.
bool wild_match(const std::wstring& text, const std::wstring& pattern) {
    // iterative matcher with one backtrack point for the last `*`
    size_t t = 0, p = 0, star = std::wstring::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || fold_upper(pattern[p]) == fold_upper(text[t]))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            mark = t;
        } else if (star != std::wstring::npos) {
            p = star + 1;
            // Let the star swallow one more text unit and retry the pattern just after it.
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    // Stars skipped at the end match the empty remainder; any other leftover pattern means no
    // match.
    return p == pattern.size();
}

bool valid_name(const std::wstring& name) {
    if (name.empty() || name.size() > 255) return false;
    for (wchar_t c : name) {
        // This check must come before wcschr, which would find a NUL character as the string's own
        // terminator.
        if (c < 0x20) return false;
        if (std::wcschr(L"<>/\\\":;?*|,=`", c)) return false;
    }
    return true;
}

// Uppercase hexadecimal with no leading zeros, so 255 gives "FF"; a 64-bit value needs at most 16
// digits, which fits in 24.
std::wstring handle_text(Handle h) {
    wchar_t buf[24];
    std::swprintf(buf, 24, L"%llX", static_cast<unsigned long long>(h));
    return buf;
}

// The tests run in order and the first hit wins, and any code not listed falls through to Text.
ValueKind value_kind(int code) {
    if (code == -1 || code == -2) return ValueKind::Handle;
    if (code == -3) return ValueKind::Integer;  // marker only: its value is ignored
    if (code < 0) return ValueKind::Text;       // -4 filter operators and the rest
    if (code <= 9) return ValueKind::Text;
    if (code <= 18) return ValueKind::Point;
    if (code <= 59) return ValueKind::Real;
    if (code <= 99) return ValueKind::Integer;
    if (code == 100 || code == 101 || code == 102 || code == 105) return ValueKind::Text;
    if (code >= 110 && code <= 112) return ValueKind::Point;
    if (code >= 113 && code <= 149) return ValueKind::Real;
    if (code >= 160 && code <= 179) return ValueKind::Integer;
    if (code >= 210 && code <= 219) return ValueKind::Point;
    if (code >= 220 && code <= 239) return ValueKind::Real;
    if (code >= 270 && code <= 299) return ValueKind::Integer;
    if (code >= 300 && code <= 319) return ValueKind::Text;
    if (code >= 320 && code <= 369) return ValueKind::Handle;
    if (code >= 370 && code <= 389) return ValueKind::Integer;
    if (code >= 390 && code <= 399) return ValueKind::Handle;
    if (code >= 400 && code <= 409) return ValueKind::Integer;
    if (code >= 410 && code <= 419) return ValueKind::Text;
    if (code >= 420 && code <= 429) return ValueKind::Integer;
    if (code >= 430 && code <= 439) return ValueKind::Text;
    if (code >= 440 && code <= 459) return ValueKind::Integer;
    if (code >= 460 && code <= 469) return ValueKind::Real;
    if (code >= 470 && code <= 479) return ValueKind::Text;
    if (code >= 480 && code <= 481) return ValueKind::Handle;
    if (code == 999) return ValueKind::Text;
    // Code 1005 has to be tested before the 1000..1009 range, or it would be read as Text.
    if (code == 1005) return ValueKind::Handle;
    if (code >= 1000 && code <= 1009) return ValueKind::Text;
    if (code >= 1010 && code <= 1019) return ValueKind::Point;
    if (code >= 1020 && code <= 1059) return ValueKind::Real;
    if (code >= 1060 && code <= 1071) return ValueKind::Integer;
    return ValueKind::Text;
}

}  // namespace qvdb
