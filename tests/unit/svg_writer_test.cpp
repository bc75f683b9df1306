// SVG picture: background and view box, colours by index and by layer, hidden layers, block
// references (scaled, rotated, arrays, by-block colour), text placement, widths, bulges, hatches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "db/drawing.h"
#include "io/aci_colors.h"
#include "io/svg_writer.h"

using namespace qvdb;

namespace {

Group T(int code, const std::wstring& s) { return Group{int16_t(code), s}; }
Group R(int code, double v) { return Group{int16_t(code), v}; }
Group P(int code, double x, double y, double z = 0) { return Group{int16_t(code), Point3{x, y, z}}; }
Group I(int code, int64_t v) { return Group{int16_t(code), v}; }

class SvgTest : public ::testing::Test {
protected:
    Drawing d;
    void make(std::vector<Group> list) {
        Handle h;
        Status st = d.make(list, &h);
        ASSERT_TRUE(st.ok) << std::string(st.error.begin(), st.error.end());
    }
    std::string svg() { return qvhost::svg_text(d); }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    static bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }
};

TEST(AciColors, NamedHuesAndGreys) {
    struct Case {
        int index;
        uint32_t rgb;
    };
    const Case cases[] = {{1, 0xFF0000}, {2, 0xFFFF00}, {3, 0x00FF00}, {5, 0x0000FF}, {7, 0xFFFFFF},
                          {8, 0x808080}, {10, 0xFF0000}, {11, 0xFF7F7F}, {12, 0xA50000}, {30, 0xFF7F00},
                          {250, 0x333333}, {255, 0xFFFFFF}, {0, 0xFFFFFF}, {256, 0xFFFFFF}, {-3, 0xFFFFFF}};
    for (const Case& c : cases) EXPECT_EQ(qvhost::aci_rgb(c.index), c.rgb) << c.index;
}

TEST_F(SvgTest, WhiteBackgroundAndViewBoxFromTheExtents) {
    make({T(0, L"LINE"), P(10, 0, 0), P(11, 100, 50)});
    std::string s = svg();
    EXPECT_TRUE(has(s, "<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_TRUE(has(s, "fill=\"#ffffff\""));
    // 5% margin of the longer side, Y flipped
    EXPECT_TRUE(has(s, "viewBox=\"-5 -55 110 60\"")) << s.substr(0, 300);
    EXPECT_TRUE(has(s, "d=\"M0 0 L100 -50\""));
    EXPECT_TRUE(has(s, "</svg>"));
    EXPECT_EQ(s, svg());  // the same picture every time
}

// Coordinates out of all proportion (1e308, whose span overflows; 1e70, longer than any number
// buffer) still give a picture: every number in it is finite and whole, the view box sane.
TEST_F(SvgTest, HugeCoordinatesStillGiveAValidPicture) {
    struct Case {
        const char* what;
        std::vector<Group> entity;
    };
    const std::vector<Case> cases = {
        {"a line across the whole range of numbers", {T(0, L"LINE"), P(10, -1e308, 0), P(11, 1e308, 0)}},
        {"a line out at 1e70", {T(0, L"LINE"), P(10, 1e70, 1e70), P(11, 1e70 + 1e60, 1e70)}},
        {"a circle of radius 1e300", {T(0, L"CIRCLE"), P(10, 0, 0), R(40, 1e300)}},
    };
    for (const Case& c : cases) {
        Drawing dwg;
        Handle h;
        ASSERT_TRUE(dwg.make({T(0, L"LINE"), P(10, 0, 0), P(11, 100, 50)}, &h).ok);
        Status st = dwg.make(c.entity, &h);
        ASSERT_TRUE(st.ok) << c.what;
        std::string s = qvhost::svg_text(dwg);
        EXPECT_FALSE(has(s, "nan")) << c.what;
        EXPECT_FALSE(has(s, "inf")) << c.what;
        EXPECT_TRUE(s.size() > 7 && s.substr(s.size() - 7) == "</svg>\n") << c.what;
        // every number the picture holds is short and finite
        size_t longest = 0, run = 0;
        for (char ch : s) {
            run = (std::isdigit(static_cast<unsigned char>(ch)) || ch == '.') ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LE(longest, 30u) << c.what;
        for (const char* attr : {"width=\"", "height=\""}) {
            size_t at = s.find(attr);
            ASSERT_NE(at, std::string::npos) << c.what;
            double v = std::strtod(s.c_str() + at + std::strlen(attr), nullptr);
            EXPECT_TRUE(std::isfinite(v) && v > 0) << c.what << ": " << s.substr(at, 40);
        }
    }
}

TEST_F(SvgTest, ColoursFromTheEntityOrItsLayer) {
    make({T(0, L"LAYER"), T(2, L"Azul"), I(62, 5)});
    make({T(0, L"LINE"), I(62, 1), P(10, 0, 0), P(11, 1, 0)});
    make({T(0, L"LINE"), T(8, L"Azul"), P(10, 0, 1), P(11, 1, 1)});
    make({T(0, L"LINE"), P(10, 0, 2), P(11, 1, 2)});
    std::string s = svg();
    EXPECT_TRUE(has(s, "d=\"M0 0 L1 0\" stroke=\"#ff0000\""));
    EXPECT_TRUE(has(s, "d=\"M0 -1 L1 -1\" stroke=\"#0000ff\""));
    EXPECT_TRUE(has(s, "d=\"M0 -2 L1 -2\" stroke=\"#000000\""));  // colour 7 on white
}

TEST_F(SvgTest, LayersOffOrFrozenAreNotDrawn) {
    make({T(0, L"LAYER"), T(2, L"Desligada"), I(62, -3)});
    make({T(0, L"LAYER"), T(2, L"Congelada"), I(70, 1)});
    make({T(0, L"LINE"), T(8, L"Desligada"), P(10, 0, 0), P(11, 7, 0)});
    make({T(0, L"LINE"), T(8, L"Congelada"), P(10, 0, 0), P(11, 8, 0)});
    make({T(0, L"LINE"), P(10, 0, 0), P(11, 9, 0)});
    std::string s = svg();
    EXPECT_FALSE(has(s, "L7 0"));
    EXPECT_FALSE(has(s, "L8 0"));
    EXPECT_TRUE(has(s, "L9 0"));
}

TEST_F(SvgTest, BlockReferencesAreExpanded) {
    make({T(0, L"BLOCK"), T(2, L"Traço"), P(10, 1, 0)});
    make({T(0, L"LINE"), I(62, 0), P(10, 1, 0), P(11, 2, 0)});  // by block
    make({T(0, L"ENDBLK")});
    // scaled by 10, turned a quarter: (1,0)-(2,0) becomes (50,50)-(50,60)
    make({T(0, L"INSERT"), T(2, L"Traço"), P(10, 50, 50), R(41, 10), R(42, 10), R(50, M_PI / 2), I(62, 3)});
    std::string s = svg();
    EXPECT_TRUE(has(s, "d=\"M50 -50 L50 -60\" stroke=\"#00ff00\"")) << s;

    // a 3 x 2 array gives six copies
    make({T(0, L"INSERT"), T(2, L"Traço"), P(10, 0, 0), I(70, 3), I(71, 2), R(44, 5), R(45, 5)});
    std::string a = svg();
    EXPECT_EQ(count(a, "<path"), 7u);
    EXPECT_TRUE(has(a, "d=\"M10 -5 L11 -5\""));

    // a nested reference takes the outer one's colour for by-block
    make({T(0, L"BLOCK"), T(2, L"Dois")});
    make({T(0, L"INSERT"), T(2, L"Traço"), P(10, 0, 0), I(62, 0)});
    make({T(0, L"ENDBLK")});
    make({T(0, L"INSERT"), T(2, L"Dois"), P(10, 0, -20), I(62, 6)});
    EXPECT_TRUE(has(svg(), "d=\"M0 20 L1 20\" stroke=\"#ff00ff\""));
}

TEST_F(SvgTest, PolyfaceMeshesShowTheirVisibleEdgesOnceInPlan) {
    // A box 10 x 4 x 3: top and bottom lie on one another in plan and the upright edges are
    // points, so the plan is its four sides, each drawn once. The face 5-6-7-8 hides the edge
    // from 8 back to 5, which the side face 4-1-5-8 does not hide: it stays.
    make({T(0, L"POLYLINE"), I(66, 1), I(70, 64), I(71, 8), I(72, 6)});
    const double corners[8][3] = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}, {0, 0, 3}, {10, 0, 3}, {10, 4, 3}, {0, 4, 3}};
    for (const auto& c : corners) make({T(0, L"VERTEX"), P(10, c[0], c[1], c[2]), I(70, 192)});
    const int faces[6][4] = {{1, 2, 3, 4}, {5, 6, 7, -8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    for (const auto& f : faces)
        make({T(0, L"VERTEX"), P(10, 0, 0), I(70, 128), I(71, f[0]), I(72, f[1]), I(73, f[2]), I(74, f[3])});
    make({T(0, L"SEQEND")});
    // A triangle with every edge hidden adds nothing.
    make({T(0, L"POLYLINE"), I(66, 1), I(70, 64), I(71, 3), I(72, 1)});
    for (const auto& c : {P(10, 50, 50), P(10, 60, 50), P(10, 55, 58)}) make({T(0, L"VERTEX"), c, I(70, 192)});
    make({T(0, L"VERTEX"), P(10, 0, 0), I(70, 128), I(71, -1), I(72, -2), I(73, -3)});
    make({T(0, L"SEQEND")});
    std::string s = svg();
    EXPECT_EQ(count(s, " L"), 4u) << s;
    for (const char* side : {"M0 0 L10 0", "M10 0 L10 -4", "M10 -4 L0 -4", "M0 -4 L0 0"})
        EXPECT_TRUE(has(s, side)) << side << "\n" << s;
}

TEST_F(SvgTest, TextAnchorsRotationAndEscapes) {
    make({T(0, L"TEXT"), P(10, 0, 0), P(11, 10, 10), R(40, 2), T(1, L"a<b&c"), I(72, 1), I(73, 2)});
    make({T(0, L"TEXT"), P(10, 0, 20), R(40, 2), T(1, L"25%%d"), R(50, M_PI / 2)});
    std::string s = svg();
    EXPECT_TRUE(has(s, "text-anchor=\"middle\""));
    EXPECT_TRUE(has(s, ">a&lt;b&amp;c</text>"));
    EXPECT_TRUE(has(s, "matrix(1 0 0 1 10 -10)"));  // placed at the alignment point
    EXPECT_TRUE(has(s, "y=\"1\""));                  // middle: the baseline goes half a height down
    EXPECT_TRUE(has(s, ">25\xC2\xB0</text>"));       // %%d is the degree sign
    EXPECT_TRUE(has(s, "matrix(0 -1 1 0 0 -20)"));  // a quarter turn: reads upwards
}

TEST_F(SvgTest, BulgesWidthsAndFills) {
    make({T(0, L"LWPOLYLINE"), P(10, 0, 0), R(42, 1), P(10, 10, 0)});
    std::string s = svg();
    EXPECT_TRUE(has(s, "d=\"M0 0 A5 5 0 0 0 10 0\"")) << s;  // a half circle below the chord
    make({T(0, L"LWPOLYLINE"), R(43, 2), P(10, 0, 20), P(10, 10, 20)});
    EXPECT_TRUE(has(svg(), "stroke-width=\"2\""));
    make({T(0, L"LWPOLYLINE"), P(10, 0, 40), R(40, 0), R(41, 4), P(10, 10, 40)});
    std::string t = svg();
    EXPECT_TRUE(has(t, "d=\"M0 -40 L10 -42 L10 -38 L0 -40 Z\" fill=\"#000000\"")) << t;
    make({T(0, L"SOLID"), I(62, 1), P(10, 0, 60), P(11, 4, 60), P(12, 0, 64), P(13, 4, 64)});
    EXPECT_TRUE(has(svg(), "d=\"M0 -60 L4 -60 L4 -64 L0 -64 Z\" fill=\"#ff0000\""));
}

TEST_F(SvgTest, HatchesFillOrClipTheirPattern) {
    make({T(0, L"HATCH"), T(2, L"SOLID"), I(70, 1), I(91, 1), I(92, 2), I(72, 0), I(73, 1), I(93, 3), P(10, 0, 0),
          P(10, 10, 0), P(10, 0, 10), I(97, 0), I(75, 0), I(76, 1), I(98, 0)});
    std::string s = svg();
    EXPECT_TRUE(has(s, "d=\"M0 0 L10 0 L0 -10 Z\" fill=\"#000000\"")) << s;
    make({T(0, L"HATCH"), T(2, L"_USER"), I(76, 0), R(41, 1), I(91, 1), I(92, 2), I(72, 0), I(73, 1), I(93, 4),
          P(10, 20, 0), P(10, 30, 0), P(10, 30, 10), P(10, 20, 10), I(97, 0)});
    std::string t = svg();
    EXPECT_TRUE(has(t, "<clipPath id=\"hatch1\">"));
    EXPECT_TRUE(has(t, "clip-path=\"url(#hatch1)\""));
    // horizontal lines one unit apart across the square: about a dozen
    std::string lines = t.substr(t.find("clip-path=\"url(#hatch1)\""));
    lines = lines.substr(0, lines.find("/>"));
    size_t moves = count(lines, "M");
    EXPECT_GE(moves, 10u);
    EXPECT_LE(moves, 14u);
}

TEST_F(SvgTest, CirclesArcsAndPoints) {
    make({T(0, L"CIRCLE"), P(10, 5, 5), R(40, 2)});
    make({T(0, L"ARC"), P(10, 0, 0), R(40, 10), R(50, 0), R(51, M_PI / 2)});
    make({T(0, L"CIRCLE"), P(10, 5, 5), R(40, 1), P(210, 0, 0, -1)});  // mirrored plane: centre at (-5, 5)
    make({T(0, L"POINT"), P(10, 20, 20)});
    std::string s = svg();
    EXPECT_TRUE(has(s, "<circle cx=\"5\" cy=\"-5\" r=\"2\""));
    EXPECT_TRUE(has(s, "d=\"M10 0 A10 10 0 0 0 0 -10\""));
    EXPECT_TRUE(has(s, "<circle cx=\"-5\" cy=\"-5\" r=\"1\""));
    // the point is a small cross: a horizontal and a vertical stroke through (20, -20)
    std::string shape;
    for (size_t i = 0; i < s.size(); ++i) {
        bool digit = (s[i] >= '0' && s[i] <= '9') || s[i] == '.';
        if (!digit) shape += s[i];
        else if (shape.empty() || shape.back() != '#') shape += '#';
    }
    EXPECT_TRUE(has(shape, "d=\"M# -# L# -# M# -# L# -#\""));
    EXPECT_TRUE(has(s, " -20 M20 -"));
}

TEST_F(SvgTest, EmptyDrawingGivesTheLimits) {
    std::string s = svg();
    EXPECT_TRUE(has(s, "viewBox=\"-21 -318 462 339\"")) << s.substr(0, 300);
    std::filesystem::path bad = std::filesystem::temp_directory_path() / "qv_no_such_dir" / "x.svg";
    std::string error;
    EXPECT_FALSE(qvhost::write_svg(d, bad, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

TEST(SvgDash, PatternsStartWithADashAndRepeatAsAWhole) {
    struct Case {
        std::vector<double> pattern;
        double scale;
        const char* want;
    };
    const Case cases[] = {
        {{6.35, -3.175}, 1, " stroke-dasharray=\"6.35 3.175\""},
        {{6.35, -3.175}, 2, " stroke-dasharray=\"12.7 6.35\""},
        // a complex element between two gaps leaves them side by side: one gap of both
        {{30, -3, -7.5}, 1, " stroke-dasharray=\"30 10.5\""},
        {{12, -3, 0, -3}, 1, " stroke-dasharray=\"12 3 0 3\""},
        {{0, -2.5}, 1, " stroke-dasharray=\"0 2.5\""},
        // starting with a gap: the dash first, the offset keeps the gap at the line's start
        {{-2, 5}, 1, " stroke-dasharray=\"5 2\" stroke-dashoffset=\"5\""},
        // ending with a dash: it joins the first one, which then starts 3 into its length
        {{5, -2, 3}, 1, " stroke-dasharray=\"8 2\" stroke-dashoffset=\"3\""},
        {{}, 1, ""},
        {{5}, 1, ""},
        {{-5}, 1, ""},
        {{6.35, -3.175}, 0, ""},
    };
    for (const Case& c : cases) {
        std::string where;
        for (double v : c.pattern) where += std::to_string(v) + " ";
        EXPECT_EQ(qvhost::svg_dash_attributes(c.pattern, c.scale), c.want) << where << "x " << c.scale;
    }
}

TEST_F(SvgTest, LinesDrawTheirLinetypeDashes) {
    make({T(0, L"LTYPE"), T(2, L"TRACEJADO"), T(3, L"__ __"), R(49, 4), R(49, -2)});
    make({T(0, L"LAYER"), T(2, L"Oculta"), I(62, 7), T(6, L"TRACEJADO")});
    make({T(0, L"LINE"), T(8, L"Oculta"), P(10, 0, 0), P(11, 100, 0)});                    // by layer
    make({T(0, L"LINE"), T(6, L"tracejado"), R(48, 0.5), P(10, 0, 10), P(11, 100, 10)});   // own, half scale
    make({T(0, L"LINE"), T(6, L"Continuous"), T(8, L"Oculta"), P(10, 0, 20), P(11, 100, 20)});
    make({T(0, L"CIRCLE"), T(6, L"TRACEJADO"), P(10, 50, 50), R(40, 10)});
    make({T(0, L"BLOCK"), T(2, L"Peça"), P(10, 0, 0)});
    make({T(0, L"LINE"), T(6, L"BYBLOCK"), P(10, 0, 0), P(11, 1, 0)});
    make({T(0, L"ENDBLK")});
    make({T(0, L"INSERT"), T(2, L"Peça"), T(6, L"TRACEJADO"), P(10, 0, 30), R(41, 10), R(42, 10)});
    std::string s = svg();
    EXPECT_TRUE(has(s, "d=\"M0 0 L100 0\" stroke=\"#000000\" stroke-dasharray=\"4 2\"")) << s;
    EXPECT_TRUE(has(s, "d=\"M0 -10 L100 -10\" stroke=\"#000000\" stroke-dasharray=\"2 1\""));
    EXPECT_TRUE(has(s, "d=\"M0 -20 L100 -20\" stroke=\"#000000\"/>"));
    EXPECT_TRUE(has(s, "r=\"10\" stroke=\"#000000\" stroke-dasharray=\"4 2\""));
    // through a reference scaled by 10, with the reference's linetype
    EXPECT_TRUE(has(s, "d=\"M0 -30 L10 -30\" stroke=\"#000000\" stroke-dasharray=\"40 20\""));

    // LTSCALE scales every pattern
    ASSERT_TRUE(d.set_var(L"LTSCALE", Drawing::Var{5001, 3.0}));
    EXPECT_TRUE(has(svg(), "d=\"M0 0 L100 0\" stroke=\"#000000\" stroke-dasharray=\"12 6\""));
}
