// Selection sets, entity filters and hit testing (picks, windows, crossings, fences).
#pragma once

#include <string>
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

std::vector<qvdb::Handle> select_window(const qvdb::Point3& a, const qvdb::Point3& b, bool crossing);
std::vector<qvdb::Handle> select_fence(const std::vector<qvdb::Point3>& fence);

// Selection set storage. Sets are counted in the resource ledger until freed.
void new_selection_set(std::vector<qvdb::Handle> members, sds_name name);
// null when the name is no live set of this host.
std::vector<qvdb::Handle>* selection_set(const sds_name name);
// Frees a set (released in the ledger); false when the name is no live set.
bool free_selection_set(const sds_name name);
// The last selection the user or a program made ("P"). A new set becomes it unless the caller
// puts the one before back.
std::vector<qvdb::Handle>& previous_selection();

// Reads a selection from the user (script lines or console) after showing `prompt`.
// single: one pick or one selection line ends it. Returns RTNORM, RTCAN or RTERROR (nothing).
int ask_selection(const std::wstring& prompt, bool single, std::vector<qvdb::Handle>& out);
}  // namespace qvhost
