// rolante: an escalator in plan: outline, balustrades and handrails on both sides, the step lines
// over the inclined part and the arrow of the direction of travel.
#include <cmath>
#include <string>

#include "architecture/rooms.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"

namespace {

constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-022.dcl";
constexpr const wchar_t* kHelp =
    L"Como usar:\n\n\nEsta rotina desenha uma escada rolante, depois de "
    L"definidos os parâmetros no quadro de diálogo e fornecido o ponto de origem da mesma...";
constexpr const wchar_t* kRefused =
    L"Atenção:\n"
    L"Parâmetros exigidos:\n\n\n\t"
    L"Número mínimo de pisos = 10\n\t"
    L"Número máximo de pisos = 50\n"
    L"[L]\n\tLargura mínima = 60.0\n\t"
    L"Largura máxima = 250.0\n"
    L"[P]\n\tPiso mínimo = 25.0\n\t"
    L"Piso máximo = 60.0";
// The number of characters tile_text reads from each of the three edit tiles in accept_clicked.
constexpr int kReadLength = 19;

// Remembered while the plug-in stays loaded; centimetres.
double width = 120.0;
// steps times tread sets the length of the inclined part, and draw_escalator scales all three
// values by unit_factor.
long steps = 20;
double tread = 30.0;

// Each unit radio tile carries its factor in its key (10.0, 1.0 or 0.01), and four characters plus
// the terminator fit in key. A key that reads as zero or less leaves unit_factor unchanged.
void unit_clicked(sds_callback_packet* packet) {
    wchar_t key[5] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 5) != RTNORM) return;
    const double factor = text_real(key);
    if (factor > 0) unit_factor = factor;
}

// The values typed are kept even when refused, so the next run shows them again. The limits are
// the ones the refusal message states.
void accept_clicked(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    width = text_real(tile_text(dialog, L"l", kReadLength).c_str());
    steps = text_int(tile_text(dialog, L"n", kReadLength).c_str());
    tread = text_real(tile_text(dialog, L"piso", kReadLength).c_str());
    // All three ranges must hold, ends included. For example, width 120, 20 steps and tread 30
    // close the dialog with status 1. Otherwise the dialog stays open behind the warning.
    if (tread >= 25 && tread <= 60 && width >= 60 && width <= 250 && steps >= 10 && steps <= 50) {
        dlg_done_dialog(dialog, 1);
        return;
    }
    warning_box(kRefused);
}

// Sizes the slide to the image tile's own dimensions. If reading the size or starting the image
// fails, nothing is drawn and the dialog still runs.
void draw_picture(sds_hdlg dialog) {
    short w = 0, h = 0;
    if (dlg_dimensions_tile(dialog, L"i", &w, &h) != RTNORM || dlg_start_image(dialog, L"i") != RTNORM) return;
    dlg_slide_image(0, 0, w, h, L"C:/Quintavelo/Sld\\Rolante.sld");
    frame_image_tile(w, h);
    dlg_end_image();
}

bool escalator_dialog() {
    const int status = run_dialog({kDialogFile, L"rolante", nullptr, kHelp}, [](sds_hdlg dialog) {
        // Only these three exact factors select a radio tile; any other unit_factor leaves all
        // three unset.
        if (unit_factor == 10) dlg_set_tile(dialog, L"10.0", L"1");
        else if (unit_factor == 1) dlg_set_tile(dialog, L"1.0", L"1");
        else if (unit_factor == 0.01) dlg_set_tile(dialog, L"0.01", L"1");
        dlg_set_tile(dialog, L"l", format_real(width, 2).c_str());
        dlg_set_tile(dialog, L"piso", format_real(tread, 2).c_str());
        dlg_set_tile(dialog, L"n", format_int(steps).c_str());
        draw_picture(dialog);
        for (const wchar_t* key : {L"10.0", L"1.0", L"0.01"}) dlg_action_tile(dialog, key, unit_clicked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\n\tNão foi possível carregar o arquivo dcl desta rotina...");
        return false;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\n\tNão foi possível exibir o quadro de diálogo para esta rotina...");
        return false;
    }
    // Any status other than the two failures and 0 counts as accepted, and accept_clicked only
    // closes with 1 when the values are in range.
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return false;
    }
    return true;
}

// OSMODE at 0 while the escalator is drawn, back to what it was however the drawing ends.
struct SnapOff {
    short saved = 0;
    bool held = false;
    // With OSMODE at 0, object snap cannot pull the points passed to MIRROR and COPY. If OSMODE
    // can't be read as a short, held stays false and nothing is restored, but snapping is still
    // set to 0.
    SnapOff() {
        sds_resbuf rb;
        if (sds_getvar(L"OSMODE", &rb) == RTNORM && rb.restype == RTSHORT) {
            saved = rb.resval.rint;
            held = true;
        }
        set_short_var(L"OSMODE", 0);
    }
    SnapOff(const SnapOff&) = delete;
    SnapOff& operator=(const SnapOff&) = delete;
    ~SnapOff() {
        if (held) set_short_var(L"OSMODE", saved);
    }
};

// One closed rectangle-like outline and its mirror image about the axis.
bool mirrored_pair(const LocalFrame& f, const PlineVertex* v, double length) {
    // MIRROR with LAST takes the entity made just before, so the polyline must be the newest
    // entity. The mirror line runs along the frame's x axis from 0 to length, and NO keeps the
    // original.
    if (!room_polyline(f, L"Esquadria", v, 4, true)) return false;
    sds_point a, b;
    f.at(0, 0, a);
    f.at(length, 0, b);
    return sds_command(RTSTR, L"_.MIRROR", RTSTR, L"LAST", RTSTR, L"", RT3DPOINT, a, RT3DPOINT, b, RTSTR, L"NO",
                       RTNONE) == RTNORM;
}

void draw_escalator(const LocalFrame& f, double u) {
    // Worked example with width 120, tread 30, 20 steps and u 1: w is 120, t is 30 and length is
    // 20·30 + 2·120 = 840. The outline spans x 0 to 840 and y −60 to 60, leaving a landing w long
    // at each end.
    const double w = width * u, t = tread * u;
    const double length = steps * t + 2 * w;
    const PlineVertex outline[4] = {{0, -w / 2}, {length, -w / 2}, {length, w / 2}, {0, w / 2}};
    if (!room_polyline(f, L"Pen1", outline, 4, true)) return;
    // In that example the balustrade runs from x 40 to 800, 10u outside the outline. The handrail
    // runs from x 80 to 760, 10u inside.
    const PlineVertex balustrade[4] = {
        {w / 3, -w / 2}, {length - w / 3, -w / 2}, {length - w / 3, -w / 2 - 10 * u}, {w / 3, -w / 2 - 10 * u}};
    if (!mirrored_pair(f, balustrade, length)) return;
    const PlineVertex handrail[4] = {{2 * w / 3, -w / 2},
                                     {length - 2 * w / 3, -w / 2},
                                     {length - 2 * w / 3, -w / 2 + 10 * u},
                                     {2 * w / 3, -w / 2 + 10 * u}};
    if (!mirrored_pair(f, handrail, length)) return;
    // The first step line, then one copy per step along the axis.
    const double half = (w - 20 * u) / 2;
    sds_name step;
    // In the example half is 50, so the line runs from (120, −50) to (120, 50). The copies land at
    // x 150 to 720, making steps + 1 lines, the last at length − w.
    if (!room_line(f, L"Pen1", w, -half, w, half, nullptr, step)) return;
    sds_point base;
    f.at(w, -half, base);
    // Every copy is taken from the original line with displacement k·t. A refused copy ends the
    // drawing before the arrow.
    for (long k = 1; k <= steps; ++k) {
        sds_point to;
        f.at(w + k * t, -half, to);
        if (sds_command(RTSTR, L"_.COPY", RTENAME, step, RTSTR, L"", RT3DPOINT, base, RT3DPOINT, to, RTNONE) != RTNORM)
            return;
    }
    // Every vertex writes widths. The segment from vertex 1 starts 12u wide and covers the last
    // 20u before length − w.
    PlineVertex arrow[3] = {{w, 0}, {length - w - 20 * u, 0}, {length - w, 0}};
    for (PlineVertex& v : arrow) v.widths = true;
    arrow[1].start_width = 12 * u;
    room_polyline(f, L"Texto", arrow, 3, false);
}

}  // namespace

void cmd_rolante(const Command&) {
    // −999 marks a unit factor not yet chosen; the answer from the units dialog is kept for later
    // commands.
    if (unit_factor == -999) unit_factor = units_dialog();
    if (!escalator_dialog()) {
        sds_retvoid();
        return;
    }
    sds_point origin;
    if (sds_getpoint(nullptr, L"\n-> Ponto de origem da escada rolante : ", origin) != RTNORM) {
        sds_printf(L"\n-> Ponto de origem não fornecido...");
        sds_retvoid();
        return;
    }
    double angle = 0;
    if (sds_getangle(origin, L"\n-> Ângulo de alinhamento da escada rolante : ", &angle) != RTNORM) {
        sds_printf(L"\n-> Ângulo de alinhamento não fornecido...");
        sds_retvoid();
        return;
    }
    {
        // The inner block ends SnapOff right after drawing, so OSMODE is restored even when
        // draw_escalator returns early.
        SnapOff snap;
        draw_escalator(frame_counter_clockwise(origin, angle), unit_factor);
    }
    sds_retvoid();
}
