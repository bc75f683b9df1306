// How an entity looks when drawn: its layer, colour and linetype as they resolve through BYLAYER
// and BYBLOCK and the block references it is drawn through. The SVG picture and the graphical
// host's view both draw with these.
#pragma once

#include <string>

#include "db/drawing.h"
#include "db/geometry.h"

namespace qvhost {

// What an entity inside a block reference takes from the reference.
struct Inherit {
    int color = 7;                          // for colour 0 (by block)
    const std::wstring* layer = nullptr;    // for entities on layer "0"
    std::wstring linetype = L"CONTINUOUS";  // for linetype BYBLOCK
};

// False when the entity's layer is off or frozen. Sets *aci to the colour it is drawn in and,
// when asked, *layer to the layer it is drawn on.
bool entity_appearance(const qvdb::Drawing& d, const qvdb::Entity& e, const Inherit& in, int* aci,
                       const std::wstring** layer = nullptr);
// The linetype an entity is drawn with: its own, its layer's for BYLAYER, the reference's for BYBLOCK.
std::wstring entity_linetype(const qvdb::Drawing& d, const qvdb::Entity& e, const Inherit& in,
                             const std::wstring& layer);
// How much a transform scales lengths in the plane (the square root of its area factor).
double area_scale(const qvdb::geo::Matrix& m);

}  // namespace qvhost
