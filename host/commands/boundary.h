// Tracing the closed region around a point from the lines, arcs, circles and polylines of the
// visible layers (the planar work is done by GEOS). Used by -BOUNDARY and by -HATCH with an
// internal point.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/drawing.h"

namespace qvhost {

struct BoundaryVertex {
    qvdb::Point3 p;     // world XY
    double bulge = 0;   // of the segment that starts here
};

// The outline of the smallest region that contains `world_point` (islands inside it are not
// part of the outline), running counter-clockwise. nullopt with *why when there is none.
// `candidates` restricts the entities looked at (all of model space when null).
std::optional<std::vector<BoundaryVertex>> trace_boundary(const qvdb::Drawing& d, const qvdb::Point3& world_point,
                                                          std::wstring* why,
                                                          const std::vector<qvdb::Handle>* candidates = nullptr);
}  // namespace qvhost
