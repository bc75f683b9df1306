/*
 * Shared helpers for the editing commands. They convert picked points from the current UCS to
 * world coordinates and drop erased entities or entities on locked layers from a selection;
 * select_for_edit combines that filter with the selection prompt. They also read an angle from a
 * number, a point or Enter, and read the MIRRTEXT and CLAYER variables with fallbacks when those
 * are missing or of another type.
 */
#include "commands/edit_support.h"

#include <cmath>

#include "session/input.h"
#include "session/number_format.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "db/geometry.h"

namespace qvhost {

std::optional<qvdb::Point3> world_point(CommandContext& ctx, const std::wstring& prompt, bool allow_enter,
                                        bool* entered) {
    auto p = ctx.point(prompt, allow_enter, entered);
    if (!p) return std::nullopt;
    // An Enter answer is returned as ctx.point gave it, without the UCS conversion.
    if (entered && *entered) return p;
    return current_ucs().to_world(*p);
}

std::vector<qvdb::Handle> editable(const std::vector<qvdb::Handle>& chosen) {
    const qvdb::Drawing& d = drawing();
    std::vector<qvdb::Handle> out;
    int locked = 0;
    for (qvdb::Handle h : chosen) {
        const qvdb::Entity* e = d.entity(h);
        if (!e || e->erased) continue;
        // An entity whose layer has bit 4 set in its group 70 flags counts as locked. Entities
        // with no layer group or an unknown layer are kept, and erased ones are dropped silently.
        const qvdb::Group* layer = e->find(8);
        const qvdb::TableRecord* rec = layer ? d.record(L"LAYER", layer->text()) : nullptr;
        const qvdb::Group* flags = rec ? rec->find(70) : nullptr;
        if (flags && std::holds_alternative<int64_t>(flags->value) && (flags->integer() & 4)) {
            ++locked;
            continue;
        }
        out.push_back(h);
    }
    if (locked) print_text(L"\n" + std::to_wstring(locked) + L" were on a locked layer.\n");
    return out;
}

std::optional<std::vector<qvdb::Handle>> select_for_edit(CommandContext& ctx) {
    auto chosen = ctx.selection();
    if (!chosen) return std::nullopt;
    std::vector<qvdb::Handle> items = editable(*chosen);
    if (items.empty()) {
        // The failure message is printed here, and the caller only sees nullopt.
        ctx.fail(L"\nNothing selected.\n");
        return std::nullopt;
    }
    return items;
}

std::optional<double> angle_answer(CommandContext& ctx, const std::wstring& prompt, const qvdb::Point3* base,
                                   double fallback, bool allow_enter) {
    for (;;) {
        std::optional<Token> t = ctx.next(prompt);
        if (!t) return std::nullopt;
        // Numbers are degrees and come back in radians: 90 gives π/2.
        if (t->kind == Token::Real || t->kind == Token::Integer) return t->number * qvdb::geo::kPi / 180;
        std::optional<qvdb::Point3> p;
        if (t->kind == Token::Point) p = t->point;
        if (t->kind == Token::Text) {
            // Enter returns fallback as given, without any degree conversion.
            if (t->text.empty() && allow_enter) return fallback;
            if (auto v = parse_real(t->text)) return *v * qvdb::geo::kPi / 180;
            if (base) p = parse_point(t->text, *base);
        }
        if (p && base) {
            set_last_point(*p);
            // A point gives the direction from the base: a base of (0,0) and a point of (0,5) give
            // π/2. The point also becomes the last point.
            return std::atan2(p->y - base->y, p->x - base->x);
        }
        print_text(L"\nRequires a valid angle or point.\n");
        // A bad answer prompts again for a user and fails for a program's answer.
        if (!t->from_user) return std::nullopt;
    }
}

std::wstring real_text(double v) { return rtos(v, 2, 4); }

bool mirror_text_on() {
    auto v = drawing().var(L"MIRRTEXT");
    // MIRRTEXT counts as on only when it holds a nonzero integer; if it is missing or of another
    // type, it is off.
    return v && std::holds_alternative<int64_t>(v->value) && std::get<int64_t>(v->value) != 0;
}

std::wstring current_layer_name() {
    auto v = drawing().var(L"CLAYER");
    // A missing or non-text CLAYER falls back to the name "0".
    return v && std::holds_alternative<std::wstring>(v->value) ? std::get<std::wstring>(v->value) : L"0";
}

}  // namespace qvhost
