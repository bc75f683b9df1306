// Object snaps and ortho: where a click lands once OSMODE and ORTHOMODE have their say.
// Pure geometry on the snap shapes of the entities near the cursor.
#pragma once

#include <optional>
#include <vector>

#include "gui/flatten.h"

namespace qvgui {

// OSMODE bits this host snaps to.
enum SnapMode {
    SnapEndpoint = 1,
    SnapMidpoint = 2,
    SnapCentre = 4,
    SnapIntersection = 32,
    SnapPerpendicular = 128,
    SnapNearest = 512,
    SnapOff = 16384,  // OSMODE bit that suspends running snaps
};

struct Snap {
    Vec2 point;
    SnapMode mode = SnapEndpoint;
};

// The snap point nearest the cursor within `aperture` (drawing units) among the enabled modes.
// Nearest counts only when no other mode finds a point. Perpendicular needs the base point of the
// request (the foot of the perpendicular from it).
std::optional<Snap> find_snap(const std::vector<Shape>& shapes, Vec2 cursor, double aperture, int osmode,
                              std::optional<Vec2> base = std::nullopt);

// ORTHOMODE: the point moved onto the horizontal or vertical through `base`, whichever is nearer.
Vec2 ortho_point(Vec2 base, Vec2 p);

// The point a click gives: a snap when one is found, else the ortho point (with a base), else
// the cursor.
Vec2 input_point(const std::vector<Shape>& shapes, Vec2 cursor, double aperture, int osmode, bool ortho,
                 std::optional<Vec2> base, std::optional<Snap>* used = nullptr);

}  // namespace qvgui
