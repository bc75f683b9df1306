// Geometry read from stored entities: object coordinate systems, block transforms, bulge arcs,
// polylines, HATCH boundaries, splines, approximate text boxes and entity extents.
// Shared by the database (validation, extents) and the writers (DXF, SVG).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "db/drawing.h"

namespace qvdb::geo {

constexpr double kPi = 3.14159265358979323846;

inline Point3 add(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point3 sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3 mul(const Point3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3 cross(const Point3& a, const Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const Point3& a);
Point3 unit(const Point3& a);  // zero stays zero

// Affine transform: p' = M * p, 3 rows of (x y z translation).
struct Matrix {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Point3 apply(const Point3& p) const;
    Point3 apply_vector(const Point3& v) const;
    Matrix operator*(const Matrix& o) const;  // this after o
    static Matrix translate(const Point3& d);
    static Matrix rotate_z(double radians);
    static Matrix scale(double sx, double sy, double sz);
};

// Object coordinate system of an extrusion direction (the arbitrary axis rule): OCS -> WCS.
Matrix ocs_matrix(const Point3& normal);
Point3 entity_normal(const Entity& e);  // 210, or +Z
bool is_world_z(const Point3& normal);

// Block reference transform: block coordinates -> the coordinates the INSERT lives in.
// col/row pick a cell of a multiple insert (70/71 counts, 44/45 spacing).
Matrix insert_matrix(const Entity& insert, const Point3& block_base, int col = 0, int row = 0);

struct Box {
    Point3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    bool empty() const { return lo.x > hi.x; }
    void add(const Point3& p);
    void add(const Box& b);
    Box transformed(const Matrix& m) const;  // box of the transformed corners
};

// An arc in its plane: centre, radius, start angle and signed sweep (radians; positive is CCW).
struct Arc {
    Point3 centre;
    double radius = 0, start = 0, sweep = 0;
};
// The arc from p0 to p1 with the given bulge (tan of a quarter of the included angle).
Arc bulge_arc(const Point3& p0, const Point3& p1, double bulge);
// Adds an arc lying in the plane of `ocs` (centre in OCS) to a WCS box, exactly at the extremes.
void add_arc(Box& box, const Matrix& ocs, const Point3& centre, double radius, double start, double sweep);
// Points along an arc in its own plane (at least `min_steps`, one per `max_step` radians).
void arc_points(const Arc& a, std::vector<Point3>& out, bool include_start, double max_step = kPi / 36);

// Polylines (LWPOLYLINE and the VERTEX lists of 2D / 3D POLYLINE)
struct PolyVertex {
    Point3 p;
    double start_width = 0, end_width = 0, bulge = 0;
};
struct Poly {
    std::vector<PolyVertex> v;
    bool closed = false;
    bool planar = true;  // points in OCS (2D); false: WCS points (3D polyline)
    Point3 normal{0, 0, 1};
};
Poly lwpolyline(const Entity& e);
// The outline of one segment of a polyline with widths, from `a` to `b` (its bulge and widths are
// a's): one side forward, the other back, as a closed ring to fill.
std::vector<Point3> wide_segment_outline(const PolyVertex& a, const PolyVertex& b);
Poly polyline(const Drawing& d, const Entity& head);  // 2D or 3D polyline (not mesh / polyface)
// Polyface mesh: vertex locations (WCS) and faces (1-based vertex numbers, negative = hidden edge, 0 = unused)
void polyface(const Drawing& d, const Entity& head, std::vector<Point3>& vertices,
              std::vector<std::array<int, 4>>& faces);
// Polygon mesh: M x N vertices row by row.
void polygon_mesh(const Drawing& d, const Entity& head, int& m, int& n, std::vector<Point3>& vertices);
// Outline of a polyline as straight pieces (bulges become arc points), in its own coordinates.
std::vector<Point3> poly_points(const Poly& p);

// HATCH
struct HatchEdge {
    int type = 1;  // 1 line, 2 circular arc, 3 elliptic arc, 4 spline
    Point3 p0, p1;  // line ends; arc / ellipse centre (p0); ellipse major axis end relative to centre (p1)
    double radius = 0;  // arc radius; ellipse minor/major ratio
    double start = 0, end = 0;  // degrees (ellipse: parameter in degrees)
    bool ccw = true;
    int degree = 3;
    bool rational = false, periodic = false;
    std::vector<double> knots, weights;
    std::vector<Point3> control, fit;
};
struct HatchPath {
    int flags = 1;          // 1 external, 2 polyline, 4 derived, 16 outermost ...
    bool has_bulge = false;
    bool closed = true;
    std::vector<Point3> points;  // polyline path
    std::vector<double> bulges;
    std::vector<HatchEdge> edges;
    std::vector<Handle> sources;
    bool polyline() const { return flags & 2; }
};
struct PatternLine {
    double angle = 0;  // degrees
    Point3 base, offset;
    std::vector<double> dashes;
};
struct Hatch {
    Point3 elevation;  // 10: (0, 0, elevation)
    Point3 normal{0, 0, 1};
    std::wstring pattern = L"SOLID";
    int solid = 0;
    int associative = 0;
    std::vector<HatchPath> paths;
    int style = 0;
    int pattern_type = 1;  // 0 user defined, 1 predefined, 2 custom
    double angle = 0;      // radians
    double scale = 1;      // scale, or spacing of a user-defined pattern
    int double_hatch = 0;
    std::vector<PatternLine> lines;
    bool has_pixel_size = false;
    double pixel_size = 0;
    std::vector<Point3> seeds;
};
// Reads the HATCH-specific groups (any order for the single ones; boundary paths, pattern lines
// and seed points in their DXF sequence). False with *error when a sequence is malformed.
bool parse_hatch(const std::vector<Group>& groups, Hatch& h, std::wstring* error);
void write_hatch(const Hatch& h, std::vector<Group>& out);
// Pattern lines of a user-defined pattern (angle, spacing, double) or of the predefined ANSI31.
void default_pattern_lines(Hatch& h);
// Closed loops of the boundary paths as points in the hatch's OCS (z = elevation).
std::vector<std::vector<Point3>> hatch_loops(const Hatch& h);

// Splines
std::vector<double> clamped_knots(int control_count, int degree);
std::vector<Point3> spline_points(int degree, const std::vector<double>& knots, const std::vector<Point3>& control,
                                  const std::vector<double>& weights, int per_span = 8);

// Text: the four corners (WCS) of an approximate box: 0.6 x height per character.
// TEXT / ATTRIB / ATTDEF honour 72/73 justification, 11 alignment point, rotation, width factor.
std::array<Point3, 4> text_box(const Entity& e);
size_t visible_length(const std::wstring& text);  // %%d, %%c, %%p count as one, %%u / %%o as none
std::vector<std::wstring> mtext_lines(const std::wstring& text);  // formatting codes removed, \P splits

// WCS box of one entity (block references expanded); false when it has no extent.
bool entity_box(const Drawing& d, const Entity& e, Box& box);

}  // namespace qvdb::geo
