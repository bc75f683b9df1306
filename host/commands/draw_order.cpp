/*
 * Keeps a draw order for one drawing's live main entities. Moved entities get fractional sort
 * keys; the rest sort by their index in main_entities. The public commands first find a gap in the
 * current order, then place_between spreads the chosen entities evenly inside it. All of this
 * shares one global record, which is emptied whenever a different drawing is asked for.
 */
#include "commands/draw_order.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "session/session.h"

namespace qvhost {
namespace {

// Sort keys of the entities DRAWORDER placed; the others sort by their place in model space.
struct Order {
    const qvdb::Drawing* owner = nullptr;
    std::unordered_map<qvdb::Handle, double> keys;
};
Order g_order;

// Owners are matched by address only, so querying another drawing (even through display_order)
// drops every key set for the previous one.
Order& order_of(const qvdb::Drawing& d) {
    if (g_order.owner != &d) {
        g_order.owner = &d;
        g_order.keys.clear();
    }
    return g_order;
}

// (key, handle) of the live main entities, in display order.
std::vector<std::pair<double, qvdb::Handle>> keyed(const qvdb::Drawing& d) {
    Order& o = order_of(d);
    std::vector<std::pair<double, qvdb::Handle>> out;
    const auto& main = d.main_entities();
    out.reserve(main.size());
    for (size_t i = 0; i < main.size(); ++i) {
        const qvdb::Entity* e = d.entity(main[i]);
        if (!e || e->erased) continue;
        auto it = o.keys.find(main[i]);
        // Erased entities still use up an index, so unkeyed keys can have gaps.
        out.emplace_back(it == o.keys.end() ? double(i) : it->second, main[i]);
    }
    // Ties keep model-space order, because out is filled in main_entities order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// Gives the chosen entities keys between lo and hi, in their current display order.
void place_between(const std::vector<qvdb::Handle>& chosen, double lo, double hi) {
    const qvdb::Drawing& d = drawing();
    Order& o = order_of(d);
    std::unordered_set<qvdb::Handle> set(chosen.begin(), chosen.end());
    std::vector<qvdb::Handle> in_order;
    for (auto& [key, h] : keyed(d))
        if (set.count(h)) in_order.push_back(h);
    // Splitting into n+1 steps keeps keys strictly inside the gap: lo=10, hi=11 with three chosen
    // gives 10.25, 10.5 and 10.75.
    double step = (hi - lo) / double(in_order.size() + 1);
    for (size_t i = 0; i < in_order.size(); ++i) o.keys[in_order[i]] = lo + step * double(i + 1);
}

}  // namespace

void bring_to_front(const std::vector<qvdb::Handle>& chosen) {
    auto all = keyed(drawing());
    double top = all.empty() ? 0 : all.back().first;
    // Indices never reach size(), so starting at least at size() puts the chosen entities above
    // every unkeyed entity.
    top = std::max(top, double(drawing().main_entities().size()));
    place_between(chosen, top, top + 1);
}

void send_to_back(const std::vector<qvdb::Handle>& chosen) {
    auto all = keyed(drawing());
    double bottom = all.empty() ? 0 : std::min(all.front().first, 0.0);
    place_between(chosen, bottom - 1, bottom);
}

void place_relative(const std::vector<qvdb::Handle>& chosen, const std::vector<qvdb::Handle>& reference, bool above) {
    auto all = keyed(drawing());
    std::unordered_set<qvdb::Handle> ref(reference.begin(), reference.end()), mine(chosen.begin(), chosen.end());
    // the slot next to the highest (or lowest) reference entity, among entities not being moved
    std::vector<std::pair<double, qvdb::Handle>> others;
    for (auto& k : all)
        if (!mine.count(k.second)) others.push_back(k);
    // For above, at ends on the highest reference entity; for below, the loop stops at the lowest.
    long at = -1;
    for (long i = 0; i < long(others.size()); ++i)
        if (ref.count(others[i].second)) {
            if (above || at < 0) at = i;
            if (!above) break;
        }
    if (at < 0) return;
    double here = others[at].first;
    if (above) {
        // With others keyed 2 and 5 and the reference at 2, one chosen entity lands at 3.5.
        double next = at + 1 < long(others.size()) ? others[at + 1].first : here + 1;
        place_between(chosen, here, next);
    } else {
        double prev = at > 0 ? others[at - 1].first : here - 1;
        place_between(chosen, prev, here);
    }
}

std::vector<qvdb::Handle> display_order(const qvdb::Drawing& d) {
    std::vector<qvdb::Handle> out;
    for (auto& k : keyed(d)) out.push_back(k.second);
    return out;
}

// Does not call order_of, so checking never clears keys.
bool has_draw_order(const qvdb::Drawing& d) { return g_order.owner == &d && !g_order.keys.empty(); }

}  // namespace qvhost
