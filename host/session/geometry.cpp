/*
 * Plane geometry helpers and rough text metrics. Angles are radians kept in [0, 2π) by norm_angle,
 * and points carry z while most measures use only x and y. bulge_arc turns a polyline segment with
 * a bulge into an arc, and the segment length and area build on it. polyline_area adds each
 * bulge's circular segment to a shoelace sum. textbox estimates a text's box from fixed widths per
 * character after expanding %% codes.
 */
#include "session/geometry.h"

#include <algorithm>
#include <cmath>

#include "session/text_rules.h"

namespace qvhost {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

double norm_angle(double a) {
    // Non-finite angles become 0.
    if (!std::isfinite(a)) return 0;
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    // Adding 2π to a tiny negative remainder can round up to exactly 2π. This folds that back to
    // 0, so the range stays [0, 2π).
    if (a >= kTwoPi) a = 0;
    return a;
}

double cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }
}  // namespace

Point3 polar(const Point3& from, double ang, double dist) {
    return Point3{from.x + dist * std::cos(ang), from.y + dist * std::sin(ang), from.z};
}

double angle(const Point3& a, const Point3& b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    // Points that coincide in plan give 0, so the result does not depend on atan2 and the signs of
    // zero.
    if (dx == 0 && dy == 0) return 0;
    return norm_angle(std::atan2(dy, dx));
}

double distance(const Point3& a, const Point3& b) {
    double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double distance2d(const Point3& a, const Point3& b) { return std::hypot(b.x - a.x, b.y - a.y); }

std::optional<Point3> inters(const Point3& a1, const Point3& a2, const Point3& b1, const Point3& b2,
                             bool bounded) {
    double d1x = a2.x - a1.x, d1y = a2.y - a1.y;
    double d2x = b2.x - b1.x, d2y = b2.y - b1.y;
    double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
    if (l1 == 0 || l2 == 0 || !std::isfinite(l1) || !std::isfinite(l2)) return std::nullopt;
    double den = cross2(d1x, d1y, d2x, d2y);
    // The test is relative to both lengths, because den = |d1||d2| sin θ. This keeps it
    // independent of the scale of the coordinates.
    if (std::fabs(den) <= 1e-12 * l1 * l2) return std::nullopt;  // parallel or collinear
    double wx = b1.x - a1.x, wy = b1.y - a1.y;
    // t and u are fractions along a and b. For a from (0,0) to (2,0) and b from (1,-1) to (1,1):
    // den = 4, t = 2/4 = 0.5, u = 0.5, and the point is (1,0).
    double t = cross2(wx, wy, d2x, d2y) / den;  // along a
    double u = cross2(wx, wy, d1x, d1y) / den;  // along b
    if (bounded) {
        const double tol = 1e-9;
        // The small tolerance lets segments that only touch at an endpoint count as meeting.
        if (t < -tol || t > 1 + tol || u < -tol || u > 1 + tol) return std::nullopt;
    }
    // z is interpolated along a only, and b's z is not used.
    return Point3{a1.x + t * d1x, a1.y + t * d1y, a1.z + t * (a2.z - a1.z)};
}

Point3 closest_on_segment(const Point3& p, const Point3& a, const Point3& b) {
    double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    double len2 = dx * dx + dy * dy + dz * dz;
    if (len2 == 0) return a;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / len2;
    // Clamping t to [0, 1] keeps the point on the segment: past either end, the result is that
    // end.
    t = std::clamp(t, 0.0, 1.0);
    return Point3{a.x + t * dx, a.y + t * dy, a.z + t * dz};
}

double point_segment_distance(const Point3& p, const Point3& a, const Point3& b) {
    return distance(p, closest_on_segment(p, a, b));
}

double point_arc_distance(const Point3& p, const Point3& center, double radius, double start_angle,
                          double end_angle) {
    radius = std::fabs(radius);
    double rp = distance2d(p, center);
    double s = norm_angle(start_angle), e = norm_angle(end_angle);
    double sweep = e - s;
    // Equal start and end angles give a sweep of 2π, a full circle rather than an empty arc.
    if (sweep <= 0) sweep += kTwoPi;
    if (rp == 0) return radius;  // the centre is equally far from every point of the arc
    double rel = norm_angle(angle(center, p) - s);
    // Within the sweep the nearest point lies on the radius through p; outside it, the nearer
    // endpoint is nearest.
    if (rel <= sweep) return std::fabs(rp - radius);
    Point3 ps = polar(center, s, radius), pe = polar(center, e, radius);
    return std::min(distance2d(p, ps), distance2d(p, pe));
}

std::optional<BulgeArc> bulge_arc(const Point3& p1, const Point3& p2, double bulge) {
    double chord = distance2d(p1, p2);
    if (bulge == 0 || chord == 0 || !std::isfinite(bulge) || !std::isfinite(chord)) return std::nullopt;
    BulgeArc arc;
    double b = bulge;
    // The bulge is the tangent of a quarter of the included angle. Bulge 1 gives 4·atan(1) = π, a
    // half circle, and a radius of chord·2/4 = chord/2.
    arc.included_angle = 4 * std::atan(std::fabs(b));
    arc.radius = chord * (1 + b * b) / (4 * std::fabs(b));
    double k = (1 - b * b) / (4 * b);  // offset of the centre along the left normal, in chords
    double mx = (p1.x + p2.x) / 2, my = (p1.y + p2.y) / 2;
    double dx = p2.x - p1.x, dy = p2.y - p1.y;
    // For bulge 1, k is 0, so the centre is the chord's midpoint.
    arc.center = Point3{mx - dy * k, my + dx * k, p1.z};
    double a1 = angle(arc.center, p1), a2 = angle(arc.center, p2);
    arc.ccw = b > 0;
    // Start and end are kept counter-clockwise, so a negative bulge swaps them.
    arc.start_angle = arc.ccw ? a1 : a2;
    arc.end_angle = arc.ccw ? a2 : a1;
    return arc;
}

double bulge_segment_length(const Point3& p1, const Point3& p2, double bulge) {
    auto arc = bulge_arc(p1, p2, bulge);
    if (!arc) return distance2d(p1, p2);
    return arc->radius * arc->included_angle;
}

double bulge_segment_area(const Point3& p1, const Point3& p2, double bulge) {
    auto arc = bulge_arc(p1, p2, bulge);
    if (!arc) return 0;
    double th = arc->included_angle;
    // The circular segment between chord and arc is r²/2·(θ − sin θ). Its sign follows the bulge.
    double a = arc->radius * arc->radius / 2 * (th - std::sin(th));
    return bulge > 0 ? a : -a;
}

double polyline_area(const std::vector<PolyVertex>& v) {
    // Fewer than two vertices give no area. The loop wraps, so the last vertex's bulge closes back
    // to the first.
    if (v.size() < 2) return 0;
    double twice = 0, segments = 0;
    // Shoelace relative to the first vertex keeps far-from-origin polygons precise.
    const Point3& o = v[0].point;
    for (size_t i = 0; i < v.size(); ++i) {
        const PolyVertex& a = v[i];
        const PolyVertex& b = v[(i + 1) % v.size()];
        twice += (a.point.x - o.x) * (b.point.y - o.y) - (b.point.x - o.x) * (a.point.y - o.y);
        segments += bulge_segment_area(a.point, b.point, a.bulge);
    }
    return twice / 2 + segments;
}

double polyline_length(const std::vector<PolyVertex>& v, bool closed) {
    double len = 0;
    for (size_t i = 0; i + 1 < v.size(); ++i) len += bulge_segment_length(v[i].point, v[i + 1].point, v[i].bulge);
    // Only a closed polyline counts the last vertex's segment back to the first.
    if (closed && v.size() > 1) len += bulge_segment_length(v.back().point, v.front().point, v.back().bulge);
    return len;
}

double polygon_area(const std::vector<Point3>& points) {
    std::vector<PolyVertex> v;
    v.reserve(points.size());
    for (const Point3& p : points) v.push_back(PolyVertex{p, 0});
    return polyline_area(v);
}

// ---------------------------------------------------------------- text metrics

namespace {

// The unaccented letter an accented Latin letter is drawn from.
wchar_t base_letter(wchar_t c) {
    // Characters below U+00C0 are their own base letter.
    if (c < 0xC0) return c;
    if (c <= 0xFF) {
        static const wchar_t map[64 + 1] =
            L"AAAAAA\u00C6CEEEEIIIIDNOOOOO\u00D7OUUUUY\u00DE\u00DF"
            L"aaaaaa\u00E6ceeeeiiiidnooooo\u00F7ouuuuy\u00FEy";
        // Indexed by c − 0xC0 for c in U+00C0..U+00FF.
        return map[c - 0xC0];
    }
    switch (c) {
    case 0x160: return L'S';
    case 0x161: return L's';
    case 0x17D: return L'Z';
    case 0x17E: return L'z';
    case 0x178: return L'Y';
    default: return c;
    }
}

bool has_descender(wchar_t c) {
    if (c == 0xC7 || c == 0xE7) return true;  // the cedilla hangs below the line
    switch (base_letter(c)) {
    case L'g': case L'j': case L'p': case L'q': case L'y': return true;
    default: return false;
    }
}

// Expands %% control codes into the characters they show.
std::wstring shown_text(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A code needs at least one character after "%%", so "%%" at the end is copied as it is.
        if (text[i] == L'%' && i + 2 < text.size() && text[i + 1] == L'%') {
            wchar_t c = text[i + 2];
            switch (c) {
            case L'd': case L'D': out += wchar_t(0xB0); i += 2; continue;
            case L'p': case L'P': out += wchar_t(0xB1); i += 2; continue;
            case L'c': case L'C': out += wchar_t(0xF8); i += 2; continue;
            case L'%': out += L'%'; i += 2; continue;
            // %%u and %%o add no character.
            case L'u': case L'U': case L'o': case L'O': i += 2; continue;
            default:
                // Three digits give the character with that decimal number: "%%065" becomes 'A'.
                if (i + 4 < text.size() && is_digit(c) && is_digit(text[i + 3]) && is_digit(text[i + 4])) {
                    out += wchar_t((c - L'0') * 100 + (text[i + 3] - L'0') * 10 + (text[i + 4] - L'0'));
                    i += 4;
                    continue;
                }
                // Any other code falls through, so the '%' is copied as text.
                break;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

double char_advance(wchar_t c) {
    static const std::wstring narrow = L" ijlIftr1.,;:!'\"`|()[]{}";
    static const std::wstring wide = L"mwMW@%\u00C6\u00E6\u0152\u0153";
    // Widths are fractions of the height. The wide list is checked before reducing to the base
    // letter, so its accented entries match directly.
    if (wide.find(c) != std::wstring::npos) return 0.9;
    wchar_t b = base_letter(c);
    if (narrow.find(b) != std::wstring::npos) return 0.5;
    if (wide.find(b) != std::wstring::npos) return 0.9;
    // Letters with a different lower case take 0.7, and everything else takes 0.6.
    if (is_letter(b) && to_lower(b) != b) return 0.7;
    return 0.6;
}

TextExtents textbox(const std::wstring& text, double height, double width_factor, double oblique) {
    TextExtents box;
    // Negative sizes count by their absolute value, and non-finite ones as 0.
    double h = std::isfinite(height) ? std::fabs(height) : 0;
    double wf = std::isfinite(width_factor) ? std::fabs(width_factor) : 0;
    std::wstring shown = shown_text(text);
    double advance = 0;
    bool descender = false;
    for (wchar_t c : shown) {
        advance += char_advance(c);
        descender = descender || has_descender(c);
    }
    // Empty text or zero height gives the default-constructed box.
    if (advance == 0 || h == 0) return box;
    // For "Hi" at height 2 and factor 1: 0.7 + 0.5 = 1.2, so the width is 2.4.
    double width = advance * h * wf;
    // A descender in any character lowers the whole box by 0.2 of the height.
    double lo = descender ? -0.2 * h : 0.0;
    const double limit = 85.0 * kPi / 180.0;
    // Clamping to ±85° keeps tan finite. The slant shifts the corners: with h = 1 and 45°, the top
    // moves right by 1.
    double t = std::tan(std::clamp(std::isfinite(oblique) ? oblique : 0.0, -limit, limit));
    double s_lo = lo * t, s_hi = h * t;
    box.lower_left = Point3{std::min(s_lo, s_hi), lo, 0};
    box.upper_right = Point3{width + std::max(s_lo, s_hi), h, 0};
    return box;
}

}  // namespace qvhost
