/*
 * Exercises reading and writing slides. A byte image built by hand checks parse_slide against the
 * documented layout in both byte orders. Output of slide_bytes must read back unchanged, and
 * damaged or cut input must be refused or truncated without a crash. Other tests cover libraries
 * searched by name regardless of case, fitting a slide into a pixel tile with fills turned into
 * clipped horizontal spans, paths resolved through the C: drive mapping, and slides built from a
 * drawing with its block inserts expanded. vec and fill build expected items, and sample gives one
 * slide with full, offset and chained vectors, colour changes and a fill.
 */
#include "io/slide.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

#include "session/session.h"
#include "db/drawing.h"
#include "io/dxf_reader.h"

using namespace qvhost;
namespace fs = std::filesystem;

namespace {

SlideItem vec(int x1, int y1, int x2, int y2, int color = 7) {
    return SlideItem{SlideItem::Vector, color, {SlidePoint{x1, y1}, SlidePoint{x2, y2}}};
}
SlideItem fill(std::vector<SlidePoint> pts, int color) { return SlideItem{SlideItem::Fill, color, std::move(pts)}; }

// Vectors far apart (full records), near the last point (offset records) and chained from the
// last end (common-end records), colour changes and filled polygons.
Slide sample() {
    Slide s;
    s.high_x = 1000;
    s.high_y = 700;
    s.aspect = 1000.0 / 700.0;
    s.items = {vec(10, 10, 900, 650, 1),  vec(20, 15, 30, 40, 1), vec(30, 40, 50, 60, 1),  vec(50, 60, 170, 60, 2),
               vec(5, 600, 995, 600, 3),  vec(0, 0, 1000, 700, 3), vec(1000, 700, 990, 690, 3),
               fill({{100, 100}, {200, 100}, {200, 200}, {100, 200}}, 5), vec(1, 1, 2, 2, 5)};
    return s;
}

// Each helper gives the two bytes of a 16-bit value, low byte first or high byte first; only the
// low 16 bits of v are meaningful.
std::string le16(unsigned v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
std::string be16(unsigned v) { return std::string{char(v >> 8), char(v & 0xFF)}; }

// A slide written byte by byte: the layout the format documents, independent of the writer.
std::string handmade(bool big) {
    // Choosing the byte order once here lets one record sequence produce both little- and
    // big-endian images.
    auto w = [&](unsigned v) { return big ? be16(v) : le16(v); };
    // 16 bytes of id text, then a zero byte, type byte 56 at offset 17 and level byte 2 at offset
    // 18. The refusal test changes exactly those offsets to 55 and 1.
    std::string s = "Another Slide\r\n\x1A";
    s += '\0';
    s += char(56);
    s += char(2);
    s += w(399) + w(299);
    s += std::string("\x40\x6F\x7B\x00", 4);  // 8089408 = 0.8089408 x 10^7, low byte first
    // With the two sizes and the 4-byte aspect this brings the header to 31 bytes, ending with the
    // 0x1234 marker at offsets 29 and 30 in the chosen order. A marker of 0x12 0x12, the same both
    // ways, is refused with a byte-order error.
    s += w(2) + w(0x1234);
    s += w(0xFF01);                                // colour 1
    s += w(10) + w(20) + w(110) + w(120);          // vector (10,20)-(110,120); last = (10,20)
    s += w(0xFE00 | 5) + std::string(1, char(-3));  // last -> (15,17); last = (15,17)
    s += w(0xFB00 | 0xFF) + std::string{char(2), char(10), char(-10)};  // (14,19)-(25,7); last = (14,19)
    s += w(0xFF04);                                // colour 4
    // Three vertex records follow the one carrying the count, and a final 0xFD00 record closes the
    // fill. The parsed item holds just the three vertices in colour 4.
    s += w(0xFD00) + w(3) + w(0xFFFF);             // fill of 3 vertices
    s += w(0xFD00) + w(0) + w(0);
    s += w(0xFD00) + w(50) + w(0);
    s += w(0xFD00) + w(0) + w(50);
    s += w(0xFD00) + w(0) + w(0xFFFF);
    // The end record. Putting 0xF000 in place of the first record right after the header gives
    // "unknown slide record" instead.
    s += w(0xFC00);
    return s;
}

// A missing file yields an empty string, which parse_slide refuses as too short.
std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream b;
    b << in.rdbuf();
    return b.str();
}

}  // namespace

// Both byte orders must give identical results. The offset and chained records take their start
// from the last point of the record before, and each colour record applies to the items after it.
TEST(Slide, ReadsTheRecordsOfEitherByteOrder) {
    for (bool big : {false, true}) {
        std::string err;
        auto s = parse_slide(handmade(big), &err);
        ASSERT_TRUE(s) << err;
        EXPECT_EQ(s->high_x, 399);
        EXPECT_EQ(s->high_y, 299);
        EXPECT_NEAR(s->aspect, 0.8089408, 1e-9);
        std::vector<SlideItem> want = {vec(10, 20, 110, 120, 1), vec(10, 20, 15, 17, 1), vec(14, 19, 25, 7, 1),
                                       fill({{0, 0}, {50, 0}, {0, 50}}, 4)};
        EXPECT_EQ(s->items, want) << (big ? "big-endian" : "little-endian");
    }
}

// The aspect is compared only to within 1e-7, the resolution of a ratio stored as an integer
// scaled by 10^7.
TEST(Slide, WrittenSlidesReadBackTheSame) {
    Slide s = sample();
    for (bool big : {false, true}) {
        std::string bytes = slide_bytes(s, big);
        std::string err;
        auto back = parse_slide(bytes, &err);
        ASSERT_TRUE(back) << err;
        EXPECT_EQ(back->high_x, s.high_x);
        EXPECT_EQ(back->high_y, s.high_y);
        EXPECT_NEAR(back->aspect, s.aspect, 1e-7);
        EXPECT_EQ(back->items, s.items);
    }
    EXPECT_NE(slide_bytes(s, false), slide_bytes(s, true));
    // short records where they fit: the chained vectors take 3 bytes, not 8
    Slide chain;
    chain.high_x = chain.high_y = 100;
    chain.items = {vec(10, 0, 0, 0), vec(10, 0, 20, 0), vec(20, 0, 30, 5), vec(30, 5, 40, 0)};
    // The expected size is the 31-byte header, 2 bytes for the single colour-7 record, 8 for the
    // first full vector, 3 for each of the three chained vectors, and 2 for the end record: 52
    // bytes.
    EXPECT_EQ(slide_bytes(chain).size(), 31u + 2 + 8 + 3 * 3 + 2);
}

// Every corrupt input must fail with its phrase in the error: an empty input or one cut inside the
// 31-byte header, a wrong id text, type 55, level 1, the 0x12 0x12 order marker, or record 0xF000
// straight after the header.
TEST(Slide, BadSlidesAreRefused) {
    std::string good = handmade(false);
    const std::pair<std::string, const char*> cases[] = {
        {"", "too short"},
        {good.substr(0, 30), "too short"},
        {"Another Picture\r\n" + good.substr(17), "not a slide"},
        {good.substr(0, 17) + char(55) + good.substr(18), "type byte"},
        {good.substr(0, 18) + char(1) + good.substr(19), "level 1"},
        {good.substr(0, 29) + std::string("\x12\x12", 2) + good.substr(31), "byte order"},
        {good.substr(0, 31) + le16(0xF000), "unknown slide record"},
    };
    for (const auto& [bytes, want] : cases) {
        std::string err;
        EXPECT_FALSE(parse_slide(bytes, &err)) << want;
        EXPECT_NE(err.find(want), std::string::npos) << err;
    }
    // a slide cut inside a record keeps what came before
    auto cut = parse_slide(good.substr(0, 31 + 2 + 8 + 2));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->items.size(), 1u);
    std::mt19937 rng(7);
    // Byte order alternates with i. Four random bytes past the header are overwritten, and the
    // result is ignored, since the parser need only return.
    for (int i = 0; i < 500; ++i) {
        std::string b = slide_bytes(sample(), i % 2);
        for (int k = 0; k < 4; ++k) b[31 + rng() % (b.size() - 31)] = char(rng());
        parse_slide(b);  // anything but a crash
    }
}

// Entry names come back upper-cased, Ç and Ã included, and lookups ignore case in both byte
// orders. A plain slide is not accepted as a library, and a corrupted address is refused as
// "outside".
TEST(Slide, LibrariesFindSlidesByNameIgnoringCase) {
    Slide a = sample(), b = sample(), c;
    b.items.resize(2);
    c.high_x = c.high_y = 10;
    for (bool big : {false, true}) {
        std::string lib = slide_library_bytes({{L"jai1", a}, {L"Jai2", b}, {L"TOMADA-ÇÃ", c}}, big);
        std::string err;
        auto names = slide_library_names(lib, &err);
        ASSERT_TRUE(names) << err;
        EXPECT_EQ(*names, (std::vector<std::wstring>{L"JAI1", L"JAI2", L"TOMADA-ÇÃ"}));
        auto got = slide_from_library(lib, L"jai2", &err);
        ASSERT_TRUE(got) << err;
        EXPECT_EQ(got->items, b.items);
        ASSERT_TRUE(slide_from_library(lib, L"tomada-çã"));
        EXPECT_FALSE(slide_from_library(lib, L"jai3", &err));
        EXPECT_NE(err.find("no slide jai3"), std::string::npos);
    }
    std::string err;
    EXPECT_FALSE(slide_library_names(slide_bytes(a), &err));
    std::string lib = slide_library_bytes({{L"A", a}});
    lib[32 + 32] = char(0x7F);  // the address points past the end
    EXPECT_FALSE(slide_library_names(lib, &err));
    EXPECT_NE(err.find("outside"), std::string::npos) << err;
}

// A 100 × 50 slide with aspect 2 in a 200 × 200 tile scales by 2 to 200 × 100, leaving 50 rows
// above and below. y runs downwards, so (0,0) lands at (0,150) and (100,50) at (200,50). The fill
// band 0..10 becomes 20 rows.
TEST(Slide, FittedIntoAnImageTile) {
    Slide s;
    s.high_x = 100;
    s.high_y = 50;
    s.aspect = 2;
    s.items = {vec(0, 0, 100, 50, 3), fill({{0, 0}, {100, 0}, {100, 10}, {0, 10}}, 1)};
    // a 2:1 slide in a square tile keeps its proportions, centred top to bottom, y downwards
    std::vector<SlideVector> v = slide_vectors(s, 0, 0, 200, 200);
    ASSERT_GE(v.size(), 2u);
    EXPECT_EQ(v[0].x1, 0);
    EXPECT_EQ(v[0].y1, 150);
    EXPECT_EQ(v[0].x2, 200);
    EXPECT_EQ(v[0].y2, 50);
    EXPECT_EQ(v[0].color, 3);
    // the filled band 10 dots high covers 20 pixel rows, one span each across the whole width
    EXPECT_EQ(v.size(), 1u + 20u);
    for (size_t i = 1; i < v.size(); ++i) {
        EXPECT_EQ(v[i].y1, v[i].y2);
        EXPECT_EQ(v[i].x1, 0);
        EXPECT_EQ(v[i].x2, 200);
        EXPECT_EQ(v[i].color, 1);
    }
    // The SVG form at width 300 must contain both a line and a polygon element.
    std::string svg = slide_svg(s, 300);
    EXPECT_NE(svg.find("<line"), std::string::npos);
    EXPECT_NE(svg.find("<polygon"), std::string::npos);
}

// A fill whose corners lie far off a tiny screen is drawn inside the tile only, one span a row:
// unclipped it came to millions of spans from a slide of a few dozen bytes.
TEST(Slide, FillsAreClippedToTheTile) {
    // The first fill covers the tile entirely, so each of the h + 1 rows from y to y + h inclusive
    // gets one span from x to x + w. For h = 80 that is 81 spans, and the fill lying wholly
    // outside adds none.
    Slide s;
    s.high_x = 1;
    s.high_y = 1;
    s.aspect = 1;
    s.items = {fill({{-32000, -32000}, {32000, -32000}, {32000, 32000}, {-32000, 32000}}, 2),
               fill({{5000, 5000}, {6000, 5000}, {6000, 6000}}, 3)};  // wholly beside the tile
    const int x = 10, y = 20, w = 120, h = 80;
    std::vector<SlideVector> v = slide_vectors(s, x, y, w, h);
    EXPECT_EQ(v.size(), size_t(h + 1));  // every row of the tile, once
    for (const SlideVector& sv : v) {
        EXPECT_EQ(sv.color, 2);
        EXPECT_EQ(sv.y1, sv.y2);
        EXPECT_GE(sv.y1, y);
        EXPECT_LE(sv.y1, y + h);
        EXPECT_EQ(sv.x1, x);
        EXPECT_EQ(sv.x2, x + w);
    }
}

// A slide and a library are written under a temporary folder mapped as C:. draw_slide must find
// them regardless of case and slash, without the .sld extension, and as name(entry) inside a .slb.
// out is appended to, not cleared, so the second draw doubles its size.
TEST(Slide, NamedThroughTheDriveMapping) {
    fs::path dir = fs::temp_directory_path() / ("qv_slide_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Quintavelo" / "Sld");
    fs::path previous = drive_folder(L'C');
    set_drive(L'C', dir);
    std::string err;
    Slide a = sample();
    ASSERT_TRUE(write_slide_file(dir / "Quintavelo" / "Sld" / "BAN-3.sld", a, true, &err)) << err;
    ASSERT_TRUE(write_slide_library(dir / "Quintavelo" / "Sld" / "Tomadas.slb", {{L"jai1", a}, {L"jai2", Slide{}}}, &err))
        << err;
    std::vector<SlideVector> out;
    EXPECT_TRUE(draw_slide(L"C:/quintavelo/SLD/ban-3.sld", 0, 0, 239, 207, out));
    size_t n = out.size();
    EXPECT_GT(n, a.items.size());  // the fill adds spans
    EXPECT_TRUE(draw_slide(L"c:\\Quintavelo\\Sld\\BAN-3", 0, 0, 239, 207, out));
    EXPECT_EQ(out.size(), 2 * n);
    out.clear();
    EXPECT_TRUE(draw_slide(L"C:/Quintavelo/Sld/Tomadas(jai1)", 0, 0, 239, 207, out));
    EXPECT_EQ(out.size(), n);
    // missing slides, libraries and names draw nothing
    for (const wchar_t* missing : {L"C:/Quintavelo/Sld/BAN-4.sld", L"C:/Quintavelo/Sld/Tomadas(jai9)",
                                   L"C:/Quintavelo/Sld/Nada(jai1)", L"C:/Quintavelo/Sld/"}) {
        out.clear();
        EXPECT_FALSE(draw_slide(missing, 0, 0, 239, 207, out)) << qvhost::to_utf8(missing);
        EXPECT_TRUE(out.empty());
    }
    EXPECT_TRUE(slide_svg_elements(L"C:/Quintavelo/Sld/Nada.sld", 0, 0, 10, 10).empty());
    EXPECT_NE(slide_svg_elements(L"C:/Quintavelo/Sld/BAN-3.sld", 0, 0, 10, 10).find("<line"), std::string::npos);
    if (!previous.empty()) set_drive(L'C', previous);
    fs::remove_all(dir);
}

// Block Q holds one 10-unit line in colour 4. The insert repeats it in 3 rows 10 apart and 2
// columns 20 apart, so the extents are (0,0)-(30,20). The text does not become a slide item, and
// the 480 dots between the margins at width 500 span the 30 units in x.
TEST(Slide, MadeFromADrawingWithItsBlocksExpanded) {
    qvdb::Drawing d;
    using qvdb::Group;
    using qvdb::Point3;
    // An ASSERT inside this void lambda leaves only the lambda, so a refused entity is recorded as
    // a failure and the test goes on.
    auto make = [&](std::vector<Group> l) { ASSERT_TRUE(d.make(l, nullptr).ok); };
    make({Group{0, std::wstring(L"BLOCK")}, Group{2, std::wstring(L"Q")}, Group{70, int64_t(0)}, Group{10, Point3{}}});
    make({Group{0, std::wstring(L"LINE")}, Group{10, Point3{0, 0, 0}}, Group{11, Point3{10, 0, 0}}, Group{62, int64_t(4)}});
    make({Group{0, std::wstring(L"ENDBLK")}});
    make({Group{0, std::wstring(L"INSERT")}, Group{2, std::wstring(L"Q")}, Group{10, Point3{0, 0, 0}}, Group{70, int64_t(2)},
          Group{71, int64_t(3)}, Group{44, 20.0}, Group{45, 10.0}});
    make({Group{0, std::wstring(L"TEXT")}, Group{10, Point3{0, 0, 0}}, Group{40, 1.0}, Group{1, std::wstring(L"not drawn")}});
    Slide s = slide_from_drawing(d, 500);
    EXPECT_EQ(s.high_x, 500);
    ASSERT_EQ(s.items.size(), 6u);  // 3 rows x 2 columns of the one line
    for (const SlideItem& it : s.items) EXPECT_EQ(it.color, 4);
    // the drawing's extents (0,0)-(30,20) fill the screen inside a margin of 10 dots
    int lo_x = 1 << 30, hi_x = 0, lo_y = 1 << 30, hi_y = 0;
    for (const SlideItem& it : s.items)
        for (const SlidePoint& p : it.points)
            lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x), lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
    EXPECT_EQ(lo_x, 10);
    EXPECT_EQ(hi_x, 490);
    EXPECT_EQ(lo_y, 10);
    EXPECT_EQ(hi_y, s.high_y - 10);
}

// The generator draws each slide from the block drawing it writes: read back, the slide file
// holds the vectors of the drawing file.
TEST(Slide, GeneratedSlidesMatchTheirBlockDrawings) {
    // Needs files made by the qv_datagen_files target. Each slide on disk must equal
    // slide_from_drawing of its DXF read back with the default width, and the sample library must
    // list PORTA80 then CADEIRA.
    fs::path drive = fs::path(QV_BINARY_DIR) / "drive_c" / "Quintavelo";
    const std::pair<const char*, const char*> pairs[] = {{"Bib/Blo/Porta80.dxf", "Sld/Porta80.sld"},
                                                         {"Bib/Blo/Cadeira.dxf", "Sld/Cadeira.sld"}};
    for (const auto& [dwg, sld] : pairs) {
        ASSERT_TRUE(fs::exists(drive / dwg)) << (drive / dwg) << " (made by the qv_datagen_files target)";
        DxfReadReport rep;
        auto d = read_dxf(drive / dwg, &rep);
        ASSERT_TRUE(d) << rep.error;
        std::string err;
        auto s = parse_slide(bytes_of(drive / sld), &err);
        ASSERT_TRUE(s) << err;
        Slide expected = slide_from_drawing(*d);
        EXPECT_EQ(s->high_x, expected.high_x);
        EXPECT_EQ(s->high_y, expected.high_y);
        EXPECT_FALSE(s->items.empty());
        EXPECT_EQ(s->items, expected.items) << sld;
    }
    std::string err;
    auto names = slide_library_names(bytes_of(drive / "Sld/Amostras.slb"), &err);
    ASSERT_TRUE(names) << err;
    EXPECT_EQ(*names, (std::vector<std::wstring>{L"PORTA80", L"CADEIRA"}));
}
