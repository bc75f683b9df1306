// ACI colours: 1-9 named colours, 10-249 twenty-four hues of five shades at full and half
// saturation, 250-255 greys.
#include "io/aci_colors.h"

#include <cmath>

namespace qvhost {

namespace {

uint32_t rgb(double r, double g, double b) {
    // Each channel in 0..1 becomes 0..255 by truncation. The small epsilon stops a product that
    // lands a hair under a whole number through rounding from losing one.
    auto c = [](double v) { return uint32_t(std::floor(v * 255.0 + 1e-9)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// HSV with hue in degrees.
uint32_t hsv(double h, double s, double v) {
    double c = v * s;
    double hp = h / 60.0;
    double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    double m = v - c;
    return rgb(r + m, g + m, b + m);
}

}  // namespace

uint32_t aci_rgb(int index) {
    static const uint32_t kNamed[10] = {0xFFFFFF, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                        0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    static const uint32_t kGreys[6] = {0x333333, 0x5B5B5B, 0x848484, 0xADADAD, 0xD6D6D6, 0xFFFFFF};
    if (index < 1 || index > 255) index = 7;
    if (index < 10) return kNamed[index];
    if (index >= 250) return kGreys[index - 250];
    // From 10 upward the colours run in rows of ten. The hue is (index − 10)/10 steps of 15°, odd
    // shades take half saturation, and each pair of shades shares a value from kValue. For
    // example, 21 gives hue 15°, saturation 0.5 and value 1.0, which is r 255, g 159, b 127.
    int hue = (index - 10) / 10, shade = (index - 10) % 10;
    static const double kValue[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    return hsv(hue * 15.0, shade % 2 ? 0.5 : 1.0, kValue[shade / 2]);
}

}  // namespace qvhost
