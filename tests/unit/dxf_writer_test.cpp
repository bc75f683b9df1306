// DXF R2000 output: structure, handles, encoding, angles, extended data, determinism, and an
// outside audit (ezdxf) of a drawing holding every entity kind.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "db/drawing.h"
#include "io/dxf_reader.h"
#include "io/dxf_writer.h"

using namespace qvdb;

namespace {

Group T(int code, const std::wstring& s) { return Group{int16_t(code), s}; }
Group R(int code, double v) { return Group{int16_t(code), v}; }
Group P(int code, double x, double y, double z = 0) { return Group{int16_t(code), Point3{x, y, z}}; }
Group I(int code, int64_t v) { return Group{int16_t(code), v}; }

// Fails the test with the drawing's error text when make rejects the list; the handle it fills in
// is not kept.
void make(Drawing& d, std::vector<Group> list) {
    Handle h;
    Status st = d.make(list, &h);
    ASSERT_TRUE(st.ok) << std::string(st.error.begin(), st.error.end());
}

// A drawing with one of everything the database makes, spread out so a picture of it reads.
void fill_sample(Drawing& d) {
    // Table records: a layer, a linetype with two dash lengths, a text style, an application name
    // for extended data, a dimension style, a UCS and a view.
    make(d, {T(0, L"LAYER"), T(2, L"Hachura"), I(62, 253)});
    make(d, {T(0, L"LTYPE"), T(2, L"Tracejada"), T(3, L"__ __ __"), R(49, 5), R(49, -2.5)});
    make(d, {T(0, L"STYLE"), T(2, L"Romans"), T(3, L"romans.shx")});
    make(d, {T(0, L"APPID"), T(2, L"Telmora__FIAÇÃO")});
    make(d, {T(0, L"DIMSTYLE"), T(2, L"D_R100_cm"), R(147, 6.25), R(140, 12.5)});
    make(d, {T(0, L"UCS"), T(2, L"Frente"), P(11, 1, 0), P(12, 0, 0, 1)});
    make(d, {T(0, L"VIEW"), T(2, L"Vista")});

    // Group -3 opens extended data; the 1001 group names the application and the 1000 and 1070
    // groups follow it, which ReadsBackAsTheSameDrawing checks after a round trip.
    make(d, {T(0, L"LINE"), T(8, L"Fiação"), T(6, L"Tracejada"), P(10, 0, 0), P(11, 40, 0), I(-3, 0),
             T(1001, L"Telmora__FIAÇÃO"), T(1000, L"2.5"), I(1070, 3)});
    make(d, {T(0, L"CIRCLE"), I(62, 1), P(10, 60, 10), R(40, 8)});
    make(d, {T(0, L"ARC"), P(10, 90, 10), R(40, 8), R(50, 0), R(51, M_PI)});
    // This arc's 210 extrusion points down the Z axis, so it is not in the plain XY plane.
    make(d, {T(0, L"ARC"), P(10, -110, 10), R(40, 8), R(50, 0), R(51, M_PI / 2), P(210, 0, 0, -1)});
    make(d, {T(0, L"POINT"), P(10, 120, 10)});
    // Mixes characters inside and outside the written code page with a literal %%d and a caret;
    // the round trip must return this string unchanged.
    make(d, {T(0, L"TEXT"), P(10, 0, 30), R(40, 5), T(1, L"Área Construída 25%%d ^ € ✓")});
    // Alignment codes 72 and 73 make this text use its 11 alignment point; the pi/6 rotation is
    // checked after reading back.
    make(d, {T(0, L"TEXT"), P(10, 100, 30), P(11, 100, 30), R(40, 4), T(1, L"Centro"), I(72, 1), I(73, 2),
             R(50, M_PI / 6), T(7, L"Romans")});
    make(d, {T(0, L"TEXT"), P(10, 130, 30), P(11, 170, 30), R(40, 4), T(1, L"Alinhado"), I(72, 3)});
    make(d, {T(0, L"MTEXT"), P(10, 0, 60), R(40, 3), R(41, 50), T(1, L"Primeira linha\\PSegunda {\\H2;linha}")});
    make(d, {T(0, L"SOLID"), P(10, 0, 80), P(11, 10, 80), P(12, 0, 90), P(13, 10, 90)});
    make(d, {T(0, L"TRACE"), P(10, 20, 80), P(11, 30, 80), P(12, 20, 85), P(13, 30, 85)});
    // Two corners are raised to z 5, and 70 carries edge flags.
    make(d, {T(0, L"3DFACE"), P(10, 40, 80), P(11, 50, 80), P(12, 50, 90, 5), P(13, 40, 90, 5), I(70, 4)});
    // Closed (70=1) polyline whose first vertex has bulge 0.4 and whose second has start and end
    // widths.
    make(d, {T(0, L"LWPOLYLINE"), I(70, 1), P(10, 60, 80), R(42, 0.4), P(10, 80, 80), R(40, 1), R(41, 3),
             P(10, 80, 95), P(10, 60, 95)});
    make(d, {T(0, L"LWPOLYLINE"), R(43, 1.5), P(10, 90, 80), P(10, 110, 90), P(10, 130, 80)});
    // Each POLYLINE is followed by its VERTEX entities and a SEQEND; flags 0, 8, 64 and 16 give a
    // 2D, 3D, polyface and mesh polyline.
    make(d, {T(0, L"POLYLINE"), I(70, 0)});
    make(d, {T(0, L"VERTEX"), P(10, 0, 110), R(40, 0.5), R(41, 2), R(42, -0.5)});
    make(d, {T(0, L"VERTEX"), P(10, 20, 110)});
    make(d, {T(0, L"VERTEX"), P(10, 30, 120)});
    make(d, {T(0, L"SEQEND")});
    make(d, {T(0, L"POLYLINE"), I(70, 8)});
    make(d, {T(0, L"VERTEX"), P(10, 40, 110, 0)});
    make(d, {T(0, L"VERTEX"), P(10, 50, 120, 10)});
    make(d, {T(0, L"SEQEND")});
    make(d, {T(0, L"POLYLINE"), I(70, 64)});
    // Polyface vertices carry flag 192; the vertex with flag 128 alone is a face record whose 71
    // to 74 groups index them, a negative index marking an invisible edge.
    for (Point3 p : {Point3{60, 110, 0}, Point3{70, 110, 0}, Point3{70, 120, 0}, Point3{60, 120, 0}})
        make(d, {T(0, L"VERTEX"), Group{10, p}, I(70, 192)});
    make(d, {T(0, L"VERTEX"), I(70, 128), I(71, 1), I(72, 2), I(73, 3), I(74, -4)});
    make(d, {T(0, L"SEQEND")});
    // 71 and 72 give a 2 by 2 mesh, hence four vertices.
    make(d, {T(0, L"POLYLINE"), I(70, 16), I(71, 2), I(72, 2)});
    for (Point3 p : {Point3{80, 110, 0}, Point3{90, 110, 2}, Point3{80, 120, 2}, Point3{90, 120, 0}})
        make(d, {T(0, L"VERTEX"), Group{10, p}});
    make(d, {T(0, L"SEQEND")});

    // Block Porta holds a line, an arc and an attribute definition; block Par nests two Porta
    // inserts, the second mirrored by an X scale of -1.
    make(d, {T(0, L"BLOCK"), T(2, L"Porta"), P(10, 0, 0)});
    make(d, {T(0, L"LINE"), P(10, 0, 0), P(11, 10, 0)});
    make(d, {T(0, L"ARC"), P(10, 0, 0), R(40, 10), R(50, 0), R(51, M_PI / 2), I(62, 0)});
    make(d, {T(0, L"ATTDEF"), P(10, 2, 2), R(40, 2), T(2, L"NUM"), T(3, L"Número"), T(1, L"P?")});
    make(d, {T(0, L"ENDBLK")});
    make(d, {T(0, L"BLOCK"), T(2, L"Par"), P(10, 0, 0)});
    make(d, {T(0, L"INSERT"), T(2, L"Porta"), P(10, 0, 0)});
    make(d, {T(0, L"INSERT"), T(2, L"Porta"), P(10, 30, 0), R(41, -1)});
    make(d, {T(0, L"ENDBLK")});
    // 66=1 announces attributes, so the ATTRIB and SEQEND made next belong to this insert.
    make(d, {T(0, L"INSERT"), T(2, L"Porta"), P(10, 0, 140), R(41, 1.5), R(42, 1.5), R(50, 0.3), I(66, 1), I(62, 5)});
    make(d, {T(0, L"ATTRIB"), P(10, 2, 142), R(40, 2), T(1, L"P1"), T(2, L"NUM")});
    make(d, {T(0, L"SEQEND")});
    make(d, {T(0, L"INSERT"), T(2, L"Par"), P(10, 40, 140)});
    // Column and row counts 3 and 2 with spacings of 15 make this a multiple insert.
    make(d, {T(0, L"INSERT"), T(2, L"Porta"), P(10, 100, 140), I(70, 3), I(71, 2), I(44, 15), I(45, 15)});

    // Solid-fill hatch with one polyline boundary path (92=2) of three vertices, the first with
    // bulge 0.3.
    make(d, {T(0, L"HATCH"), T(8, L"Hachura"), T(2, L"SOLID"), I(70, 1), I(91, 1), I(92, 2), I(72, 1), I(73, 1),
             I(93, 3), P(10, 0, 180), R(42, 0.3), P(10, 20, 180), P(10, 0, 200), I(97, 0), I(75, 0), I(76, 1),
             I(98, 0)});
    // Hatch with an edge path of a line, an arc and two lines, then a second path holding a single
    // ellipse edge (72=3).
    make(d, {T(0, L"HATCH"), T(2, L"_USER"), I(70, 0), I(76, 0), R(52, M_PI / 4), R(41, 2), I(91, 2), I(92, 1),
             I(93, 4), I(72, 1), P(10, 30, 180), P(11, 60, 180), I(72, 2), P(10, 60, 190), R(40, 10), R(50, 270),
             R(51, 90), I(73, 1), I(72, 1), P(10, 60, 200), P(11, 30, 200), I(72, 1), P(10, 30, 200),
             P(11, 30, 180), I(97, 0), I(92, 16), I(93, 1), I(72, 3), P(10, 45, 190), P(11, 5, 0), R(40, 0.5),
             R(50, 0), R(51, 360), I(73, 1), I(97, 0)});
    // Pattern hatch whose single edge is a spline (72=4): degree 3, eight knots and four control
    // points.
    make(d, {T(0, L"HATCH"), T(2, L"ANSI31"), I(70, 0), R(41, 1), I(91, 1), I(92, 0), I(93, 1), I(72, 4), I(94, 3),
             I(73, 0), I(74, 0), I(95, 8), I(96, 4), R(40, 0), R(40, 0), R(40, 0), R(40, 0), R(40, 1), R(40, 1),
             R(40, 1), R(40, 1), P(10, 70, 180), P(10, 90, 210), P(10, 110, 150), P(10, 70, 180), I(97, 0)});
    // Ellipse with major axis 15,5 from its centre, axis ratio 0.5 and parameters 0 to 5.
    make(d, {T(0, L"ELLIPSE"), P(10, 140, 190), P(11, 15, 5), R(40, 0.5), R(41, 0), R(42, 5)});
    // One spline is given by control points (10), the next by fit points (11).
    make(d, {T(0, L"SPLINE"), P(10, 0, 230), P(10, 10, 250), P(10, 20, 230), P(10, 30, 250)});
    make(d, {T(0, L"SPLINE"), P(11, 40, 230), P(11, 50, 250), P(11, 60, 230)});
    make(d, {T(0, L"XLINE"), P(10, 0, 270), P(11, 1, 0.1)});
    make(d, {T(0, L"RAY"), P(10, 0, 280), P(11, 1, -0.1)});
    make(d, {T(0, L"LEADER"), P(10, 80, 230), P(10, 90, 245), P(10, 100, 245)});
    // Dimension types 0, 1, 4, 3 and 5: linear, aligned, radius, diameter and three-point angular.
    make(d, {T(0, L"DIMENSION"), I(70, 0), P(10, 110, 240), P(13, 110, 230), P(14, 150, 230), R(50, 0)});
    make(d, {T(0, L"DIMENSION"), I(70, 1), P(10, 160, 245), P(13, 155, 230), P(14, 175, 240)});
    make(d, {T(0, L"DIMENSION"), I(70, 4), P(10, 190, 235), P(15, 198, 241)});
    make(d, {T(0, L"DIMENSION"), I(70, 3), P(10, 210, 235), P(15, 220, 245)});
    make(d, {T(0, L"DIMENSION"), I(70, 5), P(10, 240, 245), P(13, 250, 230), P(14, 240, 240), P(15, 230, 230)});
    // 3DSOLID carries only a group 1 text record.
    make(d, {T(0, L"3DSOLID"), T(1, L"400 0 1 0")});
    // an erased entity is not written
    make(d, {T(0, L"LINE"), P(10, 0, 0), P(11, 1, 1)});
    // The erased LINE stays in the drawing, so of_type still lists it, but the writer must leave
    // it out, as SectionsHandlesAndOwners counts.
    d.erase(d.last(), true);
}

// One group as written: the integer code and the raw value line, still in file encoding.
struct Pair {
    int code;
    std::string value;
};

// Reads two lines per group and strips the CR of each CRLF ending; stoi accepts right-justified
// codes such as "  0"; a last line without a partner is dropped.
std::vector<Pair> pairs(const std::string& text) {
    std::vector<Pair> out;
    std::istringstream in(text);
    std::string a, b;
    while (std::getline(in, a) && std::getline(in, b)) {
        if (!a.empty() && a.back() == '\r') a.pop_back();
        if (!b.empty() && b.back() == '\r') b.pop_back();
        out.push_back(Pair{std::stoi(a), b});
    }
    return out;
}

// The groups of the first entity of `type` in the ENTITIES section (0 group excluded).
std::vector<Pair> entity_groups(const std::vector<Pair>& ps, const std::string& type, int nth = 0) {
    // Matches before the ENTITIES section header are ignored, so block contents of the same type
    // never match; nth counts down past earlier matches, e.g. nth 1 returns the second one.
    bool in_entities = false;
    for (size_t i = 0; i < ps.size(); ++i) {
        if (ps[i].code == 2 && ps[i].value == "ENTITIES") in_entities = true;
        if (!in_entities || ps[i].code != 0 || ps[i].value != type) continue;
        if (nth-- > 0) continue;
        std::vector<Pair> out;
        // Stops at the next 0 group, so a POLYLINE's result excludes its VERTEX and SEQEND
        // entities.
        for (size_t j = i + 1; j < ps.size() && ps[j].code != 0; ++j) out.push_back(ps[j]);
        return out;
    }
    return {};
}

// Counts matches from 0: code 100 with nth 1 gives the second 100 group.
std::string value_after(const std::vector<Pair>& ps, int code, int nth = 0) {
    for (const Pair& p : ps)
        if (p.code == code && nth-- == 0) return p.value;
    return "<none>";
}

// A header variable is a 9 group with its name followed by its value, so the pair after the name
// is returned; for a point variable that is only its first coordinate.
std::string header_value(const std::vector<Pair>& ps, const std::string& name) {
    for (size_t i = 0; i + 1 < ps.size(); ++i)
        if (ps[i].code == 9 && ps[i].value == name) return ps[i + 1].value;
    return "<none>";
}

// The process id in the name keeps test runs that overlap from sharing a file.
std::filesystem::path temp_file(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("qv_" + std::to_string(getpid()) + "_" + name);
}

// Writes the sample drawing to disk and runs the audit script on it; skipped when python3 cannot
// import ezdxf.
TEST(DxfWriter, EveryEntityKindPassesTheAudit) {
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "/usr/bin/python3 with ezdxf is not available";
    Drawing d;
    fill_sample(d);
    std::filesystem::path file = temp_file("sample.dxf");
    std::string error;
    ASSERT_TRUE(qvhost::write_dxf(d, file, &error)) << error;
    // strict: the auditor must not even have to repair anything
    std::string command =
        "/usr/bin/python3 \"" QV_SOURCE_DIR "/tests/dxf_audit.py\" --strict \"" + file.string() + "\"";
    // A nonzero exit of the script, or a failure to start it, fails the test.
    int rc = std::system(command.c_str());
    EXPECT_EQ(rc, 0) << command;
    std::filesystem::remove(file);
}

// Output must depend only on the drawing: two writes of one drawing and a second drawing built the
// same way give equal text, and write_dxf stores exactly that text, read in binary so CRLF endings
// compare as written.
TEST(DxfWriter, SameDrawingSameBytes) {
    Drawing a, b;
    fill_sample(a);
    fill_sample(b);
    std::string ta = qvhost::dxf_text(a);
    EXPECT_EQ(ta, qvhost::dxf_text(a));
    EXPECT_EQ(ta, qvhost::dxf_text(b));
    std::filesystem::path file = temp_file("same.dxf");
    ASSERT_TRUE(qvhost::write_dxf(a, file, nullptr));
    std::ifstream in(file, std::ios::binary);
    std::string on_disk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(on_disk, ta);
    std::filesystem::remove(file);
}

TEST(DxfWriter, RealsAreWrittenInTheirShortestRoundTripForm) {
    // Whole numbers take a quicker path than fractions; both must spell a number the way the
    // shortest round-trip conversion does (with ".0" added when it has no point or exponent).
    const double values[] = {0,      -0.0,   7,       -7,        2.5,     9990,   10000,  -12000, 20000,
                             100000, 123456, 1234000, 12340000, -100000, 1e15,   1e16,   0.1,    1e-7,
                             4503599627370497.0, 999999999999999.0};
    // Each value is the X of a LINE's start point, read from the line after the 10 group that
    // follows the AcDbLine marker.
    for (double v : values) {
        Drawing d;
        make(d, {T(0, L"LINE"), P(10, v, 1), P(11, 1, 1)});
        std::string text = qvhost::dxf_text(d);
        size_t at = text.find("AcDbLine\r\n 10\r\n");
        ASSERT_NE(at, std::string::npos);
        at += std::strlen("AcDbLine\r\n 10\r\n");
        std::string written = text.substr(at, text.find("\r\n", at) - at);
        char b[40];
        // -0.0 compares equal to 0, so the expectation uses 0.0 and negative zero must be written
        // as 0.0.
        auto r = std::to_chars(b, b + sizeof b, v == 0 ? 0.0 : v);
        std::string expected(b, r.ptr);
        // E.g. 7 gives "7" and becomes "7.0", 2.5 stays "2.5", and 1e16 gives "1e+16", which keeps
        // its exponent and gets no ".0".
        if (expected.find_first_of(".e") == std::string::npos) expected += ".0";
        EXPECT_EQ(written, expected) << "value " << v;
    }
}

TEST(DxfWriter, SectionsHandlesAndOwners) {
    Drawing d;
    fill_sample(d);
    std::string text = qvhost::dxf_text(d);
    // Right-justified 0 code, CRLF endings and the first section's 2 group: 3 + 2 + 7 + 2 + 3 = 17
    // characters.
    EXPECT_EQ(text.substr(0, 17), "  0\r\nSECTION\r\n  2");
    std::vector<Pair> ps = pairs(text);
    ASSERT_FALSE(ps.empty());
    EXPECT_EQ(ps.back().code, 0);
    EXPECT_EQ(ps.back().value, "EOF");
    std::vector<std::string> sections;
    for (size_t i = 0; i + 1 < ps.size(); ++i)
        if (ps[i].code == 0 && ps[i].value == "SECTION") sections.push_back(ps[i + 1].value);
    EXPECT_EQ(sections, (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));

    std::set<unsigned long long> handles;
    bool in_header = true;
    // Groups are skipped until the first ENDSEC, so header variable values are never counted as
    // handles; a repeated 5 or 105 handle fails.
    for (const Pair& p : ps) {
        if (p.code == 0 && p.value == "ENDSEC") in_header = false;
        if (in_header) continue;
        if (p.code == 5 || p.code == 105) {
            EXPECT_TRUE(handles.insert(std::stoull(p.value, nullptr, 16)).second) << p.value;
        }
    }
    // $HANDSEED must be above every handle in use, so the next handle made cannot clash with one
    // in the file.
    unsigned long long seed = std::stoull(header_value(ps, "$HANDSEED"), nullptr, 16);
    EXPECT_GT(seed, *handles.rbegin());
    // every owner and pointer names something in the file
    for (const Pair& p : ps)
        if (p.code == 330 || p.code == 340 || p.code == 350 || p.code == 390) {
            // Owner and pointer groups hold hex handles; 0 means none, anything else must be a
            // handle collected above.
            unsigned long long h = std::stoull(p.value, nullptr, 16);
            EXPECT_TRUE(h == 0 || handles.count(h)) << p.code << " " << p.value;
        }
    // live LINEs of model space and of the blocks are written, the erased one is not
    size_t expected = 0;
    // of_type still lists the erased LINE, so only live ones count: one in model space.
    for (Handle h : d.of_type(L"LINE")) expected += d.entity(h)->erased ? 0 : 1;
    EXPECT_EQ(expected, 1u);
    // Lines inside block definitions are written too, and the 0 LINE count below spans the whole
    // file, so they add to the total.
    for (const auto& [name, b] : d.blocks())
        for (Handle h : b.entities) expected += d.entity(h)->type == L"LINE" && !d.entity(h)->erased ? 1 : 0;
    size_t lines = 0;
    for (const Pair& p : ps) lines += p.code == 0 && p.value == "LINE" ? 1 : 0;
    EXPECT_EQ(lines, expected);
}

TEST(DxfWriter, HeaderFollowsTheDrawing) {
    Drawing d;
    make(d, {T(0, L"LAYER"), T(2, L"Paredes")});
    // CLAYER is set in lower case yet must be written with the layer table's spelling, Paredes.
    ASSERT_TRUE(d.set_var(L"CLAYER", Drawing::Var{5005, std::wstring(L"paredes")}));
    ASSERT_TRUE(d.set_var(L"TEXTSIZE", Drawing::Var{5001, 20.0}));
    std::vector<Pair> ps = pairs(qvhost::dxf_text(d));
    // The other values here are ones this drawing never sets: the R2000 version, the code page,
    // INSUNITS and DIMZIN.
    EXPECT_EQ(header_value(ps, "$ACADVER"), "AC1015");
    EXPECT_EQ(header_value(ps, "$DWGCODEPAGE"), "ANSI_1252");
    EXPECT_EQ(header_value(ps, "$CLAYER"), "Paredes");
    EXPECT_EQ(header_value(ps, "$TEXTSIZE"), "20.0");
    EXPECT_EQ(header_value(ps, "$INSUNITS"), "4");
    EXPECT_EQ(header_value(ps, "$DIMZIN"), "8");
}

TEST(DxfWriter, TextEncoding) {
    struct Case {
        const wchar_t* in;
        std::string out;
    };
    // Code-page characters become single bytes, others become \U+ escapes of four hex digits, and
    // a character above U+FFFF becomes two escapes for its UTF-16 halves; a newline becomes ^J and
    // a literal caret gets a following space.
    const Case cases[] = {
        {L"Sala", "Sala"},
        {L"Área", "\xC1rea"},
        {L"ação", "a\xE7\xE3o"},
        {L"€ 5", "\x80 5"},
        {L"✓", "\\U+2713"},
        {L"a\nb", "a^Jb"},
        {L"2^3", "2^ 3"},
        {L"\U0001F600", "\\U+D83D\\U+DE00"},
        {L"\u0081", "\\U+0081"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qvhost::dxf_encode(c.in), c.out);
        EXPECT_EQ(qvhost::dxf_decode(c.out), c.in);  // the reader undoes it
    }
}

TEST(DxfWriter, ReadsBackAsTheSameDrawing) {
    Drawing d;
    fill_sample(d);
    qvhost::DxfReadReport report;
    // The text is read without a file; any skipped group or warning fails the test.
    std::unique_ptr<Drawing> back = qvhost::read_dxf_text(qvhost::dxf_text(d), &report);
    ASSERT_NE(back, nullptr) << report.error;
    EXPECT_EQ(report.skipped, 0u);
    for (const std::string& w : report.warnings) ADD_FAILURE() << w;
    EXPECT_EQ(back->entity_count(), d.entity_count());
    auto live = [](const Drawing& x, const wchar_t* type) {
        size_t n = 0;
        for (Handle h : x.of_type(type)) n += x.entity(h)->erased ? 0 : 1;
        return n;
    };
    // Live counts per type must match, so nothing is lost or duplicated either way.
    for (const wchar_t* type : {L"LINE", L"CIRCLE", L"ARC", L"TEXT", L"MTEXT", L"LWPOLYLINE", L"POLYLINE", L"INSERT",
                                L"HATCH", L"DIMENSION", L"SPLINE", L"ELLIPSE", L"LEADER", L"3DSOLID"})
        EXPECT_EQ(live(*back, type), live(d, type)) << std::string(type, type + std::wcslen(type));
    // angles come back in radians, texts and extended data unchanged
    const Entity* arc = back->entity(back->of_type(L"ARC")[0]);
    // The end angle pi was written as 180.0 and must return as pi radians within 1e-12.
    EXPECT_NEAR(arc->find(51)->real(), M_PI, 1e-12);
    const Entity* text = back->entity(back->of_type(L"TEXT")[0]);
    EXPECT_EQ(text->find(1)->text(), L"Área Construída 25%%d ^ € ✓");
    const Entity* centred = back->entity(back->of_type(L"TEXT")[1]);
    EXPECT_NEAR(centred->find(50)->real(), M_PI / 6, 1e-12);
    const Entity* line = back->entity(back->of_type(L"LINE")[0]);
    ASSERT_EQ(line->xdata.size(), 1u);
    EXPECT_EQ(line->xdata[0].app, L"Telmora__FIAÇÃO");
    // The application name is held in app, the 1070 value at groups[1], after the 1000 string.
    EXPECT_EQ(line->xdata[0].groups[1].integer(), 3);
    EXPECT_EQ(line->find(6)->text(), L"Tracejada");
    EXPECT_NE(back->block(L"Porta"), nullptr);
    EXPECT_EQ(back->blocks().size(), d.blocks().size());
    EXPECT_EQ(back->table(L"LAYER")->size(), d.table(L"LAYER")->size());
}

TEST(DxfWriter, AnglesAreDegreesAndExtendedDataFollowsTheEntity) {
    Drawing d;
    // The application is registered directly, with no APPID record made, and its extended data
    // must still be written.
    ASSERT_TRUE(d.register_app(L"Telmora_I_Esq"));
    make(d, {T(0, L"ARC"), P(10, 0, 0), R(40, 1), R(50, M_PI / 2), R(51, M_PI)});
    make(d, {T(0, L"TEXT"), P(10, 0, 0), R(40, 1), T(1, L"J1"), R(50, M_PI / 4), I(-3, 0),
             T(1001, L"Telmora_I_Esq"), T(1000, L"J"), T(1000, L"Alumínio natural")});
    std::vector<Pair> ps = pairs(qvhost::dxf_text(d));
    std::vector<Pair> arc = entity_groups(ps, "ARC");
    // pi/2 and pi become 90.0 and 180.0; the second and third 100 groups are the subclass markers.
    EXPECT_EQ(value_after(arc, 50), "90.0");
    EXPECT_EQ(value_after(arc, 51), "180.0");
    EXPECT_EQ(value_after(arc, 100, 1), "AcDbCircle");
    EXPECT_EQ(value_after(arc, 100, 2), "AcDbArc");
    std::vector<Pair> text = entity_groups(ps, "TEXT");
    EXPECT_EQ(value_after(text, 50), "45.0");
    EXPECT_EQ(value_after(text, 100, 1), "AcDbText");
    EXPECT_EQ(value_after(text, 100, 2), "AcDbText");
    // Extended data closes the entity: the last three groups are the 1001 name and the two 1000
    // strings, the accented one in the code page.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[text.size() - 3].code, 1001);
    EXPECT_EQ(text[text.size() - 3].value, "Telmora_I_Esq");
    EXPECT_EQ(text.back().value, "Alum\xEDnio natural");
}

TEST(DxfWriter, ComplexEntitiesAreFollowedByTheirParts) {
    Drawing d;
    // d.last() after SEQEND is expected as each VERTEX's 330 owner, so it names the POLYLINE.
    make(d, {T(0, L"POLYLINE"), I(70, 1)});
    make(d, {T(0, L"VERTEX"), P(10, 0, 0)});
    make(d, {T(0, L"VERTEX"), P(10, 1, 0)});
    make(d, {T(0, L"SEQEND")});
    Handle pl = d.last();
    std::vector<Pair> ps = pairs(qvhost::dxf_text(d));
    std::vector<std::string> order;
    bool in_entities = false;
    // Collects 0 groups from the ENTITIES header up to its ENDSEC, so order shows the vertices and
    // SEQEND directly after their POLYLINE.
    for (const Pair& p : ps) {
        if (p.code == 2 && p.value == "ENTITIES") in_entities = true;
        if (in_entities && p.code == 0) order.push_back(p.value);
        if (in_entities && p.code == 0 && p.value == "ENDSEC") break;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"POLYLINE", "VERTEX", "VERTEX", "SEQEND", "ENDSEC"}));
    std::vector<Pair> v = entity_groups(ps, "VERTEX");
    EXPECT_EQ(std::stoull(value_after(v, 330), nullptr, 16), pl);
    EXPECT_EQ(value_after(v, 100, 1), "AcDbVertex");
    EXPECT_EQ(value_after(v, 100, 2), "AcDb2dVertex");
}

TEST(DxfWriter, LongMtextIsCutIntoChunksWithoutSplittingEscapes) {
    Drawing d;
    std::wstring text;
    for (int i = 0; i < 120; ++i) text += L"ab✓";  // 120 escapes of 7 bytes among plain letters
    make(d, {T(0, L"MTEXT"), P(10, 0, 0), R(40, 1), T(1, text)});
    // Encoded, the text is 120 × (2 + 7) = 1080 bytes; with at most 250 per group that needs at
    // least five groups, so at least four 3 groups before the closing 1 group.
    std::vector<Pair> m = entity_groups(pairs(qvhost::dxf_text(d)), "MTEXT");
    std::string joined;
    int chunks = 0;
    for (const Pair& p : m) {
        if (p.code == 3) {
            ++chunks;
            EXPECT_LE(p.value.size(), 250u);
            // The last backslash of a chunk must begin a whole escape: at least 7 characters from
            // it to the end, as in \U+2713.
            size_t slash = p.value.rfind('\\');
            EXPECT_TRUE(slash == std::string::npos || p.value.size() - slash >= 7) << "escape cut";
        }
        if (p.code == 3 || p.code == 1) joined += p.value;
    }
    EXPECT_GE(chunks, 4);
    // The 3 chunks and the 1 group, joined in file order, give back exactly the encoded text.
    EXPECT_EQ(joined, qvhost::dxf_encode(text));
}

TEST(DxfWriter, FailureLeavesNothingBehind) {
    Drawing d;
    std::string error;
    // The parent folder is never created, so the write fails; it must return false with a message
    // and leave no file.
    std::filesystem::path file = temp_file("no_such_dir") / "x.dxf";
    EXPECT_FALSE(qvhost::write_dxf(d, file, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
