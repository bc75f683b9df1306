// malha: a structural axis grid from a chosen corner; f_pilar: a pillar in plan for the Lisp
// routines, sized by the symbols they set.
#include <cmath>
#include <string>

#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "structure/plan_elements.h"
#include "structure/plan_support.h"

namespace {

constexpr const wchar_t* kGridDialogFile = L"C:/Quintavelo/Dlg/Telmora-003.dcl";

// Remembered while the plug-in stays loaded; drawing units.
long bays_y = 6;               // tile f
long bays_x = 4;               // tile c
double bay_y = 400.0;          // tile e
double bay_x = 300.0;          // tile E
double overshoot = 0.0;        // tile t
// Key of the chosen corner radio. It is always one of vse, vsd, vid or vie, and it sets the
// direction signs in cmd_malha.
std::wstring grid_corner = L"vse";

void corner_clicked(sds_callback_packet* packet) {
    wchar_t key[4] = {0};
    // Four characters hold a three-letter key and its terminator. When the read fails, the
    // previous corner stays.
    if (dlg_get_attr_string(packet->tile, L"key", key, 4) != RTNORM) return;
    grid_corner = key;
}

void grid_accept(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    const long f = text_int(tile_text(dialog, L"f", 4).c_str());
    const long c = text_int(tile_text(dialog, L"c", 4).c_str());
    const double e = text_real(tile_text(dialog, L"e", 7).c_str());
    const double big_e = text_real(tile_text(dialog, L"E", 7).c_str());
    const double t = text_real(tile_text(dialog, L"t", 7).c_str());
    // A grid needs at least two bays each way, positive spacings and an overshoot that is not
    // negative. On refusal the dialog stays open.
    if (f < 2 || c < 2 || e <= 0 || big_e <= 0 || t < 0) {
        error_box(L"Erro:\n\n\tVerifique parâmetros numéricos, pelo menos um deles foi recusado!");
        return;
    }
    // The remembered values change only after every check passes.
    bays_y = f, bays_x = c, bay_y = e, bay_x = big_e, overshoot = t;
    dlg_done_dialog(dialog, 1);
}

bool grid_dialog() {
    const int status = run_dialog({kGridDialogFile, L"malha", L"Meixo"}, [](sds_hdlg dialog) {
        dlg_set_tile(dialog, L"f", format_int(bays_y).c_str());
        dlg_set_tile(dialog, L"c", format_int(bays_x).c_str());
        dlg_set_tile(dialog, L"e", plan_rtos(bay_y, 1).c_str());
        dlg_set_tile(dialog, L"E", plan_rtos(bay_x, 1).c_str());
        dlg_set_tile(dialog, L"t", plan_rtos(overshoot, 1).c_str());
        // Turns on the radio of the remembered corner, so the dialog opens as it was last left.
        dlg_set_tile(dialog, grid_corner.c_str(), L"1");
        for (const wchar_t* key : {L"vse", L"vsd", L"vid", L"vie"}) dlg_action_tile(dialog, key, corner_clicked);
        dlg_action_tile(dialog, L"accept", grid_accept);
    });
    // Any negative status ends the command silently.
    if (status < 0) return false;
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return false;
    }
    return true;
}

bool grid_line(const sds_point from, const sds_point to) {
    EntityList line;
    line.text(RTDXF0, L"LINE");
    line.text(8, L"Pen253");
    line.point(10, from);
    line.point(11, to);
    const sds_point extrusion{0, 0, 100};
    line.point(210, extrusion);
    // The caller stops drawing at the first line that fails.
    return line.make();
}

}  // namespace

void cmd_malha(const Command&) {
    if (!grid_dialog()) {
        sds_retvoid();
        return;
    }
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção da malha de eixos : ", at) != RTNORM) {
        sds_retvoid();
        return;
    }
    ensure_layer(L"Pen253", 1);
    // The grid runs from the clicked corner towards the opposite one.
    const double sx = (grid_corner == L"vsd" || grid_corner == L"vid") ? -1 : 1;
    // With vse, the default, sx = 1 and sy = -1, so the grid runs right and down. vsd runs left
    // and down, vid left and up, and vie right and up.
    const double sy = (grid_corner == L"vid" || grid_corner == L"vie") ? 1 : -1;
    // With the defaults, width = 4 * 300 = 1200 and height = 6 * 400 = 2400.
    const double width = bays_x * bay_x, height = bays_y * bay_y, t = overshoot;
    const double x = at[0], y = at[1], z = at[2];
    // Makes bays_x + 1 vertical lines, each running t past both ends. With vse at (0, 0) and t =
    // 0, five lines at x = 0, 300, … 1200 go from y = 0 down to y = -2400.
    for (long k = 0; k <= bays_x; ++k) {
        const double lx = x + sx * k * bay_x;
        const sds_point from{lx, y - sy * t, z}, to{lx, y + sy * (height + t), z};
        if (!grid_line(from, to)) {
            sds_retvoid();
            return;
        }
    }
    // Makes bays_y + 1 horizontal lines, stepped by bay_y in the sy direction.
    for (long k = 0; k <= bays_y; ++k) {
        const double ly = y + sy * k * bay_y;
        const sds_point from{x - sx * t, ly, z}, to{x + sx * (width + t), ly, z};
        if (!grid_line(from, to)) {
            sds_retvoid();
            return;
        }
    }
    sds_retvoid();
}

// Sizes come from the Lisp symbols ma and mb, and q picks which pillar corner or its centre sits
// on the clicked point.
void fn_f_pilar(const Command&) {
    double ma = 0, mb = 0, q = 0, ro = 0;
    if (!plan_symbol_number(L"ma", ma)) {
        sds_printf(L"\n-> Erro na obtenção da dimensão MA");
        sds_retvoid();
        return;
    }
    if (!plan_symbol_number(L"mb", mb)) {
        sds_printf(L"\n-> Erro na obtenção da dimensão MB");
        sds_retvoid();
        return;
    }
    // Only the five placements below describe a pillar; any other is refused like a missing one.
    if (!plan_symbol_number(L"q", q) || q != std::floor(q) || q < 1 || q > 5) {
        sds_printf(L"\n-> Erro na identificação do quadrante");
        sds_retvoid();
        return;
    }
    // A missing ro, or any value other than 1, draws without rotation.
    const bool rotate = plan_symbol_number(L"ro", ro) && ro == 1;
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do pilar : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não foi fornecido...");
        sds_retvoid();
        return;
    }
    const double x = at[0], y = at[1];
    double v[4][2];
    // For q = 1, ma = 20 and mb = 30 at (100, 100), the corners are (100, 100), (120, 100), (120,
    // 70) and (100, 70).
    switch (int(q)) {
    case 1:  // upper left corner
        v[0][0] = x, v[0][1] = y, v[1][0] = x + ma, v[1][1] = y;
        v[2][0] = x + ma, v[2][1] = y - mb, v[3][0] = x, v[3][1] = y - mb;
        break;
    case 2:  // upper right corner
        v[0][0] = x, v[0][1] = y, v[1][0] = x - ma, v[1][1] = y;
        v[2][0] = x - ma, v[2][1] = y - mb, v[3][0] = x, v[3][1] = y - mb;
        break;
    case 3:  // lower left corner
        v[0][0] = x, v[0][1] = y, v[1][0] = x + ma, v[1][1] = y;
        v[2][0] = x + ma, v[2][1] = y + mb, v[3][0] = x, v[3][1] = y + mb;
        break;
    case 4:  // lower right corner
        v[0][0] = x, v[0][1] = y, v[1][0] = x, v[1][1] = y + mb;
        v[2][0] = x - ma, v[2][1] = y + mb, v[3][0] = x - ma, v[3][1] = y;
        break;
    // Reached only for 5, since q was checked to be a whole number from 1 to 5.
    default:  // 5, the centre
        v[0][0] = x - ma / 2, v[0][1] = y + mb / 2, v[1][0] = x + ma / 2, v[1][1] = y + mb / 2;
        v[2][0] = x + ma / 2, v[2][1] = y - mb / 2, v[3][0] = x - ma / 2, v[3][1] = y - mb / 2;
        break;
    }
    EntityList pillar;
    pillar.text(RTDXF0, L"LWPOLYLINE");
    pillar.text(8, L"Pen5");
    // Group 90 is the vertex count and group 70 = 1 closes the outline.
    pillar.integer(90, 4);
    pillar.integer(70, 1);
    for (const auto& corner : v) {
        const sds_point p{corner[0], corner[1], 0};
        pillar.point(10, p);
    }
    sds_name made;
    if (!pillar.make(made)) {
        sds_printf(L"\n-> Não foi possível construir o pilar...");
        sds_retvoid();
        return;
    }
    // The empty string ends the selection, the clicked point is the base, and "\\" leaves the
    // angle to the user.
    if (rotate) sds_command(RTSTR, L"ROTATE", RTENAME, made, RTSTR, L"", RT3DPOINT, at, RTSTR, L"\\", RTNONE);
    sds_retvoid();
}
