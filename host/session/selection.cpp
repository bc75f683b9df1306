/*
 * Turns entities into line segments, expanding block inserts through a stack of transforms, and
 * uses those segments to find the nearest entity and to run window, crossing and fence selection.
 * A filter list of result buffers is parsed into a FilterNode tree and evaluated per entity; -4
 * items open and close logical groups or set the relational operator of the next item.
 * filter_entities starts from the drawing's type index when the first top-level type item is
 * literal. Selection sets live in a static store keyed by id, and each SelectionMembers zeroes
 * removed slots and counts live ones in a Fenwick tree until it compacts.
 */
#include "session/selection.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "session/input.h"
#include "session/resbuf.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "session/geometry.h"

namespace qvhost {
namespace {

using qvdb::Point3;
using qvdb::EntityKind;

// ------------------------------------------------------------ tessellation

struct Xform {
    // p' = origin + R(rot) * (scale * (p - base))
    Point3 base, origin;
    // Scale applies per axis before the rotation; rot is in radians about z only, and z is just
    // scaled and shifted.
    double sx = 1, sy = 1, sz = 1, rot = 0;
    // For example, with base (1,0), scale 2, rot pi/2 and origin (10,10), the point (2,0) scales
    // to (2,0), rotates to (0,2) and ends at (10,12).
    Point3 apply(const Point3& p) const {
        double x = (p.x - base.x) * sx, y = (p.y - base.y) * sy, z = (p.z - base.z) * sz;
        double c = std::cos(rot), s = std::sin(rot);
        return Point3{origin.x + x * c - y * s, origin.y + x * s + y * c, origin.z + z};
    }
};

// Segments land in out in the frame of the caller of tessellate; stack holds one transform per
// insert level, outermost first.
struct Sink {
    std::vector<Segment>& out;
    std::vector<Xform> stack;  // innermost last
    Point3 map(Point3 p) const {
        // The innermost transform is applied first, so a point in a nested block is mapped into
        // its enclosing block and then outward to the drawing.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) p = it->apply(p);
        return p;
    }
    void seg(const Point3& a, const Point3& b) { out.emplace_back(map(a), map(b)); }
};


// a1 is raised by full turns until it passes a0, so equal angles give a full circle. Each step
// covers at most pi/16 and there are at least 4 steps: a quarter arc gives 8 segments and a circle
// 32.
void arc_segments(Sink& sink, const Point3& c, double r, double a0, double a1) {
    while (a1 <= a0) a1 += 2 * M_PI;
    int n = std::max(4, int(std::ceil((a1 - a0) / (M_PI / 16))));
    Point3 prev{c.x + r * std::cos(a0), c.y + r * std::sin(a0), c.z};
    for (int i = 1; i <= n; ++i) {
        double a = a0 + (a1 - a0) * i / n;
        Point3 p{c.x + r * std::cos(a), c.y + r * std::sin(a), c.z};
        sink.seg(prev, p);
        prev = p;
    }
}

// bulge is the tangent of a quarter of the included angle, so theta = 4 atan(bulge). A near-zero
// bulge gives a straight segment and coincident ends give nothing. With bulge 1, theta is pi, r is
// half the chord, and d is 0, which puts the center on the chord midpoint; the arc is cut into 16
// steps.
void bulge_segment(Sink& sink, const Point3& a, const Point3& b, double bulge) {
    if (std::fabs(bulge) < 1e-12) {
        sink.seg(a, b);
        return;
    }
    double chord = std::hypot(b.x - a.x, b.y - a.y);
    if (chord < 1e-12) return;
    double theta = 4 * std::atan(bulge);
    double r = chord / (2 * std::sin(std::fabs(theta) / 2));
    double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    double d = std::sqrt(std::max(0.0, r * r - chord * chord / 4));
    double ux = (b.x - a.x) / chord, uy = (b.y - a.y) / chord;
    // The center goes to the left of a→b, along (-uy, ux), for a counter-clockwise arc under half
    // a turn or a clockwise arc of half a turn or more, and to the right otherwise.
    double sign = (bulge > 0) == (std::fabs(theta) < M_PI) ? 1 : -1;
    Point3 c{mx - uy * d * sign, my + ux * d * sign, a.z};
    double a0 = std::atan2(a.y - c.y, a.x - c.x);
    double a1 = std::atan2(b.y - c.y, b.x - c.x);
    int n = std::max(2, int(std::ceil(std::fabs(theta) / (M_PI / 16))));
    double sweep = theta;
    (void)a1;
    Point3 prev = a;
    for (int i = 1; i <= n; ++i) {
        double ang = a0 + sweep * i / n;
        // The last point is b itself, so rounding in cos and sin cannot leave a gap before the
        // next vertex's segment.
        Point3 p = i == n ? b : Point3{c.x + r * std::cos(ang), c.y + r * std::sin(ang), a.z};
        sink.seg(prev, p);
        prev = p;
    }
}

// Draws the four edges of the text's box. The box size comes from textbox with height 40 (default
// 1) and width factor 41, which MTEXT ignores, and it is rotated by 50 about the insertion point.
// Justified non-MTEXT text with an 11 group is instead placed from the alignment point.
void text_box(Sink& sink, const qvdb::Entity& e) {
    std::wstring text;
    if (const qvdb::Group* g = e.find(1)) text = g->text();
    double h = real_or(e, 40, 1.0);
    double wf = real_or(e, 41, 1.0);
    double rot = real_or(e, 50, 0.0);
    // angles in entity lists are radians; MTEXT may give its direction as a vector (11) instead
    if (e.type == L"MTEXT") {
        if (const qvdb::Group* g = e.find(11)) rot = std::atan2(g->point().y, g->point().x);
    }
    Point3 lo, hi;
    { TextExtents tx = textbox(text, h, e.type == L"MTEXT" ? 1.0 : wf, 0); lo = tx.lower_left; hi = tx.upper_right; }
    Point3 at = point_or(e, 10);
    int h72 = int(int_or(e, 72, 0)), v73 = int(int_or(e, 73, 0));
    if (e.type != L"MTEXT" && (h72 != 0 || v73 != 0) && e.find(11)) {
        Point3 align = point_or(e, 11);
        double w = hi.x - lo.x;
        // For h72 of 1 or 4, dx is -w/2, for 2 it is -w, and otherwise 0. For v73 of 2, dy is
        // -h/2, for 3 it is -h, and for 0 or 1 it is 0; h72 4 forces -h/2. For example, h72 2 with
        // width 6 starts the box 6 units before the alignment point.
        double dx = h72 == 1 || h72 == 4 ? -w / 2 : (h72 == 2 ? -w : 0);
        double dy = v73 == 1 ? 0 : (v73 == 2 ? -h / 2 : (v73 == 3 ? -h : 0));
        if (h72 == 4) dy = -h / 2;
        // The offset is rotated with the text before it is added to the alignment point.
        at = Point3{align.x + dx * std::cos(rot) - dy * std::sin(rot), align.y + dx * std::sin(rot) + dy * std::cos(rot),
                    align.z};
    }
    // Corners are in the text's own frame relative to at; all four take at's z.
    Point3 c[4] = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
    Point3 w[4];
    for (int i = 0; i < 4; ++i) {
        w[i] = Point3{at.x + c[i].x * std::cos(rot) - c[i].y * std::sin(rot),
                      at.y + c[i].x * std::sin(rot) + c[i].y * std::cos(rot), at.z};
    }
    for (int i = 0; i < 4; ++i) sink.seg(w[i], w[(i + 1) % 4]);
}

void tessellate(const qvdb::Drawing& dwg, const qvdb::Entity& e, Sink& sink, int depth);

// Does nothing for an unknown block or once depth passes 8, which also ends a block that inserts
// itself. VERTEX and SEQEND are skipped because POLYLINE reads its own vertices, and ATTDEF is
// skipped too.
void tessellate_block(const qvdb::Drawing& dwg, const std::wstring& name, Sink& sink, int depth) {
    qvdb::Drawing& d = const_cast<qvdb::Drawing&>(dwg);
    const qvdb::Block* blk = d.block(name);
    if (!blk || depth > 8) return;
    for (qvdb::Handle h : blk->entities) {
        const qvdb::Entity* sub = dwg.entity(h);
        if (!sub || sub->erased) continue;
        if (sub->type == L"VERTEX" || sub->type == L"SEQEND" || sub->type == L"ATTDEF") continue;
        tessellate(dwg, *sub, sink, depth + 1);
    }
}

// Each entity gives zero or more segments. Points, single-vertex polylines and single-point
// entities give a zero-length segment, so they can still be picked and selected.
void tessellate(const qvdb::Drawing& dwg, const qvdb::Entity& e, Sink& sink, int depth) {
    const EntityKind kind = qvdb::entity_kind(e.type);
    switch (kind) {
    case EntityKind::Line: {
        sink.seg(point_or(e, 10), point_or(e, 11));
        break;
    }
    case EntityKind::Point: {
        Point3 p = point_or(e, 10);
        sink.seg(p, p);
        break;
    }
    case EntityKind::Circle: {
        arc_segments(sink, point_or(e, 10), real_or(e, 40, 0), 0, 2 * M_PI);
        break;
    }
    case EntityKind::Arc: {
        arc_segments(sink, point_or(e, 10), real_or(e, 40, 0), real_or(e, 50, 0), real_or(e, 51, 0));
        break;
    }
    case EntityKind::Ellipse: {
        Point3 c = point_or(e, 10), m = point_or(e, 11);
        // m is the major axis vector from the center and ratio scales the perpendicular axis
        // (-m.y, m.x). Parameters run from 41 to 42, defaulting to the full turn, over 64 steps
        // and 65 points.
        double ratio = real_or(e, 40, 1), p0 = real_or(e, 41, 0), p1 = real_or(e, 42, 2 * M_PI);
        if (p1 <= p0) p1 += 2 * M_PI;
        int n = 64;
        Point3 prev{};
        for (int i = 0; i <= n; ++i) {
            double a = p0 + (p1 - p0) * i / n;
            Point3 p{c.x + m.x * std::cos(a) - m.y * ratio * std::sin(a), c.y + m.y * std::cos(a) + m.x * ratio * std::sin(a),
                     c.z};
            if (i) sink.seg(prev, p);
            prev = p;
        }
        break;
    }
    // A 42 bulge applies to the most recent 10 vertex, and a 42 before any vertex is ignored.
    // Every vertex takes elevation 38 as z, and closed bit 1 adds a last segment using the final
    // vertex's bulge.
    case EntityKind::LwPolyline: {
        std::vector<Point3> pts;
        std::vector<double> bulges;
        double elevation = real_or(e, 38, 0);
        for (const qvdb::Group& g : e.groups) {
            if (g.code == 10) {
                Point3 p = g.point();
                p.z = elevation;
                pts.push_back(p);
                bulges.push_back(0);
            } else if (g.code == 42 && !bulges.empty()) {
                bulges.back() = g.real();
            }
        }
        bool closed = int_or(e, 70, 0) & 1;
        for (size_t i = 0; i + 1 < pts.size(); ++i) bulge_segment(sink, pts[i], pts[i + 1], bulges[i]);
        if (closed && pts.size() > 1) bulge_segment(sink, pts.back(), pts.front(), bulges.back());
        if (pts.size() == 1) sink.seg(pts[0], pts[0]);
        break;
    }
    case EntityKind::Polyline: {
        int flags = int(int_or(e, 70, 0));
        std::vector<Point3> pts;
        std::vector<double> bulges;
        // The vertices are the VERTEX entities that follow the POLYLINE in drawing order, and the
        // walk stops at the first other entity. With flag 64 set, vertices that have 128 but not
        // 64 are face records and are left out.
        for (qvdb::Handle h = dwg.next(e.handle); h; h = dwg.next(h)) {
            const qvdb::Entity* v = dwg.entity(h);
            if (!v || v->type != L"VERTEX") break;
            int vf = int(int_or(*v, 70, 0));
            if ((flags & 64) && (vf & 128) && !(vf & 64)) continue;  // face record
            pts.push_back(point_or(*v, 10));
            bulges.push_back(real_or(*v, 42, 0));
        }
        for (size_t i = 0; i + 1 < pts.size(); ++i) bulge_segment(sink, pts[i], pts[i + 1], bulges[i]);
        if ((flags & 1) && pts.size() > 1) bulge_segment(sink, pts.back(), pts.front(), bulges.back());
        if (pts.size() == 1) sink.seg(pts[0], pts[0]);
        break;
    }
    case EntityKind::Text:
    case EntityKind::MText:
    case EntityKind::Attrib:
    case EntityKind::AttDef: {
        text_box(sink, e);
        break;
    }
    case EntityKind::Solid:
    case EntityKind::Trace:
    case EntityKind::Face3D: {
        // A missing fourth corner (13) repeats the third, so three corners draw a triangle.
        Point3 p[4] = {point_or(e, 10), point_or(e, 11), point_or(e, 12), e.find(13) ? point_or(e, 13) : point_or(e, 12)};
        if (kind == EntityKind::Face3D) {
            for (int i = 0; i < 4; ++i) sink.seg(p[i], p[(i + 1) % 4]);
        } else {
            // SOLID corners run 1 2 4 3
            sink.seg(p[0], p[1]);
            sink.seg(p[1], p[3]);
            sink.seg(p[3], p[2]);
            sink.seg(p[2], p[0]);
        }
        break;
    }
    // An insert without a 2 group draws nothing. The base comes from the block, scale from 41 to
    // 43 (default 1) and rotation from 50. Columns 70 and rows 71 are clamped to 1..100 and spaced
    // by 44 and 45 along the rotated axes, so 3 columns 10 apart at rotation 0 sit at x offsets 0,
    // 10 and 20. Each cell pushes its transform, draws the block, then pops it.
    case EntityKind::Insert: {
        const qvdb::Group* name = e.find(2);
        if (!name) return;
        Xform x;
        const qvdb::Block* blk = const_cast<qvdb::Drawing&>(dwg).block(name->text());
        if (blk) x.base = blk->base;
        x.origin = point_or(e, 10);
        x.sx = real_or(e, 41, 1);
        x.sy = real_or(e, 42, 1);
        x.sz = real_or(e, 43, 1);
        x.rot = real_or(e, 50, 0);
        int cols = int(int_or(e, 70, 1)), rows = int(int_or(e, 71, 1));
        double dc = real_or(e, 44, 0), dr = real_or(e, 45, 0);
        cols = std::clamp(cols, 1, 100);
        rows = std::clamp(rows, 1, 100);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                Xform cell = x;
                double ox = c * dc, oy = r * dr;
                cell.origin.x += ox * std::cos(x.rot) - oy * std::sin(x.rot);
                cell.origin.y += ox * std::sin(x.rot) + oy * std::cos(x.rot);
                sink.stack.push_back(cell);
                tessellate_block(dwg, name->text(), sink, depth);
                sink.stack.pop_back();
            }
        }
        // attributes follow the insert
        if (int_or(e, 66, 0)) {
            // The ATTRIB entities following the insert are drawn in their own coordinates. The
            // cell transforms are popped by then, so only the enclosing inserts' transforms apply.
            for (qvdb::Handle h = dwg.next(e.handle); h; h = dwg.next(h)) {
                const qvdb::Entity* a = dwg.entity(h);
                if (!a || a->type != L"ATTRIB") break;
                text_box(sink, *a);
            }
        }
        break;
    }
    case EntityKind::Dimension: {
        // Only the segment from definition point 13 to 14 is drawn, plus a zero-length segment at
        // 10.
        Point3 p10 = point_or(e, 10), p13 = point_or(e, 13), p14 = point_or(e, 14);
        sink.seg(p13, p14);
        sink.seg(p10, p10);
        break;
    }
    case EntityKind::Unknown:
    case EntityKind::Vertex:
    case EntityKind::SeqEnd:
    case EntityKind::Hatch:
    case EntityKind::Spline:
    case EntityKind::XLine:
    case EntityKind::Ray:
    case EntityKind::Leader:
    case EntityKind::Solid3D: {
        // HATCH and others: their defining points
        std::vector<Point3> pts;
        // Every 10 and 11 point is chained in group order, whatever entity kind it belongs to.
        for (const qvdb::Group& g : e.groups)
            if (g.code == 10 || g.code == 11) pts.push_back(g.point());
        for (size_t i = 0; i + 1 < pts.size(); ++i) sink.seg(pts[i], pts[i + 1]);
        if (pts.size() == 1) sink.seg(pts[0], pts[0]);
        break;
    }
    }
}

// Distance in x and y only. t is clamped to 0..1, so points beyond an end measure to that
// endpoint, and a zero-length segment measures to its point. For p (5,3) and the segment
// (0,0)-(10,0), t is 0.5 and the distance is 3.
double seg_distance(const Point3& p, const Segment& s) {
    double dx = s.second.x - s.first.x, dy = s.second.y - s.first.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - s.first.x) * dx + (p.y - s.first.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (s.first.x + t * dx), p.y - (s.first.y + t * dy));
}

// Orientation signs use a 1e-12 dead zone. Two segments cross when each one's ends lie on opposite
// sides of the other; collinear or touching cases, endpoint contact included, pass through the
// bounding-box test.
bool segments_cross(const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
    auto orient = [](const Point3& p, const Point3& q, const Point3& r) {
        double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return v > 1e-12 ? 1 : (v < -1e-12 ? -1 : 0);
    };
    auto on = [](const Point3& p, const Point3& q, const Point3& r) {
        return std::min(p.x, r.x) - 1e-12 <= q.x && q.x <= std::max(p.x, r.x) + 1e-12 &&
               std::min(p.y, r.y) - 1e-12 <= q.y && q.y <= std::max(p.y, r.y) + 1e-12;
    };
    int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (o1 != o2 && o3 != o4) return true;
    if (o1 == 0 && on(a, c, b)) return true;
    if (o2 == 0 && on(a, d, b)) return true;
    if (o3 == 0 && on(c, a, d)) return true;
    if (o4 == 0 && on(c, b, d)) return true;
    return false;
}

// ------------------------------------------------------------- filters

struct FilterNode {
    enum Kind { Leaf, And, Or, Not, Xor } kind = Leaf;
    std::wstring op = L"=";     // relational operator for a leaf
    const sds_resbuf* rb = nullptr;
    std::wstring pattern;       // a text leaf's pattern, upper case (names compare ignoring case)
    bool literal = false;       // the pattern holds no wildcard
    WildPattern wild;           // the pattern compiled, when it holds wildcards
    bool negate = false;        // op is "!=", "/=" or "<>"
    bool any = false;           // op is "*"
    std::vector<FilterNode> children;
};

std::wstring upper(const std::wstring& s) { return to_upper(s); }

// Advances rb past what it consumes and fills group.children until the closer matching closing
// (for example "AND>") or the end of the list. The top level passes an empty closing, so a closer
// there fails, and running out of buffers inside a group also fails. NOT must end with exactly one
// operand and XOR with two.
bool parse_filter(const sds_resbuf*& rb, FilterNode& group, const std::wstring& closing, std::wstring* error) {
    std::wstring pending_op;
    while (rb) {
        if (rb->restype == -4) {
            // Operators are compared upper-cased, so "<and" opens an AND group.
            std::wstring op = upper(rb->resval.rstring ? rb->resval.rstring : L"");
            rb = rb->rbnext;
            if (!op.empty() && op[0] == L'<') {
                FilterNode child;
                std::wstring name = op.substr(1);
                if (name == L"AND") child.kind = FilterNode::And;
                else if (name == L"OR") child.kind = FilterNode::Or;
                else if (name == L"NOT") child.kind = FilterNode::Not;
                else if (name == L"XOR") child.kind = FilterNode::Xor;
                else if (op == L"<" || op == L"<=" || op == L"<>") { pending_op = op; continue; }
                else {
                    if (error) *error = L"unknown filter operator " + op;
                    return false;
                }
                // The child's closer is its name followed by '>', so "<OR" needs "OR>".
                if (!parse_filter(rb, child, name + L">", error)) return false;
                if ((child.kind == FilterNode::Not && child.children.size() != 1) ||
                    (child.kind == FilterNode::Xor && child.children.size() != 2)) {
                    if (error) *error = L"wrong number of operands for " + op;
                    return false;
                }
                group.children.push_back(std::move(child));
                continue;
            }
            // Any other string ending in '>' except ">" and ">=" is a closer, and a closer for
            // another group, as in "<AND ... OR>", is an error.
            if (op.size() > 1 && op.back() == L'>' && op != L">" && op != L">=" && op != L"<>") {
                if (op != closing) {
                    if (error) *error = L"unbalanced filter operator " + op;
                    return false;
                }
                return true;
            }
            // A relational operator waits for the next non -4 item; a second operator before that
            // item replaces the first.
            pending_op = op;
            continue;
        }
        FilterNode leaf;
        leaf.rb = rb;
        // Text patterns are upper-cased once here. A pattern with none of the listed wildcard
        // characters compares as plain text, and any other pattern is compiled once for every
        // entity tested.
        if (rb_value(rb->restype) == RbValue::String && rb->resval.rstring) {
            leaf.pattern = upper(rb->resval.rstring);
            leaf.literal = leaf.pattern.find_first_of(L"#@.*?~[]`,") == std::wstring::npos;
            if (!leaf.literal) leaf.wild = WildPattern(leaf.pattern);
        }
        // The operator belongs to this item only and is cleared, so the next item defaults to "=".
        if (!pending_op.empty()) leaf.op = pending_op;
        pending_op.clear();
        leaf.negate = leaf.op == L"!=" || leaf.op == L"/=" || leaf.op == L"<>";
        leaf.any = leaf.op == L"*";
        group.children.push_back(leaf);
        rb = rb->rbnext;
    }
    if (!closing.empty()) {
        if (error) *error = L"filter group not closed: " + closing;
        return false;
    }
    return true;
}

// "*" always holds. "&" holds when any bit of b is set in a, and "&=" holds when all of them are;
// both truncate to int64. For example, 5 & 4 is true, but 5 &= 6 is false because 5 & 6 is 4. An
// unknown operator never holds.
bool compare_num(double a, const std::wstring& op, double b) {
    if (op == L"*") return true;
    if (op == L"=") return a == b;
    if (op == L"!=" || op == L"/=" || op == L"<>") return a != b;
    if (op == L"<") return a < b;
    if (op == L"<=") return a <= b;
    if (op == L">") return a > b;
    if (op == L">=") return a >= b;
    if (op == L"&") return (int64_t(a) & int64_t(b)) != 0;
    if (op == L"&=") return (int64_t(a) & int64_t(b)) == int64_t(b);
    return false;
}

bool leaf_matches(const qvdb::Drawing& dwg, const qvdb::Entity& e, const FilterNode& n) {
    const sds_resbuf* rb = n.rb;
    int code = rb->restype == RTDXF0 ? 0 : rb->restype;
    // Only tests that e.xdata is non-empty; the 1001 items after it are matched as leaves of their
    // own below.
    if (code == -3) {
        // extended data present for the named applications that follow as 1001 items
        return !e.xdata.empty();
    }
    // Matches when any xdata application name matches the item's text as a wildcard, both
    // upper-cased.
    if (code == 1001) {
        for (const qvdb::XData& x : e.xdata)
            if (wcmatch(upper(x.app), upper(rb->resval.rstring ? rb->resval.rstring : L""))) return true;
        return false;
    }
    // The value the entity has for the code (with the defaults a CAD host assumes).
    if (code == 0 || code == 8 || code == 6 || code == 2 || code == 7 || code == 1 || code == 3) {
        static const std::wstring kByLayer = L"BYLAYER", kLayerZero = L"0";
        const std::wstring* have = nullptr;
        if (code == 0) have = &e.type;
        else if (const qvdb::Group* g = e.find(code)) have = &g->text();
        else if (code == 6) have = &kByLayer;
        else if (code == 8) have = &kLayerZero;
        else return n.any;
        bool m = n.literal ? same_text_nocase(*have, n.pattern) : n.wild.matches_upper(*have);
        if (n.negate) return !m;
        return n.any ? true : m;
    }
    // For other text codes, a missing group never matches, even under "!=".
    if (qvdb::value_kind(code) == qvdb::ValueKind::Text) {
        const qvdb::Group* g = e.find(code);
        if (!g) return false;
        bool m = n.literal ? same_text_nocase(g->text(), n.pattern) : n.wild.matches_upper(g->text());
        if (n.negate) return !m;
        return m;
    }
    const qvdb::Group* g = e.find(code);
    // op is split on commas into one operator per coordinate. A single operator applies to all
    // three, and coordinates past the listed ones get "*". A single "=" needs every coordinate to
    // agree within 1e-10.
    if (qvdb::value_kind(code) == qvdb::ValueKind::Point) {
        if (!g) return false;
        const Point3& p = g->point();
        // "op" may hold up to three comma separated operators, one per coordinate
        std::vector<std::wstring> ops;
        size_t s = 0;
        for (;;) {
            size_t c = n.op.find(L',', s);
            ops.push_back(n.op.substr(s, c == std::wstring::npos ? std::wstring::npos : c - s));
            if (c == std::wstring::npos) break;
            s = c + 1;
        }
        double have[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i) {
            // For example, ">,<" compares x with ">" and y with "<", and lets z pass.
            const std::wstring& op = ops.size() == 1 ? ops[0] : (i < int(ops.size()) ? ops[i] : std::wstring(L"*"));
            if (ops.size() == 1 && (op == L"=" || op == L"!=")) {
                bool same = std::fabs(have[i] - rb->resval.rpoint[i]) < 1e-10;
                if (op == L"=" && !same) return false;
                if (op == L"!=" && same && i == 2) return false;
                continue;
            }
            if (!compare_num(have[i], op, rb->resval.rpoint[i])) return false;
        }
        return true;
    }
    // The entity's value must be a double or int64_t group. A missing 62 counts as 256 and a
    // missing 67, 70 or 66 counts as 0; other missing codes match only "*". The wanted value is
    // read from the buffer by its type, and a non-numeric buffer fails.
    double have;
    if (g) {
        if (auto* d = std::get_if<double>(&g->value)) have = *d;
        else if (auto* i = std::get_if<int64_t>(&g->value)) have = double(*i);
        else return false;
    } else if (code == 62) {
        have = 256;  // BYLAYER
    } else if (code == 67 || code == 70 || code == 66) {
        have = 0;
    } else {
        return n.op == L"*";
    }
    double want = 0;
    switch (rb_value(rb->restype)) {
    case RbValue::Real: want = rb->resval.rreal; break;
    case RbValue::Short: want = rb->resval.rint; break;
    case RbValue::Long: want = rb->resval.rlong; break;
    case RbValue::Int64: want = double(rb->resval.rint64); break;
    default: return false;
    }
    return compare_num(have, n.op, want);
}

// An And with no children matches and an Or with none does not. Not and Xor index their children
// directly, relying on the operand counts parse_filter enforces.
bool node_matches(const qvdb::Drawing& dwg, const qvdb::Entity& e, const FilterNode& n) {
    switch (n.kind) {
    case FilterNode::Leaf: return leaf_matches(dwg, e, n);
    case FilterNode::And:
        for (const FilterNode& c : n.children)
            if (!node_matches(dwg, e, c)) return false;
        return true;
    case FilterNode::Or:
        for (const FilterNode& c : n.children)
            if (node_matches(dwg, e, c)) return true;
        return false;
    case FilterNode::Not: return !node_matches(dwg, e, n.children[0]);
    case FilterNode::Xor: return node_matches(dwg, e, n.children[0]) != node_matches(dwg, e, n.children[1]);
    }
    return false;
}

// Literal type names of a top-level type item ("LINE" or "TEXT,MTEXT"), or empty when it holds
// wildcards and every entity must be looked at. *item is that item.
std::vector<std::wstring> literal_types(const FilterNode& root, const FilterNode** item) {
    // Only the first top-level "=" leaf with code 0 and text decides. A wildcard character in it
    // means a full scan; otherwise its commas split the names, so "text,mtext" gives {"TEXT",
    // "MTEXT"}.
    for (const FilterNode& c : root.children) {
        if (c.kind != FilterNode::Leaf || c.op != L"=") continue;
        int code = c.rb->restype == RTDXF0 ? 0 : c.rb->restype;
        if (code != 0 || !c.rb->resval.rstring) continue;
        std::wstring s = upper(c.rb->resval.rstring);
        if (s.find_first_of(L"#@.*?~[]`") != std::wstring::npos) return {};
        std::vector<std::wstring> names;
        size_t start = 0;
        for (;;) {
            size_t comma = s.find(L',', start);
            names.push_back(s.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
            if (comma == std::wstring::npos) break;
            start = comma + 1;
        }
        *item = &c;
        return names;
    }
    return {};
}

// ---------------------------------------------------------- selection sets

struct SetStore {
    // Ids only grow, so a freed set's id is never reused and an old name cannot reach a newer set.
    int64_t next_id = 1;
    std::map<int64_t, SelectionMembers> sets;
    // Members of the most recently created set, used by the "previous" selection.
    std::vector<qvdb::Handle> previous;
};
// A function-local static, created on first use and shared by every selection function here.
SetStore& store() {
    static SetStore s;
    return s;
}
// Second word of every selection-set name; selection_set and free_selection_set reject any name
// without it.
constexpr int64_t kSetTag = 0x53530000;

// Inclusive in x and y with 1e-9 of slack; z is ignored.
bool inside(const Point3& p, const Point3& lo, const Point3& hi) {
    return p.x >= lo.x - 1e-9 && p.x <= hi.x + 1e-9 && p.y >= lo.y - 1e-9 && p.y <= hi.y + 1e-9;
}

}  // namespace

// An unknown handle gives no segments. No transforms are on the stack, so segments are in drawing
// coordinates; erased entities are not filtered here.
std::vector<Segment> entity_segments(const qvdb::Drawing& dwg, qvdb::Handle h) {
    std::vector<Segment> out;
    const qvdb::Entity* e = dwg.entity(h);
    if (!e) return out;
    Sink sink{out, {}};
    tessellate(dwg, *e, sink, 0);
    return out;
}

// Reads the current drawing and returns the start of the first segment, or the origin when the
// entity has none.
qvdb::Point3 entity_point(qvdb::Handle h) {
    auto segs = entity_segments(drawing(), h);
    return segs.empty() ? Point3{} : segs.front().first;
}

// The tolerance is 1% of VIEWSIZE, or 1 when it is unset, so VIEWSIZE 250 gives 2.5; std::get
// throws if VIEWSIZE does not hold a double. Returns 0 when no segment of a live main entity comes
// within the tolerance.
qvdb::Handle nearest_entity(const qvdb::Point3& p) {
    const qvdb::Drawing& dwg = drawing();
    double viewsize = 100;
    if (auto v = dwg.var(L"VIEWSIZE")) viewsize = std::get<double>(v->value);
    double tol = std::max(viewsize * 0.01, 1e-9);
    qvdb::Handle best = 0;
    double best_d = tol;
    for (qvdb::Handle h : dwg.main_entities()) {
        const qvdb::Entity* e = dwg.entity(h);
        if (!e || e->erased) continue;
        auto segs = entity_segments(dwg, h);
        bool text_like = e->type == L"TEXT" || e->type == L"MTEXT";
        // Uses only a tessellation of exactly four segments; their start points are the box
        // corners, which give its bounds.
        if (text_like && segs.size() == 4) {
            // inside the text box counts as a hit
            double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
            for (auto& s : segs) {
                minx = std::min(minx, s.first.x); maxx = std::max(maxx, s.first.x);
                miny = std::min(miny, s.first.y); maxy = std::max(maxy, s.first.y);
            }
            if (p.x >= minx && p.x <= maxx && p.y >= miny && p.y <= maxy) {
                // An earlier box hit is kept against later boxes; only a later segment at distance
                // 0 can replace it.
                if (best_d > 0 || !best) { best = h; best_d = 0; }
                continue;
            }
        }
        for (const Segment& s : segs) {
            double d = seg_distance(p, s);
            // later entities win ties: they are drawn on top
            if (d <= best_d) {
                best_d = d;
                best = h;
            }
        }
    }
    return best;
}

// Parses the filter on every call under an implicit AND. A null filter matches everything and a
// malformed one matches nothing, with no error reported.
bool entity_matches(const qvdb::Drawing& dwg, const qvdb::Entity& e, const sds_resbuf* filter) {
    if (!filter) return true;
    FilterNode root;
    root.kind = FilterNode::And;
    const sds_resbuf* rb = filter;
    if (!parse_filter(rb, root, L"", nullptr)) return false;
    return node_matches(dwg, e, root);
}

// Parses once. The tree is shared with the returned function, so it outlives this call, but its
// leaves point into the filter's buffers, so the filter list must stay alive as long as the
// function is used. A malformed filter sets *ok false and gives a function that rejects
// everything.
std::function<bool(const qvdb::Drawing&, const qvdb::Entity&)> compile_filter(const sds_resbuf* filter, bool* ok) {
    if (ok) *ok = true;
    if (!filter) return [](const qvdb::Drawing&, const qvdb::Entity&) { return true; };
    auto root = std::make_shared<FilterNode>();
    root->kind = FilterNode::And;
    const sds_resbuf* rb = filter;
    if (!parse_filter(rb, *root, L"", nullptr)) {
        if (ok) *ok = false;
        return [](const qvdb::Drawing&, const qvdb::Entity&) { return false; };
    }
    return [root](const qvdb::Drawing& dwg, const qvdb::Entity& e) { return node_matches(dwg, e, *root); };
}

// Appends to out without clearing it. A malformed filter returns false with *error set, and a null
// filter takes every live main entity.
bool filter_entities(const sds_resbuf* filter, std::vector<qvdb::Handle>& out, std::wstring* error) {
    const qvdb::Drawing& dwg = drawing();
    FilterNode root;
    root.kind = FilterNode::And;
    const sds_resbuf* rb = filter;
    if (filter && !parse_filter(rb, root, L"", error)) return false;
    const FilterNode* type_item = nullptr;
    std::vector<std::wstring> types = filter ? literal_types(root, &type_item) : std::vector<std::wstring>{};
    // Entities taken from the type index already pass the type item: only the other items are checked.
    std::vector<const FilterNode*> rest;
    // When the type index is used, the type item itself is skipped; otherwise every top-level item
    // is checked.
    for (const FilterNode& c : root.children)
        if (&c != type_item || types.empty()) rest.push_back(&c);
    auto consider = [&](qvdb::Handle h) {
        const qvdb::Entity* e = dwg.entity(h);
        if (!e || e->erased) return;
        for (const FilterNode* c : rest)
            if (!node_matches(dwg, *e, *c)) return;
        out.push_back(h);
    };
    // One type uses its index list directly. Several types are merged, sorted and deduplicated, so
    // "LINE,LINE" gives each line once.
    if (types.size() == 1) {
        for (qvdb::Handle h : dwg.of_type(types[0])) consider(h);
    } else if (!types.empty()) {
        // several types: merge their lists in drawing order (handles grow with drawing order)
        std::vector<qvdb::Handle> all;
        for (const std::wstring& t : types) {
            const auto& list = dwg.of_type(t);
            all.insert(all.end(), list.begin(), list.end());
        }
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        for (qvdb::Handle h : all) consider(h);
    } else {
        // With no literal type item, every main entity is considered in drawing order.
        for (qvdb::Handle h : dwg.main_entities()) consider(h);
    }
    return true;
}

// The corners may come in any order, and an entity with no segments is never chosen. A window
// needs every segment endpoint inside the box. Crossing also takes any endpoint inside or any
// segment crossing a box edge, so a circle drawn around the box is not taken.
std::vector<qvdb::Handle> select_window(const qvdb::Point3& a, const qvdb::Point3& b, bool crossing) {
    const qvdb::Drawing& dwg = drawing();
    Point3 lo{std::min(a.x, b.x), std::min(a.y, b.y), 0}, hi{std::max(a.x, b.x), std::max(a.y, b.y), 0};
    Point3 box[4] = {lo, {hi.x, lo.y, 0}, hi, {lo.x, hi.y, 0}};
    std::vector<qvdb::Handle> out;
    for (qvdb::Handle h : dwg.main_entities()) {
        const qvdb::Entity* e = dwg.entity(h);
        if (!e || e->erased) continue;
        auto segs = entity_segments(dwg, h);
        if (segs.empty()) continue;
        bool all_in = true, any = false;
        for (const Segment& s : segs) {
            bool in1 = inside(s.first, lo, hi), in2 = inside(s.second, lo, hi);
            if (!in1 || !in2) all_in = false;
            // Once any is set, the crossing tests stop, but all_in is still checked for every
            // segment.
            if (crossing && !any) {
                if (in1 || in2) any = true;
                else
                    for (int i = 0; i < 4 && !any; ++i)
                        if (segments_cross(s.first, s.second, box[i], box[(i + 1) % 4])) any = true;
            }
        }
        if (all_in || (crossing && any)) out.push_back(h);
    }
    return out;
}

// An entity is hit when any of its segments crosses any fence leg, and a fence of fewer than two
// points selects nothing.
std::vector<qvdb::Handle> select_fence(const std::vector<qvdb::Point3>& fence) {
    const qvdb::Drawing& dwg = drawing();
    std::vector<qvdb::Handle> out;
    for (qvdb::Handle h : dwg.main_entities()) {
        const qvdb::Entity* e = dwg.entity(h);
        if (!e || e->erased) continue;
        bool hit = false;
        for (const Segment& s : entity_segments(dwg, h)) {
            for (size_t i = 0; i + 1 < fence.size() && !hit; ++i)
                if (segments_cross(s.first, s.second, fence[i], fence[i + 1])) hit = true;
            if (hit) break;
        }
        if (hit) out.push_back(h);
    }
    return out;
}

// ---------------------------------------------------------- SelectionMembers

SelectionMembers::SelectionMembers(std::vector<qvdb::Handle> unique_members) : slots_(std::move(unique_members)) {}

// Builds the handle-to-slot map on the first lookup, skipping zeroed slots; compact clears the map
// so it is rebuilt later.
void SelectionMembers::index_positions() const {
    if (indexed_) return;
    position_.reserve(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i]) position_.emplace(slots_[i], uint32_t(i));
    indexed_ = true;
}

// index counts live members only and must be below their number. With nothing removed, slots map
// directly. Otherwise the descent finds the first slot whose live prefix reaches index+1: for
// slots [A,0,B,C], index 1 ends at pos 2, which is B.
qvdb::Handle SelectionMembers::at(size_t index) const {
    if (removed_ == 0) return slots_[index];
    // the (index + 1)-th live slot: descend the Fenwick tree
    size_t n = slots_.size(), pos = 0, rest = index + 1, step = 1;
    while (step * 2 <= n) step *= 2;
    for (; step; step /= 2) {
        if (pos + step <= n && live_tree_[pos + step] < rest) {
            pos += step;
            rest -= live_tree_[pos];
        }
    }
    return slots_[pos];  // tree position pos + 1 is slot pos
}

bool SelectionMembers::contains(qvdb::Handle h) const {
    index_positions();
    return position_.count(h) > 0;
}

// A duplicate returns false and changes nothing. The tree exists exactly when a removal has
// happened since the last compact, so only then must it grow with the slot.
bool SelectionMembers::add(qvdb::Handle h) {
    index_positions();
    if (!position_.emplace(h, uint32_t(slots_.size())).second) return false;
    slots_.push_back(h);
    if (!live_tree_.empty()) {
        // a new tree node i covers slots (i - lowbit(i), i]: this one plus the live ones before it
        size_t i = slots_.size();
        auto prefix = [&](size_t k) {
            uint32_t sum = 0;
            for (; k; k &= k - 1) sum += live_tree_[k];
            return sum;
        };
        // The node value is 1 for the new member plus the live count in slots (i-lowbit, i-1],
        // taken as a prefix difference; 0 - i on unsigned isolates the low bit. For example, i 4
        // gives 1 + prefix(3).
        live_tree_.push_back(1 + prefix(i - 1) - prefix(i - (i & (0 - i))));
    }
    return true;
}

// The slot is zeroed rather than erased, so other members keep their positions in position_. A
// removal that leaves more than half the slots zeroed, with over 64 slots, compacts instead: with
// 100 slots, the 51st removal compacts.
bool SelectionMembers::remove(qvdb::Handle h) {
    index_positions();
    auto it = position_.find(h);
    if (it == position_.end()) return false;
    size_t slot = it->second;
    position_.erase(it);
    slots_[slot] = 0;
    ++removed_;
    if (removed_ * 2 > slots_.size() && slots_.size() > 64) {
        compact();
        return true;
    }
    if (live_tree_.empty()) {
        live_tree_.assign(slots_.size() + 1, 0);
        // Builds the tree in linear time: each node adds its total into its parent i + lowbit(i).
        for (size_t i = 1; i <= slots_.size(); ++i) {
            live_tree_[i] += slots_[i - 1] ? 1 : 0;
            size_t up = i + (i & (0 - i));
            if (up <= slots_.size()) live_tree_[up] += live_tree_[i];
        }
    } else {
        // Tree index is slot + 1; every node covering that slot loses one.
        for (size_t i = slot + 1; i < live_tree_.size(); i += i & (0 - i)) --live_tree_[i];
    }
    return true;
}

// Drops zeroed slots while keeping order, and resets the counter, the tree and the index, so the
// next lookup rebuilds positions.
void SelectionMembers::compact() {
    slots_.erase(std::remove(slots_.begin(), slots_.end(), qvdb::Handle(0)), slots_.end());
    removed_ = 0;
    live_tree_.clear();
    position_.clear();
    indexed_ = false;
}

// Returns the live handles in the order they were added.
std::vector<qvdb::Handle> SelectionMembers::list() const {
    if (removed_ == 0) return slots_;
    std::vector<qvdb::Handle> out;
    out.reserve(size());
    for (qvdb::Handle h : slots_)
        if (h) out.push_back(h);
    return out;
}

// ---------------------------------------------------------- HandleCollector

void HandleCollector::add(qvdb::Handle h) {
    // First records any out_ entries past seen_upto_, such as a bulk copy from add_distinct, then
    // appends h only if it is unseen.
    for (; seen_upto_ < out_.size(); ++seen_upto_) seen_.insert(out_[seen_upto_]);
    if (seen_.insert(h).second) {
        out_.push_back(h);
        seen_upto_ = out_.size();
    }
}

// Into an empty collector the list is copied whole without any check, so hs must hold no
// duplicates.
void HandleCollector::add_distinct(const std::vector<qvdb::Handle>& hs) {
    if (out_.empty()) {
        out_ = hs;  // seen_ catches up on the next add()
        return;
    }
    for (qvdb::Handle h : hs) add(h);
}

// ---------------------------------------------------------- selection sets

void new_selection_set(std::vector<qvdb::Handle> members, sds_name name) {
    // Ids come from next_id, and the members also become the previous selection. The name is (id,
    // kSetTag), and each set counts once in the ledger until free_selection_set.
    SetStore& s = store();
    int64_t id = s.next_id++;
    s.previous = members;
    s.sets[id] = SelectionMembers(std::move(members));
    name[0] = id;
    name[1] = kSetTag;
    ledger_acquire(Resource::SelectionSet);
}

// Null for a null name, a foreign tag, or an unknown or freed id. The pointer stays valid until
// that set is erased, because std::map nodes do not move.
SelectionMembers* selection_set(const sds_name name) {
    if (!name || name[1] != kSetTag) return nullptr;
    auto it = store().sets.find(name[0]);
    return it == store().sets.end() ? nullptr : &it->second;
}

// Returns false for a null name, a foreign tag, or a set already freed, so the ledger is released
// only once per set.
bool free_selection_set(const sds_name name) {
    if (!name || name[1] != kSetTag) return false;
    if (store().sets.erase(name[0]) == 0) return false;
    ledger_release(Resource::SelectionSet);
    return true;
}

// Callers may change this list directly; the "previous" selection reads it.
std::vector<qvdb::Handle>& previous_selection() { return store().previous; }

// Appends distinct handles to out. A cancelled read gives RTCAN, and an empty line ends the
// request with RTNORM if anything was collected, else RTERROR. A "select" line ends the request at
// once, but a malformed one prints a message and asks again. Picks come from "pick last", "pick
// <point>" or a bare point, and unreadable text fails at once when single is set. In single mode
// the first pick ends the request.
int ask_selection(const std::wstring& prompt, bool single, std::vector<qvdb::Handle>& out) {
    prompt_text(prompt);
    const qvdb::Drawing& dwg = drawing();
    HandleCollector collect(out);
    auto add = [&](const std::vector<qvdb::Handle>& hs) { collect.add_distinct(hs); };
    for (;;) {
        std::optional<std::wstring> line = read_answer(Request(Asking::Selection, prompt));
        if (!line) return RTCAN;
        std::wstring word, rest;
        std::wstring text = *line;
        size_t a = text.find_first_not_of(L" \t");
        if (a == std::wstring::npos) {
            record_input(L"enter", L"");
            return out.empty() ? RTERROR : RTNORM;
        }
        if (special_line(text, word, rest) && word == L"select") {
            record_input(L"select", rest);
            // The first word is the kind and the rest holds points, so "window 0,0 10,10" gives
            // two corners. Tokens parse_point rejects are dropped, so "window 0,0 x" has one point
            // and counts as invalid.
            std::wstring kind = rest.substr(0, rest.find(L' '));
            std::wstring args = rest.find(L' ') == std::wstring::npos ? L"" : rest.substr(rest.find(L' ') + 1);
            std::vector<Point3> pts;
            size_t s = 0;
            while (s < args.size()) {
                size_t e = args.find(L' ', s);
                std::wstring tok = args.substr(s, e == std::wstring::npos ? std::wstring::npos : e - s);
                if (!tok.empty()) {
                    if (auto p = parse_point(tok, last_point())) pts.push_back(*p);
                }
                if (e == std::wstring::npos) break;
                s = e + 1;
            }
            if (kind == L"all") {
                std::vector<qvdb::Handle> all;
                // "all" takes every non-erased main entity in drawing order.
                for (qvdb::Handle h : dwg.main_entities()) {
                    const qvdb::Entity* e = dwg.entity(h);
                    if (e && !e->erased) all.push_back(h);
                }
                add(all);
            } else if (kind == L"last") {
                if (qvdb::Handle h = dwg.last()) add({h});
            } else if ((kind == L"window" || kind == L"crossing") && pts.size() == 2) {
                add(select_window(pts[0], pts[1], kind == L"crossing"));
            } else if (kind == L"fence" && pts.size() >= 2) {
                add(select_fence(pts));
            } else if (kind == L"previous") {
                // These are the members of the set most recently made by new_selection_set.
                add(store().previous);
            } else {
                print_text(L"\nInvalid selection: <select " + rest + L">\n");
                continue;
            }
            // a selection line answers the whole request
            return out.empty() ? RTERROR : RTNORM;
        }
        Point3 at;
        qvdb::Handle h = 0;
        if (special_line(text, word, rest) && word == L"pick") {
            record_input(L"pick", rest);
            if (rest == L"last") h = dwg.last();
            else if (auto p = parse_point(rest, last_point())) h = nearest_entity(*p);
        } else if (auto p = parse_point(text, last_point())) {
            record_input(L"pick", text);
            h = nearest_entity(*p);
        } else {
            record_input(L"select", text);
            print_text(L"\nInvalid selection.\n");
            if (single) return RTERROR;
            continue;
        }
        if (h) add({h});
        else print_text(L"\nNothing found.\n");
        if (single) return out.empty() ? RTERROR : RTNORM;
    }
}

}  // namespace qvhost
