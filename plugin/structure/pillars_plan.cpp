// pilares: a rectangular pillar in plan placed by one of nine reference points, with the wall
// lines running through it trimmed away; pisos: a floor line in section.
#include <string>

#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "structure/plan_elements.h"
#include "structure/plan_support.h"

namespace {

constexpr const wchar_t* kPillarDialogFile = L"C:/Quintavelo/Dlg/Telmora-001.dcl";
constexpr const wchar_t* kPillarSlide = L"C:/Quintavelo/Sld/Sld_017.sld";
// Read length passed for the MA and MB side texts.
constexpr int kSideReadLength = 11;

// The trim fences run 1 unit inside the pillar, so a side under twice that would put them
// outside it, where they would cut walls the pillar does not cover.
constexpr double kSmallestSide = 2.0;

// Remembered while the plug-in stays loaded; drawing units.
double side_a = 40.0;
double side_b = 20.0;
// Key of the reference point tile, "1" to "9". It is chosen on the picture, and pillar_extent
// turns it into corner offsets.
std::wstring reference_key = L"9";

// Fills the 215 by 103 image tile i1, draws the slide 5 in from each edge, then frames it. Nothing
// is drawn if the image cannot be started.
void draw_reference_picture(sds_hdlg dialog) {
    if (dlg_start_image(dialog, L"i1") != RTNORM) return;
    dlg_fill_image(0, 0, 215, 103, 188);
    dlg_slide_image(5, 5, 210, 98, kPillarSlide);
    frame_image_tile(215, 103);
    dlg_end_image();
}

void reference_clicked(sds_callback_packet* packet) {
    // The buffer holds one character and its terminator, which fits the keys "1" to "9". A failed
    // read keeps the earlier key.
    wchar_t key[2] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 2) != RTNORM) return;
    reference_key = key;
}

// A side as typed: it must begin with a digit and be large enough for the trim fences.
bool read_side(sds_hdlg dialog, const wchar_t* key, double& into) {
    // "40" passes. "x40" fails the digit match and "1.5" fails the size check; in either case
    // `into` keeps its old value.
    const std::wstring text = tile_text(dialog, key, kSideReadLength);
    if (sds_wcmatch(text.c_str(), L"#*") != RTNORM) return false;
    const double value = text_real(text.c_str());
    if (value < kSmallestSide) return false;
    into = value;
    return true;
}

void pillar_accept(sds_callback_packet* packet) {
    // Both sides must pass before the dialog closes. When MA is refused, && skips MB, and the
    // dialog stays open with the error.
    if (read_side(packet->dialog, L"MA", side_a) && read_side(packet->dialog, L"MB", side_b)) {
        dlg_done_dialog(packet->dialog, 1);
        return;
    }
    error_box(L"Erro:\n\n\tVerifique dimensões do pilar, pelo menos uma foi recusada!");
}

// Loads both sides and the reference key into the dialog and binds every reference tile. Returns
// true for any positive status; cancel prints a message, and negative statuses return false
// silently.
bool pillar_dialog() {
    const int status = run_dialog({kPillarDialogFile, L"pilar", L"Pilviga"}, [](sds_hdlg dialog) {
        dlg_set_tile(dialog, L"MA", plan_rtos(side_a, 1).c_str());
        dlg_set_tile(dialog, L"MB", plan_rtos(side_b, 1).c_str());
        dlg_set_tile(dialog, reference_key.c_str(), L"1");
        draw_reference_picture(dialog);
        for (const wchar_t* key : {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"})
            dlg_action_tile(dialog, key, reference_clicked);
        dlg_action_tile(dialog, L"accept", pillar_accept);
    });
    if (status < 0) return false;
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return false;
    }
    return true;
}

// The rectangle's lower left and upper right corners for the clicked point.
void pillar_extent(const sds_point at, double a, double b, wchar_t key, double& x0, double& y0, double& x1,
                   double& y1) {
    // Key 1 centres the rectangle on the point: at (100, 100) with a 40 and b 20, it spans (80,
    // 90) to (120, 110). Keys 2, 4, 6 and 8 put the point at a side's midpoint, and 3, 5, 7 and 9
    // at a corner. Any other key takes the default.
    const double x = at[0], y = at[1];
    switch (key) {
    case L'1': x0 = x - a / 2, y0 = y - b / 2; break;
    case L'2': x0 = x, y0 = y - b / 2; break;
    case L'3': x0 = x, y0 = y; break;
    case L'4': x0 = x - a / 2, y0 = y; break;
    case L'5': x0 = x - a, y0 = y; break;
    case L'6': x0 = x - a, y0 = y - b / 2; break;
    case L'7': x0 = x - a, y0 = y - b; break;
    case L'8': x0 = x - a / 2, y0 = y - b; break;
    default: x0 = x, y0 = y - b; break;  // "9", the upper left corner
    }
    x1 = x0 + a;
    y1 = y0 + b;
}

}  // namespace

void cmd_pilares(const Command&) {
    if (!pillar_dialog()) {
        sds_retvoid();
        return;
    }
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Clique o ponto de inserção do pilar : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não foi fornecido...");
        sds_retvoid();
        return;
    }
    // The pillar goes on layer Pen5, which ensure_layer is given with colour 5.
    ensure_layer(L"Pen5", 5);
    double x0, y0, x1, y1;
    // An empty key falls back to '9', the upper left corner.
    pillar_extent(at, side_a, side_b, reference_key.empty() ? L'9' : reference_key[0], x0, y0, x1, y1);
    const double z = at[2];

    EntityList pillar;
    pillar.text(RTDXF0, L"LWPOLYLINE");
    // These codes give colour, linetype and lineweight by layer, a linetype scale of 1, and zero
    // width, elevation and thickness. Codes 90 and 70 make a closed four-vertex polyline.
    pillar.integer(67, 0);
    pillar.text(8, L"Pen5");
    pillar.integer(62, 256);
    pillar.text(6, L"ByLayer");
    pillar.integer(370, -1);
    pillar.real(48, 1.0);
    pillar.integer(60, 0);
    pillar.integer(90, 4);
    pillar.integer(70, 1);
    pillar.real(43, 0.0);
    pillar.real(38, 0.0);
    pillar.real(39, 0.0);
    const sds_point extrusion{0, 0, 100};
    pillar.point(210, extrusion);
    // Corners run upper left, lower left, lower right, upper right. Each has zero widths and zero
    // bulge, so every side is straight.
    const sds_point corners[4] = {{x0, y1, z}, {x0, y0, z}, {x1, y0, z}, {x1, y1, z}};
    for (const sds_point& corner : corners) {
        pillar.point(10, corner);
        pillar.real(40, 0.0);
        pillar.real(41, 0.0);
        pillar.real(42, 0.0);
    }
    sds_name made;
    // Without the pillar's entity name there is no cutting edge for TRIM, so the command ends.
    if (!pillar.make(made)) {
        sds_retvoid();
        return;
    }

    // Fences 1 inside the sides: left downwards, bottom rightwards, right upwards, top leftwards.
    const sds_point upper_left{x0 + 1, y1 - 1, z}, lower_left{x0 + 1, y0 + 1, z};
    const sds_point lower_right{x1 - 1, y0 + 1, z}, upper_right{x1 - 1, y1 - 1, z};
    // The pillar is the only cutting edge. Each fence runs along one side, 1 unit inside it, so it
    // crosses any wall line that enters the pillar there. The trailing "" ends TRIM.
    sds_command(RTSTR, L"_TRIM", RTENAME, made, RTSTR, L"",
                RTSTR, L"FENCE", RT3DPOINT, upper_left, RT3DPOINT, lower_left, RTSTR, L"",
                RTSTR, L"FENCE", RT3DPOINT, lower_left, RT3DPOINT, lower_right, RTSTR, L"",
                RTSTR, L"FENCE", RT3DPOINT, lower_right, RT3DPOINT, upper_right, RTSTR, L"",
                RTSTR, L"FENCE", RT3DPOINT, upper_right, RT3DPOINT, upper_left, RTSTR, L"",
                RTSTR, L"FENCE", RT3DPOINT, upper_left, RT3DPOINT, lower_left, RTSTR, L"",
                RTSTR, L"FENCE", RT3DPOINT, lower_left, RT3DPOINT, lower_right, RTSTR, L"",
                RTSTR, L"FENCE", RT3DPOINT, lower_right, RT3DPOINT, upper_right, RTSTR, L"",
                RTSTR, L"FENCE", RT3DPOINT, upper_right, RT3DPOINT, upper_left, RTSTR, L"",
                RTSTR, L"", RTNONE);
    sds_retvoid();
}

void cmd_pisos(const Command&) {
    ResbufPtr layer(sds_tblsearch(L"LAYER", L"Pen1", 0));
    // Pen1 is created with colour 11 only when the LAYER table has no such entry.
    if (!layer) ensure_layer(L"Pen1", 11);
    sds_point from, to;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial da linha de piso : ", from) != RTNORM) {
        sds_printf(L"\n-> Ponto inicial da linha não fornecido...");
        sds_retvoid();
        return;
    }
    // The start point is the base for the second pick, so the line follows the cursor while it is
    // picked.
    if (sds_getpoint(from, L"\n-> Ponto final da linha de piso : ", to) != RTNORM) {
        sds_printf(L"\n-> Ponto final da linha não fornecido...");
        sds_retvoid();
        return;
    }
    EntityList line;
    line.text(RTDXF0, L"LINE");
    line.text(8, L"Pen1");
    line.point(10, from);
    line.point(11, to);
    // The result of make is not checked; the command ends the same way either way.
    line.make();
    sds_retvoid();
}
