// DXF reader. The text is read line pair by line pair straight from the mapped file; each entity's
// groups are gathered, converted to the database's form (angles to radians, points from their
// 10/20/30 groups, handles from hex) and made with Drawing::make as entmake would make them.
// Block definitions are kept until the section ends and then made in the order their nested
// inserts need. Header variables are applied last, when the layers and styles they name exist.
#include "io/dxf_reader.h"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "session/session.h"
#include "db/drawing.h"
#include "platform/platform.h"
#include "qv/cp1252.h"
#include "qv/wide.h"

namespace qvhost {

using qvdb::Drawing;
using qvdb::Entity;
using qvdb::Group;
using qvdb::Handle;
using qvdb::Point3;
using qvdb::Status;
using qvdb::ValueKind;

namespace {

// Used only for angle groups in the body of an entity or record, never for extended data.
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
// warn stops recording after this many warnings, while fail keeps only its first error.
constexpr size_t kMaxWarnings = 20;
constexpr size_t kMaxNesting = 100;  // levels of blocks inside blocks

// ------------------------------------------------------------------ small text helpers

std::string_view trim(std::string_view s) {
    // Only spaces and tabs are cut from the front. A trailing CR is cut from the back as well.
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// ASCII letters compare without case and every other byte compares exactly. `b` is a
// NUL-terminated literal, so "endsec" matches "ENDSEC".
bool same_ascii(std::string_view a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

// What a line held, shortened for a message.
std::string shown(std::string_view s) {
    std::string out;
    // At most 40 bytes are quoted, with control bytes shown as '?' and "..." added when more
    // followed.
    for (char c : s.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (s.size() > 40) out += "...";
    return "\"" + out + "\"";
}

bool parse_real(std::string_view s, double& out) {
    s = trim(s);
    // std::from_chars takes no leading '+', so it is dropped first. The whole trimmed text must be
    // consumed and the result must be finite, so "1.5x" and "inf" both fail.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool parse_int(std::string_view s, int64_t& out) {
    s = trim(s);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return true;
    // some writers put integers as "1.0"
    double d = 0;
    // A whole-valued real such as "3.0" gives 3. "3.5" is refused, and so are magnitudes past
    // about 9.2e18, which lie beyond int64_t.
    if (!parse_real(s, d) || std::fabs(d) > 9.2e18 || d != std::floor(d)) return false;
    out = int64_t(d);
    return true;
}

bool parse_hex(std::string_view s, uint64_t& out) {
    s = trim(s);
    if (s.empty()) return false;
    // Parses base 16 with no sign and no prefix. "1A" gives 26, while "0x1A" stops after the 0 and
    // fails the full-consumption test.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Decodes UTF-8 leniently. A lead byte with all its continuation bytes present becomes one code
// unit. Any other byte is taken alone as Windows-1252, so mixed or mislabelled text still yields
// characters.
void utf8_to_wide(std::string_view s, std::wstring& out) {
    const wchar_t* high = qv_cp1252_detail::high_table();
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += wchar_t(c);
            ++i;
            continue;
        }
        // Lead bytes 0xC2–0xDF take one continuation byte, 0xE0–0xEF take two and 0xF0–0xF4 take
        // three. Bytes 0x80–0xC1 and 0xF5 upward get 0 and fall to the single-byte path.
        int extra = (c >= 0xC2 && c < 0xE0) ? 1 : (c >= 0xE0 && c < 0xF0) ? 2 : (c >= 0xF0 && c < 0xF5) ? 3 : 0;
        uint32_t cp = extra == 3 ? (c & 7u) : extra == 2 ? (c & 15u) : (c & 31u);
        // Every continuation byte must lie inside the text and have the 10xxxxxx form; otherwise
        // the lead byte is treated alone.
        bool ok = extra > 0 && i + size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((n & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (n & 0x3Fu);
        }
        if (!ok) {
            // not UTF-8 after all: the byte as Windows-1252
            out += (c <= 0x9F) ? high[c - 0x80] : wchar_t(c);
            ++i;
            continue;
        }
        out += wchar_t(cp);
        i += size_t(extra) + 1;
    }
}

int hex_digit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

// "\U+XXXX" at position i of s: the code unit, or -1.
long unicode_escape(const std::wstring& s, size_t i) {
    // Needs seven characters: a backslash, U in either case, '+' and four hex digits. "\U+00E9"
    // gives 0xE9, and "\U+00G9" gives -1.
    if (i + 7 > s.size() || s[i] != L'\\' || (s[i + 1] != L'U' && s[i + 1] != L'u') || s[i + 2] != L'+') return -1;
    long v = 0;
    for (size_t k = i + 3; k < i + 7; ++k) {
        int d = hex_digit(s[k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

}  // namespace

// Works in two passes. The first turns bytes into code units, as UTF-8 or as Windows-1252
// according to `utf8`. The second resolves the \U+XXXX escapes and the ^ control codes.
std::wstring dxf_decode(std::string_view bytes, bool utf8) {
    bool plain = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\\' || c == '^') {
            plain = false;
            break;
        }
    }
    // When there are no high bytes, backslashes or carets, each byte is its own character and
    // neither pass is needed.
    if (plain) return std::wstring(bytes.begin(), bytes.end());
    std::wstring raw;
    raw.reserve(bytes.size());
    if (utf8) {
        utf8_to_wide(bytes, raw);
    } else {
        const wchar_t* high = qv_cp1252_detail::high_table();
        for (char ch : bytes) {
            unsigned char b = static_cast<unsigned char>(ch);
            raw += (b >= 0x80 && b <= 0x9F) ? high[b - 0x80] : wchar_t(b);
        }
    }
    std::wstring out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        wchar_t c = raw[i];
        if (c == L'\\') {
            long u = unicode_escape(raw, i);
            if (u >= 0) {
                // A high surrogate followed directly by a low-surrogate escape makes one code
                // point. For example, \U+D83D\U+DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The 13 plus the loop's step skips both 7-character escapes.
                long low = u >= 0xD800 && u < 0xDC00 ? unicode_escape(raw, i + 7) : -1;
                if (low >= 0xDC00 && low < 0xE000) {
                    qv_wide_append(out, char32_t(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
                    i += 13;
                } else {
                    // A single escape, including an unpaired surrogate, is kept as its code unit.
                    // The 6 plus the loop's step skips the 7 characters.
                    out += wchar_t(u);
                    i += 6;
                }
                continue;
            }
        } else if (c == L'^' && i + 1 < raw.size()) {
            wchar_t n = raw[i + 1];
            if (n == L' ') {
                out += L'^';
                ++i;
                continue;
            }
            if (n >= 0x40 && n <= 0x5F) {
                out += wchar_t(n - 0x40);
                ++i;
                continue;
            }
        }
        // A backslash that does not start a \U+ escape is copied unchanged.
        out += c;
    }
    return out;
}

namespace {

// ------------------------------------------------------------------ the group reader

struct RawGroup {
    int code = 0;
    // A view into the reader's text, valid only as long as that text is.
    std::string_view value;
    size_t line = 0;  // line of the group code
};

// Splits the text into pairs of code line and value line on demand, without copying. A buffer of
// one group lets callers peek and unread. An error is sticky, so every later call returns false.
class GroupReader {
public:
    explicit GroupReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
        // A leading three-byte marker, when present, is stepped over so that the first line parses
        // as a code.
        if (text.size() >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    }

    // The next group (comments skipped). False at the end of the text, or with error() set
    // when the text is malformed.
    bool next(RawGroup& g) {
        if (!error_.empty()) return false;
        // A group held by peek or unread comes back before any new line is read.
        if (has_buffer_) {
            g = buffer_;
            has_buffer_ = false;
            return true;
        }
        for (;;) {
            std::string_view code_line, value_line;
            if (!line(code_line)) return false;
            size_t code_at = line_;
            std::string_view c = trim(code_line);
            int64_t code = 0;
            auto r = std::from_chars(c.data(), c.data() + c.size(), code);
            // The code line must be a whole integer in -5..1071. "10 " passes after trimming, and
            // "1O" does not.
            if (c.empty() || r.ec != std::errc() || r.ptr != c.data() + c.size() || code < -5 || code > 1071) {
                if (c.empty() && p_ >= end_) return false;  // a last empty line
                error_ = "line " + std::to_string(code_at) + ": a group code was expected, found " + shown(code_line);
                error_line_ = code_at;
                return false;
            }
            if (!line(value_line)) {
                error_ = "line " + std::to_string(code_at) + ": the file ends after group code " + std::to_string(code) +
                         ", before its value";
                error_line_ = code_at;
                return false;
            }
            if (code == 999) continue;  // comment
            g.code = int(code);
            g.value = value_line;
            g.line = code_at;
            return true;
        }
    }

    // Reads ahead into the buffer once, so repeated peeks return the same group until next takes
    // it.
    bool peek(RawGroup& g) {
        if (!has_buffer_) {
            if (!next(buffer_)) return false;
            has_buffer_ = true;
        }
        g = buffer_;
        return true;
    }
    // Only one group can be held, so unreading replaces any group already buffered.
    void unread(const RawGroup& g) {
        buffer_ = g;
        has_buffer_ = true;
    }

    const std::string& error() const { return error_; }
    // Counts the lines consumed, which runs ahead of the caller when a group has been peeked.
    size_t line_number() const { return line_; }

private:
    // One line; lines end in LF, CR LF or a lone CR.
    bool line(std::string_view& out) {
        // "a\rb\n" yields "a" and then "b", while "a\r\n" yields "a" once. The CR search stops at
        // the LF, so a CR on a later line is not seen.
        if (p_ >= end_) return false;
        const char* nl = static_cast<const char*>(std::memchr(p_, '\n', size_t(end_ - p_)));
        const char* stop = nl ? nl : end_;
        const char* cr = static_cast<const char*>(std::memchr(p_, '\r', size_t(stop - p_)));
        if (cr && cr + 1 != nl) {
            // a CR that does not come before the LF ends the line by itself
            out = std::string_view(p_, size_t(cr - p_));
            p_ = cr + 1;
        } else {
            out = std::string_view(p_, size_t((cr ? cr : stop) - p_));
            p_ = nl ? nl + 1 : end_;
        }
        ++line_;
        return true;
    }

    const char* p_;
    const char* end_;
    size_t line_ = 0;
    RawGroup buffer_;
    bool has_buffer_ = false;
    std::string error_;
    size_t error_line_ = 0;
};

// A message quotes names and values from the file: when one is very long the middle of the
// message is cut (on character boundaries), so that a warning stays a line a person can read and
// still says what happened.
std::string clip_message(const std::string& what) {
    // Text of up to 303 bytes stays whole. Longer text keeps its first 200 and last 100 bytes,
    // with each cut moved off continuation bytes. A 500-byte ASCII message becomes bytes 0–199,
    // then "...", then bytes 400–499.
    constexpr size_t kHead = 200, kTail = 100;
    if (what.size() <= kHead + kTail + 3) return what;
    auto inside = [&](size_t at) { return (static_cast<unsigned char>(what[at]) & 0xC0) == 0x80; };
    size_t head = kHead, tail = what.size() - kTail;
    while (head > 0 && inside(head)) --head;  // not inside a UTF-8 sequence
    while (tail < what.size() && inside(tail)) ++tail;
    return what.substr(0, head) + "..." + what.substr(tail);
}

// The value is trimmed and compared without case, so "eof" matches EOF.
bool is_value(const RawGroup& g, int code, const char* value) { return g.code == code && same_ascii(trim(g.value), value); }

// ------------------------------------------------------------------ what the parser keeps

struct RawEntity {
    std::vector<Group> groups;  // groups[0] is (0 . type)
    std::wstring type;          // upper case
    Handle old = 0;             // handle in the file
    size_t line = 0;
    // Set by a nonzero group 67 or by a layout name other than Model. Such entities are counted
    // and dropped.
    bool paper = false;
    bool refs = false;  // holds handles of other objects (340, 1005)
    bool part = false;  // VERTEX, ATTRIB or SEQEND
    bool head = false;  // POLYLINE or INSERT
    bool seqend = false;
};

struct BlockDef {
    std::wstring name;          // as the file spells it
    std::vector<Group> head;    // (0 . BLOCK) (8 . layer) (2 . name) (70 . flags) (10 . base)
    Handle old = 0;
    // The block's entities in file order, made only when define_blocks reaches this block.
    std::vector<RawEntity> items;
    size_t line = 0;
    int state = 0;  // 0 waiting, 1 on the way, 2 done
};

// Angle groups that DXF writes in degrees and the database keeps in radians.
// Entities say which of theirs in their type's row; table records here.
bool is_angle(const std::wstring& type, int code) {
    // Entity types decide through the database's type table, and the switch covers only table
    // records.
    if (qvdb::is_angle_group(type, code)) return true;
    switch (code) {
    case 50: return type == L"STYLE" || type == L"VIEW" || type == L"VPORT" || type == L"LTYPE";
    case 51: return type == L"VPORT";
    default: return false;
    }
}

// The tables whose records add_record keeps, and each record must have its own table's type.
const std::wstring kTableTypes[] = {L"VPORT", L"LTYPE", L"LAYER", L"STYLE", L"VIEW", L"UCS", L"APPID", L"DIMSTYLE"};

// Reads the sections in file order into a new Drawing. Handles in the file differ from those the
// drawing assigns, so each object made records a pair of file handle and drawing handle. Objects
// that hold references are listed, and finish rewrites their 340 and 1005 groups once everything
// exists.
class Parser {
public:
    Parser(std::string_view text, DxfReadReport& report) : in_(text), rep_(report) {
        handles_.reserve(text.size() / 120);  // about one entity per 120 bytes of a plain drawing
    }

    std::unique_ptr<Drawing> run() {
        d_ = std::make_unique<Drawing>();
        RawGroup g;
        if (!in_.next(g)) {
            // An empty text gives no first group and no reader error.
            fail(0, in_.error().empty() ? "the file is empty" : "not a DXF drawing: " + in_.error());
            return nullptr;
        }
        if (!is_value(g, 0, "SECTION")) {
            std::string_view head(g.value);
            fail(g.line, "not a DXF drawing: it must begin with the group 0 SECTION, found " +
                             (g.code == 0 ? shown(head) : "group code " + std::to_string(g.code)));
            return nullptr;
        }
        for (;;) {
            RawGroup name;
            // When no group was read, its line is 0, so the SECTION line is reported instead.
            if (!in_.next(name) || name.code != 2) {
                fail(name.line ? name.line : g.line, "a section name (group 2) must follow SECTION");
                return nullptr;
            }
            std::string_view n = trim(name.value);
            bool ok;
            // Section names compare without case, and any other section is skipped whole.
            if (same_ascii(n, "HEADER")) ok = header();
            else if (same_ascii(n, "TABLES")) ok = tables();
            else if (same_ascii(n, "BLOCKS")) ok = blocks();
            else if (same_ascii(n, "ENTITIES")) ok = entities();
            else ok = skip_section(n);
            if (!ok) return nullptr;
            if (!in_.next(g)) {
                if (!in_.error().empty()) {
                    fail(0, in_.error());
                    return nullptr;
                }
                break;  // no EOF group: take what was read
            }
            if (is_value(g, 0, "EOF")) break;
            if (!is_value(g, 0, "SECTION")) {
                fail(g.line, "SECTION or EOF expected after ENDSEC, found " +
                                 (g.code == 0 ? shown(g.value) : "group code " + std::to_string(g.code)));
                return nullptr;
            }
        }
        // Also covers a file without BLOCKS or ENTITIES. define_blocks then only marks the blocks
        // as done.
        if (!blocks_done_) define_blocks();  // a file without a BLOCKS section
        // Runs after every section, so the handle map is complete before references are rewritten.
        finish();
        return std::move(d_);
    }

private:
    GroupReader in_;
    DxfReadReport& rep_;
    std::unique_ptr<Drawing> d_;
    bool utf8_ = false;
    bool blocks_done_ = false;
    std::vector<std::pair<std::wstring, Group>> header_;
    // Unsorted while reading. finish sorts it once and then looks handles up by binary search.
    std::vector<std::pair<Handle, Handle>> handles_;  // file handle -> drawing handle
    std::vector<Handle> patch_entities_;              // drawing handles whose references follow the map
    // The table name and drawing handle of each record that holds 340 references.
    std::vector<std::pair<std::wstring, Handle>> patch_records_;
    std::unordered_map<std::wstring, std::wstring> renamed_;  // upper file name -> drawing name of a block
    std::vector<BlockDef> defs_;
    // Counts, per entity type, the entities refused as unknown or not makeable. The ordered map
    // gives one warning per type, in name order.
    std::map<std::wstring, size_t> skipped_types_;
    // Paper-space entities that were dropped, reported once at the end.
    size_t paper_ = 0;
    // the complex entity being read in model space
    Handle seq_old_ = 0;
    bool seq_refs_ = false;
    bool seq_dropped_ = false;  // its head was refused: its parts go silently
    // The file handles of the sequence's parts in order, matched to the children made at SEQEND.
    std::vector<Handle> seq_kids_old_;

    // Only the first error is kept and later ones are ignored. A line prefix is added unless the
    // message already starts with one, as reader errors do.
    void fail(size_t line, const std::string& what) {
        if (!rep_.error.empty()) return;
        std::string text = clip_message(what);
        rep_.error = (line && text.rfind("line ", 0) != 0) ? "line " + std::to_string(line) + ": " + text : text;
    }
    // Past kMaxWarnings, further warnings are dropped silently, and a line of 0 gets no prefix.
    void warn(size_t line, const std::string& what) {
        if (rep_.warnings.size() < kMaxWarnings) {
            std::string text = clip_message(what);
            rep_.warnings.push_back(line ? "line " + std::to_string(line) + ": " + text : text);
        }
    }
    // The reader's error becomes the report's error, and it already carries its own line.
    bool reader_failed() {
        if (in_.error().empty()) return false;
        fail(0, in_.error());
        return true;
    }
    bool ended_inside(const char* section) {
        if (reader_failed()) return false;
        fail(in_.line_number(), std::string("the file ends inside the ") + section + " section (no ENDSEC)");
        return false;
    }

    // utf8_ is set only once $ACADVER has been read, so header names decoded before it are read as
    // Windows-1252.
    std::wstring text(std::string_view v) { return dxf_decode(v, utf8_); }

    // Converts one raw group; a point takes the 20/30 groups that follow it.
    bool convert(const RawGroup& r, Group& out) {
        // Point codes take the groups that follow them: 10, 20 and 30 make one point. A 10
        // followed by anything but 20 gives a point from x alone, and a 20 without a 30 leaves z
        // as Point3 sets it.
        out.code = int16_t(r.code);
        switch (qvdb::value_kind(r.code)) {
        case ValueKind::Text: out.value = text(r.value); return true;
        case ValueKind::Real: {
            double v;
            if (!parse_real(r.value, v)) return bad_number(r, "a number");
            out.value = v;
            return true;
        }
        case ValueKind::Integer: {
            int64_t v;
            if (!parse_int(r.value, v)) return bad_number(r, "a whole number");
            out.value = v;
            return true;
        }
        case ValueKind::Handle: {
            uint64_t v;
            if (!parse_hex(r.value, v)) return bad_number(r, "a handle (hexadecimal)");
            out.value = int64_t(v);
            return true;
        }
        case ValueKind::Point: {
            Point3 p;
            if (!parse_real(r.value, p.x)) return bad_number(r, "a number");
            RawGroup n;
            if (in_.peek(n) && n.code == r.code + 10) {
                in_.next(n);
                if (!parse_real(n.value, p.y)) return bad_number(n, "a number");
                if (in_.peek(n) && n.code == r.code + 20) {
                    in_.next(n);
                    if (!parse_real(n.value, p.z)) return bad_number(n, "a number");
                }
            }
            out.value = p;
            return true;
        }
        }
        return true;
    }
    bool bad_number(const RawGroup& r, const char* what) {
        // r.line is the line of the code, and the value sits on the next line.
        fail(r.line + 1, std::string("group ") + std::to_string(r.code) + " must hold " + what + ", found " +
                             shown(r.value));
        return false;
    }

    // Reads the groups of one entity or table record after its (0 . type) group, up to the next 0.
    bool read_entity(const RawGroup& head, RawEntity& e) {
        // Every field is reset, so one RawEntity can be reused across records and entities.
        e.groups.clear();
        e.type.clear();
        // Only ASCII letters are upper-cased, and other bytes pass through as their byte values.
        for (char c : trim(head.value)) e.type += wchar_t((c >= 'a' && c <= 'z') ? c - 32 : static_cast<unsigned char>(c));
        e.groups.push_back(Group{0, e.type});
        const qvdb::EntityType* type = qvdb::find_entity_type(e.type);
        e.seqend = type && type->kind == qvdb::EntityKind::SeqEnd;
        e.part = qvdb::has_trait(type, qvdb::kSubEntity);
        e.head = qvdb::has_trait(type, qvdb::kSequenceHead);
        e.old = 0;
        e.line = head.line;
        e.paper = false;
        e.refs = false;
        bool xdata = false;
        const bool dimstyle = e.type == L"DIMSTYLE";
        const bool hatch = e.type == L"HATCH";
        RawGroup r;
        for (;;) {
            // When the text ends after the last group, the entity is complete unless the reader
            // failed.
            if (!in_.peek(r)) return !reader_failed();
            // A 0 group ends the entity and stays buffered for the caller's next(). Before that, a
            // missing 66 flag is inserted right after the type group.
            if (r.code == 0) {
                // some writers leave out the "attributes follow" flag of an INSERT
                if (e.type == L"INSERT" && same_ascii(trim(r.value), "ATTRIB") &&
                    std::none_of(e.groups.begin(), e.groups.end(), [](const Group& g) { return g.code == 66; }))
                    e.groups.insert(e.groups.begin() + 1, Group{66, int64_t(1)});
                return true;
            }
            in_.next(r);
            switch (r.code) {
            // Groups 5 and 105 give the object's file handle. It is recorded in e.old for the
            // handle map and not kept as a group.
            case 5:
                if (dimstyle) continue;  // DIMBLK in a dimension style
                [[fallthrough]];
            case 105: {
                uint64_t h;
                if (!parse_hex(r.value, h)) return bad_number(r, "a handle (hexadecimal)");
                e.old = h;
                continue;
            }
            // Subclass markers carry nothing the database keeps.
            case 100: continue;
            case 102:
                // {APP ... } sections of reactors and dictionaries
                if (!trim(r.value).empty() && trim(r.value)[0] == '{') {
                    // Everything up to the closing 102 is dropped. A 0 met first is pushed back so
                    // that it still starts the next entity.
                    while (in_.next(r) && !(r.code == 102 || r.code == 0)) {
                    }
                    if (r.code == 0) in_.unread(r);
                    if (reader_failed()) return false;
                }
                continue;
            // Owner handles would point at file objects, so they are dropped.
            case 330:
            case 360: continue;
            case 67: {
                int64_t v;
                if (!parse_int(r.value, v)) return bad_number(r, "a whole number");
                e.paper = v != 0;
                continue;
            }
            case 410:
                // Any layout name except Model, compared without case, puts the entity in paper
                // space.
                if (!same_ascii(trim(r.value), "Model")) e.paper = true;
                continue;
            // Everything up to the next 0 is skipped, so every later group of this entity is lost
            // along with the embedded object.
            case 101:
                // an embedded object (the MTEXT of a multiline attribute): not kept
                while (in_.peek(r) && r.code != 0) in_.next(r);
                return !reader_failed();
            case 97:
                if (hatch) {
                    // source boundary objects are not kept (their 330 groups are dropped)
                    e.groups.push_back(Group{97, int64_t(0)});
                    continue;
                }
                break;
            case 1001:
                // The -3 marker goes in once, before the first application name. From then on no
                // angles are converted.
                if (!xdata) {
                    e.groups.push_back(Group{-3, int64_t(0)});
                    xdata = true;
                }
                break;
            default: break;
            }
            // Of the handle-valued codes, only 340 and 1005 are kept, for finish to remap.
            if (qvdb::value_kind(r.code) == ValueKind::Handle && r.code != 340 && r.code != 1005) continue;
            Group g;
            if (!convert(r, g)) return false;
            if (g.code == 340 || g.code == 1005) e.refs = true;
            if (!xdata && is_angle(e.type, g.code) && std::holds_alternative<double>(g.value))
                g.value = g.real() * kRadiansPerDegree;
            e.groups.push_back(std::move(g));
        }
    }

    // Consumes groups until ENDSEC, and a missing ENDSEC is an error.
    bool skip_section(std::string_view name) {
        RawGroup g;
        while (in_.next(g))
            if (is_value(g, 0, "ENDSEC")) return true;
        return ended_inside(std::string(name).c_str());
    }

    // ---------------------------------------------------------------- HEADER
    bool header() {
        RawGroup g;
        if (!in_.next(g)) return ended_inside("HEADER");
        for (;;) {
            if (is_value(g, 0, "ENDSEC")) return true;
            if (g.code != 9) {
                // a stray group: skip it
                if (!in_.next(g)) return ended_inside("HEADER");
                continue;
            }
            // A variable is a 9 group carrying its name, followed by value groups up to the next 9
            // or 0.
            std::string_view name = trim(g.value);
            bool first = true;
            for (;;) {
                if (!in_.next(g)) return ended_inside("HEADER");
                // The 9 or 0 that ends a variable has already been read, and the outer loop starts
                // from it.
                if (g.code == 9 || g.code == 0) break;
                if (!first) continue;  // variables of several groups keep their first (points are one)
                first = false;
                Group v;
                if (same_ascii(name, "$ACADVER")) {
                    std::string_view ver = trim(g.value);
                    int n = 0;
                    // Reads the four characters after the first two. "AC1021" gives 1021, which
                    // means UTF-8, and "AC1015" gives 1015, which means Windows-1252. $ACADVER
                    // itself is not stored.
                    if (ver.size() >= 6 && (ver[0] == 'A' || ver[0] == 'a')) std::from_chars(ver.data() + 2, ver.data() + 6, n);
                    utf8_ = n >= 1021;  // 2007 and later files are UTF-8
                    continue;
                }
                if (!convert(g, v)) return false;
                // The name is kept without its '$' and applied only in finish.
                if (!name.empty() && name[0] == '$') header_.emplace_back(text(name.substr(1)), std::move(v));
            }
        }
    }

    // Changes only variables the new drawing already has and may write. The value must be of a
    // fitting kind: an integer may fill a real, but not the reverse.
    void apply_header() {
        // These are never taken from the file.
        static const wchar_t* const kSkip[] = {L"ACADMAINTVER", L"DWGCODEPAGE", L"HANDSEED", L"EXTMIN", L"EXTMAX"};
        for (auto& [name, g] : header_) {
            std::wstring n = qvdb::upper_name(name);
            if (std::any_of(std::begin(kSkip), std::end(kSkip), [&](const wchar_t* s) { return n == s; })) continue;
            std::optional<Drawing::Var> v = d_->var(n);
            if (!v || v->read_only) continue;
            Drawing::Var next = *v;
            if (std::holds_alternative<std::wstring>(v->value)) {
                // A colour number becomes the drawing's text form: 256 gives BYLAYER, 0 gives
                // BYBLOCK and 3 gives "3".
                if (n == L"CECOLOR" && std::holds_alternative<int64_t>(g.value)) {
                    int64_t c = g.integer();
                    next.value = c == 256 ? std::wstring(L"BYLAYER") : c == 0 ? std::wstring(L"BYBLOCK") : std::to_wstring(c);
                } else if (std::holds_alternative<std::wstring>(g.value)) {
                    next.value = g.text();
                } else {
                    continue;
                }
            } else if (std::holds_alternative<double>(v->value)) {
                if (std::holds_alternative<double>(g.value)) next.value = g.real();
                else if (std::holds_alternative<int64_t>(g.value)) next.value = double(g.integer());
                else continue;
            } else if (std::holds_alternative<int64_t>(v->value)) {
                if (std::holds_alternative<int64_t>(g.value)) next.value = g.integer();
                else continue;
            } else if (std::holds_alternative<Point3>(v->value)) {
                if (std::holds_alternative<Point3>(g.value)) next.value = g.point();
                else continue;
            }
            d_->set_var(n, next);  // a value the drawing refuses keeps the default
        }
    }

    // ---------------------------------------------------------------- TABLES
    bool tables() {
        RawGroup g;
        if (!in_.next(g)) return ended_inside("TABLES");
        RawEntity rec;
        for (;;) {
            if (is_value(g, 0, "ENDSEC")) return true;
            if (!is_value(g, 0, "TABLE")) {
                if (g.code == 0) {
                    fail(g.line, "TABLE or ENDSEC expected in the TABLES section, found " + shown(g.value));
                    return false;
                }
                if (!in_.next(g)) return ended_inside("TABLES");
                continue;
            }
            // the table's own groups up to its first record
            std::wstring table;
            // The table's name is its first 2 group before the first record. The other groups of
            // the table head are skipped.
            while (in_.next(g) && g.code != 0)
                if (g.code == 2 && table.empty()) table = text(trim(g.value));
            if (reader_failed()) return false;
            if (g.code != 0) return ended_inside("TABLES");
            table = qvdb::upper_name(table);
            for (;;) {
                if (is_value(g, 0, "ENDTAB")) break;
                if (is_value(g, 0, "ENDSEC")) {
                    fail(g.line, "ENDSEC before the ENDTAB of table " + to_utf8(table));
                    return false;
                }
                if (g.code != 0) {
                    fail(g.line, "a table record (group 0) was expected, found group code " + std::to_string(g.code));
                    return false;
                }
                if (!read_entity(g, rec)) return false;
                add_record(table, rec);
                if (!in_.next(g)) return ended_inside("TABLES");
            }
            // skip what follows ENDTAB up to the next 0
            while (in_.next(g) && g.code != 0) {
            }
            if (reader_failed()) return false;
            if (g.code != 0) return ended_inside("TABLES");
        }
    }

    void add_record(const std::wstring& table, RawEntity& rec) {
        if (table == L"BLOCK_RECORD") return;  // blocks come from the BLOCKS section
        // Records of tables outside kTableTypes are dropped without a warning.
        if (std::find(std::begin(kTableTypes), std::end(kTableTypes), table) == std::end(kTableTypes)) return;
        // A record whose type differs from its table's is refused with a warning.
        if (rec.type != table) {
            warn(rec.line, "a " + to_utf8(rec.type) + " record in table " + to_utf8(table) + " is left out");
            return;
        }
        const Group* name = nullptr;
        // When several text 2 groups are present, the last one names the record.
        for (const Group& g : rec.groups)
            if (g.code == 2 && std::holds_alternative<std::wstring>(g.value)) name = &g;
        if (!name) {
            warn(rec.line, to_utf8(table) + " record without a name (2) left out");
            return;
        }
        if (table == L"VPORT") {
            // Only the *Active viewport is kept. It also sets VIEWCTR with z forced to 0, and sets
            // VIEWSIZE only when the size is positive.
            if (!qvdb::same_name(name->text(), L"*Active")) return;
            std::vector<Group> groups(rec.groups.begin() + 1, rec.groups.end());
            // Negative codes and extended data are dropped before the record is stored.
            groups.erase(std::remove_if(groups.begin(), groups.end(), [](const Group& x) { return x.code < 0 || x.code >= 1000; }),
                         groups.end());
            for (const Group& x : groups) {
                if (x.code == 12 && std::holds_alternative<Point3>(x.value))
                    d_->force_var(L"VIEWCTR", Drawing::Var{5009, Point3{x.point().x, x.point().y, 0}, false});
                if (x.code == 40 && std::holds_alternative<double>(x.value) && x.real() > 0)
                    d_->force_var(L"VIEWSIZE", Drawing::Var{5001, x.real(), true});
            }
            d_->put_record(L"VPORT", std::move(groups));
            return;
        }
        // An APPID whose name fails valid_name is dropped without a warning.
        if (table == L"APPID" && !qvdb::valid_name(name->text())) return;
        if (table == L"DIMSTYLE") {
            // handles other than the text style are not kept
            rec.groups.erase(std::remove_if(rec.groups.begin(), rec.groups.end(),
                                            [](const Group& x) { return x.code > 340 && x.code < 370; }),
                             rec.groups.end());
        }
        Handle made = 0;
        Status st;
        // A record the new drawing already has is modified in place and keeps its handle. The list
        // passed leaves out the type group.
        if (const qvdb::TableRecord* existing = d_->record(table, name->text())) {
            made = existing->handle;
            std::vector<Group> list(rec.groups.begin() + 1, rec.groups.end());
            st = d_->modify(made, list);
        } else {
            st = d_->make(rec.groups, &made);
            if (!st.ok && table == L"LAYER") {
                // a layer whose linetype is missing keeps Continuous
                for (Group& x : rec.groups)
                    if (x.code == 6) x.value = std::wstring(L"Continuous");
                st = d_->make(rec.groups, &made);
            }
        }
        if (!st.ok) {
            warn(rec.line, to_utf8(table) + " \"" + to_utf8(name->text()) + "\" left out: " + to_utf8(st.error));
            return;
        }
        // A record without a file handle gets no map entry. One that holds references is listed
        // for finish.
        if (rec.old) handles_.emplace_back(rec.old, made);
        if (rec.refs) patch_records_.emplace_back(table, made);
    }

    // ---------------------------------------------------------------- BLOCKS
    bool blocks() {
        RawGroup g;
        if (!in_.next(g)) return ended_inside("BLOCKS");
        RawEntity e;
        for (;;) {
            if (is_value(g, 0, "ENDSEC")) break;
            if (!is_value(g, 0, "BLOCK")) {
                fail(g.line, "BLOCK or ENDSEC expected in the BLOCKS section, found " +
                                 (g.code == 0 ? shown(g.value) : "group code " + std::to_string(g.code)));
                return false;
            }
            if (!read_entity(g, e)) return false;
            BlockDef def;
            def.line = e.line;
            def.old = e.old;
            std::wstring layer = L"0";
            int64_t flags = 0;
            Point3 base;
            for (const Group& x : e.groups) {
                if (x.code == 2 && std::holds_alternative<std::wstring>(x.value)) def.name = x.text();
                else if (x.code == 8 && std::holds_alternative<std::wstring>(x.value)) layer = x.text();
                else if (x.code == 70 && std::holds_alternative<int64_t>(x.value)) flags = x.integer();
                else if (x.code == 10 && std::holds_alternative<Point3>(x.value)) base = x.point();
            }
            // The head is rebuilt from just these five groups, and only the two lowest flag bits
            // pass. Missing groups fall back to layer 0, flags 0 and a default-built base.
            def.head = {Group{0, std::wstring(L"BLOCK")}, Group{8, layer}, Group{2, def.name}, Group{70, int64_t(flags & 3)},
                        Group{10, base}};
            std::wstring up = qvdb::upper_name(def.name);
            // Layout blocks are never made. Their non-part entities are only counted, and only
            // when the name contains PAPER.
            bool layout = up.rfind(L"*MODEL_SPACE", 0) == 0 || up.rfind(L"*PAPER_SPACE", 0) == 0 ||
                          up.rfind(L"$MODEL_SPACE", 0) == 0 || up.rfind(L"$PAPER_SPACE", 0) == 0;
            bool keep = !layout && !def.name.empty();
            if (def.name.empty()) warn(e.line, "a block without a name (2) is left out");
            if (keep && (flags & (4 | 8 | 16 | 32))) {
                warn(e.line, "external reference \"" + to_utf8(def.name) + "\" is left out");
                keep = false;
            }
            // the block's entities up to ENDBLK
            for (;;) {
                if (!in_.next(g)) return ended_inside("BLOCKS");
                if (g.code != 0) {
                    fail(g.line, "an entity (group 0) was expected in block \"" + to_utf8(def.name) + "\"");
                    return false;
                }
                // The groups of ENDBLK itself are read and discarded.
                if (is_value(g, 0, "ENDBLK")) {
                    if (!read_entity(g, e)) return false;
                    break;
                }
                if (is_value(g, 0, "ENDSEC") || is_value(g, 0, "BLOCK")) {
                    fail(g.line, "block \"" + to_utf8(def.name) + "\" has no ENDBLK");
                    return false;
                }
                RawEntity item;
                if (!read_entity(g, item)) return false;
                bool part = item.part;
                if (keep) def.items.push_back(std::move(item));
                else if (layout && !part && up.find(L"PAPER") != std::wstring::npos) ++paper_;
            }
            if (keep) defs_.push_back(std::move(def));
            if (!in_.next(g)) return ended_inside("BLOCKS");
        }
        // Made here, so that a later ENTITIES section finds every block.
        define_blocks();
        return true;
    }

    // Looks only at the first text 2 group of an entity that names a block. The name is replaced
    // when the drawing gave that block a different name.
    void rename_block_reference(RawEntity& e) {
        if (renamed_.empty() || !qvdb::has_trait(e.type, qvdb::kNamesBlock)) return;
        for (Group& g : e.groups) {
            if (g.code == 2 && std::holds_alternative<std::wstring>(g.value)) {
                auto it = renamed_.find(qvdb::upper_name(g.text()));
                if (it != renamed_.end()) g.value = it->second;
                return;
            }
        }
    }

    // Returns null for a type that names no block or that has no text 2 group. The pointer is
    // valid only while the entity lives.
    static const std::wstring* referenced_block(const RawEntity& e) {
        if (!qvdb::has_trait(e.type, qvdb::kNamesBlock)) return nullptr;
        for (const Group& g : e.groups)
            if (g.code == 2 && std::holds_alternative<std::wstring>(g.value)) return &g.text();
        return nullptr;
    }

    // Makes the definitions so that a block is made after the blocks it inserts.
    void define_blocks() {
        // Each definition is made after the blocks it inserts: if A inserts B and B inserts C, the
        // order is C, B, A. State 1 marks the chain being followed, so meeting it again means a
        // cycle. The cycle is warned about and that insert is not followed.
        blocks_done_ = true;
        std::unordered_map<std::wstring, size_t> index;
        for (size_t i = 0; i < defs_.size(); ++i) index[qvdb::upper_name(defs_[i].name)] = i;
        for (size_t root = 0; root < defs_.size(); ++root) {
            if (defs_[root].state == 2) continue;
            // depth-first without recursion: (block, next item to look at)
            std::vector<std::pair<size_t, size_t>> stack{{root, 0}};
            defs_[root].state = 1;
            while (!stack.empty()) {
                // These references into stack are not touched after emplace_back, because the
                // inner loop breaks right after it.
                auto& [bi, at] = stack.back();
                BlockDef& b = defs_[bi];
                bool descended = false;
                while (at < b.items.size()) {
                    // at moves past the insert before any descent, so when the descent returns,
                    // the scan resumes after that insert.
                    const std::wstring* ref = referenced_block(b.items[at++]);
                    if (!ref) continue;
                    auto it = index.find(qvdb::upper_name(*ref));
                    // An unknown name, or a block that inserts itself directly, is passed over
                    // without a warning.
                    if (it == index.end() || it->second == bi) continue;
                    BlockDef& sub = defs_[it->second];
                    if (sub.state == 1) {
                        warn(sub.line, "block \"" + to_utf8(sub.name) + "\" contains itself through \"" +
                                           to_utf8(b.name) + "\"");
                        continue;
                    }
                    if (sub.state == 0 && stack.size() >= kMaxNesting) {
                        // real drawings nest a handful of levels; a chain this deep is left out
                        // rather than making every definition check the whole chain below it
                        warn(sub.line, "block \"" + to_utf8(sub.name) + "\" is nested more than " +
                                           std::to_string(kMaxNesting) + " levels deep: left out");
                        // Marked done without being made, so later inserts of it are not followed
                        // either.
                        sub.state = 2;
                        continue;
                    }
                    if (sub.state == 0) {
                        sub.state = 1;
                        stack.emplace_back(it->second, 0);
                        descended = true;
                        break;
                    }
                }
                if (descended) continue;
                define_block(b);
                b.state = 2;
                stack.pop_back();
            }
        }
        // The raw definitions are freed once they have been made.
        defs_.clear();
        defs_.shrink_to_fit();
    }

    void define_block(BlockDef& b) {
        // Makes the head, then the entities, then ENDBLK, in that order. A head the drawing
        // refuses leaves the whole block out.
        Status st = d_->make(b.head, nullptr);
        if (!st.ok) {
            warn(b.line, "block \"" + to_utf8(b.name) + "\" left out: " + to_utf8(st.error));
            return;
        }
        // file handles of what the block accepted, in its entity order
        std::vector<Handle> olds;
        std::vector<Handle> refs_old;
        // The index in olds where the open POLYLINE or INSERT sequence began, or npos. When a
        // sequence is abandoned, olds is cut back to it so that olds stays aligned with the
        // block's entities.
        size_t seq_start = std::string::npos;
        bool dropped = false;
        for (RawEntity& e : b.items) {
            rename_block_reference(e);
            fix_names(e);
            bool part = e.part;
            // The parts of a refused head are skipped silently.
            if (part && dropped) continue;
            if (!part) {
                dropped = false;
                // When a new entity arrives while a sequence is still open, that sequence's
                // entries are removed from olds.
                if (d_->sequence_open()) {
                    warn(e.line, "an unfinished POLYLINE or INSERT sequence in block \"" + to_utf8(b.name) + "\" left out");
                    if (seq_start != std::string::npos) olds.resize(seq_start);
                    seq_start = std::string::npos;
                }
            }
            Status s = d_->make(e.groups, nullptr);
            if (!s.ok) {
                skip(e, s);
                if (e.head) dropped = true;
                if (e.seqend && seq_start != std::string::npos) {
                    olds.resize(seq_start);
                    seq_start = std::string::npos;
                }
                continue;
            }
            if (!part && d_->sequence_open()) seq_start = olds.size();
            olds.push_back(e.old);
            if (e.refs) refs_old.push_back(e.old);
            if (e.seqend) seq_start = std::string::npos;
        }
        // A sequence still open at the block's end is likewise removed from olds.
        if (d_->sequence_open() && seq_start != std::string::npos) olds.resize(seq_start);
        st = d_->make({Group{0, std::wstring(L"ENDBLK")}}, nullptr);
        if (!st.ok) {
            warn(b.line, "block \"" + to_utf8(b.name) + "\" left out: " + to_utf8(st.error));
            // The open sequence is cancelled before the block is given up.
            d_->cancel_sequence();
            return;
        }
        const std::wstring& made = d_->last_block();
        // When the drawing stored the block under another name, later references are redirected by
        // rename_block_reference.
        if (!qvdb::same_name(made, b.name)) renamed_[qvdb::upper_name(b.name)] = made;
        ++rep_.blocks;
        const qvdb::Block* blk = d_->block(made);
        // Handles are mapped only when the made block's entity count equals olds. Otherwise none
        // of its entities get a file handle.
        if (!blk || blk->entities.size() != olds.size()) return;
        std::sort(refs_old.begin(), refs_old.end());  // looked up once for each entity of the block
        for (size_t i = 0; i < olds.size(); ++i) {
            if (olds[i]) handles_.emplace_back(olds[i], blk->entities[i]);
            if (!refs_old.empty() && std::binary_search(refs_old.begin(), refs_old.end(), olds[i]))
                patch_entities_.push_back(blk->entities[i]);
        }
    }

    // A linetype or text style the drawing does not have: the entity keeps its default.
    void fix_names(RawEntity& e) {
        // Stops at the -3 marker, so extended data is left alone. Erasing shifts the next group
        // into slot i, which is why i steps back.
        for (size_t i = 1; i < e.groups.size(); ++i) {
            Group& g = e.groups[i];
            if (g.code == -3) break;
            if (g.code == 6 && std::holds_alternative<std::wstring>(g.value) && !d_->record(L"LTYPE", g.text())) {
                warn(e.line, "linetype \"" + to_utf8(g.text()) + "\" does not exist: BYLAYER used");
                e.groups.erase(e.groups.begin() + long(i));
                --i;
            } else if (g.code == 7 && std::holds_alternative<std::wstring>(g.value) && !d_->record(L"STYLE", g.text())) {
                warn(e.line, "text style \"" + to_utf8(g.text()) + "\" does not exist: Standard used");
                g.value = std::wstring(L"Standard");
            }
        }
    }

    void skip(const RawEntity& e, const Status& s) {
        ++rep_.skipped;
        // Refusals for unknown or unmakeable types are only counted, for a summary warning per
        // type in finish. Any other refusal warns for that entity.
        if (s.error.rfind(L"unknown entity type", 0) == 0 || s.error.find(L"cannot be made") != std::wstring::npos) {
            ++skipped_types_[e.type];
            return;
        }
        warn(e.line, to_utf8(e.type) + " left out: " + to_utf8(s.error));
    }

    // ---------------------------------------------------------------- ENTITIES
    bool entities() {
        // Blocks must exist before entities insert them, and this covers an ENTITIES section that
        // comes before BLOCKS or has none.
        if (!blocks_done_) define_blocks();
        RawGroup g;
        if (!in_.next(g)) return ended_inside("ENTITIES");
        RawEntity e;
        e.groups.reserve(64);
        for (;;) {
            if (is_value(g, 0, "ENDSEC")) break;
            if (g.code != 0) {
                fail(g.line, "an entity (group 0) was expected, found group code " + std::to_string(g.code));
                return false;
            }
            if (!read_entity(g, e)) return false;
            add_entity(e);
            if (!in_.next(g)) return ended_inside("ENTITIES");
        }
        // A sequence left open at the end of the section is cancelled and counted as skipped.
        if (d_->sequence_open()) {
            warn(0, "the last POLYLINE or INSERT has no SEQEND: left out");
            d_->cancel_sequence();
            ++rep_.skipped;
        }
        return true;
    }

    void add_entity(RawEntity& e) {
        // Follows make's sequence state. A POLYLINE or INSERT head gives handle 0 while its
        // sequence opens, its parts follow, and SEQEND gives the handle of the finished entity.
        const bool part = e.part;
        if (e.paper) {
            if (!part) ++paper_;
            // A paper-space head also drops its parts, through seq_dropped_.
            seq_dropped_ = e.head;
            if (!part) ++rep_.skipped;
            return;
        }
        if (part && seq_dropped_) return;
        if (!part) {
            seq_dropped_ = false;
            // A new top-level entity while a sequence is open means that sequence's SEQEND never
            // came.
            if (d_->sequence_open()) {
                warn(e.line, "the POLYLINE or INSERT before has no SEQEND: left out");
                d_->cancel_sequence();
                ++rep_.skipped;
            }
        }
        rename_block_reference(e);
        fix_names(e);
        Handle made = 0;
        Status st = d_->make(std::move(e.groups), &made);
        if (!st.ok) {
            skip(e, st);
            if (e.head) seq_dropped_ = true;
            return;
        }
        if (!part) {
            // A handle of 0 means a sequence has opened, not that an entity was finished.
            if (made) {
                ++rep_.entities;
                if (e.old) handles_.emplace_back(e.old, made);
                if (e.refs) patch_entities_.push_back(made);
            } else {
                // a complex entity opened: its parts follow
                seq_old_ = e.old;
                seq_refs_ = e.refs;
                seq_kids_old_.clear();
            }
            return;
        }
        seq_kids_old_.push_back(e.old);
        seq_refs_ = seq_refs_ || e.refs;
        // Parts before SEQEND only gather their file handles.
        if (!e.seqend || !made) return;
        ++rep_.entities;
        if (seq_old_) handles_.emplace_back(seq_old_, made);
        const std::vector<Handle>& kids = d_->children(made);
        // Children are paired with the file's parts only when the two counts agree.
        bool same = kids.size() == seq_kids_old_.size();
        for (size_t i = 0; same && i < kids.size(); ++i)
            if (seq_kids_old_[i]) handles_.emplace_back(seq_kids_old_[i], kids[i]);
        // A single reference anywhere in the sequence lists the entity and all its children for
        // rewriting.
        if (seq_refs_) {
            patch_entities_.push_back(made);
            for (Handle k : kids) patch_entities_.push_back(k);
        }
    }

    // ---------------------------------------------------------------- the end
    void finish() {
        apply_header();
        if (!patch_entities_.empty() || !patch_records_.empty()) {
            // Sorted by file handle and then by drawing handle. follow returns the drawing handle
            // of the first entry for a file handle, or 0 when there is none.
            std::sort(handles_.begin(), handles_.end());
            auto follow = [&](int64_t old) -> int64_t {
                auto it = std::lower_bound(handles_.begin(), handles_.end(), std::make_pair(Handle(old), Handle(0)));
                return it != handles_.end() && it->first == Handle(old) ? int64_t(it->second) : 0;
            };
            for (Handle h : patch_entities_) {
                Entity* e = d_->entity(h);
                if (!e) continue;
                for (auto it = e->groups.begin(); it != e->groups.end();) {
                    if (it->code == 340 && std::holds_alternative<int64_t>(it->value)) {
                        int64_t n = follow(it->integer());
                        // An entity's 340 that points at nothing made is removed. A 1005 in
                        // extended data, or a record's 340, is set to 0 instead.
                        if (!n) {
                            it = e->groups.erase(it);
                            continue;
                        }
                        it->value = n;
                    }
                    ++it;
                }
                for (qvdb::XData& x : e->xdata)
                    for (Group& g : x.groups)
                        if (g.code == 1005 && std::holds_alternative<int64_t>(g.value)) g.value = follow(g.integer());
            }
            for (auto& [table, h] : patch_records_) {
                auto* recs = d_->table(table);
                if (!recs) continue;
                for (qvdb::TableRecord& r : *recs) {
                    if (r.handle != h) continue;
                    for (Group& g : r.groups)
                        if (g.code == 340 && std::holds_alternative<int64_t>(g.value)) g.value = follow(g.integer());
                }
            }
        }
        // These summaries count against kMaxWarnings like any other warning.
        for (auto& [type, n] : skipped_types_)
            warn(0, std::to_string(n) + " " + to_utf8(type) + " entit" + (n == 1 ? "y" : "ies") +
                        " left out (not kept by this host)");
        if (paper_) warn(0, std::to_string(paper_) + " paper space entit" + (paper_ == 1 ? "y" : "ies") + " left out");
    }
};

// A binary DXF starts with a sentinel line of its own, not with group codes.
bool is_binary_dxf(std::string_view text) {
    // The marker is looked for only in the first 32 bytes.
    std::string_view head = text.substr(0, 32);
    return head.find("Binary DXF") != std::string_view::npos;
}

}  // namespace

std::unique_ptr<qvdb::Drawing> read_dxf_text(std::string_view text, DxfReadReport* report) {
    DxfReadReport local;
    DxfReadReport& rep = report ? *report : local;
    // The report is reset, whether it was passed in or is the local one.
    rep = DxfReadReport{};
    if (is_binary_dxf(text)) {
        rep.error = "binary DXF is not read by this host: save the drawing as ASCII DXF";
        return nullptr;
    }
    // A NUL byte within the first 4096 bytes marks the text as binary.
    if (text.substr(0, 4096).find('\0') != std::string_view::npos) {
        rep.error = "not a DXF drawing: the file holds binary data";
        return nullptr;
    }
    Parser p(text, rep);
    std::unique_ptr<Drawing> d = p.run();
    // A parse that failed without any message still reports one.
    if (!d && rep.error.empty()) rep.error = "the drawing could not be read";
    return d;
}

std::unique_ptr<qvdb::Drawing> read_dxf(const std::filesystem::path& file, DxfReadReport* report) {
    DxfReadReport local;
    DxfReadReport& rep = report ? *report : local;
    rep = DxfReadReport{};
    std::string name = sys::path_to_utf8(file);
    // Groups are views into the mapped text, which stays open through the whole parse. What is
    // handed to the drawing is converted values, not views.
    sys::FileView view;
    std::string why;
    if (!view.open(file, &why)) {
        rep.error = name + ": " + why;
        return nullptr;
    }
    std::unique_ptr<Drawing> d = read_dxf_text(view.text(), &rep);
    // Errors name the file first.
    if (!d) rep.error = name + ": " + rep.error;
    return d;
}

}  // namespace qvhost
