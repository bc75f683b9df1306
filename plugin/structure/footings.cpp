// Structural elements in a vertical section on layer "Pen5": a pad footing with its pillar stub
// (csapata) and a ribbed slab between two points (claje). Sizes are centimetres scaled by the
// drawing unit.
#include <cmath>
#include <string>

#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"
#include "structure/precast.h"

namespace {

// ------------------------------------------------------------- csapata
// Remembered while the plug-in stays loaded, in centimetres; each greater than 0 when drawn.
struct FootingSizes {
    double p = 25;   // pillar width
    double c = 30;   // pillar stub above the footing
    double h = 35;   // sloped part of the footing
    double r = 8;    // straight base
    double b = 120;  // footing width
};
// The single set of sizes that the dialog fills and cmd_csapata draws from.
FootingSizes footing;

constexpr int kSizeLength = 19;  // characters read from each size tile

constexpr const wchar_t* kFootingHelp = L"Como usar:\n\n\nPreencha as dimensões da sapata em corte e, ao fechar o quadro, clique no ponto de "
    L"inserção...";

// The sizes are stored before they are checked. A refused set therefore stays in `footing` and
// shows next time, even when the dialog is then cancelled.
void footing_accept_action(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    auto read = [&](const wchar_t* key) { return text_real(tile_text(dialog, key, kSizeLength).c_str()); };
    footing.p = read(L"p");
    footing.c = read(L"c");
    footing.h = read(L"h");
    footing.r = read(L"r");
    footing.b = read(L"b");
    if (footing.p > 0 && footing.c > 0 && footing.h > 0 && footing.r > 0 && footing.b > 0) {
        dlg_done_dialog(dialog, 1);
        return;
    }
    warning_box(L"Erro:\n\n\tVerifique as dimensões da sapata...");
}

void draw_footing_picture(sds_hdlg dialog) {
    short w = 0, h = 0;
    // When the image tile cannot be measured or started, the dialog opens without its picture.
    if (dlg_dimensions_tile(dialog, L"i", &w, &h) != RTNORM || dlg_start_image(dialog, L"i") != RTNORM) return;
    dlg_slide_image(0, 0, w, h, L"C:/Quintavelo/Sld/csapata.sld");
    frame_image_tile(w, h);
    dlg_end_image();
}

bool footing_dialog() {
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-020.dcl", L"csapata", nullptr, kFootingHelp}, [](sds_hdlg dialog) {
        dlg_set_tile(dialog, L"p", format_real(footing.p, 2).c_str());
        dlg_set_tile(dialog, L"c", format_real(footing.c, 2).c_str());
        dlg_set_tile(dialog, L"h", format_real(footing.h, 2).c_str());
        dlg_set_tile(dialog, L"r", format_real(footing.r, 2).c_str());
        dlg_set_tile(dialog, L"b", format_real(footing.b, 2).c_str());
        // Only unit_factor 10, 1 or 0.01 preselects a unit radio; any other value leaves none on.
        const wchar_t* unit = unit_factor == 10 ? L"10.0" : unit_factor == 1 ? L"1.0" : unit_factor == 0.01 ? L"0.01"
                                                                                                           : nullptr;
        if (unit) dlg_set_tile(dialog, unit, L"1");
        draw_footing_picture(dialog);
        dlg_action_tile(dialog, L"accept", footing_accept_action);
    });
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\n\tNão foi possível carregar o arquivo dcl desta rotina...");
        return false;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\n\tNão foi possível exibir o quadro de diálogo para esta rotina...");
        return false;
    }
    return dialog_accepted(status);
}

// --------------------------------------------------------------- claje
constexpr double kRibSpacing = 80;  // centimetres between rib centres

}  // namespace

void cmd_csapata(const Command&) {
    // -999 means no unit has been chosen yet, so the units dialog is asked first. Cancelling it
    // leaves no positive factor, and the command ends.
    if (unit_factor == -999) units_dialog();
    if (!(unit_factor > 0)) return;  // no unit chosen: nothing can be scaled
    if (!footing_dialog()) return;
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção da sapata em corte : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto não fornecido...");
        return;
    }
    // w is the width of the thick footing lines; the pillar lines are drawn with width 0.
    const double f = unit_factor, x = at[0], y = at[1], w = 1.2 * f;
    // With f = 1 at y = 0, the defaults give y1 = -30, y2 = -65, y3 = -73, P = 12.5 and B = 60.
    const double y1 = y - footing.c * f, y2 = y1 - footing.h * f, y3 = y2 - footing.r * f;
    const double P = footing.p * f / 2, B = footing.b * f / 2;
    struct Vertex {
        double x, y, start, end;
    };
    // One open 14-vertex path traces the whole section and goes over the base and some pillar
    // lines twice. Each vertex's start and end widths apply to the segment leaving it, so the
    // slopes taper from 0 to w and the base edges are w wide.
    const Vertex v[14] = {
        {x - P, y, 0, 0},   {x - P, y1, 0, w},  {x - B, y2, w, w}, {x - B, y3, w, w}, {x + B, y3, w, w},
        {x + B, y2, w, w},  {x - B, y2, w, w},  {x + B, y2, w, w}, {x + B, y3, w, w}, {x + B, y2, w, 0},
        {x + P, y1, 0, 0},  {x - P, y1, 0, 0},  {x + P, y1, 0, 0}, {x + P, y, 0, 0},
    };
    EntityList e;
    e.text(RTDXF0, L"LWPOLYLINE");
    e.text(8, L"Pen5");
    e.integer(90, 14);
    e.integer(70, 0);
    for (const Vertex& p : v) {
        const sds_point q = {p.x, p.y, 0};
        e.point(10, q);
        e.real(40, p.start);
        e.real(41, p.end);
        e.real(42, 0.0);
    }
    // The result of make is not checked.
    e.make();
}

void cmd_claje(const Command&) {
    if (unit_factor == -999) units_dialog();
    if (!(unit_factor > 0)) return;  // no unit chosen: no rib spacing can be worked out
    const double f = unit_factor;
    sds_point a, b;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial da laje em corte : ", a) != RTNORM) return;
    if (sds_getpoint(a, L"\n-> Ponto final da laje em corte : ", b) != RTNORM) return;
    // The slab is drawn level at the leftmost point's y and z, whatever the other point's height.
    const double* left = a[0] <= b[0] ? a : b;
    const double xL = std::fmin(a[0], b[0]), xR = std::fmax(a[0], b[0]), y = left[1], z = left[2];
    const double L = xR - xL;
    sds_printf(L"\n-> Vão medido = %6.3f", L);
    // For f = 1 and a 500-unit span, 500 / 80 = 6.25 gives 6 ribs. Only 2 to 60 ribs are drawn.
    const double ribs = std::trunc(L / (kRibSpacing * f));
    if (ribs >= 61) {
        sds_printf(L"\n-> Vão acima do limite para esta rotina...");
        return;
    }
    if (ribs <= 1) {
        sds_printf(L"\n-> Vão muito pequeno para esta laje...");
        return;
    }
    const int n = static_cast<int>(ribs);
    // The count matches points.size(): four outline points plus four per rib.
    sds_printf(L"\n-> Total de pontos necessários = %d", 4 * n + 4);

    // For f = 1, xL = 0, xR = 500 and n = 6, rib 0 adds (492, -8), (428, -8), (424, -40) and (416,
    // -40), each later rib sits 80 further left, and the last ends at (0, -40) before the closed
    // outline returns to (0, 0).
    std::vector<std::array<double, 2>> points = {{xL, y}, {xR, y}, {xR, y - 40 * f}, {xR - 4 * f, y - 40 * f}};
    for (int k = 0; k < n; ++k) {
        const double d = kRibSpacing * f * k;
        points.push_back({xR - 8 * f - d, y - 8 * f});
        points.push_back({xR - 72 * f - d, y - 8 * f});
        points.push_back({xR - 76 * f - d, y - 40 * f});
        if (k < n - 1) points.push_back({xR - 84 * f - d, y - 40 * f});
        else points.push_back({xL, y - 40 * f});
    }

    // Object snap is off while the entities are made and is restored only when it could be read.
    sds_resbuf osmode{};
    const bool saved = sds_getvar(L"OSMODE", &osmode) == RTNORM;
    set_short_var(L"OSMODE", 0);
    EntityList head;
    const sds_point elevation = {0, 0, z};
    // Old-style polyline: a header whose group 66 = 1 says vertices follow, whose point carries
    // the elevation and whose group 70 = 1 closes it. Then come VERTEX entities and a SEQEND,
    // which is made only when every vertex was made.
    head.text(RTDXF0, L"POLYLINE");
    head.text(8, L"Pen5");
    head.integer(66, 1);
    head.point(10, elevation);
    head.integer(70, 1);
    bool made = head.make();
    for (size_t i = 0; made && i < points.size(); ++i) {
        EntityList vertex;
        const sds_point p = {points[i][0], points[i][1], z};
        vertex.text(RTDXF0, L"VERTEX");
        vertex.text(8, L"Pen5");
        vertex.point(10, p);
        made = vertex.make();
    }
    if (made) {
        EntityList end;
        end.text(RTDXF0, L"SEQEND");
        end.text(8, L"Pen5");
        end.make();
    }
    if (saved) sds_setvar(L"OSMODE", &osmode);
}
