// lban: a small bathroom furnished in plan in one go. The wall that takes the fixtures is picked
// from the washbasin end to the shower end, then a point on the opposite wall; the wall's length
// tells whether the drawing is in metres, centimetres or millimetres.
#include <cmath>
#include <cwchar>
#include <string>

#include "architecture/rooms.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-012.dcl";
constexpr const wchar_t* kLayer = L"Louças";
constexpr const wchar_t* kHelp =
    L"\n\tUtilize esta rotina para inserir\t\n\tràpidamente layouts de banheiros em seu projeto...\t\n";

// Remembered while the plug-in stays loaded: 1 ... 5.
int layout = 1;

void draw_layout_picture(sds_hdlg dialog, bool fill) {
    short w = 0, h = 0;
    if (dlg_dimensions_tile(dialog, L"i", &w, &h) != RTNORM || dlg_start_image(dialog, L"i") != RTNORM) return;
    const std::wstring slide = L"C:/Quintavelo/Sld/LBan" + std::to_wstring(layout) + L".sld";
    if (fill) dlg_fill_image(0, 0, w, h, 0);
    dlg_slide_image(0, 0, w, h, slide.c_str());
    frame_image_tile(w, h);
    dlg_end_image();
}

void layout_clicked(sds_callback_packet* packet) {
    wchar_t key[2] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 2) != RTNORM) return;
    const int chosen = key[0] - L'0';
    if (chosen < 1 || chosen > 5) return;
    layout = chosen;
    draw_layout_picture(packet->dialog, true);
}

// The dialog; false when it was not shown or was cancelled.
bool layout_dialog() {
    const int status = run_dialog({kDialogFile, L"lban", nullptr, kHelp}, [](sds_hdlg dialog) {
        draw_layout_picture(dialog, false);
        dlg_set_tile(dialog, std::to_wstring(layout).c_str(), L"1");
        for (const wchar_t* key : {L"1", L"2", L"3", L"4", L"5"}) dlg_action_tile(dialog, key, layout_clicked);
        dlg_action_tile(dialog, L"accept", dialog_accept_action);
    });
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\tArquivo dcl não pôde ser carregado!");
        return false;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\tQuadro de diálogo não está presente no arquivo dcl...");
        return false;
    }
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return false;
    }
    return true;
}

// The drawing scale from the wall length: 0.01, 1 or 10, or 0 when the length fits none.
double scale_from_wall(int chosen, double f) {
    auto within = [f](double low, double high) { return f >= low && f <= high; };
    if (chosen == 1) {
        if (within(1.9999, 3.4001)) return 0.01;
        if (within(199.999, 340.01)) return 1;
        if (within(1999.9, 3400.1)) return 10;
    } else {
        if (within(2.59999, 3.8001)) return 0.01;
        if (within(259.9999, 380.01)) return 1;
        if (within(2599.999, 3800.1)) return 10;
    }
    return 0;
}

struct Room {
    LocalFrame frame;  // origin at the washbasin end, x along the wall, y into the room
    double f = 0;      // wall length, drawing units
    double u = 1;      // drawing units per centimetre
    double depth = 0;  // distance to the opposite wall
    double rotation = 0;  // of the fixtures, degrees
};

// The points of layouts 1 and 2; false (after its message) when one is missing or the wall does
// not fit the layout.
bool ask_room(int chosen, Room& room) {
    sds_point p, q, r;
    if (sds_getpoint(nullptr, L"\n-> Ponto ao lado do lavatório : ", p) != RTNORM) {
        warning_box(L"Erro:\n\n\tPonto ao lado do lavatório não fornecido...");
        return false;
    }
    if (sds_getpoint(p, L"\n-> Ponto ao lado do chuveiro : ", q) != RTNORM) {
        warning_box(L"Erro:\n\n\tPonto ao lado do chuveiro não fornecido...");
        return false;
    }
    room.f = sds_distance(p, q);
    room.u = scale_from_wall(chosen, room.f);
    if (room.u == 0) {
        wchar_t text[300];
        std::swprintf(text, 300,
                      L"Erro:\n\n\tMedidos %.2f\n\tEsta rotina exige compartimentos entre %ls,\t\n\tpodendo estar em "
                      L"metros, centímetros ou milímetros...\n\n",
                      room.f, chosen == 1 ? L"2.0m a 3.4m" : L"2.6m a 3.8m");
        warning_box(text);
        return false;
    }
    sds_point middle{(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
    if (sds_getpoint(middle, L"\n-> Ponto sobre a parede oposta : ", r) != RTNORM) {
        warning_box(L"Erro:\n\n\tPonto sobre parede oposta não fornecido...");
        return false;
    }
    // The foot of the perpendicular from the opposite-wall point on the wall line.
    const double wall = sds_angle(p, q);
    sds_point across, foot;
    sds_polar(r, wall - M_PI / 2, chosen == 1 ? 100 : 1000, across);
    if (sds_inters(p, q, r, across, 0, foot) != RTNORM) return false;
    room.depth = sds_distance(foot, r);
    const double c = sds_angle(foot, r);
    // The foot is found by intersection, so a square room gives 90 plus a trace of rounding.
    room.rotation = std::round(c * 180.0 / M_PI * 1e9) / 1e9;
    room.frame.origin[0] = p[0];
    room.frame.origin[1] = p[1];
    room.frame.origin[2] = p[2];
    room.frame.ux = std::cos(wall);
    room.frame.uy = std::sin(wall);
    room.frame.vx = std::cos(c);
    room.frame.vy = std::sin(c);
    return true;
}

struct Fixture {
    BlockSource block;
    double x;  // along the wall from the washbasin end, drawing units
};

// Every fixture's block is looked up before any is inserted, so a missing file leaves the drawing
// untouched; then all are inserted in one host call. False when anything failed.
bool insert_fixtures(const Room& room, const Fixture* fixtures, int count) {
    std::wstring names[4];
    for (int i = 0; i < count; ++i) {
        if (!resolve_block(fixtures[i].block, names[i])) {
            warning_box(L"Erro:\n\n\tBloco inexistente e bloco externo não encontrado!");
            return false;
        }
    }
    sds_point at[4];
    for (int i = 0; i < count; ++i) room.frame.at(fixtures[i].x, 0, at[i]);
    const double u = room.u, c = room.rotation;
#define QV_INSERT(i) RTSTR, L"_.INSERT", RTSTR, names[i].c_str(), RT3DPOINT, at[i], RTREAL, u, RTREAL, u, RTREAL, c
    int status = count == 3 ? sds_command(QV_INSERT(0), QV_INSERT(1), QV_INSERT(2), RTNONE)
                            : sds_command(QV_INSERT(0), QV_INSERT(1), QV_INSERT(2), QV_INSERT(3), RTNONE);
#undef QV_INSERT
    return status == RTNORM;
}

// A shower partition: two lines across the room, 2 cm apart, starting at x.
bool draw_partition(const Room& room, double x, const wchar_t* linetype) {
    return room_line(room.frame, kLayer, x, 0, x, room.depth, linetype) &&
           room_line(room.frame, kLayer, x + 2 * room.u, 0, x + 2 * room.u, room.depth, linetype);
}

void draw_layout_1(const Room& room) {
    const double u = room.u, f = room.f;
    // In whole centimetres, so that a wall picked in metres or millimetres gives the same layout.
    const double length = std::round(f / u * 1e6) / 1e6;
    double shower, middle, basin;
    const wchar_t* basin_block = L"BAN-9";
    const wchar_t* basin_file = L"C:/Quintavelo/Bib/Ban/Ban-9.dwg";
    if (length >= 210 && length <= 230) {
        shower = 40, middle = 115, basin = (length - 145) / 2;
    } else if (length < 210) {
        shower = 35, middle = 105, basin = (length - 135) / 2;
    } else {
        shower = 45, middle = 125, basin = (length - 160) / 2;
        basin_block = L"BAN-24";
        basin_file = L"C:/Quintavelo/Bib/Ban/Ban-24.dwg";
    }
    const Fixture fixtures[3] = {
        {{L"CHU-3", L"C:/Quintavelo/Bib/Chu/chu-3.dwg"}, f - shower * u},
        {{L"BAN-3", L"C:/Quintavelo/Bib/Ban/Ban-3.dwg"}, f - middle * u},
        {{basin_block, basin_file}, basin * u},
    };
    if (!insert_fixtures(room, fixtures, 3)) return;
    if (!draw_partition(room, f - 2 * shower * u, nullptr)) return;
    if (length > 230) {
        const PlineVertex bench[4] = {{0, 0}, {2 * basin * u, 0}, {2 * basin * u, 55 * u}, {0, 55 * u}};
        room_polyline(room.frame, kLayer, bench, 4, true);
    }
}

void draw_layout_2(const Room& room) {
    const double u = room.u, f = room.f;
    if (std::round(f / u * 1e6) / 1e6 > 270) {
        warning_box(L"Aguarde, novas dimensões em estudo...");
        return;
    }
    const Fixture fixtures[4] = {
        {{L"Ban-9", L"C:/Quintavelo/Bib/Ban/Ban-9.dwg"}, 35 * u},
        {{L"Ban-6", L"C:/Quintavelo/Bib/Ban/Ban-6.dwg"}, 100 * u},
        {{L"Ban-3", L"C:/Quintavelo/Bib/Ban/Ban-3.dwg"}, 155 * u},
        {{L"CHU-3", L"C:/Quintavelo/Bib/Chu/chu-3.dwg"}, f / 2 + 96 * u},
    };
    if (!insert_fixtures(room, fixtures, 4)) return;
    draw_partition(room, 190 * u, L"Continuous");
}

}  // namespace

void cmd_lban(const Command&) {
    if (!layout_dialog()) {
        sds_retvoid();
        return;
    }
    ensure_layer(kLayer, 9);
    LayerKeeper keeper;
    set_string_var(L"CLAYER", kLayer);
    const int chosen = layout;
    if (chosen > 2) {
        wchar_t text[80];
        std::swprintf(text, 80, L"Programar desenhos do layout %d neste bloco...", chosen);
        warning_box(text);
        sds_retvoid();
        return;
    }
    Room room;
    if (ask_room(chosen, room)) {
        if (chosen == 1) draw_layout_1(room);
        else draw_layout_2(room);
    }
    sds_retvoid();
}
