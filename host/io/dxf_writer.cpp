// DXF R2000 writer. Entities are written from their stored groups with the subclass markers each
// type needs; angles stored in radians are written in the degrees DXF uses.
#include "io/dxf_writer.h"
#include "io/file_replace.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include "db/drawing.h"
#include "db/geometry.h"

namespace qvhost {

using qvdb::Drawing;
using qvdb::Entity;
using qvdb::EntityKind;
using qvdb::Group;
using qvdb::Handle;
using qvdb::Point3;
using qvdb::TableRecord;

namespace {

// File-scope strings give text_or and existing_ref a lasting object to fall back on, because both
// return a reference. kEmpty is a default-constructed, empty string.
const std::wstring kStandard = L"Standard", kZero = L"0", kEmpty;

// ------------------------------------------------------------------ encoding

int cp1252_byte(wchar_t c) {
    // Code points below 0x80 and from 0xA0 to 0xFF are the same byte in Windows-1252. Values from
    // 0x80 to 0x9F, and anything above 0xFF, go to the kHigh table.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    static const struct {
        wchar_t u;
        unsigned char b;
    } kHigh[] = {{0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
                 {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
                 {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
                 {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
                 {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};
    // A linear scan of the 27 pairs. For example, U+20AC gives byte 0x80 and U+2122 gives 0x99.
    // Because every table entry lies above 0xFF, a code point from 0x80 to 0x9F never matches.
    for (const auto& k : kHigh)
        if (k.u == c) return k.b;
    // -1 means the character has no single Windows-1252 byte, so dxf_encode_append writes a \U+
    // escape for it instead.
    return -1;
}

// Writes the \U+ escape with at least four uppercase hex digits; for example, 0x3A9 gives
// "\U+03A9". Sixteen bytes hold the longest unsigned value plus the prefix.
void escape_unit(std::string& out, unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\U+%04X", v);
    out += buf;
}

// ------------------------------------------------------------------ output

class Out {
public:
    // A file-backed Out reserves 1 MiB. code() sends the buffer to the file each time it grows
    // past that size, so memory stays near 1 MiB however large the drawing is.
    explicit Out(std::FILE* file) : file_(file) { buf_.reserve(1 << 20); }
    // With no file, every group stays in buf_. dxf_text takes the whole text from it through
    // text().
    Out() = default;

    // Set only by flush() when fwrite writes fewer bytes than asked. Once set, it stays set.
    bool failed() const { return failed_; }
    std::string& text() { return buf_; }

    // The buffer is cleared even after a short write, so later groups keep streaming. The failure
    // is remembered in failed_ and checked by write_dxf after the last flush.
    void flush() {
        if (!file_ || buf_.empty()) return;
        if (std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) failed_ = true;
        buf_.clear();
    }

    // Fast path for codes 0 to 999: the group code is right-aligned in three columns and followed
    // by CRLF. For example, 8 gives "  8\r\n", 62 gives " 62\r\n" and 330 gives "330\r\n".
    void code(int c) {
        // right-aligned in three columns, as DXF writers do
        if (c >= 0 && c < 1000) {
            char d[5] = {' ', ' ', char('0' + c % 10), '\r', '\n'};
            if (c >= 10) d[1] = char('0' + c / 10 % 10);
            if (c >= 100) d[0] = char('0' + c / 100);
            buf_.append(d, 5);
            // The size check sits only here, at the start of each group. A flush may therefore
            // split a group's code line from its value line, which is harmless because the output
            // is written in order.
            if (file_ && buf_.size() > (1u << 20)) flush();
            return;
        }
        // Codes outside 0–999, such as xdata codes 1001 or 1070, go through to_chars. They are
        // padded to three columns only when shorter; for example, 1005 gives "1005".
        char b[8];
        auto r = std::to_chars(b, b + sizeof b, c);
        size_t n = size_t(r.ptr - b);
        if (n < 3) buf_.append(3 - n, ' ');
        buf_.append(b, n);
        buf_ += "\r\n";
        if (file_ && buf_.size() > (1u << 20)) flush();
    }
    // Text from the drawing is encoded to Windows-1252 with escapes before it is written.
    void str(int c, const std::wstring& s) {
        code(c);
        dxf_encode_append(buf_, s);
        buf_ += "\r\n";
    }
    // The char overload writes bytes unchanged. Callers pass ASCII literals or MTEXT chunks that
    // dxf_encode has already encoded, so nothing is encoded twice.
    void str(int c, const char* s) {
        code(c);
        buf_ += s;
        buf_ += "\r\n";
    }
    void real(int c, double v) {
        code(c);
        // -0.0 compares equal to 0 and is replaced by +0. Infinities and NaN also become 0.
        if (v == 0 || !std::isfinite(v)) v = 0;  // no "-0", no "nan" in a file
        // A whole number with fewer than four trailing zeros: its shortest form is its digits, which
        // an integer conversion gives faster (more zeros and the shortest form is 1e+05 and the like).
        if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
            // Example: 1500.0 gives whole 1500, and 1500 % 10000 is not 0, so the output is
            // "1500.0". For 100000, the remainder is 0 and the value is outside ±10000, so it
            // takes the general path below.
            long long whole = static_cast<long long>(v);
            if (whole % 10000 != 0 || (whole > -10000 && whole < 10000)) {
                char b[24];
                auto r = std::to_chars(b, b + sizeof b, whole);
                buf_.append(b, size_t(r.ptr - b));
                buf_ += ".0\r\n";
                return;
            }
        }
        // The general case uses to_chars' shortest round-trip form; for example, 0.5 gives "0.5"
        // and 0.1 gives "0.1".
        char b[40];
        auto r = std::to_chars(b, b + sizeof b, v);
        std::string_view sv(b, size_t(r.ptr - b));
        buf_.append(sv);
        // A shortest form without '.' or 'e' still gets ".0", so every real group reads as a real
        // number.
        if (sv.find_first_of(".e") == std::string_view::npos) buf_ += ".0";
        buf_ += "\r\n";
    }
    // Converts stored radians to the degrees DXF uses. Rounding to nine decimals removes the noise
    // the conversion leaves; for example, a value a few units in the last place from 90 becomes
    // exactly 90 and is written "90.0".
    void angle(int c, double radians) {
        double d = radians * 180.0 / qvdb::geo::kPi;
        double r = std::round(d * 1e9) / 1e9;
        real(c, std::fabs(r - d) < 1e-9 ? r : d);
    }
    // Integers are written in plain decimal, including negative values such as lineweight -3.
    void integer(int c, long long v) {
        code(c);
        char b[24];
        auto r = std::to_chars(b, b + sizeof b, v);
        buf_.append(b, size_t(r.ptr - b));
        buf_ += "\r\n";
    }
    // Handles are written in uppercase hex without leading zeros. For example, 0x2f gives "2F",
    // and handle 0 gives "0", which table heads use as their owner.
    void hex(int c, Handle h) {
        code(c);
        char b[24];
        auto r = std::to_chars(b, b + sizeof b, static_cast<unsigned long long>(h), 16);
        for (char* p = b; p < r.ptr; ++p)
            if (*p >= 'a' && *p <= 'f') *p = char(*p - 32);
        buf_.append(b, size_t(r.ptr - b));
        buf_ += "\r\n";
    }
    // Follows the DXF coordinate convention: x at code c, y at c+10 and z at c+20. Point 10
    // therefore writes codes 10, 20 and 30.
    void point(int c, const Point3& p) {
        real(c, p.x);
        real(c + 10, p.y);
        real(c + 20, p.z);
    }
    // Used for fields that DXF stores as 2D. Only codes c and c+10 are written, and z is dropped.
    void point2(int c, const Point3& p) {
        real(c, p.x);
        real(c + 10, p.y);
    }

private:
    // When null, flush() does nothing and the text accumulates in buf_.
    std::FILE* file_ = nullptr;
    std::string buf_;
    bool failed_ = false;
};

// ------------------------------------------------------------------ reading stored values

// Where each code first appears in the groups of the entity being written, so that asking for
// a dozen codes does not scan the list a dozen times. Set up by CodeIndexScope.
struct CodeIndex {
    // Covers codes 0 to 1071, which includes the xdata codes. Codes outside this range are never
    // indexed, so first_of_code scans for them.
    static constexpr int kCodes = 1072;
    const std::vector<Group>* groups = nullptr;
    // A stamp equal to generation marks that code's pos as valid for the current list. Bumping
    // generation invalidates every entry without clearing the arrays.
    uint32_t generation = 0;
    uint32_t stamp[kCodes] = {};
    uint32_t pos[kCodes] = {};

    // A null list leaves groups null, so first_of_code falls back to scanning for every list.
    void build(const std::vector<Group>* gs) {
        groups = gs;
        if (!gs) return;
        if (++generation == 0) {  // wrapped: old stamps could look current
            std::fill(std::begin(stamp), std::end(stamp), 0u);
            generation = 1;
        }
        // The walk runs backwards so the last write for each code is its earliest index. For
        // example, codes [10, 40, 10] give pos[10] = 0, which is the first occurrence.
        for (size_t i = gs->size(); i-- > 0;) {
            int c = (*gs)[i].code;
            if (c >= 0 && c < kCodes) {
                stamp[c] = generation;
                pos[c] = uint32_t(i);
            }
        }
    }
};
// A single shared index. Nesting goes through CodeIndexScope, which rebuilds the index for the
// outer list when the inner scope ends.
CodeIndex t_index;  // one writer runs at a time (host commands take turns with the caller)

// An RAII scope: while it lives, lookups on one entity's groups are answered from t_index instead
// of by scanning.
class CodeIndexScope {
public:
    // The scope remembers which list was indexed before it, then indexes gs under a new
    // generation.
    explicit CodeIndexScope(const std::vector<Group>& gs) : outer_(t_index.groups) { t_index.build(&gs); }
    // Re-indexes the outer list, or switches the index off when the outer list was null. Its
    // positions are recomputed, not restored.
    ~CodeIndexScope() { t_index.build(outer_); }
    // Copying is deleted because a copy would run the restore twice.
    CodeIndexScope(const CodeIndexScope&) = delete;
    CodeIndexScope& operator=(const CodeIndexScope&) = delete;

private:
    const std::vector<Group>* outer_;
};

// The index is used only when gs is the very vector that was indexed, which is checked by address.
// Other lists, such as a parent's groups or a table record's groups, are scanned from the start.
const Group* first_of_code(const std::vector<Group>& gs, int code) {
    if (&gs == t_index.groups && code >= 0 && code < CodeIndex::kCodes)
        return t_index.stamp[code] == t_index.generation ? &gs[t_index.pos[code]] : nullptr;
    for (const Group& g : gs)
        if (g.code == code) return &g;
    return nullptr;
}

// The first group of a code, if its value is of the kind the code calls for.
const Group* find(const std::vector<Group>& gs, int code) {
    const Group* g = first_of_code(gs, code);
    if (!g) return nullptr;
    // qvdb::value_kind decides which alternative the code must hold; any kind other than text,
    // real or point expects int64_t. Only the first group of the code is checked, and a later
    // group of the right kind is not looked for.
    switch (qvdb::value_kind(code)) {
    case qvdb::ValueKind::Text: return std::holds_alternative<std::wstring>(g->value) ? g : nullptr;
    case qvdb::ValueKind::Real: return std::holds_alternative<double>(g->value) ? g : nullptr;
    case qvdb::ValueKind::Point: return std::holds_alternative<Point3>(g->value) ? g : nullptr;
    default: return std::holds_alternative<int64_t>(g->value) ? g : nullptr;
    }
}
// The second holds_alternative check matters when the code's kind is not double. For example,
// real_or on an integer-kind code finds an int64_t group and still returns the fallback.
double real_or(const std::vector<Group>& gs, int code, double fallback) {
    const Group* g = find(gs, code);
    return g && std::holds_alternative<double>(g->value) ? g->real() : fallback;
}
// As with real_or, this returns the fallback when the group is missing, holds the wrong kind, or
// the code is not an integer code.
long long int_or(const std::vector<Group>& gs, int code, long long fallback) {
    const Group* g = find(gs, code);
    return g && std::holds_alternative<int64_t>(g->value) ? g->integer() : fallback;
}
Point3 point_or(const std::vector<Group>& gs, int code, Point3 fallback = {}) {
    const Group* g = find(gs, code);
    return g && std::holds_alternative<Point3>(g->value) ? g->point() : fallback;
}
// Returns a reference, either into the groups or to the fallback. A fallback built from a literal
// is a temporary, so the result may only be used within the same full expression, as every caller
// here does.
const std::wstring& text_or(const std::vector<Group>& gs, int code, const std::wstring& fallback) {
    const Group* g = find(gs, code);
    return g && std::holds_alternative<std::wstring>(g->value) ? g->text() : fallback;
}
// An exact comparison with the default extrusion (0,0,1). Only normals exactly equal to it are
// left out of the file.
bool is_z(const Point3& p) { return p.x == 0 && p.y == 0 && p.z == 1; }

// Reads a drawing variable, using the fallback when the variable is missing or holds another kind.
std::wstring var_text(const Drawing& d, const wchar_t* name, const wchar_t* fallback) {
    auto v = d.var(name);
    if (v && std::holds_alternative<std::wstring>(v->value)) return std::get<std::wstring>(v->value);
    return fallback;
}
// Integer-valued variables are accepted and widened. For example, LTSCALE stored as 2 is written
// as 2.0.
double var_real(const Drawing& d, const wchar_t* name, double fallback) {
    auto v = d.var(name);
    if (v && std::holds_alternative<double>(v->value)) return std::get<double>(v->value);
    if (v && std::holds_alternative<int64_t>(v->value)) return double(std::get<int64_t>(v->value));
    return fallback;
}
// Unlike var_real, this does not convert: a real-valued variable gives the fallback.
long long var_int(const Drawing& d, const wchar_t* name, long long fallback) {
    auto v = d.var(name);
    if (v && std::holds_alternative<int64_t>(v->value)) return std::get<int64_t>(v->value);
    return fallback;
}
Point3 var_point(const Drawing& d, const wchar_t* name, Point3 fallback) {
    auto v = d.var(name);
    if (v && std::holds_alternative<Point3>(v->value)) return std::get<Point3>(v->value);
    return fallback;
}

// ------------------------------------------------------------------ the writer

class DxfWriter {
public:
    // The writer holds references, so the Drawing and the Out must outlive write().
    DxfWriter(const Drawing& d, Out& o) : d_(d), o_(o) {}

    // Extents are computed before anything is written because both the header ($EXTMIN/$EXTMAX)
    // and the model layout use them. The sections then follow in the fixed DXF order, ending with
    // EOF.
    void write() {
        have_extents_ = d_.extents(ext_lo_, ext_hi_);
        header();
        // The CLASSES section is written empty.
        o_.str(0, "SECTION");
        o_.str(2, "CLASSES");
        o_.str(0, "ENDSEC");
        tables();
        blocks();
        entities();
        objects();
        o_.str(0, "EOF");
    }

private:
    const Drawing& d_;
    Out& o_;
    // These are valid only when have_extents_ is true. Otherwise the header and the model layout
    // write an inverted, empty box.
    Point3 ext_lo_, ext_hi_;
    bool have_extents_ = false;

    // ---- header
    void var_str(const char* name, int code, const std::wstring& v) {
        o_.str(9, name);
        o_.str(code, v);
    }
    void var_int(const char* name, int code, long long v) {
        o_.str(9, name);
        o_.integer(code, v);
    }
    void var_real(const char* name, int code, double v) {
        o_.str(9, name);
        o_.real(code, v);
    }
    // Pass three = false for variables that DXF stores as 2D points, such as $LIMMIN and $LIMMAX.
    void var_point(const char* name, const Point3& p, bool three = true) {
        o_.str(9, name);
        if (three) o_.point(10, p);
        else o_.point2(10, p);
    }

    void header() {
        const Drawing& d = d_;
        o_.str(0, "SECTION");
        o_.str(2, "HEADER");
        // The version string matches the R2000 format this writer produces, and $DWGCODEPAGE
        // states the Windows-1252 encoding that dxf_encode_append uses.
        var_str("$ACADVER", 1, L"AC1015");
        var_int("$ACADMAINTVER", 70, 6);
        var_str("$DWGCODEPAGE", 3, L"ANSI_1252");
        var_point("$INSBASE", qvhost::var_point(d, L"INSBASE", Point3{}));
        if (have_extents_) {
            var_point("$EXTMIN", ext_lo_);
            var_point("$EXTMAX", ext_hi_);
        } else {
            // With nothing to measure, EXTMIN (+1e20) lies above EXTMAX (−1e20). This inverted box
            // marks the extents as empty.
            var_point("$EXTMIN", Point3{1e20, 1e20, 1e20});
            var_point("$EXTMAX", Point3{-1e20, -1e20, -1e20});
        }
        var_point("$LIMMIN", qvhost::var_point(d, L"LIMMIN", Point3{}), false);
        // The default limits of 420 × 297 match the A3 sheet size written into the layouts.
        var_point("$LIMMAX", qvhost::var_point(d, L"LIMMAX", Point3{420, 297, 0}), false);
        var_int("$ORTHOMODE", 70, qvhost::var_int(d, L"ORTHOMODE", 0));
        var_int("$REGENMODE", 70, qvhost::var_int(d, L"REGENMODE", 1));
        var_int("$FILLMODE", 70, qvhost::var_int(d, L"FILLMODE", 1));
        var_int("$QTEXTMODE", 70, qvhost::var_int(d, L"QTEXTMODE", 0));
        var_int("$MIRRTEXT", 70, qvhost::var_int(d, L"MIRRTEXT", 0));
        var_real("$LTSCALE", 40, qvhost::var_real(d, L"LTSCALE", 1));
        var_int("$ATTMODE", 70, qvhost::var_int(d, L"ATTMODE", 1));
        var_real("$TEXTSIZE", 40, qvhost::var_real(d, L"TEXTSIZE", 2.5));
        var_real("$TRACEWID", 40, qvhost::var_real(d, L"TRACEWID", 1));
        // Through existing(), a current style or layer that has no table record is replaced by the
        // fallback, so the header never names a missing record.
        var_str("$TEXTSTYLE", 7, existing(L"STYLE", var_text(d, L"TEXTSTYLE", L"Standard"), L"Standard"));
        var_str("$CLAYER", 8, existing(L"LAYER", var_text(d, L"CLAYER", L"0"), L"0"));
        // CECOLOR is stored as text. BYBLOCK becomes 0, BYLAYER becomes 256, and anything else is
        // parsed as a number.
        std::wstring celtype = var_text(d, L"CELTYPE", L"BYLAYER");
        var_str("$CELTYPE", 6, existing(L"LTYPE", celtype, L"ByLayer"));
        std::wstring cecolor = var_text(d, L"CECOLOR", L"BYLAYER");
        long long color = 256;
        if (qvdb::same_name(cecolor, L"BYBLOCK")) color = 0;
        else if (!qvdb::same_name(cecolor, L"BYLAYER")) color = std::wcstol(cecolor.c_str(), nullptr, 10);
        // Numbers outside 0–256 fall back to 256 (BYLAYER); for example, "300" is written as 256
        // and "1" as 1.
        if (color < 0 || color > 256) color = 256;
        var_int("$CECOLOR", 62, color);
        var_real("$CELTSCALE", 40, qvhost::var_real(d, L"CELTSCALE", 1));
        var_real("$DIMSCALE", 40, qvhost::var_real(d, L"DIMSCALE", 1));
        var_real("$DIMASZ", 40, qvhost::var_real(d, L"DIMASZ", 2.5));
        var_real("$DIMEXO", 40, qvhost::var_real(d, L"DIMEXO", 0.625));
        var_real("$DIMDLI", 40, qvhost::var_real(d, L"DIMDLI", 3.75));
        var_real("$DIMEXE", 40, qvhost::var_real(d, L"DIMEXE", 1.25));
        var_real("$DIMRND", 40, qvhost::var_real(d, L"DIMRND", 0));
        var_real("$DIMTSZ", 40, qvhost::var_real(d, L"DIMTSZ", 0));
        var_real("$DIMTXT", 40, qvhost::var_real(d, L"DIMTXT", 2.5));
        var_real("$DIMCEN", 40, qvhost::var_real(d, L"DIMCEN", 2.5));
        var_int("$DIMTAD", 70, qvhost::var_int(d, L"DIMTAD", 1));
        var_int("$DIMZIN", 70, qvhost::var_int(d, L"DIMZIN", 8));
        var_str("$DIMBLK", 1, var_text(d, L"DIMBLK", L""));
        var_int("$DIMASO", 70, qvhost::var_int(d, L"DIMASO", 1));
        var_int("$DIMTIH", 70, qvhost::var_int(d, L"DIMTIH", 0));
        var_int("$DIMTOH", 70, qvhost::var_int(d, L"DIMTOH", 0));
        var_int("$DIMSE1", 70, qvhost::var_int(d, L"DIMSE1", 0));
        var_int("$DIMSE2", 70, qvhost::var_int(d, L"DIMSE2", 0));
        var_int("$DIMTOFL", 70, qvhost::var_int(d, L"DIMTOFL", 0));
        var_int("$DIMTIX", 70, qvhost::var_int(d, L"DIMTIX", 0));
        var_int("$DIMCLRD", 70, qvhost::var_int(d, L"DIMCLRD", 0));
        var_int("$DIMCLRE", 70, qvhost::var_int(d, L"DIMCLRE", 0));
        var_int("$DIMCLRT", 70, qvhost::var_int(d, L"DIMCLRT", 0));
        var_real("$DIMLFAC", 40, qvhost::var_real(d, L"DIMLFAC", 1));
        var_real("$DIMGAP", 40, qvhost::var_real(d, L"DIMGAP", 0.625));
        var_int("$DIMDEC", 70, qvhost::var_int(d, L"DIMDEC", 2));
        var_int("$DIMLUNIT", 70, qvhost::var_int(d, L"DIMLUNIT", 2));
        var_str("$DIMPOST", 1, var_text(d, L"DIMPOST", L""));
        var_str("$DIMSTYLE", 2, existing(L"DIMSTYLE", var_text(d, L"DIMSTYLE", L"Standard"), L"Standard"));
        var_str("$DIMTXSTY", 7, existing(L"STYLE", var_text(d, L"DIMTXSTY", L"Standard"), L"Standard"));
        var_int("$LUNITS", 70, qvhost::var_int(d, L"LUNITS", 2));
        var_int("$LUPREC", 70, qvhost::var_int(d, L"LUPREC", 4));
        var_int("$AUNITS", 70, qvhost::var_int(d, L"AUNITS", 0));
        var_int("$AUPREC", 70, qvhost::var_int(d, L"AUPREC", 0));
        var_real("$ANGBASE", 50, qvhost::var_real(d, L"ANGBASE", 0));
        var_int("$ANGDIR", 70, qvhost::var_int(d, L"ANGDIR", 0));
        var_int("$PDMODE", 70, qvhost::var_int(d, L"PDMODE", 0));
        var_real("$PDSIZE", 40, qvhost::var_real(d, L"PDSIZE", 0));
        var_real("$PLINEWID", 40, qvhost::var_real(d, L"PLINEWID", 0));
        var_int("$PLINEGEN", 70, qvhost::var_int(d, L"PLINEGEN", 0));
        var_int("$LIMCHECK", 70, qvhost::var_int(d, L"LIMCHECK", 0));
        var_real("$ELEVATION", 40, qvhost::var_real(d, L"ELEVATION", 0));
        var_real("$THICKNESS", 40, qvhost::var_real(d, L"THICKNESS", 0));
        var_real("$FILLETRAD", 40, qvhost::var_real(d, L"FILLETRAD", 0));
        var_real("$CHAMFERA", 40, qvhost::var_real(d, L"CHAMFERA", 0));
        var_real("$CHAMFERB", 40, qvhost::var_real(d, L"CHAMFERB", 0));
        // The drawing stores these variables without the '$'. Skipping the first character turns
        // "$USERI1" into L"USERI1", and the ASCII bytes widen unchanged.
        for (const char* n : {"$USERI1", "$USERI2", "$USERI3", "$USERI4", "$USERI5"}) {
            std::wstring w(n + 1, n + std::char_traits<char>::length(n));
            var_int(n, 70, qvhost::var_int(d, w.c_str(), 0));
        }
        for (const char* n : {"$USERR1", "$USERR2", "$USERR3", "$USERR4", "$USERR5"}) {
            std::wstring w(n + 1, n + std::char_traits<char>::length(n));
            var_real(n, 40, qvhost::var_real(d, w.c_str(), 0));
        }
        var_int("$TILEMODE", 70, qvhost::var_int(d, L"TILEMODE", 1));
        // The UCS name is always written empty, while the origin and axes below come from the
        // drawing.
        var_str("$UCSNAME", 2, L"");
        var_point("$UCSORG", qvhost::var_point(d, L"UCSORG", Point3{}));
        var_point("$UCSXDIR", qvhost::var_point(d, L"UCSXDIR", Point3{1, 0, 0}));
        var_point("$UCSYDIR", qvhost::var_point(d, L"UCSYDIR", Point3{0, 1, 0}));
        var_int("$MEASUREMENT", 70, qvhost::var_int(d, L"MEASUREMENT", 1));
        var_int("$INSUNITS", 70, qvhost::var_int(d, L"INSUNITS", 4));
        // The handle seed is written as a hex group 5, like every other handle.
        o_.str(9, "$HANDSEED");
        o_.hex(5, d.handle_seed());
        o_.str(0, "ENDSEC");
    }

    // A name that exists in the table, else the fallback (a file must not point at nothing).
    std::wstring existing(const wchar_t* table, const std::wstring& name, const wchar_t* fallback) {
        const TableRecord* r = d_.record(table, name);
        return r ? r->name() : std::wstring(fallback);
    }
    // The reference-returning variant. Its fallback must outlive the caller's use, which is why
    // text_part passes the file-scope kStandard.
    const std::wstring& existing_ref(const wchar_t* table, const std::wstring& name, const std::wstring& fallback) {
        const TableRecord* r = d_.record(table, name);
        return r ? r->name() : fallback;
    }

    // ---- tables
    void table_head(const wchar_t* name, const char* cname, size_t count) {
        o_.str(0, "TABLE");
        o_.str(2, cname);
        o_.hex(5, d_.table_handle(name));
        o_.hex(330, 0);
        o_.str(100, "AcDbSymbolTable");
        o_.integer(70, (long long)count);
    }
    // DIMSTYLE records carry their handle in group 105 instead of 5. Every record's owner (330) is
    // its table's handle.
    void record_head(const char* type, Handle h, const wchar_t* table, const char* subclass, bool dimstyle = false) {
        o_.str(0, type);
        o_.hex(dimstyle ? 105 : 5, h);
        o_.hex(330, d_.table_handle(table));
        o_.str(100, "AcDbSymbolTableRecord");
        o_.str(100, subclass);
    }

    // Resolves a style name in this order: the named record, then Standard, then the first record
    // of the table. It returns 0 when the STYLE table is missing or empty.
    Handle style_handle(const std::wstring& name) {
        const TableRecord* r = d_.record(L"STYLE", name);
        if (!r) r = d_.record(L"STYLE", L"Standard");
        if (!r && d_.table(L"STYLE") && !d_.table(L"STYLE")->empty()) r = &d_.table(L"STYLE")->front();
        return r ? r->handle : 0;
    }
    // True only when the handle resolves to a record of the STYLE table. Line types and dimension
    // styles use it to drop 340 references that would point at nothing.
    bool is_style(Handle h) {
        std::wstring t;
        return d_.record_by_handle(h, &t) && t == L"STYLE";
    }

    // Tables are written in a fixed order. A table the drawing lacks is still written, as a head
    // with count 0 followed by ENDTAB.
    void tables() {
        o_.str(0, "SECTION");
        o_.str(2, "TABLES");
        const auto* vports = d_.table(L"VPORT");
        table_head(L"VPORT", "VPORT", vports ? vports->size() : 0);
        if (vports)
            for (const TableRecord& r : *vports) vport(r);
        o_.str(0, "ENDTAB");

        const auto* ltypes = d_.table(L"LTYPE");
        table_head(L"LTYPE", "LTYPE", ltypes ? ltypes->size() : 0);
        if (ltypes)
            for (const TableRecord& r : *ltypes) ltype(r);
        o_.str(0, "ENDTAB");

        const auto* layers = d_.table(L"LAYER");
        table_head(L"LAYER", "LAYER", layers ? layers->size() : 0);
        if (layers)
            for (const TableRecord& r : *layers) layer(r);
        o_.str(0, "ENDTAB");

        const auto* styles = d_.table(L"STYLE");
        table_head(L"STYLE", "STYLE", styles ? styles->size() : 0);
        if (styles)
            for (const TableRecord& r : *styles) style(r);
        o_.str(0, "ENDTAB");

        const auto* views = d_.table(L"VIEW");
        table_head(L"VIEW", "VIEW", views ? views->size() : 0);
        if (views)
            for (const TableRecord& r : *views) view(r);
        o_.str(0, "ENDTAB");

        const auto* ucss = d_.table(L"UCS");
        table_head(L"UCS", "UCS", ucss ? ucss->size() : 0);
        if (ucss)
            for (const TableRecord& r : *ucss) ucs(r);
        o_.str(0, "ENDTAB");

        const auto* apps = d_.table(L"APPID");
        table_head(L"APPID", "APPID", apps ? apps->size() : 0);
        if (apps)
            for (const TableRecord& r : *apps) {
                record_head("APPID", r.handle, L"APPID", "AcDbRegAppTableRecord");
                o_.str(2, r.name());
                o_.integer(70, int_or(r.groups, 70, 0));
            }
        o_.str(0, "ENDTAB");

        const auto* dims = d_.table(L"DIMSTYLE");
        table_head(L"DIMSTYLE", "DIMSTYLE", dims ? dims->size() : 0);
        // The DIMSTYLE table needs a second subclass marker after the common table head.
        o_.str(100, "AcDbDimStyleTable");
        if (dims)
            for (const TableRecord& r : *dims) dimstyle(r);
        o_.str(0, "ENDTAB");

        // The count comes from the filtered list, so the 70 group matches the records actually
        // written.
        std::vector<const TableRecord*> records = block_records();
        table_head(L"BLOCK_RECORD", "BLOCK_RECORD", records.size());
        const Drawing::FileObjects& fo = d_.file_objects();
        for (const TableRecord* r : records) {
            record_head("BLOCK_RECORD", r->handle, L"BLOCK_RECORD", "AcDbBlockTableRecord");
            o_.str(2, r->name());
            // Model and paper space records point at their LAYOUT objects through 340. Every other
            // block record gets fixed 70/280/281 values.
            if (r->handle == d_.model_space()) {
                o_.hex(340, fo.model_layout);
            } else if (r->handle == d_.paper_space()) {
                o_.hex(340, fo.paper_layout);
            } else {
                o_.integer(70, 0);
                o_.integer(280, 1);
                o_.integer(281, 0);
            }
        }
        o_.str(0, "ENDTAB");
        o_.str(0, "ENDSEC");
    }

    // Model space, paper space and the defined blocks, in table order.
    std::vector<const TableRecord*> block_records() {
        std::vector<const TableRecord*> out;
        const auto* recs = d_.table(L"BLOCK_RECORD");
        if (!recs) return out;
        for (const TableRecord& r : *recs)
            if (r.handle == d_.model_space() || r.handle == d_.paper_space() || d_.block_of_record(r.handle))
                out.push_back(&r);
        return out;
    }

    void vport(const TableRecord& r) {
        const auto& g = r.groups;
        record_head("VPORT", r.handle, L"VPORT", "AcDbViewportTableRecord");
        o_.str(2, r.name());
        o_.integer(70, int_or(g, 70, 0));
        // The drawing's VIEWSIZE and VIEWCTR take precedence over the record's own 40 and 12
        // groups; the record's values, then the literal defaults, apply only when the variables
        // are missing.
        double height = qvhost::var_real(d_, L"VIEWSIZE", real_or(g, 40, 297));
        Point3 centre = qvhost::var_point(d_, L"VIEWCTR", point_or(g, 12, Point3{210, 148.5, 0}));
        o_.point2(10, point_or(g, 10, Point3{0, 0, 0}));
        o_.point2(11, point_or(g, 11, Point3{1, 1, 0}));
        o_.point2(12, centre);
        o_.point2(13, point_or(g, 13));
        o_.point2(14, point_or(g, 14, Point3{10, 10, 0}));
        o_.point2(15, point_or(g, 15, Point3{10, 10, 0}));
        o_.point(16, point_or(g, 16, Point3{0, 0, 1}));
        o_.point(17, point_or(g, 17));
        // A height of zero or below is replaced by 297.
        o_.real(40, height > 0 ? height : 297);
        // The default aspect ratio is 420/297, about 1.414, which matches the default limits.
        o_.real(41, real_or(g, 41, 420.0 / 297.0));
        o_.real(42, real_or(g, 42, 50));
        o_.real(43, real_or(g, 43, 0));
        o_.real(44, real_or(g, 44, 0));
        o_.angle(50, real_or(g, 50, 0));
        o_.angle(51, real_or(g, 51, 0));
        // Integer groups 71 to 78 default to 0, except 72 (100), 73 (1) and 74 (3).
        for (int c : {71, 72, 73, 74, 75, 76, 77, 78}) {
            long long def = c == 72 ? 100 : c == 73 ? 1 : c == 74 ? 3 : 0;
            o_.integer(c, int_or(g, c, def));
        }
        // The trailing groups are fixed values; they do not come from the record.
        o_.integer(281, 0);
        o_.integer(65, 1);
        o_.point(110, Point3{});
        o_.point(111, Point3{1, 0, 0});
        o_.point(112, Point3{0, 1, 0});
        o_.integer(79, 0);
        o_.real(146, 0);
    }

    void ltype(const TableRecord& r) {
        const auto& g = r.groups;
        record_head("LTYPE", r.handle, L"LTYPE", "AcDbLinetypeTableRecord");
        o_.str(2, r.name());
        o_.integer(70, int_or(g, 70, 0));
        o_.str(3, text_or(g, 3, kEmpty));
        o_.integer(72, 65);
        // elements: 49 and what follows it up to the next 49
        std::vector<std::vector<const Group*>> elements;
        // Element groups with the wrong value kind are dropped: 49/46/50/44/45 must be reals,
        // 74/75/340 integers, and 9 text.
        for (const Group& x : g) {
            if (!std::holds_alternative<double>(x.value) && (x.code == 49 || x.code == 46 || x.code == 50 ||
                                                             x.code == 44 || x.code == 45))
                continue;
            if ((x.code == 74 || x.code == 75 || x.code == 340) && !std::holds_alternative<int64_t>(x.value)) continue;
            if (x.code == 9 && !std::holds_alternative<std::wstring>(x.value)) continue;
            // Each 49 starts an element, and the groups after it attach to that element. Extra
            // groups that appear before the first 49 are dropped.
            if (x.code == 49) elements.push_back({&x});
            else if (!elements.empty() && (x.code == 74 || x.code == 75 || x.code == 340 || x.code == 46 ||
                                           x.code == 50 || x.code == 44 || x.code == 45 || x.code == 9))
                elements.back().push_back(&x);
        }
        // The sum of absolute dash lengths is the default total pattern length for group 40. For
        // example, dashes 0.5 and −0.25 give 0.75.
        double total = 0;
        for (const auto& e : elements) total += std::fabs(e.front()->real());
        o_.integer(73, (long long)elements.size());
        o_.real(40, real_or(g, 40, total));
        for (const auto& e : elements) {
            o_.real(49, e.front()->real());
            long long flags = 0;
            // If an element has several 74 or 340 groups, the last one wins.
            for (const Group* x : e)
                if (x->code == 74) flags = x->integer();
            bool text = flags & 2, shape = flags & 4;
            const Group* style = nullptr;
            for (const Group* x : e)
                if (x->code == 340) style = x;
            // A text or shape element (flags 2 or 4) whose 340 is missing or does not name a STYLE
            // record has both bits cleared. For example, flags 6 with a dangling 340 are written
            // as 0.
            if ((text || shape) && !(style && is_style(Handle(style->integer())))) flags &= ~6LL;  // no style: plain dash
            o_.integer(74, flags);
            // Plain dashes write only 49 and 74. Their remaining groups are skipped.
            if (!(flags & 6)) continue;
            for (const Group* x : e) {
                switch (x->code) {
                case 75: o_.integer(75, x->integer()); break;
                case 340: o_.hex(340, Handle(x->integer())); break;
                case 46: case 44: case 45: o_.real(x->code, x->real()); break;
                case 50: o_.angle(50, x->real()); break;
                case 9: o_.str(9, x->text()); break;
                default: break;
                }
            }
        }
    }

    void layer(const TableRecord& r) {
        const auto& g = r.groups;
        record_head("LAYER", r.handle, L"LAYER", "AcDbLayerTableRecord");
        o_.str(2, r.name());
        o_.integer(70, int_or(g, 70, 0));
        // Colour 0 and values beyond ±255 become 7. Negative colours within range are kept as
        // stored.
        long long color = int_or(g, 62, 7);
        if (color == 0 || color < -255 || color > 255) color = 7;
        o_.integer(62, color);
        // A line type with no LTYPE record falls back to Continuous, so no layer names a missing
        // line type.
        o_.str(6, existing(L"LTYPE", text_or(g, 6, L"Continuous"), L"Continuous"));
        o_.integer(290, int_or(g, 290, 1));
        o_.integer(370, int_or(g, 370, -3));
        // Every layer points at the Normal plot-style placeholder that objects() writes under the
        // same handle.
        o_.hex(390, d_.file_objects().plotstyle_normal);
    }

    void style(const TableRecord& r) {
        const auto& g = r.groups;
        record_head("STYLE", r.handle, L"STYLE", "AcDbTextStyleTableRecord");
        o_.str(2, r.name());
        o_.integer(70, int_or(g, 70, 0));
        // Fallbacks apply per group when the record lacks it: height 0, width factor 1 and angle
        // 0, the angle being converted to degrees.
        o_.real(40, real_or(g, 40, 0));
        o_.real(41, real_or(g, 41, 1));
        o_.angle(50, real_or(g, 50, 0));
        o_.integer(71, int_or(g, 71, 0));
        o_.real(42, real_or(g, 42, 2.5));
        o_.str(3, text_or(g, 3, L"txt"));
        o_.str(4, text_or(g, 4, L""));
    }

    void view(const TableRecord& r) {
        const auto& g = r.groups;
        record_head("VIEW", r.handle, L"VIEW", "AcDbViewTableRecord");
        o_.str(2, r.name());
        o_.integer(70, int_or(g, 70, 0));
        // Missing groups get defaults sized to the 420 × 297 sheet.
        o_.real(40, real_or(g, 40, 297));
        o_.point2(10, point_or(g, 10));
        o_.real(41, real_or(g, 41, 420));
        o_.point(11, point_or(g, 11, Point3{0, 0, 1}));
        o_.point(12, point_or(g, 12));
        o_.real(42, real_or(g, 42, 50));
        o_.real(43, real_or(g, 43, 0));
        o_.real(44, real_or(g, 44, 0));
        o_.angle(50, real_or(g, 50, 0));
        o_.integer(71, int_or(g, 71, 0));
        o_.integer(281, 0);
        o_.integer(72, 0);
    }

    void ucs(const TableRecord& r) {
        const auto& g = r.groups;
        record_head("UCS", r.handle, L"UCS", "AcDbUCSTableRecord");
        o_.str(2, r.name());
        o_.integer(70, int_or(g, 70, 0));
        // The origin and axes default to the world origin and the X and Y unit vectors.
        o_.point(10, point_or(g, 10));
        o_.point(11, point_or(g, 11, Point3{1, 0, 0}));
        o_.point(12, point_or(g, 12, Point3{0, 1, 0}));
        o_.integer(79, 0);
        o_.real(146, 0);
    }

    void dimstyle(const TableRecord& r) {
        record_head("DIMSTYLE", r.handle, L"DIMSTYLE", "AcDbDimStyleTableRecord", true);
        o_.str(2, r.name());
        o_.integer(70, int_or(r.groups, 70, 0));
        // The record's groups are copied in stored order, but only codes in the listed ranges with
        // the matching value kind. Codes 2 and 70 are skipped because they are already written
        // above.
        for (const Group& g : r.groups) {
            int c = g.code;
            if (c == 2 || c == 70) continue;
            if ((c == 3 || c == 4) && std::holds_alternative<std::wstring>(g.value)) {
                o_.str(c, g.text());
            } else if (((c >= 40 && c <= 48) || (c >= 140 && c <= 148)) && std::holds_alternative<double>(g.value)) {
                o_.real(c, g.real());
            } else if (((c >= 71 && c <= 79) || (c >= 170 && c <= 179) || (c >= 271 && c <= 289) || c == 371 ||
                        c == 372) &&
                       std::holds_alternative<int64_t>(g.value)) {
                o_.integer(c, g.integer());
            } else if (c == 340 && std::holds_alternative<int64_t>(g.value) && is_style(Handle(g.integer()))) {
                o_.hex(340, Handle(g.integer()));
            }
        }
    }

    // ---- blocks
    void blocks() {
        o_.str(0, "SECTION");
        o_.str(2, "BLOCKS");
        const Drawing::FileObjects& fo = d_.file_objects();
        for (const TableRecord* r : block_records()) {
            bool paper = r->handle == d_.paper_space();
            Handle begin, end;
            const qvdb::Block* b = d_.block_of_record(r->handle);
            // Model and paper space take their BLOCK/ENDBLK handles from the drawing's file
            // objects. Defined blocks take them from their Block.
            if (r->handle == d_.model_space()) {
                begin = fo.model_begin;
                end = fo.model_end;
            } else if (paper) {
                begin = fo.paper_begin;
                end = fo.paper_end;
            } else {
                // b is non-null here because block_records keeps non-space records only when they
                // have a block.
                begin = b->begin;
                end = b->end;
            }
            const Entity* be = d_.entity(begin);
            // The BLOCK entity's layer is read from the stored begin entity, or is "0" when that
            // entity is missing. ENDBLK falls back to the same layer.
            std::wstring layer = be ? text_or(be->groups, 8, L"0") : L"0";
            o_.str(0, "BLOCK");
            o_.hex(5, begin);
            o_.hex(330, r->handle);
            o_.str(100, "AcDbEntity");
            // Group 67 = 1 marks the paper-space block's BLOCK and ENDBLK as paper-space entities.
            if (paper) o_.integer(67, 1);
            o_.str(8, layer);
            o_.str(100, "AcDbBlockBegin");
            o_.str(2, r->name());
            // Only defined blocks carry flags and a base point. The spaces without a Block get 0
            // and the origin.
            o_.integer(70, b ? b->flags : 0);
            o_.point(10, b ? b->base : Point3{});
            o_.str(3, r->name());
            o_.str(1, "");
            if (b) {
                for (Handle h : b->entities) {
                    const Entity* e = d_.entity(h);
                    // Erased entities are skipped, and so are entities that have a parent, because
                    // entity_with_children writes them after their parent.
                    if (!e || e->erased || d_.parent(h)) continue;
                    entity_with_children(*e, r->handle);
                }
            }
            const Entity* ee = d_.entity(end);
            o_.str(0, "ENDBLK");
            o_.hex(5, end);
            o_.hex(330, r->handle);
            o_.str(100, "AcDbEntity");
            if (paper) o_.integer(67, 1);
            o_.str(8, ee ? text_or(ee->groups, 8, layer) : layer);
            o_.str(100, "AcDbBlockEnd");
        }
        o_.str(0, "ENDSEC");
    }

    // ---- entities
    void entities() {
        o_.str(0, "SECTION");
        o_.str(2, "ENTITIES");
        Handle ms = d_.model_space();
        // Only main entities are written here, owned by model space. Their children follow them
        // through entity_with_children.
        for (Handle h : d_.main_entities()) {
            const Entity* e = d_.entity(h);
            if (!e || e->erased) continue;
            entity_with_children(*e, ms);
        }
        o_.str(0, "ENDSEC");
    }

    void entity_with_children(const Entity& e, Handle owner) {
        const auto& kids = d_.children(e.handle);
        // Only a POLYLINE or INSERT that has children is complex. Each child is written right
        // after its parent, with the parent as owner, and vertex() receives the parent to read its
        // flags.
        bool complex = (e.type == L"POLYLINE" || e.type == L"INSERT") && !kids.empty();
        if (e.type == L"POLYLINE" && kids.empty()) return;  // a polyline without vertices is not valid DXF
        entity(e, owner, complex);
        if (!complex) return;
        for (Handle c : kids) {
            const Entity* k = d_.entity(c);
            if (!k || k->erased) continue;
            entity(*k, e.handle, false, &e);
        }
    }

    // Writes the groups every entity shares. The layer defaults to "0", and line type 6 is written
    // only when it names an LTYPE record, using that record's spelling.
    void begin_entity(const Entity& e, Handle owner) {
        o_.str(0, e.type);
        o_.hex(5, e.handle);
        o_.hex(330, owner);
        o_.str(100, "AcDbEntity");
        const auto& g = e.groups;
        o_.str(8, text_or(g, 8, kZero));
        if (const Group* lt = find(g, 6); lt && std::holds_alternative<std::wstring>(lt->value)) {
            if (const TableRecord* r = d_.record(L"LTYPE", lt->text())) o_.str(6, r->name());
        }
        if (const Group* c = find(g, 62); c && std::holds_alternative<int64_t>(c->value)) o_.integer(62, c->integer());
        if (const Group* w = find(g, 370); w && std::holds_alternative<int64_t>(w->value)) o_.integer(370, w->integer());
        if (const Group* s = find(g, 48); s && std::holds_alternative<double>(s->value)) o_.real(48, s->real());
        // Visibility (60) is written only when it is non-zero.
        if (const Group* v = find(g, 60); v && std::holds_alternative<int64_t>(v->value) && v->integer())
            o_.integer(60, v->integer());
    }

    // Thickness is written only when it is non-zero.
    void thickness(const std::vector<Group>& g) {
        double t = real_or(g, 39, 0);
        if (t != 0) o_.real(39, t);
    }
    void extrusion(const std::vector<Group>& g) {
        Point3 n = point_or(g, 210, Point3{0, 0, 1});
        if (!is_z(n)) o_.point(210, n);
    }

    // Shared by TEXT, ATTDEF and ATTRIB. Rotation, width factor, oblique angle and generation
    // flags are written only when they differ from their defaults, and angles are converted to
    // degrees.
    void text_part(const Entity& e) {
        const auto& g = e.groups;
        thickness(g);
        o_.point(10, point_or(g, 10));
        o_.real(40, real_or(g, 40, 2.5));
        o_.str(1, text_or(g, 1, kEmpty));
        double rot = real_or(g, 50, 0);
        if (rot != 0) o_.angle(50, rot);
        double wf = real_or(g, 41, 1);
        if (wf != 1) o_.real(41, wf);
        double obl = real_or(g, 51, 0);
        if (obl != 0) o_.angle(51, obl);
        // A style name with no STYLE record is written as Standard.
        o_.str(7, existing_ref(L"STYLE", text_or(g, 7, kStandard), kStandard));
        long long gen = int_or(g, 71, 0);
        if (gen) o_.integer(71, gen);
        long long h72 = int_or(g, 72, 0);
        // The vertical alignment is read from whichever group qvdb::valign_group names for this
        // entity type.
        long long v = int_or(g, qvdb::valign_group(e.type), 0);
        if (h72) o_.integer(72, h72);
        // The alignment point is written whenever either alignment is non-zero; it falls back to
        // the insertion point when group 11 is missing.
        if (h72 || v) o_.point(11, point_or(g, 11, point_or(g, 10)));
        extrusion(g);
    }

    // A whole xdata block is dropped when its application is not a registered APPID.
    void write_xdata(const Entity& e) {
        for (const qvdb::XData& x : e.xdata) {
            if (!d_.record(L"APPID", x.app)) continue;
            o_.str(1001, x.app);
            for (const Group& g : x.groups) {
                // Integer groups are kept only as 1005 (written as a hex handle) or 1070/1071.
                // Points are kept for 1010–1013 and reals for 1040–1042; other integer, point and
                // real codes are dropped.
                if (const int64_t* i = std::get_if<int64_t>(&g.value)) {
                    if (g.code == 1005) o_.hex(1005, Handle(*i));
                    else if (g.code == 1070 || g.code == 1071) o_.integer(g.code, *i);
                } else if (const Point3* p = std::get_if<Point3>(&g.value)) {
                    if (g.code >= 1010 && g.code <= 1013) o_.point(g.code, *p);
                } else if (const double* r = std::get_if<double>(&g.value)) {
                    if (g.code >= 1040 && g.code <= 1042) o_.real(g.code, *r);
                } else if (g.code != 1005 && g.code < 1010) {
                    o_.str(g.code, g.text());
                }
            }
        }
    }

    void entity(const Entity& e, Handle owner, bool has_children, const Entity* parent = nullptr) {
        const auto& g = e.groups;
        // Indexes this entity's groups for the whole call, so every find() on g below is a table
        // lookup instead of a scan.
        CodeIndexScope indexed(g);
        // An unknown type gets only the common groups and its xdata.
        const qvdb::EntityType* type = qvdb::find_entity_type(e.type);
        const EntityKind kind = type ? type->kind : EntityKind::Unknown;
        begin_entity(e, owner);
        // the type's own subclass marker; the parts below add the ones that follow it
        if (type && type->subclass) o_.str(100, type->subclass);
        switch (kind) {
        case EntityKind::Line: {
            thickness(g);
            o_.point(10, point_or(g, 10));
            o_.point(11, point_or(g, 11));
            extrusion(g);
            break;
        }
        case EntityKind::Point: {
            o_.point(10, point_or(g, 10));
            thickness(g);
            extrusion(g);
            // The point's angle is written only when it is non-zero.
            if (double a = real_or(g, 50, 0); a != 0) o_.angle(50, a);
            break;
        }
        case EntityKind::Circle:
        case EntityKind::Arc: {
            thickness(g);
            o_.point(10, point_or(g, 10));
            o_.real(40, real_or(g, 40, 1));
            extrusion(g);
            // Arcs add a second subclass marker, then their start and end angles in degrees.
            if (kind == EntityKind::Arc) {
                o_.str(100, "AcDbArc");
                o_.angle(50, real_or(g, 50, 0));
                o_.angle(51, real_or(g, 51, 0));
            }
            break;
        }
        case EntityKind::Text: {
            text_part(e);
            o_.str(100, "AcDbText");
            // The vertical alignment of TEXT comes after the AcDbText marker, not inside the
            // shared text part.
            if (long long v = int_or(g, 73, 0)) o_.integer(73, v);
            break;
        }
        case EntityKind::AttDef:
        case EntityKind::Attrib: {
            text_part(e);
            if (kind == EntityKind::AttDef) {
                o_.str(100, "AcDbAttributeDefinition");
                o_.str(3, text_or(g, 3, kEmpty));
            } else {
                o_.str(100, "AcDbAttribute");
            }
            // A missing tag is written as "TAG", and flags default to 0.
            o_.str(2, text_or(g, 2, L"TAG"));
            o_.integer(70, int_or(g, 70, 0));
            if (long long v = int_or(g, 73, 0)) o_.integer(73, v);
            if (long long v = int_or(g, 74, 0)) o_.integer(74, v);
            break;
        }
        case EntityKind::MText: {
            mtext(g);
            break;
        }
        case EntityKind::Solid:
        case EntityKind::Trace: {
            for (int c : {10, 11, 12}) o_.point(c, point_or(g, c));
            // A missing fourth corner repeats the third, which gives a triangle.
            o_.point(13, point_or(g, 13, point_or(g, 12)));
            thickness(g);
            extrusion(g);
            break;
        }
        case EntityKind::Face3D: {
            for (int c : {10, 11, 12}) o_.point(c, point_or(g, c));
            o_.point(13, point_or(g, 13, point_or(g, 12)));
            // The invisible-edge flags are written only when non-zero.
            if (long long f = int_or(g, 70, 0)) o_.integer(70, f);
            break;
        }
        case EntityKind::LwPolyline: {
            lwpolyline(e);
            break;
        }
        case EntityKind::Polyline: {
            polyline(e);
            break;
        }
        case EntityKind::Vertex: {
            vertex(e, parent);
            break;
        }
        case EntityKind::SeqEnd: {
            // nothing of its own
            break;
        }
        case EntityKind::Insert: {
            insert(e, has_children);
            break;
        }
        case EntityKind::Hatch: {
            hatch(e);
            break;
        }
        case EntityKind::Dimension: {
            dimension(e);
            break;
        }
        case EntityKind::Ellipse: {
            o_.point(10, point_or(g, 10));
            o_.point(11, point_or(g, 11, Point3{1, 0, 0}));
            // The extrusion is always written here, even when it is the default.
            o_.point(210, point_or(g, 210, Point3{0, 0, 1}));
            o_.real(40, real_or(g, 40, 1));
            // The start and end parameters are written in radians through real(), not angle(). The
            // defaults 0 and 2π give a full ellipse.
            o_.real(41, real_or(g, 41, 0));
            o_.real(42, real_or(g, 42, 2 * qvdb::geo::kPi));
            break;
        }
        case EntityKind::Spline: {
            spline(g);
            break;
        }
        case EntityKind::XLine:
        case EntityKind::Ray: {
            o_.point(10, point_or(g, 10));
            o_.point(11, point_or(g, 11, Point3{1, 0, 0}));
            break;
        }
        case EntityKind::Leader: {
            leader(g);
            break;
        }
        case EntityKind::Solid3D: {
            // Defaults to 1, then copies every text group 1 and 3 in stored order.
            o_.integer(70, int_or(g, 70, 1));
            for (const Group& x : g)
                if ((x.code == 1 || x.code == 3) && std::holds_alternative<std::wstring>(x.value)) o_.str(x.code, x.text());
            break;
        }
        case EntityKind::Unknown:
            break;
        }
        // Xdata always comes after the type's own groups.
        write_xdata(e);
    }

    void mtext(const std::vector<Group>& g) {
        o_.point(10, point_or(g, 10));
        o_.real(40, real_or(g, 40, 2.5));
        o_.real(41, real_or(g, 41, 0));
        o_.integer(71, int_or(g, 71, 1));
        o_.integer(72, int_or(g, 72, 1));
        // The text is encoded before it is chunked, so the 250 limit counts file bytes, not
        // characters.
        std::string text = dxf_encode(text_or(g, 1, kEmpty));
        // chunks of at most 250 bytes, never cutting an escape sequence
        size_t pos = 0;
        // While more than 250 bytes remain, a 3 group takes the next chunk.
        while (text.size() - pos > 250) {
            size_t cut = pos + 250;
            // Looks back over the last seven bytes of the chunk for '\\' or '^' and cuts before
            // the latest one, so no escape is split. For example, with a '\\' at index 247 of 300
            // bytes, the first 3 group holds bytes 0–246 and group 1 holds the remaining 53.
            for (size_t k = cut; k > pos && k + 7 > cut; --k) {
                if (text[k - 1] == '\\' || text[k - 1] == '^') {
                    cut = k - 1;
                    break;
                }
            }
            if (cut == pos) cut = pos + 250;
            // The chunks are already encoded, so the char overload writes them without encoding
            // them again.
            o_.str(3, text.substr(pos, cut - pos).c_str());
            pos = cut;
        }
        // The remainder goes into group 1. It is at most 250 bytes and is empty only when the text
        // is empty.
        o_.str(1, text.substr(pos).c_str());
        o_.str(7, existing(L"STYLE", text_or(g, 7, L"Standard"), L"Standard"));
        extrusion(g);
        // Only one direction is written: the direction vector 11 when present, otherwise the
        // rotation 50 unchanged.
        if (const Group* d = find(g, 11); d && std::holds_alternative<Point3>(d->value)) o_.point(11, d->point());
        else if (const Group* r = find(g, 50); r && std::holds_alternative<double>(r->value)) o_.real(50, r->real());
        o_.integer(73, int_or(g, 73, 1));
        o_.real(44, real_or(g, 44, 1));
    }

    void lwpolyline(const Entity& e) {
        const auto& g = e.groups;
        // The vertices come from qvdb::geo::lwpolyline, not from the stored groups.
        qvdb::geo::Poly p = qvdb::geo::lwpolyline(e);
        o_.integer(90, (long long)p.v.size());
        // Only flags 1 and 128 survive from the stored 70 group.
        o_.integer(70, int_or(g, 70, 0) & (1 | 128));
        // Widths are constant when every vertex's start and end width equal the first vertex's
        // start width. An empty polyline is never constant, so it gets no 43 group.
        bool constant = !p.v.empty();
        for (const auto& v : p.v)
            if (v.start_width != p.v[0].start_width || v.end_width != p.v[0].start_width) constant = false;
        // With constant widths, 43 carries the shared width, 0 included, and no vertex writes
        // 40/41. Otherwise each vertex writes both widths.
        if (constant && p.v[0].start_width != 0) o_.real(43, p.v[0].start_width);
        else if (constant) o_.real(43, 0);
        if (double z = real_or(g, 38, 0); z != 0) o_.real(38, z);
        thickness(g);
        for (const auto& v : p.v) {
            o_.point2(10, v.p);
            if (!constant) {
                o_.real(40, v.start_width);
                o_.real(41, v.end_width);
            }
            // A bulge is written only for curved segments.
            if (v.bulge != 0) o_.real(42, v.bulge);
        }
        extrusion(g);
    }

    void polyline(const Entity& e) {
        const auto& g = e.groups;
        long long flags = int_or(g, 70, 0);
        // The subclass follows the flags, checked in this order: 64 polyface mesh, 16 polygon
        // mesh, 8 3D polyline, and otherwise a 2D polyline.
        const char* sub = (flags & 64) ? "AcDbPolyFaceMesh" : (flags & 16) ? "AcDbPolygonMesh"
                          : (flags & 8) ? "AcDb3dPolyline" : "AcDb2dPolyline";
        o_.str(100, sub);
        // Group 66 = 1 announces that vertices follow; entity_with_children never writes a
        // polyline without them.
        o_.integer(66, 1);
        Point3 p = point_or(g, 10);
        // Only the elevation (z) of point 10 is kept; x and y are written as 0.
        o_.point(10, Point3{0, 0, p.z});
        thickness(g);
        o_.integer(70, flags);
        if (double w = real_or(g, 40, 0); w != 0) o_.real(40, w);
        if (double w = real_or(g, 41, 0); w != 0) o_.real(41, w);
        // Mesh vertex counts 71/72 are written only for polygon and polyface meshes.
        if (flags & (16 | 64)) {
            o_.integer(71, int_or(g, 71, 0));
            o_.integer(72, int_or(g, 72, 0));
        }
        for (int c : {73, 74, 75})
            if (long long v = int_or(g, c, 0)) o_.integer(c, v);
        extrusion(g);
    }

    void vertex(const Entity& e, const Entity* parent) {
        const auto& g = e.groups;
        // Without a parent, pf is 0 and the vertex is written as a 2D vertex.
        long long pf = parent ? int_or(parent->groups, 70, 0) : 0;
        long long vf = int_or(g, 70, 0);
        if (pf & 64) {
            // In a polyface mesh, a vertex with flag 128 and without 64 is a face record. It gets
            // a zero point and flag 128. Indices 71 and 72 are always written, and 73/74 only when
            // non-zero; for example, face 1,2,3 writes 71=1, 72=2, 73=3 and no 74.
            bool face = (vf & 128) && !(vf & 64);
            o_.str(100, face ? "AcDbFaceRecord" : "AcDbPolyFaceMeshVertex");
            o_.point(10, face ? Point3{} : point_or(g, 10));
            // Polyface position vertices get flags 64 and 128 added to their own (vf | 192).
            o_.integer(70, face ? 128 : (vf | 192));
            if (face)
                for (int c : {71, 72, 73, 74})
                    if (long long v = int_or(g, c, 0); v || c <= 72) o_.integer(c, v);
        } else if (pf & 16) {
            o_.str(100, "AcDbPolygonMeshVertex");
            o_.point(10, point_or(g, 10));
            // Polygon mesh vertices always carry flag 64, and 3D polyline vertices below carry
            // flag 32.
            o_.integer(70, vf | 64);
        } else if (pf & 8) {
            o_.str(100, "AcDb3dPolylineVertex");
            o_.point(10, point_or(g, 10));
            o_.integer(70, vf | 32);
        } else {
            o_.str(100, "AcDb2dVertex");
            Point3 p = point_or(g, 10);
            // A 2D vertex takes its z from the parent's elevation, so all its vertices lie in the
            // polyline's plane.
            if (parent) p.z = point_or(parent->groups, 10).z;
            o_.point(10, p);
            if (double w = real_or(g, 40, 0); w != 0) o_.real(40, w);
            if (double w = real_or(g, 41, 0); w != 0) o_.real(41, w);
            if (double b = real_or(g, 42, 0); b != 0) o_.real(42, b);
            o_.integer(70, vf);
            if (double a = real_or(g, 50, 0); a != 0) o_.angle(50, a);
        }
    }

    void insert(const Entity& e, bool has_children) {
        const auto& g = e.groups;
        long long cols = int_or(g, 70, 0), rows = int_or(g, 71, 0);
        // A column or row count above 1 makes this a MINSERT with the AcDbMInsertBlock subclass.
        bool multi = cols > 1 || rows > 1;
        o_.str(100, multi ? "AcDbMInsertBlock" : "AcDbBlockReference");
        // Group 66 = 1 is written only when attributes follow as children.
        if (has_children) o_.integer(66, 1);
        o_.str(2, text_or(g, 2, kEmpty));
        o_.point(10, point_or(g, 10));
        // Scale factors equal to 1 and a zero rotation are left out.
        for (int c : {41, 42, 43})
            if (double s = real_or(g, c, 1); s != 1) o_.real(c, s);
        if (double a = real_or(g, 50, 0); a != 0) o_.angle(50, a);
        if (multi) {
            // Counts are clamped to at least 1. For example, 3 columns with 0 rows write 70=3 and
            // 71=1.
            o_.integer(70, std::max(1LL, cols));
            o_.integer(71, std::max(1LL, rows));
            if (double s = real_or(g, 44, 0); s != 0) o_.real(44, s);
            if (double s = real_or(g, 45, 0); s != 0) o_.real(45, s);
        }
        extrusion(g);
    }

    void hatch(const Entity& e) {
        qvdb::geo::Hatch h;
        // The stored groups are parsed into a geo::Hatch, and the groups below are written from
        // that structure.
        qvdb::geo::parse_hatch(e.groups, h, nullptr);
        // Only the elevation's z is kept in point 10.
        o_.point(10, Point3{0, 0, h.elevation.z});
        o_.point(210, h.normal);
        o_.str(2, h.pattern);
        o_.integer(70, h.solid);
        // boundary associations need reactors on the boundary entities: written as plain boundaries
        o_.integer(71, 0);
        o_.integer(91, (long long)h.paths.size());
        for (const auto& p : h.paths) {
            o_.integer(92, p.flags);
            if (p.polyline()) {
                // Polyline paths write 72 (has bulges), 73 (closed) and the point count. When
                // has_bulge is set, each point carries a 42 group, and bulges missing from the
                // list are written as 0.
                o_.integer(72, p.has_bulge ? 1 : 0);
                o_.integer(73, p.closed ? 1 : 0);
                o_.integer(93, (long long)p.points.size());
                for (size_t i = 0; i < p.points.size(); ++i) {
                    o_.point2(10, p.points[i]);
                    if (p.has_bulge) o_.real(42, i < p.bulges.size() ? p.bulges[i] : 0);
                }
            } else {
                o_.integer(93, (long long)p.edges.size());
                for (const auto& x : p.edges) {
                    o_.integer(72, x.type);
                    // Edge types 1, 2 and 3 have their own groups; any other type is written as a
                    // spline edge.
                    switch (x.type) {
                    case 1:
                        o_.point2(10, x.p0);
                        o_.point2(11, x.p1);
                        break;
                    case 2:
                        o_.point2(10, x.p0);
                        o_.real(40, x.radius);
                        o_.real(50, x.start);
                        o_.real(51, x.end);
                        o_.integer(73, x.ccw ? 1 : 0);
                        break;
                    case 3:
                        o_.point2(10, x.p0);
                        o_.point2(11, x.p1);
                        o_.real(40, x.radius);
                        o_.real(50, x.start);
                        o_.real(51, x.end);
                        o_.integer(73, x.ccw ? 1 : 0);
                        break;
                    default: {
                        // Weights are written only when there is one per control point; otherwise
                        // the edge is written as non-rational.
                        bool rational = x.weights.size() == x.control.size() && !x.weights.empty();
                        o_.integer(94, x.degree);
                        o_.integer(73, rational ? 1 : 0);
                        o_.integer(74, x.periodic ? 1 : 0);
                        o_.integer(95, (long long)x.knots.size());
                        o_.integer(96, (long long)x.control.size());
                        for (double k : x.knots) o_.real(40, k);
                        for (size_t i = 0; i < x.control.size(); ++i) {
                            o_.point2(10, x.control[i]);
                            if (rational) o_.real(42, x.weights[i]);
                        }
                        break;
                    }
                    }
                }
            }
            // Group 97 is always 0, which matches the plain boundaries declared by 71 = 0.
            o_.integer(97, 0);
        }
        o_.integer(75, h.style);
        o_.integer(76, h.pattern_type);
        // Pattern angle, scale and line definitions are written only for pattern fills, not for
        // solid ones.
        if (!h.solid) {
            o_.angle(52, h.angle);
            o_.real(41, h.scale);
            o_.integer(77, h.double_hatch);
            o_.integer(78, (long long)h.lines.size());
            for (const auto& l : h.lines) {
                o_.real(53, l.angle);
                o_.real(43, l.base.x);
                o_.real(44, l.base.y);
                o_.real(45, l.offset.x);
                o_.real(46, l.offset.y);
                o_.integer(79, (long long)l.dashes.size());
                for (double dash : l.dashes) o_.real(49, dash);
            }
        }
        // The pixel size (47) is written only when parsing found one.
        if (h.has_pixel_size) o_.real(47, h.pixel_size);
        o_.integer(98, (long long)h.seeds.size());
        for (const Point3& s : h.seeds) o_.point2(10, s);
    }

    void dimension(const Entity& e) {
        const auto& g = e.groups;
        long long type = int_or(g, 70, 0);
        std::wstring block = text_or(g, 2, kEmpty);
        // Group 2 is written only when it names an existing block, using the block's own spelling.
        if (!block.empty() && d_.block(block)) o_.str(2, d_.block(block)->name);
        o_.point(10, point_or(g, 10));
        o_.point(11, point_or(g, 11));
        // These groups are optional and are written only when the first group of the code has the
        // right kind.
        if (const Group* p = find(g, 12)) o_.point(12, p->point());
        o_.integer(70, type);
        o_.integer(71, int_or(g, 71, 5));
        if (const Group* v = find(g, 72)) o_.integer(72, v->integer());
        if (const Group* v = find(g, 41)) o_.real(41, v->real());
        if (const Group* v = find(g, 42)) o_.real(42, v->real());
        o_.str(1, text_or(g, 1, kEmpty));
        if (const Group* v = find(g, 53)) o_.angle(53, v->real());
        if (const Group* v = find(g, 51)) o_.angle(51, v->real());
        extrusion(g);
        // A dimension style with no DIMSTYLE record is written as Standard.
        o_.str(3, existing(L"DIMSTYLE", text_or(g, 3, L"Standard"), L"Standard"));
        // The low four bits choose the subclass. For example, type 33 (32|1) gives 1, an aligned
        // dimension. 0 is rotated, 2 two-line angular, 3 diametric, 4 radial and 5 three-point
        // angular; anything else is ordinate.
        switch (type & 15) {
        case 0:
        case 1:
            o_.str(100, "AcDbAlignedDimension");
            o_.point(13, point_or(g, 13));
            o_.point(14, point_or(g, 14));
            if ((type & 15) == 0) {
                o_.angle(50, real_or(g, 50, 0));
                if (const Group* v = find(g, 52)) o_.angle(52, v->real());
                // A rotated dimension writes AcDbAlignedDimension, its 13/14 points and angles,
                // and then the AcDbRotatedDimension marker.
                o_.str(100, "AcDbRotatedDimension");
            }
            break;
        case 2:
            o_.str(100, "AcDb2LineAngularDimension");
            for (int c : {13, 14, 15, 16}) o_.point(c, point_or(g, c));
            break;
        case 3:
        case 4:
            o_.str(100, (type & 15) == 3 ? "AcDbDiametricDimension" : "AcDbRadialDimension");
            o_.point(15, point_or(g, 15));
            o_.real(40, real_or(g, 40, 0));
            break;
        case 5:
            o_.str(100, "AcDb3PointAngularDimension");
            for (int c : {13, 14, 15}) o_.point(c, point_or(g, c));
            break;
        default:
            o_.str(100, "AcDbOrdinateDimension");
            o_.point(13, point_or(g, 13));
            o_.point(14, point_or(g, 14));
            break;
        }
    }

    void spline(const std::vector<Group>& g) {
        if (const Group* n = find(g, 210)) o_.point(210, n->point());
        std::vector<double> knots, weights;
        std::vector<Point3> ctrl, fit;
        // Knots, weights, control points and fit points are gathered from all groups in stored
        // order.
        for (const Group& x : g) {
            if (x.code == 40 && std::holds_alternative<double>(x.value)) knots.push_back(x.real());
            else if (x.code == 41 && std::holds_alternative<double>(x.value)) weights.push_back(x.real());
            else if (x.code == 10 && std::holds_alternative<Point3>(x.value)) ctrl.push_back(x.point());
            else if (x.code == 11 && std::holds_alternative<Point3>(x.value)) fit.push_back(x.point());
        }
        long long flags = int_or(g, 70, 0);
        // Weights are kept, and flag 4 is set, only when there is one weight per control point.
        // Otherwise the weights are dropped.
        if (weights.size() == ctrl.size() && !weights.empty()) flags |= 4;
        else weights.clear();
        o_.integer(70, flags);
        o_.integer(71, int_or(g, 71, 3));
        // The counts 72–74 come from the groups collected above, so they match the groups written
        // after them.
        o_.integer(72, (long long)knots.size());
        o_.integer(73, (long long)ctrl.size());
        o_.integer(74, (long long)fit.size());
        // Missing tolerances default to 1e-10. The fit tolerance 44 is written only when there are
        // fit points.
        o_.real(42, real_or(g, 42, 1e-10));
        o_.real(43, real_or(g, 43, 1e-10));
        if (!fit.empty()) o_.real(44, real_or(g, 44, 1e-10));
        if (const Group* v = find(g, 12)) o_.point(12, v->point());
        if (const Group* v = find(g, 13)) o_.point(13, v->point());
        for (double k : knots) o_.real(40, k);
        for (double w : weights) o_.real(41, w);
        for (const Point3& p : ctrl) o_.point(10, p);
        for (const Point3& p : fit) o_.point(11, p);
    }

    void leader(const std::vector<Group>& g) {
        o_.str(3, existing(L"DIMSTYLE", text_or(g, 3, L"Standard"), L"Standard"));
        o_.integer(71, int_or(g, 71, 1));
        o_.integer(72, int_or(g, 72, 0));
        o_.integer(73, int_or(g, 73, 3));
        o_.integer(74, int_or(g, 74, 1));
        o_.integer(75, int_or(g, 75, 0));
        o_.real(40, real_or(g, 40, 0));
        o_.real(41, real_or(g, 41, 0));
        long long n = 0;
        for (const Group& x : g)
            if (x.code == 10 && std::holds_alternative<Point3>(x.value)) ++n;
        // The vertex count is the number of point-valued 10 groups, which is the number written by
        // the next loop.
        o_.integer(76, n);
        for (const Group& x : g)
            if (x.code == 10 && std::holds_alternative<Point3>(x.value)) o_.point(10, x.point());
        if (const Group* c = find(g, 77)) o_.integer(77, c->integer());
        // The annotation reference is written only when it resolves to an entity that is not
        // erased.
        if (const Group* a = find(g, 340)) {
            const Entity* ann = d_.entity(Handle(a->integer()));
            if (ann && !ann->erased) o_.hex(340, Handle(a->integer()));
        }
        o_.point(210, point_or(g, 210, Point3{0, 0, 1}));
        o_.point(211, point_or(g, 211, Point3{1, 0, 0}));
        o_.point(212, point_or(g, 212));
        o_.point(213, point_or(g, 213));
    }

    // ---- objects
    void dictionary(Handle h, Handle owner, std::initializer_list<std::pair<const char*, Handle>> entries) {
        o_.str(0, "DICTIONARY");
        o_.hex(5, h);
        o_.hex(330, owner);
        o_.str(100, "AcDbDictionary");
        o_.integer(281, 1);
        for (const auto& [name, target] : entries) {
            o_.str(3, name);
            o_.hex(350, target);
        }
    }

    // Plot settings are fixed values for an A3 sheet. The AcDbLayout part takes the drawing's
    // limits, and its last 330 ties the layout to its block record.
    void layout(Handle h, const char* name, int tab, Handle record) {
        const Drawing::FileObjects& fo = d_.file_objects();
        o_.str(0, "LAYOUT");
        o_.hex(5, h);
        o_.str(102, "{ACAD_REACTORS");
        o_.hex(330, fo.layout_dictionary);
        o_.str(102, "}");
        o_.hex(330, fo.layout_dictionary);
        o_.str(100, "AcDbPlotSettings");
        o_.str(1, "");
        o_.str(2, "none_device");
        o_.str(4, "ISO_A3_(420.00_x_297.00_MM)");
        o_.str(6, "");
        for (int c : {40, 41, 42, 43}) o_.real(c, 0);
        o_.real(44, 420);
        o_.real(45, 297);
        for (int c : {46, 47, 48, 49, 140, 141}) o_.real(c, 0);
        o_.real(142, 1);
        o_.real(143, 1);
        // The plot-settings flag is 1024 for the model layout (tab 0) and 0 for the paper layout.
        o_.integer(70, tab == 0 ? 1024 : 0);
        o_.integer(72, 1);
        o_.integer(73, 0);
        o_.integer(74, 5);
        o_.str(7, "");
        o_.integer(75, 16);
        o_.real(147, 1);
        o_.real(148, 0);
        o_.real(149, 0);
        o_.str(100, "AcDbLayout");
        o_.str(1, name);
        o_.integer(70, 1);
        o_.integer(71, tab);
        o_.point2(10, qvhost::var_point(d_, L"LIMMIN", Point3{}));
        o_.point2(11, qvhost::var_point(d_, L"LIMMAX", Point3{420, 297, 0}));
        o_.point(12, Point3{});
        // Only the model layout carries the drawing extents; the paper layout gets the inverted,
        // empty box.
        if (tab == 0 && have_extents_) {
            o_.point(14, ext_lo_);
            o_.point(15, ext_hi_);
        } else {
            o_.point(14, Point3{1e20, 1e20, 1e20});
            o_.point(15, Point3{-1e20, -1e20, -1e20});
        }
        o_.real(146, 0);
        o_.point(13, Point3{});
        o_.point(16, Point3{1, 0, 0});
        o_.point(17, Point3{0, 1, 0});
        o_.integer(76, 1);
        o_.hex(330, record);
    }

    void objects() {
        const Drawing::FileObjects& fo = d_.file_objects();
        o_.str(0, "SECTION");
        o_.str(2, "OBJECTS");
        // The root dictionary has owner 0 and lists the four named dictionaries that follow. Each
        // of those is owned by the root.
        dictionary(fo.root_dictionary, 0,
                   {{"ACAD_GROUP", fo.group_dictionary},
                    {"ACAD_LAYOUT", fo.layout_dictionary},
                    {"ACAD_MLINESTYLE", fo.mlinestyle_dictionary},
                    {"ACAD_PLOTSTYLENAME", fo.plotstyle_dictionary}});
        dictionary(fo.group_dictionary, fo.root_dictionary, {});
        dictionary(fo.layout_dictionary, fo.root_dictionary, {{"Layout1", fo.paper_layout}, {"Model", fo.model_layout}});
        dictionary(fo.mlinestyle_dictionary, fo.root_dictionary, {{"Standard", fo.mlinestyle_standard}});
        // The plot-style dictionary with a default: its Normal entry and its default (340) both
        // point at the placeholder that every layer's 390 group names.
        o_.str(0, "ACDBDICTIONARYWDFLT");
        o_.hex(5, fo.plotstyle_dictionary);
        o_.hex(330, fo.root_dictionary);
        o_.str(100, "AcDbDictionary");
        o_.integer(281, 1);
        o_.str(3, "Normal");
        o_.hex(350, fo.plotstyle_normal);
        o_.str(100, "AcDbDictionaryWithDefault");
        o_.hex(340, fo.plotstyle_normal);
        o_.str(0, "ACDBPLACEHOLDER");
        o_.hex(5, fo.plotstyle_normal);
        o_.hex(330, fo.plotstyle_dictionary);
        layout(fo.model_layout, "Model", 0, d_.model_space());
        layout(fo.paper_layout, "Layout1", 1, d_.paper_space());
        // A fixed Standard multiline style with two elements at offsets 0.5 and −0.5, both
        // ByLayer.
        o_.str(0, "MLINESTYLE");
        o_.hex(5, fo.mlinestyle_standard);
        o_.str(102, "{ACAD_REACTORS");
        o_.hex(330, fo.mlinestyle_dictionary);
        o_.str(102, "}");
        o_.hex(330, fo.mlinestyle_dictionary);
        o_.str(100, "AcDbMlineStyle");
        o_.str(2, "Standard");
        o_.integer(70, 0);
        o_.str(3, "");
        o_.integer(62, 256);
        o_.real(51, 90);
        o_.real(52, 90);
        o_.integer(71, 2);
        o_.real(49, 0.5);
        o_.integer(62, 256);
        o_.str(6, "BYLAYER");
        o_.real(49, -0.5);
        o_.integer(62, 256);
        o_.str(6, "BYLAYER");
        o_.str(0, "ENDSEC");
    }
};

}  // namespace

// Reserves the text's length as a lower bound, since each character takes at least one byte.
std::string dxf_encode(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    dxf_encode_append(out, text);
    return out;
}

void dxf_encode_append(std::string& out, const std::wstring& text) {
    for (wchar_t c : text) {
        // Printable ASCII other than the caret is copied unchanged.
        if (c >= 0x20 && c < 0x7F && c != L'^') {
            out += char(c);
            continue;
        }
        // Control characters become a caret followed by the character plus 0x40. For example, a
        // newline (0x0A) gives "^J" and a tab gives "^I".
        if (c < 0x20) {
            out += '^';
            out += char(c + 0x40);
        } else if (c == L'^') {
            out += "^ ";
        } else if (int b = cp1252_byte(c); b >= 0 && !(c >= 0x80 && c < 0xA0)) {
            out += char(b);
        } else if (unsigned(c) > 0xFFFF) {
            unsigned v = unsigned(c) - 0x10000;
            escape_unit(out, 0xD800 + (v >> 10));
            escape_unit(out, 0xDC00 + (v & 0x3FF));
        } else {
            // Other characters are escaped one unit at a time. Where wchar_t holds UTF-16, the two
            // surrogate units arrive separately and produce the same pair of escapes as above.
            escape_unit(out, unsigned(c));
        }
    }
}

std::string dxf_text(const Drawing& drawing) {
    // Out with no file keeps the whole text in memory, and it is moved out at the end.
    Out o;
    DxfWriter(drawing, o).write();
    return std::move(o.text());
}

bool write_dxf(const Drawing& drawing, const std::filesystem::path& file, std::string* error) {
    return replace_file(
        file,
        [&](std::FILE* f) {
            // The callback writes through its own Out and reports failure by returning false.
            // replace_file receives that result together with the error string.
            Out o(f);
            DxfWriter(drawing, o).write();
            // code() flushes only past 1 MiB, so the tail of the text reaches the file only
            // through this final flush, and failed() is checked after it.
            o.flush();
            return !o.failed();
        },
        error);
}

}  // namespace qvhost
