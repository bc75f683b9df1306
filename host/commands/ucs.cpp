/*
 * Keeps the current UCS in the drawing's UCSORG, UCSXDIR and UCSYDIR variables and converts points
 * and vectors between that UCS and world coordinates. set_current_ucs normalises the axes, pushes
 * the UCS being replaced onto a history and writes the new one. restore_previous_ucs pops that
 * history. The history is tied to one drawing and holds at most ten entries.
 */
#include "commands/ucs.h"

#include <cmath>
#include <variant>
#include <vector>

#include "session/session.h"
#include "db/geometry.h"

namespace qvhost {
namespace {

using qvdb::Point3;
using namespace qvdb::geo;

// Most recent UCS at the back; set_current_ucs drops the oldest once more than ten are kept.
std::vector<Ucs> g_previous;
// When a different drawing is current, set_current_ucs clears the history and restore_previous_ucs
// refuses.
const qvdb::Drawing* g_previous_of = nullptr;  // the history belongs to one drawing

// A variable that is missing or not a point gives the fallback.
Point3 var_point(const wchar_t* name, const Point3& fallback) {
    auto v = drawing().var(name);
    if (!v) return fallback;
    if (auto* p = std::get_if<Point3>(&v->value)) return *p;
    return fallback;
}

// Snaps rounding noise to zero, e.g. cos(π/2) ≈ 6.1e-17 becomes 0, so axes built from rotations
// can still compare exactly in is_world.
double clean(double v) { return std::fabs(v) < 1e-14 ? 0.0 : v; }
Point3 clean(const Point3& p) { return Point3{clean(p.x), clean(p.y), clean(p.z)}; }

}  // namespace

Point3 Ucs::zdir() const { return unit(cross(xdir, ydir)); }

// Exact comparisons, which only work because stored axes have been cleaned.
bool Ucs::is_world() const {
    return origin.x == 0 && origin.y == 0 && origin.z == 0 && xdir.x == 1 && xdir.y == 0 && xdir.z == 0 &&
           ydir.x == 0 && ydir.y == 1 && ydir.z == 0;
}

Point3 Ucs::to_world(const Point3& p) const {
    if (is_world()) return p;
    return add(origin, vector_to_world(p));
}

Point3 Ucs::vector_to_world(const Point3& v) const {
    if (is_world()) return v;
    Point3 z = zdir();
    // The coordinates weight the X, Y and derived Z axes; the origin is added only by to_world,
    // since vectors have no position.
    return clean(add(add(mul(xdir, v.x), mul(ydir, v.y)), mul(z, v.z)));
}

Point3 Ucs::from_world(const Point3& p) const {
    if (is_world()) return p;
    Point3 d = sub(p, origin);
    // The dot products invert to_world when the axes are orthonormal, which is what
    // set_current_ucs stores.
    return clean(Point3{dot(d, xdir), dot(d, ydir), dot(d, zdir())});
}

Ucs current_ucs() {
    Ucs u;
    u.origin = var_point(L"UCSORG", u.origin);
    u.xdir = var_point(L"UCSXDIR", u.xdir);
    u.ydir = var_point(L"UCSYDIR", u.ydir);
    // Parallel or zero axes in the variables make the whole UCS fall back to world, origin
    // included.
    if (length(cross(u.xdir, u.ydir)) < 1e-12) return Ucs{};
    return u;
}

namespace {
void store(const Ucs& u) {
    qvdb::Drawing& d = drawing();
    d.force_var(L"UCSORG", qvdb::Drawing::Var{5009, u.origin, true});
    d.force_var(L"UCSXDIR", qvdb::Drawing::Var{5009, u.xdir, true});
    d.force_var(L"UCSYDIR", qvdb::Drawing::Var{5009, u.ydir, true});
    // WORLDUCS is written as 1 exactly when the stored axes and origin are the world ones.
    d.force_var(L"WORLDUCS", qvdb::Drawing::Var{5003, int64_t(u.is_world() ? 1 : 0), true});
}
}  // namespace

bool set_current_ucs(const Ucs& given) {
    Ucs u = given;
    u.xdir = unit(u.xdir);
    // Z comes from the normalised X and the given Y, then Y is rebuilt square to both; e.g. X
    // (2,0,0), Y (1,1,0) gives X (1,0,0), Z (0,0,1), Y (0,1,0).
    Point3 z = unit(cross(u.xdir, given.ydir));
    // Degenerate axes are refused before the history or the variables change.
    if (length(u.xdir) == 0 || length(z) == 0) return false;
    u.ydir = unit(cross(z, u.xdir));
    u.xdir = clean(u.xdir);
    u.ydir = clean(u.ydir);
    u.origin = clean(u.origin);
    if (g_previous_of != &drawing()) {
        g_previous.clear();
        g_previous_of = &drawing();
    }
    // The UCS saved is the one current before this change, so one restore steps back exactly one
    // set.
    g_previous.push_back(current_ucs());
    if (g_previous.size() > 10) g_previous.erase(g_previous.begin());
    store(u);
    return true;
}

bool restore_previous_ucs() {
    if (g_previous_of != &drawing() || g_previous.empty()) return false;
    Ucs u = g_previous.back();
    // Restoring does not push anything, so repeated calls walk further back until the history is
    // empty.
    g_previous.pop_back();
    store(u);
    return true;
}

}  // namespace qvhost
