/*
 * Turns typed script answers into points and answers. parse_point reads absolute, relative (@) and
 * polar (<) coordinates, with each number going through parse_real; point_answer adds the <pick
 * x,y> click form, and special_line splits any <word rest> line. read_answer pulls lines from
 * next_input_line and turns a missing line or <esc> into nullopt after recording an esc input
 * event. The last point lives in one file-level variable that only last_point and set_last_point
 * touch.
 */
#include "session/input.h"

#include <cmath>
#include <cwctype>

#include "session/number_format.h"
#include "session/selection.h"
#include "session/session.h"
#include "session/text_rules.h"

namespace qvhost {
namespace {

qvdb::Point3 g_last_point;

}  // namespace

std::optional<qvdb::Point3> parse_point(const std::wstring& input, const qvdb::Point3& last) {
    std::wstring text = trim_blanks(input);
    // A leading @ makes the point relative to last, and "@" alone means last itself.
    bool relative = !text.empty() && text[0] == L'@';
    if (relative) text = trim_blanks(text.substr(1));
    qvdb::Point3 origin = relative ? last : qvdb::Point3{};
    if (relative && text.empty()) return last;
    // A '<' marks polar input: the distance comes before it and the angle in degrees after. z
    // comes from the origin, so it is last.z when relative and 0 otherwise; "10<90" gives about
    // (0, 10).
    size_t lt = text.find(L'<');
    if (lt != std::wstring::npos) {
        auto d = parse_real(trim_blanks(text.substr(0, lt)));
        auto a = parse_real(trim_blanks(text.substr(lt + 1)));
        if (!d || !a) return std::nullopt;
        double rad = *a * M_PI / 180.0;
        return qvdb::Point3{origin.x + *d * std::cos(rad), origin.y + *d * std::sin(rad), origin.z};
    }
    // Each comma-separated part goes through parse_real, so feet-inch forms work too. Any part
    // that fails, including an empty one, fails the whole point.
    std::vector<double> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(L',', start);
        auto v = parse_real(trim_blanks(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start)));
        if (!v) return std::nullopt;
        parts.push_back(*v);
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    // Only two or three numbers are accepted. A missing z is 0 before the relative offset is
    // added, so "@3,4" after (1,1,2) gives (4,5,2).
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    qvdb::Point3 p{parts[0], parts[1], parts.size() == 3 ? parts[2] : (relative ? 0.0 : 0.0)};
    if (relative) {
        p.x += origin.x;
        p.y += origin.y;
        p.z += origin.z;
    }
    return p;
}

// A point typed, or "<pick x,y>": a click at that point, as a mouse gives it at a point request.
std::optional<qvdb::Point3> point_answer(const std::wstring& text, const qvdb::Point3& origin) {
    std::wstring word, rest;
    if (special_line(text, word, rest)) {
        // Other special words are not points. Pick coordinates are read against the origin, so an
        // @ in them offsets from (0,0,0).
        if (word != L"pick") return std::nullopt;
        return parse_point(rest, qvdb::Point3{});
    }
    return parse_point(text, origin);
}

bool special_line(const std::wstring& line, std::wstring& word, std::wstring& rest) {
    std::wstring t = trim_blanks(line);
    // At least one character must sit between the angle brackets. The word ends at the first space
    // and is lower-cased, and the rest is trimmed: "<Pick 1,2>" gives "pick" and "1,2".
    if (t.size() < 3 || t.front() != L'<' || t.back() != L'>') return false;
    std::wstring inner = t.substr(1, t.size() - 2);
    size_t sp = inner.find(L' ');
    word = inner.substr(0, sp);
    rest = sp == std::wstring::npos ? L"" : trim_blanks(inner.substr(sp + 1));
    for (wchar_t& c : word) c = wchar_t(std::towlower(c));
    return !word.empty();
}

void record_input(const wchar_t* kind, const std::wstring& value) {
    emit("input", {Field("kind", kind), Field("value", value)});
}

std::optional<std::wstring> read_answer(const std::wstring& prompt) {
    return read_answer(Request(Asking::Text, prompt));
}

std::optional<std::wstring> read_answer(const Request& request) {
    std::optional<std::wstring> line = next_input_line(request);
    // An exhausted input and an <esc> line both record an esc event and return nullopt. Other
    // special lines, such as <pick ...>, go back to the caller unchanged.
    if (!line) {
        record_input(L"esc", L"");
        return std::nullopt;
    }
    std::wstring word, rest;
    if (special_line(*line, word, rest) && word == L"esc") {
        record_input(L"esc", L"");
        return std::nullopt;
    }
    return line;
}

qvdb::Point3 last_point() { return g_last_point; }
void set_last_point(const qvdb::Point3& p) { g_last_point = p; }

qvdb::Handle pick_at(const qvdb::Point3& p) { return nearest_entity(p); }

}  // namespace qvhost
