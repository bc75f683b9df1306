// SVG picture of model space. Every point is mapped to screen coordinates here (Y flipped), so
// block references of any depth need no SVG transforms and strokes stay one pixel wide.
#include "session/text_file.h"
#include "session/text_rules.h"
#include "io/svg_writer.h"

#include "io/entity_style.h"
#include "io/file_replace.h"
#include "qv/wide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "db/drawing.h"
#include "db/geometry.h"
#include "io/aci_colors.h"

namespace qvhost {

using qvdb::Block;
using qvdb::Drawing;
using qvdb::Entity;
using qvdb::EntityKind;
using qvdb::Group;
using qvdb::Handle;
using qvdb::Point3;
using qvdb::TableRecord;
namespace geo = qvdb::geo;
using geo::Matrix;

namespace {

constexpr double kPi = geo::kPi;
// Deepest nesting of block references and dimension blocks that gets expanded. insert and the
// Dimension case stop going deeper once depth reaches it, so a block that contains itself ends
// instead of recursing forever.
constexpr int kMaxDepth = 32;


// One character is encoded by building a one-character wide string and passing it to encode_utf8.
// qv_wide_append decides how c is stored in that wide string.
void append_utf8(std::string& out, char32_t c) {
    std::wstring one;
    qv_wide_append(one, c);
    out += qvhost::encode_utf8(one);
}

// Text as shown: %%d degree, %%c diameter, %%p plus-minus, %%nnn a character code; XML-escaped UTF-8.
std::string shown_text(const std::wstring& s) {
    std::string out;
    // shown_characters has already replaced the %% codes. Only the four XML-special characters are
    // escaped here; apostrophes pass through, because the result is only used as element content.
    for (char32_t c : shown_characters(s)) {
        switch (c) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        case U'"': out += "&quot;"; break;
        default: append_utf8(out, c);
        }
    }
    return out;
}


// One element of a dash pattern: a dash (a dot when its length is 0) or a gap.
struct DashElement {
    // Always non-negative: the sign of the group 49 value is moved into `dash`.
    double length;
    // True for a dash or a dot (a 0 length), false for a gap.
    bool dash;
};

}  // namespace

// The SVG dash attributes of a linetype pattern (DXF group 49 lengths: dash > 0, gap < 0, dot 0)
// drawn at `scale`: "" for a continuous line. SVG patterns start with a dash and repeat as a
// whole, so runs of the same kind are merged (complex elements leave gaps side by side), a
// pattern that wraps round is joined at its ends and one that starts with a gap is turned to
// start with a dash, the offset keeping the first element at the line's start.
std::string svg_dash_attributes(const std::vector<double>& pattern, double scale) {
    std::vector<DashElement> runs;
    // Neighbouring values of the same kind add up. For example {-0.2, 0.5, -0.3} becomes gap 0.2,
    // dash 0.5, gap 0.3.
    for (double v : pattern) {
        // One non-finite length makes the whole pattern a continuous line.
        if (!std::isfinite(v)) return {};
        bool dash = v >= 0;
        if (!runs.empty() && runs.back().dash == dash) runs.back().length += std::fabs(v);
        else runs.push_back({std::fabs(v), dash});
    }
    double total = 0;
    bool gaps = false, dashes = false;
    for (const DashElement& r : runs) {
        total += r.length;
        (r.dash ? dashes : gaps) = true;
    }
    // A pattern with only dashes or only gaps, a zero total, or a bad scale is drawn continuous
    // ("").
    if (!gaps || !dashes || !(total > 0) || !(scale > 0) || !std::isfinite(scale)) return {};
    double offset = 0;  // where the pattern's first element lies within the merged list
    // First and last runs of the same kind are one run once the pattern repeats. The last run
    // moves onto the front, and the offset records how far into that joined run the pattern really
    // begins. Continuing the example: gap 0.3 joins gap 0.2 to make gap 0.5, then dash 0.5, with
    // offset 0.3.
    if (runs.size() > 1 && runs.front().dash == runs.back().dash) {
        offset = runs.back().length;
        runs.front().length += runs.back().length;
        runs.pop_back();
    }
    if (!runs.front().dash) {
        DashElement first = runs.front();
        runs.erase(runs.begin());
        runs.push_back(first);
        // The leading gap moves to the end, and the offset shifts by everything before it. In the
        // example: dash 0.5, gap 0.5, offset fmod(1.0 - 0.5 + 0.3, 1.0) = 0.8. The line therefore
        // starts 0.2 before the end of a gap, exactly as the original pattern does.
        offset = std::fmod(total - first.length + offset, total);
    }
    auto fmt = [](double v) {
        char b[64];
        // %.6g keeps the attribute short. Six significant digits are plenty for a dash length.
        std::snprintf(b, sizeof b, "%.6g", v);
        return std::string(b);
    };
    std::string a = " stroke-dasharray=\"";
    // Every run is scaled by the same factor, so the proportions of the pattern are kept.
    for (size_t i = 0; i < runs.size(); ++i) a += (i ? " " : "") + fmt(runs[i].length * scale);
    a += "\"";
    // The offset is written only when non-zero, since 0 is the SVG default.
    if (offset > 0) a += " stroke-dashoffset=\"" + fmt(offset * scale) + "\"";
    return a;
}

namespace {

// Builds one SVG document in a single run() call. The view box is fixed first from the drawing's
// extents. Entities are then drawn recursively, each appending to body_, with hatch clip paths
// going to defs_. Nothing is ever cleared, so each Picture is meant for one run.
class Picture {
public:
    explicit Picture(const Drawing& d) : d_(d) {}

    std::string run() {
        Point3 lo, hi;
        // A drawing without extents gets a fixed 420 by 297 window.
        if (!d_.extents(lo, hi)) {
            lo = Point3{0, 0, 0};
            hi = Point3{420, 297, 0};
        }
        // An entity far out (1e308, or beyond any number) must not take the view box with it.
        lo = Point3{tame(lo.x, kFar), tame(lo.y, kFar), 0};
        hi = Point3{tame(hi.x, kFar), tame(hi.y, kFar), 0};
        // Extents that collapse to one point get a 10 by 10 window around it.
        if (hi.x - lo.x < 1e-9 && hi.y - lo.y < 1e-9) {
            // a single point: a small window around it
            lo = Point3{lo.x - 5, lo.y - 5, 0};
            hi = Point3{hi.x + 5, hi.y + 5, 0};
        }
        double w = hi.x - lo.x, h = hi.y - lo.y;
        double size = std::max({w, h, 1e-6});
        // A flat drawing still gets some thickness. For example, a line from (0,0) to (100,0) has
        // size 100, so h becomes 0.1 and the margin is 5. The view box then becomes -5, -5, 110,
        // 10.1.
        if (w < size * 1e-3) w = size * 1e-3;
        if (h < size * 1e-3) h = size * 1e-3;
        double margin = size * 0.05;
        vx_ = lo.x - margin;
        // SVG y is the negated world y, so the view box top edge is the highest world y plus the
        // margin.
        vy_ = -(hi.y + margin);
        vw_ = (hi.x - lo.x) + 2 * margin;
        vh_ = (hi.y - lo.y) + 2 * margin;
        if (vw_ < w + 2 * margin) vw_ = w + 2 * margin;
        if (vh_ < h + 2 * margin) vh_ = h + 2 * margin;
        double long_side = std::max(vw_, vh_);
        // The longer side of the picture is 1200 pixels. px_ is the world length of one pixel; it
        // is used as the stroke width and to size point markers.
        double px_w = 1200.0 * vw_ / long_side, px_h = 1200.0 * vh_ / long_side;
        px_ = long_side / 1200.0;
        // Keeps about six significant digits relative to the view. A long side of 110 gives 6 - 2
        // = 4 decimals, clamped to 0 through 10.
        decimals_ = std::clamp(int(6 - std::floor(std::log10(long_side))), 0, 10);

        std::string head;
        head += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        head += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(px_w, 1) + "\" height=\"" +
                fixed(px_h, 1) + "\" viewBox=\"" + num(vx_) + " " + num(vy_) + " " + num(vw_) + " " + num(vh_) +
                "\">\n";
        // A white background covering the whole view box.
        head += "<rect x=\"" + num(vx_) + "\" y=\"" + num(vy_) + "\" width=\"" + num(vw_) + "\" height=\"" +
                num(vh_) + "\" fill=\"#ffffff\"/>\n";
        // The shared group sets no fill, one-pixel round strokes and the font. Each element only
        // adds its colour and dashes. The group is closed at the end of run().
        head += "<g fill=\"none\" stroke-width=\"" + num(px_) +
                "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" font-family=\"sans-serif\">\n";
        Matrix identity;
        // Top-level entities start with default inherited properties. Block contents receive
        // theirs from the insert that draws them.
        Inherit top;
        for (Handle h : d_.main_entities()) {
            const Entity* e = d_.entity(h);
            if (e && !e->erased) draw(*e, identity, top, 0, false);
        }
        // The head is assembled only here because defs_ is filled while drawing (hatch clip
        // paths), and the defs must come before the body that refers to them.
        std::string svg = head;
        if (!defs_.empty()) svg += "<defs>\n" + defs_ + "</defs>\n";
        svg += body_;
        svg += "</g>\n</svg>\n";
        return svg;
    }

private:
    const Drawing& d_;
    std::string body_, defs_;
    // View box origin and size in SVG units, and px_, the world length of one screen pixel.
    double vx_ = 0, vy_ = 0, vw_ = 1, vh_ = 1, px_ = 1;
    int decimals_ = 3;
    // Counter that makes each hatch clip path id unique within the document.
    int clip_id_ = 0;
    // Set at the start of every draw() call and read by stroke_path and the circle element.
    std::string dash_;  // dash attributes of the entity being drawn

    // Dash attributes for the linetype, scaled by LTSCALE, the entity's own scale (48) and the
    // scale of the block references it is drawn through.
    std::string dash_for(const std::wstring& linetype, const Entity& e, const Matrix& m) const {
        const TableRecord* rec = d_.record(L"LTYPE", linetype);
        // A linetype with no LTYPE record is drawn continuous.
        if (!rec) return {};
        std::vector<double> pattern;
        for (const Group& g : rec->groups)
            if (g.code == 49 && std::holds_alternative<double>(g.value)) pattern.push_back(g.real());
        auto v = d_.var(L"LTSCALE");
        // LTSCALE falls back to 1 when it is missing or not a real.
        double ltscale = v && std::holds_alternative<double>(v->value) ? std::get<double>(v->value) : 1.0;
        return svg_dash_attributes(pattern, ltscale * real_or(e, 48, 1.0) * area_scale(m));
    }

    // ---- formatting
    // Coordinates beyond kFar are drawn at it (the picture of a plan has no use for them), and a
    // coordinate that is not a number at all is drawn at 0, so every number written is finite and
    // short.
    static constexpr double kFar = 1e12;
    // Infinite values and NaN become 0; finite values are clamped to ±bound.
    static double tame(double v, double bound) { return std::isfinite(v) ? std::clamp(v, -bound, bound) : 0; }

    static std::string fixed(double v, int decimals) {
        char b[64];
        // Trailing zeros and a bare point are trimmed, and negative zero is written as 0. For
        // example, fixed(-0.0001, 3) gives "-0.000", then "-0.", then "-0", then "0". fixed(12.5,
        // 3) gives "12.5".
        std::snprintf(b, sizeof b, "%.*f", std::clamp(decimals, 0, 10), tame(v, 1e15));
        std::string s(b);
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
        if (s == "-0") s = "0";
        return s;
    }
    std::string num(double v) const { return fixed(tame(v, 4 * kFar), decimals_); }  // the view box reaches 2.2 kFar
    // World y is negated here. Every coordinate pair goes through this helper, which is what flips
    // the picture.
    std::string xy(const Point3& p) const { return num(p.x) + " " + num(-p.y); }
    static std::string colour(int aci) {
        // Index 7 is always written black, against the white background rect.
        if (aci == 7) return "#000000";
        char b[8];
        std::snprintf(b, sizeof b, "#%06x", unsigned(aci_rgb(aci)));
        return b;
    }


    // ---- output helpers
    void stroke_path(const std::string& d, int aci) {
        // An empty path writes nothing, so callers may pass whatever they collected.
        if (d.empty()) return;
        body_ += "<path d=\"" + d + "\" stroke=\"" + colour(aci) + "\"" + dash_ + "/>\n";
    }
    void fill_path(const std::string& d, int aci, bool evenodd = false) {
        if (d.empty()) return;
        // Fills are also stroked with the group's one-pixel width, so a shape thinner than a pixel
        // still shows. evenodd lets inner hatch loops cut holes.
        body_ += "<path d=\"" + d + "\" fill=\"" + colour(aci) + "\" stroke=\"" + colour(aci) + "\"" +
                 (evenodd ? " fill-rule=\"evenodd\"" : "") + "/>\n";
    }
    // Every point is mapped through m and flipped. A closed outline ends with Z instead of
    // repeating its first point.
    std::string poly_d(const std::vector<Point3>& pts, const Matrix& m, bool close) const {
        if (pts.empty()) return {};
        std::string d = "M" + xy(m.apply(pts[0]));
        for (size_t i = 1; i < pts.size(); ++i) d += " L" + xy(m.apply(pts[i]));
        if (close) d += " Z";
        return d;
    }

    // The XY part of m is a similarity (circles stay circles): scale and whether it mirrors.
    static bool similar(const Matrix& m, double* scale, bool* mirrored) {
        // The columns (a, c) and (b, d) are the images of the x and y axes. They must have equal
        // length and be perpendicular, within a relative tolerance of 1e-9. For example, a = -2, d
        // = 2, b = c = 0 gives scale 2 and determinant -4, so the matrix is mirrored.
        double a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
        double sx = a * a + c * c, sy = b * b + d * d;
        if (sx <= 0) return false;
        if (std::fabs(sx - sy) > 1e-9 * sx || std::fabs(a * b + c * d) > 1e-9 * sx) return false;
        *scale = std::sqrt(sx);
        *mirrored = a * d - b * c < 0;
        return true;
    }

    // Arc in the entity's plane (m maps it to WCS): exact SVG arc when possible, else points.
    void arc_d(std::string& d, const geo::Arc& arc, const Matrix& m, bool move) const {
        Point3 s{arc.centre.x + arc.radius * std::cos(arc.start), arc.centre.y + arc.radius * std::sin(arc.start),
                 arc.centre.z};
        // `move` starts a new subpath. polyline passes false because its path already stands at
        // the arc's start point.
        if (move) d += (d.empty() ? "M" : " M") + xy(m.apply(s));
        double scale;
        bool mirrored;
        // A full sweep cannot be a single SVG arc, since its start and end coincide. A matrix that
        // is not a similarity would turn the circle into an ellipse. Both cases fall back to line
        // segments from arc_points.
        if (similar(m, &scale, &mirrored) && std::fabs(arc.sweep) < 2 * kPi - 1e-9) {
            double t = arc.start + arc.sweep;
            Point3 e{arc.centre.x + arc.radius * std::cos(t), arc.centre.y + arc.radius * std::sin(t), arc.centre.z};
            std::string r = num(arc.radius * scale);
            int large = std::fabs(arc.sweep) > kPi ? 1 : 0;
            // Flipping y turns a counter-clockwise world arc (sweep > 0) into a clockwise one on
            // screen, which is SVG sweep flag 0. A mirroring matrix turns it back to 1.
            int flag = ((arc.sweep > 0) != mirrored) ? 0 : 1;
            d += " A" + r + " " + r + " 0 " + std::to_string(large) + " " + std::to_string(flag) + " " + xy(m.apply(e));
            return;
        }
        std::vector<Point3> pts;
        geo::arc_points(arc, pts, false);
        for (const Point3& p : pts) d += " L" + xy(m.apply(p));
    }

    // ---- entities
    void draw(const Entity& e, const Matrix& m, const Inherit& in, int depth, bool in_block) {
        int aci = 7;
        const std::wstring* layer = nullptr;
        // entity_appearance decides whether the entity is drawn at all and fills aci and layer.
        // When it returns false nothing is written.
        if (!entity_appearance(d_, e, in, &aci, &layer)) return;
        const EntityKind kind = qvdb::entity_kind(e.type);
        const std::wstring linetype = entity_linetype(d_, e, in, *layer);
        // Reset for every entity, so the previous entity's dash pattern never carries over.
        dash_ = dash_for(linetype, e, m);
        // Maps the entity's own coordinate system (from its normal) into the current block space.
        // Entities whose points are already in world coordinates use m instead.
        Matrix ocs = m * geo::ocs_matrix(geo::entity_normal(e));
        switch (kind) {
        case EntityKind::Line: {
            stroke_path("M" + xy(m.apply(point_or(e, 10))) + " L" + xy(m.apply(point_or(e, 11))), aci);
            break;
        }
        case EntityKind::Point: {
            Point3 p = m.apply(point_or(e, 10));
            // A plus sign three pixels to each side of the point, the same size at any scale of
            // the drawing.
            double k = 3 * px_;
            stroke_path("M" + num(p.x - k) + " " + num(-p.y) + " L" + num(p.x + k) + " " + num(-p.y) + " M" + num(p.x) +
                            " " + num(-p.y - k) + " L" + num(p.x) + " " + num(-p.y + k),
                        aci);
            break;
        }
        case EntityKind::Circle:
        case EntityKind::Arc: {
            geo::Arc a;
            a.centre = point_or(e, 10);
            a.radius = real_or(e, 40, 0);
            if (kind == EntityKind::Circle) {
                double scale;
                bool mirrored;
                if (similar(ocs, &scale, &mirrored)) {
                    Point3 c = ocs.apply(a.centre);
                    body_ += "<circle cx=\"" + num(c.x) + "\" cy=\"" + num(-c.y) + "\" r=\"" + num(a.radius * scale) +
                             "\" stroke=\"" + colour(aci) + "\"" + dash_ + "/>\n";
                    return;
                }
                a.start = 0;
                a.sweep = 2 * kPi;
            } else {
                a.start = real_or(e, 50, 0);
                double end = real_or(e, 51, 0);
                // fmod keeps the sign of its first argument, so a negative result wraps by adding
                // 2π. For example, start 350° and end 10° give -340°, which becomes 20°. Equal
                // start and end angles give a full circle.
                a.sweep = std::fmod(end - a.start, 2 * kPi);
                if (a.sweep <= 1e-12) a.sweep += 2 * kPi;
            }
            std::string d;
            arc_d(d, a, ocs, true);
            stroke_path(d, aci);
            break;
        }
        case EntityKind::LwPolyline: {
            polyline(geo::lwpolyline(e), ocs, aci);
            break;
        }
        case EntityKind::Polyline: {
            long long flags = int_or(e, 70, 0);
            // Bit 64 of group 70 marks a polyface mesh and bit 16 a polygon mesh. Any other
            // polyline is drawn in its OCS when planar, and in world coordinates otherwise.
            if (flags & 64) polyface(e, m, aci);
            else if (flags & 16) mesh(e, m, aci, flags);
            else {
                geo::Poly p = geo::polyline(d_, e);
                polyline(p, p.planar ? ocs : m, aci);
            }
            break;
        }
        case EntityKind::Text:
        case EntityKind::Attrib:
        case EntityKind::AttDef: {
            // Attribute definitions still show when they lie directly in model space.
            if (kind == EntityKind::AttDef && in_block) break;  // a block's definitions show through its inserts' attributes
            if (kind != EntityKind::Text && (int_or(e, 70, 0) & 1)) return;  // invisible attribute
            text(e, ocs, aci);
            break;
        }
        case EntityKind::MText: {
            mtext(e, m, aci);
            break;
        }
        case EntityKind::Solid:
        case EntityKind::Trace: {
            Point3 p12 = point_or(e, 12);
            // The path visits 10, 11, 13, 12, putting the fourth corner before the third. When
            // group 13 is missing it repeats 12, which draws a triangle.
            std::vector<Point3> q{point_or(e, 10), point_or(e, 11), point_or(e, 13, p12), p12};
            fill_path(poly_d(q, ocs, true), aci);
            break;
        }
        case EntityKind::Face3D: {
            Point3 p12 = point_or(e, 12);
            Point3 q[4] = {point_or(e, 10), point_or(e, 11), p12, point_or(e, 13, p12)};
            long long hidden = int_or(e, 70, 0);
            std::string d;
            for (int i = 0; i < 4; ++i) {
                // Bit i of group 70 hides the edge that starts at corner i. For example, 5 hides
                // the edges 10–11 and 12–13.
                if (hidden & (1 << i)) continue;
                d += (d.empty() ? "M" : " M") + xy(m.apply(q[i])) + " L" + xy(m.apply(q[(i + 1) % 4]));
            }
            stroke_path(d, aci);
            break;
        }
        case EntityKind::Insert: {
            // The insert itself strokes nothing. Its block entities and attributes set their own
            // dashes in draw().
            dash_.clear();
            insert(e, m, in, aci, *layer, linetype, depth);
            break;
        }
        case EntityKind::Hatch: {
            dash_.clear();  // hatch patterns and outlines are drawn solid
            hatch(e, m, aci);
            break;
        }
        case EntityKind::Ellipse: {
            Point3 c = point_or(e, 10), major = point_or(e, 11, Point3{1, 0, 0});
            // The minor axis is the normal crossed with the major axis, scaled by the axis ratio
            // in group 40.
            Point3 minor = geo::mul(geo::cross(geo::unit(geo::entity_normal(e)), major), real_or(e, 40, 1));
            double p0 = real_or(e, 41, 0), p1 = real_or(e, 42, 2 * kPi);
            double sweep = std::fmod(p1 - p0, 2 * kPi);
            if (sweep <= 1e-12) sweep += 2 * kPi;
            if (!std::isfinite(sweep) || !std::isfinite(p0)) p0 = 0, sweep = 2 * kPi;
            // One segment per 5° of sweep and at least 8, so a full ellipse gets 72 segments.
            int steps = std::max(8, int(std::ceil(sweep / (kPi / 36))));
            std::vector<Point3> pts;
            for (int i = 0; i <= steps; ++i) {
                double a = p0 + sweep * i / steps;
                pts.push_back(geo::add(c, geo::add(geo::mul(major, std::cos(a)), geo::mul(minor, std::sin(a)))));
            }
            stroke_path(poly_d(pts, m, false), aci);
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
            // The degree comes from group 71, defaulting to 3. Without control points, the fit
            // points are joined by straight lines.
            std::vector<Point3> pts = ctrl.empty() ? fit : geo::spline_points(int(int_or(e, 71, 3)), knots, ctrl, weights);
            stroke_path(poly_d(pts, m, false), aci);
            break;
        }
        case EntityKind::XLine:
        case EntityKind::Ray: {
            Point3 b = point_or(e, 10), dir = geo::unit(point_or(e, 11, Point3{1, 0, 0}));
            // Long enough to leave the view box in either direction. It is divided by the block
            // scale so that it stays long after scaling, and the distance of the base point from
            // the origin is added.
            double far = 4 * (vw_ + vh_) / std::max(area_scale(m), 1e-12) + geo::length(b);
            // A ray starts at its base point; an xline runs the same distance both ways.
            Point3 from = kind == EntityKind::Ray ? b : geo::sub(b, geo::mul(dir, far));
            stroke_path("M" + xy(m.apply(from)) + " L" + xy(m.apply(geo::add(b, geo::mul(dir, far)))), aci);
            break;
        }
        case EntityKind::Leader: {
            leader(e, m, aci);
            break;
        }
        case EntityKind::Dimension: {
            const Group* name = e.find(2);
            const Block* b = name && std::holds_alternative<std::wstring>(name->value) ? d_.block(name->text()) : nullptr;
            if (b && depth < kMaxDepth) {
                Inherit inner{aci, layer, linetype};
                // The dimension's block is placed by translating it by group 12.
                Matrix at = m * Matrix::translate(point_or(e, 12));
                for (Handle h : b->entities) {
                    const Entity* x = d_.entity(h);
                    // Only block entities without a parent are drawn here, the same as in insert.
                    if (x && !x->erased && !d_.parent(h)) draw(*x, at, inner, depth + 1, true);
                }
            } else {
                std::vector<Point3> pts;
                // Without a usable block, the dimension is drawn as a line between its definition
                // points 13 and 14.
                for (int c : {13, 14})
                    if (const Group* g = e.find(c); g && std::holds_alternative<Point3>(g->value)) pts.push_back(g->point());
                stroke_path(poly_d(pts, m, false), aci);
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

    void polyline(const geo::Poly& p, const Matrix& m, int aci) {
        size_t n = p.v.size();
        if (n == 0) return;
        bool wide = false, constant = true;
        for (const auto& v : p.v) {
            if (v.start_width > 0 || v.end_width > 0) wide = true;
            // `constant` requires every start and end width to equal the first vertex's start
            // width.
            if (v.start_width != p.v[0].start_width || v.end_width != p.v[0].start_width) constant = false;
        }
        size_t segs = p.closed ? n : n - 1;
        // No widths, or one shared non-zero width, gives a single path. A shared width becomes a
        // mitered stroke-width with butt caps instead of the one-pixel stroke.
        if (!wide || (constant && p.v[0].start_width > 0)) {
            std::string d = "M" + xy(m.apply(p.v[0].p));
            for (size_t i = 0; i < segs; ++i) {
                const auto& a = p.v[i];
                const auto& b = p.v[(i + 1) % n];
                if (a.bulge != 0) {
                    geo::Arc arc = geo::bulge_arc(a.p, b.p, a.bulge);
                    if (arc.radius > 0) {
                        arc_d(d, arc, m, false);
                        continue;
                    }
                }
                // The closing segment is written as Z rather than a line back to the start, so the
                // start corner is joined like the others. A bulged closing segment still uses
                // arc_d.
                if (p.closed && i + 1 == segs) d += " Z";
                else d += " L" + xy(m.apply(b.p));
            }
            // A single vertex becomes a zero-length line, which the round caps draw as a dot.
            if (n == 1) d += " L" + xy(m.apply(p.v[0].p));
            if (!wide) {
                stroke_path(d, aci);
            } else {
                body_ += "<path d=\"" + d + "\" stroke=\"" + colour(aci) + "\" stroke-width=\"" +
                         num(p.v[0].start_width * area_scale(m)) +
                         "\" stroke-linejoin=\"miter\" stroke-linecap=\"butt\"/>\n";
            }
            return;
        }
        // variable widths: each segment is a filled outline
        for (size_t i = 0; i < segs; ++i) {
            const auto& a = p.v[i];
            const auto& b = p.v[(i + 1) % n];
            std::vector<Point3> outline = geo::wide_segment_outline(a, b);
            fill_path(poly_d(outline, m, true), aci);
        }
    }

    void polyface(const Entity& e, const Matrix& m, int aci) {
        std::vector<Point3> v;
        std::vector<std::array<int, 4>> faces;
        geo::polyface(d_, e, v, faces);
        // A plan view of the visible edges: an edge shared by two faces, or lying above another
        // one in plan (the top and bottom of a box), is drawn once; an upright edge, which is a
        // point in plan, not at all.
        std::set<std::pair<std::string, std::string>> drawn;
        std::string d;
        for (const auto& f : faces) {
            int count = 0;
            while (count < 4 && f[count] != 0) ++count;
            for (int i = 0; i < count; ++i) {
                int a = f[i], b = f[(i + 1) % count];
                if (a <= 0) continue;  // negative: the edge starting here is hidden
                // Vertex numbers count from 1, so they are turned into indices into v.
                size_t ia = size_t(std::abs(a)) - 1, ib = size_t(std::abs(b)) - 1;
                if (ia >= v.size() || ib >= v.size()) continue;
                std::string from = xy(m.apply(v[ia])), to = xy(m.apply(v[ib]));
                if (from == to) continue;
                // The key is the pair of formatted endpoints in either order, so two edges count
                // as duplicates when they coincide at the written precision.
                if (!drawn.insert(from < to ? std::make_pair(from, to) : std::make_pair(to, from)).second) continue;
                d += (d.empty() ? "M" : " M") + from + " L" + to;
            }
        }
        stroke_path(d, aci);
    }

    void mesh(const Entity& e, const Matrix& m, int aci, long long flags) {
        int rows = 0, cols = 0;
        std::vector<Point3> v;
        geo::polygon_mesh(d_, e, rows, cols, v);
        // A grid with fewer points than rows × cols draws nothing.
        if (rows < 1 || cols < 1 || v.size() < size_t(rows) * size_t(cols)) return;
        std::string d;
        auto at = [&](int r, int c) { return xy(m.apply(v[size_t(r) * size_t(cols) + size_t(c)])); };
        for (int r = 0; r < rows; ++r) {
            d += (d.empty() ? "M" : " M") + at(r, 0);
            for (int c = 1; c < cols; ++c) d += " L" + at(r, c);
            // Bit 32 of the flags closes each row back to its first column; bit 1 closes each
            // column back to its first row.
            if (flags & 32) d += " L" + at(r, 0);
        }
        for (int c = 0; c < cols; ++c) {
            d += " M" + at(0, c);
            for (int r = 1; r < rows; ++r) d += " L" + at(r, c);
            if (flags & 1) d += " L" + at(0, c);
        }
        stroke_path(d, aci);
    }

    // Text element: local text frame (x along the baseline, y down in SVG terms) mapped to the screen.
    void text_element(const std::string& content, const Point3& at, const Point3& dir, const Point3& up, double h,
                      const char* anchor, double y, int aci, double length = 0) {
        if (content.empty()) return;
        // Columns of the SVG matrix: the screen image of the baseline direction, then the screen
        // image of local "down" (the negated up vector, with y flipped), then the screen position
        // of the reference point.
        std::string m = num(dir.x) + " " + num(-dir.y) + " " + num(-up.x) + " " + num(up.y) + " " + num(at.x) + " " +
                        num(-at.y);
        body_ += "<text transform=\"matrix(" + m + ")\" y=\"" + fixed(y, 6) + "\" font-size=\"" + fixed(h, 6) +
                 "\" text-anchor=\"" + anchor + "\" fill=\"" + colour(aci) + "\" stroke=\"none\"";
        // With a length, the text is stretched or squeezed to span exactly between the two
        // alignment points.
        if (length > 0) body_ += " textLength=\"" + fixed(length, 6) + "\" lengthAdjust=\"spacingAndGlyphs\"";
        body_ += ">" + content + "</text>\n";
    }

    void text(const Entity& e, const Matrix& ocs, int aci) {
        double h = real_or(e, 40, 1);
        double wf = real_or(e, 41, 1);
        double rot = real_or(e, 50, 0), obl = real_or(e, 51, 0);
        int h72 = int(int_or(e, 72, 0));
        int v73 = int(int_or(e, qvdb::valign_group(e.type), 0));
        Point3 p10 = point_or(e, 10), p11 = point_or(e, 11, p10), ref = p10;
        const char* anchor = "start";
        double y = 0, length = 0;
        // Aligned (3) and fit (5) with distinct points take their rotation and span from the two
        // points. The width factor is then ignored, since textLength sets the width.
        if ((h72 == 3 || h72 == 5) && (p11.x != p10.x || p11.y != p10.y)) {
            rot = std::atan2(p11.y - p10.y, p11.x - p10.x);
            length = std::hypot(p11.x - p10.x, p11.y - p10.y);
            wf = 1;
        } else if (h72 != 0 || v73 != 0) {
            ref = p11;
            if (h72 == 1 || h72 == 4) anchor = "middle";
            else if (h72 == 2) anchor = "end";
            // y moves the baseline down from the reference point in the text's frame. Middle or
            // centred places the reference at half height, top at full height. Bottom (1) lifts
            // the baseline 0.3 h so that descenders reach the point. For example, top with h = 2.5
            // gives y = 2.5.
            if (h72 == 4 || v73 == 2) y = h / 2;
            else if (v73 == 3) y = h;
            else if (v73 == 1) y = -0.3 * h;
        }
        Point3 dir = ocs.apply_vector(Point3{std::cos(rot) * wf, std::sin(rot) * wf, 0});
        // Obliquing shears the up vector along the baseline by tan(obl).
        Point3 up = ocs.apply_vector(Point3{-std::sin(rot) + std::cos(rot) * std::tan(obl),
                                            std::cos(rot) + std::sin(rot) * std::tan(obl), 0});
        text_element(shown_text(text_or(e, 1, L"")), ocs.apply(ref), dir, up, h, anchor, y, aci, length / wf);
    }

    void mtext(const Entity& e, const Matrix& m, int aci) {
        double h = real_or(e, 40, 2.5);
        std::vector<std::wstring> lines = geo::mtext_lines(text_or(e, 1, L""));
        Matrix ocs = geo::ocs_matrix(geo::entity_normal(e));
        Point3 ax = ocs.apply_vector(Point3{1, 0, 0}), ay = ocs.apply_vector(Point3{0, 1, 0});
        Point3 dirw;
        // A non-zero direction in group 11 takes the place of the rotation angle in group 50.
        if (const Group* d = e.find(11); d && std::holds_alternative<Point3>(d->value) && geo::length(d->point()) > 0) {
            dirw = geo::unit(d->point());
        } else {
            double r = real_or(e, 50, 0);
            dirw = geo::add(geo::mul(ax, std::cos(r)), geo::mul(ay, std::sin(r)));
        }
        Point3 upw = geo::unit(geo::cross(geo::entity_normal(e), dirw));
        Point3 dir = m.apply_vector(dirw), up = m.apply_vector(upw);
        int attach = int(int_or(e, 71, 1));
        // Attachment points 1 to 9 read row by row: for example, 5 gives col 1 (middle) and row 1
        // (centre).
        int col = (attach - 1) % 3, row = (attach - 1) / 3;
        const char* anchor = col == 0 ? "start" : col == 1 ? "middle" : "end";
        // Lines are spaced 1.667 times the height, times the spacing factor in group 44.
        double step = h * 1.667 * real_or(e, 44, 1);
        double total = h + step * double(lines.size() - 1);
        // For example, 3 lines of height 2.5 give step 4.1675 and total 10.835. Bottom attachment
        // then starts at -10.835, so the last baseline falls exactly on the insertion point.
        double top = row == 0 ? 0 : row == 1 ? -total / 2 : -total;  // SVG-down offset of the first line's top
        Point3 at = m.apply(point_or(e, 10));
        for (size_t i = 0; i < lines.size(); ++i)
            text_element(shown_text(lines[i]), at, dir, up, h, anchor, top + h + step * double(i), aci);
    }

    void insert(const Entity& e, const Matrix& m, const Inherit& in, int aci, const std::wstring& layer,
                const std::wstring& linetype, int depth) {
        const Group* name = e.find(2);
        const Block* b = name && std::holds_alternative<std::wstring>(name->value) ? d_.block(name->text()) : nullptr;
        if (b && depth < kMaxDepth) {
            // The block's entities inherit this insert's colour, layer and linetype.
            Inherit inner{aci, &layer, linetype};
            // Array columns (70) and rows (71) are limited to 1 through 1000 each.
            int cols = int(std::clamp<long long>(int_or(e, 70, 1), 1, 1000));
            int rows = int(std::clamp<long long>(int_or(e, 71, 1), 1, 1000));
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < cols; ++c) {
                    // insert_matrix places the block base point for each array cell.
                    Matrix at = m * geo::insert_matrix(e, b->base, c, r);
                    for (Handle h : b->entities) {
                        const Entity* x = d_.entity(h);
                        if (x && !x->erased && !d_.parent(h)) draw(*x, at, inner, depth + 1, true);
                    }
                }
            }
        }
        for (Handle h : d_.children(e.handle)) {
            const Entity* a = d_.entity(h);
            // Attributes are drawn even when the block is missing or too deep. They use the outer
            // matrix and inheritance, because their points are already in the insert's space.
            if (a && !a->erased && a->type == L"ATTRIB") draw(*a, m, in, depth + 1, false);
        }
    }

    void leader(const Entity& e, const Matrix& m, int aci) {
        std::vector<Point3> pts;
        for (const Group& g : e.groups)
            if (g.code == 10) pts.push_back(g.point());
        stroke_path(poly_d(pts, m, false), aci);
        // The arrowhead needs a first segment, and it is left out when group 71 is 0.
        if (pts.size() < 2 || int_or(e, 71, 1) == 0) return;
        auto var = d_.var(L"DIMASZ");
        auto sc = d_.var(L"DIMSCALE");
        // The arrow size is DIMASZ times DIMSCALE, defaulting to 2.5 and 1.
        double size = (var && std::holds_alternative<double>(var->value) ? std::get<double>(var->value) : 2.5) *
                      (sc && std::holds_alternative<double>(sc->value) && std::get<double>(sc->value) > 0
                           ? std::get<double>(sc->value)
                           : 1.0);
        Point3 u = geo::unit(geo::sub(pts[1], pts[0]));
        Point3 n{-u.y, u.x, 0};
        Point3 base = geo::add(pts[0], geo::mul(u, size));
        // The tip is at the first point, and the base is `size` along the first segment with a
        // half-width of size / 6.
        std::vector<Point3> tri{pts[0], geo::add(base, geo::mul(n, size / 6)), geo::sub(base, geo::mul(n, size / 6))};
        fill_path(poly_d(tri, m, true), aci);
    }

    void hatch(const Entity& e, const Matrix& m, int aci) {
        geo::Hatch h;
        if (!geo::parse_hatch(e.groups, h, nullptr)) return;
        Matrix ocs = m * geo::ocs_matrix(h.normal);
        std::vector<std::vector<Point3>> loops = geo::hatch_loops(h);
        std::string d;
        geo::Box box;
        // All loops form one path, so even-odd filling leaves islands empty. The box is measured
        // in the hatch's own coordinates, where pattern lines are laid out.
        for (const auto& loop : loops) {
            if (!d.empty()) d += " ";
            d += poly_d(loop, ocs, true);
            for (const Point3& p : loop) box.add(p);
        }
        if (d.empty()) return;
        if (h.solid) {
            fill_path(d, aci, true);
            return;
        }
        // pattern lines, clipped to the boundary
        std::string lines;
        size_t count = 0;
        const size_t kMaxLines = 4000;
        for (const geo::PatternLine& l : h.lines) {
            double a = l.angle * kPi / 180;
            Point3 u{std::cos(a), std::sin(a), 0}, n{-u.y, u.x, 0};
            // A line family whose offset runs along its own direction would put every line on top
            // of the others; it is skipped.
            if (!(std::fabs(geo::dot(l.offset, n)) > 1e-12 * (1 + geo::length(l.offset)))) continue;
            // line k runs through base + k * offset
            double per = geo::dot(l.offset, n);
            double s0 = 1e300, s1 = -1e300, t0 = 1e300, t1 = -1e300;
            for (int i = 0; i < 4; ++i) {
                Point3 c{(i & 1) ? box.hi.x : box.lo.x, (i & 2) ? box.hi.y : box.lo.y, 0};
                Point3 rel = geo::sub(c, l.base);
                s0 = std::min(s0, geo::dot(rel, n) / per);
                s1 = std::max(s1, geo::dot(rel, n) / per);
                t0 = std::min(t0, geo::dot(rel, u));
                t1 = std::max(t1, geo::dot(rel, u));
            }
            // The budget is checked before any lines are built. More than 4000 lines in total
            // switches to the outline.
            if (!(s1 - s0 + double(count) < double(kMaxLines))) {
                count = kMaxLines + 1;
                break;
            }
            // One extra line on each side covers rounding at the edges of the box.
            long long k0 = (long long)std::floor(s0) - 1, k1 = (long long)std::ceil(s1) + 1;
            if (double(k1 - k0) + double(count) > double(kMaxLines)) {
                count = kMaxLines + 1;
                break;
            }
            for (long long k = k0; k <= k1; ++k) {
                Point3 q = geo::add(l.base, geo::mul(l.offset, double(k)));
                double along = geo::dot(geo::sub(q, l.base), u);
                // Each line runs one unit past the box at both ends, and the clip path trims it to
                // the boundary.
                Point3 from = geo::add(q, geo::mul(u, t0 - 1 - along));
                Point3 to = geo::add(q, geo::mul(u, t1 + 1 - along));
                from.z = to.z = h.elevation.z;
                lines += " M" + xy(ocs.apply(from)) + " L" + xy(ocs.apply(to));
                ++count;
            }
        }
        // Too many lines, or a pattern that produced none, leaves just the boundary stroked.
        if (lines.empty() || count > kMaxLines) {
            stroke_path(d, aci);  // too dense or no pattern: the outline
            return;
        }
        std::string id = "hatch" + std::to_string(++clip_id_);
        defs_ += "<clipPath id=\"" + id + "\"><path d=\"" + d + "\" clip-rule=\"evenodd\"/></clipPath>\n";
        // substr(1) drops the space that leads the first " M".
        body_ += "<path clip-path=\"url(#" + id + ")\" d=\"" + lines.substr(1) + "\" stroke=\"" + colour(aci) + "\"/>\n";
    }
};

}  // namespace

// A new Picture for every call, since a Picture accumulates its output.
std::string svg_text(const Drawing& drawing) { return Picture(drawing).run(); }

bool write_svg(const Drawing& drawing, const std::filesystem::path& file, std::string* error) {
    // replace_file writes the text, and any failure is reported through error.
    return replace_file(file, svg_text(drawing), error);
}

}  // namespace qvhost
