// Geometry of the editing commands: transforms of stored entities, curves, BREAK / TRIM splits
// and offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "commands/geometry_ops.h"
#include "db/drawing.h"
#include "db/geometry.h"

using namespace qvdb;
using qvhost::Curve;

namespace {

constexpr double kPi = geo::kPi;

// Shorthand builders for one group: a code paired with a text, real, point or 64-bit integer
// value. The code is narrowed to int16_t, so every code used here must fit in that range. The
// point builder defaults z to 0, so 2D cases can omit it.
Group T(int code, const std::wstring& s) { return Group{int16_t(code), s}; }
Group R(int code, double v) { return Group{int16_t(code), v}; }
Group P(int code, double x, double y, double z = 0) { return Group{int16_t(code), Point3{x, y, z}}; }
Group I(int code, int64_t v) { return Group{int16_t(code), v}; }

// Copies each wide character into one byte, so only ASCII text survives unchanged. It is used only
// to print error texts in failure messages.
std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Each test gets a fresh Drawing in `d`, so handles and entities never leak from one test into the
// next.
class GeometryOps : public ::testing::Test {
protected:
    Drawing d;

    // Records a non-fatal failure carrying the drawing's error text when creation fails. The
    // caller still receives the handle, which starts at 0 before the call, so callers assert it is
    // non-zero before using it.
    Handle make(std::vector<Group> list) {
        Handle h = 0;
        Status st = d.make(list, &h);
        EXPECT_TRUE(st.ok) << narrow(st.error);
        return h;
    }
    // Returns the nth group (counting from 0) with the given code. The post-decrement skips `nth`
    // earlier matches: with nth = 1 the first code-10 group is passed over and the second is
    // returned. Returns null when the entity or the group is absent.
    const Group* group(Handle h, int code, int nth = 0) {
        const Entity* e = d.entity(h);
        if (!e) return nullptr;
        for (const Group& g : e->groups)
            if (g.code == code && nth-- == 0) return &g;
        return nullptr;
    }
    // A missing group yields the far-off point 1e300, so expect_point fails with a visible value
    // instead of dereferencing null.
    Point3 pt(Handle h, int code, int nth = 0) {
        const Group* g = group(h, code, nth);
        return g ? g->point() : Point3{1e300, 1e300, 1e300};
    }
    // Missing reals read as 1e300 for the same reason, so any expected value fails to match.
    double real(Handle h, int code, int nth = 0) {
        const Group* g = group(h, code, nth);
        return g ? g->real() : 1e300;
    }
    // Missing integers read as -999, a value no expected integer here uses.
    int64_t integer(Handle h, int code) {
        const Group* g = group(h, code);
        return g ? g->integer() : -999;
    }
    // Live main entities whose handle is `after` or later, in order.
    std::vector<Handle> made_after(Handle after) {
        // Filters by handle value, so entities created before `after` are never counted. Erased
        // entities that main_entities still lists are skipped.
        std::vector<Handle> out;
        for (Handle h : d.main_entities())
            if (h >= after && !d.entity(h)->erased) out.push_back(h);
        return out;
    }
};

// Compares each coordinate within 1e-9. `what` tags the failure so a caller can tell the points of
// one check apart.
void expect_point(const Point3& got, double x, double y, double z = 0, const char* what = "") {
    EXPECT_NEAR(got.x, x, 1e-9) << what;
    EXPECT_NEAR(got.y, y, 1e-9) << what;
    EXPECT_NEAR(got.z, z, 1e-9) << what;
}

// Maps any angle into [0, 2π). Values within 1e-9 below 2π fold to 0, so 0 and 2π compare equal.
// Example: -π/2 becomes 3π/2, and 2π - 1e-12 becomes 0.
double norm_angle(double a) {
    a = std::fmod(a, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    if (a > 2 * kPi - 1e-9) a = 0;
    return a;
}

// ------------------------------------------------------------------ transforms

struct TransformCase {
    const char* name;
    std::vector<Group> list;
    // Held as a factory, so each case builds its matrix only when it runs.
    std::function<geo::Matrix()> matrix;
    // Passed straight to transform_entity; it decides whether mirrored text reads backwards.
    bool mirror_text;
    std::vector<std::pair<int, Point3>> points;  // expected point groups (first of each code)
    std::vector<std::pair<int, double>> reals;   // expected reals (angles compared modulo 2 pi)
    // Expected integer groups, also taken from the first group of each code.
    std::vector<std::pair<int, int64_t>> ints;
};

// Mirror line through the origin and (0,1,0), the Y axis: (x, y, z) becomes (-x, y, z).
const geo::Matrix kMirrorY = qvhost::mirror_about(Point3{0, 0, 0}, Point3{0, 1, 0});

std::vector<TransformCase> transform_cases() {
    // Worked cases. An arc centred at (10,0) running from 0 to π/2, mirrored in the Y axis, is
    // centred at (-10,0). Because mirroring reverses direction, its span becomes π/2 to π. Block
    // "rotated and scaled": the insert point (1,0) is scaled by 3 to (3,0), then turned a quarter
    // to (0,3). The scales 1 and 2 become 3 and 6, and z scale 43 becomes 3. An ellipse spanning
    // parameters 0 to π/2 becomes 3π/2 to 2π.
    return {
        {"line moved", {T(0, L"LINE"), P(10, 0, 0), P(11, 10, 0)}, [] { return qvhost::translation({5, 0, 0}); }, false,
         {{10, {5, 0, 0}}, {11, {15, 0, 0}}}, {}, {}},
        {"line turned a quarter exactly", {T(0, L"LINE"), P(10, 0, 0), P(11, 10, 0)},
         [] { return qvhost::rotation_about({0, 0, 0}, {0, 0, 1}, kPi / 2); }, false, {{11, {0, 10, 0}}}, {}, {}},
        {"line rotated about another base", {T(0, L"LINE"), P(10, 5, 0), P(11, 6, 0)},
         [] { return qvhost::rotation_about({5, 0, 0}, {0, 0, 1}, kPi); }, false, {{10, {5, 0, 0}}, {11, {4, 0, 0}}}, {}, {}},
        {"arc mirrored: angles swap ends",
         {T(0, L"ARC"), P(10, 10, 0), R(40, 5), R(50, 0), R(51, kPi / 2)}, [] { return kMirrorY; }, false,
         {{10, {-10, 0, 0}}}, {{40, 5}, {50, kPi / 2}, {51, kPi}}, {}},
        {"arc rotated", {T(0, L"ARC"), P(10, 0, 0), R(40, 2), R(50, 0), R(51, kPi / 2)},
         [] { return qvhost::rotation_about({0, 0, 0}, {0, 0, 1}, kPi / 2); }, false, {}, {{50, kPi / 2}, {51, kPi}}, {}},
        {"circle scaled about the origin", {T(0, L"CIRCLE"), P(10, 5, 5), R(40, 3)},
         [] { return qvhost::scaling_about({0, 0, 0}, 2); }, false, {{10, {10, 10, 0}}}, {{40, 6}}, {}},
        {"polyline mirrored: bulges change sign, widths stay",
         {T(0, L"LWPOLYLINE"), I(90, 2), I(70, 0), P(10, 1, 0), R(40, 1), R(41, 2), R(42, 0.5), P(10, 5, 0)},
         [] { return kMirrorY; }, false, {{10, {-1, 0, 0}}}, {{40, 1}, {41, 2}, {42, -0.5}}, {}},
        {"polyline scaled: widths scale", {T(0, L"LWPOLYLINE"), I(90, 2), I(70, 0), P(10, 1, 0), R(40, 1), R(41, 2), P(10, 5, 0)},
         [] { return qvhost::scaling_about({0, 0, 0}, 2); }, false, {{10, {2, 0, 0}}}, {{40, 2}, {41, 4}}, {}},
        {"text mirrored with MIRRTEXT 0 reads forwards, right-justified at the mirrored point",
         {T(0, L"TEXT"), P(10, 10, 0), R(40, 2.5), T(1, L"Sala"), R(50, 0)}, [] { return kMirrorY; }, false,
         {{10, {-10, 0, 0}}, {11, {-10, 0, 0}}}, {{50, 0}, {40, 2.5}}, {{72, 2}}},
        {"text mirrored with MIRRTEXT 1 is written backwards",
         {T(0, L"TEXT"), P(10, 10, 0), R(40, 2.5), T(1, L"Sala"), R(50, 0)}, [] { return kMirrorY; }, true,
         {{10, {-10, 0, 0}}}, {{50, 0}}, {{71, 2}}},
        {"text mirrored across a horizontal line hangs from the baseline",
         {T(0, L"TEXT"), P(10, 10, 5), R(40, 2.5), T(1, L"Sala"), R(50, 0)},
         [] { return qvhost::mirror_about({0, 0, 0}, {1, 0, 0}); }, false, {{11, {10, -5, 0}}}, {{50, 0}}, {{73, 3}}},
        {"block mirrored: X scale negative", {T(0, L"INSERT"), T(2, L"B"), P(10, 10, 0), R(41, 1), R(42, 1), R(50, 0)},
         [] { return kMirrorY; }, false, {{10, {-10, 0, 0}}}, {{41, -1}, {42, 1}, {50, 0}}, {}},
        {"block rotated and scaled", {T(0, L"INSERT"), T(2, L"B"), P(10, 1, 0), R(41, 1), R(42, 2), R(50, 0)},
         [] { return qvhost::rotation_about({0, 0, 0}, {0, 0, 1}, kPi / 2) * qvhost::scaling_about({0, 0, 0}, 3); },
         false, {{10, {0, 3, 0}}}, {{41, 3}, {42, 6}, {43, 3}, {50, kPi / 2}}, {}},
        {"ellipse mirrored: parameters run the other way",
         {T(0, L"ELLIPSE"), P(10, 0, 0), P(11, 10, 0), R(40, 0.5), R(41, 0), R(42, kPi / 2)}, [] { return kMirrorY; },
         false, {{11, {-10, 0, 0}}}, {{41, 3 * kPi / 2}, {42, 2 * kPi}}, {}},
    };
}

// All cases share one drawing. Block B is defined first, holding a single line, so the INSERT
// cases name an existing block.
TEST_F(GeometryOps, TransformTable) {
    make({T(0, L"BLOCK"), T(2, L"B"), P(10, 0, 0)});
    make({T(0, L"LINE"), P(10, 0, 0), P(11, 1, 0)});
    make({T(0, L"ENDBLK")});
    for (const TransformCase& c : transform_cases()) {
        SCOPED_TRACE(c.name);
        Handle h = make(c.list);
        // ASSERT stops the whole table at the first case that cannot be created or transformed.
        // SCOPED_TRACE names that case.
        ASSERT_NE(h, 0u);
        std::wstring error;
        ASSERT_TRUE(qvhost::transform_entity(d, h, c.matrix(), c.mirror_text, &error)) << narrow(error);
        for (auto& [code, p] : c.points) expect_point(pt(h, code), p.x, p.y, p.z);
        for (auto& [code, v] : c.reals) {
            // Codes 50 and 51 are angles for every type. For an ellipse, 41 and 42 are parameters
            // and are compared as angles too.
            bool angle = code == 50 || code == 51 || (c.list[0].text() == L"ELLIPSE" && (code == 41 || code == 42));
            // End parameter 42 is compared raw, so an expected 2π stays above a start of 3π/2
            // rather than folding to 0.
            if (angle && code != 42) {
                EXPECT_NEAR(norm_angle(real(h, code)), norm_angle(v), 1e-9) << code;
            } else {
                EXPECT_NEAR(real(h, code), v, 1e-9) << code;
            }
        }
        for (auto& [code, v] : c.ints) EXPECT_EQ(integer(h, code), v) << code;
    }
}

// A quarter turn about +X maps (x, y, z) to (x, -z, y). The circle's normal (0,0,1) becomes
// (0,-1,0), and its centre (3,4,0) becomes (3,0,4).
TEST_F(GeometryOps, RotationAboutAHorizontalAxisTiltsAPlanarEntity) {
    Handle h = make({T(0, L"CIRCLE"), P(10, 3, 4), R(40, 2)});
    ASSERT_TRUE(qvhost::transform_entity(d, h, qvhost::rotation_about({0, 0, 0}, {1, 0, 0}, kPi / 2), false, nullptr));
    // Group 210 holds the extrusion normal written by the transform.
    Point3 n = pt(h, 210);
    expect_point(n, 0, -1, 0, "normal");
    // the centre, read back through the new object coordinate system, is the turned world point
    Point3 w = geo::ocs_matrix(n).apply(pt(h, 10));
    expect_point(w, 3, 0, 4, "centre");
}

// The handle `make` returns for SEQEND is then used as the polyline itself. Its children are read
// as vertices, and it is rewritten with type POLYLINE.
TEST_F(GeometryOps, CopyKeepsVerticesAndExtendedData) {
    d.register_app(L"QV_TEST");
    Handle h = make({T(0, L"POLYLINE"), I(66, 1), P(10, 0, 0), I(70, 1)});
    make({T(0, L"VERTEX"), P(10, 0, 0)});
    make({T(0, L"VERTEX"), P(10, 4, 0), R(42, 1)});
    make({T(0, L"VERTEX"), P(10, 4, 4)});
    Handle done = make({T(0, L"SEQEND")});
    (void)h;
    // Replaces the group list: -1 keeps the handle, and -3 opens extended data with the registered
    // application and one 1000 string. register_app above comes first, so the application name is
    // known.
    ASSERT_TRUE(d.modify(done, {Group{-1, int64_t(done)}, T(0, L"POLYLINE"), Group{-3, int64_t(0)}, T(1001, L"QV_TEST"),
                                T(1000, L"marca")})
                    .ok);
    std::wstring error;
    Handle copy = qvhost::copy_entity(d, done, &error);
    ASSERT_NE(copy, 0u) << narrow(error);
    // Moving the copy by 10 along X takes vertex 1 from (4,0) to (14,0). A translation leaves the
    // bulge of 1 unchanged.
    ASSERT_TRUE(qvhost::transform_entity(d, copy, qvhost::translation({10, 0, 0}), false, &error)) << narrow(error);
    std::vector<Handle> verts;
    for (Handle c : d.children(copy))
        if (d.entity(c)->type == L"VERTEX") verts.push_back(c);
    // Copying brings along all three vertices of the original.
    ASSERT_EQ(verts.size(), 3u);
    expect_point(pt(verts[1], 10), 14, 0);
    EXPECT_DOUBLE_EQ(real(verts[1], 42), 1);
    ASSERT_EQ(d.entity(copy)->xdata.size(), 1u);
    EXPECT_EQ(d.entity(copy)->xdata[0].groups[0].text(), L"marca");
    // the original did not move
    expect_point(pt(d.children(done)[1], 10), 4, 0);
}

// ------------------------------------------------------------------ curves

TEST_F(GeometryOps, CurveOfAPolylineWithABulge) {
    // a half circle of radius 5 from (0,0) to (10,0), then back along the X axis
    Handle h = make({T(0, L"LWPOLYLINE"), I(90, 2), I(70, 1), P(10, 0, 0), R(42, 1), P(10, 10, 0)});
    // Curve parameters are arc lengths. The closed run is a half circle of radius 5, length 5π,
    // plus the closing chord of 10. Half the arc, 5π/2, lands at (5,-5). The enclosed area is the
    // half disc 25π/2; fabs ignores the sign, which follows direction.
    auto c = qvhost::entity_curve(d, h);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->pieces.size(), 2u);
    EXPECT_TRUE(c->closed);
    EXPECT_NEAR(c->length, 5 * kPi + 10, 1e-9);
    // a bulge of 1 turns counter-clockwise: below the chord
    expect_point(c->point(5 * kPi / 2), 5, -5);
    EXPECT_NEAR(std::fabs(qvhost::curve_area(*c)), kPi * 25 / 2, 1e-9);
}

// Hits are parameters along the first curve given. Line a runs from (10,0) to (0,0), so b's start
// at (5,0) sits 5 along it. The circle of radius 2 at (5,0) crosses a at x = 7 and x = 3, which
// are 3 and 7 along a.
TEST_F(GeometryOps, IntersectionsCountTouchingEnds) {
    Handle a = make({T(0, L"LINE"), P(10, 10, 0), P(11, 0, 0)});
    Handle b = make({T(0, L"LINE"), P(10, 5, 0), P(11, 5, 10)});  // starts on a
    Handle c = make({T(0, L"CIRCLE"), P(10, 5, 0), R(40, 2)});
    auto ca = qvhost::entity_curve(d, a), cb = qvhost::entity_curve(d, b), cc = qvhost::entity_curve(d, c);
    auto hits = qvhost::curve_intersections(*ca, *cb);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0], 5, 1e-9);
    hits = qvhost::curve_intersections(*ca, *cc);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[0], 3, 1e-9);
    EXPECT_NEAR(hits[1], 7, 1e-9);
    hits = qvhost::curve_intersections(*cc, *ca);  // on the circle: at angle 0 and pi
    // On the circle the parameter is also arc length. The hit at angle π lies π × 2 = 2π along it.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[0], 0, 1e-9);
    EXPECT_NEAR(hits[1], 2 * kPi, 1e-9);
}

// ------------------------------------------------------------------ BREAK / TRIM pieces

struct Piece {
    std::wstring type;
    // For polylines, each vertex is listed in order, so the closed case checks where the opened
    // run begins.
    std::vector<Point3> ends;  // LINE: 10 and 11; ARC: start and end points; polylines: every vertex
};

struct SplitCase {
    // `first` and `second` need not lie on the curve; the test projects both to parameters before
    // breaking.
    const char* name;
    std::vector<Group> list;
    Point3 first, second;  // break points (projected onto the curve)
    std::vector<Piece> expected;
    // True when the first surviving piece reuses the original entity's handle, false when every
    // piece is a new entity.
    bool keeps_handle;
};

// Arc ends are computed from centre, radius and angles in the z = 0 plane, ignoring any normal.
// POLYLINE ends come from the VERTEX children. Other types yield an empty list.
std::vector<Point3> ends_of(Drawing& d, Handle h) {
    const Entity* e = d.entity(h);
    std::vector<Point3> out;
    if (e->type == L"LINE") {
        out = {e->find(10)->point(), e->find(11)->point()};
    } else if (e->type == L"ARC") {
        Point3 c = e->find(10)->point();
        double r = e->find(40)->real();
        for (int code : {50, 51}) {
            double a = e->find(code)->real();
            out.push_back(Point3{c.x + r * std::cos(a), c.y + r * std::sin(a), 0});
        }
    } else if (e->type == L"LWPOLYLINE") {
        for (const Group& g : e->groups)
            if (g.code == 10) out.push_back(g.point());
    } else if (e->type == L"POLYLINE") {
        for (Handle c : d.children(h))
            if (d.entity(c)->type == L"VERTEX") out.push_back(d.entity(c)->find(10)->point());
    }
    return out;
}

// Worked cases. The reversed points (15,1) and (5,-1) project to 15 and 5, giving the same gap, so
// remove_span must order its parameters. On the arc of radius 10, (10,10) projects to angle π/4
// and (0,20) to π/2, so that span goes. The circle loses 0 to π/2 and becomes the arc from π/2
// round to 0. The closed square loses (5,0) to (10,5) and reopens starting at (10,5).
std::vector<SplitCase> split_cases() {
    return {
        {"line: a 10-unit gap between 5 and 15", {T(0, L"LINE"), P(10, 0, 0), P(11, 20, 0)}, {5, 0, 0}, {15, 0, 0},
         {{L"LINE", {{0, 0, 0}, {5, 0, 0}}}, {L"LINE", {{15, 0, 0}, {20, 0, 0}}}}, true},
        {"line: points given in reverse order", {T(0, L"LINE"), P(10, 0, 0), P(11, 20, 0)}, {15, 1, 0}, {5, -1, 0},
         {{L"LINE", {{0, 0, 0}, {5, 0, 0}}}, {L"LINE", {{15, 0, 0}, {20, 0, 0}}}}, true},
        {"line: second point past the end shortens it", {T(0, L"LINE"), P(10, 0, 0), P(11, 20, 0)}, {15, 0, 0},
         {30, 0, 0}, {{L"LINE", {{0, 0, 0}, {15, 0, 0}}}}, true},
        {"line: both points past the end change nothing", {T(0, L"LINE"), P(10, 0, 0), P(11, 20, 0)}, {25, 0, 0},
         {30, 0, 0}, {{L"LINE", {{0, 0, 0}, {20, 0, 0}}}}, true},
        {"line: one point splits it without a gap", {T(0, L"LINE"), P(10, 0, 0), P(11, 20, 0)}, {8, 0, 0}, {8, 0, 0},
         {{L"LINE", {{0, 0, 0}, {8, 0, 0}}}, {L"LINE", {{8, 0, 0}, {20, 0, 0}}}}, true},
        {"line: z follows the line", {T(0, L"LINE"), P(10, 0, 0, 0), P(11, 10, 0, 10)}, {2, 0, 0}, {4, 0, 0},
         {{L"LINE", {{0, 0, 0}, {2, 0, 2}}}, {L"LINE", {{4, 0, 4}, {10, 0, 10}}}}, true},
        {"arc", {T(0, L"ARC"), P(10, 0, 0), R(40, 10), R(50, 0), R(51, kPi)}, {10, 10, 0}, {0, 20, 0},
         {{L"ARC", {{10, 0, 0}, {10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), 0}}},
          {L"ARC", {{0, 10, 0}, {-10, 0, 0}}}},
         true},
        {"circle becomes the arc left counter-clockwise from the second point",
         {T(0, L"CIRCLE"), P(10, 0, 0), R(40, 10)}, {10, 0, 0}, {0, 10, 0}, {{L"ARC", {{0, 10, 0}, {10, 0, 0}}}}, false},
        {"open polyline across a vertex",
         {T(0, L"LWPOLYLINE"), I(90, 3), I(70, 0), P(10, 0, 0), P(10, 10, 0), P(10, 10, 10)}, {5, 0, 0}, {10, 5, 0},
         {{L"LWPOLYLINE", {{0, 0, 0}, {5, 0, 0}}}, {L"LWPOLYLINE", {{10, 5, 0}, {10, 10, 0}}}}, true},
        {"closed polyline opens round the gap",
         {T(0, L"LWPOLYLINE"), I(90, 4), I(70, 1), P(10, 0, 0), P(10, 10, 0), P(10, 10, 10), P(10, 0, 10)}, {5, 0, 0},
         {10, 5, 0}, {{L"LWPOLYLINE", {{10, 5, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {5, 0, 0}}}}, true},
        {"old-style polyline is made again",
         {T(0, L"POLYLINE"), I(66, 1), P(10, 0, 0), I(70, 0)}, {3, 0, 0}, {7, 0, 0},
         {{L"POLYLINE", {{0, 0, 0}, {3, 0, 0}}}, {L"POLYLINE", {{7, 0, 0}, {10, 0, 0}}}}, false},
    };
}

// `before` is the next handle to be given out, so made_after sees only this case's entities.
TEST_F(GeometryOps, BreakTable) {
    for (const SplitCase& c : split_cases()) {
        SCOPED_TRACE(c.name);
        Handle before = d.handle_seed();
        Handle h = make(c.list);
        // Old-style polylines get two vertices, (0,0) and (10,0), and `h` becomes the handle
        // returned for SEQEND.
        if (c.list[0].text() == L"POLYLINE") {
            make({T(0, L"VERTEX"), P(10, 0, 0)});
            make({T(0, L"VERTEX"), P(10, 10, 0)});
            h = make({T(0, L"SEQEND")});
        }
        ASSERT_NE(h, 0u);
        // param() projects a point onto the curve and returns its arc-length parameter.
        auto curve = qvhost::entity_curve(d, h);
        ASSERT_TRUE(curve);
        std::vector<Handle> left;
        std::wstring error;
        ASSERT_TRUE(qvhost::remove_span(d, h, curve->param(c.first), curve->param(c.second), &left, &error))
            << narrow(error);
        ASSERT_EQ(left.size(), c.expected.size());
        EXPECT_EQ(left.front() == h, c.keeps_handle);
        // Only the pieces may remain live, so when the handle is not kept the original must have
        // been erased.
        EXPECT_EQ(made_after(before).size(), c.expected.size()) << "the pieces are the only entities left";
        for (size_t i = 0; i < left.size(); ++i) {
            EXPECT_EQ(d.entity(left[i])->type, c.expected[i].type);
            std::vector<Point3> ends = ends_of(d, left[i]);
            ASSERT_EQ(ends.size(), c.expected[i].ends.size()) << "piece " << i;
            for (size_t k = 0; k < ends.size(); ++k) {
                const Point3& e = c.expected[i].ends[k];
                expect_point(ends[k], e.x, e.y, e.z, "end");
            }
        }
        // Erases this case's pieces so each case leaves the drawing without its leftovers.
        for (Handle x : made_after(before)) d.erase(x, true);
    }
}

// Raw parameters 5 and 15 are lengths along the 20-unit line, leaving the two pieces 0–5 and
// 15–20.
TEST_F(GeometryOps, PiecesKeepLayerColourLinetypeAndExtendedData) {
    d.register_app(L"QV_TEST");
    Handle h = make({T(0, L"LINE"), T(8, L"Paredes"), I(62, 3), T(6, L"Continuous"), P(10, 0, 0), P(11, 20, 0),
                     Group{-3, int64_t(0)}, T(1001, L"QV_TEST"), T(1000, L"parede")});
    std::vector<Handle> left;
    ASSERT_TRUE(qvhost::remove_span(d, h, 5, 15, &left, nullptr));
    ASSERT_EQ(left.size(), 2u);
    for (Handle p : left) {
        EXPECT_EQ(group(p, 8)->text(), L"Paredes");
        EXPECT_EQ(integer(p, 62), 3);
        EXPECT_EQ(group(p, 6)->text(), L"Continuous");
        ASSERT_EQ(d.entity(p)->xdata.size(), 1u);
        EXPECT_EQ(d.entity(p)->xdata[0].groups[0].text(), L"parede");
    }
}

// The first segment tapers from width 0 to 2. The second, bulge 1 from (10,0) to (20,0), is a half
// circle of radius 5 and length 5π. The end parameter 10 + 5π/2 is halfway round it, at (15,-5).
TEST_F(GeometryOps, PolylinePiecesKeepWidthsAndBulges) {
    // widths 0 -> 2 along the first segment; a half-circle bulge on the second
    Handle h = make({T(0, L"LWPOLYLINE"), I(90, 3), I(70, 0), P(10, 0, 0), R(40, 0), R(41, 2), P(10, 10, 0), R(42, 1),
                     P(10, 20, 0)});
    std::vector<Handle> left;
    // from the middle of the first segment to the top of the arc
    ASSERT_TRUE(qvhost::remove_span(d, h, 5, 10 + 5 * kPi / 2, &left, nullptr));
    ASSERT_EQ(left.size(), 2u);
    // The break at length 5 is halfway along the 0 → 2 taper, so the first piece ends with width
    // 1.
    EXPECT_NEAR(real(left[0], 40, 0), 0, 1e-9);
    EXPECT_NEAR(real(left[0], 41, 0), 1, 1e-9);  // half way up the taper
    // the second piece is a quarter circle: bulge tan(pi/8), from (15,-5) to (20,0)
    expect_point(pt(left[1], 10, 0), 15, -5);
    // Bulge is tan of a quarter of the included angle: a quarter circle of π/2 gives tan(π/8).
    EXPECT_NEAR(real(left[1], 42, 0), std::tan(kPi / 8), 1e-9);
    expect_point(pt(left[1], 10, 1), 20, 0);
}

// A circle cut at one point leaves no span to remove, so the call fails with a message. The circle
// must stay live, and a null `left` is accepted.
TEST_F(GeometryOps, CircleCannotBreakAtOnePoint) {
    Handle h = make({T(0, L"CIRCLE"), P(10, 0, 0), R(40, 10)});
    std::wstring error;
    EXPECT_FALSE(qvhost::remove_span(d, h, 3, 3, nullptr, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(d.entity(h)->erased);
}

// ------------------------------------------------------------------ offsets

TEST_F(GeometryOps, OffsetTable) {
    struct Case {
        const char* name;
        std::vector<Group> list;
        // Signed offset distance: positive moves to the left of the curve's direction.
        double left;
        std::vector<Point3> vertices;  // of the new entity (LINE: 10, 11)
        // A radius of 0 means the case checks no radius.
        double radius;
    };
    // Worked cases. The line from (0,0) to (10,0) moved 2 to the left lies at y = 2. A
    // counter-clockwise circle has its inside on the left, so -1 grows radius 5 to 6. The square's
    // -1 pushes each side out, and the corners extend to meet at (-1,-1) through (-1,11). The open
    // run (0,0)→(10,0)→(10,10) offset 1 to the left meets its inner corner at (9,1).
    std::vector<Case> cases = {
        {"line to the left", {T(0, L"LINE"), P(10, 0, 0), P(11, 10, 0)}, 2, {{0, 2, 0}, {10, 2, 0}}, 0},
        {"circle outwards (right of a counter-clockwise run)", {T(0, L"CIRCLE"), P(10, 0, 0), R(40, 5)}, -1, {}, 6},
        {"square outwards, corners meet",
         {T(0, L"LWPOLYLINE"), I(90, 4), I(70, 1), P(10, 0, 0), P(10, 10, 0), P(10, 10, 10), P(10, 0, 10)},
         -1,
         {{-1, -1, 0}, {11, -1, 0}, {11, 11, 0}, {-1, 11, 0}},
         0},
        {"open polyline inwards", {T(0, L"LWPOLYLINE"), I(90, 3), I(70, 0), P(10, 0, 0), P(10, 10, 0), P(10, 10, 10)}, 1,
         {{0, 1, 0}, {9, 1, 0}, {9, 10, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Handle h = make(c.list);
        std::wstring error;
        Handle o = qvhost::offset_entity(d, h, c.left, &error);
        ASSERT_NE(o, 0u) << narrow(error);
        // Circles are checked through group 40 only; ends_of gives no points for them, matching
        // their empty vertex list.
        if (c.radius > 0) {
            EXPECT_NEAR(real(o, 40), c.radius, 1e-9);
        }
        std::vector<Point3> got = ends_of(d, o);
        ASSERT_EQ(got.size(), c.vertices.size());
        for (size_t i = 0; i < got.size(); ++i) expect_point(got[i], c.vertices[i].x, c.vertices[i].y);
        // The offset polyline keeps the open or closed flag of the source.
        if (c.list[0].text() == L"LWPOLYLINE") {
            EXPECT_EQ(integer(o, 70), integer(h, 70));
        }
    }
}

// side_of gives 1 for a point left of the curve's direction and -1 for the right. For the line
// along +X, y = 3 is left.
TEST_F(GeometryOps, SideOfACurve) {
    Handle h = make({T(0, L"LINE"), P(10, 0, 0), P(11, 10, 0)});
    auto c = qvhost::entity_curve(d, h);
    EXPECT_EQ(qvhost::side_of(*c, Point3{5, 3, 0}), 1);
    EXPECT_EQ(qvhost::side_of(*c, Point3{5, -3, 0}), -1);
    Handle k = make({T(0, L"CIRCLE"), P(10, 0, 0), R(40, 5)});
    auto cc = qvhost::entity_curve(d, k);
    EXPECT_EQ(qvhost::side_of(*cc, Point3{1, 0, 0}), 1);  // inside a counter-clockwise circle is its left
    EXPECT_EQ(qvhost::side_of(*cc, Point3{9, 0, 0}), -1);
}

}  // namespace
