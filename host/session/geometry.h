// Plane and space geometry the host needs: polar/angle/distance/inters as the CAD functions
// define them, distances to segments and arcs, bulge arcs of polylines, areas and lengths, and
// the deterministic text metrics behind textbox.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/drawing.h"

namespace qvhost {

using qvdb::Point3;

// The point at `dist` from `from` in direction `angle` (radians, in the XY plane); z is kept.
Point3 polar(const Point3& from, double angle, double dist);
// Angle of the line from a to b projected on the XY plane, in [0, 2pi); 0 when they coincide.
double angle(const Point3& a, const Point3& b);
// 3D distance.
double distance(const Point3& a, const Point3& b);
// 2D distance (z ignored).
double distance2d(const Point3& a, const Point3& b);

// Intersection of the line a1-a2 with the line b1-b2 in the XY plane; the result's z is
// interpolated along a1-a2. Parallel, collinear or degenerate (a point, not a line) lines give
// nullopt. With `bounded`, the intersection must lie on both segments (a relative tolerance of
// 1e-9 of each segment's length lets a touching end point count).
std::optional<Point3> inters(const Point3& a1, const Point3& a2, const Point3& b1, const Point3& b2,
                             bool bounded);

// Nearest point of segment a-b to p, and its distance (3D; a degenerate segment is its point).
Point3 closest_on_segment(const Point3& p, const Point3& a, const Point3& b);
double point_segment_distance(const Point3& p, const Point3& a, const Point3& b);

// Distance in the XY plane from p to the arc of `center` and `radius` that runs
// counter-clockwise from start_angle to end_angle (radians). Equal angles mean a full circle.
double point_arc_distance(const Point3& p, const Point3& center, double radius, double start_angle,
                          double end_angle);

// ---------------------------------------------------------------- bulges
// The arc of a polyline segment from p1 to p2 with bulge b (tan of a quarter of the included
// angle; positive: counter-clockwise from p1 to p2). The arc is described counter-clockwise from
// start_angle to end_angle, so for a negative bulge start is at p2 and end at p1. z is p1's.
struct BulgeArc {
    Point3 center;
    double radius = 0;
    double start_angle = 0;     // [0, 2pi)
    double end_angle = 0;       // [0, 2pi)
    double included_angle = 0;  // > 0, 4 atan |b|
    bool ccw = true;            // direction of travel from p1 to p2
};
// nullopt for a straight segment (b == 0) or coincident points.
std::optional<BulgeArc> bulge_arc(const Point3& p1, const Point3& p2, double bulge);
// Length of the segment: the arc length, or the chord when straight (2D).
double bulge_segment_length(const Point3& p1, const Point3& p2, double bulge);
// Signed area between the chord and the arc (positive for a positive bulge): what a bulge adds
// to the shoelace area of a polygon.
double bulge_segment_area(const Point3& p1, const Point3& p2, double bulge);

// A polyline vertex: its point and the bulge of the segment that starts there.
struct PolyVertex {
    Point3 point;
    double bulge = 0;
};
// Signed area of the closed polyline (shoelace plus bulge segments; positive when it runs
// counter-clockwise). Fewer than two vertices give 0.
double polyline_area(const std::vector<PolyVertex>& vertices);
// Length along the polyline, arcs included; `closed` adds the segment from the last vertex back to
// the first (with the last vertex's bulge).
double polyline_length(const std::vector<PolyVertex>& vertices, bool closed);

// Signed area of a closed polygon of plain points (shoelace, XY plane).
double polygon_area(const std::vector<Point3>& points);

// ---------------------------------------------------------------- text metrics
// Box of a single-line text relative to its insertion point, before rotation.
// Each character advances by a fixed fraction of the height (times the width factor):
//   0.5  space and narrow glyphs: i j l I f t r 1 and . , ; : ! ' " ` | ( ) [ ] { }
//   0.9  wide glyphs: m w M W @ % Æ æ Œ œ
//   0.7  other capital letters
//   0.6  everything else (lower-case letters, digits, other symbols)
// Accented letters take the width of their base letter (á as a, Ç as C).
// The lower y is -0.2 h when the text has a descender (g j p q y, ç Ç and their accented
// forms), else 0; the upper y is h. Obliquing (radians, clamped to +-85 degrees) slants the
// glyphs, widening the box by h tan(oblique) on the slanted side.
// Control codes count as what they show: %%d %%p %%c and %%nnn one character, %%% a percent
// sign, %%u and %%o nothing. An empty text gives an empty box at the origin. A negative height
// or width factor counts by its magnitude.
struct TextExtents {
    Point3 lower_left;
    Point3 upper_right;
};
TextExtents textbox(const std::wstring& text, double height, double width_factor, double oblique);
// The advance of one character in heights (the table above).
double char_advance(wchar_t c);

}  // namespace qvhost
