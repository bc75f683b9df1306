// The current user coordinate system, kept in the drawing's UCSORG / UCSXDIR / UCSYDIR.
// Points that commands and sds_get* receive are in the current UCS; entities are stored in world
// coordinates (entmake takes world coordinates), so host commands convert what they are given.
#pragma once

#include "db/drawing.h"

namespace qvhost {

struct Ucs {
    qvdb::Point3 origin{0, 0, 0};
    qvdb::Point3 xdir{1, 0, 0};
    qvdb::Point3 ydir{0, 1, 0};
    qvdb::Point3 zdir() const;
    bool is_world() const;
    qvdb::Point3 to_world(const qvdb::Point3& p) const;
    qvdb::Point3 from_world(const qvdb::Point3& p) const;
    qvdb::Point3 vector_to_world(const qvdb::Point3& v) const;
};

Ucs current_ucs();
// Makes `u` current (axes normalised, Y made square to X); keeps the previous one for
// UCS Previous. False when the axes are degenerate.
bool set_current_ucs(const Ucs& u);
bool restore_previous_ucs();
}  // namespace qvhost
