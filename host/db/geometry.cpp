// Geometry read from stored entities (see geometry.h) and the drawing's extents.
#include "db/geometry.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qvdb::geo {

namespace {


// sweep of a CCW arc from a to b, in (0, 2pi]
double ccw_sweep(double a, double b) {
    // std::fmod keeps the sign of b - a, so a negative remainder and a zero remainder (equal
    // angles) both get 2pi added. From a = 6 to b = 0.5 the remainder is -5.5, giving about 0.783;
    // equal angles give a whole 2pi turn, which is how a full circle is expressed.
    double s = std::fmod(b - a, 2 * kPi);
    if (s <= 1e-12) s += 2 * kPi;
    return s;
}

}  // namespace

double length(const Point3& a) { return std::sqrt(dot(a, a)); }

// A zero vector comes back unchanged rather than being divided by zero; ocs_matrix tests the
// length afterwards to catch it.
Point3 unit(const Point3& a) {
    double l = length(a);
    return l > 0 ? mul(a, 1 / l) : a;
}

// ------------------------------------------------------------------ matrices

Point3 Matrix::apply(const Point3& p) const {
    // The 3x4 matrix is an affine transform with an implied last row 0 0 0 1: columns 0 to 2 turn
    // and scale, and column 3 is the translation added to every point.
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Directions such as axes use only the 3x3 part, so a translation never moves them.
Point3 Matrix::apply_vector(const Point3& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
}

// Composes so that (A * B).apply(p) equals A.apply(B.apply(p)), with B acting first. B's
// translation column passes through A's 3x3 part, and A's own translation is added once, as B's
// implied bottom row contributes.
Matrix Matrix::operator*(const Matrix& o) const {
    Matrix r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            double v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
            if (j == 3) v += m[i][3];
            r.m[i][j] = v;
        }
    }
    return r;
}

Matrix Matrix::translate(const Point3& d) {
    Matrix r;
    r.m[0][3] = d.x;
    r.m[1][3] = d.y;
    r.m[2][3] = d.z;
    return r;
}

// Turns counterclockwise about Z by a radians: with a = pi/2, (1, 0, 0) goes to (0, 1, 0).
Matrix Matrix::rotate_z(double a) {
    Matrix r;
    double c = std::cos(a), s = std::sin(a);
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}

Matrix Matrix::scale(double sx, double sy, double sz) {
    Matrix r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

// The test is exact, so only (0, 0, 1) itself skips the axis construction; (0, 0, 2) takes the
// full path in ocs_matrix, which normalises it and reaches the same axes.
bool is_world_z(const Point3& n) { return n.x == 0 && n.y == 0 && n.z == 1; }

// Builds the matrix that takes an entity's object coordinates to world ones for the given
// extrusion normal. The OCS X axis is world Y crossed with the normal when the normal is within
// 1/64 of world Z in both x and y, and world Z crossed with it otherwise; Y then completes a
// right-handed frame. For normal (0, 0, -1) this gives X = (-1, 0, 0) and Y = (0, 1, 0), so OCS x
// is mirrored in world x.
Matrix ocs_matrix(const Point3& normal) {
    Matrix r;
    if (is_world_z(normal)) return r;
    Point3 n = unit(normal);
    // A zero normal makes unit return zero, and the default matrix is kept rather than building
    // axes from a zero vector.
    if (length(n) == 0) return r;
    Point3 ax = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ? cross(Point3{0, 1, 0}, n)
                                                                         : cross(Point3{0, 0, 1}, n);
    ax = unit(ax);
    Point3 ay = unit(cross(n, ax));
    // The axes become the matrix columns, so apply takes OCS coordinates to world ones; the
    // translation column is not set.
    const Point3 cols[3] = {ax, ay, n};
    for (int j = 0; j < 3; ++j) {
        r.m[0][j] = cols[j].x;
        r.m[1][j] = cols[j].y;
        r.m[2][j] = cols[j].z;
    }
    return r;
}

// Without group 210 the normal is world Z, and ocs_matrix then returns the default matrix.
Point3 entity_normal(const Entity& e) { return point_or(e, 210, Point3{0, 0, 1}); }

// Read right to left: the block base moves to the origin, the block is scaled by 41 to 43, moved
// to its array cell, turned by 50 about OCS Z, moved to the insertion point 10, and taken from OCS
// to world. The cell offset comes after scaling, so the spacings 44 and 45 are not scaled but do
// turn with the insert; column 2 with 44 equal to 5 shifts x by 10 before rotation.
Matrix insert_matrix(const Entity& e, const Point3& base, int col, int row) {
    Point3 at = point_or(e, 10);
    double sx = real_or(e, 41, 1), sy = real_or(e, 42, 1), sz = real_or(e, 43, 1);
    double rot = real_or(e, 50, 0);
    Point3 cell{col * real_or(e, 44, 0), row * real_or(e, 45, 0), 0};
    return ocs_matrix(entity_normal(e)) * Matrix::translate(at) * Matrix::rotate_z(rot) * Matrix::translate(cell) *
           Matrix::scale(sx, sy, sz) * Matrix::translate(mul(base, -1));
}

// ------------------------------------------------------------------ boxes

void Box::add(const Point3& p) {
    // Each axis grows on its own, so the box is the axis-aligned hull of every point added.
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    lo.z = std::min(lo.z, p.z);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
    hi.z = std::max(hi.z, p.z);
}

void Box::add(const Box& b) {
    // An empty box adds nothing, because its lo and hi are not real points.
    if (b.empty()) return;
    add(b.lo);
    add(b.hi);
}

// Transforms all eight corners, chosen by the three low bits of i (5 takes hi.x, lo.y, hi.z), and
// bounds them, because a rotation can move any corner to an extreme. The result contains the
// transformed box, so it can be larger than a tight bound of the transformed contents.
Box Box::transformed(const Matrix& m) const {
    Box r;
    if (empty()) return r;
    for (int i = 0; i < 8; ++i)
        r.add(m.apply(Point3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
    return r;
}

// ------------------------------------------------------------------ arcs

Arc bulge_arc(const Point3& p0, const Point3& p1, double b) {
    // The bulge b is the tangent of a quarter of the included angle, so the sweep is 4 atan(b),
    // and a positive sweep runs counterclockwise from p0 to p1. The centre lies h along the
    // chord's left normal from its middle. For p0 = (0, 0), p1 = (2, 0), b = 0.5: d = 2, h = 0.75,
    // centre (1, 0.75), radius 1.25, sweep about 1.855.
    Arc a;
    double dx = p1.x - p0.x, dy = p1.y - p0.y;
    double d = std::hypot(dx, dy);
    // A zero-length chord or a zero bulge returns the default Arc; poly_points and add_poly treat
    // the segment as straight unless the radius is above zero.
    if (d == 0 || b == 0) return a;
    double h = (d / 2) * (1 - b * b) / (2 * b);  // signed distance of the centre from the chord's middle
    // The arc lies in the plane of p0: its z comes from p0 alone.
    Point3 mid{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2, p0.z};
    a.centre = Point3{mid.x - dy / d * h, mid.y + dx / d * h, p0.z};
    a.radius = std::hypot(p0.x - a.centre.x, p0.y - a.centre.y);
    a.start = std::atan2(p0.y - a.centre.y, p0.x - a.centre.x);
    a.sweep = 4 * std::atan(b);
    return a;
}

// Bounds an arc drawn in the OCS plane of ocs, in world coordinates. Besides both ends, each world
// coordinate along the arc is k0 cos t + k1 sin t, which peaks at t = atan2(k1, k0) and at t + pi;
// each of these is added when it lies inside the sweep. For a world-Z arc with start 0 and sweep
// pi/2 this adds (r, 0) and (0, r) and skips pi and 3pi/2, giving [0, r] x [0, r] around the
// centre.
void add_arc(Box& box, const Matrix& ocs, const Point3& c, double r, double start, double sweep) {
    Point3 cw = ocs.apply(c);
    Point3 ax = ocs.apply_vector(Point3{1, 0, 0}), ay = ocs.apply_vector(Point3{0, 1, 0});
    auto at = [&](double t) { return add(cw, add(mul(ax, r * std::cos(t)), mul(ay, r * std::sin(t)))); };
    box.add(at(start));
    box.add(at(start + sweep));
    auto inside = [&](double t) {
        if (std::fabs(sweep) >= 2 * kPi - 1e-12) return true;
        // A negative sweep runs clockwise, so the distance from the start is measured backwards;
        // fmod plus the wrap puts it in [0, 2pi) before it is compared with the sweep's size.
        double rel = sweep > 0 ? t - start : start - t;
        rel = std::fmod(rel, 2 * kPi);
        if (rel < 0) rel += 2 * kPi;
        return rel <= std::fabs(sweep);
    };
    const double comps[3][2] = {{ax.x, ay.x}, {ax.y, ay.y}, {ax.z, ay.z}};
    for (const auto& k : comps) {
        // An axis along which the arc's plane has no extent, such as world z for a world-Z arc,
        // has no peak to add.
        if (k[0] == 0 && k[1] == 0) continue;
        double t = std::atan2(k[1], k[0]);
        if (inside(t)) box.add(at(t));
        if (inside(t + kPi)) box.add(at(t + kPi));
    }
}

void arc_points(const Arc& a, std::vector<Point3>& out, bool include_start, double max_step) {
    // Splits the sweep into equal steps no wider than max_step, with at least two. A sweep of pi
    // at pi/72 gives 72 steps, and 73 points when the start is included. Leaving the start out
    // lets segments be chained without repeating their shared vertex.
    int steps = std::max(2, int(std::ceil(std::fabs(a.sweep) / max_step)));
    for (int i = include_start ? 0 : 1; i <= steps; ++i) {
        double t = a.start + a.sweep * i / steps;
        out.push_back(Point3{a.centre.x + a.radius * std::cos(t), a.centre.y + a.radius * std::sin(t), a.centre.z});
    }
}

// ------------------------------------------------------------------ polylines

std::vector<Point3> wide_segment_outline(const PolyVertex& a, const PolyVertex& b) {
    // Builds one closed outline for a wide polyline segment: the outer offset from a to b, then
    // the inner offset back from b to a. The widths come from vertex a alone, its start width at a
    // and its end width at b. On an arc the half width is interpolated by point index and applied
    // along the radius.
    std::vector<Point3> outer, inner;
    if (a.bulge != 0) {
        Arc arc = bulge_arc(a.p, b.p, a.bulge);
        std::vector<Point3> mid;
        arc_points(arc, mid, true, kPi / 72);
        for (size_t k = 0; k < mid.size(); ++k) {
            double f = mid.size() > 1 ? double(k) / double(mid.size() - 1) : 0;
            double w = (a.start_width + (a.end_width - a.start_width) * f) / 2;
            Point3 radial = unit(sub(mid[k], arc.centre));
            outer.push_back(add(mid[k], mul(radial, w)));
            inner.push_back(sub(mid[k], mul(radial, w)));
        }
    } else {
        // A straight segment offsets both of its ends along the left normal. For a zero-length
        // segment unit returns a zero vector, so every outline point falls on a.p or b.p.
        Point3 u = unit(sub(b.p, a.p));
        Point3 nrm{-u.y, u.x, 0};
        outer = {add(a.p, mul(nrm, a.start_width / 2)), add(b.p, mul(nrm, a.end_width / 2))};
        inner = {sub(a.p, mul(nrm, a.start_width / 2)), sub(b.p, mul(nrm, a.end_width / 2))};
    }
    // Appending the inner side reversed makes a ring that goes once around the segment.
    outer.insert(outer.end(), inner.rbegin(), inner.rend());
    return outer;
}

// Each 10 starts a vertex, and the 40, 41 and 42 that follow set that vertex's start width, end
// width and bulge until the next 10. Values before the first 10 are ignored. The points are 2D in
// the list, so their z comes from the elevation 38.
Poly lwpolyline(const Entity& e) {
    Poly p;
    // Bit 1 of 70 closes the polyline, adding a segment from the last vertex back to the first.
    p.closed = int_or(e, 70, 0) & 1;
    p.normal = entity_normal(e);
    double z = real_or(e, 38, 0);
    for (const Group& g : e.groups) {
        if (g.code == 10 && std::holds_alternative<Point3>(g.value)) {
            PolyVertex v;
            v.p = Point3{g.point().x, g.point().y, z};
            p.v.push_back(v);
        } else if (!p.v.empty() && std::holds_alternative<double>(g.value)) {
            if (g.code == 40) p.v.back().start_width = g.real();
            else if (g.code == 41) p.v.back().end_width = g.real();
            else if (g.code == 42) p.v.back().bulge = g.real();
        }
    }
    return p;
}

// Flags 8, 16 and 64 make the polyline non-planar: such polylines keep each vertex's own z and
// lose their bulges. A planar polyline puts every vertex at the z of the head's 10 and takes
// missing widths from the head's 40 and 41. Children that are not VERTEX are skipped.
Poly polyline(const Drawing& d, const Entity& head) {
    Poly p;
    int64_t flags = int_or(head, 70, 0);
    p.closed = flags & 1;
    p.planar = !(flags & (8 | 16 | 64));
    p.normal = entity_normal(head);
    double z = point_or(head, 10).z;
    double w0 = real_or(head, 40, 0), w1 = real_or(head, 41, 0);
    for (Handle h : d.children(head.handle)) {
        const Entity* v = d.entity(h);
        if (!v || v->type != L"VERTEX") continue;
        int64_t vf = int_or(*v, 70, 0);
        if ((vf & 128) && !(vf & 64)) continue;  // polyface face record
        PolyVertex pv;
        pv.p = point_or(*v, 10);
        if (p.planar) pv.p.z = z;
        pv.start_width = real_or(*v, 40, w0);
        pv.end_width = real_or(*v, 41, w1);
        pv.bulge = p.planar ? real_or(*v, 42, 0) : 0;
        p.v.push_back(pv);
    }
    return p;
}

// Splits the children of a polyface head in stored order: face records go to faces with their 71
// to 74 values as read, and every other VERTEX goes to vertices. A missing 74 reads as 0.
void polyface(const Drawing& d, const Entity& head, std::vector<Point3>& vertices,
              std::vector<std::array<int, 4>>& faces) {
    for (Handle h : d.children(head.handle)) {
        const Entity* v = d.entity(h);
        if (!v || v->type != L"VERTEX") continue;
        int64_t vf = int_or(*v, 70, 0);
        if ((vf & 128) && !(vf & 64)) {
            faces.push_back({int(int_or(*v, 71, 0)), int(int_or(*v, 72, 0)), int(int_or(*v, 73, 0)),
                             int(int_or(*v, 74, 0))});
        } else {
            vertices.push_back(point_or(*v, 10));
        }
    }
}

// The m and n counts come from the head's 71 and 72; vertices follow in stored order, and their
// number is not compared with m times n.
void polygon_mesh(const Drawing& d, const Entity& head, int& m, int& n, std::vector<Point3>& vertices) {
    m = int(int_or(head, 71, 0));
    n = int(int_or(head, 72, 0));
    for (Handle h : d.children(head.handle)) {
        const Entity* v = d.entity(h);
        if (v && v->type == L"VERTEX") vertices.push_back(point_or(*v, 10));
    }
}

// Flattens a polyline into points: a bulged segment becomes arc points, and a straight one adds
// its end vertex. A closed polyline adds the segment from the last vertex to the first, so three
// closed straight vertices give four points, the last equal to the first. A single vertex gives
// one point.
std::vector<Point3> poly_points(const Poly& p) {
    std::vector<Point3> out;
    size_t n = p.v.size();
    if (n == 0) return out;
    out.push_back(p.v[0].p);
    size_t segs = p.closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        const PolyVertex& a = p.v[i];
        const PolyVertex& b = p.v[(i + 1) % n];
        if (a.bulge != 0) {
            Arc arc = bulge_arc(a.p, b.p, a.bulge);
            if (arc.radius > 0) {
                arc_points(arc, out, false);
                // Replaces the last computed arc point with the vertex itself, so rounding in cos
                // and sin leaves no gap before the next segment.
                out.back() = b.p;  // exact end
                continue;
            }
        }
        out.push_back(b.p);
    }
    return out;
}

// ------------------------------------------------------------------ hatch

namespace {

// Reads hatch groups in order. take advances only on a match; otherwise it writes a message naming
// the path number and the codes. error may be null, and then failures leave no message.
// parse_hatch sets path before each path is read.
struct Cursor {
    const std::vector<Group>& g;
    size_t i = 0;
    std::wstring* error;
    int path = 0;
    // the group at the cursor has this code and the value its code calls for
    bool at(int code) const { return i < g.size() && g[i].code == code && kind_ok(g[i]); }
    // Every code that value_kind does not class as Text, Real or Point is taken to hold an
    // integer.
    static bool kind_ok(const Group& x) {
        switch (value_kind(x.code)) {
        case ValueKind::Text: return std::holds_alternative<std::wstring>(x.value);
        case ValueKind::Real: return std::holds_alternative<double>(x.value);
        case ValueKind::Point: return std::holds_alternative<Point3>(x.value);
        default: return std::holds_alternative<int64_t>(x.value);
        }
    }
    const Group* take(int code) {
        if (at(code)) return &g[i++];
        if (error) {
            *error = L"boundary path " + std::to_wstring(path) + L": expected group " + std::to_wstring(code);
            if (i < g.size()) *error += L", found " + std::to_wstring(g[i].code);
        }
        return nullptr;
    }
};

// Reads one edge, whose groups must come in the fixed order checked here: type 1 is a line, 2 a
// circular arc, 3 an elliptical arc, 4 a spline. A group that is missing or of the wrong kind
// fails the whole edge.
bool read_edge(Cursor& c, HatchEdge& e) {
    const Group* t = c.take(72);
    if (!t) return false;
    e.type = int(t->integer());
    const Group *a, *b, *r, *s, *en, *ccw;
    switch (e.type) {
    case 1:
        if (!(a = c.take(10)) || !(b = c.take(11))) return false;
        e.p0 = a->point();
        e.p1 = b->point();
        return true;
    case 2:
        if (!(a = c.take(10)) || !(r = c.take(40)) || !(s = c.take(50)) || !(en = c.take(51)) || !(ccw = c.take(73)))
            return false;
        e.p0 = a->point();
        e.radius = r->real();
        e.start = s->real();
        e.end = en->real();
        e.ccw = ccw->integer() != 0;
        // The negated test also rejects a NaN radius, which radius <= 0 would let through.
        if (!(e.radius > 0)) {
            if (c.error) *c.error = L"boundary path " + std::to_wstring(c.path) + L": arc radius must be above zero";
            return false;
        }
        return true;
    case 3:
        if (!(a = c.take(10)) || !(b = c.take(11)) || !(r = c.take(40)) || !(s = c.take(50)) ||
            !(en = c.take(51)) || !(ccw = c.take(73)))
            return false;
        e.p0 = a->point();
        e.p1 = b->point();
        e.radius = r->real();
        e.start = s->real();
        e.end = en->real();
        e.ccw = ccw->integer() != 0;
        // For an ellipse, 11 is the major axis vector from the centre and hatch_loops uses 40 as
        // the minor-to-major ratio, so a zero axis or a ratio not above zero is rejected.
        if (!(e.radius > 0) || length(e.p1) == 0) {
            if (c.error) *c.error = L"boundary path " + std::to_wstring(c.path) + L": degenerate ellipse edge";
            return false;
        }
        return true;
    case 4: {
        const Group *deg, *rat, *per, *nk, *nc;
        if (!(deg = c.take(94)) || !(rat = c.take(73)) || !(per = c.take(74)) || !(nk = c.take(95)) ||
            !(nc = c.take(96)))
            return false;
        e.degree = int(deg->integer());
        e.rational = rat->integer() != 0;
        e.periodic = per->integer() != 0;
        // The knot and control counts are bounded before the loops push that many values.
        if (nk->integer() < 0 || nc->integer() < 0 || nk->integer() > 100000 || nc->integer() > 100000) return false;
        for (int64_t k = 0; k < nk->integer(); ++k) {
            const Group* v = c.take(40);
            if (!v) return false;
            e.knots.push_back(v->real());
        }
        for (int64_t k = 0; k < nc->integer(); ++k) {
            const Group* v = c.take(10);
            if (!v) return false;
            e.control.push_back(v->point());
            // A weight 42 may follow each control point. One missing anywhere leaves fewer weights
            // than points, and the check below then clears them all.
            if (c.at(42)) e.weights.push_back(c.g[c.i++].real());
        }
        // A 97 opens fit data only when an 11 or 12 follows it; otherwise it is the source count
        // that read_path reads after the edges, so it is left in place.
        if (c.at(97) && c.i + 1 < c.g.size() && (c.g[c.i + 1].code == 11 || c.g[c.i + 1].code == 12)) {
            int64_t nf = c.g[c.i++].integer();
            for (int64_t k = 0; k < nf; ++k) {
                const Group* v = c.take(11);
                if (!v) return false;
                e.fit.push_back(v->point());
            }
            // The start and end tangents 12 and 13 are skipped and not kept.
            if (c.at(12)) ++c.i;
            if (c.at(13)) ++c.i;
        }
        // A spline of degree p with c control points needs c + p + 1 knots: degree 3 with 4
        // control points needs 8.
        if (e.degree < 1 || e.control.size() < size_t(e.degree) + 1 ||
            e.knots.size() != e.control.size() + size_t(e.degree) + 1) {
            if (c.error) *c.error = L"boundary path " + std::to_wstring(c.path) + L": malformed spline edge";
            return false;
        }
        // Dropping a partial weight list makes spline_points treat the edge as non-rational, since
        // it looks for one weight per control point.
        if (!e.weights.empty() && e.weights.size() != e.control.size()) e.weights.clear();
        return true;
    }
    default:
        if (c.error) *c.error = L"boundary path " + std::to_wstring(c.path) + L": unknown edge type " +
                                std::to_wstring(e.type);
        return false;
    }
}

// Bit 2 of the 92 flags marks a polyline path of vertices with optional bulges; any other path is
// a counted list of edges. Either kind may end with 97 and that many 330 source handles.
bool read_path(Cursor& c, HatchPath& p) {
    const Group* f = c.take(92);
    if (!f) return false;
    p.flags = int(f->integer());
    if (p.flags & 2) {
        const Group *hb, *cl, *n;
        if (!(hb = c.take(72)) || !(cl = c.take(73)) || !(n = c.take(93))) return false;
        // The 72 flag is only a starting value: any non-zero bulge read below turns has_bulge on,
        // so write_hatch writes the bulges back.
        p.has_bulge = hb->integer() != 0;
        p.closed = cl->integer() != 0;
        if (n->integer() < 0 || n->integer() > 10000000) return false;
        for (int64_t k = 0; k < n->integer(); ++k) {
            const Group* v = c.take(10);
            if (!v) return false;
            p.points.push_back(v->point());
            double bulge = 0;
            if (c.at(42)) {
                bulge = c.g[c.i++].real();
                if (bulge != 0) p.has_bulge = true;
            }
            // A bulge is pushed for every vertex, 0 when there is no 42, so bulges stays
            // index-aligned with points.
            p.bulges.push_back(bulge);
        }
        if (p.points.size() < 2) {
            if (c.error) *c.error = L"boundary path " + std::to_wstring(c.path) + L": a polyline needs two vertices";
            return false;
        }
    } else {
        const Group* n = c.take(93);
        if (!n) return false;
        if (n->integer() < 0 || n->integer() > 10000000) return false;
        for (int64_t k = 0; k < n->integer(); ++k) {
            HatchEdge e;
            if (!read_edge(c, e)) return false;
            p.edges.push_back(std::move(e));
        }
    }
    if (c.at(97)) {
        int64_t n = c.g[c.i++].integer();
        for (int64_t k = 0; k < n; ++k) {
            const Group* s = c.take(330);
            if (!s) return false;
            p.sources.push_back(Handle(s->integer()));
        }
    }
    return true;
}

}  // namespace

// Walks the list once. Each top-level code sets one field, and 91, 78 and 98 also consume the
// groups after them, so a 10 inside a path or the seed list never reaches the elevation case.
// Unknown codes and values of the wrong kind are skipped. On failure it returns false with h
// partly filled and, when error is given, the first message that was written.
bool parse_hatch(const std::vector<Group>& gs, Hatch& h, std::wstring* error) {
    Cursor c{gs, 0, error};
    while (c.i < gs.size()) {
        const Group& g = gs[c.i];
        if (!Cursor::kind_ok(g)) {
            ++c.i;  // a value of the wrong kind is not HATCH data
            continue;
        }
        switch (g.code) {
        case 10: h.elevation = g.point(); ++c.i; break;
        case 210: h.normal = g.point(); ++c.i; break;
        case 2: h.pattern = g.text(); ++c.i; break;
        case 70: h.solid = int(g.integer()) & 1; ++c.i; break;
        case 71: h.associative = int(g.integer()); ++c.i; break;
        case 75: h.style = int(g.integer()); ++c.i; break;
        case 76: h.pattern_type = int(g.integer()); ++c.i; break;
        case 52: h.angle = g.real(); ++c.i; break;
        case 41: h.scale = g.real(); ++c.i; break;
        case 77: h.double_hatch = int(g.integer()); ++c.i; break;
        case 47: h.pixel_size = g.real(); h.has_pixel_size = true; ++c.i; break;
        case 91: {
            int64_t n = g.integer();
            ++c.i;
            // The path count is bounded before the loop, and a count outside the bound stops the
            // parse.
            if (n < 0 || n > 1000000) {
                if (error) *error = L"invalid number of boundary paths (91)";
                return false;
            }
            // A repeated 91 replaces the paths read before it, as 78 and 98 do for their own
            // lists.
            h.paths.clear();
            for (int64_t k = 0; k < n; ++k) {
                c.path = int(k) + 1;
                HatchPath p;
                if (!read_path(c, p)) {
                    // read_path may already have written a more exact message, so the general one
                    // is written only when error is still empty.
                    if (error && error->empty()) *error = L"malformed boundary path " + std::to_wstring(k + 1);
                    return false;
                }
                h.paths.push_back(std::move(p));
            }
            break;
        }
        case 78: {
            int64_t n = g.integer();
            ++c.i;
            h.lines.clear();
            for (int64_t k = 0; k < n; ++k) {
                PatternLine l;
                // A pattern line must be 53, 43, 44, 45, 46 and 79 in that order, followed by as
                // many 49 dash lengths as 79 gives.
                const Group *a, *bx, *by, *ox, *oy, *nd;
                if (!(a = c.take(53)) || !(bx = c.take(43)) || !(by = c.take(44)) || !(ox = c.take(45)) ||
                    !(oy = c.take(46)) || !(nd = c.take(79))) {
                    if (error) *error = L"malformed pattern line " + std::to_wstring(k + 1);
                    return false;
                }
                l.angle = a->real();
                l.base = Point3{bx->real(), by->real(), 0};
                l.offset = Point3{ox->real(), oy->real(), 0};
                for (int64_t j = 0; j < nd->integer(); ++j) {
                    const Group* dash = c.take(49);
                    if (!dash) {
                        if (error) *error = L"malformed pattern line " + std::to_wstring(k + 1);
                        return false;
                    }
                    l.dashes.push_back(dash->real());
                }
                h.lines.push_back(std::move(l));
            }
            break;
        }
        case 98: {
            int64_t n = g.integer();
            ++c.i;
            h.seeds.clear();
            for (int64_t k = 0; k < n; ++k) {
                const Group* s = c.take(10);
                if (!s) {
                    if (error) *error = L"malformed seed points (98)";
                    return false;
                }
                h.seeds.push_back(s->point());
            }
            break;
        }
        default: ++c.i; break;  // gradient and other groups are not kept
        }
    }
    return true;
}

// Writes the groups in the order that parse_hatch and read_path read them. Gradient and other
// groups that parse_hatch drops are not written.
void write_hatch(const Hatch& h, std::vector<Group>& out) {
    // filled in place: building a temporary Group here trips a false -Wmaybe-uninitialized in GCC 12
    auto I = [&](int code, int64_t v) {
        out.emplace_back();
        out.back().code = int16_t(code);
        out.back().value = v;
    };
    auto R = [&](int code, double v) {
        out.emplace_back();
        out.back().code = int16_t(code);
        out.back().value = v;
    };
    auto P = [&](int code, const Point3& v) {
        out.emplace_back();
        out.back().code = int16_t(code);
        out.back().value = v;
    };
    // Only the elevation's z is written; x and y are 0.
    P(10, Point3{0, 0, h.elevation.z});
    P(210, h.normal);
    out.emplace_back();
    out.back().code = 2;
    out.back().value = h.pattern;
    I(70, h.solid);
    I(71, h.associative);
    I(91, int64_t(h.paths.size()));
    for (const HatchPath& p : h.paths) {
        I(92, p.flags);
        if (p.polyline()) {
            I(72, p.has_bulge ? 1 : 0);
            I(73, p.closed ? 1 : 0);
            I(93, int64_t(p.points.size()));
            for (size_t i = 0; i < p.points.size(); ++i) {
                // Path vertices are written with z 0. A bulge follows each vertex only when
                // has_bulge is set, and a vertex without one gets 0.
                P(10, Point3{p.points[i].x, p.points[i].y, 0});
                if (p.has_bulge) R(42, i < p.bulges.size() ? p.bulges[i] : 0.0);
            }
        } else {
            I(93, int64_t(p.edges.size()));
            for (const HatchEdge& e : p.edges) {
                I(72, e.type);
                switch (e.type) {
                case 1: P(10, e.p0); P(11, e.p1); break;
                case 2: P(10, e.p0); R(40, e.radius); R(50, e.start); R(51, e.end); I(73, e.ccw); break;
                case 3:
                    P(10, e.p0); P(11, e.p1); R(40, e.radius); R(50, e.start); R(51, e.end); I(73, e.ccw);
                    break;
                // Any edge type other than 1 to 3 is written as a spline.
                default:
                    I(94, e.degree);
                    I(73, e.rational ? 1 : 0);
                    I(74, e.periodic ? 1 : 0);
                    I(95, int64_t(e.knots.size()));
                    I(96, int64_t(e.control.size()));
                    for (double k : e.knots) R(40, k);
                    for (size_t i = 0; i < e.control.size(); ++i) {
                        P(10, e.control[i]);
                        // Weights are written only for rational splines, and a missing weight is
                        // written as 1.0.
                        if (e.rational) R(42, i < e.weights.size() ? e.weights[i] : 1.0);
                    }
                    // Fit points are written without the 12 and 13 tangents.
                    if (!e.fit.empty()) {
                        I(97, int64_t(e.fit.size()));
                        for (const Point3& f : e.fit) P(11, f);
                    }
                    break;
                }
            }
        }
        // The source count is written even when it is zero; read_path reads a 97 after a path's
        // data as this count.
        I(97, int64_t(p.sources.size()));
        for (Handle s : p.sources) I(330, int64_t(s));
    }
    I(75, h.style);
    I(76, h.pattern_type);
    // The angle, scale, double flag and pattern lines are written only for pattern fills, not for
    // solid ones.
    if (!h.solid) {
        R(52, h.angle);
        R(41, h.scale);
        I(77, h.double_hatch);
        I(78, int64_t(h.lines.size()));
        for (const PatternLine& l : h.lines) {
            R(53, l.angle);
            R(43, l.base.x);
            R(44, l.base.y);
            R(45, l.offset.x);
            R(46, l.offset.y);
            I(79, int64_t(l.dashes.size()));
            for (double d : l.dashes) R(49, d);
        }
    }
    if (h.has_pixel_size) R(47, h.pixel_size);
    I(98, int64_t(h.seeds.size()));
    for (const Point3& s : h.seeds) P(10, s);
}

// Appends pattern line families worked out from the hatch. The hatch angle is in radians and the
// line angle in degrees. Each family's offset is its spacing along the line's left normal, so 30
// degrees at spacing 1 gives about (-0.5, 0.866). A user-defined pattern gets one family at the
// hatch angle, spaced by scale, plus a perpendicular one when double; ANSI31 gets one family 45
// degrees further with spacing 3.175 times scale; any other pattern gets none.
void default_pattern_lines(Hatch& h) {
    auto line = [&](double degrees, double spacing) {
        PatternLine l;
        l.angle = degrees;
        double a = degrees * kPi / 180;
        l.offset = Point3{-std::sin(a) * spacing, std::cos(a) * spacing, 0};
        h.lines.push_back(l);
    };
    double deg = h.angle * 180 / kPi;
    if (h.pattern_type == 0 || same_name(h.pattern, L"_USER") || same_name(h.pattern, L"USER")) {
        line(deg, h.scale);
        if (h.double_hatch) line(deg + 90, h.scale);
    } else if (same_name(h.pattern, L"ANSI31")) {
        line(45 + deg, 3.175 * h.scale);
    }
}

// Turns each path into a ring of points in OCS at the hatch's elevation z, ready for
// ocs_matrix(h.normal). Polyline paths are treated as closed and their bulges become arc points.
// Edge paths chain their edges' points in order, so adjacent edges can repeat a shared point. A
// path that yields no points adds no loop.
std::vector<std::vector<Point3>> hatch_loops(const Hatch& h) {
    std::vector<std::vector<Point3>> loops;
    double z = h.elevation.z;
    for (const HatchPath& p : h.paths) {
        std::vector<Point3> pts;
        if (p.polyline()) {
            Poly poly;
            poly.closed = true;
            for (size_t i = 0; i < p.points.size(); ++i) {
                PolyVertex v;
                v.p = Point3{p.points[i].x, p.points[i].y, z};
                v.bulge = i < p.bulges.size() ? p.bulges[i] : 0;
                poly.v.push_back(v);
            }
            pts = poly_points(poly);
        } else {
            for (const HatchEdge& e : p.edges) {
                switch (e.type) {
                case 1:
                    pts.push_back(Point3{e.p0.x, e.p0.y, z});
                    pts.push_back(Point3{e.p1.x, e.p1.y, z});
                    break;
                case 2: {
                    Arc a;
                    a.centre = Point3{e.p0.x, e.p0.y, z};
                    a.radius = e.radius;
                    // Edge angles are in degrees. For a clockwise edge the start and sweep are
                    // negated, so ccw 0 with 0 to 90 degrees runs from 0 down to -pi/2.
                    double s = e.start * kPi / 180, en = e.end * kPi / 180;
                    if (e.ccw) {
                        a.start = s;
                        a.sweep = ccw_sweep(s, en);
                    } else {
                        a.start = -s;
                        a.sweep = -ccw_sweep(s, en);
                    }
                    arc_points(a, pts, true);
                    break;
                }
                case 3: {
                    Point3 major = e.p1;
                    // The minor axis is the major axis turned a quarter turn left and scaled by
                    // the 40 ratio. There is one step per 5 degrees, with at least four.
                    Point3 minor{-major.y * e.radius, major.x * e.radius, 0};
                    double s = e.start * kPi / 180, en = e.end * kPi / 180;
                    double start = e.ccw ? s : -s;
                    double sweep = e.ccw ? ccw_sweep(s, en) : -ccw_sweep(s, en);
                    int steps = std::max(4, int(std::fabs(sweep) / (kPi / 36)));
                    for (int i = 0; i <= steps; ++i) {
                        double t = start + sweep * i / steps;
                        pts.push_back(Point3{e.p0.x + major.x * std::cos(t) + minor.x * std::sin(t),
                                             e.p0.y + major.y * std::cos(t) + minor.y * std::sin(t), z});
                    }
                    break;
                }
                default: {
                    // A spline edge uses its own knots and weights; spline_points returns the
                    // control points when the data does not fit together.
                    std::vector<Point3> sp = spline_points(e.degree, e.knots, e.control, e.weights);
                    for (Point3 q : sp) pts.push_back(Point3{q.x, q.y, z});
                    break;
                }
                }
            }
        }
        // a loop is closed by the caller: drop a last point that repeats the first
        if (pts.size() > 1 && pts.back().x == pts.front().x && pts.back().y == pts.front().y) pts.pop_back();
        if (!pts.empty()) loops.push_back(std::move(pts));
    }
    return loops;
}

// ------------------------------------------------------------------ splines

std::vector<double> clamped_knots(int n, int p) {
    std::vector<double> k;
    int spans = n - p;
    for (int i = 0; i <= p; ++i) k.push_back(0);
    for (int i = 1; i < spans; ++i) k.push_back(double(i) / spans);
    for (int i = 0; i <= p; ++i) k.push_back(1);
    return k;
}

// Samples a B-spline evenly in parameter over [knots[p], knots[n]] by de Boor's algorithm, giving
// steps + 1 points with per_span steps per span and at least 2 steps. A rational spline runs in
// homogeneous form: points are multiplied by their weights, blended with the same factors as the
// weights, then divided back. An empty control list gives nothing; a bad degree, a wrong knot
// count or an empty domain gives the control points themselves.
std::vector<Point3> spline_points(int p, const std::vector<double>& knots, const std::vector<Point3>& ctrl,
                                  const std::vector<double>& weights, int per_span) {
    std::vector<Point3> out;
    int n = int(ctrl.size());
    if (n == 0) return out;
    if (p < 1 || knots.size() != size_t(n + p + 1)) return ctrl;
    bool rational = weights.size() == ctrl.size();
    double t0 = knots[p], t1 = knots[n];
    if (!(t1 > t0)) return ctrl;
    int steps = std::max(2, (n - p) * per_span);
    std::vector<Point3> d(p + 1);
    std::vector<double> w(p + 1);
    for (int s = 0; s <= steps; ++s) {
        double t = t0 + (t1 - t0) * s / steps;
        int k = p;
        while (k < n - 1 && t >= knots[k + 1]) ++k;
        for (int j = 0; j <= p; ++j) {
            double wj = rational ? weights[k - p + j] : 1;
            d[j] = mul(ctrl[k - p + j], wj);
            w[j] = wj;
        }
        for (int r = 1; r <= p; ++r) {
            for (int j = p; j >= r; --j) {
                // Repeated knots give a zero denominator; alpha 0 then keeps the lower point
                // instead of dividing by zero.
                double den = knots[j + 1 + k - r] - knots[j + k - p];
                double a = den == 0 ? 0 : (t - knots[j + k - p]) / den;
                d[j] = add(mul(d[j - 1], 1 - a), mul(d[j], a));
                w[j] = w[j - 1] * (1 - a) + w[j] * a;
            }
        }
        // w[p] is the blended weight; when it is zero the point is left undivided.
        out.push_back(w[p] != 0 ? mul(d[p], 1 / w[p]) : d[p]);
    }
    return out;
}

// ------------------------------------------------------------------ text

size_t visible_length(const std::wstring& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'%' && i + 2 < s.size() && s[i + 1] == L'%') {
            wchar_t c = s[i + 2];
            if (c == L'u' || c == L'U' || c == L'o' || c == L'O' || c == L'k' || c == L'K') {
                i += 2;
                continue;
            }
            if (c >= L'0' && c <= L'9') {
                i += 2;
                while (i + 1 < s.size() && s[i + 1] >= L'0' && s[i + 1] <= L'9') ++i;
                ++n;
                continue;
            }
            i += 2;
            ++n;
            continue;
        }
        ++n;
    }
    return n;
}

// Splits an MTEXT string into plain lines. Braces vanish, \P starts a new line, an escaped
// backslash or brace is kept, \~ is a space, style switches vanish, \U+ with four hex digits adds
// that character, \S keeps a stacked fraction as a/b, and every other code is dropped up to its
// ';'. A\PB gives the lines A and B. The result always has at least one line, even for an empty
// string.
std::vector<std::wstring> mtext_lines(const std::wstring& s) {
    std::vector<std::wstring> lines(1);
    for (size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        if (c == L'{' || c == L'}') continue;
        // A backslash at the very end is kept as text.
        if (c != L'\\' || i + 1 >= s.size()) {
            lines.back() += c;
            continue;
        }
        wchar_t k = s[++i];
        switch (k) {
        case L'P': lines.emplace_back(); break;
        case L'\\': case L'{': case L'}': lines.back() += k; break;
        case L'~': lines.back() += L' '; break;
        case L'L': case L'l': case L'O': case L'o': case L'K': case L'k': case L'N': break;
        case L'U':
            if (i + 5 < s.size() && s[i + 1] == L'+') {
                std::wstring hex = s.substr(i + 2, 4);
                wchar_t* end = nullptr;
                long v = std::wcstol(hex.c_str(), &end, 16);
                // All four characters must parse as hex. Otherwise only the U is kept, and the
                // characters after it are read as ordinary text.
                if (end && !*end) {
                    lines.back() += wchar_t(v);
                    i += 5;
                    break;
                }
            }
            lines.back() += L'U';
            break;
        case L'S': {
            // stacked fraction a^b, a/b or a#b up to ';'
            size_t e = s.find(L';', i + 1);
            std::wstring part = s.substr(i + 1, e == std::wstring::npos ? std::wstring::npos : e - i - 1);
            // \S1^2; becomes 1/2. i then lands on the ';' and the loop's ++ moves past it; with no
            // ';' the rest of the string is part of the fraction.
            for (wchar_t& ch : part)
                if (ch == L'^' || ch == L'#') ch = L'/';
            lines.back() += part;
            i = e == std::wstring::npos ? s.size() : e;
            break;
        }
        default: {
            // codes with an argument up to ';': \f \F \H \W \Q \T \A \C \c \p
            size_t e = s.find(L';', i + 1);
            // Without a ';' everything after the code is dropped.
            i = e == std::wstring::npos ? s.size() : e;
            break;
        }
        }
    }
    return lines;
}

// Estimates a text's four corners in world coordinates: bottom left, bottom right, top right, top
// left, along the text's direction. The width assumes 0.6 of the height per character rather than
// measured glyphs.
std::array<Point3, 4> text_box(const Entity& e) {
    std::array<Point3, 4> c{};
    double h = real_or(e, 40, 1);
    Matrix ocs = ocs_matrix(entity_normal(e));
    if (e.type == L"MTEXT") {
        std::vector<std::wstring> lines = mtext_lines(text_or_empty(e, 1));
        size_t longest = 0;
        for (const auto& l : lines) longest = std::max(longest, l.size());
        double w = real_or(e, 41, 0);
        // A reference width 41 is used when it is above zero; otherwise the raw character count of
        // the longest line sets the width.
        if (!(w > 0)) w = 0.6 * h * double(longest);
        // Lines are h high, with gaps of 0.667 h scaled by the spacing factor 44: three lines at h
        // = 2 and factor 1 give 6 + 2.668 = 8.668.
        double ht = h * double(lines.size()) + h * 0.667 * double(lines.size() - 1) * real_or(e, 44, 1);
        int attach = int(int_or(e, 71, 1));
        // Attachments 1 to 9 read row by row from the top left: 5 gives column 1 and row 1, the
        // middle centre, so x0 = -w / 2 and the top edge sits ht / 2 above the point.
        int col = (attach - 1) % 3, row = (attach - 1) / 3;
        double x0 = col == 0 ? 0 : col == 1 ? -w / 2 : -w;
        double y1 = row == 0 ? 0 : row == 1 ? ht / 2 : ht;  // top edge
        // 10 and 11 of MTEXT are WCS: work in the OCS plane, then map back
        Point3 ax = ocs.apply_vector(Point3{1, 0, 0}), ay = ocs.apply_vector(Point3{0, 1, 0});
        Point3 nz = ocs.apply_vector(Point3{0, 0, 1});
        Point3 w10 = point_or(e, 10);
        // Dotting with the OCS axes projects the world point into OCS; this inverts the matrix
        // because the axes are unit length and at right angles.
        Point3 at{dot(w10, ax), dot(w10, ay), dot(w10, nz)};
        double rot = real_or(e, 50, 0);
        Point3 dir{std::cos(rot), std::sin(rot), 0};
        // A non-zero direction 11 overrides the rotation 50, once it is projected into the OCS
        // plane.
        if (const Group* d = e.find(11); d && std::holds_alternative<Point3>(d->value) && length(d->point()) > 0) {
            Point3 wd = unit(d->point());
            dir = unit(Point3{dot(wd, ax), dot(wd, ay), 0});
        }
        Point3 up{-dir.y, dir.x, 0};
        const double xs[4] = {x0, x0 + w, x0 + w, x0};
        const double ys[4] = {y1 - ht, y1 - ht, y1, y1};  // upwards from the insertion point
        for (int i = 0; i < 4; ++i) c[i] = ocs.apply(add(at, add(mul(dir, xs[i]), mul(up, ys[i]))));
        return c;
    }
    // For one-line text, the width factor 41 stretches the estimated width.
    double wf = real_or(e, 41, 1);
    double rot = real_or(e, 50, 0);
    double w = 0.6 * h * wf * double(visible_length(text_or_empty(e, 1)));
    int h72 = int(int_or(e, 72, 0));
    // TEXT reads its vertical alignment from 73, and ATTDEF and ATTRIB read it from 74.
    int v73 = int(int_or(e, valign_group(e.type), 0));
    Point3 p10 = point_or(e, 10), p11 = point_or(e, 11), ref = p10;
    double x0 = 0, y0 = 0;
    // Aligned (3) and fit (5) texts span from 10 to 11, which set both the rotation and the width.
    // When the two points coincide, the next case handles the text.
    if ((h72 == 3 || h72 == 5) && (p11.x != p10.x || p11.y != p10.y)) {
        rot = std::atan2(p11.y - p10.y, p11.x - p10.x);
        w = std::hypot(p11.x - p10.x, p11.y - p10.y);
    } else if (h72 != 0 || v73 != 0) {
        ref = p11;
        if (h72 == 1 || h72 == 4) x0 = -w / 2;
        else if (h72 == 2) x0 = -w;
        if (h72 == 4 || v73 == 2) y0 = -h / 2;
        else if (v73 == 3) y0 = -h;
    }
    Point3 dir{std::cos(rot), std::sin(rot), 0}, up{-std::sin(rot), std::cos(rot), 0};
    const double xs[4] = {x0, x0 + w, x0 + w, x0};
    const double ys[4] = {y0, y0, y0 + h, y0 + h};
    for (int i = 0; i < 4; ++i) c[i] = ocs.apply(add(ref, add(mul(dir, xs[i]), mul(up, ys[i]))));
    return c;
}

// ------------------------------------------------------------------ extents

namespace {

// Shared across one walk: blocks caches each block's box in block coordinates so that each block
// is walked once, and depth counts the nesting of blocks.
struct BoxContext {
    const Drawing& d;
    std::unordered_map<const Block*, Box> blocks;
    int depth = 0;
};

bool box_of(BoxContext& ctx, const Entity& e, Box& box);

const Box& block_box(BoxContext& ctx, const Block& b) {
    auto it = ctx.blocks.find(&b);
    if (it != ctx.blocks.end()) return it->second;
    Box box;
    ctx.blocks[&b] = box;  // guards against a reference cycle
    // Blocks nested deeper than 32 keep an empty box. Entities with a parent are reached through
    // their head, erased ones are skipped, and ATTDEF is left out of the block's bounds.
    if (ctx.depth < 32) {
        ++ctx.depth;
        for (Handle h : b.entities) {
            const Entity* e = ctx.d.entity(h);
            if (!e || e->erased || ctx.d.parent(h) || e->type == L"ATTDEF") continue;
            box_of(ctx, *e, box);
        }
        --ctx.depth;
    }
    // Stores the finished box over the empty placeholder. References to unordered_map elements
    // survive rehashing, so the returned reference stays valid while ctx lives.
    return ctx.blocks[&b] = box;
}

// Bounds a polyline together with its widths. Each vertex adds a square the size of the widest
// width around itself, which is a coarse bound. Each bulged segment adds its arc widened outwards
// by half that width and, when there is width, inwards too, clamped at radius 0. Planar polylines
// are in OCS; others use the default matrix.
void add_poly(Box& box, const Poly& p) {
    Matrix ocs = p.planar ? ocs_matrix(p.normal) : Matrix{};
    double wmax = 0;
    for (const PolyVertex& v : p.v) wmax = std::max({wmax, v.start_width, v.end_width});
    size_t n = p.v.size();
    for (size_t i = 0; i < n; ++i) {
        const PolyVertex& a = p.v[i];
        Point3 q = a.p;
        if (wmax > 0) {
            box.add(ocs.apply(Point3{q.x - wmax / 2, q.y - wmax / 2, q.z}));
            box.add(ocs.apply(Point3{q.x + wmax / 2, q.y + wmax / 2, q.z}));
        } else {
            box.add(ocs.apply(q));
        }
        // The last vertex has a following segment only when the polyline is closed and has at
        // least two vertices.
        bool has_next = i + 1 < n || (p.closed && n > 1);
        if (has_next && a.bulge != 0) {
            Arc arc = bulge_arc(a.p, p.v[(i + 1) % n].p, a.bulge);
            if (arc.radius > 0) {
                add_arc(box, ocs, arc.centre, arc.radius + wmax / 2, arc.start, arc.sweep);
                if (wmax > 0) add_arc(box, ocs, arc.centre, std::max(0.0, arc.radius - wmax / 2), arc.start, arc.sweep);
            }
        }
    }
}

// Computes one entity's world box. out grows only when that box is non-empty, and the return value
// says whether it did.
bool box_of(BoxContext& ctx, const Entity& e, Box& out) {
    Box box;
    const EntityKind kind = qvdb::entity_kind(e.type);
    Matrix ocs = ocs_matrix(entity_normal(e));
    switch (kind) {
    case EntityKind::Line: {
        box.add(point_or(e, 10));
        box.add(point_or(e, 11));
        break;
    }
    case EntityKind::Point:
    case EntityKind::XLine:
    case EntityKind::Ray: {
        box.add(point_or(e, 10));
        break;
    }
    case EntityKind::Circle: {
        // A sweep of 2pi makes add_arc add every axis extreme, which bounds the whole circle.
        add_arc(box, ocs, point_or(e, 10), real_or(e, 40, 0), 0, 2 * kPi);
        break;
    }
    case EntityKind::Arc: {
        double a0 = real_or(e, 50, 0), a1 = real_or(e, 51, 0);
        // Arcs run counterclockwise from 50 to 51, and equal angles give a whole circle.
        add_arc(box, ocs, point_or(e, 10), real_or(e, 40, 0), a0, ccw_sweep(a0, a1));
        break;
    }
    case EntityKind::Text:
    case EntityKind::Attrib:
    case EntityKind::AttDef:
    case EntityKind::MText: {
        if (kind != EntityKind::MText && (int_or(e, 70, 0) & 1) && kind != EntityKind::Text) return false;  // invisible attribute
        for (const Point3& p : text_box(e)) box.add(p);
        break;
    }
    case EntityKind::Solid:
    case EntityKind::Trace: {
        // SOLID and TRACE corners are in OCS, and any missing corner takes the value of 12, so a
        // solid with three corners repeats its third.
        for (int code : {10, 11, 12, 13}) box.add(ocs.apply(point_or(e, code, point_or(e, 12))));
        break;
    }
    case EntityKind::Face3D: {
        // 3DFACE corners are world points and need no OCS transform.
        for (int code : {10, 11, 12, 13}) box.add(point_or(e, code, point_or(e, 12)));
        break;
    }
    case EntityKind::LwPolyline: {
        add_poly(box, lwpolyline(e));
        break;
    }
    case EntityKind::Polyline: {
        int64_t flags = int_or(e, 70, 0);
        // Polygon meshes and polyfaces are bounded by their vertex points as stored, skipping face
        // records, which hold indices rather than points.
        if (flags & (16 | 64)) {
            for (Handle h : ctx.d.children(e.handle)) {
                const Entity* v = ctx.d.entity(h);
                if (!v || v->type != L"VERTEX") continue;
                int64_t vf = int_or(*v, 70, 0);
                if ((vf & 128) && !(vf & 64)) continue;
                box.add(point_or(*v, 10));
            }
        } else {
            add_poly(box, polyline(ctx.d, e));
        }
        break;
    }
    case EntityKind::Insert: {
        const Group* name = e.find(2);
        const Block* b = name ? ctx.d.block(name->text()) : nullptr;
        if (b) {
            const Box& local = block_box(ctx, *b);
            // The array counts are clamped to 1 to 1000, so a zero or negative count still gives
            // one cell.
            int cols = std::clamp(int(int_or(e, 70, 1)), 1, 1000), rows = std::clamp(int(int_or(e, 71, 1)), 1, 1000);
            if (!local.empty()) {
                // the corner cells bound a rectangular array
                for (int r : {0, rows - 1})
                    for (int c : {0, cols - 1}) box.add(local.transformed(insert_matrix(e, b->base, c, r)));
            }
        }
        for (Handle h : ctx.d.children(e.handle)) {
            const Entity* a = ctx.d.entity(h);
            // Attributes are children of the insert and are bounded as they are stored, not
            // through the block matrix.
            if (a && a->type == L"ATTRIB" && !a->erased) box_of(ctx, *a, box);
        }
        // An insert with no block, or an empty one, and no attributes still counts as its
        // insertion point.
        if (box.empty()) box.add(ocs.apply(point_or(e, 10)));
        break;
    }
    case EntityKind::Hatch: {
        Hatch h;
        // A HATCH that does not parse has no box.
        if (!parse_hatch(e.groups, h, nullptr)) return false;
        Matrix m = ocs_matrix(h.normal);
        for (const auto& loop : hatch_loops(h))
            for (const Point3& p : loop) box.add(m.apply(p));
        break;
    }
    case EntityKind::Ellipse: {
        Point3 c = point_or(e, 10), major = point_or(e, 11);
        // The minor axis is the normal crossed with the major axis and scaled by the 40 ratio. The
        // 73 samples, one per 5 degrees of a full ellipse, lie on the curve, so the box can fall
        // slightly short of the true extremes.
        Point3 minor = mul(cross(unit(entity_normal(e)), major), real_or(e, 40, 1));
        double p0 = real_or(e, 41, 0), p1 = real_or(e, 42, 2 * kPi);
        double sweep = ccw_sweep(p0, p1);
        for (int i = 0; i <= 72; ++i) {
            double a = p0 + sweep * i / 72;
            box.add(add(c, add(mul(major, std::cos(a)), mul(minor, std::sin(a)))));
        }
        break;
    }
    case EntityKind::Spline:
    case EntityKind::Leader: {
        // The bound covers the control points (10) and, for splines, the fit points (11), not the
        // curve itself.
        for (const Group& g : e.groups)
            if ((g.code == 10 || (kind == EntityKind::Spline && g.code == 11)) && std::holds_alternative<Point3>(g.value))
                box.add(g.point());
        break;
    }
    case EntityKind::Dimension: {
        const Group* name = e.find(2);
        const Block* b = name ? ctx.d.block(name->text()) : nullptr;
        // The dimension's block box is added as it is, with no insert transform; the definition
        // points are used only when no block gives a box.
        if (b) box.add(block_box(ctx, *b));
        if (box.empty())
            for (int code : {10, 11, 13, 14, 15, 16})
                if (const Group* g = e.find(code); g && std::holds_alternative<Point3>(g->value)) box.add(g->point());
        break;
    }
    case EntityKind::Unknown:
    case EntityKind::Vertex:
    case EntityKind::SeqEnd:
    // These kinds report no box: names without a row, sub-entities reached through their head, and
    // 3DSOLID.
    case EntityKind::Solid3D: {
        return false;
    }
    }
    if (box.empty()) return false;
    out.add(box);
    return true;
}

}  // namespace

// Each call gets a fresh context, so block boxes are not cached from one call to the next.
bool entity_box(const Drawing& d, const Entity& e, Box& box) {
    BoxContext ctx{d, {}, 0};
    return box_of(ctx, e, box);
}

}  // namespace qvdb::geo

namespace qvdb {

const std::wstring& text_or_empty(const Entity& e, int code) {
    // The static empty string lets the function return a reference in every case.
    static const std::wstring empty;
    const Group* g = e.find(code);
    return g && std::holds_alternative<std::wstring>(g->value) ? g->text() : empty;
}

bool Drawing::extents(Point3& lo, Point3& hi) const {
    // One context serves every entity, so each block's box is computed only once across the walk.
    // Erased entities are skipped. When nothing yields a box, lo and hi are left as they were and
    // the result is false.
    geo::BoxContext ctx{*this, {}, 0};
    geo::Box box;
    for (Handle h : main_entities()) {
        const Entity* e = entity(h);
        if (e && !e->erased) geo::box_of(ctx, *e, box);
    }
    if (box.empty()) return false;
    lo = box.lo;
    hi = box.hi;
    return true;
}

}  // namespace qvdb
