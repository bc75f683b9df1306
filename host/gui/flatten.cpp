/*
 * Turns drawing entities into flat plan-view output in a Sink: strokes, fills and text lines in
 * world XY, plus snap shapes when the sink's shapes pointer is set. Walker::draw resolves one
 * entity's colour and linetype into rgb_ and dash_, then hands its geometry to the output helpers,
 * which read those two members. Inserts and dimensions recurse into block entities with a composed
 * matrix and their own inherited style. Every stroke and fill appends its points to the sink's
 * shared point array and records first/count in a Piece. flatten_entity and entity_shapes each run
 * one Walker over a single entity from the identity matrix.
 */
#include "gui/flatten.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "db/geometry.h"
#include "io/aci_colors.h"
#include "io/entity_style.h"
#include "qv/wide.h"
#include "session/text_rules.h"

namespace qvgui {

using qvdb::Block;
using qvdb::Drawing;
using qvdb::Entity;
using qvdb::EntityKind;
using qvdb::Group;
using qvdb::Handle;
using qvdb::Point3;
using qvdb::TableRecord;
namespace geo = qvdb::geo;
using qvhost::area_scale;
using qvhost::entity_appearance;
using qvhost::entity_linetype;
using qvhost::Inherit;
using geo::Matrix;

namespace {

constexpr double kPi = geo::kPi;
// Limits how deep block references nest, so a block that ends up inserting itself stops after 32
// levels instead of recursing without end.
constexpr int kMaxDepth = 32;


// Plan projection: z is dropped, so every output point is the XY of the transformed 3D point.
Vec2 v2(const Point3& p) { return {p.x, p.y}; }


// One Walker serves one top-level draw. rgb_ and dash_ are set at the top of each draw call, so a
// nested draw overwrites them before the outer call's later output.
class Walker {
public:
    Walker(const Drawing& d, Sink& out) : d_(d), out_(out) {
        auto v = d_.var(L"LTSCALE");
        // LTSCALE that is missing or not a real falls back to 1, and the next line also resets
        // zero, negative and NaN values, since !(x > 0) is true for NaN.
        ltscale_ = v && std::holds_alternative<double>(v->value) ? std::get<double>(v->value) : 1.0;
        if (!(ltscale_ > 0)) ltscale_ = 1;
    }

    // depth counts block nesting; in_block is true for entities reached through a block definition
    // rather than directly.
    void draw(const Entity& e, const Matrix& m, const Inherit& in, int depth, bool in_block) {
        int aci = 7;
        const std::wstring* layer = nullptr;
        // A false return means the entity is not shown; the dereferences of layer below rely on it
        // being set whenever this returns true.
        if (!entity_appearance(d_, e, in, &aci, &layer)) return;
        rgb_ = qvhost::aci_rgb(aci);
        const EntityKind kind = e.kind();
        std::wstring linetype = entity_linetype(d_, e, in, *layer);
        dash_ = dash_for(linetype, e, m);
        // Maps object coordinates (entity normal frame) to the world through m; entities stored in
        // world coordinates use m alone.
        Matrix ocs = m * geo::ocs_matrix(geo::entity_normal(e));
        switch (kind) {
        case EntityKind::Line: {
            Point3 a = m.apply(point_or(e, 10)), b = m.apply(point_or(e, 11));
            stroke({v2(a), v2(b)}, false);
            segment(v2(a), v2(b));
            break;
        }
        case EntityKind::Point: {
            Vec2 p = v2(m.apply(point_or(e, 10)));
            // A point becomes a two-point stroke of the same position.
            stroke({p, p}, false);
            break;
        }
        case EntityKind::Circle:
        case EntityKind::Arc: {
            geo::Arc a;
            a.centre = point_or(e, 10);
            a.radius = real_or(e, 40, 0);
            if (kind == EntityKind::Circle) {
                a.start = 0;
                a.sweep = 2 * kPi;
            } else {
                a.start = real_or(e, 50, 0);
                // Sweep from start to end angle, wrapped into (0, 2π]: start 350° and end 10° give
                // fmod(-340°) = -340°, which gets 360° added to become 20°; equal angles give a
                // full circle.
                a.sweep = std::fmod(real_or(e, 51, 0) - a.start, 2 * kPi);
                if (a.sweep <= 1e-12) a.sweep += 2 * kPi;
            }
            arc(a, ocs, kind == EntityKind::Circle);
            break;
        }
        case EntityKind::LwPolyline: {
            polyline(geo::lwpolyline(e), ocs);
            break;
        }
        case EntityKind::Polyline: {
            long long flags = int_or(e, 70, 0);
            // Polyline flag 64 means a polyface mesh and 16 a polygon mesh; anything else goes
            // through the vertex-list path.
            if (flags & 64) polyface(e, m);
            else if (flags & 16) mesh(e, m, flags);
            else {
                geo::Poly p = geo::polyline(d_, e);
                // Only planar polylines have object coordinates; others already hold world points.
                polyline(p, p.planar ? ocs : m);
            }
            break;
        }
        case EntityKind::Text:
        case EntityKind::Attrib:
        case EntityKind::AttDef: {
            if (kind == EntityKind::AttDef && in_block) break;  // a block's definitions show through its inserts' attributes
            // Bit 1 of group 70 marks an invisible attribute or definition; it returns before any
            // output.
            if (kind != EntityKind::Text && (int_or(e, 70, 0) & 1)) return;
            auto c = geo::text_box(e);
            // Corners from text_box: c[0] is the base start, c[1] along the baseline, c[3] up the
            // height; c[2] is not needed.
            Vec2 p0 = v2(m.apply(c[0])), p1 = v2(m.apply(c[1])), p3 = v2(m.apply(c[3]));
            text_line(shown_text(text_or(e, 1, empty_)), p0, p1, p3);
            break;
        }
        case EntityKind::MText: {
            mtext(e, m);
            break;
        }
        case EntityKind::Solid:
        case EntityKind::Trace: {
            Point3 p12 = point_or(e, 12);
            // Corners are taken in the order 10, 11, 13, 12 so the stored order forms a ring for
            // the fill; a missing 13 repeats 12, which gives a triangle.
            std::vector<Vec2> q{v2(ocs.apply(point_or(e, 10))), v2(ocs.apply(point_or(e, 11))),
                                v2(ocs.apply(point_or(e, 13, p12))), v2(ocs.apply(p12))};
            fill(q);
            break;
        }
        case EntityKind::Face3D: {
            Point3 p12 = point_or(e, 12);
            Point3 q[4] = {point_or(e, 10), point_or(e, 11), p12, point_or(e, 13, p12)};
            long long hidden = int_or(e, 70, 0);
            for (int i = 0; i < 4; ++i) {
                // Bit i of group 70 hides the edge from corner i to corner i+1.
                if (hidden & (1 << i)) continue;
                Vec2 a = v2(m.apply(q[i])), b = v2(m.apply(q[(i + 1) % 4]));
                stroke({a, b}, false);
                segment(a, b);
            }
            break;
        }
        case EntityKind::Insert: {
            dash_ = 0;
            insert(e, m, in, aci, *layer, linetype, depth);
            break;
        }
        case EntityKind::Hatch: {
            dash_ = 0;
            hatch(e, m);
            break;
        }
        case EntityKind::Ellipse: {
            Point3 c = point_or(e, 10), major = point_or(e, 11, Point3{1, 0, 0});
            // Minor axis is the normal crossed with the major axis, scaled by the ratio in group
            // 40.
            Point3 minor = geo::mul(geo::cross(geo::unit(geo::entity_normal(e)), major), real_or(e, 40, 1));
            double p0 = real_or(e, 41, 0), p1 = real_or(e, 42, 2 * kPi);
            double sweep = std::fmod(p1 - p0, 2 * kPi);
            if (sweep <= 1e-12) sweep += 2 * kPi;
            // One step per 5° with at least 8: a quarter ellipse (sweep π/2) gives 18 steps and 19
            // points.
            int steps = std::max(8, int(std::ceil(sweep / (kPi / 36))));
            std::vector<Vec2> pts;
            for (int i = 0; i <= steps; ++i) {
                double a = p0 + sweep * i / steps;
                pts.push_back(
                    v2(m.apply(geo::add(c, geo::add(geo::mul(major, std::cos(a)), geo::mul(minor, std::sin(a)))))));
            }
            stroke(pts, false);
            // A sweep short of a full turn is an open curve; a full one is closed.
            curve(pts, sweep < 2 * kPi - 1e-9);
            break;
        }
        case EntityKind::Spline: {
            std::vector<double> knots, weights;
            std::vector<Point3> ctrl, fit;
            for (const Group& g : e.groups) {
                if (g.code == 40) knots.push_back(g.real());
                else if (g.code == 41) weights.push_back(g.real());
                else if (g.code == 10) ctrl.push_back(g.point());
                else if (g.code == 11) fit.push_back(g.point());
            }
            std::vector<Point3> pts =
                ctrl.empty() ? fit : geo::spline_points(int(int_or(e, 71, 3)), knots, ctrl, weights);
            std::vector<Vec2> w;
            for (const Point3& p : pts) w.push_back(v2(m.apply(p)));
            stroke(w, false);
            // Bit 1 of group 70 marks a closed spline.
            curve(w, !(int_or(e, 70, 0) & 1));
            break;
        }
        case EntityKind::XLine:
        case EntityKind::Ray: {
            // drawn as a long line: ten kilometres either way of its base point
            Point3 b = point_or(e, 10), dir = geo::unit(point_or(e, 11, Point3{1, 0, 0}));
            // An xline runs 1e7 units both ways from its base point; a ray starts at the base
            // point and runs one way only.
            double far = 1e7;
            Vec2 from = v2(m.apply(kind == EntityKind::Ray ? b : geo::sub(b, geo::mul(dir, far))));
            Vec2 to = v2(m.apply(geo::add(b, geo::mul(dir, far))));
            stroke({from, to}, false);
            segment(from, to);
            break;
        }
        case EntityKind::Leader: {
            std::vector<Vec2> pts;
            for (const Group& g : e.groups)
                if (g.code == 10) pts.push_back(v2(m.apply(g.point())));
            stroke(pts, false);
            for (size_t i = 1; i < pts.size(); ++i) segment(pts[i - 1], pts[i]);
            // The arrowhead is drawn unless group 71 is 0. Its length is DIMASZ × DIMSCALE, and a
            // zero or negative DIMSCALE is clamped to 1e-9.
            if (pts.size() >= 2 && int_or(e, 71, 1) != 0) {
                double size = var_real(L"DIMASZ", 2.5) * std::max(var_real(L"DIMSCALE", 1.0), 1e-9);
                double len = std::hypot(pts[1].x - pts[0].x, pts[1].y - pts[0].y);
                if (len > 0) {
                    Vec2 u{(pts[1].x - pts[0].x) / len, (pts[1].y - pts[0].y) / len}, n{-u.y, u.x};
                    Vec2 base{pts[0].x + u.x * size, pts[0].y + u.y * size};
                    // Triangle with its tip on the first vertex and a base `size` back along the
                    // first segment, size/3 wide: size 2.5 gives a base 2.5 from the tip and about
                    // 0.83 across.
                    fill({pts[0], {base.x + n.x * size / 6, base.y + n.y * size / 6},
                          {base.x - n.x * size / 6, base.y - n.y * size / 6}});
                }
            }
            break;
        }
        case EntityKind::Dimension: {
            const Group* name = e.find(2);
            const Block* b =
                name && std::holds_alternative<std::wstring>(name->value) ? d_.block(name->text()) : nullptr;
            // The dimension's block is drawn moved by group 12, with the dimension's own style
            // passed down for inheritance.
            if (b && depth < kMaxDepth) {
                Inherit inner{aci, layer, linetype};
                Matrix at = m * Matrix::translate(point_or(e, 12));
                for (Handle h : b->entities) {
                    const Entity* x = d_.entity(h);
                    // Entities owned by another entity are skipped here and left to their owner's
                    // drawing.
                    if (x && !x->erased && !d_.parent(h)) draw(*x, at, inner, depth + 1, true);
                }
            } else {
                // When the block is missing or nesting is too deep, a line between definition
                // points 13 and 14 stands in for the dimension.
                std::vector<Vec2> pts;
                for (int c : {13, 14})
                    if (const Group* g = e.find(c); g && std::holds_alternative<Point3>(g->value))
                        pts.push_back(v2(m.apply(g->point())));
                stroke(pts, false);
            }
            break;
        }
        case EntityKind::Unknown:
        case EntityKind::Vertex:
        case EntityKind::SeqEnd:
        case EntityKind::Solid3D:
            break;
        }
    }

private:
    const Drawing& d_;
    Sink& out_;
    double ltscale_ = 1;
    uint32_t rgb_ = 0xFFFFFF;
    uint16_t dash_ = 0;
    const std::wstring empty_;

    double var_real(const wchar_t* name, double fallback) const {
        auto v = d_.var(name);
        return v && std::holds_alternative<double>(v->value) ? std::get<double>(v->value) : fallback;
    }




    // The dash list entry of a linetype at this entity's scale; 0 for a continuous line.
    uint16_t dash_for(const std::wstring& linetype, const Entity& e, const Matrix& m) {
        if (qvdb::same_name(linetype, L"CONTINUOUS")) return 0;
        const TableRecord* rec = d_.record(L"LTYPE", linetype);
        if (!rec) return 0;
        double scale = ltscale_ * real_or(e, 48, 1.0) * area_scale(m);
        std::vector<double> pattern;
        bool gaps = false;
        for (const Group& g : rec->groups)
            if (g.code == 49 && std::holds_alternative<double>(g.value)) {
                pattern.push_back(g.real() * scale);
                if (g.real() < 0) gaps = true;
            }
        // A pattern with no negative (gap) entry draws solid, so it is not stored.
        if (!gaps || !(scale > 0)) return 0;
        // Identical lists are shared by exact comparison, so repeated entities of one linetype and
        // scale reuse one entry.
        for (size_t i = 0; i < out_.dashes.size(); ++i)
            if (out_.dashes[i] == pattern) return uint16_t(i + 1);
        // Beyond 65000 entries new patterns draw solid, which keeps every index within uint16_t.
        if (out_.dashes.size() >= 65000) return 0;
        out_.dashes.push_back(std::move(pattern));
        return uint16_t(out_.dashes.size());
    }

    // ---- output
    void stroke(const std::vector<Vec2>& pts, bool closed, float width = 0) {
        if (pts.empty()) return;
        Piece p;
        p.kind = Piece::Stroke;
        p.closed = closed;
        p.rgb = rgb_;
        p.first = uint32_t(out_.points.size());
        p.count = uint32_t(pts.size());
        p.dash = dash_;
        p.width = width;
        out_.points.insert(out_.points.end(), pts.begin(), pts.end());
        out_.pieces.push_back(p);
    }
    // Fewer than three points enclose no area and are skipped; the dash is left at the Piece
    // default.
    void fill(const std::vector<Vec2>& pts) {
        if (pts.size() < 3) return;
        Piece p;
        p.kind = Piece::Fill;
        p.closed = true;
        p.rgb = rgb_;
        p.first = uint32_t(out_.points.size());
        p.count = uint32_t(pts.size());
        out_.points.insert(out_.points.end(), pts.begin(), pts.end());
        out_.pieces.push_back(p);
    }
    // For text pieces, first indexes out_.texts rather than out_.points. Length and height come
    // from the box edges, and dir is left at its default when the length is zero.
    void text_line(const std::wstring& text, Vec2 p0, Vec2 p1, Vec2 p3) {
        if (text.empty()) return;
        TextLine t;
        t.text = text;
        t.at = p0;
        t.length = std::hypot(p1.x - p0.x, p1.y - p0.y);
        t.height = std::hypot(p3.x - p0.x, p3.y - p0.y);
        if (t.length > 0) t.dir = {(p1.x - p0.x) / t.length, (p1.y - p0.y) / t.length};
        Piece p;
        p.kind = Piece::Text;
        p.rgb = rgb_;
        p.first = uint32_t(out_.texts.size());
        p.count = 1;
        out_.texts.push_back(std::move(t));
        // the text's box, so the piece has an extent for the index
        p.dash = 0;
        out_.pieces.push_back(p);
        out_.points.push_back(p0);
        out_.points.push_back(p1);
        out_.points.push_back(p3);
        // Fourth corner completes the parallelogram: p0 (0,0), p1 (10,0) and p3 (0,2) give (10,2).
        out_.points.push_back(Vec2{p1.x + p3.x - p0.x, p1.y + p3.y - p0.y});
    }
    void segment(Vec2 a, Vec2 b) {
        if (!out_.shapes) return;
        Shape s;
        s.kind = Shape::Segment;
        s.a = a;
        s.b = b;
        out_.shapes->push_back(std::move(s));
    }
    // With open false the first point is repeated at the end, so the snap curve closes.
    void curve(const std::vector<Vec2>& pts, bool open) {
        if (!out_.shapes || pts.size() < 2) return;
        Shape s;
        s.kind = Shape::Curve;
        s.points = pts;
        if (!open) s.points.push_back(pts.front());
        out_.shapes->push_back(std::move(s));
    }

    // An arc in the plane `m` maps to the world: points to draw, and a snap arc when the map keeps
    // circles round (a plan view of an arc in the XY plane, or a block scaled evenly).
    void arc(const geo::Arc& a, const Matrix& m, bool full) {
        std::vector<Point3> pts;
        geo::arc_points(a, pts, true);
        std::vector<Vec2> w;
        w.reserve(pts.size());
        for (const Point3& p : pts) w.push_back(v2(m.apply(p)));
        stroke(w, false);
        if (!out_.shapes) return;
        double ma = m.m[0][0], mb = m.m[0][1], mc = m.m[1][0], md = m.m[1][1];
        double sx = ma * ma + mc * mc, sy = mb * mb + md * md;
        bool round = sx > 0 && std::fabs(sx - sy) <= 1e-9 * sx && std::fabs(ma * mb + mc * md) <= 1e-9 * sx;
        if (!round) {
            curve(w, !full);
            return;
        }
        // A negative determinant means a mirror, which reverses direction: mirroring in x gives
        // rot = π, so an arc starting at 0 with sweep π/2 becomes start π, sweep -π/2, and is then
        // normalised to start π/2, sweep π/2.
        bool mirrored = ma * md - mb * mc < 0;
        Shape s;
        s.kind = Shape::Arc;
        s.c = v2(m.apply(a.centre));
        s.r = a.radius * std::sqrt(sx);
        double rot = std::atan2(mc, ma);
        s.start = mirrored ? rot - a.start : rot + a.start;
        s.sweep = full ? 2 * kPi : (mirrored ? -a.sweep : a.sweep);
        if (s.sweep < 0) {  // keep sweeps counter-clockwise
            s.start += s.sweep;
            s.sweep = -s.sweep;
        }
        out_.shapes->push_back(std::move(s));
    }

    // Widths decide the output: no widths give a hairline stroke, one constant width gives a wide
    // stroke, and varying widths give one filled outline per segment.
    void polyline(const geo::Poly& p, const Matrix& m) {
        size_t n = p.v.size();
        if (n == 0) return;
        // An open polyline of n vertices has n-1 segments; a closed one also joins the last vertex
        // back to the first.
        size_t segs = p.closed ? n : n - 1;
        bool wide = false, constant = true;
        for (const auto& v : p.v) {
            if (v.start_width > 0 || v.end_width > 0) wide = true;
            if (v.start_width != p.v[0].start_width || v.end_width != p.v[0].start_width) constant = false;
        }
        // snap shapes: its straight pieces and arcs
        if (out_.shapes) {
            for (size_t i = 0; i < segs; ++i) {
                const auto& a = p.v[i];
                const auto& b = p.v[(i + 1) % n];
                // A bulge whose arc comes back with zero radius falls through to a straight snap
                // segment.
                geo::Arc arc_piece = a.bulge != 0 ? geo::bulge_arc(a.p, b.p, a.bulge) : geo::Arc{};
                if (a.bulge != 0 && arc_piece.radius > 0) {
                    std::vector<Shape>* keep = out_.shapes;
                    size_t before = out_.points.size(), pieces = out_.pieces.size();
                    arc(arc_piece, m, false);  // adds a stroke we do not want here: drop it
                    // Truncating points and pieces to their earlier sizes removes only the stroke
                    // arc() just added and keeps its snap shape.
                    out_.points.resize(before);
                    out_.pieces.resize(pieces);
                    out_.shapes = keep;
                } else {
                    segment(v2(m.apply(a.p)), v2(m.apply(b.p)));
                }
            }
        }
        if (!wide || (constant && p.v[0].start_width > 0)) {
            std::vector<Point3> pts = geo::poly_points(p);
            std::vector<Vec2> w;
            w.reserve(pts.size());
            for (const Point3& q : pts) w.push_back(v2(m.apply(q)));
            // A single vertex is doubled so the stroke still has two points.
            if (n == 1) w.push_back(w.front());
            // The constant width is scaled by the map so it is in world units.
            stroke(w, p.closed, wide ? float(p.v[0].start_width * area_scale(m)) : 0.0f);
            return;
        }
        // varying widths: each segment is a filled outline
        for (size_t i = 0; i < segs; ++i) {
            const auto& a = p.v[i];
            const auto& b = p.v[(i + 1) % n];
            std::vector<Point3> outline = geo::wide_segment_outline(a, b);
            std::vector<Vec2> ring;
            for (const Point3& q : outline) ring.push_back(v2(m.apply(q)));
            fill(ring);
        }
    }

    // A plan view of a polyface mesh: each visible edge once, upright edges (points in plan) left out.
    void polyface(const Entity& e, const Matrix& m) {
        std::vector<Point3> v;
        std::vector<std::array<int, 4>> faces;
        geo::polyface(d_, e, v, faces);
        std::set<std::pair<std::pair<double, double>, std::pair<double, double>>> drawn;
        for (const auto& f : faces) {
            int count = 0;
            while (count < 4 && f[count] != 0) ++count;
            for (int i = 0; i < count; ++i) {
                int a = f[i], b = f[(i + 1) % count];
                if (a <= 0) continue;
                size_t ia = size_t(std::abs(a)) - 1, ib = size_t(std::abs(b)) - 1;
                if (ia >= v.size() || ib >= v.size()) continue;
                Vec2 p = v2(m.apply(v[ia])), q = v2(m.apply(v[ib]));
                if (p.x == q.x && p.y == q.y) continue;
                auto kp = std::make_pair(p.x, p.y), kq = std::make_pair(q.x, q.y);
                if (!drawn.insert(kp < kq ? std::make_pair(kp, kq) : std::make_pair(kq, kp)).second) continue;
                stroke({p, q}, false);
                segment(p, q);
            }
        }
    }

    // Vertices are read row by row, rows × cols; too few vertices for the grid draws nothing.
    void mesh(const Entity& e, const Matrix& m, long long flags) {
        int rows = 0, cols = 0;
        std::vector<Point3> v;
        geo::polygon_mesh(d_, e, rows, cols, v);
        if (rows < 1 || cols < 1 || v.size() < size_t(rows) * size_t(cols)) return;
        auto at = [&](int r, int c) { return v2(m.apply(v[size_t(r) * size_t(cols) + size_t(c)])); };
        for (int r = 0; r < rows; ++r) {
            std::vector<Vec2> line;
            for (int c = 0; c < cols; ++c) line.push_back(at(r, c));
            // Row lines close with flag 32 and column lines with flag 1.
            stroke(line, flags & 32);
            for (size_t i = 1; i < line.size(); ++i) segment(line[i - 1], line[i]);
        }
        for (int c = 0; c < cols; ++c) {
            std::vector<Vec2> line;
            for (int r = 0; r < rows; ++r) line.push_back(at(r, c));
            stroke(line, flags & 1);
            for (size_t i = 1; i < line.size(); ++i) segment(line[i - 1], line[i]);
        }
    }

    void mtext(const Entity& e, const Matrix& m) {
        std::vector<std::wstring> lines = geo::mtext_lines(text_or(e, 1, empty_));
        if (lines.empty()) return;
        auto c = geo::text_box(e);  // the whole block of lines: c[3] top left, c[0] bottom left
        Point3 dir = geo::unit(geo::sub(c[1], c[0])), up = geo::unit(geo::sub(c[3], c[0]));
        double h = real_or(e, 40, 2.5);
        // Line pitch is 1.667 × height × the spacing factor in group 44.
        double step = h * 1.667 * real_or(e, 44, 1);
        int attach = int(int_or(e, 71, 1));
        // Attachment 1–9 gives the column (attach-1) % 3: 0 left, 1 centre, 2 right.
        int col = (attach - 1) % 3;
        double box_w = geo::length(geo::sub(c[1], c[0]));
        for (size_t i = 0; i < lines.size(); ++i) {
            std::wstring shown = shown_text(lines[i]);
            // Width is estimated at 0.6 × height per character: h 2.5 and 4 characters give 6;
            // centred in a 20-wide box, the line starts at x = 7.
            double w = 0.6 * h * double(shown.size());
            double x = col == 0 ? 0 : col == 1 ? (box_w - w) / 2 : box_w - w;
            // Line i has its baseline h + step·i below the top-left corner.
            Point3 base = geo::add(c[3], geo::add(geo::mul(dir, x), geo::mul(up, -(h + step * double(i)))));
            Point3 p1 = geo::add(base, geo::mul(dir, w)), p3 = geo::add(base, geo::mul(up, h));
            text_line(shown, v2(m.apply(base)), v2(m.apply(p1)), v2(m.apply(p3)));
        }
    }

    void insert(const Entity& e, const Matrix& m, const Inherit& in, int aci, const std::wstring& layer,
                const std::wstring& linetype, int depth) {
        const Group* name = e.find(2);
        const Block* b = name && std::holds_alternative<std::wstring>(name->value) ? d_.block(name->text()) : nullptr;
        if (b && depth < kMaxDepth) {
            Inherit inner{aci, &layer, linetype};
            // Array counts from groups 70 and 71 are clamped to 1..1000 each, so one insert draws
            // at most a million copies.
            int cols = int(std::clamp<long long>(int_or(e, 70, 1), 1, 1000));
            int rows = int(std::clamp<long long>(int_or(e, 71, 1), 1, 1000));
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    Matrix at = m * geo::insert_matrix(e, b->base, c, r);
                    for (Handle h : b->entities) {
                        const Entity* x = d_.entity(h);
                        if (x && !x->erased && !d_.parent(h)) draw(*x, at, inner, depth + 1, true);
                    }
                }
        }
        // Attributes are drawn with the insert's own matrix and inherited style, and still appear
        // when the block is missing or nesting is too deep.
        for (Handle h : d_.children(e.handle)) {
            const Entity* a = d_.entity(h);
            if (a && !a->erased && a->type == L"ATTRIB") draw(*a, m, in, depth + 1, false);
        }
    }

    void hatch(const Entity& e, const Matrix& m) {
        geo::Hatch h;
        // A hatch that fails to parse, or that has no loops, draws nothing.
        if (!geo::parse_hatch(e.groups, h, nullptr)) return;
        Matrix ocs = m * geo::ocs_matrix(h.normal);
        std::vector<std::vector<Point3>> loops = geo::hatch_loops(h);
        if (loops.empty()) return;
        if (h.solid) {
            // one polygon of every loop joined through the first point: even-odd filling keeps holes
            std::vector<Vec2> all;
            for (const auto& loop : loops) {
                if (loop.empty()) continue;
                size_t start = all.size();
                for (const Point3& p : loop) all.push_back(v2(ocs.apply(p)));
                // Each loop is closed back to its own start before the next begins, so even-odd
                // filling of the joined polygon leaves the inner loops as holes.
                all.push_back(all[start]);
            }
            fill(all);
            return;
        }
        for (const auto& loop : loops) {
            std::vector<Vec2> w;
            for (const Point3& p : loop) w.push_back(v2(ocs.apply(p)));
            stroke(w, true);
        }
        // pattern lines clipped to the loops (even-odd), at most a few thousand
        geo::Box box;
        for (const auto& loop : loops)
            for (const Point3& p : loop) box.add(p);
        size_t budget = 4000;
        for (const geo::PatternLine& l : h.lines) {
            double a = l.angle * kPi / 180;
            Point3 u{std::cos(a), std::sin(a), 0}, n{-u.y, u.x, 0};
            // per is the spacing between successive lines of the family, measured across them; a
            // family with spacing near zero is skipped.
            double per = geo::dot(l.offset, n);
            if (!(std::fabs(per) > 1e-12 * (1 + geo::length(l.offset)))) continue;
            double s0 = 1e300, s1 = -1e300;
            for (int i = 0; i < 4; ++i) {
                Point3 c{(i & 1) ? box.hi.x : box.lo.x, (i & 2) ? box.hi.y : box.lo.y, 0};
                // s is the line index reaching each box corner: spacing 1 and corners at -0.5..9.5
                // give k from -1 to 10.
                double s = geo::dot(geo::sub(c, l.base), n) / per;
                s0 = std::min(s0, s);
                s1 = std::max(s1, s);
            }
            // A family needing more lines than the remaining budget stops all further pattern
            // drawing for this hatch.
            if (!(s1 - s0 < double(budget))) return;
            for (long long k = (long long)std::floor(s0); k <= (long long)std::ceil(s1); ++k) {
                Point3 q = geo::add(l.base, geo::mul(l.offset, double(k)));
                // crossings of the line q + t u with every loop edge
                std::vector<double> ts;
                for (const auto& loop : loops) {
                    for (size_t i = 0; i < loop.size(); ++i) {
                        Point3 p0 = loop[i], p1 = loop[(i + 1) % loop.size()];
                        double d0 = geo::dot(geo::sub(p0, q), n), d1 = geo::dot(geo::sub(p1, q), n);
                        // Only edges whose ends lie strictly on opposite sides of the line count
                        // as crossings.
                        if ((d0 > 0) == (d1 > 0) || d0 == d1) continue;
                        double f = d0 / (d0 - d1);
                        Point3 x = geo::add(p0, geo::mul(geo::sub(p1, p0), f));
                        ts.push_back(geo::dot(geo::sub(x, q), u));
                    }
                }
                std::sort(ts.begin(), ts.end());
                // Sorted crossings alternate entering and leaving the region, so pairs 0–1, 2–3
                // and so on are the inside pieces.
                for (size_t i = 0; i + 1 < ts.size(); i += 2) {
                    Point3 from = geo::add(q, geo::mul(u, ts[i])), to = geo::add(q, geo::mul(u, ts[i + 1]));
                    from.z = to.z = h.elevation.z;
                    stroke({v2(ocs.apply(from)), v2(ocs.apply(to))}, false);
                }
                // The budget is shared by all families and counts lines, not pieces.
                if (--budget == 0) return;
            }
        }
    }
};

}  // namespace

std::wstring shown_text(const std::wstring& s) {
    std::wstring out;
    out.reserve(s.size());
    for (char32_t c : qvhost::shown_characters(s)) qv_wide_append(out, c);
    return out;
}

// Starts from the identity matrix with nothing inherited; returns true only if at least one piece
// was added.
bool flatten_entity(const Drawing& d, const Entity& e, Sink& out) {
    size_t before = out.pieces.size();
    Walker(d, out).draw(e, Matrix{}, Inherit{}, 0, false);
    return out.pieces.size() > before;
}

// The sink's points and pieces are thrown away; only the snap shapes are returned.
std::vector<Shape> entity_shapes(const Drawing& d, const Entity& e) {
    Sink sink;
    std::vector<Shape> shapes;
    sink.shapes = &shapes;
    Walker(d, sink).draw(e, Matrix{}, Inherit{}, 0, false);
    return shapes;
}

}  // namespace qvgui
