/*
 * Turns a cursor position into the point a click gives. Each enabled OSMODE bit offers candidate
 * points from the snap shapes (segments, arcs, curve polylines), and the candidate nearest the
 * cursor within the aperture wins. Intersections come from breaking every pair of shapes into
 * segments or arcs and solving each pair. Nearest is tried only when no other mode found a point.
 * input_point then falls back to ortho, and then to the bare cursor. Nothing is kept between
 * calls.
 */
#include "gui/snaps.h"

#include <algorithm>
#include <cmath>

namespace qvgui {

namespace {

constexpr double kPi = 3.14159265358979323846;

double dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The angle lies on the arc (sweeps are counter-clockwise from start).
bool on_arc(const Shape& s, double angle) {
    // A full turn covers every angle. Otherwise the angle is measured from the start and folded
    // into [0, 2π): with start 350°, sweep 20° and angle 5°, t is 15°, so the angle is on the arc.
    if (s.sweep >= 2 * kPi - 1e-12) return true;
    double t = std::fmod(angle - s.start, 2 * kPi);
    if (t < 0) t += 2 * kPi;
    return t <= s.sweep + 1e-9 || t >= 2 * kPi - 1e-9;
}

Vec2 arc_at(const Shape& s, double angle) { return {s.c.x + s.r * std::cos(angle), s.c.y + s.r * std::sin(angle)}; }

// The pieces of a shape as straight segments (a curve's polyline) or one arc.
void segments_of(const Shape& s, std::vector<std::pair<Vec2, Vec2>>& out) {
    if (s.kind == Shape::Segment) out.push_back({s.a, s.b});
    else if (s.kind == Shape::Curve)
        for (size_t i = 1; i < s.points.size(); ++i) out.push_back({s.points[i - 1], s.points[i]});
}

// t is 0 at a and 1 at b, and `inside` reports the t from before clamping. A zero-length segment
// gives a.
Vec2 foot_on_segment(Vec2 p, Vec2 a, Vec2 b, bool clamp, bool* inside = nullptr) {
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    if (inside) *inside = t >= -1e-12 && t <= 1 + 1e-12;
    if (clamp) t = std::clamp(t, 0.0, 1.0);
    return {a.x + t * dx, a.y + t * dy};
}

void seg_seg(Vec2 a, Vec2 b, Vec2 c, Vec2 d, std::vector<Vec2>& out) {
    double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    double den = rx * sy - ry * sx;
    // The threshold scales with the squared lengths, so the parallel test does not depend on the
    // drawing's units. Parallel or overlapping segments give no point.
    if (std::fabs(den) < 1e-15 * (rx * rx + ry * ry + sx * sx + sy * sy)) return;  // parallel
    double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
    double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
    const double e = 1e-9;
    if (t >= -e && t <= 1 + e && u >= -e && u <= 1 + e) out.push_back({a.x + t * rx, a.y + t * ry});
}

void seg_arc(Vec2 a, Vec2 b, const Shape& arc, std::vector<Vec2>& out) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double fx = a.x - arc.c.x, fy = a.y - arc.c.y;
    // Solves |a + t(b − a) − c|² = r² as A t² + B t + C = 0. A root is kept only when it lies on
    // the segment and its angle lies on the sweep.
    double A = dx * dx + dy * dy, B = 2 * (fx * dx + fy * dy), C = fx * fx + fy * fy - arc.r * arc.r;
    if (A <= 0) return;
    double disc = B * B - 4 * A * C;
    if (disc < 0) return;
    double sq = std::sqrt(disc);
    for (double t : {(-B - sq) / (2 * A), (-B + sq) / (2 * A)}) {
        if (t < -1e-9 || t > 1 + 1e-9) continue;
        Vec2 p{a.x + t * dx, a.y + t * dy};
        if (on_arc(arc, std::atan2(p.y - arc.c.y, p.x - arc.c.x))) out.push_back(p);
        // A zero discriminant is a tangent, so its point is added once.
        if (sq == 0) break;
    }
}

void arc_arc(const Shape& p, const Shape& q, std::vector<Vec2>& out) {
    double d = dist(p.c, q.c);
    // Concentric, separate or nested circles give nothing. a is the distance from p's centre along
    // the centre line to the chord, and h is half the chord. Radii 5 and 5 with centres 6 apart
    // give a = 3 and h = 4.
    if (d <= 0 || d > p.r + q.r || d < std::fabs(p.r - q.r)) return;
    double a = (p.r * p.r - q.r * q.r + d * d) / (2 * d);
    double h2 = p.r * p.r - a * a;
    double h = h2 > 0 ? std::sqrt(h2) : 0;
    Vec2 m{p.c.x + a * (q.c.x - p.c.x) / d, p.c.y + a * (q.c.y - p.c.y) / d};
    Vec2 cand[2] = {{m.x + h * (q.c.y - p.c.y) / d, m.y - h * (q.c.x - p.c.x) / d},
                    {m.x - h * (q.c.y - p.c.y) / d, m.y + h * (q.c.x - p.c.x) / d}};
    // A tangent (h of 0) has one candidate, and each candidate must lie on both sweeps.
    for (int i = 0; i < (h > 0 ? 2 : 1); ++i) {
        Vec2 x = cand[i];
        if (on_arc(p, std::atan2(x.y - p.c.y, x.x - p.c.x)) && on_arc(q, std::atan2(x.y - q.c.y, x.x - q.c.x)))
            out.push_back(x);
    }
}

void intersections(const Shape& s, const Shape& t, std::vector<Vec2>& out) {
    std::vector<std::pair<Vec2, Vec2>> ss, ts;
    segments_of(s, ss);
    segments_of(t, ts);
    // An arc yields no segments, so a mixed pair tests each segment of the other shape against the
    // arc.
    if (s.kind == Shape::Arc && t.kind == Shape::Arc) {
        arc_arc(s, t, out);
    } else if (s.kind == Shape::Arc) {
        for (auto& [a, b] : ts) seg_arc(a, b, s, out);
    } else if (t.kind == Shape::Arc) {
        for (auto& [a, b] : ss) seg_arc(a, b, t, out);
    } else {
        for (auto& [a, b] : ss)
            for (auto& [c, d] : ts) seg_seg(a, b, c, d, out);
    }
}

}  // namespace

std::optional<Snap> find_snap(const std::vector<Shape>& shapes, Vec2 cursor, double aperture, int osmode,
                              std::optional<Vec2> base) {
    if (osmode & SnapOff) return std::nullopt;
    std::optional<Snap> best;
    double best_d = aperture;
    auto offer = [&](Vec2 p, SnapMode mode) {
        if (!(osmode & mode)) return;
        double d = dist(p, cursor);
        // A later candidate at an equal distance replaces the earlier one. best_d starts at the
        // aperture, so nothing farther away is ever taken.
        if (d <= best_d) {
            best_d = d;
            best = Snap{p, mode};
        }
    };
    for (const Shape& s : shapes) {
        switch (s.kind) {
        case Shape::Segment:
            offer(s.a, SnapEndpoint);
            offer(s.b, SnapEndpoint);
            offer({(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2}, SnapMidpoint);
            // Perpendicular counts only when the foot from the base point lies on the segment
            // itself.
            if (base) {
                bool inside = false;
                Vec2 f = foot_on_segment(*base, s.a, s.b, false, &inside);
                if (inside) offer(f, SnapPerpendicular);
            }
            break;
        case Shape::Arc:
            offer(s.c, SnapCentre);
            // A full circle offers only its centre here, with no ends or midpoint.
            if (s.sweep < 2 * kPi - 1e-12) {
                offer(arc_at(s, s.start), SnapEndpoint);
                offer(arc_at(s, s.start + s.sweep), SnapEndpoint);
                offer(arc_at(s, s.start + s.sweep / 2), SnapMidpoint);
            }
            // The base direction and its opposite give the two radial feet. A base at the centre
            // has no direction, so it is skipped.
            if (base && dist(*base, s.c) > 0) {
                double a = std::atan2(base->y - s.c.y, base->x - s.c.x);
                for (double k : {a, a + kPi})
                    if (on_arc(s, k)) offer(arc_at(s, k), SnapPerpendicular);
            }
            break;
        case Shape::Curve:
            if (!s.points.empty()) {
                offer(s.points.front(), SnapEndpoint);
                offer(s.points.back(), SnapEndpoint);
            }
            if (base) {
                for (size_t i = 1; i < s.points.size(); ++i) {
                    bool inside = false;
                    Vec2 f = foot_on_segment(*base, s.points[i - 1], s.points[i], false, &inside);
                    if (inside) offer(f, SnapPerpendicular);
                }
            }
            break;
        }
    }
    // All pairs are intersected, so the work grows with the square of the shape count.
    if (osmode & SnapIntersection) {
        std::vector<Vec2> xs;
        for (size_t i = 0; i < shapes.size(); ++i)
            for (size_t j = i + 1; j < shapes.size(); ++j) intersections(shapes[i], shapes[j], xs);
        for (Vec2 x : xs) offer(x, SnapIntersection);
    }
    if (best || !(osmode & SnapNearest)) return best;
    // nearest: the closest point on any shape
    for (const Shape& s : shapes) {
        // The nearest point lies along the cursor's direction when that angle is on the sweep;
        // otherwise both arc ends are offered.
        if (s.kind == Shape::Arc) {
            double a = std::atan2(cursor.y - s.c.y, cursor.x - s.c.x);
            if (on_arc(s, a)) offer(arc_at(s, a), SnapNearest);
            else {
                offer(arc_at(s, s.start), SnapNearest);
                offer(arc_at(s, s.start + s.sweep), SnapNearest);
            }
        } else {
            std::vector<std::pair<Vec2, Vec2>> segs;
            segments_of(s, segs);
            for (auto& [a, b] : segs) offer(foot_on_segment(cursor, a, b, true), SnapNearest);
        }
    }
    return best;
}

Vec2 ortho_point(Vec2 base, Vec2 p) {
    // Keeps the axis the cursor moved farther along, and a tie goes horizontal. With base (0,0),
    // cursor (3,2) gives (3,0) and cursor (2,3) gives (0,3).
    return std::fabs(p.x - base.x) >= std::fabs(p.y - base.y) ? Vec2{p.x, base.y} : Vec2{base.x, p.y};
}

Vec2 input_point(const std::vector<Shape>& shapes, Vec2 cursor, double aperture, int osmode, bool ortho,
                 std::optional<Vec2> base, std::optional<Snap>* used) {
    std::optional<Snap> s = find_snap(shapes, cursor, aperture, osmode, base);
    // Set to none when no snap was found.
    if (used) *used = s;
    if (s) return s->point;
    if (ortho && base) return ortho_point(*base, cursor);
    return cursor;
}

}  // namespace qvgui
