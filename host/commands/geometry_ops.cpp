/*
 * Edits drawing entities held as DXF-style group lists. It builds affine matrices for move,
 * rotate, scale and mirror. transformed_groups then rewrites each entity kind, using Frame to
 * carry object-coordinate (OCS) planes through the matrix, and put_groups writes the result back.
 * The second part models LINE, ARC, CIRCLE and polylines as a Curve: a chain of line and arc
 * pieces in world XY, parameterised by length along the chain. Intersections, slicing, breaking,
 * offsetting and area all work on that parameter. Pieces carry a start offset t0 and a length that
 * finish() must refill after any change, and piece_lists turns pieces back into entity lists.
 */
#include "commands/geometry_ops.h"

#include <algorithm>
#include <cmath>

#include "session/selection.h"

namespace qvhost {
namespace {

using qvdb::Drawing;
using qvdb::Entity;
using qvdb::EntityKind;
using qvdb::Group;
using qvdb::Handle;
using qvdb::geo::add;
using qvdb::geo::cross;
using qvdb::geo::dot;
using qvdb::geo::kPi;
using qvdb::geo::mul;
using qvdb::geo::sub;

constexpr double kTwoPi = 2 * kPi;

// The result lies in [0, 2π). For -π/2, fmod keeps -π/2, and adding 2π gives 3π/2. The second test
// catches a tiny negative that rounds up to exactly 2π when 2π is added.
double wrap_angle(double a) {
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    if (a >= kTwoPi) a -= kTwoPi;
    return a == 0 ? 0.0 : a;  // never -0
}

// Values a hair away from 0 or +-1 come from cos/sin of right angles: snapped so that a quarter
// turn gives exact coordinates.
double snap_unit(double v) {
    // For example, cos(π/2) is about 6.1e-17 and becomes exactly 0, so a quarter turn of (1,0)
    // lands on (0,1) with no residue.
    if (std::fabs(v) < 1e-14) return 0;
    if (std::fabs(v - 1) < 1e-14) return 1;
    if (std::fabs(v + 1) < 1e-14) return -1;
    return v;
}

Point3 snap_vector(Point3 v) { return Point3{snap_unit(v.x), snap_unit(v.y), snap_unit(v.z)}; }

// Keeps only the 3x3 part, transposed, with zero translation. This is used as the inverse of an
// OCS matrix, which is valid because its axes are orthonormal.
Matrix transpose_linear(const Matrix& m) {
    Matrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m.m[j][i];
    for (int i = 0; i < 3; ++i) r.m[i][3] = 0;
    return r;
}

// Determinant of the linear part. transformed_groups takes its cube root as a uniform scale:
// scaling by 2 gives 8 and then 2, and a mirror gives -1, whose absolute value gives 1.
double det3(const Matrix& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

// Only normals along ±Z pass. The curve code below works in world XY and rejects entities whose
// plane is tilted.
bool flat_normal(const Point3& n) { return std::fabs(n.x) < 1e-9 && std::fabs(n.y) < 1e-9 && std::fabs(n.z) > 0; }

// How the plane of an OCS entity maps: old OCS coordinates to new OCS coordinates.
struct Frame {
    // Composed as (new OCS)⁻¹ · m · (old OCS), so an OCS point goes to world coordinates, through
    // m, and back into the new plane.
    Matrix b;          // old OCS -> new OCS (affine)
    Point3 normal;     // the new extrusion direction
    // Mirroring the plane about its Y axis gives a 2x2 part of diag(-1, 1), so det is -1.
    double det = 1;    // of the 2x2 in-plane part: negative when the map mirrors the plane
    // The square root of |det|: a uniform scale of 3 gives det 9 and scale 3.
    double scale = 1;  // uniform scale in the plane

    Point3 point(const Point3& p) const { return b.apply(p); }
    Point3 vec(const Point3& v) const { return b.apply_vector(v); }
    // Maps a unit direction instead of adding an offset to the angle, so rotations and mirrors
    // both give the right result. Under diag(-1, 1), 0 becomes π and π/2 stays π/2.
    double angle(double a) const {
        Point3 d = vec(Point3{std::cos(a), std::sin(a), 0});
        return wrap_angle(std::atan2(d.y, d.x));
    }
    bool mirrored() const { return det < 0; }
};

// A zero normal is treated as +Z. If the matrix collapses the mapped normal to zero, the old
// normal is kept.
Frame frame_for(const Point3& normal, const Matrix& m) {
    Frame f;
    Point3 n = qvdb::geo::unit(normal);
    if (qvdb::geo::length(n) == 0) n = Point3{0, 0, 1};
    Point3 n2 = snap_vector(qvdb::geo::unit(m.apply_vector(n)));
    if (qvdb::geo::length(n2) == 0) n2 = n;
    Matrix a = qvdb::geo::ocs_matrix(n);
    Matrix a2 = qvdb::geo::ocs_matrix(n2);
    f.b = transpose_linear(a2) * m * a;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) f.b.m[i][j] = snap_unit(f.b.m[i][j]);
    f.normal = n2;
    f.det = f.b.m[0][0] * f.b.m[1][1] - f.b.m[0][1] * f.b.m[1][0];
    f.scale = std::sqrt(std::fabs(f.det));
    return f;
}

// An entity without a 210 group lies in the world plane, +Z.
Point3 normal_of(const std::vector<Group>& g) {
    for (const Group& x : g)
        if (x.code == 210 && std::holds_alternative<Point3>(x.value)) return x.point();
    return Point3{0, 0, 1};
}

// Only the first group with the code is returned. The set_ helpers below likewise change only the
// first one, or append a new group when there is none.
const Group* find_in(const std::vector<Group>& g, int code) {
    for (const Group& x : g)
        if (x.code == code) return &x;
    return nullptr;
}
Group* find_in(std::vector<Group>& g, int code) {
    for (Group& x : g)
        if (x.code == code) return &x;
    return nullptr;
}
// The fallback is also used when the group exists but holds another type.
double real_in(const std::vector<Group>& g, int code, double fallback) {
    const Group* x = find_in(g, code);
    return x && std::holds_alternative<double>(x->value) ? x->real() : fallback;
}
int64_t int_in(const std::vector<Group>& g, int code, int64_t fallback) {
    const Group* x = find_in(g, code);
    return x && std::holds_alternative<int64_t>(x->value) ? x->integer() : fallback;
}
void set_real(std::vector<Group>& g, int code, double v) {
    if (Group* x = find_in(g, code)) x->value = v;
    else g.push_back(Group{int16_t(code), v});
}
void set_int(std::vector<Group>& g, int code, int64_t v) {
    if (Group* x = find_in(g, code)) x->value = v;
    else g.push_back(Group{int16_t(code), v});
}
void set_point(std::vector<Group>& g, int code, const Point3& v) {
    if (Group* x = find_in(g, code)) x->value = v;
    else g.push_back(Group{int16_t(code), v});
}

// Applies fn to every point group with one of the codes.
template <typename Fn>
void map_points(std::vector<Group>& g, std::initializer_list<int> codes, Fn fn) {
    // Groups whose value is not a point are skipped. Each group is changed at most once, even if
    // its code appears twice in the list.
    for (Group& x : g) {
        if (!std::holds_alternative<Point3>(x.value)) continue;
        for (int c : codes)
            if (x.code == c) {
                x.value = fn(x.point());
                break;
            }
    }
}
template <typename Fn>
void map_reals(std::vector<Group>& g, std::initializer_list<int> codes, Fn fn) {
    for (Group& x : g) {
        if (!std::holds_alternative<double>(x.value)) continue;
        for (int c : codes)
            if (x.code == c) {
                x.value = fn(x.real());
                break;
            }
    }
}

// ---------------------------------------------------------------- texts

// TEXT, ATTDEF, ATTRIB. With a mirror, MIRRTEXT 1 writes the text backwards; MIRRTEXT 0 keeps it
// readable by turning it and moving its justification to the other side.
void transform_text(std::vector<Group>& g, const Matrix& m, bool mirror_text) {
    // Uses DXF's text codes: 50 rotation, 72 horizontal and 73 vertical justification, 71
    // generation flags. The insertion point 10 is in the entity's OCS, hence the Frame.
    Frame f = frame_for(normal_of(g), m);
    double rot = real_in(g, 50, 0);
    Point3 d = f.vec(Point3{std::cos(rot), std::sin(rot), 0});
    double scale = f.scale;
    Point3 p10 = f.point(find_in(g, 10) ? find_in(g, 10)->point() : Point3{});
    int64_t h = int_in(g, 72, 0), v = int_in(g, 73, 0), gen = int_in(g, 71, 0);
    // a left / baseline text is placed by its first point alone: 11 means nothing there
    bool has11 = find_in(g, 11) != nullptr && (h != 0 || v != 0);
    Point3 p11 = has11 ? f.point(find_in(g, 11)->point()) : p10;
    double new_rot = std::atan2(d.y, d.x);
    if (f.mirrored()) {
        if (mirror_text) {
            // Backward text keeps the mirrored direction turned round and toggles the backward bit
            // (2) of the generation flags.
            new_rot = std::atan2(-d.y, -d.x);
            gen ^= 2;
        } else {
            double orig_x = std::cos(rot), orig_y = std::sin(rot);
            // The baseline flips when the reversed direction lies closer to the old one. For a
            // mirror about a vertical line, a text at 0° maps to d=(-1,0): -d·o=1 ≥ d·o=-1, so it
            // flips, stays at 0°, and left justification becomes right. For a mirror about a
            // horizontal line, d=(1,0), so it does not flip, and the vertical justification
            // changes instead.
            bool flip_baseline = (-d.x * orig_x - d.y * orig_y) >= (d.x * orig_x + d.y * orig_y);
            if (flip_baseline) {
                new_rot = std::atan2(-d.y, -d.x);
                // Aligned and fit text are placed by both ends, so swapping them keeps the text
                // running from 10 to 11.
                if (h == 3 || h == 5) std::swap(p10, p11);  // aligned / fit: the two ends swap
                else if (h == 0) h = 2;
                else if (h == 2) h = 0;
            } else if (v == 3) {
                v = 1;
            } else if (v == 0 || v == 1) {
                v = 3;  // the text hangs from the mirrored baseline
            }
        }
    }
    set_point(g, 10, p10);
    // Group 11 is written only when it already exists or a justification changed, so plain
    // left/baseline text gains no 11.
    if (find_in(g, 11) || h != int_in(g, 72, 0) || v != int_in(g, 73, 0)) set_point(g, 11, p11);
    // Justification and flag groups are added only when their value is not the default 0.
    if (find_in(g, 72) || h != 0) set_int(g, 72, h);
    if (find_in(g, 73) || v != 0) set_int(g, 73, v);
    if (find_in(g, 71) || gen != 0) set_int(g, 71, gen);
    set_real(g, 50, wrap_angle(new_rot));
    // Text height is scaled by the in-plane scale. Width factor and oblique angle are left as they
    // are.
    map_reals(g, {40}, [&](double x) { return x * scale; });
    set_point(g, 210, f.normal);
}

void transform_mtext(std::vector<Group>& g, const Matrix& m) {
    Frame f = frame_for(normal_of(g), m);
    Point3 dir;
    // MTEXT's 11 group is a world direction vector. Without one, the direction comes from the
    // rotation 50, taken in the OCS.
    if (const Group* x = find_in(g, 11)) {
        dir = x->point();
    } else {
        double rot = real_in(g, 50, 0);
        dir = qvdb::geo::ocs_matrix(normal_of(g)).apply_vector(Point3{std::cos(rot), std::sin(rot), 0});
    }
    Point3 d2 = snap_vector(m.apply_vector(dir));
    if (f.mirrored()) {
        // paragraphs stay readable: the direction turns round and the attachment changes side
        d2 = mul(d2, -1);
        // Attachments 1 to 9 form a 3x3 grid, read row by row. Column 0 (left) moves 2 to the
        // right and column 2 moves 2 to the left: 4 (middle left) becomes 6 (middle right).
        int64_t att = int_in(g, 71, 1);
        int col = int((att - 1) % 3);
        if (col == 0) att += 2;
        else if (col == 2) att -= 2;
        set_int(g, 71, att);
    }
    // The insertion point is mapped by the full matrix, as a world point, not through the Frame.
    map_points(g, {10}, [&](const Point3& p) { return m.apply(p); });
    set_point(g, 11, d2);
    double s = f.scale;
    // The size groups 40, 41 and 46 scale with the plane.
    map_reals(g, {40, 41, 46}, [&](double x) { return x * s; });
    set_point(g, 210, f.normal);
}

// ---------------------------------------------------------------- hatches

void transform_hatch(std::vector<Group>& g, const Matrix& m) {
    qvdb::geo::Hatch h;
    std::wstring err;
    // If the hatch cannot be parsed, its groups are left unchanged and no error is reported.
    if (!qvdb::geo::parse_hatch(g, h, &err)) return;
    Frame f = frame_for(h.normal, m);
    // Only the elevation's z carries meaning, so it alone is mapped through the Frame.
    h.elevation = Point3{0, 0, f.point(Point3{0, 0, h.elevation.z}).z};
    // Boundary, seed and pattern points are 2D in the OCS. They are mapped with z 0, and z is
    // dropped again.
    auto pt2 = [&](const Point3& p) {
        Point3 q = f.point(Point3{p.x, p.y, 0});
        return Point3{q.x, q.y, 0};
    };
    auto deg_angle = [&](double deg) { return f.angle(deg * kPi / 180) * 180 / kPi; };
    for (qvdb::geo::HatchPath& p : h.paths) {
        for (Point3& q : p.points) q = pt2(q);
        if (f.mirrored())
            for (double& b : p.bulges) b = -b;
        for (qvdb::geo::HatchEdge& e : p.edges) {
            switch (e.type) {
            // DXF hatch edge types: 1 line, 2 circular arc, 3 elliptic arc, and otherwise a
            // spline.
            case 1:
                e.p0 = pt2(e.p0);
                e.p1 = pt2(e.p1);
                break;
            case 2: {
                e.p0 = pt2(e.p0);
                e.radius *= f.scale;
                // a clockwise edge stores its angles negated
                double s = e.ccw ? e.start : -e.start, t = e.ccw ? e.end : -e.end;
                // A full circle is detected before mapping and rewritten as 0..360 afterwards.
                // Mapping two equal angles would otherwise collapse it.
                bool full = std::fabs(std::fabs(e.end - e.start) - 360) < 1e-9;
                s = deg_angle(s);
                t = full ? s + 360 : deg_angle(t);
                // A mirror turns the arc clockwise, so the mapped angles are stored negated. An
                // arc from 0 to 90 mirrored about the Y axis maps to 180 and 90 and is stored as
                // -180 and -90.
                if (f.mirrored()) e.ccw = !e.ccw;
                e.start = e.ccw ? s : -s;
                e.end = e.ccw ? t : -t;
                if (full) {
                    e.start = 0;
                    e.end = 360;
                }
                break;
            }
            case 3: {
                e.p0 = pt2(e.p0);
                // The major axis endpoint is a vector relative to the centre, so only the linear
                // part applies.
                Point3 axis = f.vec(Point3{e.p1.x, e.p1.y, 0});
                e.p1 = Point3{axis.x, axis.y, 0};
                if (f.mirrored()) {
                    // Ellipse parameters are not plain angles. A mirror is handled by negating
                    // them and reversing the direction flag.
                    double s = e.ccw ? e.start : -e.start, t = e.ccw ? e.end : -e.end;
                    e.ccw = !e.ccw;
                    s = -s;
                    t = -t;
                    e.start = e.ccw ? s : -s;
                    e.end = e.ccw ? t : -t;
                }
                break;
            }
            default:
                for (Point3& q : e.control) q = pt2(q);
                for (Point3& q : e.fit) q = pt2(q);
                break;
            }
        }
    }
    h.angle = f.angle(h.angle);
    // A solid fill has no pattern, so its scale stays unchanged.
    if (!h.solid) h.scale *= f.scale;
    for (qvdb::geo::PatternLine& l : h.lines) {
        l.angle = deg_angle(l.angle);
        l.base = pt2(l.base);
        Point3 o = f.vec(Point3{l.offset.x, l.offset.y, 0});
        l.offset = Point3{o.x, o.y, 0};
        for (double& dash : l.dashes) dash *= f.scale;
    }
    for (Point3& s : h.seeds) s = pt2(s);
    h.normal = f.normal;
    // the common groups come first in a stored hatch; the rest is written again
    std::vector<Group> out;
    // Everything before the first group 10 is kept as it is. The rest of the list is written fresh
    // from the changed hatch.
    for (const Group& x : g) {
        if (x.code == 10) break;
        out.push_back(x);
    }
    qvdb::geo::write_hatch(h, out);
    g = std::move(out);
}

}  // namespace

// ------------------------------------------------------------------ matrices

Matrix translation(const Point3& delta) { return Matrix::translate(delta); }

// Rodrigues' rotation about a unit axis. A zero axis gives a default-constructed Matrix.
Matrix rotation_about(const Point3& base, const Point3& axis, double radians) {
    Point3 k = qvdb::geo::unit(axis);
    if (qvdb::geo::length(k) == 0) return Matrix{};
    double c = snap_unit(std::cos(radians)), s = snap_unit(std::sin(radians)), v = 1 - c;
    Matrix r;
    r.m[0][0] = c + k.x * k.x * v;
    r.m[0][1] = k.x * k.y * v - k.z * s;
    r.m[0][2] = k.x * k.z * v + k.y * s;
    r.m[1][0] = k.y * k.x * v + k.z * s;
    r.m[1][1] = c + k.y * k.y * v;
    r.m[1][2] = k.y * k.z * v - k.x * s;
    r.m[2][0] = k.z * k.x * v - k.y * s;
    r.m[2][1] = k.z * k.y * v + k.x * s;
    r.m[2][2] = c + k.z * k.z * v;
    // Snapping makes a 90° turn about Z exactly [[0,-1],[1,0]].
    for (auto& row : r.m)
        for (int j = 0; j < 3; ++j) row[j] = snap_unit(row[j]);
    // The product applies right to left: the base moves to the origin, the rotation applies, and
    // the base moves back.
    return Matrix::translate(base) * r * Matrix::translate(mul(base, -1));
}

Matrix scaling_about(const Point3& base, double factor) {
    return Matrix::translate(base) * Matrix::scale(factor, factor, factor) * Matrix::translate(mul(base, -1));
}

// The mirror plane contains the line a–b and the direction up, and its normal is (b−a)×up. For
// a=(0,0,0), b=(0,1,0) and up=Z, n=(1,0,0), and I−2nnᵀ = diag(-1,1,1). If a equals b or the line
// runs along up, the normal is zero.
Matrix mirror_about(const Point3& a, const Point3& b, const Point3& up) {
    Point3 n = qvdb::geo::unit(cross(sub(b, a), up));
    if (qvdb::geo::length(n) == 0) return Matrix{};
    Matrix r;
    double v[3] = {n.x, n.y, n.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = snap_unit((i == j ? 1.0 : 0.0) - 2 * v[i] * v[j]);
    return Matrix::translate(a) * r * Matrix::translate(mul(a, -1));
}

// ------------------------------------------------------------------ transforms

std::vector<Group> transformed_groups(const Entity& e, const Entity* parent, const Matrix& m, bool mirror_text) {
    // Works on a copy. The caller writes the result back, so the entity itself is untouched here.
    std::vector<Group> g = e.groups;
    const EntityKind kind = qvdb::entity_kind(e.type);
    auto world = [&](const Point3& p) { return m.apply(p); };
    // Used for direction vectors, such as axes, tangents and normals, which the translation must
    // not move.
    auto vector = [&](const Point3& v) { return snap_vector(m.apply_vector(v)); };
    // A single factor for thickness and other lengths that have no plane of their own.
    double uniform = std::cbrt(std::fabs(det3(m)));
    switch (kind) {
    case EntityKind::Line:
    case EntityKind::Point: {
        map_points(g, {10, 11}, world);
        // A normal is written only if the entity already has one, so a LINE with no 210 gains
        // none.
        if (find_in(g, 210)) set_point(g, 210, frame_for(normal_of(g), m).normal);
        map_reals(g, {39}, [&](double x) { return x * uniform; });
        break;
    }
    case EntityKind::Circle:
    case EntityKind::Arc: {
        Frame f = frame_for(normal_of(g), m);
        map_points(g, {10}, [&](const Point3& p) { return f.point(p); });
        map_reals(g, {40, 39}, [&](double x) { return x * f.scale; });
        if (kind == EntityKind::Arc) {
            double s = real_in(g, 50, 0), en = real_in(g, 51, 0);
            double ns = f.angle(s), ne = f.angle(en);
            // A mirror reverses the sense of the arc, but arcs run counterclockwise, so the mapped
            // ends swap. Under diag(-1,1), 0..90° maps to 180 and 90, and the swap gives 90..180.
            if (f.mirrored()) std::swap(ns, ne);
            set_real(g, 50, ns);
            set_real(g, 51, ne);
        }
        set_point(g, 210, f.normal);
        break;
    }
    case EntityKind::Ellipse: {
        Point3 n = normal_of(g);
        Frame f = frame_for(n, m);
        // An ELLIPSE stores its centre and major axis in world coordinates, so the Frame is used
        // only for its normal and to detect a mirror.
        map_points(g, {10}, world);
        if (Group* ax = find_in(g, 11)) ax->value = vector(ax->point());
        if (f.mirrored()) {
            double s = real_in(g, 41, 0), en = real_in(g, 42, kTwoPi);
            double span = en - s;
            // The parameters reflect as t → -t. A range of 0..π/2 becomes 3π/2..2π, and the span
            // is kept.
            double ns = wrap_angle(-en);
            set_real(g, 41, ns);
            set_real(g, 42, ns + span);
        }
        set_point(g, 210, f.normal);
        break;
    }
    case EntityKind::Text:
    case EntityKind::AttDef:
    case EntityKind::Attrib: {
        transform_text(g, m, mirror_text);
        map_reals(g, {39}, [&](double x) { return x * uniform; });
        break;
    }
    case EntityKind::MText: {
        transform_mtext(g, m);
        break;
    }
    case EntityKind::Insert: {
        Frame f = frame_for(normal_of(g), m);
        double rot = real_in(g, 50, 0);
        Point3 d = f.vec(Point3{std::cos(rot), std::sin(rot), 0});
        double sx = real_in(g, 41, 1), sy = real_in(g, 42, 1), sz = real_in(g, 43, 1);
        double s = f.scale;
        map_points(g, {10}, [&](const Point3& p) { return f.point(p); });
        // A mirrored insert is shown through a negative X scale, with the rotation taken from the
        // reversed direction.
        if (f.mirrored()) {
            set_real(g, 50, wrap_angle(std::atan2(-d.y, -d.x)));
            sx = -sx;
        } else {
            set_real(g, 50, wrap_angle(std::atan2(d.y, d.x)));
        }
        set_real(g, 41, sx * s);
        set_real(g, 42, sy * s);
        set_real(g, 43, sz * s);
        // Column and row spacing (44, 45) scale with the plane.
        map_reals(g, {44, 45}, [&](double x) { return x * s; });
        set_point(g, 210, f.normal);
        break;
    }
    case EntityKind::Solid:
    case EntityKind::Trace: {
        Frame f = frame_for(normal_of(g), m);
        map_points(g, {10, 11, 12, 13}, [&](const Point3& p) { return f.point(p); });
        map_reals(g, {39}, [&](double x) { return x * f.scale; });
        set_point(g, 210, f.normal);
        break;
    }
    case EntityKind::Face3D: {
        // 3DFACE corners are world points.
        map_points(g, {10, 11, 12, 13}, world);
        break;
    }
    case EntityKind::LwPolyline: {
        Frame f = frame_for(normal_of(g), m);
        // Vertices are 2D at the elevation in group 38. Each vertex is lifted to that elevation,
        // mapped, and its z dropped. The new elevation comes from the mapped z.
        double z = real_in(g, 38, 0);
        double nz = f.point(Point3{0, 0, z}).z;
        for (Group& x : g) {
            if (x.code == 10 && std::holds_alternative<Point3>(x.value)) {
                Point3 p = f.point(Point3{x.point().x, x.point().y, z});
                x.value = Point3{p.x, p.y, 0};
            } else if ((x.code == 40 || x.code == 41 || x.code == 43) && std::holds_alternative<double>(x.value)) {
                x.value = x.real() * f.scale;
            } else if (x.code == 42 && f.mirrored() && std::holds_alternative<double>(x.value)) {
                x.value = -x.real();
            } else if (x.code == 39 && std::holds_alternative<double>(x.value)) {
                x.value = x.real() * f.scale;
            }
        }
        // The elevation is written only if it existed before or is now nonzero.
        if (find_in(g, 38) || std::fabs(nz) > 0) set_real(g, 38, nz);
        set_point(g, 210, f.normal);
        break;
    }
    case EntityKind::Polyline: {
        int64_t flags = int_in(g, 70, 0);
        Frame f = frame_for(normal_of(g), m);
        // Flags 8, 16 and 64 mark 3D polylines and meshes, whose head carries nothing planar. A 2D
        // head's point 10 holds only the elevation in z.
        if (!(flags & (8 | 16 | 64))) {
            map_points(g, {10}, [&](const Point3& p) { return Point3{0, 0, f.point(Point3{0, 0, p.z}).z}; });
            map_reals(g, {40, 41, 39}, [&](double x) { return x * f.scale; });
            set_point(g, 210, f.normal);
        }
        break;
    }
    case EntityKind::Vertex: {
        // Without a parent, the vertex is treated as a 3D one and mapped in world coordinates.
        int64_t pflags = parent ? int_in(parent->groups, 70, 0) : 8;
        int64_t vflags = int_in(g, 70, 0);
        // A polyface face record holds only vertex indices, so it has no coordinates to map.
        if ((vflags & 128) && !(vflags & 64)) {
            // a polyface face record: only vertex numbers
        } else if (pflags & (8 | 16 | 64)) {
            map_points(g, {10}, world);
        } else {
            Frame f = frame_for(parent ? normal_of(parent->groups) : Point3{0, 0, 1}, m);
            map_points(g, {10}, [&](const Point3& p) { return f.point(p); });
            map_reals(g, {40, 41}, [&](double x) { return x * f.scale; });
            if (f.mirrored()) map_reals(g, {42}, [](double x) { return -x; });
            // Group 50 holds the curve-fit tangent direction, an OCS angle.
            map_reals(g, {50}, [&](double a) { return f.angle(a); });
        }
        break;
    }
    case EntityKind::Hatch: {
        transform_hatch(g, m);
        break;
    }
    case EntityKind::Dimension: {
        Frame f = frame_for(normal_of(g), m);
        // Groups 10 and 13 to 16 are world definition points. Groups 11 and 12 are placed in the
        // OCS.
        map_points(g, {10, 13, 14, 15, 16}, world);
        map_points(g, {11, 12}, [&](const Point3& p) { return f.point(p); });
        map_reals(g, {50, 53, 51}, [&](double a) { return f.angle(a); });
        map_reals(g, {40, 42}, [&](double x) { return x * f.scale; });
        set_point(g, 210, f.normal);
        break;
    }
    case EntityKind::Spline: {
        map_points(g, {10, 11}, world);
        for (Group& x : g)
            if ((x.code == 12 || x.code == 13 || x.code == 210) && std::holds_alternative<Point3>(x.value))
                x.value = vector(x.point());
        // The normal is made a unit vector again, since scaling changes its length.
        if (Group* n = find_in(g, 210)) n->value = qvdb::geo::unit(n->point());
        break;
    }
    case EntityKind::XLine:
    case EntityKind::Ray: {
        map_points(g, {10}, world);
        // The direction is made a unit vector again after scaling.
        if (Group* d = find_in(g, 11)) d->value = qvdb::geo::unit(vector(d->point()));
        break;
    }
    case EntityKind::Leader: {
        map_points(g, {10}, world);
        for (Group& x : g)
            if ((x.code == 211 || x.code == 212 || x.code == 213 || x.code == 210) &&
                std::holds_alternative<Point3>(x.value))
                x.value = vector(x.point());
        if (Group* n = find_in(g, 210)) n->value = qvdb::geo::unit(n->point());
        if (Group* n = find_in(g, 211)) n->value = qvdb::geo::unit(n->point());
        map_reals(g, {40, 41}, [&](double x) { return x * uniform; });
        break;
    }
    case EntityKind::Unknown:
    case EntityKind::SeqEnd:
    case EntityKind::Solid3D:
        break;
    }
    return g;
}

namespace {

// The list is prefixed with -1 (handle) and 0 (type), the form d.modify takes. An error is
// reported only when the caller passed a place for it.
bool put_groups(Drawing& d, Handle h, const std::wstring& type, const std::vector<Group>& groups, std::wstring* error) {
    std::vector<Group> list;
    list.reserve(groups.size() + 2);
    list.push_back(Group{-1, int64_t(h)});
    list.push_back(Group{0, type});
    list.insert(list.end(), groups.begin(), groups.end());
    qvdb::Status st = d.modify(h, list);
    if (!st.ok && error) *error = st.error;
    return st.ok;
}

bool anonymous_dimension_block(const std::wstring& name) {
    // Names such as "*D12". The bare "*D" does not count.
    return name.size() > 2 && name[0] == L'*' && (name[1] == L'D' || name[1] == L'd');
}

// The list of an entity as entmake takes it: its type, its groups and all its extended data.
std::vector<Group> make_list(const Drawing& d, Handle h) {
    // Asks for extended data of every application ("*"), so copies keep it.
    static const std::vector<std::wstring> all{L"*"};
    std::vector<Group> list = d.get(h, &all);
    // The entity name, the handle (5) and the owner (330) are removed, so the new entity receives
    // its own.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const Group& g) { return g.code == -1 || g.code == 5 || g.code == 330; }),
               list.end());
    return list;
}

// Lists are made in order, such as a head, its vertices and SEQEND. On failure the open sequence
// is cancelled, so no partly built polyline remains. *made ends as the last nonzero handle
// returned.
bool make_all(Drawing& d, const std::vector<std::vector<Group>>& lists, Handle* made, std::wstring* error) {
    for (const auto& list : lists) {
        Handle h = 0;
        qvdb::Status st = d.make(list, &h);
        if (!st.ok) {
            if (error) *error = st.error;
            d.cancel_sequence();
            return false;
        }
        if (h) *made = h;
    }
    return true;
}

}  // namespace

bool transform_entity(Drawing& d, Handle h, const Matrix& m, bool mirror_text, std::wstring* error) {
    Entity* e = d.entity(h);
    if (!e || e->erased) {
        if (error) *error = L"no such entity";
        return false;
    }
    // A copy is taken because writing the head changes the stored entity. The vertices below must
    // still be mapped through the old plane and flags.
    Entity head = *e;  // vertices are placed through the head's plane as it was
    if (head.type == L"DIMENSION") {
        // The picture block is in world coordinates and moves with the dimension. It is moved
        // first: a picture the database drew itself is drawn again when the dimension changes.
        const Group* name = head.find(2);
        const qvdb::Block* b = name ? d.block(name->text()) : nullptr;
        if (b && anonymous_dimension_block(b->name)) {
            std::vector<Handle> items = b->entities;
            for (Handle c : items) {
                const Entity* child = d.entity(c);
                if (!child || child->type == L"SEQEND") continue;
                Handle ph = d.parent(c);
                const Entity* parent = ph ? d.entity(ph) : nullptr;
                Entity parent_copy;
                if (parent) parent_copy = *parent;
                // Errors in the picture's entities are ignored, since the dimension is written
                // next anyway.
                put_groups(d, c, child->type, transformed_groups(*child, parent ? &parent_copy : nullptr, m, mirror_text),
                           nullptr);
            }
        }
    }
    if (!put_groups(d, h, head.type, transformed_groups(head, nullptr, m, mirror_text), error)) return false;
    // The children are copied into a vector first, so modifying them cannot disturb the list being
    // walked.
    for (Handle c : std::vector<Handle>(d.children(h))) {
        const Entity* child = d.entity(c);
        if (!child || child->type == L"SEQEND") continue;
        if (!put_groups(d, c, child->type, transformed_groups(*child, &head, m, mirror_text), error)) return false;
    }
    return true;
}

Handle copy_entity(Drawing& d, Handle h, std::wstring* error) {
    const Entity* e = d.entity(h);
    if (!e || e->erased) {
        if (error) *error = L"no such entity";
        return 0;
    }
    std::vector<std::vector<Group>> lists;
    lists.push_back(make_list(d, h));
    if (e->type == L"DIMENSION") {
        // the copy gets a picture of its own, drawn by the database from its definition points
        const Group* name = e->find(2);
        // Dropping the block name makes the database draw a picture for the copy, instead of
        // sharing the original's block.
        if (name && anonymous_dimension_block(name->text()))
            lists[0].erase(std::remove_if(lists[0].begin(), lists[0].end(), [](const Group& g) { return g.code == 2; }),
                           lists[0].end());
    }
    for (Handle c : d.children(h)) lists.push_back(make_list(d, c));
    Handle made = 0;
    if (!make_all(d, lists, &made, error)) return 0;
    return made;
}

// ------------------------------------------------------------------ curves

Point3 CurvePiece::at(double s) const {
    // s is clamped to [0, len], so points past either end land on that end. z is interpolated
    // linearly, even along arcs.
    double f = len > 0 ? std::clamp(s / len, 0.0, 1.0) : 0.0;
    double z = a.z + (b.z - a.z) * f;
    if (!arc) return Point3{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, z};
    double ang = a0 + sweep * f;
    return Point3{c.x + r * std::cos(ang), c.y + r * std::sin(ang), z};
}

namespace {

double tolerance_of(const Curve& c) {
    // The tolerance scales with the curve's extent and is at least 1e-9. A curve reaching x=5000
    // gets 5e-6.
    double size = std::max({std::fabs(c.lo.x), std::fabs(c.lo.y), std::fabs(c.hi.x), std::fabs(c.hi.y), 1.0});
    return 1e-9 * size;
}

// Length along an arc piece to the point of angle phi; nullopt when phi is off the arc.
std::optional<double> arc_offset(const CurvePiece& p, double phi, double angle_tol) {
    // The angle is measured from a0 in the direction of the sweep. For a0=0, sweep=-π/2 and
    // phi=-π/4, rel=π/4 ≤ π/2, so the offset is r·π/4. An angle just short of a0 counts as the
    // start.
    double rel = wrap_angle((phi - p.a0) * (p.sweep >= 0 ? 1 : -1));
    double span = std::fabs(p.sweep);
    if (rel <= span + angle_tol) return std::min(rel, span) * p.r;
    if (kTwoPi - rel <= angle_tol) return 0.0;
    return std::nullopt;
}

// Returns the length along the piece from its start to the nearest point, and writes the distance
// to *dist. For an arc, an angle outside the arc falls back to the nearer end.
double nearest_on_piece(const CurvePiece& p, const Point3& q, double* dist) {
    if (!p.arc) {
        double dx = p.b.x - p.a.x, dy = p.b.y - p.a.y;
        double l2 = dx * dx + dy * dy;
        double f = l2 > 0 ? std::clamp(((q.x - p.a.x) * dx + (q.y - p.a.y) * dy) / l2, 0.0, 1.0) : 0.0;
        double x = p.a.x + dx * f, y = p.a.y + dy * f;
        *dist = std::hypot(q.x - x, q.y - y);
        return f * p.len;
    }
    double phi = std::atan2(q.y - p.c.y, q.x - p.c.x);
    if (auto s = arc_offset(p, phi, 0)) {
        *dist = std::fabs(std::hypot(q.x - p.c.x, q.y - p.c.y) - p.r);
        return *s;
    }
    double da = std::hypot(q.x - p.a.x, q.y - p.a.y), db = std::hypot(q.x - p.b.x, q.y - p.b.y);
    if (da <= db) {
        *dist = da;
        return 0;
    }
    *dist = db;
    return p.len;
}

void piece_box(const CurvePiece& p, Point3& lo, Point3& hi) {
    if (p.arc) {
        // An arc uses the box of its full circle, which may be larger than the arc but always
        // contains it.
        lo = Point3{p.c.x - p.r, p.c.y - p.r, 0};
        hi = Point3{p.c.x + p.r, p.c.y + p.r, 0};
    } else {
        lo = Point3{std::min(p.a.x, p.b.x), std::min(p.a.y, p.b.y), 0};
        hi = Point3{std::max(p.a.x, p.b.x), std::max(p.a.y, p.b.y), 0};
    }
}

// Fills in each piece's t0 and len and the curve's bounds and total length. It must run after the
// pieces change and before any lookup by parameter.
void finish(Curve& c) {
    double t = 0;
    c.lo = Point3{1e300, 1e300, 0};
    c.hi = Point3{-1e300, -1e300, 0};
    for (CurvePiece& p : c.pieces) {
        p.t0 = t;
        p.len = p.arc ? std::fabs(p.sweep) * p.r : std::hypot(p.b.x - p.a.x, p.b.y - p.a.y);
        t += p.len;
        Point3 lo, hi;
        piece_box(p, lo, hi);
        c.lo = Point3{std::min(c.lo.x, lo.x), std::min(c.lo.y, lo.y), 0};
        c.hi = Point3{std::max(c.hi.x, hi.x), std::max(c.hi.y, hi.y), 0};
    }
    c.length = t;
}

CurvePiece line_piece(const Point3& a, const Point3& b) {
    CurvePiece p;
    p.a = a;
    p.b = b;
    return p;
}

// World direction angle of an OCS angle.
double world_angle(const Matrix& ocs, double a) {
    Point3 d = ocs.apply_vector(Point3{std::cos(a), std::sin(a), 0});
    return std::atan2(d.y, d.x);
}

void add_poly_pieces(Curve& c, const qvdb::geo::Poly& poly) {
    Matrix a = poly.planar ? qvdb::geo::ocs_matrix(poly.normal) : Matrix{};
    // The OCS of a downward normal reverses handedness, so a counterclockwise bulge in the OCS
    // turns clockwise in the world.
    double sign = poly.planar && poly.normal.z < 0 ? -1 : 1;
    size_t n = poly.v.size();
    // An open polyline with n vertices has n−1 segments. A closed one has n, the last joining back
    // to vertex 0.
    size_t segments = poly.closed ? n : (n ? n - 1 : 0);
    for (size_t i = 0; i < segments; ++i) {
        const auto& v0 = poly.v[i];
        const auto& v1 = poly.v[(i + 1) % n];
        CurvePiece p = line_piece(a.apply(v0.p), a.apply(v1.p));
        p.w0 = v0.start_width;
        p.w1 = v0.end_width;
        // A bulge between coincident points gives no arc, and the piece stays a zero-length line.
        if (v0.bulge != 0 && (v0.p.x != v1.p.x || v0.p.y != v1.p.y)) {
            qvdb::geo::Arc arc = qvdb::geo::bulge_arc(v0.p, v1.p, v0.bulge);
            p.arc = true;
            p.c = a.apply(arc.centre);
            p.r = arc.radius;
            p.a0 = world_angle(a, arc.start);
            p.sweep = arc.sweep * sign;
        }
        c.pieces.push_back(p);
    }
}

}  // namespace

Point3 Curve::point(double t) const {
    if (pieces.empty()) return Point3{};
    // On a closed curve, t wraps: length 10 and t=13 give 3. An open curve relies on at() to
    // clamp.
    if (closed && length > 0) {
        t = std::fmod(t, length);
        if (t < 0) t += length;
    }
    // Finds the last piece whose t0 ≤ t. A t before the start uses the first piece.
    auto it = std::upper_bound(pieces.begin(), pieces.end(), t, [](double v, const CurvePiece& p) { return v < p.t0; });
    const CurvePiece& p = it == pieces.begin() ? pieces.front() : *(it - 1);
    return p.at(t - p.t0);
}

double Curve::param(const Point3& p, double* dist) const {
    double best = 1e300, t = 0;
    for (const CurvePiece& piece : pieces) {
        double dd = 0;
        double s = nearest_on_piece(piece, p, &dd);
        // A later piece must be closer by more than 1e-12 to win, so ties go to the earlier piece.
        // An empty curve returns t 0 and a distance of 1e300.
        if (dd < best - 1e-12) {
            best = dd;
            t = piece.t0 + s;
        }
    }
    if (dist) *dist = best;
    return t;
}

std::optional<Curve> entity_curve(const Drawing& d, Handle h) {
    const Entity* e = d.entity(h);
    if (!e || e->erased) return std::nullopt;
    Curve c;
    c.handle = h;
    c.type = e->type;
    const EntityKind kind = qvdb::entity_kind(e->type);
    auto point_of = [&](int code) {
        const Group* g = e->find(code);
        return g && std::holds_alternative<Point3>(g->value) ? g->point() : Point3{};
    };
    switch (kind) {
    case EntityKind::Line: {
        c.pieces.push_back(line_piece(point_of(10), point_of(11)));
        break;
    }
    case EntityKind::Arc:
    case EntityKind::Circle: {
        Point3 n = qvdb::geo::entity_normal(*e);
        if (!flat_normal(n)) return std::nullopt;
        c.normal = n;
        Matrix a = qvdb::geo::ocs_matrix(n);
        double sign = n.z < 0 ? -1 : 1;
        CurvePiece p;
        p.arc = true;
        p.c = a.apply(point_of(10));
        p.r = real_in(e->groups, 40, 0);
        if (!(p.r > 0)) return std::nullopt;
        if (kind == EntityKind::Arc) {
            double s = real_in(e->groups, 50, 0), en = real_in(e->groups, 51, 0);
            // Arcs run counterclockwise from 50 to 51: start 350° and end 10° give a span of 20°.
            // Equal angles are read as a full turn.
            double span = wrap_angle(en - s);
            if (span <= 0) span = kTwoPi;
            p.a0 = world_angle(a, s);
            p.sweep = span * sign;
        } else {
            p.a0 = world_angle(a, 0);
            p.sweep = kTwoPi * sign;
            c.closed = true;
        }
        // p.a takes its z from at(0), which is still the default because the length is unset. It
        // is replaced by the centre's z just below.
        p.a = p.at(0);
        p.b = Point3{p.c.x + p.r * std::cos(p.a0 + p.sweep), p.c.y + p.r * std::sin(p.a0 + p.sweep), p.c.z};
        p.a.z = p.c.z;
        c.pieces.push_back(p);
        break;
    }
    case EntityKind::LwPolyline: {
        qvdb::geo::Poly poly = qvdb::geo::lwpolyline(*e);
        if (!flat_normal(poly.normal) || poly.v.size() < 2) return std::nullopt;
        c.normal = poly.normal;
        c.closed = poly.closed;
        add_poly_pieces(c, poly);
        break;
    }
    case EntityKind::Polyline: {
        int64_t flags = int_in(e->groups, 70, 0);
        // Meshes (16, 64) are not curves.
        if (flags & (16 | 64)) return std::nullopt;
        qvdb::geo::Poly poly = qvdb::geo::polyline(d, *e);
        if ((poly.planar && !flat_normal(poly.normal)) || poly.v.size() < 2) return std::nullopt;
        // A non-planar 3D polyline is read in world XY.
        c.normal = poly.planar ? poly.normal : Point3{0, 0, 1};
        c.closed = poly.closed;
        add_poly_pieces(c, poly);
        break;
    }
    default: {  // not a curve
        return std::nullopt;
    }
    }
    finish(c);
    // The arc ends are recomputed from the centre and angles after finish(), so they match the
    // length-based parameter.
    for (CurvePiece& p : c.pieces)
        if (p.arc) {
            p.a = Point3{p.c.x + p.r * std::cos(p.a0), p.c.y + p.r * std::sin(p.a0), p.a.z};
            p.b = Point3{p.c.x + p.r * std::cos(p.a0 + p.sweep), p.c.y + p.r * std::sin(p.a0 + p.sweep), p.b.z};
        }
    return c;
}

std::optional<Curve> edge_curve(const Drawing& d, Handle h) {
    if (auto c = entity_curve(d, h)) return c;
    const Entity* e = d.entity(h);
    if (!e || e->erased) return std::nullopt;
    Curve c;
    c.handle = h;
    c.type = e->type;
    // Anything else with edges becomes a chain of straight pieces and is never marked closed.
    for (const Segment& s : entity_segments(d, h)) c.pieces.push_back(line_piece(s.first, s.second));
    if (c.pieces.empty()) return std::nullopt;
    finish(c);
    return c;
}

Curve polyline_curve(const std::vector<Point3>& points, bool closed) {
    Curve c;
    c.type = L"LWPOLYLINE";
    // Two points cannot form a closed curve.
    c.closed = closed && points.size() > 2;
    for (size_t i = 0; i + 1 < points.size(); ++i) c.pieces.push_back(line_piece(points[i], points[i + 1]));
    if (c.closed) c.pieces.push_back(line_piece(points.back(), points.front()));
    finish(c);
    return c;
}

// ------------------------------------------------------------------ intersections

namespace {

double cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Points where the line through a-b meets the circle (c, r), as fractions along a-b.
std::vector<double> line_circle(const Point3& a, const Point3& b, const Point3& c, double r, double tol) {
    // Solves |a + f(b−a) − c|² = r² for f. The fractions are not clamped to [0, 1], and callers
    // check which ones lie on a piece.
    double dx = b.x - a.x, dy = b.y - a.y;
    double fx = a.x - c.x, fy = a.y - c.y;
    double A = dx * dx + dy * dy;
    if (A == 0) return {};
    double B = 2 * (fx * dx + fy * dy);
    double C = fx * fx + fy * fy - r * r;
    double disc = B * B - 4 * A * C;
    // distance of the line from the centre compared with the radius decides a touch
    double dist = std::fabs(cross2(dx, dy, -fx, -fy)) / std::sqrt(A);
    // A near miss within tol counts as a touch at the foot of the perpendicular from the centre.
    if (disc < 0) {
        if (dist - r > tol) return {};
        return {-B / (2 * A)};
    }
    double sq = std::sqrt(disc);
    // sq/(2A)·√A is half the chord length. Below tol, the two roots merge into one touch point.
    if (sq / (2 * A) * std::sqrt(A) < tol) return {-B / (2 * A)};
    return {(-B - sq) / (2 * A), (-B + sq) / (2 * A)};
}

std::vector<Point3> circle_circle(const Point3& c1, double r1, const Point3& c2, double r2, double tol) {
    double dx = c2.x - c1.x, dy = c2.y - c1.y;
    double d = std::hypot(dx, dy);
    // Concentric circles give no points, even when they coincide.
    if (d < tol) return {};
    if (d > r1 + r2 + tol || d < std::fabs(r1 - r2) - tol) return {};
    // a is the distance from c1 to the midpoint of the common chord, and h is half the chord.
    double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
    double h2 = r1 * r1 - a * a;
    double h = h2 > 0 ? std::sqrt(h2) : 0;
    Point3 m{c1.x + a * dx / d, c1.y + a * dy / d, 0};
    if (h < tol) return {m};
    return {Point3{m.x - h * dy / d, m.y + h * dx / d, 0}, Point3{m.x + h * dy / d, m.y - h * dx / d, 0}};
}

// Lengths along piece A (from its start) where it meets piece B.
void piece_hits(const CurvePiece& A, const CurvePiece& B, double tol, std::vector<double>& out) {
    auto on_line = [&](const CurvePiece& L, const Point3& p, double* f) {
        double dx = L.b.x - L.a.x, dy = L.b.y - L.a.y;
        double l = std::hypot(dx, dy);
        if (l == 0) return false;
        double t = ((p.x - L.a.x) * dx + (p.y - L.a.y) * dy) / (l * l);
        double off = std::fabs(cross2(dx, dy, p.x - L.a.x, p.y - L.a.y)) / l;
        if (off > tol || t < -tol / l || t > 1 + tol / l) return false;
        *f = std::clamp(t, 0.0, 1.0);
        return true;
    };
    auto offset_on = [&](const CurvePiece& P, const Point3& p) -> std::optional<double> {
        if (!P.arc) {
            double f = 0;
            if (!on_line(P, p, &f)) return std::nullopt;
            return f * P.len;
        }
        // The radial check allows ten times tol, which absorbs the rounding of the intersection
        // points computed above.
        if (std::fabs(std::hypot(p.x - P.c.x, p.y - P.c.y) - P.r) > tol * 10) return std::nullopt;
        return arc_offset(P, std::atan2(p.y - P.c.y, p.x - P.c.x), tol / P.r);
    };
    if (!A.arc && !B.arc) {
        double d1x = A.b.x - A.a.x, d1y = A.b.y - A.a.y, d2x = B.b.x - B.a.x, d2y = B.b.y - B.a.y;
        double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
        if (l1 == 0 || l2 == 0) return;
        double den = cross2(d1x, d1y, d2x, d2y);
        if (std::fabs(den) <= 1e-12 * l1 * l2) {
            // parallel: only ends that touch count
            for (const Point3& p : {B.a, B.b}) {
                double f = 0;
                if (on_line(A, p, &f)) out.push_back(f * A.len);
            }
            return;
        }
        double ex = B.a.x - A.a.x, ey = B.a.y - A.a.y;
        // t is the fraction along A and u the fraction along B. Both may overshoot by up to tol in
        // length.
        double t = cross2(ex, ey, d2x, d2y) / den;
        double u = cross2(ex, ey, d1x, d1y) / den;
        if (t < -tol / l1 || t > 1 + tol / l1 || u < -tol / l2 || u > 1 + tol / l2) return;
        out.push_back(std::clamp(t, 0.0, 1.0) * A.len);
        return;
    }
    std::vector<Point3> points;
    if (A.arc && B.arc) {
        points = circle_circle(A.c, A.r, B.c, B.r, tol);
    } else {
        const CurvePiece& L = A.arc ? B : A;
        const CurvePiece& C = A.arc ? A : B;
        for (double f : line_circle(L.a, L.b, C.c, C.r, tol))
            points.push_back(Point3{L.a.x + (L.b.x - L.a.x) * f, L.a.y + (L.b.y - L.a.y) * f, 0});
    }
    for (const Point3& p : points) {
        auto sb = offset_on(B, p);
        if (!sb) continue;
        if (auto sa = offset_on(A, p)) out.push_back(*sa);
    }
}

bool boxes_overlap(const Point3& alo, const Point3& ahi, const Point3& blo, const Point3& bhi, double tol) {
    return alo.x <= bhi.x + tol && blo.x <= ahi.x + tol && alo.y <= bhi.y + tol && blo.y <= ahi.y + tol;
}

}  // namespace

std::vector<double> curve_intersections(const Curve& a, const Curve& b) {
    std::vector<double> out;
    // Returns the sorted parameters on curve a where b meets it. The looser tolerance of the two
    // is used.
    double tol = std::max(tolerance_of(a), tolerance_of(b));
    if (!boxes_overlap(a.lo, a.hi, b.lo, b.hi, tol)) return out;
    std::vector<std::pair<Point3, Point3>> bboxes;
    bboxes.reserve(b.pieces.size());
    for (const CurvePiece& q : b.pieces) {
        Point3 lo, hi;
        piece_box(q, lo, hi);
        bboxes.emplace_back(lo, hi);
    }
    for (const CurvePiece& p : a.pieces) {
        Point3 plo, phi;
        piece_box(p, plo, phi);
        for (size_t j = 0; j < b.pieces.size(); ++j) {
            if (!boxes_overlap(plo, phi, bboxes[j].first, bboxes[j].second, tol)) continue;
            std::vector<double> hits;
            piece_hits(p, b.pieces[j], tol, hits);
            for (double s : hits) out.push_back(p.t0 + s);
        }
    }
    std::sort(out.begin(), out.end());
    std::vector<double> unique;
    for (double t : out)
        if (unique.empty() || t - unique.back() > tol) unique.push_back(t);
    // On a closed curve, a hit at the very end is the same point as a hit at its start. With
    // length 10, hits at 0 and 10 leave only 0.
    if (a.closed && unique.size() > 1 && a.length - unique.back() + unique.front() <= tol) unique.pop_back();
    return unique;
}

// ------------------------------------------------------------------ slicing

namespace {

CurvePiece sub_piece(const CurvePiece& p, double s0, double s1) {
    CurvePiece q = p;
    // A zero-length piece yields a whole copy. Widths are interpolated at the cut fractions. t0 is
    // renumbered by the caller.
    double f0 = p.len > 0 ? s0 / p.len : 0, f1 = p.len > 0 ? s1 / p.len : 1;
    q.a = p.at(s0);
    q.b = p.at(s1);
    if (p.arc) {
        q.a0 = p.a0 + p.sweep * f0;
        q.sweep = p.sweep * (f1 - f0);
    }
    q.w0 = p.w0 + (p.w1 - p.w0) * f0;
    q.w1 = p.w0 + (p.w1 - p.w0) * f1;
    q.len = s1 - s0;
    return q;
}

}  // namespace

std::vector<CurvePiece> curve_slice(const Curve& c, double ta, double tb) {
    std::vector<CurvePiece> out;
    double tol = tolerance_of(c);
    auto take = [&](double x0, double x1) {
        for (const CurvePiece& p : c.pieces) {
            double s0 = std::max(x0, p.t0) - p.t0, s1 = std::min(x1, p.t0 + p.len) - p.t0;
            // Parts of a piece shorter than the tolerance are dropped.
            if (s1 - s0 > tol) out.push_back(sub_piece(p, s0, s1));
        }
    };
    // A closed range may run past the end. With length 10, 8..13 takes 8..10 and then 0..3.
    if (c.closed && tb > c.length + tol) {
        take(ta, c.length);
        take(0, tb - c.length);
    } else {
        take(ta, tb);
    }
    // The slice gets a parameter starting at 0, like a curve of its own.
    double t = 0;
    for (CurvePiece& p : out) {
        p.t0 = t;
        t += p.len;
    }
    return out;
}

// ------------------------------------------------------------------ rebuilding pieces

namespace {

// Turns a world offset from the centre into an OCS angle, as stored in ARC groups 50 and 51.
double ocs_angle(const Matrix& ocs_inv, const Point3& centre, const Point3& p) {
    Point3 v = ocs_inv.apply_vector(Point3{p.x - centre.x, p.y - centre.y, 0});
    return wrap_angle(std::atan2(v.y, v.x));
}

// Vertex groups (10 40 41 42 per vertex) of a polyline through the pieces, in the OCS.
struct PolyOut {
    std::vector<Point3> points;
    std::vector<double> w0, w1, bulge;
};

// One vertex per piece start, plus the final end when the curve is open. The bulge is
// tan(sweep/4): a counterclockwise semicircle gives tan(π/4) = 1.
PolyOut poly_out(const std::vector<CurvePiece>& pieces, const Point3& normal, bool planar, bool closed) {
    PolyOut o;
    Matrix inv = planar ? transpose_linear(qvdb::geo::ocs_matrix(normal)) : Matrix{};
    double sign = planar && normal.z < 0 ? -1 : 1;
    for (const CurvePiece& p : pieces) {
        o.points.push_back(inv.apply(p.a));
        o.w0.push_back(p.w0);
        o.w1.push_back(p.w1);
        o.bulge.push_back(p.arc ? std::tan(p.sweep * sign / 4) : 0.0);
    }
    if (!pieces.empty() && !closed) {
        o.points.push_back(inv.apply(pieces.back().b));
        o.w0.push_back(pieces.back().w1);
        o.w1.push_back(pieces.back().w1);
        o.bulge.push_back(0);
    }
    return o;
}

// The new vertex groups go where the first 10 stood. Old 10, 40, 41 and 42 groups and vertex ids
// (91) are dropped.
std::vector<Group> lwpolyline_groups(const std::vector<Group>& original, const PolyOut& o, bool closed) {
    std::vector<Group> g;
    bool placed = false;
    auto vertices = [&]() {
        for (size_t i = 0; i < o.points.size(); ++i) {
            g.push_back(Group{10, Point3{o.points[i].x, o.points[i].y, 0}});
            g.push_back(Group{40, o.w0[i]});
            g.push_back(Group{41, o.w1[i]});
            g.push_back(Group{42, o.bulge[i]});
        }
        placed = true;
    };
    for (const Group& x : original) {
        if (x.code == 10 || x.code == 40 || x.code == 41 || x.code == 42 || x.code == 91) {
            if (!placed && x.code == 10) vertices();
            continue;
        }
        if (x.code == 90) {
            g.push_back(Group{90, int64_t(o.points.size())});
        } else if (x.code == 70) {
            // Bit 1 (closed) is cleared when the result is open.
            g.push_back(Group{70, closed ? x.integer() : int64_t(x.integer() & ~int64_t(1))});
        } else if (x.code == 43) {
            continue;  // widths are per vertex now
        } else {
            // If the original has no vertices, they go before the normal or, failing that, at the
            // end.
            if (x.code == 210 && !placed) vertices();
            g.push_back(x);
        }
    }
    if (!placed) vertices();
    return g;
}

// The list that makes one piece (a new entity); for POLYLINE several lists (head, vertices, SEQEND).
std::vector<std::vector<Group>> piece_lists(const Drawing& d, Handle h, const Curve& c,
                                            const std::vector<CurvePiece>& pieces, bool closed = false) {
    std::vector<Group> base = make_list(d, h);
    const EntityKind kind = qvdb::entity_kind(c.type);
    std::vector<std::vector<Group>> out;
    switch (kind) {
    case EntityKind::Line: {
        for (Group& g : base) {
            if (g.code == 10) g.value = pieces.front().a;
            if (g.code == 11) g.value = pieces.back().b;
        }
        out.push_back(base);
        break;
    }
    case EntityKind::Arc:
    case EntityKind::Circle: {
        Matrix inv = transpose_linear(qvdb::geo::ocs_matrix(c.normal));
        Point3 centre = pieces.front().c;
        // Start and end angles come from the slice's ends. A sliced CIRCLE is written as an ARC.
        double s = ocs_angle(inv, centre, pieces.front().a), e = ocs_angle(inv, centre, pieces.back().b);
        std::vector<Group> g;
        for (const Group& x : base) {
            if (x.code == 0) g.push_back(Group{0, std::wstring(L"ARC")});
            else if (x.code != 50 && x.code != 51 && x.code != -3 && x.code < 1000) g.push_back(x);
        }
        // angles go before the extended data
        auto xd = std::find_if(base.begin(), base.end(), [](const Group& x) { return x.code == -3; });
        g.push_back(Group{50, s});
        g.push_back(Group{51, e});
        // Extended data starts at -3. It is removed above and appended after the new angles.
        g.insert(g.end(), xd, base.end());
        out.push_back(g);
        break;
    }
    case EntityKind::LwPolyline: {
        PolyOut o = poly_out(pieces, c.normal, true, closed);
        auto xd = std::find_if(base.begin(), base.end(), [](const Group& x) { return x.code == -3; });
        std::vector<Group> own(base.begin(), xd);
        std::vector<Group> g = lwpolyline_groups(own, o, closed);
        g.insert(g.end(), xd, base.end());
        out.push_back(g);
        break;
    }
    case EntityKind::Polyline: {
        const Entity* head = d.entity(h);
        bool planar = !(int_in(head->groups, 70, 0) & 8);
        PolyOut o = poly_out(pieces, c.normal, planar, closed);
        std::vector<Group> hl;
        for (const Group& x : base) {
            if (x.code == 70) hl.push_back(Group{70, closed ? x.integer() : int64_t(x.integer() & ~int64_t(1))});
            else hl.push_back(x);
        }
        out.push_back(hl);
        // The vertices take the layer of the first old vertex that names one, or "0".
        std::wstring layer = L"0";
        for (Handle ch : d.children(h)) {
            const Entity* v = d.entity(ch);
            if (v && v->type == L"VERTEX")
                if (const Group* l = v->find(8)) {
                    layer = l->text();
                    break;
                }
        }
        double z = 0;
        if (const Group* p = head->find(10)) z = p->point().z;
        for (size_t i = 0; i < o.points.size(); ++i) {
            Point3 p = o.points[i];
            // Planar vertices take the head's elevation. 3D vertices carry flag 32 and no widths
            // or bulges.
            if (planar) p.z = z;
            std::vector<Group> v{Group{0, std::wstring(L"VERTEX")}, Group{8, layer}, Group{10, p}};
            if (planar) {
                v.push_back(Group{40, o.w0[i]});
                v.push_back(Group{41, o.w1[i]});
                v.push_back(Group{42, o.bulge[i]});
            }
            v.push_back(Group{70, int64_t(planar ? 0 : 32)});
            out.push_back(v);
        }
        out.push_back({Group{0, std::wstring(L"SEQEND")}, Group{8, layer}});
        break;
    }
    default:
        break;
    }
    return out;
}

}  // namespace

// Removes the part of the curve between parameters t1 and t2, and returns in *remaining the
// handles of the parts that are left.
bool remove_span(Drawing& d, Handle h, double t1, double t2, std::vector<Handle>* remaining, std::wstring* error) {
    if (remaining) remaining->clear();
    std::optional<Curve> c = entity_curve(d, h);
    if (!c) {
        if (error) *error = L"the object cannot be broken";
        return false;
    }
    double L = c->length, tol = tolerance_of(*c);
    std::vector<std::pair<double, double>> ranges;
    if (!c->closed) {
        // On an open curve the order of t1 and t2 does not matter. With length 10, t1=3 and t2=5
        // keep 0..3 and 5..10.
        if (t1 > t2) std::swap(t1, t2);
        t1 = std::clamp(t1, 0.0, L);
        t2 = std::clamp(t2, 0.0, L);
        bool inside = t1 > tol && t2 < L - tol;
        // Both points at the same end change nothing, and the entity remains as it was.
        if (t2 - t1 <= tol && !inside) {  // at an end: nothing to remove
            if (remaining) remaining->push_back(h);
            return true;
        }
        if (t2 - t1 <= tol) t2 = t1;  // one point: split there without a gap
        if (t1 > tol) ranges.emplace_back(0, t1);
        if (t2 < L - tol) ranges.emplace_back(t2, L);
    } else {
        t1 = std::fmod(t1, L);
        if (t1 < 0) t1 += L;
        t2 = std::fmod(t2, L);
        if (t2 < 0) t2 += L;
        // On a closed curve, the gap runs forward from t1 to t2, and the rest is kept starting at
        // t2. With length 10, t1=2 and t2=5 keep 5..12, which wraps round to 2.
        double gap = t2 - t1;
        if (gap < 0) gap += L;
        if (gap <= tol || L - gap <= tol) {
            if (c->type == L"CIRCLE") {
                if (error) *error = L"a circle cannot be broken at a single point";
                return false;
            }
            // Two coincident points open a closed curve there, with no gap. A circle has no start
            // or end to open it at, so it is refused.
            ranges.emplace_back(t1, t1 + L);  // opened at that point
        } else {
            ranges.emplace_back(t2, t2 + (L - gap));
        }
    }
    if (ranges.empty()) {
        d.erase(h, true);
        return true;
    }
    std::vector<std::vector<CurvePiece>> slices;
    for (auto& r : ranges) {
        slices.push_back(curve_slice(*c, r.first, r.second));
        if (slices.back().empty()) slices.pop_back();
    }
    if (slices.empty()) {
        d.erase(h, true);
        return true;
    }
    // For these types, the first remaining part is written into the original entity and keeps its
    // handle. Other types are made anew and the original is erased.
    bool in_place = c->type == L"LINE" || c->type == L"ARC" || c->type == L"LWPOLYLINE";
    std::vector<Handle> made;
    for (size_t i = 0; i < slices.size(); ++i) {
        auto lists = piece_lists(d, h, *c, slices[i]);
        if (lists.empty()) {
            if (error) *error = L"the object cannot be broken";
            return false;
        }
        if (i == 0 && in_place) {
            std::vector<Group>& l = lists.front();
            auto xd = std::find_if(l.begin(), l.end(), [](const Group& x) { return x.code == -3; });
            // Index 1 skips the type group. Extended data is left out, and the entity keeps its
            // own.
            std::vector<Group> own(l.begin() + 1, xd);  // without the type
            if (!put_groups(d, h, c->type, own, error)) return false;
            made.push_back(h);
            continue;
        }
        Handle n = 0;
        if (!make_all(d, lists, &n, error)) return false;
        made.push_back(n);
    }
    if (!in_place) d.erase(h, true);
    if (remaining) *remaining = made;
    return true;
}

// ------------------------------------------------------------------ offsets

namespace {

// The unit direction of travel. An arc's tangent is perpendicular to its radius, with its sign set
// by the sweep.
Point3 tangent_at(const CurvePiece& p, double s) {
    if (!p.arc) {
        double l = std::hypot(p.b.x - p.a.x, p.b.y - p.a.y);
        return l > 0 ? Point3{(p.b.x - p.a.x) / l, (p.b.y - p.a.y) / l, 0} : Point3{1, 0, 0};
    }
    double ang = p.a0 + p.sweep * (p.len > 0 ? s / p.len : 0);
    double dir = p.sweep >= 0 ? 1 : -1;
    return Point3{-std::sin(ang) * dir, std::cos(ang) * dir, 0};
}

// Maps an angle into [-π, π), so the smaller turn is used when an arc end moves.
double wrap_pi(double a) {
    a = std::fmod(a + kPi, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a - kPi;
}

// Moves the start of an arc while its end stays fixed, by shrinking the sweep by the angle moved.
void set_start(CurvePiece& p, const Point3& x) {
    if (p.arc) {
        double ang = std::atan2(x.y - p.c.y, x.x - p.c.x);
        double delta = wrap_pi(ang - p.a0);
        p.a0 = ang;
        p.sweep -= delta;
    }
    p.a = Point3{x.x, x.y, p.a.z};
}

void set_end(CurvePiece& p, const Point3& x) {
    if (p.arc) {
        double ang = std::atan2(x.y - p.c.y, x.x - p.c.x);
        p.sweep += wrap_pi(ang - (p.a0 + p.sweep));
    }
    p.b = Point3{x.x, x.y, p.b.z};
}

// Where the supporting line or circle of p meets that of q, nearest to `near`.
std::optional<Point3> join_point(const CurvePiece& p, const CurvePiece& q, const Point3& near, double limit) {
    std::vector<Point3> cands;
    if (!p.arc && !q.arc) {
        double d1x = p.b.x - p.a.x, d1y = p.b.y - p.a.y, d2x = q.b.x - q.a.x, d2y = q.b.y - q.a.y;
        double den = d1x * d2y - d1y * d2x;
        if (std::fabs(den) <= 1e-12 * std::hypot(d1x, d1y) * std::hypot(d2x, d2y)) return std::nullopt;
        double t = ((q.a.x - p.a.x) * d2y - (q.a.y - p.a.y) * d2x) / den;
        cands.push_back(Point3{p.a.x + d1x * t, p.a.y + d1y * t, 0});
    } else if (p.arc && q.arc) {
        cands = circle_circle(p.c, p.r, q.c, q.r, 1e-12);
    } else {
        const CurvePiece& l = p.arc ? q : p;
        const CurvePiece& c = p.arc ? p : q;
        for (double f : line_circle(l.a, l.b, c.c, c.r, 1e-12))
            cands.push_back(Point3{l.a.x + (l.b.x - l.a.x) * f, l.a.y + (l.b.y - l.a.y) * f, 0});
    }
    std::optional<Point3> best;
    double bd = limit;
    for (const Point3& x : cands) {
        double dd = std::hypot(x.x - near.x, x.y - near.y);
        if (dd <= bd) {
            bd = dd;
            best = x;
        }
    }
    return best;
}

}  // namespace

// +1 means the point lies left of the direction of travel at the nearest piece, and -1 means
// right. A point on the curve and an empty curve both give +1.
int side_of(const Curve& c, const Point3& p) {
    double best = 1e300;
    int side = 1;
    for (const CurvePiece& piece : c.pieces) {
        double dd = 0;
        double s = nearest_on_piece(piece, p, &dd);
        if (dd < best - 1e-12) {
            best = dd;
            Point3 on = piece.at(s), t = tangent_at(piece, s);
            side = t.x * (p.y - on.y) - t.y * (p.x - on.x) >= 0 ? 1 : -1;
        }
    }
    return side;
}

// A positive distance offsets to the left of the direction of travel, which side_of reports as +1.
Handle offset_entity(Drawing& d, Handle h, double dist, std::wstring* error) {
    std::optional<Curve> c = entity_curve(d, h);
    if (!c) {
        if (error) *error = L"That object cannot be offset.";
        return 0;
    }
    double tol = tolerance_of(*c);
    std::vector<CurvePiece> off;
    for (const CurvePiece& p : c->pieces) {
        // Pieces shorter than the tolerance are dropped before offsetting.
        if (p.len <= tol) continue;
        CurvePiece q = p;
        if (!p.arc) {
            Point3 t = tangent_at(p, 0);
            Point3 n{-t.y * dist, t.x * dist, 0};
            q.a = Point3{p.a.x + n.x, p.a.y + n.y, p.a.z};
            q.b = Point3{p.b.x + n.x, p.b.y + n.y, p.b.z};
        } else {
            // The left side of a counterclockwise arc faces its centre. A counterclockwise circle
            // of radius 5 offset by 2 gets radius 3, and offset by 6 it is refused.
            q.r = p.r - dist * (p.sweep >= 0 ? 1 : -1);
            if (q.r <= tol) {
                if (error) *error = L"The offset distance is too large for that object.";
                return 0;
            }
            q.a = Point3{q.c.x + q.r * std::cos(q.a0), q.c.y + q.r * std::sin(q.a0), p.a.z};
            q.b = Point3{q.c.x + q.r * std::cos(q.a0 + q.sweep), q.c.y + q.r * std::sin(q.a0 + q.sweep), p.b.z};
        }
        off.push_back(q);
    }
    if (off.empty()) {
        if (error) *error = L"That object cannot be offset.";
        return 0;
    }
    std::vector<std::vector<Group>> lists;
    // These keep a single piece, so only its points or its radius change. Arc angles stay the
    // same.
    if (c->type == L"LINE" || c->type == L"ARC" || c->type == L"CIRCLE") {
        std::vector<Group> list = make_list(d, h);
        for (Group& g : list) {
            if (c->type == L"LINE" && g.code == 10) g.value = off[0].a;
            if (c->type == L"LINE" && g.code == 11) g.value = off[0].b;
            if (c->type != L"LINE" && g.code == 40) g.value = off[0].r;
        }
        lists.push_back(list);
    } else {
        // meet the neighbours again: extend or cut at the intersection of the offset pieces
        std::vector<CurvePiece> joined;
        size_t n = off.size();
        size_t joints = c->closed ? n : n - 1;
        std::vector<Point3> at(n);
        std::vector<bool> fix(n, false);
        for (size_t i = 0; i < joints; ++i) {
            const CurvePiece& p = off[i];
            const CurvePiece& q = off[(i + 1) % n];
            // Joints farther than 50 times the distance from the old corner are not used. Such
            // pieces are left apart and bridged by a straight line.
            double limit = std::fabs(dist) * 50 + tol;
            if (auto x = join_point(p, q, p.b, limit)) {
                at[i] = *x;
                fix[i] = true;
            }
        }
        for (size_t i = 0; i < n; ++i) {
            CurvePiece p = off[i];
            size_t before = (i + n - 1) % n;
            // The first piece of an open curve keeps its start. Every other piece meets its
            // predecessor at the shared joint.
            if ((i > 0 || c->closed) && fix[before]) set_start(p, at[before]);
            if (fix[i]) set_end(p, at[i]);
            joined.push_back(p);
            if (i < joints && !fix[i]) {
                const Point3& e = off[i].b;
                const Point3& s = off[(i + 1) % n].a;
                if (std::hypot(e.x - s.x, e.y - s.y) > tol) joined.push_back(line_piece(e, s));
            }
        }
        Curve out;
        out.pieces = joined;
        finish(out);
        out.type = c->type;
        out.normal = c->normal;
        lists = piece_lists(d, h, out, out.pieces, c->closed);
    }
    Handle made = 0;
    if (!make_all(d, lists, &made, error)) return 0;
    return made;
}

// ------------------------------------------------------------------ measures

double curve_area(const Curve& c) {
    double area = 0;
    for (const CurvePiece& p : c.pieces) {
        area += (p.a.x * p.b.y - p.b.x * p.a.y) / 2;
        if (p.arc) area += p.r * p.r / 2 * (p.sweep - std::sin(p.sweep));
    }
    // An open curve is closed by the chord from its end back to its start.
    if (!c.closed && !c.pieces.empty()) {
        const Point3& a = c.pieces.back().b;
        const Point3& b = c.pieces.front().a;
        area += (a.x * b.y - b.x * a.y) / 2;
    }
    return area;
}

// The length along the pieces. For an open curve, it does not include the closing chord that
// curve_area adds.
double curve_perimeter(const Curve& c) { return c.length; }

}  // namespace qvhost
