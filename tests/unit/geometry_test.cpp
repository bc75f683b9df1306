#include "session/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qvhost;

namespace {

constexpr double kPi = 3.14159265358979323846;

void expect_point(const Point3& p, double x, double y, double z, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

TEST(Geometry, PolarAngleDistance) {
    expect_point(polar({1, 2, 3}, kPi / 2, 5), 1, 7, 3);
    expect_point(polar({0, 0, 0}, kPi, 2), -2, 0, 0);

    const struct { Point3 a, b; double expected; } angles[] = {
        {{0, 0, 0}, {1, 0, 0}, 0},           {{0, 0, 0}, {0, 1, 0}, kPi / 2},
        {{0, 0, 0}, {-1, 0, 0}, kPi},        {{0, 0, 0}, {0, -1, 0}, 3 * kPi / 2},
        {{0, 0, 0}, {1, -1e-300, 0}, 0},     {{1, 1, 0}, {0, 0, 9}, 5 * kPi / 4},  // z is ignored
        {{2, 2, 0}, {2, 2, 5}, 0},
    };
    for (const auto& c : angles) {
        double a = angle(c.a, c.b);
        EXPECT_NEAR(a, c.expected, 1e-12);
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * kPi);
    }
    EXPECT_DOUBLE_EQ(distance({0, 0, 0}, {2, 3, 6}), 7.0);
    EXPECT_DOUBLE_EQ(distance2d({0, 0, 0}, {3, 4, 100}), 5.0);
}

TEST(Geometry, Inters) {
    // crossing segments; z interpolated along the first line
    auto p = inters({0, 0, 0}, {10, 10, 10}, {0, 10, 0}, {10, 0, 0}, true);
    ASSERT_TRUE(p);
    expect_point(*p, 5, 5, 5);

    // beyond the ends: only unbounded
    EXPECT_FALSE(inters({0, 0, 0}, {1, 0, 0}, {5, -1, 0}, {5, 1, 0}, true));
    p = inters({0, 0, 0}, {1, 0, 0}, {5, -1, 0}, {5, 1, 0}, false);
    ASSERT_TRUE(p);
    expect_point(*p, 5, 0, 0);

    // touching at an end point counts when bounded, also with rounding noise
    EXPECT_TRUE(inters({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 5, 0}, true));
    EXPECT_TRUE(inters({0, 0, 0}, {0.3, 0, 0}, {0.1 + 0.2, -1, 0}, {0.1 + 0.2, 1, 0}, true));

    // parallel, collinear and degenerate lines
    EXPECT_FALSE(inters({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false));
    EXPECT_FALSE(inters({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, false));
    EXPECT_FALSE(inters({0, 0, 0}, {0, 0, 0}, {0, -1, 0}, {0, 1, 0}, false));
    EXPECT_FALSE(inters({0, 0, 0}, {1, 1, 0}, {5, 5, 0}, {5, 5, 0}, false));
}

TEST(Geometry, PointToSegmentAndArc) {
    EXPECT_DOUBLE_EQ(point_segment_distance({5, 3, 0}, {0, 0, 0}, {10, 0, 0}), 3.0);
    EXPECT_DOUBLE_EQ(point_segment_distance({-3, 4, 0}, {0, 0, 0}, {10, 0, 0}), 5.0);  // nearest is an end
    EXPECT_DOUBLE_EQ(point_segment_distance({3, 4, 0}, {0, 0, 0}, {0, 0, 0}), 5.0);   // degenerate
    expect_point(closest_on_segment({12, 1, 0}, {0, 0, 0}, {10, 0, 0}), 10, 0, 0);

    // upper half of the unit circle around the origin
    EXPECT_NEAR(point_arc_distance({0, 3, 0}, {0, 0, 0}, 1, 0, kPi), 2.0, 1e-12);
    EXPECT_NEAR(point_arc_distance({0, 0.5, 0}, {0, 0, 0}, 1, 0, kPi), 0.5, 1e-12);
    EXPECT_NEAR(point_arc_distance({0, -3, 0}, {0, 0, 0}, 1, 0, kPi), std::sqrt(10.0), 1e-12);  // to an end
    EXPECT_NEAR(point_arc_distance({0, 0, 0}, {0, 0, 0}, 2, 0, kPi), 2.0, 1e-12);
    // an arc crossing angle zero (from 270 to 90 degrees, the right half)
    EXPECT_NEAR(point_arc_distance({3, 0, 0}, {0, 0, 0}, 1, 3 * kPi / 2, kPi / 2), 2.0, 1e-12);
    EXPECT_NEAR(point_arc_distance({-3, 0, 0}, {0, 0, 0}, 1, 3 * kPi / 2, kPi / 2), std::sqrt(10.0), 1e-12);
    // equal angles: a full circle
    EXPECT_NEAR(point_arc_distance({-3, 0, 0}, {0, 0, 0}, 1, 1, 1), 2.0, 1e-12);
}

TEST(Geometry, BulgeArcs) {
    // semicircle counter-clockwise from (0,0) to (2,0): passes below, centre (1,0)
    auto arc = bulge_arc({0, 0, 0}, {2, 0, 0}, 1.0);
    ASSERT_TRUE(arc);
    expect_point(arc->center, 1, 0, 0);
    EXPECT_NEAR(arc->radius, 1, 1e-12);
    EXPECT_NEAR(arc->included_angle, kPi, 1e-12);
    EXPECT_NEAR(arc->start_angle, kPi, 1e-12);
    EXPECT_NEAR(arc->end_angle, 0, 1e-12);
    EXPECT_TRUE(arc->ccw);

    // quarter circle clockwise from (0,1) to (1,0) around the origin: bulge -tan(pi/8)
    arc = bulge_arc({0, 1, 0}, {1, 0, 0}, -std::tan(kPi / 8));
    ASSERT_TRUE(arc);
    expect_point(arc->center, 0, 0, 0);
    EXPECT_NEAR(arc->radius, 1, 1e-12);
    EXPECT_FALSE(arc->ccw);
    EXPECT_NEAR(arc->start_angle, 0, 1e-12);       // described counter-clockwise: from p2 ...
    EXPECT_NEAR(arc->end_angle, kPi / 2, 1e-12);   // ... to p1
    EXPECT_NEAR(bulge_segment_length({0, 1, 0}, {1, 0, 0}, -std::tan(kPi / 8)), kPi / 2, 1e-12);
    EXPECT_NEAR(bulge_segment_area({0, 1, 0}, {1, 0, 0}, -std::tan(kPi / 8)), -(kPi / 4 - 0.5), 1e-12);

    EXPECT_FALSE(bulge_arc({0, 0, 0}, {2, 0, 0}, 0.0));
    EXPECT_FALSE(bulge_arc({1, 1, 0}, {1, 1, 0}, 1.0));
    EXPECT_DOUBLE_EQ(bulge_segment_length({0, 0, 0}, {3, 4, 0}, 0.0), 5.0);
}

TEST(Geometry, PolylineAreaAndLength) {
    // unit square, counter-clockwise then clockwise
    std::vector<PolyVertex> sq = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}};
    EXPECT_NEAR(polyline_area(sq), 1.0, 1e-12);
    EXPECT_NEAR(polyline_length(sq, true), 4.0, 1e-12);
    EXPECT_NEAR(polyline_length(sq, false), 3.0, 1e-12);
    std::vector<PolyVertex> cw(sq.rbegin(), sq.rend());
    EXPECT_NEAR(polyline_area(cw), -1.0, 1e-12);

    // a circle of radius 1 as two semicircles
    std::vector<PolyVertex> circle = {{{0, 0, 0}, 1.0}, {{2, 0, 0}, 1.0}};
    EXPECT_NEAR(polyline_area(circle), kPi, 1e-12);
    EXPECT_NEAR(polyline_length(circle, true), 2 * kPi, 1e-12);

    // a 2x2 square whose bottom side bulges outwards by a semicircle: 4 + pi/2
    std::vector<PolyVertex> door = {{{0, 0, 0}, 1.0}, {{2, 0, 0}}, {{2, 2, 0}}, {{0, 2, 0}}};
    EXPECT_NEAR(polyline_area(door), 4 + kPi / 2, 1e-12);
    EXPECT_NEAR(polyline_length(door, true), 6 + kPi, 1e-12);
    // ... and inwards: 4 - pi/2
    door[0].bulge = -1.0;
    EXPECT_NEAR(polyline_area(door), 4 - kPi / 2, 1e-12);

    // far from the origin the area stays precise
    std::vector<Point3> far = {{1e7, 1e7, 0}, {1e7 + 3, 1e7, 0}, {1e7 + 3, 1e7 + 2, 0}, {1e7, 1e7 + 2, 0}};
    EXPECT_NEAR(polygon_area(far), 6.0, 1e-9);

    EXPECT_EQ(polyline_area({}), 0.0);
    EXPECT_EQ(polyline_area({{{5, 5, 0}}}), 0.0);
    EXPECT_EQ(polyline_length({}, true), 0.0);
}

TEST(TextBox, AdvanceTable) {
    const std::pair<wchar_t, double> table[] = {
        {L' ', 0.5}, {L'i', 0.5}, {L'l', 0.5}, {L'I', 0.5}, {L'1', 0.5}, {L'.', 0.5}, {L'í', 0.5},
        {L'm', 0.9}, {L'W', 0.9}, {L'@', 0.9}, {L'Æ', 0.9},
        {L'A', 0.7}, {L'Ç', 0.7}, {L'Ã', 0.7}, {L'Z', 0.7},
        {L'a', 0.6}, {L'ç', 0.6}, {L'é', 0.6}, {L'0', 0.6}, {L'8', 0.6}, {L'+', 0.6}};
    for (auto [c, w] : table) EXPECT_DOUBLE_EQ(char_advance(c), w) << int(c);
}

TEST(TextBox, BoxesOfTexts) {
    struct Case {
        const wchar_t* text;
        double h, wf, oblique;
        double llx, lly, urx, ury;
    };
    const double t15 = std::tan(15 * kPi / 180);
    const Case cases[] = {
        {L"AB", 10, 1, 0, 0, 0, 14, 10},
        {L"Ação", 2, 1, 0, 0, -0.4, 2 * (0.7 + 0.6 + 0.6 + 0.6), 2},  // the cedilla hangs below
        {L"gato", 1, 0.5, 0, 0, -0.2, 0.5 * (0.6 + 0.6 + 0.5 + 0.6), 1},  // t is narrow
        {L"AB", 10, 1, 15 * kPi / 180, 0, 0, 14 + 10 * t15, 10},
        {L"py", 10, 1, 15 * kPi / 180, -2 * t15, -2, 12 + 10 * t15, 10},
        {L"AB", 10, 1, -15 * kPi / 180, -10 * t15, 0, 14, 10},
        {L"%%c50", 1, 1, 0, 0, 0, 1.8, 1},       // diameter sign plus two digits
        {L"%%uTT%%u", 1, 1, 0, 0, 0, 1.4, 1},    // underline codes take no room
        {L"100%%%", 1, 1, 0, 0, 0, 0.5 + 1.2 + 0.9, 1},
        {L"A", -10, -1, 0, 0, 0, 7, 10},         // magnitudes
        {L"", 10, 1, 0, 0, 0, 0, 0},
        {L"AB", 0, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TextExtents b = textbox(c.text, c.h, c.wf, c.oblique);
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        expect_point(b.lower_left, c.llx, c.lly, 0, 1e-12);
        expect_point(b.upper_right, c.urx, c.ury, 0, 1e-12);
    }
}

}  // namespace
