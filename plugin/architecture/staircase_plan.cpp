// pesc: a staircase in plan. The dialog chooses one of four types and the sizes; the straight
// flight (type 1) and the two flights at a right angle (type 2) are drawn here.
#include "architecture/staircase_plan.h"

#include <cmath>
#include <string>

#include "architecture/arch_support.h"
#include "architecture/architecture.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

// The dialog callbacks write these settings, and the drawing functions read them after the dialog
// is accepted. The values persist between runs.
StairPlanSettings stair_plan;

// accept_clicked stores only "1" or "0" as the direction, and "1" gives the word Sobe.
const wchar_t* stair_word() { return stair_plan.direction == L"1" ? L"Sobe" : L"Desce"; }

namespace {

constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-005.dcl";
constexpr const wchar_t* kRefused =
    L"Erro:\n\n\tNúmero mínimo de pisos deve ser 1 e largura mínima do patamar 50.0!\t\n\tPiso deve estar entre "
    L"10.0 e 50.0\t\n";
// More treads than this would only fill the drawing for ever; no staircase has them.
constexpr long kMostTreads = 999;

void draw_type_picture(sds_hdlg dialog) {
    short w = 0, h = 0;
    if (dlg_dimensions_tile(dialog, L"i1", &w, &h) != RTNORM || dlg_start_image(dialog, L"i1") != RTNORM) return;
    // For example, type "2" loads Pesc_2.sld. type_clicked redraws the picture each time the type
    // changes.
    std::wstring slide = L"C:/Quintavelo/Sld/Pesc_" + stair_plan.type + L".sld";
    dlg_fill_image(0, 0, w, h, 188);
    dlg_slide_image(0, 0, w, h, slide.c_str());
    frame_image_tile(w, h);
    dlg_end_image();
}

// The middle-flight count n2 and its label txt4 can be edited only for type 4.
void enable_middle_flight(sds_hdlg dialog, bool on) {
    int mode = on ? SDS_MODE_ENABLE : SDS_MODE_DISABLE;
    dlg_mode_tile(dialog, L"n2", mode);
    dlg_mode_tile(dialog, L"txt4", mode);
}

void type_clicked(sds_callback_packet* packet) {
    // Type keys are the single characters "1" to "4", so key holds the character plus its
    // terminator.
    wchar_t key[2] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 2) != RTNORM) return;
    stair_plan.type = key;
    // Choosing type 4 resets the middle flight to 2 treads, replacing any earlier value.
    if (stair_plan.type == L"4") {
        dlg_set_tile(packet->dialog, L"n2", L"2");
        stair_plan.middle_treads = 2;
        enable_middle_flight(packet->dialog, true);
    } else {
        enable_middle_flight(packet->dialog, false);
    }
    draw_type_picture(packet->dialog);
}

void accept_clicked(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    // Numbering, first number and direction are stored before the checks, so they keep their new
    // values even when the sizes are refused.
    stair_plan.numbering = tile_text(dialog, L"numerar", 1);
    stair_plan.first = tile_text(dialog, L"inicial", 4);
    stair_plan.direction = tile_text(dialog, L"sobe", 1) == L"1" ? L"1" : L"0";
    std::wstring nd = tile_text(dialog, L"nd", 10), lg = tile_text(dialog, L"lg", 10), pi = tile_text(dialog, L"pi", 10);
    long treads = text_int(nd.c_str());
    double tread = text_real(pi.c_str());
    // The accepted ranges are 2 to kMostTreads treads and a tread of 10 to 50. The width is
    // checked through text_int but stored through text_real.
    if (treads < 2 || treads > kMostTreads || text_int(lg.c_str()) < 50 || tread < 10 || tread > 50) {
        error_box(kRefused);
        return;
    }
    stair_plan.width = text_real(lg.c_str());
    stair_plan.treads = treads;
    stair_plan.tread = tread;
    // A refused middle count returns after width, treads and tread are already stored, and the
    // dialog stays open.
    if (stair_plan.type == L"4") {
        long middle = text_int(tile_text(dialog, L"n2", 10).c_str());
        if (middle <= 0 || middle > kMostTreads) {
            warning_box(L"Erro:\n\n\tVerifique parâmetros...");
            return;
        }
        stair_plan.middle_treads = middle;
    }
    dlg_done_dialog(dialog, 1);
}

bool stair_dialog() {
    const int status = run_dialog({kDialogFile, L"pesc", L"Escplan"}, [&](sds_hdlg dialog) {
        dlg_set_tile(dialog, stair_plan.type.c_str(), L"1");
        enable_middle_flight(dialog, stair_plan.type == L"4");
        dlg_set_tile(dialog, L"numerar", stair_plan.numbering.c_str());
        dlg_set_tile(dialog, L"inicial", stair_plan.first.c_str());
        dlg_set_tile(dialog, stair_plan.direction == L"1" ? L"sobe" : L"desce", L"1");
        dlg_set_tile(dialog, L"lg", format_real(stair_plan.width, 1).c_str());
        dlg_set_tile(dialog, L"pi", format_real(stair_plan.tread, 2).c_str());
        dlg_set_tile(dialog, L"nd", format_int(stair_plan.treads).c_str());
        dlg_set_tile(dialog, L"n2", format_int(stair_plan.middle_treads).c_str());
        draw_type_picture(dialog);
        for (const wchar_t* key : {L"1", L"2", L"3", L"4"}) dlg_action_tile(dialog, key, type_clicked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    if (status == kDialogFileFailed) return false;
    if (status == kDialogMissing) return false;
    // Both load failures end the command without a message; any other status is judged by
    // dialog_accepted.
    return dialog_accepted(status);
}

// Numbers are 10 high and unrotated; base is passed to frame_text unchanged.
void number_text(const LocalFrame& f, const wchar_t* text, double x, double y, const double base[2]) {
    const double at[2] = {x, y};
    frame_text(f, kStairText, text, 10.0, 0.0, at, base);
}

void number_value(const LocalFrame& f, long value, double x, double y, const double base[2]) {
    number_text(f, format_int(value).c_str(), x, y, base);
}

}  // namespace

void cmd_pesc(const Command&) {
    if (!stair_dialog()) {
        sds_retvoid();
        return;
    }
    sds_point start;
    if (sds_getpoint(nullptr, L"\n-> Selecione ponto de inserção : ", start) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        sds_retvoid();
        return;
    }
    // The rail layer is made, with colour 3, before any type is drawn.
    ensure_layer(kStairRail, 3);
    const std::wstring& type = stair_plan.type;
    if (type == L"1") draw_stair_straight(start);
    else if (type == L"2") draw_stair_right_angle(start);
    else if (type == L"3") draw_stair_parallel(start);
    else if (type == L"4") draw_stair_three_flights(start);
    else error_box(L"Erro:\n\n\tTipo de escada não previsto!");
    sds_retvoid();
}

void draw_stair_straight(const sds_point start) {
    double angle = 0;
    if (sds_getangle(start, L"\n-> Indique direção da escada : ", &angle) != RTNORM) {
        sds_printf(L"\n-> Direção não fornecida...");
        return;
    }
    // Worked example for this function and the next: 10 treads of 30 and width 120, so run is 300.
    const LocalFrame f = frame_clockwise(start, angle);
    const long n = stair_plan.treads;
    const double lg = stair_plan.width, t = stair_plan.tread, run = double(n) * t;
    const bool numbering = stair_plan.numbering == L"1";

    const PlineVertex outline[] = {{0, 0}, {run, 0}, {run, lg}, {0, lg}};
    frame_polyline(f, kStairOutline, outline, 4, true);
    frame_line(f, kStairRail, 0, 3, run, 3);
    frame_line(f, kStairRail, 0, lg - 3, run, lg - 3);
    // The walking line, the start circle and the direction word appear only for more than 3
    // treads. In the example y is 63 and x1 is 245: the line runs from 0 to 245, then narrows from
    // width 6 to 0 up to 265. The circle has radius 10 and the word sits at x −55.
    if (n > 3) {
        const double y = 3 + lg / 2, x1 = double(n - 2) * t + 5;
        PlineVertex walk[] = {{0, y}, {x1, y}, {x1 + 20, y}};
        walk[1].widths = true;
        walk[1].start_width = 6.0;
        walk[1].end_width = 0.0;
        frame_polyline(f, kStairText, walk, 3, false);
        frame_circle(f, kStairText, 0, y, t / 3, 3);
        const double at[2] = {-55, y}, base[2] = {0, y};
        frame_text(f, kStairText, stair_word(), 12.5, readable_angle(angle), at, base);
    }
    // With first "1", the start gets 1 at x 10. The risers at x 30 to 270 get 2 to 10, placed 10
    // further along, and 11 goes at 310. That makes n + 1 numbers for n − 1 drawn risers.
    double riser_start[2] = {0, 3};
    long k = 0;
    if (numbering) {
        number_text(f, stair_plan.first.c_str(), 10, 18, riser_start);
        k = text_int(stair_plan.first.c_str()) + 1;
    }
    for (long i = 1; i <= n - 1; ++i) {
        const double x = double(i) * t;
        frame_line(f, kStairOutline, x, 3, x, lg - 3);
        riser_start[0] = x;
        riser_start[1] = 3;
        // riser_start is set before the number is placed, so each number gets its own riser's
        // start as base.
        if (numbering) number_value(f, k++, 10 + x, 18, riser_start);
    }
    if (numbering) number_value(f, k, 10 + run, 18, riser_start);
}

void draw_stair_right_angle(const sds_point start) {
    double angle = 0;
    if (sds_getangle(start, L"\n-> Direção da escada : ", &angle) != RTNORM) {
        sds_printf(L"\n-> Erro: Direção não informada...");
        return;
    }
    const LocalFrame f = frame_clockwise(start, angle);
    const long n = stair_plan.treads;
    const double lg = stair_plan.width, t = stair_plan.tread, run = double(n) * t;
    const bool numbering = stair_plan.numbering == L"1";

    // The outline is an L: the first flight runs along x up to run, a square landing of lg by lg
    // sits at the corner, and the second flight runs along y from lg to lg + run. In the example
    // the corners are (0,0), (420,0), (420,420), (300,420), (300,120) and (0,120).
    const PlineVertex outline[] = {{0, 0}, {lg + run, 0}, {lg + run, lg + run}, {run, lg + run}, {run, lg}, {0, lg}};
    frame_polyline(f, kStairOutline, outline, 6, true);
    // Both rails keep 3 inside the outline. The inner rail turns at x run + 3, here 303.
    const PlineVertex outer[] = {{0, 3}, {lg + run - 3, 3}, {lg + run - 3, lg + run}};
    frame_polyline(f, kStairRail, outer, 3, false);
    const PlineVertex inner[] = {{0, lg - 3}, {run + 3, lg - 3}, {run + 3, lg + run}};
    frame_polyline(f, kStairRail, inner, 3, false);
    if (n > 3) {
        // In the example y is 63, xm is 360 (the landing's middle) and y2 is 120 + 8·30 + 8 = 368.
        // The line turns on the landing and narrows from 6 to 0 between y 368 and 388.
        const double y = 3 + lg / 2, xm = run + lg / 2, y2 = lg + double(n - 2) * t + 8;
        PlineVertex walk[] = {{0, y}, {xm, y}, {xm, y2}, {xm, y2 + 20}};
        walk[2].widths = true;
        walk[2].start_width = 6.0;
        walk[2].end_width = 0.0;
        frame_polyline(f, kStairText, walk, 4, false);
        frame_circle(f, kStairText, 0, y, t / 3, 3);
        // 55 from the walking line's start, heading from the outline's far corner to the rail start.
        double dx = 0 - (lg + run), dy = 3 - 0;
        double length = std::sqrt(dx * dx + dy * dy);
        // In the example dx is −420 and dy is 3, so at is about (−55.0, 63.4). base is the walking
        // line's corner, (360, 63).
        const double at[2] = {55 * dx / length, y + 55 * dy / length}, base[2] = {xm, y};
        frame_text(f, kStairText, stair_word(), 12.5, readable_angle(angle), at, base);
    }
    double riser_start[2] = {0, 3};
    long b = 0;
    if (numbering) {
        number_text(f, stair_plan.first.c_str(), 10, 15, riser_start);
        b = text_int(stair_plan.first.c_str());
    }
    // Each pass draws one riser of each flight: the first flight at x 30 to 300 and the second at
    // y 120 to 390. With first "1" the numbers are 2 to 11, then 12 to 21, with 22 after the loop.
    // The numbers of pass i are placed before riser_start moves, so they get the base set in pass
    // i − 1, which is {0, 3} for pass 0.
    for (long i = 0; i < n; ++i) {
        if (numbering) {
            number_value(f, b + 1 + i, 10 + double(i + 1) * t, 15, riser_start);
            number_value(f, n + b + 1 + i, lg + run - 15, lg + 10 + double(i) * t, riser_start);
        }
        const double x = double(i + 1) * t, y = lg + double(i) * t;
        frame_line(f, kStairOutline, x, 3, x, lg - 3);
        frame_line(f, kStairOutline, run + 3, y, run + lg - 3, y);
        riser_start[0] = run + 3;
        riser_start[1] = y;
    }
    if (numbering) number_value(f, 2 * n + b + 1, lg + run - 15, lg + 10 + run, riser_start);
}
