// The host's first commands: ZOOM, ERASE, LAYER, LINETYPE, CMDBAR, MENUUNLOAD, LINE, CIRCLE, POINT.
#include <utility>
#include <cmath>

#include "session/host_state.h"
#include "session/input.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "session/number_format.h"
#include "commands/engine.h"
#include "commands/support.h"
#include "db/drawing.h"
#include "io/lin_file.h"
#include "session/text_file.h"

namespace qvhost {
namespace {

using qvdb::Group;
using qvdb::Point3;

// Screen proportions of the stand-in view: width = VIEWSIZE * kAspect.
constexpr double kAspect = 1.5;

// The centre and height that ZOOM Previous restores; the width is never stored because it always
// follows from the height times kAspect.
struct View {
    Point3 centre;
    double height;
};
// History of views that set_view replaced, newest at the back. set_view caps it at ten entries and
// ZOOM Previous pops from it. It is a single global, so it is shared by every drawing the host
// session works on.
std::vector<View> g_previous_views;

// Reads VIEWCTR and VIEWSIZE from the drawing. A variable that is missing leaves its member
// value-initialised, so the centre is the origin and the height is 0. A variable holding another
// variant alternative makes std::get throw.
View current_view() {
    const qvdb::Drawing& dwg = drawing();
    View v{};
    if (auto c = dwg.var(L"VIEWCTR")) v.centre = std::get<Point3>(c->value);
    if (auto s = dwg.var(L"VIEWSIZE")) v.height = std::get<double>(s->value);
    return v;
}

void set_view(const Point3& centre, double height) {
    // Written as !(height > 0) so that NaN is refused along with zero and negatives. A refused
    // height returns before the history push, so the view and the Previous stack both stay
    // untouched.
    if (!(height > 0) || !std::isfinite(height)) return;
    // The outgoing view is saved before anything is overwritten, so ZOOM Previous can return to
    // it.
    g_previous_views.push_back(current_view());
    // The eleventh push drops the oldest entry from the front, so the stack never holds more than
    // ten views.
    if (g_previous_views.size() > 10) g_previous_views.erase(g_previous_views.begin());
    qvdb::Drawing& dwg = drawing();
    dwg.force_var(L"VIEWCTR", qvdb::Drawing::Var{5009, centre, false});
    dwg.force_var(L"VIEWSIZE", qvdb::Drawing::Var{5001, height, true});
}

// Fits a box into the view. Negative spans are clamped to 0, and the height is the larger of the
// box height and the width divided by kAspect. For example, a box from (0,0) to (300,100) gives
// w=300, h=100 and w/1.5=200, so the height is 200 and the centre is (150,50).
void view_box(const Point3& lo, const Point3& hi) {
    double w = std::max(hi.x - lo.x, 0.0), h = std::max(hi.y - lo.y, 0.0);
    double height = std::max(h, w / kAspect);
    // A box that is a single point would give height 0, which set_view refuses, so it is shown
    // with height 1 instead.
    if (height <= 0) height = 1;
    set_view(Point3{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0}, height);
}

// Uses the drawing's extents when it has any. Otherwise it uses LIMMIN/LIMMAX, falling back to 0,0
// and 420,297 when those are unset. Always reports success.
bool zoom_extents() {
    Point3 lo, hi;
    if (drawing().extents(lo, hi)) {
        view_box(lo, hi);
    } else {
        const qvdb::Drawing& dwg = drawing();
        Point3 a{0, 0, 0}, b{420, 297, 0};
        if (auto v = dwg.var(L"LIMMIN")) a = std::get<Point3>(v->value);
        if (auto v = dwg.var(L"LIMMAX")) b = std::get<Point3>(v->value);
        view_box(a, b);
    }
    return true;
}

bool cmd_zoom(CommandContext& ctx) {
    std::wstring kw;
    bool entered = false;
    // Returns a point for a pick, fills kw for a keyword and sets entered for a bare Enter. It
    // yields nothing on cancel or on an answer that is neither a point nor a keyword.
    auto p = ctx.point_or_keyword(
        L"\nSpecify corner of window, enter a scale factor (nX or nXP), or\n[All/Center/Extents/Previous/Window] <real time>: ",
        L"All Center Extents Previous Window", &kw, &entered);
    if (!p) {
        // not a point or keyword: maybe a scale factor, given as text ("0.5x", "2")
        return false;
    }
    // Enter takes the default, real time, which here leaves the view unchanged and still succeeds.
    if (entered) return true;
    // The current view is read only to show its height as the default of the Center prompt.
    View v = current_view();
    if (kw == L"Extents" || kw == L"All") return zoom_extents();
    // Previous writes the variables directly instead of going through set_view, so the restored
    // view is not pushed again and repeated Previous answers walk back through the history.
    if (kw == L"Previous") {
        if (g_previous_views.empty()) return ctx.fail(L"\nNo previous view saved.\n");
        View prev = g_previous_views.back();
        g_previous_views.pop_back();
        qvdb::Drawing& dwg = drawing();
        dwg.force_var(L"VIEWCTR", qvdb::Drawing::Var{5009, prev.centre, false});
        dwg.force_var(L"VIEWSIZE", qvdb::Drawing::Var{5001, prev.height, true});
        return true;
    }
    if (kw == L"Center") {
        auto c = ctx.point(L"\nSpecify center point: ");
        if (!c) return false;
        auto h = ctx.real(L"\nEnter magnification or height <" + rtos(v.height, 2, 4, 8) + L">: ");
        if (!h) return false;
        // The answer is used as the new height; set_view drops it silently when it is not a
        // positive finite number.
        set_view(*c, *h);
        return true;
    }
    // In plain mode the pick from the first prompt is the first corner. Window asks for its own
    // first corner, because kw is set and p then carries no corner.
    Point3 first = *p;
    if (kw == L"Window") {
        auto a = ctx.point(L"\nSpecify first corner: ");
        if (!a) return false;
        first = *a;
    }
    auto b = ctx.point(L"\nSpecify opposite corner: ");
    if (!b) return false;
    // The corners are sorted per axis, so picks in any order (for example (5,1) then (2,4)) give
    // lo (2,1) and hi (5,4).
    view_box(Point3{std::min(first.x, b->x), std::min(first.y, b->y), 0},
             Point3{std::max(first.x, b->x), std::max(first.y, b->y), 0});
    return true;
}

// ZOOM answers can also be a scale: "2" (absolute), "0.5x" (relative to the view).
bool cmd_zoom_with_factor(CommandContext& ctx) {
    // The same prompt as cmd_zoom, so an answer pushed back and read again there makes sense under
    // either prompt.
    const std::wstring prompt =
        L"\nSpecify corner of window, enter a scale factor (nX or nXP), or\n[All/Center/Extents/Previous/Window] <real time>: ";
    // Reads one raw token so that a text answer such as "0.5x" can be inspected before the keyword
    // and point parsing of cmd_zoom.
    std::optional<Token> t = ctx.next(prompt);
    if (!t) return false;
    std::wstring text = t->text;
    if (t->kind == Token::Text && !text.empty()) {
        std::wstring up = to_upper(text);
        // An answer is relative only when it is longer than one character, ends in X and contains
        // no XP. "0.5X" is relative, "2" is absolute, and "1XP" keeps its suffix, so it is left to
        // parse_real as is.
        bool relative = up.size() > 1 && up.back() == L'X' && up.find(L"XP") == std::wstring::npos;
        std::wstring number = relative ? up.substr(0, up.size() - 1) : up;
        if (auto f = parse_real(number)) {
            if (*f <= 0) return ctx.fail(L"\nRequires a positive scale factor.\n");
            View v = current_view();
            double height = v.height;
            // An absolute factor is measured against the limits. With the default 420×297 limits
            // the full height is max(297, 420/1.5=280) = 297, so "2" gives a height of 148.5 about
            // the current centre.
            if (!relative) {
                Point3 a{0, 0, 0}, b{420, 297, 0};
                if (auto lim = drawing().var(L"LIMMIN")) a = std::get<Point3>(lim->value);
                if (auto lim = drawing().var(L"LIMMAX")) b = std::get<Point3>(lim->value);
                height = std::max(b.y - a.y, (b.x - a.x) / kAspect);
            }
            // The centre is always kept and only the height is divided. A relative "0.5x" on a
            // height of 100 gives 200.
            set_view(v.centre, height / *f);
            return true;
        }
    }
    // A token that is already numeric divides the current height, as a relative factor does; only
    // a number that arrives as text is measured against the limits.
    if (t->kind == Token::Real || t->kind == Token::Integer) {
        if (t->number <= 0) return ctx.fail(L"\nRequires a positive scale factor.\n");
        View v = current_view();
        set_view(v.centre, v.height / t->number);
        return true;
    }
    // anything else is handled as the ordinary ZOOM answers
    ctx.unread(std::move(*t));
    return cmd_zoom(ctx);
}

bool cmd_erase(CommandContext& ctx) {
    // Cancelling the selection is the only failure. Each chosen handle is then erased in turn.
    auto chosen = ctx.selection();
    if (!chosen) return false;
    for (qvdb::Handle h : *chosen) drawing().erase(h, true);
    return true;
}

// ------------------------------------------------------------------ LAYER

std::vector<qvdb::TableRecord*> layers_matching(const std::wstring& list) {
    // Both the name list and each layer name are upper-cased before wcmatch, so wildcards match
    // regardless of case. The result is empty when the drawing has no LAYER table, and the
    // pointers refer to records inside that table.
    std::vector<qvdb::TableRecord*> out;
    auto* table = drawing().table(L"LAYER");
    if (!table) return out;
    std::wstring pattern = to_upper(list);
    for (qvdb::TableRecord& rec : *table)
        if (wcmatch(to_upper(rec.name()), pattern)) out.push_back(&rec);
    return out;
}

// Returns the record's first group with this code. Only when there is none does it append one
// holding value, so an existing value is never overwritten.
Group* ensure_group(qvdb::TableRecord& rec, int code, int64_t value) {
    if (Group* g = rec.find(code)) return g;
    rec.groups.push_back(Group{int16_t(code), value});
    return &rec.groups.back();
}

// CLAYER as stored, or "0" when the variable is absent.
std::wstring current_layer() {
    auto v = drawing().var(L"CLAYER");
    return v ? std::get<std::wstring>(v->value) : L"0";
}

bool make_layer(const std::wstring& name) {
    // A layer that already exists counts as success and is left as it is. A new one starts with
    // colour 7, flags 0 and linetype Continuous.
    if (std::as_const(drawing()).record(L"LAYER", name)) return true;
    std::vector<Group> list{Group{0, std::wstring(L"LAYER")}, Group{2, name}, Group{70, int64_t(0)},
                            Group{62, int64_t(7)}, Group{6, std::wstring(L"Continuous")}};
    qvdb::Handle made = 0;
    // Success is the ok of make; the handle of the new record is not used.
    return drawing().make(list, &made).ok;
}

bool cmd_layer(CommandContext& ctx) {
    // Options are asked in a loop. An empty answer ends LAYER with success, and cancelling any
    // prompt ends it with failure.
    for (;;) {
        auto opt = ctx.keyword(L"\nEnter an option\n[?/Make/Set/New/ON/OFF/Color/Ltype/Freeze/Thaw/LOck/Unlock]: ",
                               L"? Make Set New ON OFF Color Ltype Freeze Thaw LOck Unlock");
        if (!opt) return false;
        const std::wstring& o = *opt;
        if (o.empty()) return true;
        if (o == L"?") {
            for (const qvdb::TableRecord& rec : *std::as_const(drawing()).table(L"LAYER")) print_text(L"\n" + rec.name());
            print_text(L"\n");
            continue;
        }
        if (o == L"Make" || o == L"Set") {
            auto name = ctx.text(o == L"Make" ? L"\nEnter name for new layer (becomes the current layer): "
                                              : L"\nEnter layer name to make current: ");
            if (!name) return false;
            // An empty name goes back to the option prompt without doing anything.
            if (name->empty()) continue;
            // Make creates the layer and then falls through into the same lookup and checks as
            // Set.
            if (o == L"Make" && !make_layer(*name)) return ctx.fail(L"\nInvalid layer name.\n");
            qvdb::TableRecord* rec = drawing().record(L"LAYER", *name);
            if (!rec) {
                print_text(L"\nCannot find layer \"" + *name + L"\".\n");
                if (!ctx.keyword(L"", L"", true)) return false;
                continue;
            }
            const Group* flags = rec->find(70);
            // Bit 1 of group 70 is the frozen bit that Freeze sets below, and a frozen layer is
            // refused as current.
            if (flags && (flags->integer() & 1)) {
                print_text(L"\nCannot set a frozen layer current.\n");
                continue;
            }
            // CLAYER gets the table's own spelling of the name, not the spelling that was typed.
            drawing().force_var(L"CLAYER", qvdb::Drawing::Var{5005, rec->name(), false});
            continue;
        }
        if (o == L"New") {
            auto names = ctx.text(L"\nEnter name list for new layer(s): ");
            if (!names) return false;
            size_t s = 0;
            // Splits at commas. The test s <= size keeps the piece after the last comma, and empty
            // pieces are skipped, so "A,,B," makes A and B only.
            while (s <= names->size()) {
                size_t c = names->find(L',', s);
                std::wstring n = names->substr(s, c == std::wstring::npos ? std::wstring::npos : c - s);
                if (!n.empty()) make_layer(n);
                if (c == std::wstring::npos) break;
                s = c + 1;
            }
            continue;
        }
        if (o == L"Color") {
            // The colour is read as a real and rounded with lround, so 2.6 becomes 3.
            auto colour = ctx.real(L"\nEnter color name or number (1-255): ");
            if (!colour) return false;
            auto names = ctx.text(L"\nEnter name list of layer(s) for color " + std::to_wstring(int(*colour)) +
                                  L" <" + current_layer() + L">: ");
            if (!names) return false;
            // Enter at the name prompt applies the change to the current layer.
            std::wstring list = names->empty() ? current_layer() : *names;
            for (qvdb::TableRecord* rec : layers_matching(list)) {
                Group* g = ensure_group(*rec, 62, 7);
                // A negative colour marks a layer that is off. The sign is kept, so setting colour
                // 3 on a layer whose colour is -7 stores -3 and the layer stays off.
                bool off = g->integer() < 0;
                g->value = int64_t(off ? -std::lround(*colour) : std::lround(*colour));
            }
            continue;
        }
        if (o == L"Ltype") {
            auto lt = ctx.text(L"\nEnter a loaded linetype name: ");
            if (!lt) return false;
            // The linetype must already be in the LTYPE table; the layers get its table spelling.
            qvdb::TableRecord* ltype = drawing().record(L"LTYPE", *lt);
            if (!ltype) {
                print_text(L"\nLinetype " + *lt + L" not found.\n");
                continue;
            }
            auto names = ctx.text(L"\nEnter name list of layer(s) for linetype \"" + ltype->name() + L"\" <" +
                                  current_layer() + L">: ");
            if (!names) return false;
            std::wstring list = names->empty() ? current_layer() : *names;
            for (qvdb::TableRecord* rec : layers_matching(list)) {
                if (Group* g = rec->find(6)) g->value = ltype->name();
                else rec->groups.push_back(Group{6, ltype->name()});
            }
            continue;
        }
        // ON OFF Freeze Thaw LOck Unlock: a list of layer names (wildcards allowed)
        static const std::pair<const wchar_t*, const wchar_t*> verbs[] = {
            {L"ON", L"turn ON"}, {L"OFF", L"turn OFF"}, {L"Freeze", L"freeze"},
            {L"Thaw", L"thaw"},  {L"LOck", L"lock"},    {L"Unlock", L"unlock"}};
        std::wstring verb;
        for (auto& v : verbs)
            if (o == v.first) verb = v.second;
        auto names = ctx.text(L"\nEnter name list of layer(s) to " + verb + L": ");
        if (!names) return false;
        // An empty name list returns to the option prompt.
        if (names->empty()) continue;
        std::wstring cur = current_layer();
        for (qvdb::TableRecord* rec : layers_matching(*names)) {
            bool is_current = qvdb::same_name(rec->name(), cur);
            Group* colour = ensure_group(*rec, 62, 7);
            Group* flags = ensure_group(*rec, 70, 0);
            int64_t c = colour->integer(), f = flags->integer();
            // ON makes the colour positive again, whatever its sign was.
            if (o == L"ON") colour->value = int64_t(std::llabs(c));
            else if (o == L"OFF") {
                if (is_current) {
                    auto yes = ctx.keyword(L"\nReally want layer " + rec->name() + L" (the CURRENT layer) off? <N>: ",
                                           L"Yes No");
                    if (!yes) return false;
                    // Any answer other than Yes skips only this layer; the remaining matches are
                    // still turned off.
                    if (*yes != L"Yes") continue;
                }
                // A colour of 0 would stay 0 when negated and could not mark the layer as off, so
                // it is replaced by 7 first.
                colour->value = int64_t(-std::llabs(c == 0 ? 7 : c));
            } else if (o == L"Freeze") {
                if (is_current) {
                    // The current layer is skipped, and the other layers in the list are still
                    // frozen.
                    print_text(L"\nCannot freeze layer " + rec->name() + L".  It is the CURRENT layer.\n");
                    continue;
                }
                // Freeze and Thaw set and clear bit 1 of the flags; LOck and Unlock do the same
                // with bit 4.
                flags->value = int64_t(f | 1);
            } else if (o == L"Thaw") flags->value = int64_t(f & ~int64_t(1));
            else if (o == L"LOck") flags->value = int64_t(f | 4);
            else if (o == L"Unlock") flags->value = int64_t(f & ~int64_t(4));
        }
    }
}

// --------------------------------------------------------------- LINETYPE

bool load_linetype(const std::wstring& pattern, const std::wstring& file) {
    // A file that cannot be found or read prints a message and returns false, so LINETYPE Load
    // ends with failure.
    auto local = find_support_file(file);
    if (!local) {
        print_text(L"\nCannot find file \"" + file + L"\".\n");
        return false;
    }
    auto lines = read_text_lines(*local);
    if (!lines) {
        print_text(L"\nCannot read file \"" + file + L"\".\n");
        return false;
    }
    std::vector<LinetypeDef> defs = parse_lin(*lines);
    int loaded = 0;
    std::wstring up = to_upper(pattern);
    for (const LinetypeDef& d : defs) {
        // The wildcard pattern is matched case-insensitively against each definition name, so "*"
        // loads every definition in the file.
        if (!wcmatch(to_upper(d.name), up)) continue;
        std::vector<Group> rec{Group{2, d.name}, Group{70, int64_t(0)}, Group{3, d.description},
                               Group{72, int64_t(65)}, Group{73, int64_t(d.pattern.size())}};
        // Group 40 holds the total length of the pattern, the sum of absolute dash and gap
        // lengths: 0.5,-0.25 gives 0.75.
        double total = 0;
        for (double v : d.pattern) total += std::fabs(v);
        rec.push_back(Group{40, total});
        // Each pattern element is written as a 49 group followed by a 74 group of 0, matching the
        // count given in group 73.
        for (double v : d.pattern) {
            rec.push_back(Group{49, v});
            rec.push_back(Group{74, int64_t(0)});
        }
        if (qvdb::TableRecord* existing = drawing().record(L"LTYPE", d.name)) {
            rec[0].value = existing->name();  // keep the spelling the drawing has
        }
        drawing().put_record(L"LTYPE", rec);
        ++loaded;
    }
    // Returns false only when no definition in the file matched the pattern.
    if (!loaded) {
        print_text(L"\nLinetype " + pattern + L" not found in " + file + L".\n");
        return false;
    }
    return true;
}

bool cmd_linetype(CommandContext& ctx) {
    // Loops over options until Enter returns success. A failed Load or a cancelled prompt returns
    // failure.
    for (;;) {
        auto opt = ctx.keyword(L"\nEnter an option [?/Load/Set]: ", L"? Load Set");
        if (!opt) return false;
        if (opt->empty()) return true;
        if (*opt == L"?") {
            for (const qvdb::TableRecord& rec : *std::as_const(drawing()).table(L"LTYPE")) print_text(L"\n" + rec.name());
            print_text(L"\n");
        } else if (*opt == L"Load") {
            auto names = ctx.text(L"\nEnter linetype(s) to load: ");
            if (!names) return false;
            auto file = ctx.text(L"\nLinetype file to search <ICADISO.LIN>: ");
            if (!file) return false;
            if (!load_linetype(*names, file->empty() ? L"ICADISO.LIN" : *file)) return false;
        } else {
            auto name = ctx.text(L"\nEnter linetype name to make current <BYLAYER>: ");
            if (!name) return false;
            std::wstring n = name->empty() ? L"BYLAYER" : *name;
            qvdb::TableRecord* rec = drawing().record(L"LTYPE", n);
            // BYLAYER and BYBLOCK are accepted even though they have no LTYPE record.
            if (!rec && !qvdb::same_name(n, L"BYLAYER") && !qvdb::same_name(n, L"BYBLOCK")) {
                print_text(L"\nLinetype " + n + L" not found.\n");
                continue;
            }
            // A found record contributes the table's spelling. BYLAYER and BYBLOCK without a
            // record are stored upper-cased, so "bylayer" becomes "BYLAYER".
            drawing().force_var(L"CELTYPE", qvdb::Drawing::Var{5005, rec ? rec->name() : to_upper(n), false});
        }
    }
}

// ------------------------------------------------------- recorded commands

bool cmd_cmdbar(CommandContext& ctx) {
    auto opt = ctx.keyword(L"\nCommand bar [Float/Lower/Upper/Hide]: ", L"Float Lower Upper Hide", false);
    if (!opt) return false;
    // The drawing is not changed; the answer is only emitted as a "ui" event.
    emit("ui", {Field("command", L"CMDBAR"), Field("option", *opt)});
    return true;
}

bool cmd_menuunload(CommandContext& ctx) {
    auto name = ctx.text(L"\nEnter the name of the menu group to unload: ");
    if (!name) return false;
    // The group name is emitted as typed, without any check against loaded menus.
    emit("ui", {Field("command", L"MENUUNLOAD"), Field("option", *name)});
    return true;
}

// ------------------------------------------------------------ drawing

bool cmd_line(CommandContext& ctx) {
    auto first = ctx.point(L"\nSpecify first point: ");
    if (!first) return false;
    // pts holds the chain of points and made holds one handle per segment, so pts always has one
    // more entry than made.
    std::vector<Point3> pts{*first};
    std::vector<qvdb::Handle> made;
    for (;;) {
        std::wstring kw;
        bool entered = false;
        auto p = ctx.point_or_keyword(pts.size() >= 3 ? L"\nSpecify next point or [Close/Undo]: "
                                                      : L"\nSpecify next point or [Undo]: ",
                                      L"Close Undo", &kw, &entered);
        // A cancel keeps the lines already drawn, and the command counts as successful if at least
        // one line was made.
        if (!p) return !made.empty();
        if (entered) return true;
        if (kw == L"Undo") {
            // Undo erases the newest segment and drops its end point, so the next segment starts
            // from the previous point. With no segments left it does nothing.
            if (!made.empty()) {
                drawing().erase(made.back(), true);
                made.pop_back();
                pts.pop_back();
            }
            continue;
        }
        // Close draws back to the very first point and ends the command.
        Point3 to = kw == L"Close" ? pts.front() : *p;
        // Each segment is a separate LINE entity from the last point of the chain to the new one.
        qvdb::Handle h = make_entity({Group{0, std::wstring(L"LINE")}, Group{10, pts.back()}, Group{11, to}});
        if (!h) return ctx.fail(L"\nThe line could not be made.\n");
        made.push_back(h);
        pts.push_back(to);
        if (kw == L"Close") return true;
    }
}

bool cmd_circle(CommandContext& ctx) {
    auto c = ctx.point(L"\nSpecify center point for circle: ");
    if (!c) return false;
    // Reads a raw token because the answer may be a number, a point, text holding either of those,
    // or the Diameter keyword.
    std::optional<Token> t = ctx.next(L"\nSpecify radius of circle or [Diameter]: ");
    if (!t) return false;
    double r = 0;
    if (t->kind == Token::Real || t->kind == Token::Integer) {
        r = t->number;
    } else if (t->kind == Token::Point) {
        // A picked point gives its XY distance from the centre: centre (0,0) and point (3,4) give
        // a radius of 5.
        r = std::hypot(t->point.x - c->x, t->point.y - c->y);
    } else if (auto v = parse_real(t->text)) {
        r = *v;
    } else if (auto p = parse_point(t->text, *c)) {
        r = std::hypot(p->x - c->x, p->y - c->y);
    } else if (to_upper(t->text) == L"D" || to_upper(t->text) == L"_D" || to_upper(t->text) == L"DIAMETER") {
        auto d = ctx.real(L"\nSpecify diameter of circle: ");
        if (!d) return false;
        r = *d / 2;
    } else {
        return ctx.fail(L"\nRequires a radius.\n");
    }
    // The negated test also refuses a NaN radius.
    if (!(r > 0)) return ctx.fail(L"\nValue must be positive and nonzero.\n");
    return make_entity({Group{0, std::wstring(L"CIRCLE")}, Group{10, *c}, Group{40, r}}) != 0;
}

bool cmd_point(CommandContext& ctx) {
    // A cancelled pick fails. Otherwise a POINT entity is made at the picked location.
    auto p = ctx.point(L"\nSpecify a point: ");
    if (!p) return false;
    return make_entity({Group{0, std::wstring(L"POINT")}, Group{10, *p}}) != 0;
}

}  // namespace

// This file's host command handlers, for the table of commands/command_table.cpp.
bool host_zoom_with_factor(CommandContext& ctx) { return cmd_zoom_with_factor(ctx); }
// These forwarders have external linkage because the cmd_ functions sit in an anonymous namespace,
// where command_table.cpp cannot reach them.
bool host_erase(CommandContext& ctx) { return cmd_erase(ctx); }
bool host_layer(CommandContext& ctx) { return cmd_layer(ctx); }
bool host_linetype(CommandContext& ctx) { return cmd_linetype(ctx); }
bool host_cmdbar(CommandContext& ctx) { return cmd_cmdbar(ctx); }
bool host_menuunload(CommandContext& ctx) { return cmd_menuunload(ctx); }
bool host_line(CommandContext& ctx) { return cmd_line(ctx); }
bool host_circle(CommandContext& ctx) { return cmd_circle(ctx); }
bool host_point(CommandContext& ctx) { return cmd_point(ctx); }

}  // namespace qvhost
