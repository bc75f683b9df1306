// The display order of model space set by DRAWORDER. Entities keep their place in the drawing
// (handles and entnext order do not change); pictures and files that honour a draw order ask
// for it here.
#pragma once

#include <vector>

#include "db/drawing.h"

namespace qvhost {

// Moves the entities in front of (or behind) everything else, keeping their own order.
void bring_to_front(const std::vector<qvdb::Handle>& chosen);
void send_to_back(const std::vector<qvdb::Handle>& chosen);
// Just above / just below the reference entities.
void place_relative(const std::vector<qvdb::Handle>& chosen, const std::vector<qvdb::Handle>& reference, bool above);

// Live main entities of the drawing's model space, the one drawn last at the end.
std::vector<qvdb::Handle> display_order(const qvdb::Drawing& d);
// True when DRAWORDER changed anything in this drawing.
bool has_draw_order(const qvdb::Drawing& d);
}  // namespace qvhost
