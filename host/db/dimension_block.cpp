// The picture of a DIMENSION (its anonymous *D block): extension lines, dimension line or arc,
// arrowheads and the measurement text, drawn from the definition points and the current
// dimension variables, as a CAD host does when a dimension is made without its block.
#include <cmath>
#include <cwchar>

#include "db/drawing_impl.h"
#include "db/geometry.h"

namespace qvdb::detail {

namespace {

using geo::add;
using geo::kPi;
using geo::mul;
using geo::sub;

// A variable of another type also gives the fallback.
double var_real(const Drawing& d, const wchar_t* name, double fallback) {
    auto v = d.var(name);
    if (v && std::holds_alternative<double>(v->value)) return std::get<double>(v->value);
    return fallback;
}
int64_t var_int(const Drawing& d, const wchar_t* name, int64_t fallback) {
    auto v = d.var(name);
    if (v && std::holds_alternative<int64_t>(v->value)) return std::get<int64_t>(v->value);
    return fallback;
}

// Only the first group with the code is ever seen.
const Group* find(const std::vector<Group>& gs, int code) {
    for (const Group& g : gs)
        if (g.code == code) return &g;
    return nullptr;
}
Point3 pt(const std::vector<Group>& gs, int code) {
    const Group* g = find(gs, code);
    // Missing or non-point groups read as the origin, which is why a zero 11 later means no text
    // position was given.
    return g && std::holds_alternative<Point3>(g->value) ? g->point() : Point3{};
}
double real(const std::vector<Group>& gs, int code, double fallback) {
    const Group* g = find(gs, code);
    return g && std::holds_alternative<double>(g->value) ? g->real() : fallback;
}

struct Style {
    double scale, arrow, text, gap, exo, exe, tick, lfac;
    int64_t dec, zin, tad, se1, se2;
    std::wstring text_style;
};

Style current_style(const Drawing& d) {
    Style s;
    s.scale = var_real(d, L"DIMSCALE", 1);
    // Non-positive or NaN DIMSCALE becomes 1; every size below except DIMLFAC is multiplied by it,
    // e.g. DIMASZ 2.5 at scale 10 gives arrows 25 long.
    if (!(s.scale > 0)) s.scale = 1;
    s.arrow = var_real(d, L"DIMASZ", 2.5) * s.scale;
    s.text = var_real(d, L"DIMTXT", 2.5) * s.scale;
    s.gap = std::fabs(var_real(d, L"DIMGAP", 0.625)) * s.scale;
    s.exo = var_real(d, L"DIMEXO", 0.625) * s.scale;
    s.exe = var_real(d, L"DIMEXE", 1.25) * s.scale;
    s.tick = var_real(d, L"DIMTSZ", 0) * s.scale;
    s.lfac = var_real(d, L"DIMLFAC", 1);
    s.dec = var_int(d, L"DIMDEC", 2);
    s.zin = var_int(d, L"DIMZIN", 8);
    s.tad = var_int(d, L"DIMTAD", 1);
    s.se1 = var_int(d, L"DIMSE1", 0);
    s.se2 = var_int(d, L"DIMSE2", 0);
    auto v = d.var(L"DIMTXSTY");
    s.text_style = v && std::holds_alternative<std::wstring>(v->value) ? std::get<std::wstring>(v->value) : L"Standard";
    // A text style the STYLE table does not hold falls back to Standard.
    if (!d.record(L"STYLE", s.text_style)) s.text_style = L"Standard";
    if (!(s.text > 0)) s.text = 2.5;
    return s;
}

// The measurement as text: DIMDEC decimals; DIMZIN 8 drops trailing zeros, 4 the leading zero.
std::wstring format_value(double v, const Style& s) {
    wchar_t buf[64];
    // Decimals are clamped to 0..8.
    std::swprintf(buf, 64, L"%.*f", int(s.dec < 0 ? 0 : s.dec > 8 ? 8 : s.dec), v);
    std::wstring t = buf;
    // With DIMZIN bit 8, 12.50 gives "12.5" and 3.00 gives "3"; bit 4 then makes 0.50 ".50" and
    // -0.5 "-.5".
    if ((s.zin & 8) && t.find(L'.') != std::wstring::npos) {
        while (t.back() == L'0') t.pop_back();
        if (t.back() == L'.') t.pop_back();
    }
    if ((s.zin & 4) && t.size() > 1 && t[0] == L'0' && t[1] == L'.') t.erase(0, 1);
    if ((s.zin & 4) && t.size() > 2 && t[0] == L'-' && t[1] == L'0' && t[2] == L'.') t.erase(1, 1);
    // A small negative value such as -0.001 at two decimals becomes "-0.00", then "-0" after
    // stripping, and is shown as "0".
    if (t == L"-0") t = L"0";
    return t;
}

// The shown text: the override (1) with "<>" standing for the measurement; empty means the
// measurement; a single space means no text.
std::wstring shown(const std::vector<Group>& dim, const std::wstring& measured) {
    const Group* g = find(dim, 1);
    std::wstring over = g && std::holds_alternative<std::wstring>(g->value) ? g->text() : L"";
    if (over.empty()) return measured;
    if (over == L" ") return L"";
    size_t at = over.find(L"<>");
    // Only the first "<>" is replaced.
    if (at != std::wstring::npos) over.replace(at, 2, measured);
    return over;
}

// Collects the block's entity lists; it keeps a reference to the Style, which must outlive it.
struct Sketch {
    std::vector<std::vector<Group>> items;
    const Style& s;

    std::vector<Group> head(const wchar_t* type) const {
        std::vector<Group> g;
        put(g, 0, std::wstring(type));
        // Every piece goes on layer 0 with colour 0 (BYBLOCK in DXF).
        put(g, 8, std::wstring(L"0"));
        put(g, 62, int64_t(0));
        return g;
    }
    void line(const Point3& a, const Point3& b) {
        auto g = head(L"LINE");
        put(g, 10, a);
        put(g, 11, b);
        items.push_back(std::move(g));
    }
    // arrowhead with its tip at `tip`, pointing along `dir`
    void arrow(const Point3& tip, const Point3& dir) {
        // n is u turned 90° counter-clockwise in the XY plane.
        Point3 u = geo::unit(dir), n{-u.y, u.x, 0};
        if (s.tick > 0) {
            // With DIMTSZ set, a 45° slash replaces the arrowhead; its length is tick·√2, so it
            // spans exactly tick along the line.
            Point3 k = mul(geo::unit(add(u, n)), s.tick / 2 * std::sqrt(2.0));
            line(sub(tip, k), add(tip, k));
            return;
        }
        // A three-corner SOLID: the tip, and two base corners arrow/6 to either side, so the base
        // is arrow/3 wide.
        Point3 base = sub(tip, mul(u, s.arrow));
        auto g = head(L"SOLID");
        put(g, 10, tip);
        put(g, 11, add(base, mul(n, s.arrow / 6)));
        put(g, 12, sub(base, mul(n, s.arrow / 6)));
        items.push_back(std::move(g));
    }
    void arc(const Point3& c, double r, double a0, double a1) {
        auto g = head(L"ARC");
        put(g, 10, c);
        put(g, 40, r);
        put(g, 50, a0);
        put(g, 51, a1);
        items.push_back(std::move(g));
    }
    void text(const std::wstring& t, const Point3& at, double angle) {
        if (t.empty()) return;
        // read from the left or from below
        double a = std::fmod(angle, 2 * kPi);
        if (a < 0) a += 2 * kPi;
        // The angle is brought into [0, 2π) and turned by π when the text would read leftwards or
        // downwards; e.g. 180° becomes 0 and 270° becomes 90°.
        if (a > kPi / 2 + 1e-9 && a <= 3 * kPi / 2 + 1e-9) a -= kPi;
        auto g = head(L"TEXT");
        put(g, 10, at);
        put(g, 40, s.text);
        put(g, 1, t);
        put(g, 50, a);
        put(g, 7, s.text_style);
        // Horizontal 1 and vertical 2 centre the text on the alignment point 11, set to the same
        // point as 10.
        put(g, 72, int64_t(1));
        put(g, 11, at);
        put(g, 73, int64_t(2));
        items.push_back(std::move(g));
    }
    void extension(const Point3& from, const Point3& to) {
        Point3 v = sub(to, from);
        double len = geo::length(v);
        // Skipped when the feature point is no farther than DIMEXO from the dimension line;
        // otherwise the line starts DIMEXO from the feature and runs DIMEXE past the line.
        if (len <= s.exo) return;
        Point3 u = mul(v, 1 / len);
        line(add(from, mul(u, s.exo)), add(to, mul(u, s.exe)));
    }
};

bool is_zero(const Point3& p) { return p.x == 0 && p.y == 0 && p.z == 0; }

}  // namespace

// Fills `items` with the block's entity lists (in WCS, base point 0,0,0) and returns the
// measurement; updates 11 (text position) and 42 (measurement) in `dim`.
double dimension_geometry(const Drawing& d, std::vector<Group>& dim, std::vector<std::vector<Group>>& items) {
    Style s = current_style(d);
    Sketch k{{}, s};
    int64_t type = 0;
    if (const Group* g = find(dim, 70); g && std::holds_alternative<int64_t>(g->value)) type = g->integer();
    Point3 p10 = pt(dim, 10), p11 = pt(dim, 11), p13 = pt(dim, 13), p14 = pt(dim, 14), p15 = pt(dim, 15),
           p16 = pt(dim, 16);
    // A text position exactly at the origin is treated as not given.
    bool text_given = !is_zero(p11);
    double value = 0;
    Point3 text_at;
    double text_angle = 0;
    // The low four bits of 70 pick the kind; higher bits such as 64 are flags.
    switch (type & 15) {
    case 0:
    case 1: {
        // Kind 0 (rotated) takes its direction from angle 50, kind 1 (aligned) from 13 to 14; a
        // zero direction falls back to +X.
        Point3 u = (type & 15) == 0 ? Point3{std::cos(real(dim, 50, 0)), std::sin(real(dim, 50, 0)), 0}
                                    : geo::unit(sub(p14, p13));
        if (geo::length(u) == 0) u = Point3{1, 0, 0};
        // The feature points are projected onto the line through 10; e.g. u (1,0,0), p10 (0,5),
        // p13 (0,0), p14 (4,0) give d1 (0,5), d2 (4,5) and a value of 4·DIMLFAC.
        Point3 d1 = add(p10, mul(u, geo::dot(sub(p13, p10), u)));
        Point3 d2 = add(p10, mul(u, geo::dot(sub(p14, p10), u)));
        value = geo::length(sub(d2, d1)) * s.lfac;
        if (!s.se1) k.extension(p13, d1);
        if (!s.se2) k.extension(p14, d2);
        k.line(d1, d2);
        Point3 along = geo::unit(sub(d2, d1));
        // Coincident ends get no arrows.
        if (geo::length(along) > 0) {
            k.arrow(d1, mul(along, -1));
            k.arrow(d2, along);
        }
        text_angle = std::atan2(u.y, u.x);
        Point3 up{-u.y, u.x, 0};
        double a = std::fmod(text_angle, 2 * kPi);
        if (a < 0) a += 2 * kPi;
        // The same flip as Sketch::text, so the offset lands on the side the text is read from.
        if (a > kPi / 2 + 1e-9 && a <= 3 * kPi / 2 + 1e-9) up = mul(up, -1);
        // With DIMTAD set, the text is raised by the gap plus half its height; otherwise it is
        // centred on the line.
        text_at = add(mul(add(d1, d2), 0.5), s.tad ? mul(up, s.gap + s.text / 2) : Point3{});
        break;
    }
    case 3:
    case 4: {
        bool diameter = (type & 15) == 3;
        Point3 from = p10, to = p15;
        value = geo::length(sub(to, from)) * s.lfac;
        Point3 u = geo::unit(sub(to, from));
        k.line(from, to);
        if (geo::length(u) > 0) {
            k.arrow(to, u);
            if (diameter) k.arrow(from, mul(u, -1));
        }
        text_angle = std::atan2(u.y, u.x);
        // Diameter text sits mid-line; radius text sits two text heights past the arc point 15.
        text_at = diameter ? mul(add(from, to), 0.5) : add(to, mul(u, s.text * 2));
        std::wstring v = format_value(value, s);
        k.text(shown(dim, (diameter ? L"%%c" : L"R") + v), text_given ? p11 : text_at, text_angle);
        // These kinds finish here because the text carries a prefix; the shared ending after the
        // switch would write a second text.
        for (Group& g : dim) {
            if (g.code == 42) g.value = value;
            if (g.code == 11 && !text_given) g.value = text_at;
        }
        items = std::move(k.items);
        return value;
    }
    case 2:
    case 5: {
        // vertex and the two legs; the arc passes through 16 (2 lines) or 10 (3 points)
        Point3 v, a, b, on;
        if ((type & 15) == 5) {
            v = p15;
            a = p13;
            b = p14;
            on = p10;
        } else {
            // intersection of the lines 13-14 and 15-10
            Point3 r = sub(p14, p13), q = sub(p10, p15);
            double den = r.x * q.y - r.y * q.x;
            // Parallel lines have no vertex, so 14 stands in as the centre.
            if (std::fabs(den) < 1e-12) {
                v = p14;
            } else {
                double t = ((p15.x - p13.x) * q.y - (p15.y - p13.y) * q.x) / den;
                v = add(p13, mul(r, t));
            }
            a = p14;
            b = p10;
            on = p16;
        }
        double radius = geo::length(sub(on, v));
        double a0 = std::atan2(a.y - v.y, a.x - v.x), a1 = std::atan2(b.y - v.y, b.x - v.x);
        // The sweep is reduced to [0, 2π), and anything over π swaps the legs; e.g. legs at 0° and
        // 270° give a0 270° and a 90° sweep.
        double sweep = std::fmod(a1 - a0, 2 * kPi);
        if (sweep < 0) sweep += 2 * kPi;
        if (sweep > kPi) {
            std::swap(a0, a1);
            sweep = 2 * kPi - sweep;
        }
        // The text shows degrees, while group 42 gets radians.
        value = sweep * 180 / kPi;
        if (radius > 0) {
            k.arc(v, radius, a0, a0 + sweep);
            Point3 s0{v.x + radius * std::cos(a0), v.y + radius * std::sin(a0), v.z};
            Point3 s1{v.x + radius * std::cos(a0 + sweep), v.y + radius * std::sin(a0 + sweep), v.z};
            // The start arrow points clockwise along the tangent and the end arrow
            // counter-clockwise, so both point outward past the ends of the arc.
            k.arrow(s0, Point3{std::sin(a0), -std::cos(a0), 0});
            k.arrow(s1, Point3{-std::sin(a0 + sweep), std::cos(a0 + sweep), 0});
        }
        double mid = a0 + sweep / 2;
        // The text follows the tangent at the arc's mid-angle and sits just outside the arc.
        text_angle = mid - kPi / 2;
        text_at = Point3{v.x + (radius + s.gap + s.text / 2) * std::cos(mid),
                         v.y + (radius + s.gap + s.text / 2) * std::sin(mid), v.z};
        k.text(shown(dim, format_value(value, s) + L"%%d"), text_given ? p11 : text_at, text_angle);
        for (Group& g : dim) {
            if (g.code == 42) g.value = value * kPi / 180;
            if (g.code == 11 && !text_given) g.value = text_at;
        }
        items = std::move(k.items);
        return value;
    }
    default: {
        // ordinate: X (flag 64) or Y distance of the feature (13) from the origin (10)
        bool x_type = type & 64;
        value = (x_type ? p13.x - p10.x : p13.y - p10.y) * s.lfac;
        k.line(p13, p14);
        text_angle = x_type ? kPi / 2 : 0;
        Point3 dir = geo::unit(sub(p14, p13));
        // The text sits one text height beyond the leader end 14, in the direction from 13 to 14.
        text_at = add(p14, mul(dir, s.text));
        break;
    }
    }
    k.text(shown(dim, format_value(value, s)), text_given ? p11 : text_at, text_angle);
    // Only groups already in the list are overwritten; a list without 42 or 11 keeps lacking them.
    for (Group& g : dim) {
        if (g.code == 42) g.value = value;
        if (g.code == 11 && !text_given) g.value = text_at;
    }
    items = std::move(k.items);
    return value;
}

}  // namespace qvdb::detail
