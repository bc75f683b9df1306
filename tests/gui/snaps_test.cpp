// Object snaps and ortho on a small fixture: two crossing lines, a circle crossed by a line,
// a quarter arc and a polyline with a half-circle bulge.
#include <QtTest>
#include <cmath>

#include "db/drawing.h"
#include "gui/snaps.h"

using namespace qvgui;

namespace {

// One overload per value kind, so each group stores the type the fixture means; a plain int value
// would match the double and the int64_t overloads equally well, which is why integer values are
// written as int64_t(...).
qvdb::Group G(int code, std::wstring v) { return qvdb::Group{int16_t(code), std::move(v)}; }
qvdb::Group G(int code, double v) { return qvdb::Group{int16_t(code), v}; }
qvdb::Group G(int code, qvdb::Point3 v) { return qvdb::Group{int16_t(code), v}; }
qvdb::Group G(int code, int64_t v) { return qvdb::Group{int16_t(code), v}; }

// The drawing and the made flag are static, so the six entities are made on the first call only
// and later rows reuse them; the shapes are rebuilt on every call from the drawing's main
// entities, joining whatever entity_shapes returns for each.
std::vector<Shape> fixture_shapes() {
    static qvdb::Drawing d;
    static bool made = false;
    if (!made) {
        made = true;
        std::vector<std::vector<qvdb::Group>> lists = {
            {G(0, L"LINE"), G(10, qvdb::Point3{0, 0, 0}), G(11, qvdb::Point3{10, 0, 0})},
            {G(0, L"LINE"), G(10, qvdb::Point3{5, -5, 0}), G(11, qvdb::Point3{5, 15, 0})},
            {G(0, L"CIRCLE"), G(10, qvdb::Point3{20, 0, 0}), G(40, 5.0)},
            {G(0, L"LINE"), G(10, qvdb::Point3{20, -10, 0}), G(11, qvdb::Point3{20, 10, 0})},
            {G(0, L"ARC"), G(10, qvdb::Point3{0, 20, 0}), G(40, 5.0), G(50, 0.0), G(51, M_PI / 2)},
            {G(0, L"LWPOLYLINE"), G(90, int64_t(2)), G(70, int64_t(0)), G(10, qvdb::Point3{0, 30, 0}), G(42, 1.0),
             G(10, qvdb::Point3{10, 30, 0})},
        };
        for (auto& l : lists) {
            // A refused entity ends the whole run, since every row below relies on all six being
            // present.
            qvdb::Status s = d.make(l, nullptr);
            if (!s.ok) qFatal("fixture entity refused");
        }
    }
    std::vector<Shape> out;
    for (qvdb::Handle h : d.main_entities()) {
        auto s = entity_shapes(d, *d.entity(h));
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

}  // namespace

class SnapsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void snaps_data();
    void snaps();
    void ortho();
};

void SnapsTest::snaps_data() {
    QTest::addColumn<double>("cx");
    QTest::addColumn<double>("cy");
    QTest::addColumn<int>("osmode");
    QTest::addColumn<bool>("has_base");
    QTest::addColumn<double>("bx");
    QTest::addColumn<double>("by");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("ex");
    QTest::addColumn<double>("ey");
    QTest::addColumn<int>("mode");
    // The arc's midpoint lies at angle pi/4 from its centre (0,20), offset 5/sqrt(2), about 3.536,
    // on each axis, so it is expected at (3.536, 23.536); the arc-middle cursor (3.4, 23.7) is
    // about 0.21 away.
    const double r = 5 / std::sqrt(2.0);
    QTest::newRow("line end") << 0.3 << 0.2 << 1 << false << 0.0 << 0.0 << true << 0.0 << 0.0 << int(SnapEndpoint);
    QTest::newRow("line middle") << 5.2 << 5.3 << 2 << false << 0.0 << 0.0 << true << 5.0 << 5.0 << int(SnapMidpoint);
    QTest::newRow("lines cross") << 5.3 << 0.2 << 32 << false << 0.0 << 0.0 << true << 5.0 << 0.0 << int(SnapIntersection);
    QTest::newRow("line crosses circle") << 20.3 << 5.2 << 32 << false << 0.0 << 0.0 << true << 20.0 << 5.0
                                         << int(SnapIntersection);
    QTest::newRow("circle centre") << 20.5 << 0.5 << 4 << false << 0.0 << 0.0 << true << 20.0 << 0.0 << int(SnapCentre);
    QTest::newRow("arc end") << 5.2 << 20.3 << 1 << false << 0.0 << 0.0 << true << 5.0 << 20.0 << int(SnapEndpoint);
    QTest::newRow("arc middle") << 3.4 << 23.7 << 2 << false << 0.0 << 0.0 << true << r << 20 + r << int(SnapMidpoint);
    QTest::newRow("bulge centre") << 5.2 << 30.3 << 4 << false << 0.0 << 0.0 << true << 5.0 << 30.0 << int(SnapCentre);
    QTest::newRow("bulge middle") << 5.3 << 25.4 << 2 << false << 0.0 << 0.0 << true << 5.0 << 25.0 << int(SnapMidpoint);
    QTest::newRow("perpendicular to line") << 3.2 << 0.3 << 128 << true << 3.0 << 4.0 << true << 3.0 << 0.0
                                           << int(SnapPerpendicular);
    QTest::newRow("perpendicular to circle") << 20.2 << -4.6 << 128 << true << 20.0 << -20.0 << true << 20.0 << -5.0
                                             << int(SnapPerpendicular);
    QTest::newRow("no perpendicular without base") << 3.2 << 0.3 << 128 << false << 0.0 << 0.0 << false << 0.0 << 0.0 << 0;
    QTest::newRow("nearest on line") << 7.0 << 0.4 << 512 << false << 0.0 << 0.0 << true << 7.0 << 0.0 << int(SnapNearest);
    // Mode 513 enables endpoint and nearest: nearest would give (0.3, 0), 0.2 from the cursor, yet
    // the endpoint (0,0), 0.36 away, is expected, so an endpoint outranks nearest.
    QTest::newRow("end wins over nearest") << 0.3 << 0.2 << 513 << false << 0.0 << 0.0 << true << 0.0 << 0.0
                                           << int(SnapEndpoint);
    QTest::newRow("closer snap wins") << 9.6 << 0.1 << 3 << false << 0.0 << 0.0 << true << 10.0 << 0.0 << int(SnapEndpoint);
    QTest::newRow("outside the aperture") << 50.0 << 50.0 << 1 + 2 + 4 + 32 + 512 << false << 0.0 << 0.0 << false << 0.0
                                          << 0.0 << 0;
    QTest::newRow("mode not enabled") << 20.5 << 0.5 << 1 << false << 0.0 << 0.0 << false << 0.0 << 0.0 << 0;
    QTest::newRow("snaps suspended") << 0.3 << 0.2 << 1 + 16384 << false << 0.0 << 0.0 << false << 0.0 << 0.0 << 0;
}

void SnapsTest::snaps() {
    QFETCH(double, cx);
    QFETCH(double, cy);
    QFETCH(int, osmode);
    QFETCH(bool, has_base);
    QFETCH(double, bx);
    QFETCH(double, by);
    QFETCH(bool, found);
    QFETCH(double, ex);
    QFETCH(double, ey);
    QFETCH(int, mode);
    std::optional<Vec2> base;
    if (has_base) base = Vec2{bx, by};
    // Rows that expect no snap stop after the presence check, so their point and mode columns are
    // never compared.
    std::optional<Snap> s = find_snap(fixture_shapes(), Vec2{cx, cy}, 1.0, osmode, base);
    QCOMPARE(bool(s), found);
    if (!s) return;
    // Points are compared within 1e-9 rather than exactly, because some of them, such as the arc
    // midpoint, come from trigonometry.
    QVERIFY2(std::fabs(s->point.x - ex) < 1e-9 && std::fabs(s->point.y - ey) < 1e-9,
             qPrintable(QString("got %1,%2").arg(s->point.x).arg(s->point.y)));
    QCOMPARE(int(s->mode), mode);
}

void SnapsTest::ortho() {
    // Ortho keeps the axis with the larger offset from the base: (6,3) is 5 across and 2 up from
    // (1,1), giving (6,1); (2,-5) is 1 across and 6 down, giving (1,-5).
    Vec2 p = ortho_point(Vec2{1, 1}, Vec2{6, 3});
    QCOMPARE(p.x, 6.0);
    QCOMPARE(p.y, 1.0);
    p = ortho_point(Vec2{1, 1}, Vec2{2, -5});
    QCOMPARE(p.x, 1.0);
    QCOMPARE(p.y, -5.0);
    // ortho moves a free point; a snap found wins over ortho; without a base ortho does nothing
    auto shapes = fixture_shapes();
    std::optional<Snap> used;
    // From base (30,40) the cursor (40,43) is 10 across and 3 up, so ortho gives (40,40); no
    // endpoint is near, so used is left empty.
    p = input_point(shapes, Vec2{40, 43}, 1.0, 1, true, Vec2{30, 40}, &used);
    QVERIFY(!used);
    QCOMPARE(p.x, 40.0);
    QCOMPARE(p.y, 40.0);
    // Ortho alone would give (30, 0.2) here, since the cursor is 29.7 across and 39.8 down from
    // the base; the endpoint (0,0) is returned instead.
    p = input_point(shapes, Vec2{0.3, 0.2}, 1.0, 1, true, Vec2{30, 40}, &used);
    QVERIFY(used);
    QCOMPARE(p.x, 0.0);
    QCOMPARE(p.y, 0.0);
    p = input_point(shapes, Vec2{40, 43}, 1.0, 1, true, std::nullopt, &used);
    QCOMPARE(p.x, 40.0);
    QCOMPARE(p.y, 43.0);
}

QTEST_GUILESS_MAIN(SnapsTest)
#include "snaps_test.moc"
