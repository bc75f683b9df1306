/*
 * Holds the one set of host links, replaced whole and read by reference.
 */
#include "gui/host_links.h"

namespace qvgui {
namespace {
HostLinks& links() {
    static HostLinks l;
    return l;
}
}  // namespace

void set_host_links(HostLinks l) { links() = std::move(l); }
const HostLinks& host_links() { return links(); }

}  // namespace qvgui
