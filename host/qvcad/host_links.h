// The links qvcad's window gets to the layers above the session (gui/host_links.h), made from
// the whole host.
#pragma once

#include "gui/host_links.h"

namespace qvcad {

qvgui::HostLinks whole_host_links();

}  // namespace qvcad
