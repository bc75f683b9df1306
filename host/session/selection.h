// Selection sets, entity filters and hit testing (picks, windows, crossings, fences).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/drawing.h"
#include "sds/sds.h"

namespace qvhost {

using Segment = std::pair<qvdb::Point3, qvdb::Point3>;

// The entity's outline as straight segments in world coordinates (arcs and circles tessellated,
// texts as their box, inserts as their block's entities placed).
std::vector<Segment> entity_segments(const qvdb::Drawing& dwg, qvdb::Handle h);
// A point on the entity (its first defining point).
qvdb::Point3 entity_point(qvdb::Handle h);
// Nearest live main entity of model space within the pick tolerance, 0 when none.
qvdb::Handle nearest_entity(const qvdb::Point3& p);

// Entities of model space matching a filter list (null filter: all), in drawing order.
// False with *error when the filter is malformed.
bool filter_entities(const sds_resbuf* filter, std::vector<qvdb::Handle>& out, std::wstring* error);
bool entity_matches(const qvdb::Drawing& dwg, const qvdb::Entity& e, const sds_resbuf* filter);
// A filter list read once to test many entities: null filter matches all; *ok false (and
// nothing matches) when the filter is malformed.
std::function<bool(const qvdb::Drawing&, const qvdb::Entity&)> compile_filter(const sds_resbuf* filter, bool* ok);

std::vector<qvdb::Handle> select_window(const qvdb::Point3& a, const qvdb::Point3& b, bool crossing);
std::vector<qvdb::Handle> select_fence(const std::vector<qvdb::Point3>& fence);

// The members of one selection set, in the order they were added, each once. Membership,
// adding and removing take constant time; the member at an index takes O(log n) while removed
// members leave gaps, so whole-set loops stay n log n even when a loop removes what it visits.
class SelectionMembers {
public:
    SelectionMembers() = default;
    explicit SelectionMembers(std::vector<qvdb::Handle> unique_members);
    size_t size() const { return slots_.size() - removed_; }
    qvdb::Handle at(size_t index) const;  // 0 <= index < size()
    bool contains(qvdb::Handle h) const;
    bool add(qvdb::Handle h);     // false when already a member
    bool remove(qvdb::Handle h);  // false when not a member
    std::vector<qvdb::Handle> list() const;

private:
    void index_positions() const;
    void compact();
    std::vector<qvdb::Handle> slots_;  // 0 where a member was removed
    size_t removed_ = 0;
    std::vector<uint32_t> live_tree_;   // Fenwick tree of live slots; empty while no gaps
    mutable std::unordered_map<qvdb::Handle, uint32_t> position_;  // built on first need
    mutable bool indexed_ = false;
};

// A list of handles collected from several selection answers, each once, in first-seen order.
class HandleCollector {
public:
    explicit HandleCollector(std::vector<qvdb::Handle>& out) : out_(out) {}
    void add(qvdb::Handle h);
    // A list without repeats (a whole-drawing or window answer): copied as it is into an empty
    // collection, merged otherwise.
    void add_distinct(const std::vector<qvdb::Handle>& hs);

private:
    std::vector<qvdb::Handle>& out_;
    std::unordered_set<qvdb::Handle> seen_;
    size_t seen_upto_ = 0;  // out_[0, seen_upto_) are in seen_
};

// Selection set storage. Sets are counted in the resource ledger until freed.
// `members` must not repeat a handle.
void new_selection_set(std::vector<qvdb::Handle> members, sds_name name);
// null when the name is no live set of this host.
SelectionMembers* selection_set(const sds_name name);
// Frees a set (released in the ledger); false when the name is no live set.
bool free_selection_set(const sds_name name);
// The last selection the user or a program made ("P"). A new set becomes it unless the caller
// puts the one before back.
std::vector<qvdb::Handle>& previous_selection();

// Reads a selection from the user (script lines or console) after showing `prompt`.
// single: one pick or one selection line ends it. Returns RTNORM, RTCAN or RTERROR (nothing).
int ask_selection(const std::wstring& prompt, bool single, std::vector<qvdb::Handle>& out);
}  // namespace qvhost
