// The entity makers the section, elevation and elevator commands share.
#include "architecture/elevations.h"

namespace {

// Layer is always written. Linetype and colour are written only when set, so null and 0 leave the
// layer's own.
void pen_groups(EntityList& e, const Pen& pen) {
    e.text(8, pen.layer);
    if (pen.linetype) e.text(6, pen.linetype);
    if (pen.colour) e.integer(62, pen.colour);
}

// Passes made on only when a caller asked for the entity.
bool make(EntityList& e, sds_name made) {
    if (made) return e.make(made);
    return e.make();
}

}  // namespace

LocalFrame world_frame(const sds_point origin) {
    LocalFrame f;
    f.origin[0] = origin[0];
    f.origin[1] = origin[1];
    f.origin[2] = origin[2];
    return f;
}

bool pen_line(const LocalFrame& f, const Pen& pen, XY a, XY b, sds_name made) {
    sds_point p, q;
    f.at(a.x, a.y, p);
    f.at(b.x, b.y, q);
    EntityList e;
    e.text(RTDXF0, L"LINE");
    pen_groups(e, pen);
    e.point(10, p);
    e.point(11, q);
    return make(e, made);
}

bool pen_lwpolyline(const LocalFrame& f, const Pen& pen, std::initializer_list<XY> points, bool closed,
                    sds_name made) {
    EntityList e;
    e.text(RTDXF0, L"LWPOLYLINE");
    pen_groups(e, pen);
    // Group 90 gives the vertex count and must equal the number of group 10 points below.
    e.integer(90, int(points.size()));
    e.integer(70, closed ? 1 : 0);
    // Elevation comes from the frame's origin; points go on as group 10.
    e.real(38, f.origin[2]);
    for (const XY& v : points) {
        sds_point p;
        f.at(v.x, v.y, p);
        e.point(10, p);
    }
    return make(e, made);
}

bool pen_polyline(const LocalFrame& f, const Pen& pen, std::initializer_list<XY> points, sds_name made) {
    EntityList head;
    head.text(RTDXF0, L"POLYLINE");
    pen_groups(head, pen);
    // 66 = 1 says VERTEX entities follow the header.
    head.integer(66, 1);
    // The header's point only carries the elevation.
    const sds_point base{0, 0, f.origin[2]};
    head.point(10, base);
    head.integer(70, 1);
    head.real(40, 0.0);
    head.real(41, 0.0);
    if (!head.make()) return false;
    bool vertices_made = true;
    for (const XY& v : points) {
        sds_point p;
        f.at(v.x, v.y, p);
        EntityList vertex;
        vertex.text(RTDXF0, L"VERTEX");
        vertex.text(8, pen.layer);
        vertex.point(10, p);
        vertex.real(40, 0.0);
        vertex.real(41, 0.0);
        vertex.real(42, 0.0);
        // A refused vertex is noted, but the loop goes on.
        if (!vertex.make()) vertices_made = false;
    }
    // The sequence is closed even after a refused vertex, so that the next entity starts afresh.
    EntityList end;
    end.text(RTDXF0, L"SEQEND");
    end.text(8, pen.layer);
    if (!end.make() || !vertices_made) return false;
    // Taken after SEQEND, so it names the last main entity made.
    if (made) return sds_entlast(made) == RTNORM;
    return true;
}
