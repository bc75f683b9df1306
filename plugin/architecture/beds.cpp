// suite, twin, single: beds in plan against a wall between two picked points. A double bed with a
// bedside table at each point; two single beds with a table between them; or one bed with an
// L-shaped piece of furniture along the wall. Each bed shows its pillow line and the diagonal of
// the turned-down cover.
#include <cmath>
#include <cwchar>
#include <string>

#include "architecture/rooms.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-012.dcl";
constexpr const wchar_t* kLayer = L"LayOut";
constexpr const wchar_t* kHelp =
    L"SUITE:\n\n\nEsta rotina solicita dois pontos e insere uma cama de casal entre os mesmos...";
constexpr int kReadLength = 49;
enum BedType { SUITE = 0, TWIN = 1, SINGLE = 2 };

// Shared by the three commands while the plug-in stays loaded; centimetres, scaled by k.
double k = 1.0;
// The letters are the dialog tiles a to d; each value stays in centimetres and only draw_beds
// multiplies it by k.
double bed_width = 180.0;   // A
double bed_length = 200.0;  // B
double table_depth = 55.0;  // C
double unit_depth = 30.0;   // D, single only

// The type of the dialog now open (the actions are plain functions).
int open_type = SUITE;

// The tile keys are the factors themselves ("10.0", "1.0", "0.01"), so the key text is read as a
// number; one that reads as 0 or less leaves k unchanged.
void scale_clicked(sds_callback_packet* packet) {
    wchar_t key[8] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 8) != RTNORM) return;
    const double factor = text_real(key);
    if (factor > 0) k = factor;
}

// A refused value: its message, and the focus back on its tile.
void refuse(sds_hdlg dialog, const wchar_t* key, const wchar_t* text) {
    warning_box(text);
    dlg_mode_tile(dialog, key, SDS_MODE_SETFOCUS);
}

void accept_clicked(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    // Width A must lie in 130 ... 200 for a double bed and 60 ... 140 for the single-bed types.
    const double low = open_type == SUITE ? 130 : 60, high = open_type == SUITE ? 200 : 140;
    const double a = text_real(tile_text(dialog, L"a", kReadLength).c_str());
    if (a < low || a > high) {
        wchar_t text[100];
        std::swprintf(text, 100, L"Erro:\n\n\nMedida A deve estar entre %.2f e %.2f", low, high);
        refuse(dialog, L"a", text);
        return;
    }
    // Each value is stored as soon as it passes, so a later refusal leaves the earlier ones
    // already changed while the dialog stays open.
    bed_width = a;
    const double b = text_real(tile_text(dialog, L"b", kReadLength).c_str());
    if (b < 160 || b > 250) {
        refuse(dialog, L"b", L"Erro:\n\n\tMedida B deve estar entre 160.0 e 250.0");
        return;
    }
    bed_length = b;
    const double c = text_real(tile_text(dialog, L"c", kReadLength).c_str());
    if (c < 20 || c > 70) {
        refuse(dialog, L"c", L"Erro:\n\n\tMedida C deve estar entre 20.0 e 70.0");
        return;
    }
    table_depth = c;
    if (open_type == SINGLE) {
        const double d = text_real(tile_text(dialog, L"d", kReadLength).c_str());
        if (d < 10 || d > 70) {
            refuse(dialog, L"d", L"Erro:\n\n\tMedida D deve estar entre 10.0 e 70.0");
            return;
        }
        unit_depth = d;
    }
    dlg_done_dialog(dialog, 1);
}

void draw_picture(sds_hdlg dialog) {
    static const wchar_t* const kSlides[3] = {L"C:/Quintavelo/Sld/Suite.sld", L"C:/Quintavelo/Sld/Twin.sld",
                                              L"C:/Quintavelo/Sld/Single.sld"};
    short w = 0, h = 0;
    if (dlg_dimensions_tile(dialog, L"i", &w, &h) != RTNORM || dlg_start_image(dialog, L"i") != RTNORM) return;
    // open_type is 0, 1 or 2 here, because cmd_beds maps any other argument to SUITE.
    dlg_slide_image(0, 0, w, h, kSlides[open_type]);
    frame_image_tile(w, h);
    dlg_end_image();
}

bool bed_dialog(double distance) {
    const int status = run_dialog({kDialogFile, L"boxe2", nullptr, kHelp}, [distance](sds_hdlg dialog) {
        // A k matching none of the three leaves every scale tile unselected.
        if (k == 0.01) dlg_set_tile(dialog, L"0.01", L"1");
        else if (k == 1) dlg_set_tile(dialog, L"1.0", L"1");
        else if (k == 10) dlg_set_tile(dialog, L"10.0", L"1");
        dlg_set_tile(dialog, L"a", format_real(bed_width, 2).c_str());
        dlg_set_tile(dialog, L"b", format_real(bed_length, 2).c_str());
        dlg_set_tile(dialog, L"c", format_real(table_depth, 2).c_str());
        if (open_type == SINGLE) dlg_set_tile(dialog, L"d", format_real(unit_depth, 2).c_str());
        else dlg_mode_tile(dialog, L"d", SDS_MODE_DISABLE);
        // Tiles e and f are not read by these commands; d is enabled only for SINGLE.
        dlg_mode_tile(dialog, L"e", SDS_MODE_DISABLE);
        dlg_mode_tile(dialog, L"f", SDS_MODE_DISABLE);
        wchar_t text[80];
        std::swprintf(text, 80, L"Comprimento P1P2 = %.2f", distance);
        dlg_set_tile(dialog, L"distancia", text);
        draw_picture(dialog);
        for (const wchar_t* key : {L"10.0", L"1.0", L"0.01"}) dlg_action_tile(dialog, key, scale_clicked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\n\tNão foi possível carregar o arquivo dcl desta rotina...");
        return false;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\tQuadro de diálogo não definido...");
        return false;
    }
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return false;
    }
    return true;
}

// Vertices carry no bulge or widths, so every segment is straight; the result is whatever
// room_polyline reports.
bool piece(const LocalFrame& f, std::initializer_list<PlineVertex> v, bool closed) {
    return room_polyline(f, kLayer, v.begin(), int(v.size()), closed);
}

// Everything in drawing units: b the distance between the points, g the gap kept from the wall
// and the points.
void draw_beds(int type, const LocalFrame& f, double b) {
    // A to D in drawing units: with k = 10 a 180 cm bed becomes 1800.
    const double A = bed_width * k, B = bed_length * k, C = table_depth * k, D = unit_depth * k;
    const double g = 3 * k;
    if (type == SUITE) {
        // The tables need 80 cm beside the bed: with k = 1 and A = 180, b must be at least 260.
        if (b < 80 * k + A) {
            warning_box(L"Erro:\n\n\nDistância entre os pontos fornecidos não é adequado para a função...");
            return;
        }
        // The bed is centred between the points: b = 300, A = 180 gives x0 = 60, x1 = 240.
        const double x0 = b / 2 - A / 2, x1 = b / 2 + A / 2;
        // After the four corners the outline runs along the side to 90 cm, out to the far side at
        // depth C and back along the same line, so the cover diagonal is part of the one closed
        // entity.
        if (!piece(f, {{x0, g}, {x1, g}, {x1, g + B}, {x0, g + B}, {x0, g + 90 * k}, {x1, g + C}, {x0, g + 90 * k}},
                   true))
            return;
        // Each table gets half of what is left after the bed and four 3 cm gaps: b = 300, A = 180,
        // k = 1 gives m = 54, so the left table spans 3 ... 57 and the bed starts at 60.
        const double m = (b - A - 12 * k) / 2;
        if (!piece(f, {{g, g}, {g + m, g}, {g + m, g + C}, {g, g + C}}, true)) return;
        piece(f, {{b - g, g}, {b - g - m, g}, {b - g - m, g + C}, {b - g, g + C}}, true);
    } else if (type == TWIN) {
        // Open outline starting with the cover diagonal from (g + A, 33) to (g, 63), then around
        // the bed and back up to (g, 63), all scaled by k.
        if (!piece(f, {{g + A, 33 * k}, {g, 63 * k}, {g, g + B}, {g + A, g + B}, {g + A, g}, {g, g}, {g, 63 * k}},
                   false))
            return;
        if (!piece(f,
                   {{b - g, 63 * k}, {b - g - A, 33 * k}, {b - g - A, g}, {b - g, g}, {b - g, g + B},
                    {b - g - A, g + B}, {b - g - A, 33 * k}},
                   false))
            return;
        // The table spans from A + 2g to b - 2g - A at depth C, between the two beds.
        piece(f, {{b - 2 * g - A, g + C}, {A + 2 * g, g + C}, {A + 2 * g, g}, {b - 2 * g - A, g}}, true);
    } else {
        // The L-shaped unit: a strip of depth D along the wall up to the bed, with a leg C wide at
        // the point A end reaching the bed's length.
        if (!piece(f,
                   {{g, g}, {b - A - 2 * g, g}, {b - A - 2 * g, g + D}, {g + C, g + D}, {g + C, g + B}, {g, g + B}},
                   true))
            return;
        // The bed at the point B end, drawn open with the cover diagonal from (b - g - A, 33) to
        // (b - g, 63) as its last segment.
        piece(f,
              {{b - g - A, 33 * k}, {b - g - A, g + B}, {b - g, g + B}, {b - g, g}, {b - g - A, g}, {b - g - A, 33 * k},
               {b - g, 63 * k}},
              false);
    }
}

}  // namespace

void cmd_beds(const Command& entry) {
    // Any argument other than TWIN or SINGLE draws a double bed.
    const int type = entry.arg == TWIN || entry.arg == SINGLE ? entry.arg : SUITE;
    // Remembered values outside the chosen type's range are reset before the dialog shows them; a
    // twin width of 110 or more is reset to 90.
    if (type == SUITE && (bed_width < 130 || bed_width > 200)) bed_width = 180;
    if (type == TWIN && (bed_width < 60 || bed_width >= 110)) bed_width = 90;
    if (type == SINGLE) {
        if (bed_width < 60 || bed_width > 140) bed_width = 90;
        if (unit_depth < 10 || unit_depth > 70) unit_depth = 30;
    }
    sds_point a, b;
    if (sds_getpoint(nullptr, L"\n-> Ponto A : ", a) != RTNORM) {
        sds_printf(L"\n-> Ponto A não informado...");
        sds_retvoid();
        return;
    }
    if (sds_getpoint(a, L"\n-> Ponto B : ", b) != RTNORM) {
        sds_printf(L"\n-> Ponto B não informado...");
        sds_retvoid();
        return;
    }
    // The dialog's plain-function callbacks read the type from open_type, so it must be set before
    // bed_dialog runs.
    open_type = type;
    const double distance = sds_distance(a, b);
    if (!bed_dialog(distance)) {
        sds_retvoid();
        return;
    }
    // The layer is ensured for SUITE and TWIN only, while draw_beds draws on kLayer in every case.
    if (type != SINGLE) ensure_layer(kLayer, 63);
    // A clockwise frame puts y to the right of walking from A to B, so the beds stand on that
    // side, x measured from A.
    draw_beds(type, frame_clockwise(a, sds_angle(a, b)), distance);
    sds_retvoid();
}
