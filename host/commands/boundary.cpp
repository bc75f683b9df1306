// -BOUNDARY: the closed polyline around a picked point. The linework of the visible lines,
// arcs, circles and polylines is noded and polygonised by GEOS; the face that holds the point
// gives the outline. Arcs go to GEOS as short chords and come back as bulges: runs of chords
// that lie on one source arc are merged again, and their ends are put back exactly on the
// lines and arcs they meet.
#include "commands/boundary.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <memory>
#include <unordered_map>

#include "session/selection.h"
#include "session/session.h"
#include "commands/edit_support.h"
#include "commands/engine.h"
#include "commands/geometry_ops.h"
#include "commands/support.h"

namespace qvhost {
namespace {

using qvdb::Group;
using qvdb::Handle;
using qvdb::Point3;
constexpr double kPi = qvdb::geo::kPi;
// Arcs are sent to GEOS as chords of at most 2 degrees each, so a 90-degree arc becomes 45 chords;
// arc_of later relies on this same step to tell arc chords from real edges.
constexpr double kStep = kPi / 90;  // chords of 2 degrees stand for arcs

// Brings an angle into [-pi, pi). For example, 3pi/2 gives fmod(5pi/2, 2pi) - pi = -pi/2. Sweeps
// are summed one chord at a time through this, so each step counts as its small signed turn even
// when atan2 jumps across its seam.
double wrap_pi(double a) {
    a = std::fmod(a + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

// One traced entity's curve; its lo/hi box is used for the search window and for the distance to
// the picked point.
struct Source {
    Curve curve;
};

// A source arc piece kept for matching: its centre, radius, start angle and signed sweep.
struct ArcRef {
    Point3 c;
    double r, a0, sweep;
};

struct LineRef {
    Point3 a, b;
};

// ------------------------------------------------------------- sources

bool layer_visible(const qvdb::Drawing& d, const qvdb::Entity& e, std::unordered_map<std::wstring, bool>& cache) {
    // The layer name comes from group 8 and defaults to "0". A layer is hidden when its colour
    // (62) is negative or bit 1 of its flags (70) is set. A layer with no table record counts as
    // visible, and each name is looked up only once per cache.
    const Group* g = e.find(8);
    std::wstring name = g ? g->text() : L"0";
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    bool visible = true;
    if (const qvdb::TableRecord* rec = d.record(L"LAYER", name)) {
        const Group* colour = rec->find(62);
        const Group* flags = rec->find(70);
        if (colour && std::holds_alternative<int64_t>(colour->value) && colour->integer() < 0) visible = false;
        if (flags && std::holds_alternative<int64_t>(flags->value) && (flags->integer() & 1)) visible = false;
    }
    cache[name] = visible;
    return visible;
}

// Uses the given candidate handles, or else every main entity. Erased entities and entities on
// hidden layers are skipped. Lines, arcs, circles and polylines go through entity_curve; ellipses
// and splines go through edge_curve. Curves with no pieces are dropped.
std::vector<Source> gather(const qvdb::Drawing& d, const std::vector<Handle>* candidates) {
    std::vector<Source> out;
    std::unordered_map<std::wstring, bool> layers;
    auto consider = [&](Handle h) {
        const qvdb::Entity* e = d.entity(h);
        if (!e || e->erased) return;
        const std::wstring& t = e->type;
        bool curve_type = t == L"LINE" || t == L"ARC" || t == L"CIRCLE" || t == L"LWPOLYLINE" || t == L"POLYLINE";
        bool outline_type = t == L"ELLIPSE" || t == L"SPLINE";
        if (!curve_type && !outline_type) return;
        if (!layer_visible(d, *e, layers)) return;
        std::optional<Curve> c = curve_type ? entity_curve(d, h) : edge_curve(d, h);
        if (c && !c->pieces.empty()) out.push_back(Source{std::move(*c)});
    };
    if (candidates) {
        for (Handle h : *candidates) consider(h);
    } else {
        for (Handle h : d.main_entities()) consider(h);
    }
    return out;
}

// Distance from p to the curve's bounding box, zero when p is inside it. For a box spanning x
// 0..10 and y 0..10, the point (13, 14) gives hypot(3, 4) = 5.
double box_distance(const Curve& c, const Point3& p) {
    double dx = std::max({c.lo.x - p.x, 0.0, p.x - c.hi.x});
    double dy = std::max({c.lo.y - p.y, 0.0, p.y - c.hi.y});
    return std::hypot(dx, dy);
}

// ------------------------------------------------------------- GEOS

void geos_message(const char*, void*) {}

// Owns one GEOS context with its error and notice messages silenced. It cannot be copied, because
// the destructor finishes the handle.
struct Geos {
    GEOSContextHandle_t h = nullptr;
    Geos() {
        h = GEOS_init_r();
        GEOSContext_setErrorMessageHandler_r(h, geos_message, nullptr);
        GEOSContext_setNoticeMessageHandler_r(h, geos_message, nullptr);
    }
    ~Geos() { GEOS_finish_r(h); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;
};

// Lets unique_ptr free a geometry through the context that made it.
struct GeomDeleter {
    GEOSContextHandle_t h;
    void operator()(GEOSGeometry* g) const {
        if (g) GEOSGeom_destroy_r(h, g);
    }
};
using GeomPtr = std::unique_ptr<GEOSGeometry, GeomDeleter>;

// Coordinates go to GEOS rounded to a fine grid, so that ends drawn a hair apart meet. (GEOS's
// own snap-rounding noder is far slower here: it seeds a random generator on every call.)
GEOSGeometry* linestring(GEOSContextHandle_t h, const std::vector<Point3>& pts, double grid) {
    // Each coordinate is snapped to the nearest multiple of grid. With grid 1e-6, x = 2.0000004
    // becomes 2.0, so ends a hair apart land on the same node.
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, unsigned(pts.size()), 2);
    if (!seq) return nullptr;
    for (unsigned i = 0; i < pts.size(); ++i)
        GEOSCoordSeq_setXY_r(h, seq, i, std::round(pts[i].x / grid) * grid, std::round(pts[i].y / grid) * grid);
    return GEOSGeom_createLineString_r(h, seq);
}

// Points along a piece: its ends, and chords of at most kStep for an arc.
std::vector<Point3> piece_points(const CurvePiece& p) {
    std::vector<Point3> pts;
    if (!p.arc) {
        pts = {p.a, p.b};
    } else {
        // Chord count is ceil(|sweep| / kStep), and at least 1. The 1e-9 keeps an exact quarter
        // turn at 45 chords (46 points) instead of 46 when the division rounds slightly up.
        int n = std::max(1, int(std::ceil(std::fabs(p.sweep) / kStep - 1e-9)));
        for (int i = 0; i <= n; ++i) {
            double ang = p.a0 + p.sweep * double(i) / n;
            pts.push_back(Point3{p.c.x + p.r * std::cos(ang), p.c.y + p.r * std::sin(ang), 0});
        }
    }
    return pts;
}

// The chosen face's outer ring and its bounding box. The box is checked against the search window
// and used to filter the pieces for ArcRecovery.
struct Face {
    std::vector<Point3> ring;  // exterior, without the closing point
    double xmin, ymin, xmax, ymax;
};

// The extent, taken as at least 1, is scaled by 1e-10 and rounded up to a power of ten. Extent
// 5000 gives 5e-7, so log10 is about -6.3 and the grid is 1e-6; any extent up to 1 gives 1e-10.
double power_of_ten_grid(double extent) {
    double g = std::max(extent, 1.0) * 1e-10;
    return std::pow(10.0, std::ceil(std::log10(g)));
}

// The face of the arrangement of the sources' linework that contains p.
std::optional<Face> face_around(const std::vector<const Source*>& sources, const Point3& p, double grid) {
    // The context is declared before every GeomPtr, so those geometries are destroyed first and
    // the context is finished last.
    Geos geos;
    GEOSContextHandle_t h = geos.h;
    std::vector<GEOSGeometry*> lines;
    for (const Source* s : sources)
        for (const CurvePiece& piece : s->curve.pieces) {
            std::vector<Point3> pts = piece_points(piece);
            if (pts.size() < 2) continue;
            // A straight piece shorter than one grid step would collapse to a single point once
            // rounded, so it is left out.
            if (pts.size() == 2 && std::hypot(pts[0].x - pts[1].x, pts[0].y - pts[1].y) < grid) continue;
            if (GEOSGeometry* g = linestring(h, pts, grid)) lines.push_back(g);
        }
    if (lines.empty()) return std::nullopt;
    // The collection takes ownership of the line strings in lines, so only the collection is freed
    // afterwards.
    GeomPtr all(GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), unsigned(lines.size())),
                GeomDeleter{h});
    if (!all) return std::nullopt;
    // The unary union nodes the linework, splitting every line where it crosses or touches
    // another, so polygonize sees a planar graph.
    GeomPtr noded(GEOSUnaryUnion_r(h, all.get()), GeomDeleter{h});
    if (!noded) return std::nullopt;
    const GEOSGeometry* input[] = {noded.get()};
    // Polygonize builds the faces enclosed by the noded edges.
    GeomPtr faces(GEOSPolygonize_r(h, input, 1), GeomDeleter{h});
    if (!faces) return std::nullopt;
    GeomPtr point(GEOSGeom_createPointFromXY_r(h, p.x, p.y), GeomDeleter{h});
    int n = GEOSGetNumGeometries_r(h, faces.get());
    const GEOSGeometry* best = nullptr;
    double best_area = 0;
    for (int i = 0; i < n; ++i) {
        const GEOSGeometry* f = GEOSGetGeometryN_r(h, faces.get(), i);
        // Only faces containing the point are kept. A point inside a face's hole is not contained
        // by that face. Among nested candidates the smallest area wins, which is the innermost
        // one.
        if (GEOSContains_r(h, f, point.get()) != 1) continue;
        double area = 0;
        GEOSArea_r(h, f, &area);
        if (!best || area < best_area) {
            best = f;
            best_area = area;
        }
    }
    if (!best) return std::nullopt;
    const GEOSGeometry* ring = GEOSGetExteriorRing_r(h, best);
    const GEOSCoordSequence* seq = ring ? GEOSGeom_getCoordSeq_r(h, ring) : nullptr;
    unsigned size = 0;
    // A closed ring needs at least four coordinates, for example a triangle plus its repeated
    // first point.
    if (!seq || !GEOSCoordSeq_getSize_r(h, seq, &size) || size < 4) return std::nullopt;
    Face face{{}, 1e300, 1e300, -1e300, -1e300};
    // The last coordinate repeats the first and is dropped. The bounding box is built from the
    // same points.
    for (unsigned i = 0; i + 1 < size; ++i) {
        double x = 0, y = 0;
        GEOSCoordSeq_getXY_r(h, seq, i, &x, &y);
        face.ring.push_back(Point3{x, y, 0});
        face.xmin = std::min(face.xmin, x);
        face.ymin = std::min(face.ymin, y);
        face.xmax = std::max(face.xmax, x);
        face.ymax = std::max(face.ymax, y);
    }
    return face;
}

// ------------------------------------------------------------- arcs back from chords

std::optional<Point3> nearest_of(const std::vector<Point3>& candidates, const Point3& near, double limit) {
    std::optional<Point3> best;
    double bd = limit;
    for (const Point3& c : candidates) {
        double d = std::hypot(c.x - near.x, c.y - near.y);
        if (d <= bd) {
            bd = d;
            best = c;
        }
    }
    return best;
}

// Solves |a + t(b - a) - c|^2 = r^2 for t. The discriminant is clamped at zero, so a line that
// almost touches the circle still yields its touching point, twice. t is not limited to [0, 1], so
// the points may lie on the extended line. A zero-length line gives nothing.
std::vector<Point3> line_circle_points(const LineRef& l, const ArcRef& a) {
    double dx = l.b.x - l.a.x, dy = l.b.y - l.a.y;
    double fx = l.a.x - a.c.x, fy = l.a.y - a.c.y;
    double A = dx * dx + dy * dy, B = 2 * (fx * dx + fy * dy), C = fx * fx + fy * fy - a.r * a.r;
    if (A == 0) return {};
    double disc = std::max(B * B - 4 * A * C, 0.0);
    double s = std::sqrt(disc);
    std::vector<Point3> out;
    for (double t : {(-B - s) / (2 * A), (-B + s) / (2 * A)}) out.push_back(Point3{l.a.x + dx * t, l.a.y + dy * t, 0});
    return out;
}

// x is the distance from a's centre, along the line of centres, to the common chord, and h is half
// that chord (clamped at zero). The two points are mirror images across the line of centres and
// coincide when the circles are tangent. Concentric circles give nothing.
std::vector<Point3> circle_circle_points(const ArcRef& a, const ArcRef& b) {
    double dx = b.c.x - a.c.x, dy = b.c.y - a.c.y, d = std::hypot(dx, dy);
    if (d == 0) return {};
    double x = (a.r * a.r - b.r * b.r + d * d) / (2 * d);
    double h = std::sqrt(std::max(a.r * a.r - x * x, 0.0));
    Point3 m{a.c.x + x * dx / d, a.c.y + x * dy / d, 0};
    return {Point3{m.x - h * dy / d, m.y + h * dx / d, 0}, Point3{m.x + h * dy / d, m.y - h * dx / d, 0}};
}

// Turns the GEOS ring back into polyline vertices. Edges that are chords of one source arc become
// a single bulged segment, and the corners where an arc meets a line or another arc are moved onto
// their exact intersection.
class ArcRecovery {
public:
    ArcRecovery(const std::vector<const Source*>& sources, const Face& face, double grid) : grid_(grid) {
        // only what touches the face's box can lie under its edges
        double m = grid * 100;
        for (const Source* s : sources)
            for (const CurvePiece& p : s->curve.pieces) {
                double x0 = p.arc ? p.c.x - p.r : std::min(p.a.x, p.b.x), x1 = p.arc ? p.c.x + p.r : std::max(p.a.x, p.b.x);
                double y0 = p.arc ? p.c.y - p.r : std::min(p.a.y, p.b.y), y1 = p.arc ? p.c.y + p.r : std::max(p.a.y, p.b.y);
                if (x1 < face.xmin - m || x0 > face.xmax + m || y1 < face.ymin - m || y0 > face.ymax + m) continue;
                if (p.arc) arcs_.push_back(ArcRef{p.c, p.r, p.a0, p.sweep});
                else lines_.push_back(LineRef{p.a, p.b});
            }
    }

    std::vector<BoundaryVertex> outline(std::vector<Point3> ring) {
        size_t n = ring.size();
        std::vector<int> id(n);
        // id[i] is the index of the arc that edge i is a chord of, or -1 for an edge that is not a
        // chord of any kept arc.
        for (size_t i = 0; i < n; ++i) id[i] = arc_of(ring[i], ring[(i + 1) % n]);
        bool all_same = std::all_of(id.begin(), id.end(), [&](int v) { return v == id[0]; });
        // When every edge lies on one arc, the face is a whole circle. It comes back as two
        // vertices at the east and west points, each with bulge 1 (a semicircle).
        if (all_same && id[0] >= 0) {
            const ArcRef& a = arcs_[size_t(id[0])];
            return {BoundaryVertex{Point3{a.c.x + a.r, a.c.y, 0}, 1.0}, BoundaryVertex{Point3{a.c.x - a.r, a.c.y, 0}, 1.0}};
        }
        // start at the beginning of a run
        size_t start = 0;
        // Starts the ring at the first edge whose arc differs from the previous edge's, so no run
        // of chords is split across the ring's start. If there is no such edge, start stays 0.
        for (size_t i = 0; i < n; ++i)
            if (id[i] != id[(i + n - 1) % n]) {
                start = i;
                break;
            }
        std::rotate(ring.begin(), ring.begin() + long(start), ring.end());
        std::rotate(id.begin(), id.begin() + long(start), id.end());
        // exact corners where an arc meets a line or another arc
        std::vector<Point3> fixed = ring;
        for (size_t i = 0; i < n; ++i) {
            int before = id[(i + n - 1) % n], after = id[i];
            // Only corners where the arc changes and at least one side is an arc are moved.
            // Corners between two straight edges stay as GEOS gave them.
            if (before == after || (before < 0 && after < 0)) continue;
            fixed[i] = corner(ring[(i + n - 1) % n], ring[i], ring[(i + 1) % n], before, after);
        }
        std::vector<BoundaryVertex> out;
        size_t i = 0;
        // A straight edge gives a vertex with bulge 0. A run of chords on one arc gives a single
        // vertex with bulge tan(sweep / 4), where the sweep is summed from the corrected end
        // points of the run. A quarter arc gives tan(pi/8), about 0.414.
        while (i < n) {
            if (id[i] < 0) {
                out.push_back(BoundaryVertex{fixed[i], 0});
                ++i;
                continue;
            }
            const ArcRef& a = arcs_[size_t(id[i])];
            size_t j = i;
            double sweep = 0;
            while (j < n && id[j] == id[i]) {
                const Point3& p = j == i ? fixed[j] : ring[j];
                const Point3& q = (j + 1 == n || id[j + 1] != id[i]) ? fixed[(j + 1) % n] : ring[(j + 1) % n];
                sweep += wrap_pi(std::atan2(q.y - a.c.y, q.x - a.c.x) - std::atan2(p.y - a.c.y, p.x - a.c.x));
                ++j;
            }
            out.push_back(BoundaryVertex{fixed[i], std::tan(sweep / 4)});
            i = j;
        }
        return out;
    }

private:
    // Tolerance for matching points to an arc: 2e-4 of the radius plus 20 grid steps. Radius 10
    // with grid 1e-9 gives about 0.002.
    double tol(double r) const { return r * 2e-4 + grid_ * 20; }

    // The source arc an edge of the ring is a chord of, or -1.
    int arc_of(const Point3& p, const Point3& q) const {
        // An edge can be a chord of an arc only if it is no longer than a 2-degree chord (2r sin
        // 1°, with 1% slack plus the tolerance), both its ends lie on the circle within tolerance,
        // and its middle falls inside the arc's span. The first arc that passes is taken.
        double len = std::hypot(q.x - p.x, q.y - p.y);
        for (size_t k = 0; k < arcs_.size(); ++k) {
            const ArcRef& a = arcs_[k];
            double t = tol(a.r);
            if (len > 2 * a.r * std::sin(kStep / 2) * 1.01 + t) continue;
            if (std::fabs(std::hypot(p.x - a.c.x, p.y - a.c.y) - a.r) > t) continue;
            if (std::fabs(std::hypot(q.x - a.c.x, q.y - a.c.y) - a.r) > t) continue;
            // the chord's middle must lie within the arc's span
            double mid = std::atan2((p.y + q.y) / 2 - a.c.y, (p.x + q.x) / 2 - a.c.x);
            // The angle of the chord's middle is measured from a0 in the direction of the sweep,
            // so this test works the same for clockwise and counter-clockwise arcs.
            double rel = std::fmod((mid - a.a0) * (a.sweep >= 0 ? 1 : -1), 2 * kPi);
            if (rel < 0) rel += 2 * kPi;
            if (rel > std::fabs(a.sweep) + 1e-9) continue;
            return int(k);
        }
        return -1;
    }

    // Returns the first kept line with both edge ends within 20 grid steps of its infinite line
    // and with the edge's middle projecting between its ends (0 <= f <= 1).
    const LineRef* line_of(const Point3& p, const Point3& q) const {
        for (const LineRef& l : lines_) {
            double dx = l.b.x - l.a.x, dy = l.b.y - l.a.y, len = std::hypot(dx, dy);
            if (len == 0) continue;
            double t = grid_ * 20 + len * 1e-12;
            auto off = [&](const Point3& x) { return std::fabs((x.x - l.a.x) * dy - (x.y - l.a.y) * dx) / len; };
            if (off(p) > t || off(q) > t) continue;
            double f = (((p.x + q.x) / 2 - l.a.x) * dx + ((p.y + q.y) / 2 - l.a.y) * dy) / (len * len);
            if (f < -1e-9 || f > 1 + 1e-9) continue;
            return &l;
        }
        return nullptr;
    }

    // For two arcs, the candidates are their circle intersections. For an arc and a line, the line
    // is the one under the straight edge on the other side of here. If that edge matches no line,
    // or no candidate lies within four tolerances of here, the corner stays where it is.
    Point3 corner(const Point3& prev, const Point3& here, const Point3& next, int before, int after) const {
        std::vector<Point3> candidates;
        double limit = 0;
        if (before >= 0 && after >= 0) {
            candidates = circle_circle_points(arcs_[size_t(before)], arcs_[size_t(after)]);
            limit = tol(std::max(arcs_[size_t(before)].r, arcs_[size_t(after)].r)) * 4;
        } else {
            const ArcRef& a = arcs_[size_t(before >= 0 ? before : after)];
            const LineRef* l = before >= 0 ? line_of(here, next) : line_of(prev, here);
            if (!l) return here;
            candidates = line_circle_points(*l, a);
            limit = tol(a.r) * 4;
        }
        if (auto p = nearest_of(candidates, here, limit)) return *p;
        return here;
    }

    double grid_;
    std::vector<ArcRef> arcs_;
    std::vector<LineRef> lines_;
};

}  // namespace

std::optional<std::vector<BoundaryVertex>> trace_boundary(const qvdb::Drawing& d, const Point3& p, std::wstring* why,
                                                          const std::vector<Handle>* candidates) {
    std::vector<Source> sources = gather(d, candidates);
    if (sources.empty()) {
        if (why) *why = L"No closed boundary around that point: there is nothing to trace.";
        return std::nullopt;
    }
    // Look at a window round the point first and widen it until the face found lies inside it:
    // entities wholly outside the window can then neither cut the face nor close a smaller one.
    double nearest = 1e300, extent = 0;
    for (const Source& s : sources) {
        nearest = std::min(nearest, box_distance(s.curve, p));
        extent = std::max({extent, std::fabs(s.curve.lo.x), std::fabs(s.curve.lo.y), std::fabs(s.curve.hi.x),
                           std::fabs(s.curve.hi.y)});
    }
    double grid = power_of_ten_grid(extent);
    // The first half-width is four times the distance to the nearest source, and at least 1e4 grid
    // steps; a 1e-6 grid gives at least 0.01.
    double w = std::max(nearest * 4, grid * 1e4);
    std::vector<const Source*> chosen;
    for (;;) {
        chosen.clear();
        for (const Source& s : sources)
            if (s.curve.lo.x <= p.x + w && s.curve.hi.x >= p.x - w && s.curve.lo.y <= p.y + w && s.curve.hi.y >= p.y - w)
                chosen.push_back(&s);
        // Once the window holds every source, the result is final even if the face reaches beyond
        // the window.
        bool everything = chosen.size() == sources.size();
        std::optional<Face> face = chosen.empty() ? std::nullopt : face_around(chosen, p, grid);
        // The face must lie strictly inside the window. Otherwise a source left outside could
        // still cut the face or close a smaller one.
        bool inside = face && face->xmin > p.x - w && face->xmax < p.x + w && face->ymin > p.y - w && face->ymax < p.y + w;
        if (inside || everything) {
            if (!face) {
                if (why) *why = L"No closed boundary around that point.";
                return std::nullopt;
            }
            ArcRecovery arcs(chosen, *face, grid);
            std::vector<BoundaryVertex> out = arcs.outline(face->ring);
            // counter-clockwise
            double area = 0;
            for (size_t i = 0; i < out.size(); ++i) {
                const Point3& a = out[i].p;
                const Point3& b = out[(i + 1) % out.size()].p;
                area += a.x * b.y - b.x * a.y;
                double bu = out[i].bulge;
                if (bu != 0) {
                    double chord = std::hypot(b.x - a.x, b.y - a.y);
                    double theta = 4 * std::atan(bu), r = chord / (2 * std::sin(std::fabs(theta) / 2));
                    area += r * r * (theta - std::sin(theta));
                }
            }
            if (area < 0) {
                // the same outline the other way round: segment k of the reversed ring is segment
                // n-1-k of the original, walked backwards
                size_t n = out.size();
                std::vector<BoundaryVertex> rev(n);
                for (size_t k = 0; k < n; ++k) {
                    // For n = 3, rev's points are out[0], out[2], out[1]. rev[0]'s segment goes
                    // from out[0] to out[2], which is out[2]'s segment walked backwards, so it
                    // takes -out[2].bulge.
                    rev[k].p = out[(n - k) % n].p;
                    rev[k].bulge = -out[n - 1 - k].bulge;
                }
                out = std::move(rev);
            }
            return out;
        }
        // The window doubles until the face fits inside it or the window covers every source, so
        // the loop ends.
        w *= 2;
    }
}

namespace {

// Each pick is converted from the UCS to world space, traced, and added as a closed LWPOLYLINE (70
// = 1). A non-zero z becomes the elevation (38), and each bulge is written after its vertex only
// when it is non-zero. Enter ends the loop and echoes the count; the keyword prints a note and
// asks again.
bool cmd_boundary(CommandContext& ctx) {
    int made = 0;
    for (;;) {
        std::wstring kw;
        bool entered = false;
        auto p = ctx.point_or_keyword(L"\nPick internal point or [Advanced options]: ", L"Advanced", &kw, &entered);
        // A cancelled prompt ends the command without the count message.
        if (!p) return false;
        if (entered) break;
        if (!kw.empty()) {
            echo_text(L"\nThe boundary set is every visible line, arc, circle and polyline; islands are ignored.\n");
            continue;
        }
        Point3 w = current_ucs().to_world(*p);
        std::wstring why;
        auto outline = trace_boundary(drawing(), w, &why);
        // A pick with no boundary ends the command with the reason. Polylines already made in this
        // run stay in the drawing.
        if (!outline) return ctx.fail(L"\n" + why + L"\n");
        std::vector<Group> list{Group{0, std::wstring(L"LWPOLYLINE")}, Group{90, int64_t(outline->size())},
                                Group{70, int64_t(1)}};
        if (w.z != 0) list.push_back(Group{38, w.z});
        for (const BoundaryVertex& v : *outline) {
            list.push_back(Group{10, Point3{v.p.x, v.p.y, 0}});
            if (v.bulge != 0) list.push_back(Group{42, v.bulge});
        }
        if (!make_entity(list)) return ctx.fail(L"\nThe boundary could not be made.\n");
        ++made;
    }
    echo_text(L"\nBOUNDARY created " + std::to_wstring(made) + (made == 1 ? L" polyline\n" : L" polylines\n"));
    return true;
}

}  // namespace

// This file's host command handlers, for the table of commands/command_table.cpp.
bool host_boundary(CommandContext& ctx) { return cmd_boundary(ctx); }

}  // namespace qvhost
