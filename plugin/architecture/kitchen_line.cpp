// clinha: a straight kitchen run against a wall in plan: a first unit at the start point, an end
// unit at the end point and, between them, a counter 60 cm deep with a middle unit at its centre.
#include <cmath>
#include <cwchar>
#include <string>

#include "architecture/dialog_units.h"
#include "architecture/rooms.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-003.dcl";
constexpr double kLongest = 600;       // cm
constexpr double kDepth = 60;          // of the counter, cm
constexpr double kTallScale = 1.42566;  // Y scale of the tall end unit

// The two variants of each unit; centimetres along the line from the start to the end point.
struct Unit {
    const wchar_t* key;
    const wchar_t* block;
    double width;   // counted for the shortest run
    double insert;  // from its end of the run to the insertion point
    double counter;  // from its end of the run to the counter's edge (not for the middle unit)
};
constexpr Unit kFirst[2] = {{L"4T", L"COZ-18", 65, 32.5, 65}, {L"6T", L"COZ-21", 86, 43, 86}};
constexpr Unit kMiddle[2] = {{L"PS", L"COZ-3", 80, 0, 0}, {L"PD", L"COZ-6", 120, 0, 0}};
constexpr Unit kEnd[2] = {{L"GE", L"COZ-30", 80, 40, 80}, {L"GF", L"COZ-48", 160, 75, 150}};

// The choices, remembered while the plug-in stays loaded.
std::wstring first_choice = L"4T", middle_choice = L"PS", end_choice = L"GF";

const Unit& chosen(const Unit (&units)[2], const std::wstring& key) { return key == units[1].key ? units[1] : units[0]; }

void unit_clicked(sds_callback_packet* packet) {
    wchar_t key[3] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 3) != RTNORM) return;
    const std::wstring k = key;
    if (k == L"4T" || k == L"6T") first_choice = k;
    else if (k == L"PS" || k == L"PD") middle_choice = k;
    else if (k == L"GE" || k == L"GF") end_choice = k;
}

void draw_picture(sds_hdlg dialog) {
    if (dlg_start_image(dialog, L"i1") != RTNORM) return;
    dlg_fill_image(0, 0, 299, 103, 188);
    dlg_slide_image(0, 0, 299, 103, L"C:/Quintavelo/Sld/clinha.sld");
    frame_image_tile(299, 103);
    dlg_end_image();
}

bool kitchen_dialog() {
    const int status = run_dialog({kDialogFile, L"clinha", L"Czlinha"}, [](sds_hdlg dialog) {
        select_unit_tile(dialog);
        for (const std::wstring* key : {&first_choice, &middle_choice, &end_choice})
            dlg_set_tile(dialog, key->c_str(), L"1");
        draw_picture(dialog);
        for (const wchar_t* key : {L"4T", L"6T", L"PS", L"PD", L"GE", L"GF"}) dlg_action_tile(dialog, key, unit_clicked);
        for (const wchar_t* key : {L"mm", L"cm", L"me"}) dlg_action_tile(dialog, key, unit_tile_action);
        dlg_action_tile(dialog, L"accept", dialog_accept_action);
    });
    if (status < 0) return false;
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return false;
    }
    return true;
}

BlockSource kitchen_block(const Unit& unit) {
    return {unit.block, std::wstring(L"C:/Quintavelo/Bib/Coz/") + unit.block + L".dwg"};
}

void draw_kitchen(const sds_point p, sds_point q) {
    const double u = dialog_unit_factor;
    const Unit& first = chosen(kFirst, first_choice);
    const Unit& middle = chosen(kMiddle, middle_choice);
    const Unit& last = chosen(kEnd, end_choice);
    // All three blocks are found before anything is drawn.
    std::wstring names[3];
    const Unit* units[3] = {&first, &middle, &last};
    for (int i = 0; i < 3; ++i) {
        if (!resolve_block(kitchen_block(*units[i]), names[i])) {
            error_box(L"Erro:\n\n\tBloco inexistente e bloco externo não encontrado!");
            return;
        }
    }
    const double shortest = u * (first.width + last.width + middle.width);
    if (sds_distance(p, q) < shortest) {
        sds_printf(L"\n-> Erro: Para esta composição, o comprimento mínimo é de %f", shortest);
        return;
    }
    const double t = sds_angle(p, q);
    if (sds_distance(p, q) > kLongest * u) {
        error_box(L"Atenção:\n\n\tDistância maior que 600 cm, reduzindo para este valor!");
        sds_polar(p, t, kLongest * u, q);
    }
    const double r = t - M_PI / 2;  // the counter lies to the right of the run
    sds_point first_at, k1, last_at, k2, middle_at, k1_front, k2_front;
    sds_polar(p, t, first.insert * u, first_at);
    sds_polar(p, t, first.counter * u, k1);
    sds_polar(q, t, -last.insert * u, last_at);
    sds_polar(q, t, -last.counter * u, k2);
    for (int i = 0; i < 3; ++i) middle_at[i] = (k1[i] + k2[i]) / 2;
    sds_polar(k1, r, kDepth * u, k1_front);
    sds_polar(k2, r, kDepth * u, k2_front);

    ensure_layer(L"Cozinha", 4);
    ensure_layer(L"Louças", 9);
    LayerKeeper keeper;
    set_string_var(L"CLAYER", L"Louças");
    if (sds_command(RTSTR, L"_.PLINE", RT3DPOINT, k1, RT3DPOINT, k1_front, RT3DPOINT, k2_front, RT3DPOINT, k2, RTSTR,
                    L"_CLOSE", RTNONE) != RTNORM)
        return;
    set_string_var(L"CLAYER", L"Cozinha");
    const double rotation = r * 180.0 / M_PI;
    const double last_y = std::wstring(last.block) == L"COZ-48" ? kTallScale * u : u;
    sds_command(RTSTR, L"_.INSERT", RTSTR, names[0].c_str(), RT3DPOINT, first_at, RTREAL, u, RTREAL, u, RTREAL, rotation,
                RTSTR, L"_.INSERT", RTSTR, names[1].c_str(), RT3DPOINT, middle_at, RTREAL, u, RTREAL, u, RTREAL,
                rotation, RTSTR, L"_.INSERT", RTSTR, names[2].c_str(), RT3DPOINT, last_at, RTREAL, u, RTREAL, last_y,
                RTREAL, rotation, RTNONE);
}

}  // namespace

void cmd_clinha(const Command&) {
    if (!kitchen_dialog()) {
        sds_retvoid();
        return;
    }
    sds_point p, q;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial da cozinha em linha : L", p) != RTNORM) {
        sds_printf(L"\n-> Ponto inicial não fornecido...");
        sds_retvoid();
        return;
    }
    if (sds_getpoint(p, L"\n-> Ponto final da cozinha em linha : ", q) != RTNORM) {
        sds_printf(L"\n-> Ponto final não fornecido...");
        sds_retvoid();
        return;
    }
    draw_kitchen(p, q);
    sds_retvoid();
}
