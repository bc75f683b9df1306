// bancadas: a bench top against a wall in plan with the fixture block set into it; and the unit
// radio tiles that every dialog measured in centimetres shares.
#include <cmath>
#include <string>

#include "architecture/arch_support.h"
#include "architecture/architecture.h"
#include "architecture/dialog_units.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

// Drawing units per centimetre chosen by the unit tiles: 10 for millimetres, 1 for centimetres,
// 0.01 for metres; it sits outside the anonymous namespace, so other files can share it.
double dialog_unit_factor = 1.0;

void unit_tile_action(sds_callback_packet* packet) {
    // Two characters and the terminator hold any of "mm", "cm", "me"; any other key changes
    // nothing.
    wchar_t key[3] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 3) != RTNORM) return;
    const std::wstring unit = key;
    if (unit == L"mm") dialog_unit_factor = 10;
    else if (unit == L"cm") dialog_unit_factor = 1;
    else if (unit == L"me") dialog_unit_factor = 0.01;
}

void select_unit_tile(sds_hdlg dialog) {
    // Only an exact match selects a tile, so any other factor leaves all three unselected.
    if (dialog_unit_factor == 1) dlg_set_tile(dialog, L"cm", L"1");
    else if (dialog_unit_factor == 10) dlg_set_tile(dialog, L"mm", L"1");
    else if (dialog_unit_factor == 0.01) dlg_set_tile(dialog, L"me", L"1");
}

namespace {

constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-002.dcl";
constexpr const wchar_t* kBlockFile = L"C:/Quintavelo/Bib/Ban/Ban-24.dwg";
// Each tile is read as at most 4 characters, enough for values such as "58.0".
constexpr int kReadLength = 4;

// Remembered while the plug-in stays loaded; centimetres.
double bench_depth = 58.0;
double left_distance = 40.0;
double right_distance = 40.0;
std::wstring fixture_position = L"c";  // "e" left, "c" centred, "d" right

void draw_position_picture(sds_hdlg dialog) {
    if (dlg_start_image(dialog, L"i1") != RTNORM) return;
    std::wstring slide = L"C:/Quintavelo/sld/banc";
    if (fixture_position == L"e") slide += L"_e.sld";
    else if (fixture_position == L"d") slide += L"_d.sld";
    else slide += L".sld";
    // The image is drawn at a fixed 299 by 90 without asking the tile's size, filled with colour
    // 188 before the slide.
    dlg_fill_image(0, 0, 299, 90, 188);
    dlg_slide_image(0, 0, 299, 90, slide.c_str());
    frame_image_tile(299, 90);
    dlg_end_image();
}

void position_clicked(sds_callback_packet* packet) {
    wchar_t key[2] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 2) != RTNORM) return;
    // The tile's key ("e", "c" or "d") becomes the position directly, and the picture is redrawn
    // to match.
    fixture_position = key;
    draw_position_picture(packet->dialog);
}

void accept_clicked(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    double depth = text_real(tile_text(dialog, L"prof", kReadLength).c_str());
    // A depth under 45 cm keeps the dialog open; an accepted depth is stored before the side
    // distance is checked, so a later refusal still leaves it changed.
    if (depth < 45) {
        error_box(L"Erro:\n\n\tProfundidade mínima para bancada deve ser de 45 centímetros!");
        return;
    }
    bench_depth = depth;
    // Only the distance for the chosen side is read; a centred fixture needs neither.
    if (fixture_position == L"e") {
        double left = text_real(tile_text(dialog, L"ed_box_l", kReadLength).c_str());
        if (left <= 0) {
            error_box(L"Erro:\n\n\tVerifique valor do afastamento à esquerda...");
            return;
        }
        left_distance = left;
    } else if (fixture_position == L"d") {
        double right = text_real(tile_text(dialog, L"ed_box_d", kReadLength).c_str());
        if (right <= 0) {
            error_box(L"Erro:\n\n\tVerifique valor do afastamento à direita...");
            return;
        }
        right_distance = right;
    }
    dlg_done_dialog(dialog, 1);
}

bool bench_dialog() {
    const int status = run_dialog({kDialogFile, L"bancadas", L"Bancadas"}, [](sds_hdlg dialog) {
        select_unit_tile(dialog);
        draw_position_picture(dialog);
        // The position key doubles as its radio tile's key, so the remembered position is
        // reselected.
        dlg_set_tile(dialog, fixture_position.c_str(), L"1");
        dlg_set_tile(dialog, L"prof", format_real(bench_depth, 1).c_str());
        dlg_set_tile(dialog, L"ed_box_l", format_real(left_distance, 1).c_str());
        dlg_set_tile(dialog, L"ed_box_d", format_real(right_distance, 1).c_str());
        for (const wchar_t* key : {L"mm", L"cm", L"me"}) dlg_action_tile(dialog, key, unit_tile_action);
        for (const wchar_t* key : {L"e", L"c", L"d"}) dlg_action_tile(dialog, key, position_clicked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    // A negative status ends the command without a message of its own.
    if (status < 0) return false;
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return false;
    }
    return true;
}

}  // namespace

void cmd_bancadas(const Command&) {
    wchar_t found[512];
    // The block file is looked for before the dialog, so a missing file ends the command before
    // anything is asked.
    if (sds_findfile(kBlockFile, found, 512) != RTNORM) {
        error_box(L"Erro:\n\n\tBloco externo necessário para esta rotina não foi encontrado!");
        sds_retvoid();
        return;
    }
    if (!bench_dialog()) {
        sds_retvoid();
        return;
    }
    // Read after the dialog, so a unit chosen in it applies to this run.
    const double u = dialog_unit_factor;
    sds_point p, q;
    if (sds_getpoint(nullptr, L"\n-> Canto esquerdo na parede : ", p) != RTNORM) {
        sds_printf(L"\n-> Canto esquerdo não fornecido...");
        sds_retvoid();
        return;
    }
    if (sds_getpoint(p, L"\n-> Canto direito na parede : ", q) != RTNORM) {
        sds_printf(L"\n-> Canto direito não fornecido...");
        sds_retvoid();
        return;
    }
    const double length = sds_distance(p, q);
    // 80 cm scaled: in millimetres the wall must be at least 800 units long.
    if (length < 80 * u) {
        error_box(L"Erro:\n\n\tDistância mínima deve ser igual a 80 cm...");
        sds_retvoid();
        return;
    }
    // The front of the bench lies 90 degrees clockwise from the wall line.
    const double a = sds_angle(p, q), front = a + 3 * M_PI / 2;
    sds_point fa, fb, fixture;
    // Adding 3pi/2 turns the wall direction 90 degrees clockwise: a wall along +x (a = 0) gets its
    // front toward -y, bench_depth * u away.
    sds_polar(p, front, bench_depth * u, fa);
    sds_polar(q, front, bench_depth * u, fb);
    // Left: left_distance from p toward q; right: right_distance back from q toward p; centred:
    // half the wall from p.
    if (fixture_position == L"e") sds_polar(p, a, left_distance * u, fixture);
    else if (fixture_position == L"d") sds_polar(q, a, -right_distance * u, fixture);
    else sds_polar(p, a, length / 2, fixture);

    ensure_layer(L"Telmora-Bancadas", 40);
    ensure_layer(L"Banhos", 4);
    // Every group is written out, including colour 256 and linetype ByLayer, with four vertices p,
    // fa, fb, q having zero widths and bulges, closed by group 70 = 1.
    EntityList bench;
    bench.text(RTDXF0, L"LWPOLYLINE");
    bench.integer(67, 0);
    bench.text(8, L"Telmora-Bancadas");
    bench.integer(62, 256);
    bench.text(6, L"ByLayer");
    bench.integer(370, -1);
    bench.real(48, 1.0);
    bench.integer(60, 0);
    bench.integer(90, 4);
    bench.integer(70, 1);
    bench.real(43, 0.0);
    bench.real(38, 0.0);
    bench.real(39, 0.0);
    const sds_point extrusion{0, 0, 100};
    bench.point(210, extrusion);
    for (const double* corner : {static_cast<const double*>(p), static_cast<const double*>(fa),
                                 static_cast<const double*>(fb), static_cast<const double*>(q)}) {
        bench.point(10, corner);
        bench.real(40, 0.0);
        bench.real(41, 0.0);
        bench.real(42, 0.0);
    }
    bench.make();

    // An existing BAN-24 definition is inserted by name; otherwise the file path is given to
    // INSERT.
    ResbufPtr defined(sds_tblsearch(L"BLOCK", L"BAN-24", 0));
    const wchar_t* block = defined ? L"ban-24" : kBlockFile;
    // CLAYER is saved so the insert lands on Banhos and the previous layer comes back afterwards;
    // an empty saved name is not restored.
    const std::wstring layer = get_string_var(L"CLAYER");
    set_string_var(L"CLAYER", L"Banhos");
    // The same clockwise turn in degrees: a wall at 0 degrees gives 270.
    const double rotation = a * 180.0 / M_PI + 270.0;
    sds_command(RTSTR, L"_.INSERT", RTSTR, block, RT3DPOINT, fixture, RTREAL, u, RTREAL, u, RTREAL, rotation, RTNONE);
    if (!layer.empty()) set_string_var(L"CLAYER", layer.c_str());
    sds_retvoid();
}
