// cjan, cporta: a window or a door opening cut into a wall drawn in section as two vertical
// lines; ejan: the dialog of the executive window drawings.
#include <cmath>
#include <string>

#include "architecture/elevations.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"

namespace {

// Remembered while the plug-in stays loaded; drawing units as typed.
double window_sill = 90.0;
double window_height = 140.0;
double door_height = 210.0;

constexpr const wchar_t* kOpeningLayer = L"Esquadria";

// The prompts of the two commands; they differ in their line starts and wording.
struct OpeningPrompts {
    const wchar_t* left;
    const wchar_t* right;
    const wchar_t* floor;
};
constexpr OpeningPrompts kWindowPrompts{
    L"\r-> Selecione linha esquerda da parede ou ENTER para encerrar : ",
    L"\r-> Selecione linha direira da parede : ",
    L"\r-> Clique na linha do piso para determinar o peitoril : "};
constexpr OpeningPrompts kDoorPrompts{
    L"\n-> Selecione linha esquerda da parede ou ENTER para encerrar : ",
    L"\n-> Selecione linha direita da parede : ",
    L"\n-> Clique na linha do piso para determinar a origem : "};

// Asks a positive height, Enter keeping `value`. False when the user cancelled.
bool ask_height(const wchar_t* text, double& value) {
    std::wstring prompt = text + format_real(value, 2) + L" > : ";
    sds_initget(RSG_NOZERO | RSG_NONEG, nullptr);
    double answer = 0;
    const int status = sds_getreal(prompt.c_str(), &answer);
    if (status == RTNORM) value = answer;
    return status == RTNORM || status == RTNONE;
}

struct WallLine {
    sds_name name{0, 0};
    std::wstring layer;
    sds_point start{0, 0, 0}, end{0, 0, 0};
};

void read_line(WallLine& line) {
    ResbufPtr data(sds_entget(line.name));
    for (const sds_resbuf* rb = data.get(); rb; rb = rb->rbnext) {
        if (rb->restype == 8 && rb->resval.rstring) line.layer = rb->resval.rstring;
        else if (rb->restype == 10) for (int i = 0; i < 3; ++i) line.start[i] = rb->resval.rpoint[i];
        else if (rb->restype == 11) for (int i = 0; i < 3; ++i) line.end[i] = rb->resval.rpoint[i];
    }
}

// Vertical within rounding: the ends' X differ by at most a millionth of the line's length. A
// line of no length is not vertical.
bool vertical(const WallLine& line) {
    const double dx = std::fabs(line.start[0] - line.end[0]);
    const double dy = std::fabs(line.start[1] - line.end[1]);
    return dy > 0 && dx <= 1e-6 * dy;
}

constexpr const wchar_t* kNotLine = L"\n-> Esta entidade não é do tipo 'LINE'! Inválido...";

// The outcome of one round of picks.
enum class Picks { Done, Retry, Ready };

// The left and right wall lines and the floor point; F1 and F2 are where the floor's level meets
// the two lines.
Picks pick_wall(const OpeningPrompts& prompts, WallLine& left, WallLine& right, sds_point f1, sds_point f2) {
    sds_point at;
    if (sds_entsel(prompts.left, left.name, at) != RTNORM) return Picks::Done;
    draw_cross_mark(at);
    if (entity_kind(left.name) != KIND_LINE) {
        sds_printf(kNotLine);
        return Picks::Retry;
    }
    if (sds_entsel(prompts.right, right.name, at) != RTNORM) {
        sds_printf(L"\n-> Linha direita não selecionada...");
        return Picks::Retry;
    }
    if (entity_kind(right.name) != KIND_LINE) {
        sds_printf(kNotLine);
        return Picks::Retry;
    }
    draw_cross_mark(at);
    read_line(left);
    read_line(right);
    if (!vertical(left) || !vertical(right)) {
        sds_printf(L"\n-> Inválido! Pelo menos um linha não é vertical!");
        return Picks::Retry;
    }
    sds_point floor;
    sds_initget(RSG_NONULL, nullptr);
    if (sds_getpoint(nullptr, prompts.floor, floor) != RTNORM) return Picks::Retry;
    draw_cross_mark(floor);
    const sds_point along{floor[0] + 200, floor[1], floor[2]};
    if (sds_inters(floor, along, left.start, left.end, 0, f1) != RTNORM ||
        sds_inters(floor, along, right.start, right.end, 0, f2) != RTNORM)
        return Picks::Retry;
    return Picks::Ready;
}

// The point `distance` straight above `from`.
void up(const sds_point from, double distance, sds_point to) {
    to[0] = from[0];
    to[1] = from[1] + distance;
    to[2] = from[2];
}

// Breaks each wall line between its two points; true when the host did both.
bool break_walls(const WallLine& left, const sds_point l1, const sds_point l2, const WallLine& right,
                 const sds_point r1, const sds_point r2) {
    return sds_command(RTSTR, L"_.BREAK", RTENAME, left.name, RT3DPOINT, l1, RT3DPOINT, l2, RTSTR, L"_.BREAK",
                       RTENAME, right.name, RT3DPOINT, r1, RT3DPOINT, r2, RTNONE) == RTNORM;
}

void world_line(const Pen& pen, const sds_point a, const sds_point b) {
    const sds_point origin{0, 0, 0};
    pen_line(world_frame(origin), pen, {a[0], a[1]}, {b[0], b[1]});
}

void draw_window(const WallLine& left, const WallLine& right, const sds_point f1, const sds_point f2, double u) {
    sds_point u1, u2, w1, w2;
    up(f1, window_sill, u1);
    up(f2, window_sill, u2);
    up(u1, window_height, w1);
    up(u2, window_height, w2);
    if (!break_walls(left, u1, w1, right, u2, w2)) return;
    const Pen frame{kOpeningLayer, 1};
    world_line(frame, u1, w1);
    world_line(frame, u2, w2);
    const double gap = 3 * u;
    // Both sill points lie at one level, so the way across is along X, toward the right line.
    const double width = std::fabs(u2[0] - u1[0]);
    const double across = u2[0] >= u1[0] ? 1 : -1;
    const double m = (width - gap) / 2;
    const sds_point g1{u1[0] + across * m, u1[1], u1[2]};
    const sds_point g2{g1[0] + across * gap, g1[1], g1[2]};
    sds_point g1_top, g2_top;
    up(g1, window_height, g1_top);
    up(g2, window_height, g2_top);
    const Pen glass{kOpeningLayer};
    world_line(glass, g1, g1_top);
    world_line(glass, g2, g2_top);
    const Pen wall{left.layer.c_str()};
    world_line(wall, u1, u2);
    world_line(wall, w1, w2);
}

void draw_door(const WallLine& left, const WallLine& right, const sds_point f1, const sds_point f2) {
    sds_point d1, d2;
    up(f1, door_height, d1);
    up(f2, door_height, d2);
    if (!break_walls(left, f1, d1, right, f2, d2)) return;
    world_line(Pen{left.layer.c_str()}, d1, d2);
    const Pen jamb{kOpeningLayer};
    world_line(jamb, f1, d1);
    world_line(jamb, f2, d2);
}

// The loop both commands share: pairs of wall lines until Enter at the left line.
void opening_loop(bool window, double u) {
    ResbufPtr had_layer(sds_tblsearch(L"LAYER", kOpeningLayer, 0));
    bool layer_pending = !had_layer;
    const OpeningPrompts& prompts = window ? kWindowPrompts : kDoorPrompts;
    for (;;) {
        WallLine left, right;
        sds_point f1, f2;
        const Picks picks = pick_wall(prompts, left, right, f1, f2);
        if (picks == Picks::Done) break;
        if (picks == Picks::Retry) continue;
        if (layer_pending) {
            ensure_layer(kOpeningLayer, 153);
            layer_pending = false;
        }
        if (window) draw_window(left, right, f1, f2, u);
        else draw_door(left, right, f1, f2);
    }
    sds_command(RTSTR, L"_.REDRAW", RTNONE);
}

}  // namespace

void cmd_cjan(const Command&) {
    set_short_var(L"DIMZIN", 8);
    const double u = units_dialog();
    // No unit chosen (the factor still unset): the glass gap would be meaningless.
    if (!(u > 0)) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    if (!ask_height(L"\n-> Altura do peitoril ou ENTER para < ", window_sill)) return;
    if (!ask_height(L"\n-> Altura do vão ou ENTER para < ", window_height)) return;
    opening_loop(true, u);
}

void cmd_cporta(const Command&) {
    set_short_var(L"DIMZIN", 8);
    if (!ask_height(L"\n-> Altura do vão ou ENTER para < ", door_height)) return;
    opening_loop(false, 1);
}

void cmd_ejan(const Command&) {
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-003.dcl", L"ejan", L"Eesq"},
                                  [](sds_hdlg dialog) { dlg_action_tile(dialog, L"accept", dialog_accept_action); });
    if (status == 1) sds_printf(L"\n-> Executiva vai aqui...");
    else if (status == 0) sds_printf(L"\n-> Cancelado...");
}
