// talude: the ticks of an embankment slope along a picked line; gcorpo: a stair balustrade in
// section between two step corners.
#include <cmath>
#include <string>

#include "architecture/arch_support.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"
#include "structure/plan_elements.h"
#include "structure/plan_support.h"

namespace {

// Remembered while the plug-in stays loaded; centimetres.
double tick_length = 120.0;
double tick_spacing = 50.0;
constexpr double kMostTicks = 100000;

// Asks for a length in centimetres showing the current one; a typed value replaces it, and one
// not above 0 falls back to `fallback`, with the box when it was typed. False on Esc.
bool ask_tick_setting(const wchar_t* text, double& value, double fallback, const wchar_t* refusal) {
    // The prompt ends by showing the current value, so Enter keeps it.
    const std::wstring prompt = std::wstring(text) + plan_rtos(value, 2) + L" > : ";
    double typed = 0;
    const int answer = sds_getreal(prompt.c_str(), &typed);
    // Only Esc stops the command. Enter, or any other answer, keeps the current value.
    if (answer == RTCAN) return false;
    if (answer == RTNORM) {
        value = typed;
        // A typed value of zero or less is replaced by the fallback and reported in the box.
        if (value <= 0) {
            value = fallback;
            error_box(refusal);
        }
    } else if (value <= 0) {
        value = fallback;
    }
    return true;
}

// Returns false when the line could not be made, which makes cmd_talude stop drawing.
bool tick(const sds_point from, double angle, double length) {
    sds_point to;
    sds_polar(from, angle, length, to);
    EntityList line;
    line.text(RTDXF0, L"LINE");
    line.text(6, L"Continuous");
    line.text(8, L"Talude");
    line.point(10, from);
    line.point(11, to);
    return line.make();
}

// Reads count x,y pairs from v and draws them at z 0.
bool balustrade(const double (*v)[2], int count, bool closed) {
    EntityList outline;
    outline.text(RTDXF0, L"LWPOLYLINE");
    outline.text(8, L"Esquadria");
    outline.integer(90, count);
    outline.integer(70, closed ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        const sds_point p{v[i][0], v[i][1], 0};
        outline.point(10, p);
    }
    return outline.make();
}

}  // namespace

void cmd_talude(const Command&) {
    if (!ask_tick_setting(L"\n-> Tamanho do traço maior, em centímetros < ", tick_length, 120.0,
                          L"Erro:\n\n\tAssumindo valor por default ( 120.0 )...") ||
        !ask_tick_setting(L"\n-> Espaçamento entre traços maiores, em centímetros < ", tick_spacing, 50.0,
                          L"Erro:\n\n\tAssumindo valor por default ( 50.0 )...")) {
        sds_retvoid();
        return;
    }
    // The value -999 means no unit has been chosen yet. unit_factor converts the centimetre
    // settings into drawing units.
    if (unit_factor == -999) units_dialog();
    const double u = unit_factor;
    sds_point from, to;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial do talude : ", from) != RTNORM) {
        sds_printf(L"\n-> Ponto inicial não fornecido...");
        sds_retvoid();
        return;
    }
    if (sds_getpoint(from, L"\n-> Ponto final do talude : ", to) != RTNORM) {
        sds_printf(L"\n-> Ponto final não fornecido...");
        sds_retvoid();
        return;
    }
    // up is a quarter turn left of the line, so the ticks stand on its left side.
    const double length = sds_distance(from, to), a = sds_angle(from, to), up = a + M_PI / 2;
    const double step = u * tick_spacing;
    // Only whole steps count. With u at 1, a spacing of 50 and a length of 1030, there are 20
    // steps, and the last 30 get no tick. A step that is not above 0 draws nothing.
    const double count = step > 0 ? std::trunc(length / step) : 0;
    // A spacing typed far too small for the length would bury the drawing under millions of
    // ticks (and exhaust memory); no slope mark has that many.
    if (count > kMostTicks) {
        error_box(L"Erro:\n\n\tEspaçamento pequeno demais para o comprimento do talude...");
        sds_retvoid();
        return;
    }
    sds_point r{from[0], from[1], from[2]};
    // Each pass draws a full tick at r and a half tick halfway to the next step, then moves r one
    // step along the line. For a length of 120, ticks fall at 0 and 50, with half ticks at 25 and
    // 75.
    for (double k = 0; k < count; ++k) {
        sds_point middle;
        sds_polar(r, a, step / 2, middle);
        if (!tick(r, up, u * tick_length) || !tick(middle, up, u * tick_length / 2)) break;
        sds_polar(r, a, step, r);
    }
    sds_retvoid();
}

void cmd_gcorpo(const Command&) {
    if (unit_factor == -999) units_dialog();
    const double u = unit_factor;
    sds_point p, q;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial, quina do degrau inferior : ", p) != RTNORM ||
        sds_getpoint(p, L"\n-> Ponto final, quina do degrau superior : ", q) != RTNORM) {
        sds_printf(L"\n-> Ponto não fornecido...");
        sds_retvoid();
        return;
    }
    // Level means the same Y at two different X values. Otherwise the second corner must be
    // higher: s is 1 when it lies to the right and -1 when it lies to the left, and every other
    // case is refused.
    const bool level = p[1] == q[1] && p[0] != q[0];
    double s = 0;
    if (!level) {
        if (p[0] < q[0] && p[1] < q[1]) s = 1;
        else if (p[0] > q[0] && p[1] < q[1]) s = -1;
        else {
            sds_printf(L"\n-> Caso não previsto...");
            sds_retvoid();
            return;
        }
    }
    // Object snaps are off while drawing, so the MOVE points are taken as given. OSMODE is
    // restored only when its old value was read.
    sds_resbuf osmode{};
    const bool saved = sds_getvar(L"OSMODE", &osmode) == RTNORM;
    set_short_var(L"OSMODE", 0);
    if (level) {
        // With p at (0,0), q at (200,0) and u at 1, the posts are 5 wide (x 0 to 5 and 195 to
        // 200). The frame is 90 tall outside and 82 inside, with rails at 24 to 29 and 53 to 58.
        const double xa = p[0] + 5 * u, xb = q[0] - 5 * u, y = p[1];
        const double v[17][2] = {{xa, y},          {p[0], y},          {p[0], y + 90 * u}, {q[0], y + 90 * u},
                                 {q[0], y},        {xb, y},            {xb, y + 82 * u},   {xa, y + 82 * u},
                                 {xa, y},          {xa, y + 24 * u},   {xb, y + 24 * u},   {xb, y + 29 * u},
                                 {xa, y + 29 * u}, {xa, y + 53 * u},   {xb, y + 53 * u},   {xb, y + 58 * u},
                                 {xa, y + 58 * u}};
        balustrade(v, 17, true);
    } else {
        const double x0 = p[0] + 5 * u * s, py = p[1], qx = q[0], qy = q[1];
        const double v[18][2] = {{p[0], py},        {p[0], py + 90 * u},      {x0, py + 90 * u},  {qx, qy + 90 * u},
                                 {qx + 5 * u * s, qy + 90 * u}, {qx + 5 * u * s, qy}, {qx, qy},   {qx, qy + 82 * u},
                                 {x0, py + 82 * u}, {x0, py},                 {x0, py + 29 * u},  {qx, qy + 29 * u},
                                 {qx, qy + 24 * u}, {x0, py + 24 * u},        {x0, py + 58 * u},  {qx, qy + 58 * u},
                                 {qx, qy + 53 * u}, {x0, py + 53 * u}};
        // "LAST" is the polyline just made. It shifts 5u toward q along X, so with s 1 and u 1,
        // the lower post spans p[0]+5 to p[0]+10.
        if (balustrade(v, 18, false)) {
            const sds_point origin{0, 0, 0}, shift{5 * u * s, 0, 0};
            sds_command(RTSTR, L"_.MOVE", RTSTR, L"LAST", RTSTR, L"", RT3DPOINT, origin, RT3DPOINT, shift, RTNONE);
        }
    }
    if (saved) sds_setvar(L"OSMODE", &osmode);
    sds_retvoid();
}
