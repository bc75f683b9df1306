// Editing commands: MOVE, COPY, MIRROR, ROTATE, ROTATE3D, SCALE, BREAK, TRIM, CHPROP, DRAWORDER,
// REDRAW. They take their answers as a user's typing would give them; a program's answer that
// does not fit makes the command fail so that the rest of its answers are dropped.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "session/input.h"
#include "session/number_format.h"
#include "session/selection.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "commands/draw_order.h"
#include "commands/edit_support.h"
#include "commands/engine.h"
#include "commands/geometry_ops.h"
#include "db/drawing.h"

namespace qvhost {
namespace {

using qvdb::Group;
using qvdb::Handle;
using qvdb::Point3;
constexpr double kPi = qvdb::geo::kPi;

// Transforms each item by m, or a fresh copy of it when copy is set. It counts the failures and
// returns false only when every item failed. For example, 3 items with 2 failures print "2
// object(s)" and return true, while 3 failures out of 3 return false. An empty list returns true.
bool apply_to_all(const std::vector<Handle>& items, const Matrix& m, bool copy) {
    qvdb::Drawing& d = drawing();
    // MIRRTEXT is read once, so every item in this call is treated the same way.
    bool mt = mirror_text_on();
    int failed = 0;
    for (Handle h : items) {
        std::wstring error;
        Handle target = h;
        if (copy) {
            target = copy_entity(d, h, &error);
            // A failed copy skips the transform, so COPY and MIRROR never move the source object
            // in place of its copy.
            if (!target) {
                ++failed;
                continue;
            }
        }
        if (!transform_entity(d, target, m, mt, &error)) ++failed;
    }
    if (failed) print_text(L"\n" + std::to_wstring(failed) + L" object(s) could not be changed.\n");
    return failed == 0 || size_t(failed) < items.size();
}

// Base point and displacement as MOVE and COPY ask for them (world coordinates).
std::optional<Point3> displacement(CommandContext& ctx) {
    std::wstring kw;
    bool entered = false;
    // entered is set when the user presses Enter at the base prompt; the code treats that the same
    // as choosing the Displacement keyword.
    auto base = ctx.point_or_keyword(L"\nSpecify base point or [Displacement] <Displacement>: ", L"Displacement", &kw,
                                     &entered);
    if (!base) return std::nullopt;
    const Ucs ucs = current_ucs();
    if (entered || kw == L"Displacement") {
        auto v = ctx.point(L"\nSpecify displacement <0.0000, 0.0000, 0.0000>: ", true, &entered);
        if (!v) return std::nullopt;
        // Enter gives a zero displacement, so nothing moves. A typed vector goes through
        // vector_to_world, which turns the direction only, so the UCS origin is not added.
        return entered ? Point3{} : ucs.vector_to_world(*v);
    }
    auto second = ctx.point(L"\nSpecify second point or <use first point as displacement>: ", true, &entered);
    if (!second) return std::nullopt;
    // Enter at the second prompt uses the base point itself as the vector: a base of (2,3,0) moves
    // by (2,3,0) in UCS directions.
    if (entered) return ucs.vector_to_world(*base);
    // Both points are made world points before they are subtracted, so the UCS origin cancels. For
    // example, (1,2,0) to (4,6,0) gives a displacement of (3,4,0) under an unrotated UCS.
    Point3 a = ucs.to_world(*base), b = ucs.to_world(*second);
    return Point3{b.x - a.x, b.y - a.y, b.z - a.z};
}

bool cmd_move(CommandContext& ctx) {
    auto items = select_for_edit(ctx);
    if (!items) return false;
    auto d = displacement(ctx);
    if (!d) return false;
    return apply_to_all(*items, translation(*d), false);
}

// One copy, then the command ends (the product feeds one displacement per COPY).
bool cmd_copy(CommandContext& ctx) {
    auto items = select_for_edit(ctx);
    if (!items) return false;
    auto d = displacement(ctx);
    if (!d) return false;
    return apply_to_all(*items, translation(*d), true);
}

bool cmd_mirror(CommandContext& ctx) {
    auto items = select_for_edit(ctx);
    if (!items) return false;
    auto a = world_point(ctx, L"\nSpecify first point of mirror line: ");
    if (!a) return false;
    auto b = world_point(ctx, L"\nSpecify second point of mirror line: ");
    if (!b) return false;
    // The command fails only when the two points coincide in X, Y and Z, before anything has been
    // changed.
    if (std::hypot(b->x - a->x, b->y - a->y) == 0 && b->z == a->z)
        return ctx.fail(L"\nThe mirror line needs two different points.\n");
    // The Yes/No answer is read before any object is created, so a failed answer leaves the
    // drawing untouched.
    auto erase = ctx.keyword(L"\nErase source objects? [Yes/No] <N>: ", L"Yes No");
    if (!erase) return false;
    Matrix m = mirror_about(*a, *b, current_ucs().zdir());
    // the mirrored objects are new ones, so that they are the last entities of the drawing
    if (!apply_to_all(*items, m, true)) return false;
    // The sources are erased only after apply_to_all reported success. A run where every copy
    // failed returns above and keeps the originals.
    if (*erase == L"Yes")
        for (Handle h : *items) drawing().erase(h, true);
    return true;
}

bool cmd_rotate(CommandContext& ctx) {
    auto items = select_for_edit(ctx);
    if (!items) return false;
    auto base = ctx.point(L"\nSpecify base point: ");
    if (!base) return false;
    bool copy = false;
    double angle = 0;
    // The loop lets Copy be given any number of times before the angle; each Copy just sets the
    // flag and prompts again.
    for (;;) {
        std::optional<Token> t = ctx.next(L"\nSpecify rotation angle or [Copy/Reference] <0>: ");
        if (!t) return false;
        std::wstring up = t->kind == Token::Text ? to_upper(t->text) : L"";
        while (!up.empty() && up[0] == L'_') up.erase(0, 1);
        if (!up.empty() && (up == L"C" || up == L"COPY")) {
            copy = true;
            continue;
        }
        if (!up.empty() && (up == L"R" || up == L"REFERENCE")) {
            auto ref = angle_answer(ctx, L"\nSpecify the reference angle <0>: ", &*base, 0, true);
            if (!ref) return false;
            auto now = angle_answer(ctx, L"\nSpecify the new angle <0>: ", &*base, 0, true);
            if (!now) return false;
            // The rotation is the difference of the two answers. A reference of 30 and a new angle
            // of 90 rotate by 60 degrees; angle_answer has already turned both into radians.
            angle = *now - *ref;
            break;
        }
        // The token is pushed back so that angle_answer parses it. Numbers, points relative to the
        // base and Enter (meaning 0) are then all handled in one place.
        ctx.unread(std::move(*t));
        auto a = angle_answer(ctx, L"\nSpecify rotation angle or [Copy/Reference] <0>: ", &*base, 0, true);
        if (!a) return false;
        angle = *a;
        break;
    }
    const Ucs ucs = current_ucs();
    // The base was read in UCS coordinates and is converted here. The axis is the UCS Z direction
    // through that point.
    return apply_to_all(*items, rotation_about(ucs.to_world(*base), ucs.zdir(), angle), copy);
}

bool cmd_rotate3d(CommandContext& ctx) {
    auto items = select_for_edit(ctx);
    if (!items) return false;
    const Ucs ucs = current_ucs();
    std::wstring kw;
    auto first = ctx.point_or_keyword(
        L"\nSpecify first point on axis or define axis by [Xaxis/Yaxis/Zaxis/2points]: ", L"Xaxis Yaxis Zaxis 2points",
        &kw);
    if (!first) return false;
    Point3 a, dir;
    // An axis keyword takes its direction from the UCS axis of that name. Its position comes from
    // one more point, and Enter is allowed at that prompt.
    if (kw == L"Xaxis" || kw == L"Yaxis" || kw == L"Zaxis") {
        auto p = world_point(ctx, L"\nSpecify a point on the " + kw.substr(0, 1) + L" axis <0,0,0>: ", true);
        if (!p) return false;
        a = *p;
        dir = kw == L"Xaxis" ? ucs.xdir : kw == L"Yaxis" ? ucs.ydir : ucs.zdir();
    } else {
        if (kw == L"2points") {
            auto p = world_point(ctx, L"\nSpecify first point on axis: ");
            if (!p) return false;
            a = *p;
        } else {
            // A plain point answer at the first prompt is the first axis point; 2points asks for
            // it separately instead.
            a = ucs.to_world(*first);
        }
        auto b = world_point(ctx, L"\nSpecify second point on axis: ");
        if (!b) return false;
        dir = Point3{b->x - a.x, b->y - a.y, b->z - a.z};
        // A zero-length axis has no direction, so the command fails before any change.
        if (qvdb::geo::length(dir) == 0) return ctx.fail(L"\nThe axis needs two different points.\n");
    }
    // No base point is passed, so only a number or numeric text is accepted, and Enter is refused.
    auto angle = angle_answer(ctx, L"\nSpecify rotation angle: ", nullptr, 0, false);
    if (!angle) return false;
    return apply_to_all(*items, rotation_about(a, dir, *angle), false);
}

bool cmd_scale(CommandContext& ctx) {
    auto items = select_for_edit(ctx);
    if (!items) return false;
    auto base = ctx.point(L"\nSpecify base point: ");
    if (!base) return false;
    bool copy = false;
    double factor = 1;
    for (;;) {
        std::optional<Token> t = ctx.next(L"\nSpecify scale factor or [Copy/Reference] <1.0000>: ");
        if (!t) return false;
        // Numbers are taken as the factor directly. A picked point gives the XY distance from the
        // base: a base of (0,0) and a point of (3,4) give 5.
        if (t->kind == Token::Real || t->kind == Token::Integer) {
            factor = t->number;
        } else if (t->kind == Token::Point) {
            factor = std::hypot(t->point.x - base->x, t->point.y - base->y);
        } else {
            std::wstring up = to_upper(t->text);
            while (!up.empty() && up[0] == L'_') up.erase(0, 1);
            // Empty text is the <1.0000> default.
            if (t->text.empty()) {
                factor = 1;
            } else if (auto v = parse_real(t->text)) {
                factor = *v;
            } else if (up == L"C" || up == L"COPY") {
                copy = true;
                continue;
            } else if (up == L"R" || up == L"REFERENCE") {
                auto ref = ctx.real(L"\nSpecify reference length <1.0000>: ");
                if (!ref) return false;
                auto now = ctx.real(L"\nSpecify new length: ");
                if (!now) return false;
                // Both lengths are read before the zero check. A reference of 2 and a new length
                // of 5 give a factor of 2.5.
                if (*ref == 0) return ctx.fail(L"\nThe reference length must not be zero.\n");
                factor = *now / *ref;
            } else if (auto p = parse_point(t->text, *base)) {
                factor = std::hypot(p->x - base->x, p->y - base->y);
            } else {
                print_text(L"\nRequires a positive number.\n");
                // An unrecognised answer prompts again only when the user typed it; a program's
                // answer ends the command.
                if (!t->from_user) return false;
                continue;
            }
        }
        // The !(factor > 0) test also rejects NaN, and isfinite rejects infinity. Zero or negative
        // results from Reference are caught here too.
        if (!(factor > 0) || !std::isfinite(factor)) {
            print_text(L"\nValue must be positive and nonzero.\n");
            if (!t->from_user) return false;
            continue;
        }
        break;
    }
    return apply_to_all(*items, scaling_about(current_ucs().to_world(*base), factor), copy);
}

// ------------------------------------------------------------------- BREAK

bool cmd_break(CommandContext& ctx) {
    // BREAK first finds one object, remembering the pick point when there is one. It then gets the
    // second break point and removes the stretch of the curve between the two points.
    qvdb::Drawing& d = drawing();
    std::optional<Point3> picked;
    Handle h = 0;
    for (;;) {
        std::optional<Token> t = ctx.next(L"\nSelect object: ");
        if (!t) return false;
        std::optional<Point3> at;
        if (t->kind == Token::Point) {
            at = t->point;
        } else if (t->kind == Token::Text) {
            std::wstring word, rest;
            // A "pick" special line carries coordinates unless its rest is "last". A line that is
            // not special is parsed as a point. Anything else leaves at empty and falls through to
            // entity selection.
            if (special_line(t->text, word, rest) && word == L"pick" && rest != L"last") at = parse_point(rest, last_point());
            else if (!special_line(t->text, word, rest)) at = parse_point(t->text, last_point());
        }
        if (at) {
            Point3 w = current_ucs().to_world(*at);
            // When a point picks an entity, that point also becomes the first break point, so the
            // first-point prompt is skipped.
            h = nearest_entity(w);
            if (h) picked = w;
        } else {
            ctx.unread(std::move(*t));
            auto e = ctx.entity(L"\nSelect object: ");
            if (!e) return false;
            h = *e;
        }
        if (h) break;
        print_text(L"\nNothing selected.\n");
        // An empty pick prompts again for a user but ends the command for a program's answer.
        if (!t->from_user) return false;
    }
    // editable has already printed any locked-layer count, so the failure adds no text of its own.
    if (editable({h}).empty()) return ctx.fail(L"");
    std::optional<Curve> curve = entity_curve(d, h);
    if (!curve) return ctx.fail(L"\nThat object cannot be broken.\n");
    Point3 p1, p2;
    bool have_first = picked.has_value();
    if (picked) p1 = *picked;
    for (;;) {
        if (!have_first) {
            auto p = world_point(ctx, L"\nSpecify first break point: ");
            if (!p) return false;
            p1 = *p;
            have_first = true;
        }
        std::optional<Token> t = ctx.next(picked ? L"\nSpecify second break point or [First point]: "
                                                 : L"\nSpecify second break point: ");
        if (!t) return false;
        std::wstring up = t->kind == Token::Text ? to_upper(t->text) : L"";
        while (!up.empty() && up[0] == L'_') up.erase(0, 1);
        // First drops the picked point and asks for a new first point on the next pass.
        if (up == L"F" || up == L"FIRST") {
            have_first = false;
            picked.reset();
            continue;
        }
        // "@" makes the second point equal the first, so the break spans a single point.
        if (up == L"@") {
            p2 = p1;
            break;
        }
        ctx.unread(std::move(*t));
        auto p = world_point(ctx, L"\nSpecify second break point: ");
        if (!p) return false;
        p2 = *p;
        break;
    }
    // Both points are projected onto the curve as parameters, and remove_span removes the span
    // between them.
    double t1 = curve->param(p1), t2 = curve->param(p2);
    std::wstring error;
    if (!remove_span(d, h, t1, t2, nullptr, &error)) return ctx.fail(L"\n" + error + L"\n");
    return true;
}

// -------------------------------------------------------------------- TRIM

bool trimmable(const qvdb::Entity* e) {
    // Only live lines, arcs, circles and the two polyline types can be trimmed.
    if (!e || e->erased) return false;
    const std::wstring& t = e->type;
    return t == L"LINE" || t == L"ARC" || t == L"CIRCLE" || t == L"LWPOLYLINE" || t == L"POLYLINE";
}

// A uniform grid over the XY extents of curves: which entities may lie near a box.
class GridIndex {
public:
    // The cell size is the larger XY span divided by the square root of the count, so the grid has
    // about count cells. For example, a span of 100 with 400 curves gives cells of 5, about 20 by
    // 20. A count of 0 divides by 1, and a 1e-9 floor keeps the size from being zero.
    void reset(const Point3& lo, const Point3& hi, size_t count) {
        lo_ = lo;
        double span = std::max({hi.x - lo.x, hi.y - lo.y, 1e-9});
        cell_ = span / std::max(1.0, std::sqrt(double(count)));
        cells_.clear();
        big_.clear();
    }
    void add(Handle h, const Point3& lo, const Point3& hi) {
        // A box that covers more than 4096 cells goes to big_, which every query returns. With
        // cells of 5, a 400 by 400 box covers 81×81 = 6561 cells and goes there.
        long x0 = key(lo.x - lo_.x), x1 = key(hi.x - lo_.x), y0 = key(lo.y - lo_.y), y1 = key(hi.y - lo_.y);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) {
            big_.push_back(h);
            return;
        }
        for (long x = x0; x <= x1; ++x)
            for (long y = y0; y <= y1; ++y) cells_[pack(x, y)].push_back(h);
    }
    // Entities whose box may meet [lo, hi]; each once.
    std::vector<Handle> query(const Point3& lo, const Point3& hi) const {
        std::vector<Handle> out(big_);
        long x0 = key(lo.x - lo_.x), x1 = key(hi.x - lo_.x), y0 = key(lo.y - lo_.y), y1 = key(hi.y - lo_.y);
        // When the query covers far more grid cells than are occupied, scanning the stored cells
        // costs less than probing each grid cell.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > long(cells_.size()) * 4 + 64) {
            for (auto& [k, list] : cells_) out.insert(out.end(), list.begin(), list.end());
        } else {
            for (long x = x0; x <= x1; ++x)
                for (long y = y0; y <= y1; ++y) {
                    auto it = cells_.find(pack(x, y));
                    if (it != cells_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
                }
        }
        // One entity sits in several cells and may also be in big_, so sort and unique leave each
        // handle once.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

private:
    // floor keeps negative offsets in negative cells, so query boxes reaching left of or below lo_
    // still map to the right cells.
    long key(double v) const { return long(std::floor(v / cell_)); }
    // Each index is cut to 32 bits, with x in the high half and y in the low half of the key.
    static uint64_t pack(long x, long y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }
    Point3 lo_;
    double cell_ = 1;
    std::unordered_map<uint64_t, std::vector<Handle>> cells_;
    std::vector<Handle> big_;
};

// The state of one TRIM: the cutting edges and the curves of the drawing, kept up to date as
// pieces go. An index over the curves keeps each cut local on large drawings.
class Trimmer {
public:
    // An empty edge list sets all_, which makes every indexed curve a cutting edge. The box covers
    // every live main entity that has an edge curve. With none, the box stays inverted, and reset
    // falls back to its minimum span.
    Trimmer(qvdb::Drawing& d, std::vector<Handle> edges) : d_(d), all_(edges.empty()) {
        for (Handle h : edges) edges_.insert(h);
        Point3 lo{1e300, 1e300, 0}, hi{-1e300, -1e300, 0};
        std::vector<Handle> live;
        for (Handle h : d_.main_entities()) {
            const qvdb::Entity* e = d_.entity(h);
            if (!e || e->erased) continue;
            const Curve* c = curve_of(h);
            if (!c) continue;
            live.push_back(h);
            lo = Point3{std::min(lo.x, c->lo.x), std::min(lo.y, c->lo.y), 0};
            hi = Point3{std::max(hi.x, c->hi.x), std::max(hi.y, c->hi.y), 0};
        }
        index_.reset(lo, hi, live.size());
        for (Handle h : live) index_.add(h, curve_of(h)->lo, curve_of(h)->hi);
    }

    // Trims the piece of h around the world point `at`; false when nothing could be trimmed.
    bool trim_at(Handle h, const Point3& at, std::wstring* why) {
        std::optional<Curve> c = entity_curve(d_, h);
        if (!c) {
            *why = L"That object cannot be trimmed.";
            return false;
        }
        // tp is the pick point's parameter. Every intersection parameter on this curve is gathered
        // as a possible cut.
        double tp = c->param(at);
        std::vector<double> cuts;
        auto cut_with = [&](Handle e) {
            if (e == h) return;
            const qvdb::Entity* ent = d_.entity(e);
            if (!ent || ent->erased) return;
            const Curve* ec = curve_of(e);
            if (!ec) return;
            for (double t : curve_intersections(*c, *ec)) cuts.push_back(t);
        };
        if (all_) {
            for (Handle e : index_.query(c->lo, c->hi)) cut_with(e);
        } else {
            for (Handle e : edges_) cut_with(e);
        }
        std::sort(cuts.begin(), cuts.end());
        // The tolerance grows with the curve's size: a curve 1000 long merges cuts closer together
        // than 1e-6.
        double tol = 1e-9 * std::max({1.0, c->length, std::fabs(c->lo.x), std::fabs(c->lo.y), std::fabs(c->hi.x),
                                      std::fabs(c->hi.y)});
        std::vector<double> u;
        for (double t : cuts)
            if (u.empty() || t - u.back() > tol) u.push_back(t);
        double lo = -1, hi = -1;
        for (double t : u) {
            if (t < tp - tol) lo = t;
            else if (t > tp + tol && hi < 0) hi = t;
        }
        if (c->closed) {
            if (u.size() < 2) {
                *why = L"The object does not cross the cutting edges twice.";
                return false;
            }
            // A closed curve wraps around its seam. With cuts at 2 and 5, a pick at 6 gives lo=5
            // and hi=2, so the removed span crosses the seam.
            if (lo < 0) lo = u.back();
            if (hi < 0) hi = u.front();
        } else {
            if (lo < 0 && hi < 0) {
                *why = L"The object does not intersect an edge.";
                return false;
            }
            if (lo < 0) lo = 0;
            if (hi < 0) hi = c->length;
        }
        std::vector<Handle> pieces;
        if (!remove_span(d_, h, lo, hi, &pieces, why)) return false;
        // h's geometry has changed, so its cached curve is dropped and curve_of rebuilds it on the
        // next use.
        cache_.erase(h);
        bool edge = edges_.count(h) != 0;
        for (Handle p : pieces) {
            if (p == h) continue;
            // the pieces lie within the old object's box: the index finds them there
            index_.add(p, c->lo, c->hi);
            // Pieces of a cutting edge stay cutting edges for later trims.
            if (edge) edges_.insert(p);
        }
        // trim_fence reads these pieces to follow an object after it has been split.
        last_pieces_ = pieces;
        return true;
    }
    const std::vector<Handle>& last_pieces() const { return last_pieces_; }

    // Trimmable objects whose box may meet the box [lo, hi].
    std::vector<Handle> objects_near(const Point3& lo, const Point3& hi) {
        std::vector<Handle> out;
        // The index still holds erased entities; trimmable filters them out.
        for (Handle h : index_.query(lo, hi))
            if (trimmable(d_.entity(h))) out.push_back(h);
        return out;
    }

    // Misses are cached as nullopt too, so non-curves are not rebuilt. unordered_map keeps element
    // addresses stable across inserts, so a returned pointer stays valid until trim_at erases that
    // entry.
    const Curve* curve_of(Handle h) {
        auto it = cache_.find(h);
        if (it != cache_.end()) return it->second ? &*it->second : nullptr;
        auto c = edge_curve(d_, h);
        auto& slot = cache_[h];
        slot = std::move(c);
        return slot ? &*slot : nullptr;
    }

private:
    qvdb::Drawing& d_;
    // all_ is true when every curve in the index cuts, not only edges_.
    bool all_;
    // edges_ grows as cutting edges are split into pieces.
    std::unordered_set<Handle> edges_;
    std::unordered_map<Handle, std::optional<Curve>> cache_;
    GridIndex index_;
    std::vector<Handle> last_pieces_;
};

// Trims every object the fence crosses, at each crossing, in the order along the fence.
void trim_fence(Trimmer& trimmer, const std::vector<Point3>& fence) {
    // Each fence leg is intersected with the trimmable objects near its box. The crossings are
    // then trimmed in order of leg and then of position along the leg.
    const qvdb::Drawing& d = drawing();
    struct Crossing {
        size_t leg;
        double t;
        Handle h;
        Point3 at;
    };
    std::vector<Crossing> crossings;
    for (size_t i = 0; i + 1 < fence.size(); ++i) {
        Curve leg = polyline_curve({fence[i], fence[i + 1]}, false);
        for (Handle h : trimmer.objects_near(leg.lo, leg.hi)) {
            const Curve* c = trimmer.curve_of(h);
            if (!c) continue;
            for (double t : curve_intersections(leg, *c)) crossings.push_back({i, t, h, leg.point(t)});
        }
    }
    // stable_sort keeps equal crossings in the order they were collected.
    std::stable_sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
        return a.leg != b.leg ? a.leg < b.leg : a.t < b.t;
    });
    // an object cut into pieces: later crossings find the piece that now holds their point
    std::unordered_map<Handle, std::vector<Handle>> family;
    for (const Crossing& x : crossings) {
        // A family starts as the original handle and gains each new piece. Each crossing is given
        // to the live member whose curve passes within the tolerance of its point, the closest one
        // winning.
        auto& members = family[x.h];
        if (members.empty()) members.push_back(x.h);
        Handle target = 0;
        double best = 1e300;
        for (Handle m : members) {
            const qvdb::Entity* e = d.entity(m);
            if (!e || e->erased) continue;
            auto c = entity_curve(d, m);
            if (!c) continue;
            double dist = 0;
            c->param(x.at, &dist);
            double tol = 1e-6 * std::max({1.0, c->length, std::fabs(x.at.x), std::fabs(x.at.y)});
            if (dist <= tol && dist < best) {
                best = dist;
                target = m;
            }
        }
        // No member holds the point when an earlier trim already removed that part, so the
        // crossing is skipped.
        if (!target) continue;
        std::wstring why;
        if (trimmer.trim_at(target, x.at, &why)) {
            for (Handle p : trimmer.last_pieces())
                if (std::find(members.begin(), members.end(), p) == members.end()) members.push_back(p);
        }
    }
}

bool cmd_trim(CommandContext& ctx) {
    echo_text(L"\nCurrent settings: Projection=UCS, Edge=None\nSelect cutting edges ...");
    // An empty edge selection makes every curve a cutting edge, through Trimmer's all_.
    auto edges = ctx.selection(L"\nSelect objects or <select all>: ");
    if (!edges) return false;
    Trimmer trimmer(drawing(), *edges);
    const Ucs ucs = current_ucs();
    for (;;) {
        const std::wstring prompt = L"\nSelect object to trim or [Fence]: ";
        std::optional<Token> t = ctx.next(prompt);
        // The end of input or an empty answer ends TRIM as a success, keeping whatever trims were
        // made.
        if (!t) return true;
        std::optional<Point3> at;
        if (t->kind == Token::Point) {
            at = t->point;
        } else if (t->kind == Token::Text) {
            if (t->text.empty()) return true;
            std::wstring up = to_upper(t->text);
            while (!up.empty() && up[0] == L'_') up.erase(0, 1);
            std::wstring word, rest;
            if (up == L"F" || up == L"FENCE") {
                std::vector<Point3> fence;
                for (;;) {
                    bool entered = false;
                    auto p = ctx.point(fence.empty() ? L"\nSpecify first fence point: "
                                                     : L"\nSpecify next fence point or [Undo]: ",
                                       true, &entered);
                    if (!p) return false;
                    // Enter ends the fence; fewer than two points make no leg and trim nothing.
                    if (entered) break;
                    fence.push_back(ucs.to_world(*p));
                }
                if (fence.size() >= 2) trim_fence(trimmer, fence);
                continue;
            }
            if (special_line(t->text, word, rest) && word == L"pick") {
                if (rest != L"last") at = parse_point(rest, last_point());
            } else {
                at = parse_point(t->text, last_point());
            }
        } else if (t->kind == Token::Entity) {
            // an entity name without a point: the piece at its start is meant
            if (auto c = entity_curve(drawing(), t->entity)) {
                std::wstring why;
                if (!trimmer.trim_at(t->entity, c->point(c->length * 1e-6), &why)) print_text(L"\n" + why + L"\n");
            }
            continue;
        }
        if (!at) {
            print_text(L"\nInvalid selection.\n");
            // Unparseable text prompts again for a user and fails the command for a program's
            // answer.
            if (!t->from_user) return false;
            continue;
        }
        Point3 w = ucs.to_world(*at);
        Handle h = nearest_entity(w);
        // Nothing happens when the nearest entity is missing, not trimmable or on a locked layer.
        // The prompt simply repeats, even for a program's answer.
        if (!h || !trimmable(drawing().entity(h)) || editable({h}).empty()) {
            print_text(L"\nNothing to trim there.\n");
            continue;
        }
        std::wstring why;
        if (!trimmer.trim_at(h, w, &why)) print_text(L"\n" + why + L"\n");
    }
}

// ------------------------------------------------------------------ CHPROP

std::optional<int64_t> colour_number(const std::wstring& text) {
    // Names are matched case-insensitively. Numbers must be whole and in 0..256: "7.0" gives 7,
    // while "7.5" and "300" are rejected.
    static const std::pair<const wchar_t*, int> names[] = {
        {L"BYLAYER", 256}, {L"BYBLOCK", 0}, {L"RED", 1},     {L"YELLOW", 2}, {L"GREEN", 3},
        {L"CYAN", 4},      {L"BLUE", 5},    {L"MAGENTA", 6}, {L"WHITE", 7}};
    std::wstring up = to_upper(text);
    for (auto& n : names)
        if (up == n.first) return n.second;
    if (auto v = parse_real(text))
        if (*v >= 0 && *v <= 256 && *v == std::floor(*v)) return int64_t(*v);
    return std::nullopt;
}

// Each chosen entity and its children get the new group; the call stops at the first failed
// modify. The group list names the target by -1 handle and 0 type. Changes made before a failure
// stay in place.
bool set_on_all(const std::vector<Handle>& items, const Group& g) {
    qvdb::Drawing& d = drawing();
    for (Handle h : items) {
        std::vector<Handle> targets{h};
        for (Handle c : d.children(h)) targets.push_back(c);
        for (Handle t : targets) {
            const qvdb::Entity* e = d.entity(t);
            if (!e) continue;
            qvdb::Status st = d.modify(t, {Group{-1, int64_t(t)}, Group{0, e->type}, g});
            if (!st.ok) {
                print_text(L"\n" + st.error + L"\n");
                return false;
            }
        }
    }
    return true;
}

bool cmd_chprop(CommandContext& ctx) {
    auto items = select_for_edit(ctx);
    if (!items) return false;
    const qvdb::Drawing& d = drawing();
    // One property is changed per pass. An empty keyword answer ends CHPROP as a success.
    for (;;) {
        auto opt = ctx.keyword(L"\nEnter property to change [Color/LAyer/LType/ltScale/LWeight/Thickness]: ",
                               L"Color LAyer LType ltScale LWeight Thickness");
        if (!opt) return false;
        if (opt->empty()) return true;
        if (*opt == L"LAyer") {
            auto name = ctx.text(L"\nEnter new layer name <" + current_layer_name() + L">: ");
            if (!name) return false;
            // An empty layer name changes nothing and returns to the property prompt.
            if (name->empty()) continue;
            const qvdb::TableRecord* rec = d.record(L"LAYER", *name);
            if (!rec) return ctx.fail(L"\nCannot find layer \"" + *name + L"\".\n");
            // The record's own name is stored, so the spelling from the layer table is used rather
            // than the typed case.
            if (!set_on_all(*items, Group{8, rec->name()})) return false;
        } else if (*opt == L"Color") {
            auto text = ctx.text(L"\nEnter new color [Truecolor/COlorbook] <BYLAYER>: ");
            if (!text) return false;
            auto c = colour_number(text->empty() ? L"BYLAYER" : *text);
            if (!c) return ctx.fail(L"\nInvalid color.\n");
            if (!set_on_all(*items, Group{62, *c})) return false;
        } else if (*opt == L"LType") {
            auto name = ctx.text(L"\nEnter new linetype name <BYLAYER>: ");
            if (!name) return false;
            std::wstring n = name->empty() ? L"BYLAYER" : *name;
            std::wstring stored;
            // BYLAYER and BYBLOCK are stored in this mixed case. Any other name must already be in
            // the LTYPE table.
            if (qvdb::same_name(n, L"BYLAYER")) stored = L"ByLayer";
            else if (qvdb::same_name(n, L"BYBLOCK")) stored = L"ByBlock";
            else if (const qvdb::TableRecord* rec = d.record(L"LTYPE", n)) stored = rec->name();
            else return ctx.fail(L"\nLinetype " + n + L" is not loaded.\n");
            if (!set_on_all(*items, Group{6, stored})) return false;
        } else if (*opt == L"ltScale") {
            auto v = ctx.real(L"\nSpecify new linetype scale <1.0000>: ");
            if (!v) return false;
            if (!(*v > 0)) return ctx.fail(L"\nValue must be positive and nonzero.\n");
            if (!set_on_all(*items, Group{48, *v})) return false;
        } else if (*opt == L"LWeight") {
            auto v = ctx.real(L"\nEnter new lineweight <ByLayer>: ");
            if (!v) return false;
            // The lineweight is rounded to the nearest integer for DXF group 370.
            if (!set_on_all(*items, Group{370, int64_t(std::lround(*v))})) return false;
        } else {
            // The remaining keyword, Thickness, lands here and sets DXF group 39.
            auto v = ctx.real(L"\nSpecify new thickness <0.0000>: ");
            if (!v) return false;
            if (!set_on_all(*items, Group{39, *v})) return false;
        }
    }
}

// --------------------------------------------------------------- DRAWORDER

bool cmd_draworder(CommandContext& ctx) {
    auto items = ctx.selection();
    if (!items) return false;
    // An empty selection fails before the option prompt.
    if (items->empty()) return ctx.fail(L"\nNothing selected.\n");
    auto opt = ctx.keyword(L"\nEnter object ordering option [Above objects/Under objects/Front/Back] <Back>: ",
                           L"Above Under Front Back");
    if (!opt) return false;
    if (*opt == L"Front") {
        bring_to_front(*items);
    } else if (*opt == L"Above" || *opt == L"Under") {
        auto ref = ctx.selection(L"\nSelect reference objects: ");
        if (!ref) return false;
        place_relative(*items, *ref, *opt == L"Above");
    } else {
        send_to_back(*items);
    }
    return true;
}

// There is nothing to redraw here, so the command always succeeds.
bool cmd_redraw(CommandContext&) { return true; }

}  // namespace

// This file's host command handlers, for the table of commands/command_table.cpp.
bool host_move(CommandContext& ctx) { return cmd_move(ctx); }
bool host_copy(CommandContext& ctx) { return cmd_copy(ctx); }
bool host_mirror(CommandContext& ctx) { return cmd_mirror(ctx); }
bool host_rotate(CommandContext& ctx) { return cmd_rotate(ctx); }
bool host_rotate3d(CommandContext& ctx) { return cmd_rotate3d(ctx); }
bool host_scale(CommandContext& ctx) { return cmd_scale(ctx); }
bool host_break(CommandContext& ctx) { return cmd_break(ctx); }
bool host_trim(CommandContext& ctx) { return cmd_trim(ctx); }
bool host_chprop(CommandContext& ctx) { return cmd_chprop(ctx); }
bool host_draworder(CommandContext& ctx) { return cmd_draworder(ctx); }
bool host_redraw(CommandContext& ctx) { return cmd_redraw(ctx); }

}  // namespace qvhost
