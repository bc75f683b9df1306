// pvidro: a glazed panel divided into equal panes; one pane (outline and four fixing points)
// becomes a block that is repeated over the panel.
#include <cwchar>
#include <string>
#include <utility>

#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"
#include "structure/plan_elements.h"
#include "structure/plan_support.h"

namespace {

// The dialog definition file, with the dialog name and title passed alongside it to run_dialog.
constexpr const wchar_t* kPanelDialogFile = L"C:/Quintavelo/Dlg/Telmora-024.DCL";
constexpr int kCountReadLength = 4;

// Remembered while the plug-in stays loaded.
long pane_rows = 1;     // nx, panes stacked along Y
// Both counts divide the picked rectangle. cmd_pvidro makes each pane width / pane_columns by
// height / pane_rows, and repeat_pane passes the counts to MINSERT as rows and columns.
long pane_columns = 1;  // ny, panes side by side along X

// Runs on OK. It stores both counts, and takes unit_factor from the first radio tile whose value
// is "1"; when no tile is set, unit_factor keeps its value.
void panel_accept(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    pane_rows = text_int(tile_text(dialog, L"nx", kCountReadLength).c_str());
    pane_columns = text_int(tile_text(dialog, L"ny", kCountReadLength).c_str());
    if (tile_text(dialog, L"10.0", 1) == L"1") unit_factor = 10;
    else if (tile_text(dialog, L"1.0", 1) == L"1") unit_factor = 1;
    else if (tile_text(dialog, L"0.01", 1) == L"1") unit_factor = 0.01;
    // A count below 1 shows the warning and returns without dlg_done_dialog, so the dialog stays
    // open for the user to correct it.
    if (pane_rows < 1 || pane_columns < 1) {
        warning_box(L"Erro:\n\n\nNúmero de divisões horizontal e vertical devem ser ambos maiores que zero!");
        return;
    }
    dlg_done_dialog(dialog, 1);
}

// Shows the picked width and height and preselects the radio tile for the current unit_factor. It
// returns true only when the dialog ends with status 1 from panel_accept. Cancel (0) and the two
// load failures print their own messages; any other status returns false silently.
bool panel_dialog(double width, double height) {
    const int status = run_dialog({kPanelDialogFile, L"pvidro", L"Pvidro"}, [&](sds_hdlg dialog) {
        dlg_set_tile(dialog, L"lx", (L"Dimensão em X : " + plan_rtos(width, 2)).c_str());
        dlg_set_tile(dialog, L"ly", (L"Dimensão em Y : " + plan_rtos(height, 2)).c_str());
        // A unit_factor other than these three values leaves every radio tile unselected.
        if (unit_factor == 10) dlg_set_tile(dialog, L"10.0", L"1");
        else if (unit_factor == 1) dlg_set_tile(dialog, L"1.0", L"1");
        else if (unit_factor == 0.01) dlg_set_tile(dialog, L"0.01", L"1");
        dlg_action_tile(dialog, L"accept", panel_accept);
    });
    if (status == kDialogFileFailed) {
        sds_printf(L"\n-> Erro: Não foi possível carregar o arquivo dcl para esta rotina...");
        return false;
    }
    if (status == kDialogMissing) {
        sds_printf(L"\n-> Erro: Não foi possível exibir o quadro de diálogo...");
        return false;
    }
    if (status == 0) sds_printf(L"\n-> Cancelado...");
    return status == 1;
}

// Adds the entity just made to the set (a new one when none is held yet).
bool add_last(SelectionSet& set) {
    sds_name last;
    if (sds_entlast(last) != RTNORM) return false;
    // The first entity creates the set, using a null set argument. Later entities are added into
    // set.name itself. held records which case applies, so cmd_pvidro knows whether there is a set
    // to erase.
    if (!set.held) {
        if (sds_ssadd(last, nullptr, set.name) != RTNORM) return false;
        set.held = true;
        return true;
    }
    return sds_ssadd(last, set.name, set.name) == RTNORM;
}

// Makes a circle of the given radius on layer Esquadria and adds it to the pane's set; false if
// either step fails.
bool fixing_circle(double x, double y, double z, double radius, SelectionSet& set) {
    EntityList circle;
    circle.text(RTDXF0, L"CIRCLE");
    circle.text(8, L"Esquadria");
    const sds_point centre{x, y, z};
    circle.point(10, centre);
    circle.real(40, radius);
    return circle.make() && add_last(set);
}

// The pane at `a`, W by H, with its four fixing circles, gathered in `set`.
bool draw_pane(const sds_point a, double w, double h, SelectionSet& set) {
    EntityList outline;
    outline.text(RTDXF0, L"LWPOLYLINE");
    outline.text(8, L"Esquadria");
    // Group 90 is the vertex count and 70 = 1 closes the polyline, so the four corners below trace
    // the pane counterclockwise from `a`.
    outline.integer(90, 4);
    outline.integer(70, 1);
    const double x = a[0], y = a[1];
    const double corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (const auto& c : corners) {
        const sds_point p{c[0], c[1], 0};
        outline.point(10, p);
    }
    if (!outline.make() || !add_last(set)) return false;
    // Radius and inset scale with unit_factor. At 1 the radius is 2.25 and each circle centre sits
    // 6.75 in from both sides of its corner; at 10 these become 22.5 and 67.5.
    const double r = 2.25 * unit_factor, inset = 3 * r;
    // The && chain stops at the first circle that fails, and the entities already made stay in the
    // set for cmd_pvidro to erase.
    return fixing_circle(x + inset, y + inset, a[2], r, set) &&
           fixing_circle(x + w - inset, y + inset, a[2], r, set) &&
           fixing_circle(x + w - inset, y + h - inset, a[2], r, set) &&
           fixing_circle(x + inset, y + h - inset, a[2], r, set);
}

// "PVidro_" and the first whole number no block of the drawing bears.
std::wstring free_block_name() {
    // Counts up from 1 until the BLOCK table has no entry of that name: with PVidro_1 and PVidro_2
    // present, it returns PVidro_3. The host formats the number in decimal mode with no decimals,
    // and swprintf is used if that call fails.
    for (long n = 1;; ++n) {
        wchar_t number[32] = {0};
        if (sds_rtos(double(n), 2, 0, number, 32) != RTNORM) std::swprintf(number, 32, L"%ld", n);
        const std::wstring name = std::wstring(L"PVidro_") + number;
        ResbufPtr found(sds_tblsearch(L"BLOCK", name.c_str(), 0));
        if (!found) return name;
    }
}

int repeat_pane(const std::wstring& name, const sds_point a, double w, double h) {
    const wchar_t* block = name.c_str();
    // The counts are narrowed to short for RTSHORT. Each branch passes only the spacings that its
    // counts call for: h between rows and w between columns.
    const short rows = short(pane_rows), columns = short(pane_columns);
    if (rows > 1 && columns > 1)
        return sds_command(RTSTR, L"_MINSERT", RTSTR, block, RT3DPOINT, a, RTREAL, 1.0, RTREAL, 1.0, RTREAL, 0.0,
                           RTSHORT, rows, RTSHORT, columns, RTREAL, h, RTREAL, w, RTNONE);
    if (columns > 1)
        return sds_command(RTSTR, L"_MINSERT", RTSTR, block, RT3DPOINT, a, RTREAL, 1.0, RTREAL, 1.0, RTREAL, 0.0,
                           RTSHORT, rows, RTSHORT, columns, RTREAL, w, RTNONE);
    if (rows > 1)
        return sds_command(RTSTR, L"_MINSERT", RTSTR, block, RT3DPOINT, a, RTREAL, 1.0, RTREAL, 1.0, RTREAL, 0.0,
                           RTSHORT, rows, RTSHORT, columns, RTREAL, h, RTNONE);
    // A single pane: the block command took the pane out of the drawing, so put it back once.
    return sds_command(RTSTR, L"_.INSERT", RTSTR, block, RT3DPOINT, a, RTREAL, 1.0, RTREAL, 1.0, RTREAL, 0.0, RTNONE);
}

}  // namespace

// Drives the whole command. The user picks two corners and fills in the panel dialog; one pane is
// drawn at the lower left corner, made into a block there, and the block is repeated over the
// panel.
void cmd_pvidro(const Command&) {
    sds_point a, b;
    if (sds_getpoint(nullptr, L"\n-> Canto A do painel : ", a) != RTNORM) {
        sds_printf(L"\n-> Canto A não fornecido...");
        sds_retvoid();
        return;
    }
    if (sds_getcorner(a, L"\n-> Canto B do painel : ", b) != RTNORM) {
        sds_printf(L"\n-> Canto B não fornecido...");
        sds_retvoid();
        return;
    }
    // Swapping per axis makes `a` the lower left and `b` the upper right, whatever the pick order:
    // a (100, 50) and b (20, 80) become a (20, 50) and b (100, 80).
    for (int i = 0; i < 2; ++i)
        if (a[i] > b[i]) std::swap(a[i], b[i]);
    // When unit_factor holds -999, units_dialog runs before the panel dialog, which reads
    // unit_factor to preselect a tile.
    if (unit_factor == -999) units_dialog();
    const double width = b[0] - a[0], height = b[1] - a[1];
    if (!panel_dialog(width, height)) {
        sds_retvoid();
        return;
    }
    sds_resbuf osmode{};
    // Object snap is off while the pane is drawn and the commands run. It is restored at the end
    // only if it was read.
    const bool saved = sds_getvar(L"OSMODE", &osmode) == RTNORM;
    set_short_var(L"OSMODE", 0);
    // Example: an 80 by 30 panel with 4 columns and 2 rows gives panes 20 wide and 15 high.
    const double w = width / pane_columns, h = height / pane_rows;
    SelectionSet pane;
    if (draw_pane(a, w, h, pane)) {
        const std::wstring name = free_block_name();
        // The block's base point is `a`, so inserting it at `a` puts the first pane where it was
        // drawn.
        if (sds_command(RTSTR, L"_.BLOCK", RTSTR, name.c_str(), RT3DPOINT, a, RTPICKS, pane.name, RTSTR, L"", RTSTR,
                        L"_NO", RTNONE) == RTNORM) {
            sds_printf(L"\n-> Criado o bloco = %s", name.c_str());
            repeat_pane(name, a, w, h);
        }
    } else if (pane.held) {
        sds_command(RTSTR, L"_.ERASE", RTPICKS, pane.name, RTSTR, L"", RTNONE);
    }
    if (saved) sds_setvar(L"OSMODE", &osmode);
    sds_retvoid();
}
