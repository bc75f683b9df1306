// The 255 colours of the CAD colour index (ACI) as RGB.
#pragma once

#include <cstdint>

namespace qvhost {

// 0xRRGGBB of colour 1..255. Colour 7 is white (drawn black on a white background by the caller);
// 0 (by block), 256 (by layer) and anything out of range give colour 7.
uint32_t aci_rgb(int index);

}  // namespace qvhost
