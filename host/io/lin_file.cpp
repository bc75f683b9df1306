/*
 * Reads .lin linetype text into LinetypeDef records. parse_lin keeps the last "*NAME" header
 * pending until an "A" line completes it. parse_pattern splits that line on top-level commas into
 * numeric elements and bracketed complex elements. number accepts only ASCII numeric text.
 * find_linetype searches the parsed list by name, ignoring case.
 */
#include "io/lin_file.h"

#include <charconv>
#include <cmath>

#include "session/text_rules.h"

namespace qvhost {

namespace {

std::wstring trim(const std::wstring& s) {
    size_t a = s.find_first_not_of(L" \t\r\n");
    if (a == std::wstring::npos) return L"";
    size_t b = s.find_last_not_of(L" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::optional<double> number(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) {
        // Any non-ASCII character rejects the element rather than being narrowed into a char.
        if (c <= 0 || c > 0x7F) return std::nullopt;
        s += char(c);
    }
    size_t start = (!s.empty() && s[0] == '+') ? 1 : 0;  // from_chars takes '-' but not '+'
    // After a skipped '+', a second sign is refused, so "+-2" does not parse as -2.
    if (start == 1 && s.size() > 1 && (s[1] == '+' || s[1] == '-')) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(s.data() + start, s.data() + s.size(), v);
    // The whole text must be consumed and the value must be finite, so both "1.5x" and "1e999"
    // fail.
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Fills def from the text after the leading "A". False when malformed.
bool parse_pattern(const std::wstring& text, LinetypeDef& def) {
    std::wstring t = trim(text);
    if (t.empty() || t == L",") return true;  // continuous
    if (t[0] != L',') return false;
    std::vector<std::wstring> elements;
    std::wstring cur;
    // depth counts open brackets, and quoted is only entered inside brackets; commas within
    // "[...]" or within a quoted string there do not split elements.
    int depth = 0;
    bool quoted = false;
    for (size_t i = 1; i < t.size(); ++i) {
        wchar_t c = t[i];
        if (quoted) {
            if (c == L'"') quoted = false;
        } else if (c == L'"' && depth > 0) {
            quoted = true;
        } else if (c == L'[') {
            ++depth;
        } else if (c == L']') {
            if (--depth < 0) return false;
        } else if (c == L',' && depth == 0) {
            elements.push_back(trim(cur));
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (depth != 0 || quoted) return false;
    elements.push_back(trim(cur));
    if (elements.back().empty()) elements.pop_back();  // tolerate one trailing comma
    for (const std::wstring& e : elements) {
        // An empty element, as in ",1,,2", makes the whole pattern malformed.
        if (e.empty()) return false;
        if (e[0] == L'[') {
            def.complex.push_back(e);
            continue;
        }
        auto v = number(e);
        if (!v) return false;
        def.pattern.push_back(*v);
    }
    return true;
}

}  // namespace

// The length is the sum of absolute values: for the pattern 0.5,-0.25,0 it is 0.75.
double LinetypeDef::length() const {
    double sum = 0;
    for (double e : pattern) sum += std::fabs(e);
    return sum;
}

std::vector<LinetypeDef> parse_lin(const std::vector<std::wstring>& lines) {
    std::vector<LinetypeDef> defs;
    std::optional<LinetypeDef> pending;
    for (const std::wstring& raw : lines) {
        std::wstring line = trim(raw);
        if (line.empty() || line[0] == L';') continue;
        if (line[0] == L'*') {
            pending.reset();  // a header without its pattern line is dropped
            size_t comma = line.find(L',');
            LinetypeDef def;
            // The name runs from after '*' to the first comma: "*DASHED,Dashed __" gives the name
            // "DASHED" and the description "Dashed __". An empty name leaves nothing pending.
            def.name = trim(line.substr(1, comma == std::wstring::npos ? std::wstring::npos : comma - 1));
            if (comma != std::wstring::npos) def.description = trim(line.substr(comma + 1));
            if (!def.name.empty()) pending = std::move(def);
            continue;
        }
        // An 'A' line must be the letter alone or followed by a comma or a space, so a line such
        // as "ABC" is ignored.
        if ((line[0] == L'A' || line[0] == L'a') && (line.size() == 1 || line[1] == L',' || line[1] == L' ')) {
            if (!pending) continue;
            LinetypeDef def = std::move(*pending);
            pending.reset();
            // The pending header is consumed whether or not its pattern parses, so a malformed
            // pattern drops the definition, and a second A line after it finds nothing pending.
            if (parse_pattern(line.substr(1), def)) defs.push_back(std::move(def));
        }
        // anything else is ignored
    }
    return defs;
}

const LinetypeDef* find_linetype(const std::vector<LinetypeDef>& defs, const std::wstring& name) {
    for (const LinetypeDef& d : defs)
        if (same_text_nocase(d.name, name)) return &d;
    return nullptr;
}

}  // namespace qvhost
