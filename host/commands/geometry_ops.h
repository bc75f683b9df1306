// Geometry of the editing commands: affine transforms of stored entities (MOVE, ROTATE, SCALE,
// MIRROR, ROTATE3D), copies, and curves cut into pieces (BREAK, TRIM, OFFSET, AREA).
//
// Transforms work on the DXF group lists: world points are mapped directly, points in an object
// coordinate system go through the entity's OCS, angles are measured again after the map, and a
// map that reverses orientation (a mirror) turns arcs, bulges, texts and block references round
// the way a CAD host does. Pieces keep every group that is not geometry (layer, colour, linetype,
// extended data), because they are made from the original entity's list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/drawing.h"
#include "db/geometry.h"

namespace qvhost {

using qvdb::Point3;
using qvdb::geo::Matrix;

// ------------------------------------------------------------------ transforms

Matrix translation(const Point3& delta);
// Rotation by `radians` about the axis through `base` with direction `axis` (right-hand rule).
Matrix rotation_about(const Point3& base, const Point3& axis, double radians);
Matrix scaling_about(const Point3& base, double factor);
// Reflection in the plane through a and b that contains the direction `up` (a mirror line in
// the XY plane when up is +Z).
Matrix mirror_about(const Point3& a, const Point3& b, const Point3& up = Point3{0, 0, 1});

// The entity's own groups (Entity::groups form) after the transform. `parent` is the POLYLINE
// head of a VERTEX (its OCS and kind decide how the vertex moves); null otherwise.
// mirror_text: MIRRTEXT 1 (texts mirrored too) rather than 0 (texts kept readable).
std::vector<qvdb::Group> transformed_groups(const qvdb::Entity& e, const qvdb::Entity* parent, const Matrix& m,
                                            bool mirror_text);

// Transforms a model space entity with its sub-entities (vertices, attributes) and, for a
// dimension, its picture block. False with *error when the drawing refuses the change.
bool transform_entity(qvdb::Drawing& d, qvdb::Handle h, const Matrix& m, bool mirror_text, std::wstring* error);

// A copy of the entity (sub-entities and extended data included) at the end of model space;
// 0 with *error on failure. A dimension gets a picture block of its own.
qvdb::Handle copy_entity(qvdb::Drawing& d, qvdb::Handle h, std::wstring* error);

// ------------------------------------------------------------------ curves

// One straight or circular piece of a curve, in world coordinates (arcs in the XY plane).
struct CurvePiece {
    bool arc = false;
    Point3 a, b;                      // start and end points
    Point3 c;                         // arc centre
    double r = 0, a0 = 0, sweep = 0;  // arc radius, start angle, signed sweep (positive: CCW)
    double w0 = 0, w1 = 0;            // polyline widths at the start and the end
    double t0 = 0, len = 0;           // parameter (length along the curve) at the start; length
    Point3 at(double s) const;        // the point at length s from the start (0..len)
};

// A line, arc, circle or polyline as a chain of pieces parametrised by length.
struct Curve {
    qvdb::Handle handle = 0;
    std::wstring type;
    std::vector<CurvePiece> pieces;
    bool closed = false;
    double length = 0;
    Point3 normal{0, 0, 1};  // of the entity's plane (OCS entities)
    Point3 point(double t) const;
    // Parameter of the nearest point to p (XY plane); *dist gets the distance when given.
    double param(const Point3& p, double* dist = nullptr) const;
    // Lower-left and upper-right corners of the XY extent.
    Point3 lo, hi;
};

// The curve of a LINE, ARC, CIRCLE, LWPOLYLINE or 2D / 3D POLYLINE lying in (or parallel to)
// the XY plane. nullopt for other entities.
std::optional<Curve> entity_curve(const qvdb::Drawing& d, qvdb::Handle h);
// Any entity as a cutting edge: its curve, or its outline as straight pieces.
std::optional<Curve> edge_curve(const qvdb::Drawing& d, qvdb::Handle h);
// A curve from points (a fence, a boundary of straight pieces).
Curve polyline_curve(const std::vector<Point3>& points, bool closed);

// Parameters on `a` where it meets `b` (XY plane), sorted, touching ends included.
std::vector<double> curve_intersections(const Curve& a, const Curve& b);

// The pieces between parameters ta < tb (for a closed curve tb may run past the length: the
// part wraps round through the start).
std::vector<CurvePiece> curve_slice(const Curve& c, double ta, double tb);

// Removes the part between t1 and t2: for an open curve the part between the two (in either
// order), for a closed one the part from t1 forward to t2. What is left keeps the entity's
// handle where its kind allows (a circle becomes a new arc, a 2D/3D POLYLINE is made again);
// `remaining` gets the handles left, in order along the curve. Nothing left erases the entity.
bool remove_span(qvdb::Drawing& d, qvdb::Handle h, double t1, double t2, std::vector<qvdb::Handle>* remaining,
                 std::wstring* error);

// The side of the curve the point lies on: +1 left of its direction, -1 right.
int side_of(const Curve& c, const Point3& p);
// A copy of a LINE, ARC, CIRCLE or polyline set off by `left_distance` to the left of its
// direction (negative: to the right); segments are extended or cut to meet again. 0 with *error.
qvdb::Handle offset_entity(qvdb::Drawing& d, qvdb::Handle h, double left_distance, std::wstring* error);

// Area (signed: positive counter-clockwise) and perimeter of a curve taken as closed; an open
// curve is closed by a straight segment for the area and measured along its length.
double curve_area(const Curve& c);
double curve_perimeter(const Curve& c);

}  // namespace qvhost
