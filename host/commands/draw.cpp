// Drawing commands of the host: PLINE, PFACE, DIM1, -HATCH, AREA, UCS, PLAN, OFFSET, QSAVE, QUIT.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "session/input.h"
#include "session/number_format.h"
#include "session/selection.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "commands/boundary.h"
#include "commands/edit_support.h"
#include "commands/engine.h"
#include "commands/geometry_ops.h"
#include "commands/session_end.h"
#include "commands/support.h"
#include "db/drawing.h"
#include "db/geometry.h"
#include "io/drawing_files.h"

namespace qvhost {

// ------------------------------------------------------------------ QUIT flag

namespace {
// Process-wide quit flag set by QUIT. Being atomic, it can be read through quit_requested from a
// thread other than the one running the command.
std::atomic<bool> g_quit_requested{false};
}
bool quit_requested() { return g_quit_requested.load(); }
void request_quit() { g_quit_requested = true; }
void clear_quit_request() { g_quit_requested = false; }

namespace {

using qvdb::Group;
using qvdb::Handle;
using qvdb::Point3;
using namespace qvdb::geo;

// Accepts a real or an integer variable, the integer converted to double. A missing variable or
// one of another type gives the fallback.
double real_var(const wchar_t* name, double fallback) {
    auto v = drawing().var(name);
    if (!v) return fallback;
    if (auto* d = std::get_if<double>(&v->value)) return *d;
    if (auto* i = std::get_if<int64_t>(&v->value)) return double(*i);
    return fallback;
}

// Only an integer variable counts; a real-valued variable gives the fallback rather than a
// truncated value.
int64_t int_var(const wchar_t* name, int64_t fallback) {
    auto v = drawing().var(name);
    if (!v) return fallback;
    if (auto* i = std::get_if<int64_t>(&v->value)) return *i;
    return fallback;
}

// Returns the variable only when it holds text, otherwise the fallback.
std::wstring text_var(const wchar_t* name, const std::wstring& fallback) {
    auto v = drawing().var(name);
    if (!v) return fallback;
    if (auto* s = std::get_if<std::wstring>(&v->value)) return *s;
    return fallback;
}

// An optional real: Enter gives the default.
std::optional<double> real_or_default(CommandContext& ctx, const std::wstring& prompt, double fallback) {
    // Retries after a wrong answer typed by the user. A wrong answer that did not come from the
    // user returns nullopt, so a bad non-user answer ends the prompt instead of looping.
    for (;;) {
        std::optional<Token> t = ctx.next(prompt);
        if (!t) return std::nullopt;
        if (t->kind == Token::Real || t->kind == Token::Integer) return t->number;
        if (t->kind == Token::Text) {
            if (t->text.empty()) return fallback;
            if (auto v = parse_real(t->text)) return *v;
        }
        print_text(L"\nRequires a number.\n");
        if (!t->from_user) return std::nullopt;
    }
}

// ------------------------------------------------------------------- PLINE

struct PlineVertex {
    // Stored in world coordinates; the widths and bulge belong to the segment that starts at this
    // vertex.
    Point3 p;  // world
    double w0 = 0, w1 = 0, bulge = 0;
};

// The OCS matrix is transposed element by element into inv, which then maps world points into the
// OCS. The OCS z of the first vertex becomes the elevation, and every vertex is written with z 0.
// Requires at least one vertex, because front() is read.
Handle make_lwpolyline(const std::vector<PlineVertex>& v, bool closed, const Point3& normal) {
    Matrix inv;
    Matrix a = ocs_matrix(normal);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) inv.m[i][j] = a.m[j][i];
    double elevation = inv.apply(v.front().p).z;
    std::vector<Group> list{Group{0, std::wstring(L"LWPOLYLINE")}, Group{90, int64_t(v.size())},
                            Group{70, int64_t(closed ? 1 : 0)}};
    // Elevation and normal are written only when they differ from the default: an elevation above
    // 1e-12 in size, and a normal other than world Z.
    if (std::fabs(elevation) > 1e-12) list.push_back(Group{38, elevation});
    for (const PlineVertex& x : v) {
        Point3 o = inv.apply(x.p);
        list.push_back(Group{10, Point3{o.x, o.y, 0}});
        list.push_back(Group{40, x.w0});
        list.push_back(Group{41, x.w1});
        list.push_back(Group{42, x.bulge});
    }
    if (!is_world_z(normal)) list.push_back(Group{210, normal});
    return make_entity(list);
}

bool cmd_pline(CommandContext& ctx) {
    // The UCS is captured once, so every point of this polyline is read in the same UCS even if it
    // changes meanwhile.
    const Ucs ucs = current_ucs();
    auto first = ctx.point(L"\nSpecify start point: ");
    if (!first) return false;
    // PLINEWID is clamped to zero or more; it sets both ends of every new vertex until Width or
    // Halfwidth changes it.
    double width = std::max(real_var(L"PLINEWID", 0), 0.0);
    echo_text(L"\nCurrent line-width is " + real_text(width) + L"\n");
    std::vector<PlineVertex> v{PlineVertex{ucs.to_world(*first), width, width, 0}};
    Point3 last_ucs = *first;
    bool closed = false;
    bool cancelled = false;
    for (;;) {
        std::wstring kw;
        bool entered = false;
        auto p = ctx.point_or_keyword(v.size() >= 2 ? L"\nSpecify next point or [Close/Halfwidth/Length/Undo/Width]: "
                                                    : L"\nSpecify next point or [Halfwidth/Length/Undo/Width]: ",
                                      L"Close Halfwidth Length Undo Width", &kw, &entered);
        if (!p) {
            // A cancel breaks out instead of returning, so the vertices entered so far are still
            // made into a polyline below, and the command then reports failure.
            cancelled = true;  // what was drawn stays, as at a CAD prompt
            break;
        }
        if (entered) break;
        if (kw == L"Width" || kw == L"Halfwidth") {
            // Half-width answers are divided by 0.5 to get widths: a half-width of 0.25 stores
            // 0.5. The ending default is the starting answer.
            double k = kw == L"Width" ? 1 : 0.5;
            auto s = real_or_default(ctx, kw == L"Width" ? L"\nSpecify starting width <" + real_text(width) + L">: "
                                                         : L"\nSpecify starting half-width <" + real_text(width / 2) + L">: ",
                                     width * k);
            if (!s) {
                cancelled = true;
                break;
            }
            auto e = real_or_default(ctx, kw == L"Width" ? L"\nSpecify ending width <" + real_text(*s) + L">: "
                                                         : L"\nSpecify ending half-width <" + real_text(*s) + L">: ",
                                     *s);
            if (!e) {
                cancelled = true;
                break;
            }
            if (*s < 0 || *e < 0) {
                if (!ctx.fail(L"\nValue must be positive.\n")) {
                    cancelled = true;
                    break;
                }
            }
            // The new widths apply to the segment that starts at the last vertex, and the ending
            // width becomes the width of later vertices.
            v.back().w0 = *s / k;
            v.back().w1 = *e / k;
            width = *e / k;
            continue;
        }
        if (kw == L"Undo") {
            // Undo removes the last vertex but never the start point.
            if (v.size() > 1) v.pop_back();
            continue;
        }
        if (kw == L"Close") {
            // At least two vertices are needed before Close will close the polyline.
            if (v.size() < 2) {
                print_text(L"\nThe polyline needs a segment before it can be closed.\n");
                continue;
            }
            closed = true;
            break;
        }
        Point3 next;
        if (kw == L"Length") {
            auto len = ctx.real(L"\nSpecify length of line: ");
            if (!len) {
                cancelled = true;
                break;
            }
            // Length continues in the direction of the last segment measured in the UCS, or along
            // UCS X when only the start point exists. From a segment (0,0)-(3,4), a length of 10
            // gives (9,12).
            double ang = 0;
            if (v.size() >= 2) {
                Point3 a = ucs.from_world(v[v.size() - 2].p), b = ucs.from_world(v.back().p);
                ang = std::atan2(b.y - a.y, b.x - a.x);
            }
            next = Point3{last_ucs.x + *len * std::cos(ang), last_ucs.y + *len * std::sin(ang), last_ucs.z};
        } else {
            next = *p;
        }
        last_ucs = next;
        v.push_back(PlineVertex{ucs.to_world(next), width, width, 0});
    }
    // Fewer than two vertices makes nothing; this is a success unless the command was cancelled.
    if (v.size() < 2) return !cancelled;
    if (!make_lwpolyline(v, closed, ucs.zdir())) return ctx.fail(L"\nThe polyline could not be made.\n");
    return !cancelled;
}

// ------------------------------------------------------------------- PFACE

std::optional<int> vertex_number(const Token& t) {
    // Only whole numbers are accepted, so 2.5 is refused. The sign is kept, and a negative number
    // marks a hidden edge in face_records.
    if (t.kind == Token::Integer || t.kind == Token::Real) {
        if (t.number != std::floor(t.number)) return std::nullopt;
        return int(t.number);
    }
    if (t.kind == Token::Text)
        if (auto v = parse_real(t.text))
            if (*v == std::floor(*v)) return int(*v);
    return std::nullopt;
}

// Face records of one face: up to four vertices each. A face of more vertices is cut into a
// fan of records whose inner edges are hidden.
std::vector<std::array<int, 4>> face_records(const std::vector<int>& face) {
    // Faces of up to four vertices are copied with their signs, and unused slots are 0.
    std::vector<std::array<int, 4>> out;
    size_t n = face.size();
    if (n <= 4) {
        std::array<int, 4> r{0, 0, 0, 0};
        for (size_t i = 0; i < n; ++i) r[i] = face[i];
        out.push_back(r);
        return out;
    }
    // positions in the face of each record's corners
    std::vector<std::vector<size_t>> records;
    // A longer face is split into a fan around its first vertex. For n=7 the positions are
    // {0,1,2,3}, {0,3,4,5} and {0,5,6}; each later record starts at the previous record's last
    // position.
    records.push_back({0, 1, 2, 3});
    size_t at = 3;
    while (at < n - 1) {
        std::vector<size_t> r{0, at};
        for (size_t k = at + 1; k < n && r.size() < 4; ++k) r.push_back(k);
        at = r.back();
        records.push_back(r);
    }
    for (const auto& r : records) {
        std::array<int, 4> rec{0, 0, 0, 0};
        for (size_t i = 0; i < r.size(); ++i) {
            size_t from = r[i], to = r[(i + 1) % r.size()];
            // An edge is visible only if it is an edge of the original face and its starting
            // number is positive. In {0,3,4,5} with n=6 the edge 0→3 is hidden, while 3→4, 4→5 and
            // 5→0 keep their signs.
            bool outer = to == (from + 1) % n;
            int number = std::abs(face[from]);
            bool visible = outer && face[from] > 0;
            rec[i] = visible ? number : -number;
        }
        out.push_back(rec);
    }
    return out;
}

bool cmd_pface(CommandContext& ctx) {
    // Locations are read in the UCS and stored in world coordinates.
    const Ucs ucs = current_ucs();
    std::vector<Point3> vertices;
    for (;;) {
        bool entered = false;
        auto p = ctx.point(L"\nSpecify location for vertex " + std::to_wstring(vertices.size() + 1) +
                               (vertices.empty() ? L": " : L" or <define faces>: "),
                           !vertices.empty(), &entered);
        if (!p) return false;
        if (entered) break;
        vertices.push_back(ucs.to_world(*p));
    }
    std::vector<std::vector<int>> faces;
    for (;;) {
        std::vector<int> face;
        for (;;) {
            std::optional<Token> t = ctx.next(L"\nFace " + std::to_wstring(faces.size() + 1) + L", vertex " +
                                              std::to_wstring(face.size() + 1) +
                                              L":\nEnter a vertex number or [Color/Layer]: ");
            if (!t) return false;
            // An empty answer ends the current face; an empty face ends the face questions.
            if (t->kind == Token::Text && t->text.empty()) break;
            auto n = vertex_number(*t);
            // The absolute value must be between 1 and the vertex count. A wrong answer from the
            // user is asked again, and any other wrong answer ends the command.
            if (!n || *n == 0 || std::abs(*n) > int(vertices.size())) {
                print_text(L"\nVertex number must be between 1 and " + std::to_wstring(vertices.size()) + L".\n");
                if (!t->from_user) return false;
                continue;
            }
            face.push_back(*n);
        }
        if (face.empty()) break;
        faces.push_back(face);
    }
    if (faces.empty()) return ctx.fail(L"\nA polyface mesh needs at least one face.\n");
    std::vector<std::array<int, 4>> records;
    for (const auto& f : faces)
        for (const auto& r : face_records(f)) records.push_back(r);
    qvdb::Drawing& d = drawing();
    std::vector<std::vector<Group>> lists;
    // The entities are made in a fixed order: the header, one VERTEX per location, one VERTEX per
    // face record, then SEQEND.
    lists.push_back({Group{0, std::wstring(L"POLYLINE")}, Group{66, int64_t(1)}, Group{10, Point3{}},
                     Group{70, int64_t(64)}, Group{71, int64_t(vertices.size())}, Group{72, int64_t(records.size())}});
    for (const Point3& p : vertices)
        lists.push_back({Group{0, std::wstring(L"VERTEX")}, Group{10, p}, Group{70, int64_t(192)}});
    for (const auto& r : records) {
        std::vector<Group> v{Group{0, std::wstring(L"VERTEX")}, Group{10, Point3{}}, Group{70, int64_t(128)}};
        for (int i = 0; i < 4; ++i)
            if (r[size_t(i)] != 0) v.push_back(Group{int16_t(71 + i), int64_t(r[size_t(i)])});
        lists.push_back(v);
    }
    lists.push_back({Group{0, std::wstring(L"SEQEND")}});
    for (const auto& list : lists) {
        Handle made = 0;
        qvdb::Status st = d.make(list, &made);
        if (!st.ok) {
            // Any failure cancels the sequence started by the header, so no partial mesh is left
            // behind.
            d.cancel_sequence();
            return ctx.fail(L"\n" + st.error + L"\n");
        }
    }
    return true;
}

// -------------------------------------------------------------------- DIM1

std::wstring measured_text(double value) {
    // DIMDEC is clamped to 0..8 decimals, default 2. Only bits 4 and 8 of DIMZIN are passed on to
    // rtos.
    int dec = int(std::clamp<int64_t>(int_var(L"DIMDEC", 2), 0, 8));
    int zin = int(int_var(L"DIMZIN", 0));
    return rtos(value, 2, dec, zin & (4 | 8));
}

bool cmd_dim1(CommandContext& ctx) {
    auto kind = ctx.keyword(L"\nDim: ", L"ALigned HORizontal VErtical", false);
    if (!kind) return false;
    const Ucs ucs = current_ucs();
    auto a = ctx.point(L"\nSpecify first extension line origin or <select object>: ");
    if (!a) return false;
    auto b = ctx.point(L"\nSpecify second extension line origin: ");
    if (!b) return false;
    auto at = ctx.point(L"\nSpecify dimension line location: ");
    if (!at) return false;
    // the dimension line's end at the second extension line, in the UCS
    Point3 d2;
    double measurement = 0;
    int type = 1;
    double rotation = 0;
    if (*kind == L"ALigned") {
        // Aligned measures the XY length from a to b. The dimension line is moved along the unit
        // normal n by the signed distance of the location from a. For a=(0,0), b=(4,0) and a
        // location of (1,3), n is (0,1), off is 3, d2 is (4,3) and the measurement is 4.
        Point3 dir = sub(*b, *a);
        dir.z = 0;
        double len = length(dir);
        if (len == 0) return ctx.fail(L"\nThe extension line origins must differ.\n");
        Point3 u = mul(dir, 1 / len), n{-u.y, u.x, 0};
        double off = dot(sub(*at, *a), n);
        d2 = add(*b, mul(n, off));
        measurement = len;
    } else if (*kind == L"HORizontal") {
        // Horizontal and Vertical use only the X or only the Y difference, and place d2 at the
        // location's other coordinate.
        d2 = Point3{b->x, at->y, a->z};
        measurement = std::fabs(b->x - a->x);
        type = 0;
    } else {
        d2 = Point3{at->x, b->y, a->z};
        measurement = std::fabs(b->y - a->y);
        type = 0;
        rotation = kPi / 2;
    }
    // DIMLFAC scales the measurement before it is shown and offered as the default text.
    measurement *= real_var(L"DIMLFAC", 1);
    std::wstring measured = measured_text(measurement);
    auto typed = ctx.text(L"\nDimension text <" + measured + L">: ");
    if (!typed) return false;
    // The answer is stored as typed, so Enter stores an empty override.
    std::wstring override_text = *typed;  // "<>" in it stands for the measurement
    // the database draws the dimension's picture block from the definition points
    Point3 w1 = ucs.to_world(*a), w2 = ucs.to_world(*b), wd2 = ucs.to_world(d2);
    std::vector<Group> list{Group{0, std::wstring(L"DIMENSION")}, Group{10, wd2}, Group{70, int64_t(type | 32)},
                            Group{71, int64_t(5)}, Group{1, override_text}, Group{3, text_var(L"DIMSTYLE", L"Standard")},
                            Group{13, w1}, Group{14, w2}};
    // Only the type-0 (Horizontal and Vertical) dimensions carry a rotation: 0 for Horizontal,
    // pi/2 for Vertical.
    if (type == 0) list.push_back(Group{50, rotation});
    if (!make_entity(list)) return ctx.fail(L"\nThe dimension could not be made.\n");
    return true;
}

// ------------------------------------------------------------------- HATCH

struct HatchSettings {
    // The name stored in HPNAME, where SOLID and _USER are the special cases.
    std::wstring pattern;
    bool solid = false;
    bool user = false;
    double angle = 0;    // radians
    // For _USER patterns this is the line spacing, saved to HPSPACE; otherwise it is the scale,
    // saved to HPSCALE.
    double scale = 1;    // scale, or spacing of a user-defined pattern
    // Set only through the user-defined answers.
    bool double_hatch = false;
};

HatchSettings current_hatch_settings() {
    HatchSettings s;
    s.pattern = text_var(L"HPNAME", L"ANSI31");
    s.angle = real_var(L"HPANG", 0);
    s.scale = real_var(L"HPSCALE", 1);
    if (qvdb::same_name(s.pattern, L"SOLID")) s.solid = true;
    // A _USER pattern takes its spacing from HPSPACE instead of HPSCALE.
    if (qvdb::same_name(s.pattern, L"_USER")) {
        s.user = true;
        s.scale = real_var(L"HPSPACE", 1);
    }
    return s;
}

// The pattern answers of -HATCH Properties.
bool hatch_properties(CommandContext& ctx, HatchSettings& s) {
    auto name = ctx.text(L"\nEnter a pattern name or [?/Solid/User defined] <" + s.pattern + L">: ");
    if (!name) return false;
    std::wstring n = *name;
    while (!n.empty() && n[0] == L'_') n.erase(0, 1);
    std::wstring up = to_upper(n);
    // An empty answer keeps the current pattern and goes through its branch again, so Enter with
    // SOLID current stays solid.
    if (up.empty()) up = to_upper(s.pattern);
    if (up == L"S" || up == L"SOLID") {
        s = HatchSettings{L"SOLID", true, false, 0, 1, false};
    } else if (up == L"U" || up == L"USER") {
        auto a = angle_answer(ctx, L"\nSpecify angle for crosshatch lines <" + real_text(s.angle * 180 / kPi) + L">: ",
                              nullptr, s.user ? s.angle : 0, true);
        if (!a) return false;
        auto sp = real_or_default(ctx, L"\nSpecify spacing between the lines <" + real_text(s.user ? s.scale : 1) + L">: ",
                                  s.user ? s.scale : 1);
        if (!sp) return false;
        if (!(*sp > 0)) return ctx.fail(L"\nThe spacing must be positive.\n");
        auto dbl = ctx.keyword(L"\nDouble-hatch area? [Yes/No] <N>: ", L"Yes No");
        if (!dbl) return false;
        s = HatchSettings{L"_USER", false, true, *a, *sp, *dbl == L"Yes"};
    } else if (up == L"?") {
        echo_text(L"\nPatterns: SOLID, ANSI31 and user-defined lines; other names are kept as given.\n");
        // "?" lists the known names and asks the same question again.
        return hatch_properties(ctx, s);
    } else {
        auto sc = real_or_default(ctx, L"\nSpecify a scale for the pattern <" + real_text(s.scale) + L">: ", s.scale);
        if (!sc) return false;
        if (!(*sc > 0)) return ctx.fail(L"\nThe scale must be positive.\n");
        auto a = angle_answer(ctx, L"\nSpecify an angle for the pattern <0>: ", nullptr, 0, true);
        if (!a) return false;
        // Enter keeps the stored spelling of the pattern; any other answer is stored as typed
        // without its underscores. The angle default is 0, not the current angle.
        s = HatchSettings{up == to_upper(s.pattern) && !name->empty() ? n : (name->empty() ? s.pattern : n), false, false,
                          *a, *sc, false};
    }
    return true;
}

// A closed object as a boundary path in the hatch's OCS; false (with a reason) otherwise.
bool path_of(const qvdb::Drawing& d, Handle h, const Point3& normal, qvdb::geo::HatchPath& path, double* elevation,
             std::wstring* why) {
    // A missing or erased entity returns false without filling *why.
    const qvdb::Entity* e = d.entity(h);
    if (!e || e->erased) return false;
    auto refuse = [&](const wchar_t* reason) {
        *why = reason;
        return false;
    };
    Point3 n = entity_normal(*e);
    // The entity's normal and the hatch normal are compared as unit vectors within 1e-9, so
    // opposite normals count as different planes.
    bool same_plane = length(sub(unit(n), unit(normal))) < 1e-9;
    if (e->type == L"CIRCLE") {
        if (!same_plane) return refuse(L"a circle out of the hatch's plane");
        const qvdb::Group* c = e->find(10);
        const qvdb::Group* r = e->find(40);
        if (!c || !r) return false;
        qvdb::geo::HatchEdge edge;
        edge.type = 2;
        // The circle becomes one full 0–360 counter-clockwise edge in OCS XY; its centre z gives
        // the elevation.
        edge.p0 = Point3{c->point().x, c->point().y, 0};
        edge.radius = r->real();
        edge.start = 0;
        edge.end = 360;
        edge.ccw = true;
        path.flags = 1;
        path.edges.push_back(edge);
        *elevation = c->point().z;
        return true;
    }
    if (e->type == L"LWPOLYLINE" || e->type == L"POLYLINE") {
        Poly p = e->type == L"LWPOLYLINE" ? lwpolyline(*e) : polyline(d, *e);
        // A POLYLINE must be planar and closed, lie in the hatch's plane and have at least two
        // vertices. An LWPOLYLINE skips the planarity test.
        if (e->type == L"POLYLINE" && !p.planar) return refuse(L"a 3D polyline or mesh");
        if (!p.closed) return refuse(L"an open polyline");
        if (!same_plane) return refuse(L"a polyline out of the hatch's plane");
        if (p.v.size() < 2) return refuse(L"a polyline without segments");
        path.flags = 1 | 2;
        path.closed = true;
        for (const auto& v : p.v) {
            path.points.push_back(Point3{v.p.x, v.p.y, 0});
            path.bulges.push_back(v.bulge);
            if (v.bulge != 0) path.has_bulge = true;
        }
        *elevation = p.v.front().p.z;
        return true;
    }
    if (e->type == L"ELLIPSE") {
        double s = 0, t = 2 * kPi;
        if (const qvdb::Group* g = e->find(41)) s = g->real();
        if (const qvdb::Group* g = e->find(42)) t = g->real();
        // Only a full ellipse is accepted, one whose parameter span is 2π within 1e-9, and only
        // when both normals are world Z.
        if (std::fabs(std::fabs(t - s) - 2 * kPi) > 1e-9) return refuse(L"an open ellipse");
        if (!is_world_z(n) || !is_world_z(normal)) return refuse(L"an ellipse out of the plan");
        qvdb::geo::HatchEdge edge;
        edge.type = 3;
        edge.p0 = e->find(10)->point();
        edge.p1 = e->find(11)->point();
        edge.p0.z = edge.p1.z = 0;
        edge.radius = e->find(40)->real();
        edge.start = 0;
        edge.end = 360;
        path.flags = 1;
        path.edges.push_back(edge);
        *elevation = e->find(10)->point().z;
        return true;
    }
    *why = L"a " + e->type + L" is not a closed boundary";
    return false;
}

bool cmd_hatch(CommandContext& ctx) {
    HatchSettings s = current_hatch_settings();
    std::vector<Handle> objects;
    HandleCollector collect(objects);
    std::vector<Point3> picks;
    qvdb::Drawing& d = drawing();
    const Ucs ucs = current_ucs();
    // Picks and selections can be mixed and are gathered until Enter. Picks are converted to world
    // coordinates at once.
    for (;;) {
        std::wstring kw;
        bool entered = false;
        auto p = ctx.point_or_keyword(L"\nSpecify internal point or [Properties/Select objects/DrawOrder]: ",
                                      L"Properties Select DrawOrder", &kw, &entered);
        if (!p) return false;
        if (entered) break;
        if (kw == L"Properties") {
            if (!hatch_properties(ctx, s)) return false;
        } else if (kw == L"Select") {
            auto chosen = ctx.selection();
            if (!chosen) return false;
            for (Handle h : *chosen) collect.add(h);
        } else if (kw == L"DrawOrder") {
            if (!ctx.keyword(L"\nEnter draw order [Do not assign/Send to back/Bring to front] <Send to back>: ",
                             L"Do Send Bring"))
                return false;
        } else {
            picks.push_back(ucs.to_world(*p));
        }
    }
    qvdb::geo::Hatch h;
    h.normal = Point3{0, 0, 1};
    if (!objects.empty()) {
        // The first selected object sets the normal for all object paths. With no objects it stays
        // world Z.
        if (const qvdb::Entity* e = d.entity(objects.front())) h.normal = entity_normal(*e);
    }
    double elevation = 0;
    bool have_elevation = false;
    for (Handle o : objects) {
        qvdb::geo::HatchPath path;
        std::wstring why;
        double z = 0;
        if (!path_of(d, o, h.normal, path, &z, &why))
            return ctx.fail(L"\nInvalid hatch boundary: " + why + L".\n");
        // Only the first object's z becomes the hatch elevation.
        if (!have_elevation) {
            elevation = z;
            have_elevation = true;
        }
        h.paths.push_back(path);
    }
    for (const Point3& p : picks) {
        std::wstring why;
        // Each pick is traced over all of model space. Any failed object or pick aborts the whole
        // hatch, and nothing is made.
        auto outline = trace_boundary(d, p, &why);
        if (!outline) return ctx.fail(L"\n" + why + L"\n");
        qvdb::geo::HatchPath path;
        path.flags = 1 | 2 | 4;
        path.closed = true;
        for (const BoundaryVertex& v : *outline) {
            path.points.push_back(Point3{v.p.x, v.p.y, 0});
            path.bulges.push_back(v.bulge);
            if (v.bulge != 0) path.has_bulge = true;
        }
        h.paths.push_back(path);
        // Each traced outline records its pick as a seed point.
        h.seeds.push_back(Point3{p.x, p.y, 0});
    }
    if (h.paths.empty()) return ctx.fail(L"\nNo hatch boundary was given.\n");
    h.elevation = Point3{0, 0, elevation};
    h.pattern = s.pattern;
    h.solid = s.solid ? 1 : 0;
    h.pattern_type = s.user ? 0 : 1;
    h.angle = s.angle;
    h.scale = s.scale;
    h.double_hatch = s.double_hatch ? 1 : 0;
    // A hatch made only from objects still gets one seed, at the origin.
    if (h.seeds.empty()) h.seeds.push_back(Point3{});
    // Solid fills get no pattern lines.
    if (!h.solid) default_pattern_lines(h);
    std::vector<Group> list{Group{0, std::wstring(L"HATCH")}};
    write_hatch(h, list);
    if (!make_entity(list)) return ctx.fail(L"\nThe hatch could not be made.\n");
    // the choices stay for the next hatch, as a CAD host keeps them
    d.set_var(L"HPNAME", qvdb::Drawing::Var{5005, s.pattern, false});
    d.set_var(L"HPANG", qvdb::Drawing::Var{5001, s.angle, false});
    if (s.user) d.set_var(L"HPSPACE", qvdb::Drawing::Var{5001, s.scale, false});
    else if (!s.solid) d.set_var(L"HPSCALE", qvdb::Drawing::Var{5001, s.scale, false});
    return true;
}

// -------------------------------------------------------------------- AREA

void report_area(double area, double perimeter, bool circle) {
    qvdb::Drawing& d = drawing();
    // AREA and PERIMETER are stored before the result is echoed.
    d.force_var(L"AREA", qvdb::Drawing::Var{5001, area, true});
    d.force_var(L"PERIMETER", qvdb::Drawing::Var{5001, perimeter, true});
    echo_text(L"\nArea = " + real_text(area) + (circle ? L", Circumference = " : L", Perimeter = ") +
               real_text(perimeter) + L"\n");
}

bool area_of_entity(Handle h, double* area, double* perimeter, bool* circle, std::wstring* why) {
    const qvdb::Drawing& d = drawing();
    const qvdb::Entity* e = d.entity(h);
    if (!e || e->erased) return false;
    *circle = e->type == L"CIRCLE";
    // Any entity with a curve is measured, except a LINE, which is refused; the area is taken as
    // an absolute value.
    if (auto c = entity_curve(d, h)) {
        if (e->type == L"LINE") {
            *why = L"A line has no area.";
            return false;
        }
        *area = std::fabs(curve_area(*c));
        *perimeter = curve_perimeter(*c);
        return true;
    }
    if (e->type == L"HATCH") {
        qvdb::geo::Hatch hatch;
        std::wstring err;
        if (!parse_hatch(e->groups, hatch, &err)) {
            *why = err;
            return false;
        }
        double a = 0, p = 0;
        auto loops = hatch_loops(hatch);
        for (size_t i = 0; i < loops.size(); ++i) {
            Curve c = polyline_curve(loops[i], true);
            double la = std::fabs(curve_area(c));
            // The first loop, and loops whose path has bit 1 set, add their area; the others
            // subtract it. An outer loop of 100 with an island of 20 without that bit gives 80.
            // The perimeter sums every loop.
            a += (hatch.paths[i].flags & 1) || i == 0 ? la : -la;
            p += c.length;
        }
        *area = std::fabs(a);
        *perimeter = p;
        return true;
    }
    if (e->type == L"ELLIPSE" || e->type == L"SPLINE") {
        std::vector<Point3> pts;
        // Ellipses and splines are approximated by chaining the end points of their segments into
        // a closed polygon, which needs at least three points.
        for (const Segment& s : entity_segments(d, h)) {
            if (pts.empty()) pts.push_back(s.first);
            pts.push_back(s.second);
        }
        if (pts.size() < 3) {
            *why = L"The object has no area.";
            return false;
        }
        Curve c = polyline_curve(pts, false);
        *area = std::fabs(curve_area(c));
        *perimeter = c.length;
        return true;
    }
    *why = L"Selected object does not have an area.";
    return false;
}

bool cmd_area(CommandContext& ctx) {
    std::wstring kw;
    bool entered = false;
    auto first = ctx.point_or_keyword(L"\nSpecify first corner point or [Object/Add/Subtract]: ",
                                      L"Object Entity Add Subtract", &kw, &entered);
    if (!first) return false;
    if (entered) return true;
    // Object and Entity are the same option.
    if (kw == L"Object" || kw == L"Entity") {
        auto h = ctx.entity(L"\nSelect objects: ");
        if (!h) return false;
        double area = 0, perimeter = 0;
        bool circle = false;
        std::wstring why;
        if (!area_of_entity(*h, &area, &perimeter, &circle, &why)) return ctx.fail(L"\n" + why + L"\n");
        report_area(area, perimeter, circle);
        return true;
    }
    if (kw == L"Add" || kw == L"Subtract") return ctx.fail(L"\nAdd and Subtract modes are not available here.\n");
    const Ucs ucs = current_ucs();
    std::vector<Point3> pts{ucs.to_world(*first)};
    for (;;) {
        auto p = ctx.point(L"\nSpecify next point or press ENTER for total: ", true, &entered);
        if (!p) return false;
        if (entered) break;
        pts.push_back(ucs.to_world(*p));
    }
    if (pts.size() < 2) return ctx.fail(L"\nAt least two points are needed.\n");
    std::vector<Point3> plane;
    // The points are stored in world coordinates and measured in the current UCS plane.
    for (const Point3& p : pts) plane.push_back(ucs.from_world(p));
    Curve c = polyline_curve(plane, true);
    // With only two points the area is 0 and the perimeter is twice their distance: (0,0) and
    // (3,4) give 10.
    report_area(std::fabs(curve_area(c)), pts.size() == 2 ? 2 * c.pieces[0].len : c.length, false);
    return true;
}

// ---------------------------------------------------------------- UCS, PLAN

bool cmd_ucs(CommandContext& ctx) {
    std::wstring kw;
    bool entered = false;
    auto p = ctx.point_or_keyword(L"\nSpecify origin of UCS or [Previous/World/X/Y/Z/3point] <World>: ",
                                  L"Previous World X Y Z 3point Origin", &kw, &entered);
    if (!p) return false;
    Ucs u = current_ucs();
    // Enter or World resets to the world UCS.
    if (entered || kw == L"World") {
        set_current_ucs(Ucs{});
        return true;
    }
    if (kw == L"Previous") {
        if (!restore_previous_ucs()) print_text(L"\nNo previous UCS saved.\n");
        return true;
    }
    if (kw == L"X" || kw == L"Y" || kw == L"Z") {
        // Default 90°. Only the X and Y axes are rotated, about the chosen axis through the
        // origin, so the origin stays where it is.
        auto a = angle_answer(ctx, L"\nSpecify rotation angle about " + kw + L" axis <90>: ", nullptr, kPi / 2, true);
        if (!a) return false;
        Point3 axis = kw == L"X" ? u.xdir : kw == L"Y" ? u.ydir : u.zdir();
        Matrix m = rotation_about(Point3{}, axis, *a);
        Ucs n = u;
        n.xdir = m.apply_vector(u.xdir);
        n.ydir = m.apply_vector(u.ydir);
        if (!set_current_ucs(n)) return ctx.fail(L"\nInvalid UCS.\n");
        return true;
    }
    if (kw == L"3point") {
        auto o = ctx.point(L"\nSpecify new origin point <0,0,0>: ", true, &entered);
        if (!o) return false;
        Point3 origin = entered ? Point3{} : *o;
        Point3 xdef{origin.x + 1, origin.y, origin.z};
        auto x = ctx.point(L"\nSpecify point on positive portion of X-axis <" + real_text(xdef.x) + L"," +
                               real_text(xdef.y) + L"," + real_text(xdef.z) + L">: ",
                           true, &entered);
        if (!x) return false;
        Point3 xp = entered ? xdef : *x;
        Point3 ydef{origin.x, origin.y + 1, origin.z};
        auto y = ctx.point(L"\nSpecify point on positive-Y portion of the UCS XY plane <" + real_text(ydef.x) + L"," +
                               real_text(ydef.y) + L"," + real_text(ydef.z) + L">: ",
                           true, &entered);
        if (!y) return false;
        Point3 yp = entered ? ydef : *y;
        // the three points are given in the UCS in force before this one
        Point3 wo = u.to_world(origin), wx = u.to_world(xp), wy = u.to_world(yp);
        // The new axes are the world differences from the new origin; set_current_ucs refuses
        // points that do not span a plane.
        Ucs n{wo, sub(wx, wo), sub(wy, wo)};
        if (!set_current_ucs(n)) return ctx.fail(L"\nThe three points do not define a plane.\n");
        return true;
    }
    // a new origin, axes kept
    Point3 origin = kw == L"Origin" ? Point3{} : *p;
    if (kw == L"Origin") {
        auto o = ctx.point(L"\nSpecify new origin point <0,0,0>: ", true, &entered);
        if (!o) return false;
        origin = entered ? Point3{} : *o;
    }
    Ucs n = u;
    n.origin = u.to_world(origin);
    set_current_ucs(n);
    return true;
}

bool cmd_plan(CommandContext& ctx) {
    auto opt = ctx.keyword(L"\nEnter an option [Current ucs/Ucs/World] <Current>: ", L"Current Ucs World");
    if (!opt) return false;
    const Ucs u = current_ucs();
    // Current and Ucs set VIEWDIR to (0,0,1), the Z axis of the current UCS.
    Point3 dir{0, 0, 1};
    if (*opt == L"World") {
        // VIEWDIR is kept in the current UCS
        Point3 z = u.from_world(Point3{0, 0, 1});
        Point3 o = u.from_world(Point3{});
        dir = sub(z, o);
    } else if (*opt == L"Ucs") {
        auto name = ctx.text(L"\nEnter name of UCS or [?]: ");
        if (!name) return false;
    }
    drawing().force_var(L"VIEWDIR", qvdb::Drawing::Var{5009, dir, true});
    echo_text(L"\nRegenerating model.\n");
    return true;
}

// ------------------------------------------------------------------ OFFSET

bool cmd_offset(CommandContext& ctx) {
    qvdb::Drawing& d = drawing();
    // A negative stored OFFSETDIST means Through, and is stored back as -1.
    double stored = real_var(L"OFFSETDIST", -1);
    bool through = stored < 0;
    double dist = stored;
    for (;;) {
        std::optional<Token> t = ctx.next(L"\nSpecify offset distance or [Through] <" +
                                          (through ? std::wstring(L"Through") : real_text(stored)) + L">: ");
        if (!t) return false;
        if (t->kind == Token::Real || t->kind == Token::Integer) {
            dist = t->number;
            through = false;
        } else if (t->kind == Token::Text && t->text.empty()) {
            // keep the stored setting
        } else {
            std::wstring up = to_upper(t->text);
            while (!up.empty() && up[0] == L'_') up.erase(0, 1);
            if (up == L"T" || up == L"THROUGH") {
                through = true;
            } else if (auto v = parse_real(t->text)) {
                dist = *v;
                through = false;
            } else if (auto pnt = t->kind == Token::Point ? std::optional<Point3>(t->point) : parse_point(t->text, last_point())) {
                auto q = ctx.point(L"\nSpecify second point: ");
                if (!q) return false;
                dist = std::hypot(q->x - pnt->x, q->y - pnt->y);
                through = false;
            } else {
                print_text(L"\nRequires a distance, two points or the option keyword.\n");
                if (!t->from_user) return false;
                continue;
            }
        }
        // Non-positive distances are refused unless Through is chosen; a non-user answer ends the
        // command instead of retrying.
        if (!through && !(dist > 0)) {
            print_text(L"\nValue must be positive and nonzero.\n");
            if (!t->from_user) return false;
            continue;
        }
        break;
    }
    d.set_var(L"OFFSETDIST", qvdb::Drawing::Var{5001, through ? -1.0 : dist, false});
    for (;;) {
        std::optional<Token> t = ctx.next(L"\nSelect object to offset or [Exit] <Exit>: ");
        // Cancel, Enter, E or Exit all end OFFSET with success.
        if (!t) return true;
        if (t->kind == Token::Text) {
            std::wstring up = to_upper(t->text);
            while (!up.empty() && up[0] == L'_') up.erase(0, 1);
            if (up.empty() || up == L"E" || up == L"EXIT") return true;
        }
        // The token is pushed back so that ctx.entity reads it as the object pick.
        ctx.unread(std::move(*t));
        auto h = ctx.entity(L"\nSelect object to offset or [Exit] <Exit>: ");
        if (!h) return true;
        std::optional<Curve> c = entity_curve(d, *h);
        if (!c) {
            print_text(L"\nCannot offset that object.\n");
            continue;
        }
        auto side = world_point(ctx, through ? L"\nSpecify through point or [Exit] <Exit>: "
                                             : L"\nSpecify point on side to offset or [Exit] <Exit>: ");
        if (!side) return true;
        double amount = dist;
        // In Through mode the amount comes from the curve's param for the picked point, not from
        // the stored distance.
        if (through) c->param(*side, &amount);
        std::wstring why;
        // The amount is multiplied by side_of for the picked point. A failed offset is reported
        // and the loop moves on to the next object.
        if (!offset_entity(d, *h, amount * side_of(*c, *side), &why)) print_text(L"\n" + why + L"\n");
    }
}

// ------------------------------------------------------------- QSAVE, QUIT

bool cmd_qsave(CommandContext& ctx) {
    std::wstring prefix = text_var(L"DWGPREFIX", L"C:\\");
    std::wstring name = text_var(L"DWGNAME", L"Drawing1.dwg");
    // A separator is added when the prefix lacks one.
    if (!prefix.empty() && prefix.back() != L'\\' && prefix.back() != L'/') prefix += L'\\';
    // the stand-in host keeps drawings as DXF: NAME.dwg is written as NAME.dxf
    std::wstring file = name;
    size_t dot = file.rfind(L'.');
    // A .dwg extension is swapped for .dxf, and a name without an extension gets .dxf: "Plan.dwg"
    // is saved as "C:\Plan.dxf". Any other extension is kept.
    if (dot != std::wstring::npos && qvdb::same_name(file.substr(dot), L".dwg")) file = file.substr(0, dot) + L".dxf";
    else if (dot == std::wstring::npos) file += L".dxf";
    std::wstring full = prefix + file;
    auto local = resolve_path(full, true);
    if (!local) return ctx.fail(L"\nCannot save the drawing as " + full + L": the folder does not exist.\n");
    std::string error;
    if (!save_drawing_file(*local, &error)) return ctx.fail(L"\nCannot save the drawing as " + full + L": " + from_utf8(error) + L"\n");
    emit("file", {Field("op", L"save"), Field("path", full)});
    // DWGTITLED is set only after the save succeeds and the event is emitted.
    drawing().force_var(L"DWGTITLED", qvdb::Drawing::Var{5003, int64_t(1), true});
    return true;
}

bool cmd_quit(CommandContext& ctx) {
    auto save = ctx.keyword(L"\nSave changes to " + text_var(L"DWGNAME", L"Drawing1.dwg") + L"? [Yes/No/Cancel] <Yes>: ",
                            L"Yes No Cancel");
    if (!save) return false;
    // Cancel succeeds without quitting.
    if (*save == L"Cancel") return true;
    // Enter or Yes saves first, and a failed save stops the quit. No quits without saving.
    if (save->empty() || *save == L"Yes")
        if (!cmd_qsave(ctx)) return false;
    // Only the flag is raised here; the session leaves later, when something reads quit_requested.
    request_quit();
    return true;
}

}  // namespace

// This file's host command handlers, for the table of commands/command_table.cpp.
bool host_pline(CommandContext& ctx) { return cmd_pline(ctx); }
// These forwarders have external linkage so the command table can reach handlers defined in the
// anonymous namespace.
bool host_pface(CommandContext& ctx) { return cmd_pface(ctx); }
bool host_dim1(CommandContext& ctx) { return cmd_dim1(ctx); }
bool host_hatch(CommandContext& ctx) { return cmd_hatch(ctx); }
bool host_area(CommandContext& ctx) { return cmd_area(ctx); }
bool host_ucs(CommandContext& ctx) { return cmd_ucs(ctx); }
bool host_plan(CommandContext& ctx) { return cmd_plan(ctx); }
bool host_offset(CommandContext& ctx) { return cmd_offset(ctx); }
bool host_qsave(CommandContext& ctx) { return cmd_qsave(ctx); }
bool host_quit(CommandContext& ctx) { return cmd_quit(ctx); }

}  // namespace qvhost
