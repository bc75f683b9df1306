// What entmake and entmod accept: required groups per entity type, defaults for the missing
// optional ones, value checks, table records, extended data.
//
// Angles in entity lists are radians (as entget gives them), except the HATCH boundary arcs and
// pattern lines, which keep the degrees of their DXF form. The DXF writer converts.
#include <algorithm>
#include <cmath>

#include "db/drawing_impl.h"
#include "db/geometry.h"

namespace qvdb::detail {

namespace {

// Default end parameter (42) of an ELLIPSE, so a list that gives neither 41 nor 42 makes the full
// ellipse from 0 to 2π.
const double kTwoPi = 6.283185307179586476925286766559;

std::wstring num(int code) { return std::to_wstring(code); }

// check_kinds refuses a point if any one coordinate is NaN or infinite.
bool finite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Integer codes whose values must fit a signed 16-bit field. check_kinds refuses 70000 in group 70
// but accepts -32768.
bool is16(int code) {
    return (code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
           (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070);
}
// Integer codes held as signed 32 bits, with 1071 as the extended-data long. Codes in neither list
// get no range check.
bool is32(int code) {
    return (code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) ||
           code == 1071;
}

bool valid_lineweight(int64_t w) {
    // Only the listed values pass, the three negative ones included: 25 passes, 24 fails.
    // normalize_record narrows this for layers by refusing -1 and -2.
    static const int kWeights[] = {-3, -2, -1, 0,  5,  9,  13, 15,  18,  20,  25,  30,  35,  40,
                                   50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    return std::find(std::begin(kWeights), std::end(kWeights), w) != std::end(kWeights);
}

// Tag of an attribute: not empty, no spaces.
bool valid_tag(const std::wstring& tag) {
    if (tag.empty()) return false;
    // Control characters below 0x20 are refused along with the space, so a tab also makes the tag
    // invalid.
    return std::none_of(tag.begin(), tag.end(), [](wchar_t c) { return c == L' ' || c < 0x20; });
}

// Builds the stored group list of one entity from its type-specific input groups.
// For single-valued codes the last occurrence wins, as in a host's entmake.
struct Builder {
    // The type's input groups, which get, has and opt read but never change. The Builder holds
    // only references, so both lists must outlive it.
    const std::vector<Group>& in;
    // The stored list under construction. Groups appear in the order of the opt, req, def and unit
    // calls, and that order is the stored order.
    std::vector<Group>& out;
    // Only the first failure message is kept. Later req, unit and fail calls leave it alone, so
    // checks go on running but the caller reports the earliest problem.
    std::wstring error;

    // Scans from the end, so the last occurrence of a code is returned. Null means the code is
    // absent.
    const Group* get(int code) const {
        for (auto it = in.rbegin(); it != in.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }
    bool has(int code) const { return get(code) != nullptr; }
    // Copies the last given group to the output if there is one. The returned pointer points into
    // the input list, not into the output.
    const Group* opt(int code) {
        const Group* g = get(code);
        if (g) out.push_back(*g);
        return g;
    }
    // Like opt, but absence is an error. It returns false without stopping, and callers combine
    // the results while the first message is kept.
    bool req(int code, const wchar_t* what, const std::wstring& type) {
        if (opt(code)) return true;
        if (error.empty()) error = type + L" needs group " + num(code) + L" (" + what + L")";
        return false;
    }
    // The def overloads keep a given group as it is, unchecked, or append the default value of the
    // matching type.
    void def(int code, double v) {
        if (!opt(code)) out.push_back(Group{int16_t(code), v});
    }
    void def(int code, int64_t v) {
        if (!opt(code)) out.push_back(Group{int16_t(code), v});
    }
    void def(int code, const Point3& v) {
        if (!opt(code)) out.push_back(Group{int16_t(code), v});
    }
    void def(int code, const std::wstring& v) {
        if (!opt(code)) out.push_back(Group{int16_t(code), v});
    }
    // A direction that is normalised; a zero one is refused.
    bool unit(int code, const Point3& fallback, const wchar_t* what) {
        // The given group, or the fallback when it is absent, is divided by its length. A length
        // of at most 1e-12, or NaN, fails. Example: (0,0,2) is stored as (0,0,1). A successful
        // call appends the group even when none was given.
        const Group* g = get(code);
        Point3 p = g ? g->point() : fallback;
        double len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (!(len > 1e-12)) {
            if (error.empty()) error = std::wstring(what) + L" (" + num(code) + L") must not be a zero vector";
            return false;
        }
        out.push_back(Group{int16_t(code), Point3{p.x / len, p.y / len, p.z / len}});
        return true;
    }
    // Extrusion defaults to +Z, so a successful call stores a 210 group even when the input had
    // none.
    bool extrusion() { return unit(210, Point3{0, 0, 1}, L"the extrusion direction"); }
    // Searches the output rather than the input, so a value already stored can be reached and
    // changed.
    Group* last(int code) {
        for (auto it = out.rbegin(); it != out.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }
    // Returns false, so callers can write ok = b.fail(...) and keep checking.
    bool fail(std::wstring why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
};

// Takes the last group of the code that holds a real. A group of that code holding another kind is
// skipped, so an earlier real one, or the fallback, is returned.
double real_of(const std::vector<Group>& gs, int code, double fallback) {
    for (auto it = gs.rbegin(); it != gs.rend(); ++it)
        if (it->code == code && std::holds_alternative<double>(it->value)) return it->real();
    return fallback;
}
// Same search as real_of, for groups that hold integers.
int64_t int_of(const std::vector<Group>& gs, int code, int64_t fallback) {
    for (auto it = gs.rbegin(); it != gs.rend(); ++it)
        if (it->code == code && std::holds_alternative<int64_t>(it->value)) return it->integer();
    return fallback;
}

// Text style given in 7 (or TEXTSTYLE): must exist; stored as the table spells it.
bool text_style(Drawing& d, Builder& b, const std::wstring& type, const MakeContext& ctx) {
    // Lookup order is group 7, then ctx.textstyle, then Standard. The pointer avoids a copy and is
    // used only inside this call.
    static const std::wstring kStandard = L"Standard";
    const std::wstring* name = &kStandard;
    if (const Group* g = b.get(7)) name = &g->text();
    else if (ctx.textstyle) name = ctx.textstyle;
    // The record lookup decides whether the style exists. The stored 7 takes the record's own
    // name, not the text as given.
    const TableRecord* rec = d.record(L"STYLE", *name);
    if (!rec) return b.fail(type + L": text style \"" + *name + L"\" does not exist");
    b.out.push_back(Group{7, rec->name()});
    return true;
}

bool dim_style(Drawing& d, Builder& b, const std::wstring& type, const MakeContext& ctx) {
    // The dimension style is chosen the same way: group 3, then ctx.dimstyle, then Standard. It is
    // pushed as group 3 at the point of the call, so its place in the stored list depends on the
    // caller.
    std::wstring name = b.has(3) ? b.get(3)->text() : ctx.dimstyle ? *ctx.dimstyle : L"Standard";
    const TableRecord* rec = d.record(L"DIMSTYLE", name);
    if (!rec) return b.fail(type + L": dimension style \"" + name + L"\" does not exist");
    b.out.push_back(Group{3, rec->name()});
    return true;
}

// The text part shared by TEXT, ATTDEF and ATTRIB (AcDbText).
bool text_body(Drawing& d, Builder& b, const std::wstring& type, bool text_required, const MakeContext& ctx) {
    // The output order follows the calls: 39, 10, 40, 1, 50, 41, 51, 7, 71, 72, 11, 210. The
    // callers append the remaining groups.
    b.opt(39);
    bool ok = b.req(10, L"insertion point", type);
    const Group* h = b.opt(40);
    // A missing height is an error here. MTEXT, unlike these types, falls back to ctx.textsize.
    if (!h) ok = b.fail(type + L" needs group 40 (text height)");
    else if (!(h->real() > 0)) ok = b.fail(type + L": the text height (40) must be above zero");
    // req is evaluated before && ok, so the text is copied even after an earlier failure.
    // Attribute definitions get an empty 1 instead.
    if (text_required) ok = b.req(1, L"text", type) && ok;
    else b.def(1, std::wstring());
    b.def(50, 0.0);
    // The width factor is checked before def copies it, because def stores a given group without
    // looking at its value.
    const Group* w = b.get(41);
    if (w && !(w->real() > 0)) ok = b.fail(type + L": the width factor (41) must be above zero");
    b.def(41, 1.0);
    b.def(51, 0.0);
    if (!text_style(d, b, type, ctx)) ok = false;
    b.def(71, int64_t(0));
    // Alignment 72 is checked from the input and then stored by def below, unchanged when given.
    int64_t h72 = b.has(72) ? b.get(72)->integer() : 0;
    if (h72 < 0 || h72 > 5) ok = b.fail(type + L": horizontal alignment (72) must be 0 to 5");
    b.def(72, int64_t(0));
    int64_t v73 = 0;
    // valign_group picks the vertical alignment code for the type. Its value is only checked here;
    // TEXT's def(73) or attribute_part stores it.
    int valign_code = valign_group(type);
    if (b.has(valign_code)) v73 = b.get(valign_code)->integer();
    if (v73 < 0 || v73 > 3) ok = b.fail(type + L": vertical alignment (" + num(valign_code) + L") must be 0 to 3");
    if (!b.opt(11)) {
        // the alignment point defaults to the insertion point for aligned text, else to the origin
        const Group* p10 = b.get(10);
        // Example: 72=1 and 10=(5,2,0) with no 11 stores 11=(5,2,0). With both alignments 0 it
        // stores (0,0,0).
        b.out.push_back(Group{11, (h72 || v73) && p10 ? p10->point() : Point3{}});
    }
    if (!b.extrusion()) ok = false;
    return ok;
}

bool attribute_part(Builder& b, const std::wstring& type, bool definition) {
    bool ok = true;
    // Only ATTDEF gets group 3, defaulting to empty. ATTRIB lists get no 3 from here.
    if (definition) b.def(3, std::wstring());
    const Group* tag = b.opt(2);
    if (!tag) ok = b.fail(type + L" needs group 2 (tag)");
    else if (!valid_tag(tag->text())) ok = b.fail(type + L": the tag must not be empty or hold spaces");
    // Groups 70, 73 and 74 default to 0 and are copied unchecked when given.
    b.def(70, int64_t(0));
    b.def(73, int64_t(0));
    b.def(74, int64_t(0));
    return ok;
}

bool insert_block_name(Drawing& d, Builder& b, const MakeContext& ctx, const std::wstring& type, bool required) {
    const Group* g = b.get(2);
    // When the block is optional, as for DIMENSION, and no 2 is given, nothing is stored and the
    // call succeeds.
    if (!g) {
        if (required) return b.fail(type + L" needs group 2 (block name)");
        return true;
    }
    const Block* blk = d.block(g->text());
    if (!blk) return b.fail(type + L": block \"" + g->text() + L"\" does not exist");
    // A reference to the block named by ctx.defining_block, compared with same_name, is refused.
    if (ctx.defining_block && same_name(*ctx.defining_block, blk->name))
        return b.fail(type + L": block \"" + blk->name + L"\" cannot refer to itself");
    b.out.push_back(Group{2, blk->name});
    return true;
}

// ---- types with repeated groups

bool lwpolyline(Builder& b) {
    // header groups, then the vertices, then the extrusion
    std::vector<Group> verts;
    // seen records that a vertex exists, so width and bulge groups have a vertex to attach to. n
    // counts the vertices for group 90.
    bool seen = false;
    int n = 0;
    double const_width = 0;
    bool has_const = false;
    // A constant width seeds both widths of every vertex. A 40 or 41 after a vertex still
    // overrides it for that vertex.
    if (const Group* g = b.get(43)) {
        const_width = g->real();
        has_const = true;
        if (const_width < 0) return b.fail(L"LWPOLYLINE: the constant width (43) must not be negative");
    }
    for (const Group& g : b.in) {
        switch (g.code) {
        case 10: {
            Point3 p = g.point();
            // The z of each vertex is dropped. Only header group 38 carries a height, when given.
            p.z = 0;
            verts.push_back(Group{10, p});
            // Each vertex takes four slots: 10, start width 40, end width 41 and bulge 42.
            verts.push_back(Group{40, has_const ? const_width : 0.0});
            verts.push_back(Group{41, has_const ? const_width : 0.0});
            verts.push_back(Group{42, 0.0});
            seen = true;
            ++n;
            break;
        }
        case 40:
        case 41:
        case 42:
            if (!seen) return b.fail(L"LWPOLYLINE: group " + num(g.code) + L" comes before the first vertex (10)");
            // Bulges (42) may be negative; only widths are checked.
            if (g.code != 42 && g.real() < 0) return b.fail(L"LWPOLYLINE: widths must not be negative");
            // code - 39 picks the slot within the last four: 40→1, 41→2, 42→3. Example: after the
            // second vertex verts holds 8 groups, so a 42 replaces index 7, that vertex's bulge.
            verts[verts.size() - 4 + (g.code - 39)] = g;
            break;
        default: break;
        }
    }
    if (n == 0) return b.fail(L"LWPOLYLINE needs at least one vertex (10)");
    // A given 90 must match the counted vertices. The stored 90 is the count.
    if (const Group* c = b.get(90); c && c->integer() != n)
        return b.fail(L"LWPOLYLINE: group 90 says " + std::to_wstring(c->integer()) + L" vertices but the list has " +
                      std::to_wstring(n));
    // Header groups are stored before the vertex slots, so the vertices stay together in the
    // stored list.
    b.out.push_back(Group{90, int64_t(n)});
    b.def(70, int64_t(0));
    b.opt(43);
    b.opt(38);
    b.opt(39);
    for (Group& g : verts) b.out.push_back(std::move(g));
    return b.extrusion();
}

bool spline(Builder& b) {
    std::vector<double> knots, weights;
    std::vector<Point3> ctrl, fit;
    for (const Group& g : b.in) {
        if (g.code == 40) knots.push_back(g.real());
        else if (g.code == 41) weights.push_back(g.real());
        else if (g.code == 10) ctrl.push_back(g.point());
        else if (g.code == 11) fit.push_back(g.point());
    }
    // Degree defaults to 3 when 71 is absent.
    int64_t degree = b.has(71) ? b.get(71)->integer() : 3;
    if (degree < 1 || degree > 25) return b.fail(L"SPLINE: degree (71) must be 1 to 25");
    if (ctrl.empty() && fit.size() < 2) return b.fail(L"SPLINE needs control points (10) or at least two fit points (11)");
    // Degree p needs at least p+1 control points, so degree 3 with 3 points fails.
    if (!ctrl.empty() && int64_t(ctrl.size()) < degree + 1)
        return b.fail(L"SPLINE: degree " + std::to_wstring(degree) + L" needs at least " +
                      std::to_wstring(degree + 1) + L" control points");
    if (!ctrl.empty()) {
        // Knot count is control points plus degree plus one: 5 control points of degree 3 need 9
        // knots.
        size_t want = ctrl.size() + size_t(degree) + 1;
        if (knots.empty()) {
            // With no knots given, geo::clamped_knots supplies them, and the counts agree by
            // construction.
            knots = geo::clamped_knots(int(ctrl.size()), int(degree));
        } else if (knots.size() != want) {
            return b.fail(L"SPLINE: " + std::to_wstring(ctrl.size()) + L" control points of degree " +
                          std::to_wstring(degree) + L" need " + std::to_wstring(want) + L" knots (40)");
        }
        for (size_t i = 1; i < knots.size(); ++i)
            if (knots[i] < knots[i - 1]) return b.fail(L"SPLINE: knots (40) must not decrease");
    } else if (!knots.empty()) {
        return b.fail(L"SPLINE: knots (40) without control points (10)");
    }
    if (!weights.empty() && weights.size() != ctrl.size())
        return b.fail(L"SPLINE: one weight (41) per control point, or none");
    for (double w : weights)
        if (!(w > 0)) return b.fail(L"SPLINE: weights (41) must be above zero");
    auto count_ok = [&](int code, size_t have) {
        const Group* g = b.get(code);
        // A given count group must equal the actual number. Absent counts pass, and all three are
        // written from the lists below.
        return !g || g->integer() == int64_t(have);
    };
    if (!count_ok(72, knots.size()) || !count_ok(73, ctrl.size()) || !count_ok(74, fit.size()))
        return b.fail(L"SPLINE: the counts 72/73/74 do not agree with the knots, control and fit points");
    // The normal is normalised only when given. Otherwise SPLINE stores no 210.
    if (b.has(210) && !b.unit(210, Point3{0, 0, 1}, L"the normal")) return false;
    int64_t flags = b.has(70) ? b.get(70)->integer() : 0;
    // Bit 4 is added to the flags when weights are present. It is not cleared when they are
    // absent.
    if (!weights.empty()) flags |= 4;
    b.out.push_back(Group{70, flags});
    b.out.push_back(Group{71, degree});
    b.out.push_back(Group{72, int64_t(knots.size())});
    b.out.push_back(Group{73, int64_t(ctrl.size())});
    b.out.push_back(Group{74, int64_t(fit.size())});
    b.opt(42);
    b.opt(43);
    b.opt(44);
    b.opt(12);
    b.opt(13);
    // The repeated groups come after all header groups, in a fixed order: knots, weights, control
    // points, fit points. This holds however they were interleaved in the input.
    for (double k : knots) b.out.push_back(Group{40, k});
    for (double w : weights) b.out.push_back(Group{41, w});
    for (const Point3& p : ctrl) b.out.push_back(Group{10, p});
    for (const Point3& p : fit) b.out.push_back(Group{11, p});
    return true;
}

bool leader(Drawing& d, Builder& b, const MakeContext& ctx) {
    std::vector<Point3> pts;
    for (const Group& g : b.in)
        if (g.code == 10) pts.push_back(g.point());
    // At least two vertices are needed. The stored 76 is taken from the list, not from the input.
    if (pts.size() < 2) return b.fail(L"LEADER needs at least two vertices (10)");
    if (const Group* c = b.get(76); c && c->integer() != int64_t(pts.size()))
        return b.fail(L"LEADER: group 76 does not agree with the number of vertices");
    // The dimension style is resolved first, so its group 3 comes before the type's other groups.
    if (!dim_style(d, b, L"LEADER", ctx)) return false;
    b.def(71, int64_t(1));
    b.def(72, int64_t(0));
    b.def(73, int64_t(3));
    b.def(74, int64_t(1));
    b.def(75, int64_t(0));
    b.def(40, 0.0);
    b.def(41, 0.0);
    b.out.push_back(Group{76, int64_t(pts.size())});
    for (const Point3& p : pts) b.out.push_back(Group{10, p});
    b.opt(77);
    b.opt(340);
    if (!b.extrusion()) return false;
    // The horizontal direction is stored normalised even when absent, as (1,0,0).
    if (!b.unit(211, Point3{1, 0, 0}, L"the horizontal direction")) return false;
    b.def(212, Point3{});
    b.def(213, Point3{});
    return true;
}

bool hatch(Builder& b, const MakeContext& ctx) {
    geo::Hatch h;
    std::wstring err;
    // geo::parse_hatch reads boundaries and pattern from the input. Its message is prefixed with
    // the type.
    if (!geo::parse_hatch(b.in, h, &err)) return b.fail(L"HATCH: " + err);
    double len = std::sqrt(h.normal.x * h.normal.x + h.normal.y * h.normal.y + h.normal.z * h.normal.z);
    if (!(len > 1e-12)) return b.fail(L"HATCH: the extrusion direction (210) must not be a zero vector");
    h.normal = Point3{h.normal.x / len, h.normal.y / len, h.normal.z / len};
    // The pattern name default applies only when no 2 was given: a solid fill gets SOLID,
    // otherwise ctx.hpname if set, else whatever parse_hatch left.
    if (!b.has(2)) {
        if (h.solid) {
            h.pattern = L"SOLID";
        } else if (ctx.hpname) {
            h.pattern = *ctx.hpname;
        }
    }
    // A pattern named SOLID, in any spelling same_name accepts, makes the fill solid even when the
    // solid flag was 0.
    if (same_name(h.pattern, L"SOLID")) h.solid = 1;
    // The scale is checked only for pattern fills.
    if (!h.solid && !(h.scale > 0)) return b.fail(L"HATCH: the pattern scale or spacing (41) must be above zero");
    // A pattern fill with no pattern lines gets them from geo::default_pattern_lines.
    if (!h.solid && h.lines.empty()) geo::default_pattern_lines(h);
    // write_hatch appends the whole hatch after the common groups. HATCH uses no opt or def calls.
    geo::write_hatch(h, b.out);
    return true;
}

}  // namespace

// Only ASCII a–z are raised; other characters keep their case, so L"layer1é" gives L"LAYER1é".
std::wstring ascii_upper(const std::wstring& s) {
    std::wstring out(s);
    for (wchar_t& c : out)
        if (c >= L'a' && c <= L'z') c = wchar_t(c - 32);
    return out;
}

bool is_entity_type(const std::wstring& t) { return entity_kind(t) != EntityKind::Unknown; }

bool is_table_type(const std::wstring& t) {
    // These are the seven tables that normalize_record builds; the two lists must stay in step.
    return t == L"LAYER" || t == L"LTYPE" || t == L"STYLE" || t == L"APPID" || t == L"DIMSTYLE" || t == L"UCS" ||
           t == L"VIEW";
}

bool is_stream_type(const std::wstring& t) { return has_trait(t, kRepeatedGroups); }

// These are the nine codes that normalize_entity splits off before handling the type's own groups.
// This list and that switch must stay in step.
bool is_common_code(int code) {
    return code == 8 || code == 6 || code == 62 || code == 370 || code == 48 || code == 60 || code == 420 ||
           code == 440 || code == 67;
}

// Checks each group's value against the kind of its code, converting in place where allowed. It
// returns at the first failure.
Status check_kinds(std::vector<Group>& groups) {
    for (Group& g : groups) {
        // -3 only marks the start of extended data and carries no value to check.
        if (g.code == -3) continue;
        ValueKind k = value_kind(g.code);
        bool ok = false;
        switch (k) {
        case ValueKind::Text: ok = std::holds_alternative<std::wstring>(g.value); break;
        case ValueKind::Real:
            // An integer given for a real code becomes a double, so 5 in group 40 is stored as
            // 5.0. The reverse conversion is not done.
            if (const int64_t* i = std::get_if<int64_t>(&g.value)) g.value = double(*i);
            ok = std::holds_alternative<double>(g.value);
            if (ok && !std::isfinite(g.real())) return Status::fail(L"group " + num(g.code) + L" is not a finite number");
            break;
        case ValueKind::Point:
            ok = std::holds_alternative<Point3>(g.value);
            if (ok && !finite(g.point())) return Status::fail(L"group " + num(g.code) + L" is not a finite point");
            break;
        case ValueKind::Integer:
        case ValueKind::Handle: ok = std::holds_alternative<int64_t>(g.value); break;
        }
        if (!ok) {
            static const wchar_t* const kNames[] = {L"a text", L"a real number", L"a point", L"an integer",
                                                    L"an entity name"};
            // kNames is indexed by int(k), so its entries must follow the order of ValueKind's
            // values.
            return Status::fail(L"group " + num(g.code) + L" must hold " + kNames[int(k)]);
        }
        // Range checks apply to Integer only. Handle values get none.
        if (k == ValueKind::Integer) {
            int64_t v = g.integer();
            // Example: 40000 is refused in group 70 but passes in group 90, which only the 32-bit
            // check covers.
            if (is16(g.code) && (v < -32768 || v > 32767))
                return Status::fail(L"group " + num(g.code) + L" is out of the 16-bit range");
            if (is32(g.code) && (v < INT32_MIN || v > INT32_MAX))
                return Status::fail(L"group " + num(g.code) + L" is out of the 32-bit range");
        }
    }
    return Status{};
}

Status take_xdata(Drawing& d, std::vector<Group>& groups, std::vector<XData>& xdata) {
    // Everything after the first -3 counts as extended data. A list without -3 leaves xdata
    // untouched.
    auto start = std::find_if(groups.begin(), groups.end(), [](const Group& g) { return g.code == -3; });
    if (start == groups.end()) return Status{};
    XData* cur = nullptr;
    int depth = 0;
    for (auto it = start + 1; it != groups.end(); ++it) {
        const Group& g = *it;
        if (g.code == 1001) {
            // A 1001 inside open braces is refused, so a brace pair cannot span two applications.
            if (depth != 0) return Status::fail(L"extended data: unbalanced braces (1002)");
            const TableRecord* app = d.record(L"APPID", g.text());
            if (!app) return Status::fail(L"extended data: application \"" + g.text() + L"\" is not registered");
            // An application given twice is matched by same_name against the registered spelling.
            auto same = std::find_if(xdata.begin(), xdata.end(), [&](const XData& x) { return same_name(x.app, app->name()); });
            if (same != xdata.end()) {
                // The earlier groups of an application already present are replaced, not added to,
                // and the other applications are left as they are.
                same->groups.clear();
                cur = &*same;
            } else {
                // The registered spelling of the application name is stored, not the spelling
                // given.
                xdata.push_back(XData{app->name(), {}});
                // Taken after push_back, since the push may move the vector's elements.
                cur = &xdata.back();
            }
            continue;
        }
        static const int kCodes[] = {1000, 1002, 1003, 1004, 1005, 1010, 1011, 1012, 1013,
                                     1040, 1041, 1042, 1070, 1071};
        // These are the only extended-data codes accepted. Any other code after -3 fails, even a
        // common entity code.
        if (std::find(std::begin(kCodes), std::end(kCodes), g.code) == std::end(kCodes))
            return Status::fail(L"extended data: group " + num(g.code) + L" is not an extended data group");
        // Extended-data groups before the first 1001 have no application to belong to.
        if (!cur) return Status::fail(L"extended data must start with an application name (1001)");
        if (g.code == 1002) {
            if (g.text() == L"{") ++depth;
            else if (g.text() == L"}") {
                // Example: "{", "}", "}" drops depth to -1 and fails at the second closing brace.
                if (--depth < 0) return Status::fail(L"extended data: unbalanced braces (1002)");
            } else {
                return Status::fail(L"extended data: group 1002 holds \"{\" or \"}\"");
            }
        }
        if (g.code == 1000 && g.text().size() > 255)
            return Status::fail(L"extended data: a 1000 string holds at most 255 characters");
        // 1002 groups are kept in the application's list along with the data.
        cur->groups.push_back(g);
    }
    // An unclosed "{" at the end of the list also fails.
    if (depth != 0) return Status::fail(L"extended data: unbalanced braces (1002)");
    // The -3 marker and all groups after it leave the entity's list only after every check has
    // passed.
    groups.erase(start, groups.end());
    return Status{};
}

Status normalize_entity(Drawing& d, const std::wstring& type, std::vector<Group>& groups, const MakeContext& ctx) {
    const EntityKind k = entity_kind(type);
    if (k == EntityKind::Unknown) return Status::fail(L"unknown entity type " + type);
    // ---- groups every entity may carry
    // scratch lists keep their capacity between calls; the stored list is sized exactly at the end
    // (MinGW's runtime cannot destroy a thread_local object when a host command's thread ends:
    // there the lists are the call's own)
#if defined(_WIN32)
    std::vector<Group> out, own;
#else
    thread_local std::vector<Group> out, own;
#endif
    // These lists may still hold groups from an earlier call that returned early, so they are
    // cleared before use.
    out.clear();
    own.clear();
    const Group* layer = nullptr;
    const Group *ltype = nullptr, *color = nullptr, *weight = nullptr, *ltscale = nullptr, *visible = nullptr,
                *truecolor = nullptr, *transparency = nullptr;
    // the type's own groups are moved, not copied: the caller drops `groups` unless it gets them back
    for (Group& g : groups) {
        // For a repeated common code the last occurrence wins, because the pointer is overwritten.
        // The pointers stay valid: groups is not resized here, and only the other groups are moved
        // out of it.
        switch (g.code) {
        case 8: layer = &g; break;
        case 6: ltype = &g; break;
        case 62: color = &g; break;
        case 370: weight = &g; break;
        case 48: ltscale = &g; break;
        case 60: visible = &g; break;
        case 420: truecolor = &g; break;
        case 440: transparency = &g; break;
        case 67:
            // Any nonzero 67 is refused. A 0 is accepted but not stored.
            if (g.integer() != 0) return Status::fail(type + L": only model space entities can be made (67)");
            break;
        default: own.push_back(std::move(g)); break;
        }
    }
    std::wstring layer_name;
    // Layer choice: an explicit 8, then for VERTEX and SEQEND the parent's 8 (or 0 when the parent
    // has none), then ctx.clayer, then 0.
    if (layer) {
        layer_name = layer->text();
    } else if (ctx.parent && (k == EntityKind::Vertex || k == EntityKind::SeqEnd)) {
        const Group* pl = ctx.parent->find(8);
        layer_name = pl ? pl->text() : L"0";
    } else if (ctx.clayer) {
        layer_name = *ctx.clayer;
    } else {
        layer_name = L"0";
    }
    if (!valid_name(layer_name)) return Status::fail(type + L": \"" + layer_name + L"\" is not a valid layer name");
    const TableRecord* layer_rec = d.record(L"LAYER", layer_name);
    // A known layer is stored with its record's spelling. An unknown one is stored as given and
    // created at the end, only if the whole list passes.
    out.push_back(Group{8, layer_rec ? layer_rec->name() : layer_name});
    if (ltype) {
        const TableRecord* rec = d.record(L"LTYPE", ltype->text());
        if (!rec) return Status::fail(type + L": linetype \"" + ltype->text() + L"\" is not loaded");
        out.push_back(Group{6, rec->name()});
    }
    if (color) {
        // The colour is stored as given if it lies in 0 to 256.
        if (color->integer() < 0 || color->integer() > 256)
            return Status::fail(type + L": colour (62) must be 0 to 256");
        out.push_back(*color);
    }
    if (weight) {
        if (!valid_lineweight(weight->integer())) return Status::fail(type + L": invalid lineweight (370)");
        out.push_back(*weight);
    }
    if (ltscale) {
        if (!(ltscale->real() > 0)) return Status::fail(type + L": linetype scale (48) must be above zero");
        out.push_back(*ltscale);
    }
    if (visible) {
        if (visible->integer() != 0 && visible->integer() != 1)
            return Status::fail(type + L": visibility (60) must be 0 or 1");
        out.push_back(*visible);
    }
    // True colour and transparency get no value check here.
    if (truecolor) out.push_back(*truecolor);
    if (transparency) out.push_back(*transparency);

    // ---- the type's own groups
    Builder b{own, out, {}};
    bool ok = true;
    switch (k) {
    case EntityKind::Line: {
        b.opt(39);
        // Bitwise & instead of && makes both req calls run, so both points are copied and the
        // first missing one is reported.
        ok = b.req(10, L"start point", type) & b.req(11, L"end point", type);
        // extrusion() comes before && ok so it runs, and stores 210, even after an earlier
        // failure. The switch uses this order throughout.
        ok = b.extrusion() && ok;
        break;
    }
    case EntityKind::Point: {
        b.opt(39);
        ok = b.req(10, L"location", type);
        ok = b.extrusion() && ok;
        b.opt(50);
        break;
    }
    case EntityKind::Circle:
    case EntityKind::Arc: {
        b.opt(39);
        ok = b.req(10, L"centre", type);
        const Group* r = b.opt(40);
        if (!r) ok = b.fail(type + L" needs group 40 (radius)");
        else if (!(r->real() > 0)) ok = b.fail(type + L": the radius (40) must be above zero");
        ok = b.extrusion() && ok;
        // Angles 50 and 51 are required for ARC only and are not range-checked.
        if (k == EntityKind::Arc) {
            ok = b.req(50, L"start angle", type) && ok;
            ok = b.req(51, L"end angle", type) && ok;
        }
        break;
    }
    case EntityKind::Text: {
        ok = text_body(d, b, type, true, ctx);
        // TEXT stores the vertical alignment 73 after the text body, defaulting to 0.
        b.def(73, int64_t(0));
        break;
    }
    case EntityKind::AttDef:
    case EntityKind::Attrib: {
        bool def = k == EntityKind::AttDef;
        // An ATTDEF may have empty default text, but an ATTRIB must give group 1.
        ok = text_body(d, b, type, !def, ctx);
        ok = attribute_part(b, type, def) && ok;
        break;
    }
    case EntityKind::MText: {
        ok = b.req(10, L"insertion point", type);
        // The height is the last real 40 given, else ctx.textsize, and must be above zero.
        // Example: no 40 and textsize 2.5 stores 40=2.5.
        double h = real_of(own, 40, 0);
        if (!b.has(40)) h = ctx.textsize;
        if (!(h > 0)) ok = b.fail(L"MTEXT: the text height (40) must be above zero");
        out.push_back(Group{40, h});
        b.def(41, 0.0);
        b.opt(46);
        // Attachment defaults to 1 and must be 1 to 9.
        int64_t attach = int_of(own, 71, 1);
        if (attach < 1 || attach > 9) ok = b.fail(L"MTEXT: attachment point (71) must be 1 to 9");
        out.push_back(Group{71, attach});
        b.def(72, int64_t(1));
        std::wstring text;
        bool any = false;
        // The text is joined in order: each 3 group, then the last 1. Example: 3="ab", 3="cd",
        // 1="ef" stores 1="abcdef" and no 3 groups.
        for (const Group& g : own)
            if (g.code == 3) text += g.text(), any = true;
        if (const Group* g = b.get(1)) text += g->text(), any = true;
        if (!any) ok = b.fail(L"MTEXT needs group 1 (text)");
        out.push_back(Group{1, std::move(text)});
        if (!text_style(d, b, type, ctx)) ok = false;
        ok = b.extrusion() && ok;
        if (const Group* dir = b.get(11)) {
            const Point3& p = dir->point();
            // A nonzero direction is stored normalised. A zero one is dropped rather than refused.
            if (p.x != 0 || p.y != 0 || p.z != 0) ok = b.unit(11, p, L"the text direction") && ok;
        }
        b.opt(50);
        b.def(73, int64_t(1));
        b.def(44, 1.0);
        break;
    }
    case EntityKind::Solid:
    case EntityKind::Trace:
    case EntityKind::Face3D: {
        // 3DFACE takes neither thickness nor extrusion.
        if (k != EntityKind::Face3D) b.opt(39);
        ok = b.req(10, L"first corner", type) & b.req(11, L"second corner", type) & b.req(12, L"third corner", type);
        // A missing fourth corner repeats the third, so a triangle is stored with 13 equal to 12.
        if (!b.opt(13)) {
            if (const Group* p12 = b.get(12)) out.push_back(Group{13, p12->point()});
        }
        if (k == EntityKind::Face3D) {
            int64_t f = int_of(own, 70, 0);
            // Only the four low flag bits are allowed: 15 passes, 16 fails.
            if (f < 0 || f > 15) ok = b.fail(L"3DFACE: invisible edge flags (70) must be 0 to 15");
            out.push_back(Group{70, f});
        } else {
            ok = b.extrusion() && ok;
        }
        break;
    }
    case EntityKind::LwPolyline: {
        ok = lwpolyline(b);
        break;
    }
    case EntityKind::Polyline: {
        // 66=1 is stored first in every POLYLINE, whatever the input says.
        out.push_back(Group{66, int64_t(1)});
        b.def(10, Point3{});
        b.opt(39);
        int64_t flags = int_of(own, 70, 0);
        // At most one of bits 8, 16 and 64 may be set. Example: flags 24 sets 8 and 16 and is
        // refused.
        int kinds = ((flags & 8) ? 1 : 0) + ((flags & 16) ? 1 : 0) + ((flags & 64) ? 1 : 0);
        if (flags < 0 || kinds > 1) ok = b.fail(L"POLYLINE: flags (70) mix 3D polyline, mesh and polyface");
        out.push_back(Group{70, flags});
        b.def(40, 0.0);
        b.def(41, 0.0);
        int64_t m = int_of(own, 71, 0), n = int_of(own, 72, 0);
        // Mesh sizes are checked only when bit 16 is set. Otherwise 71 and 72 are stored as given,
        // or as 0.
        if ((flags & 16) && (m < 2 || n < 2 || m > 256 || n > 256))
            ok = b.fail(L"POLYLINE: a polygon mesh needs 71 and 72 between 2 and 256");
        out.push_back(Group{71, m});
        out.push_back(Group{72, n});
        b.def(73, int64_t(0));
        b.def(74, int64_t(0));
        b.def(75, int64_t(0));
        ok = b.extrusion() && ok;
        break;
    }
    case EntityKind::Vertex: {
        // VERTEX needs its POLYLINE in ctx.parent. The parent's flags decide which kind of vertex
        // is built.
        if (!ctx.parent) return Status::fail(L"VERTEX outside a POLYLINE");
        int64_t pf = int_of(ctx.parent->groups, 70, 0);
        int64_t f = int_of(own, 70, 0);
        if (f < 0) ok = b.fail(L"VERTEX: flags (70) must not be negative");
        if (pf & 64) {
            // In a polyface, bit 128 without bit 64 marks a face record. Any other vertex there is
            // a polyface vertex.
            if ((f & 128) && !(f & 64)) {
                // face record: vertex numbers 71-74 (negative hides the edge that starts there)
                b.def(10, Point3{});
                // A face record's stored flags are exactly 128; any other bits given are dropped.
                out.push_back(Group{70, int64_t(128)});
                for (int code = 71; code <= 74; ++code) {
                    int64_t idx = int_of(own, code, 0);
                    if (code <= 72 && idx == 0) ok = b.fail(L"VERTEX: a face record needs vertex numbers 71 and 72");
                    // Each index must lie within ctx.polyface_vertices in absolute value, and 0 is
                    // allowed for 73 and 74. Example: with 4 vertices defined, 71=-5 fails.
                    if (std::llabs(idx) > ctx.polyface_vertices)
                        ok = b.fail(L"VERTEX: face record refers to vertex " + std::to_wstring(std::llabs(idx)) +
                                    L" but only " + std::to_wstring(ctx.polyface_vertices) + L" are defined");
                    out.push_back(Group{int16_t(code), idx});
                }
            } else {
                ok = b.req(10, L"location", type);
                // Polyface vertices get bits 64 and 128 added, so flags 0 become 192.
                out.push_back(Group{70, int64_t(f | 192)});
            }
        } else if (pf & 16) {
            ok = b.req(10, L"location", type);
            // Mesh vertices get bit 64 added; 3D polyline vertices below get bit 32.
            out.push_back(Group{70, int64_t(f | 64)});
        } else if (pf & 8) {
            ok = b.req(10, L"location", type);
            out.push_back(Group{70, int64_t(f | 32)});
        } else {
            ok = b.req(10, L"location", type);
            // Plain 2D vertices take their default widths from the parent's 40 and 41. A POLYLINE
            // with 40=1 gives each vertex without a 40 a start width of 1.
            double w0 = real_of(ctx.parent->groups, 40, 0), w1 = real_of(ctx.parent->groups, 41, 0);
            if (real_of(own, 40, 0) < 0 || real_of(own, 41, 0) < 0) ok = b.fail(L"VERTEX: widths must not be negative");
            b.def(40, w0);
            b.def(41, w1);
            b.def(42, 0.0);
            out.push_back(Group{70, f});
            b.def(50, 0.0);
        }
        break;
    }
    case EntityKind::SeqEnd: {
        // nothing of its own
        break;
    }
    case EntityKind::Insert: {
        const Group* attribs = b.get(66);
        // 66 is kept only when it is 1; any other value is dropped.
        if (attribs && attribs->integer() == 1) out.push_back(*attribs);
        ok = insert_block_name(d, b, ctx, type, true);
        ok = b.req(10, L"insertion point", type) && ok;
        for (int code : {41, 42, 43}) {
            const Group* s = b.get(code);
            // Zero scales are refused; negative ones pass.
            if (s && s->real() == 0) ok = b.fail(L"INSERT: scale factors (41-43) must not be zero");
            b.def(code, 1.0);
        }
        b.def(50, 0.0);
        // Columns and rows default to 0 and must not be negative.
        int64_t cols = int_of(own, 70, 0), rows = int_of(own, 71, 0);
        if (cols < 0 || rows < 0) ok = b.fail(L"INSERT: column and row counts (70, 71) must not be negative");
        out.push_back(Group{70, cols});
        out.push_back(Group{71, rows});
        b.def(44, 0.0);
        b.def(45, 0.0);
        ok = b.extrusion() && ok;
        break;
    }
    case EntityKind::Ellipse: {
        ok = b.req(10, L"centre", type);
        const Group* axis = b.opt(11);
        if (!axis) ok = b.fail(L"ELLIPSE needs group 11 (major axis end point)");
        else if (axis->point().x == 0 && axis->point().y == 0 && axis->point().z == 0)
            ok = b.fail(L"ELLIPSE: the major axis (11) must not be a zero vector");
        ok = b.extrusion() && ok;
        const Group* ratio = b.opt(40);
        if (!ratio) ok = b.fail(L"ELLIPSE needs group 40 (axis ratio)");
        else if (!(ratio->real() > 0 && ratio->real() <= 1)) ok = b.fail(L"ELLIPSE: the axis ratio (40) must be above 0 and at most 1");
        b.def(41, 0.0);
        // The parameters default to 0 and 2π, a full ellipse.
        b.def(42, kTwoPi);
        break;
    }
    case EntityKind::XLine:
    case EntityKind::Ray: {
        ok = b.req(10, L"base point", type);
        if (!b.has(11)) ok = b.fail(type + L" needs group 11 (direction)");
        else ok = b.unit(11, Point3{}, L"the direction") && ok;
        break;
    }
    case EntityKind::Spline: {
        ok = spline(b);
        break;
    }
    case EntityKind::Leader: {
        ok = leader(d, b, ctx);
        break;
    }
    case EntityKind::Hatch: {
        ok = hatch(b, ctx);
        break;
    }
    case EntityKind::Dimension: {
        // DIMENSION may omit its block. A block that is given must exist and must not refer to
        // itself.
        ok = insert_block_name(d, b, ctx, type, false);
        b.def(10, Point3{});
        b.def(11, Point3{});
        b.opt(12);
        int64_t kind = int_of(own, 70, 0);
        // The low four bits hold the type and must be 0 to 6; the higher bits are flags. Example:
        // 33 gives type 1 and passes, 7 fails.
        if (kind < 0 || (kind & 15) > 6) ok = b.fail(L"DIMENSION: type (70) must be 0 to 6 plus flags");
        out.push_back(Group{70, kind});
        // Attachment defaults to 5 for dimensions.
        int64_t attach = int_of(own, 71, 5);
        if (attach < 1 || attach > 9) ok = b.fail(L"DIMENSION: attachment point (71) must be 1 to 9");
        out.push_back(Group{71, attach});
        b.opt(72);
        b.opt(41);
        b.def(42, 0.0);
        b.def(1, std::wstring());
        b.opt(53);
        b.opt(51);
        ok = b.extrusion() && ok;
        ok = dim_style(d, b, type, ctx) && ok;
        // The remaining points and values are copied only when given, after the dimension style.
        for (int code : {13, 14, 15, 16, 40, 50, 52}) b.opt(code);
        break;
    }
    case EntityKind::Solid3D: {
        // 70 defaults to 1. The 1 and 3 groups are copied in input order, so several of each keep
        // their sequence.
        b.def(70, int64_t(1));
        for (const Group& g : own)
            if (g.code == 1 || g.code == 3) out.push_back(g);
        break;
    }
    case EntityKind::Unknown: {
        return Status::fail(L"unknown entity type " + type);
    }
    }
    // Only here does a failure return, so every check above has run and b.error holds the first
    // message. The fallback text covers a failure that set no message.
    if (!ok) return Status::fail(b.error.empty() ? type + L": invalid list" : b.error);

    // everything checked: now a missing layer may be created
    if (!layer_rec) {
        // The new layer gets colour 7, linetype Continuous, plot flag 1 and lineweight -3. It is
        // made only after every check has passed, so a refused list creates nothing.
        d.put_record(L"LAYER", {Group{2, layer_name}, Group{70, int64_t(0)}, Group{62, int64_t(7)},
                                Group{6, std::wstring(L"Continuous")}, Group{290, int64_t(1)}, Group{370, int64_t(-3)}});
    }
    // Clearing and shrinking before the reserve sizes the stored list to exactly out.size(), while
    // out keeps its capacity for the next call.
    groups.clear();
    groups.shrink_to_fit();
    groups.reserve(out.size());
    for (Group& g : out) groups.push_back(std::move(g));
    // out now holds moved-from groups. Clearing leaves the scratch lists empty between calls.
    out.clear();
    own.clear();
    return Status{};
}

// Builds a table record in place: name and flags first, then the table's own groups. An unknown
// table fails.
Status normalize_record(Drawing& d, const std::wstring& table, std::vector<Group>& groups) {
    std::vector<Group> out;
    Builder b{groups, out, {}};
    // The last 2 given is the name, and it must pass valid_name.
    const Group* name = b.get(2);
    if (!name) return Status::fail(table + L" needs group 2 (name)");
    if (!valid_name(name->text())) return Status::fail(L"\"" + name->text() + L"\" is not a valid " + table + L" name");
    out.push_back(*name);
    int64_t flags = int_of(groups, 70, 0);
    if (flags < 0) return Status::fail(table + L": flags (70) must not be negative");
    out.push_back(Group{70, flags});
    if (table == L"LAYER") {
        int64_t color = int_of(groups, 62, 7);
        // 0 is refused. A negative colour is kept, its sign meaning the layer is off, as the
        // message states.
        if (color == 0 || color < -255 || color > 255) return Status::fail(L"LAYER: colour (62) must be 1 to 255 (negative: off)");
        out.push_back(Group{62, color});
        // The linetype defaults to Continuous and must exist in the LTYPE table.
        std::wstring lt = b.has(6) ? b.get(6)->text() : L"Continuous";
        const TableRecord* rec = d.record(L"LTYPE", lt);
        if (!rec) return Status::fail(L"LAYER: linetype \"" + lt + L"\" is not loaded");
        out.push_back(Group{6, rec->name()});
        int64_t plot = int_of(groups, 290, 1);
        if (plot != 0 && plot != 1) return Status::fail(L"LAYER: plot flag (290) must be 0 or 1");
        out.push_back(Group{290, plot});
        int64_t lw = int_of(groups, 370, -3);
        // -3 is the default and is accepted; -1 and -2, valid for entities, are refused here.
        if (!valid_lineweight(lw) || lw == -1 || lw == -2) return Status::fail(L"LAYER: invalid lineweight (370)");
        out.push_back(Group{370, lw});
    } else if (table == L"LTYPE") {
        // 3 defaults to empty and 72 to 65. Given values are copied unchecked.
        b.def(3, std::wstring());
        b.def(72, int64_t(65));
        // elements: 49 length, then 74 and the shape/text groups that belong to it
        std::vector<Group> elements;
        int count = 0;
        double total = 0;
        size_t flag_at = 0;  // position of the current element's 74
        for (const Group& g : groups) {
            // Each 49 opens an element and reserves a 74 slot right after it, defaulting to 0.
            // total sums the absolute lengths, so 0.5 and -0.25 give 0.75.
            if (g.code == 49) {
                elements.push_back(g);
                flag_at = elements.size();
                elements.push_back(Group{74, int64_t(0)});
                total += std::fabs(g.real());
                ++count;
            } else if (count && g.code == 74) {
                // A 74 replaces the placeholder of the current element. A second 74 for the same
                // element replaces the first.
                elements[flag_at] = g;
            } else if (count && (g.code == 75 || g.code == 340 || g.code == 46 || g.code == 50 || g.code == 44 ||
                                 g.code == 45 || g.code == 9)) {
                // Shape and text groups follow their element. These codes before the first 49 are
                // ignored, since count is still 0.
                elements.push_back(g);
            }
        }
        // A given 73 must match the number of 49 groups. The stored 73 is that number.
        if (const Group* c = b.get(73); c && c->integer() != count)
            return Status::fail(L"LTYPE: group 73 does not agree with the number of dash lengths (49)");
        out.push_back(Group{73, int64_t(count)});
        const Group* len = b.get(40);
        // The pattern length 40 is the one given, else the sum of absolute dash lengths.
        out.push_back(Group{40, len ? len->real() : total});
        for (Group& g : elements) out.push_back(std::move(g));
    } else if (table == L"STYLE") {
        const Group* h = b.get(40);
        // A fixed height of 0 is allowed; a negative one fails.
        if (h && h->real() < 0) return Status::fail(L"STYLE: fixed height (40) must not be negative");
        b.def(40, 0.0);
        const Group* w = b.get(41);
        if (w && !(w->real() > 0)) return Status::fail(L"STYLE: width factor (41) must be above zero");
        b.def(41, 1.0);
        b.def(50, 0.0);
        b.def(71, int64_t(0));
        // Defaults: 42=2.5, 3="txt", 4 empty.
        b.def(42, 2.5);
        b.def(3, std::wstring(L"txt"));
        b.def(4, std::wstring());
    } else if (table == L"APPID") {
        // name and flags only
    } else if (table == L"DIMSTYLE") {
        // Every other group is copied unchecked, in input order. 5 and 105 are dropped, and 2 and
        // 70 are already stored.
        for (const Group& g : groups)
            if (g.code != 2 && g.code != 70 && g.code != 5 && g.code != 105) out.push_back(g);
    } else if (table == L"UCS") {
        b.def(10, Point3{});
        // The axes are normalised, with defaults (1,0,0) and (0,1,0). A zero axis fails with the
        // Builder's message.
        if (!b.unit(11, b.has(11) ? b.get(11)->point() : Point3{1, 0, 0}, L"UCS X axis")) return Status::fail(b.error);
        if (!b.unit(12, b.has(12) ? b.get(12)->point() : Point3{0, 1, 0}, L"UCS Y axis")) return Status::fail(b.error);
    } else if (table == L"VIEW") {
        // These defaults apply when VIEWSIZE or VIEWCTR is absent or holds another kind.
        double size = 297;
        Point3 centre{210, 148.5, 0};
        if (auto v = d.var(L"VIEWSIZE"); v && std::holds_alternative<double>(v->value)) size = std::get<double>(v->value);
        if (auto v = d.var(L"VIEWCTR"); v && std::holds_alternative<Point3>(v->value)) centre = std::get<Point3>(v->value);
        centre.z = 0;
        b.def(40, size);
        b.def(10, centre);
        // The width keeps a 420:297 ratio to the height: 297 gives 420, and 100 gives about 141.4.
        b.def(41, size * 420.0 / 297.0);
        b.def(11, Point3{0, 0, 1});
        b.def(12, Point3{});
        b.def(42, 50.0);
        b.def(43, 0.0);
        b.def(44, 0.0);
        b.def(50, 0.0);
        b.def(71, int64_t(0));
    } else {
        return Status::fail(L"records of table " + table + L" cannot be made");
    }
    // The given list is replaced by the built one.
    groups = std::move(out);
    return Status{};
}

}  // namespace qvdb::detail
