// calha: a roof gutter in plan along a picked line; brizes and pergola: a brise-soleil and a
// pergola in 3D, each an array of one scaled unit cube.
#include <cmath>
#include <string>

#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "structure/plan_elements.h"
#include "structure/plan_support.h"

namespace {

constexpr const wchar_t* kShadingDialogFile = L"C:/Quintavelo/Dlg/Telmora-003.dcl";

double gutter_width = 18.0;

// The sizes of one array of slats or beams, remembered per command.
struct ArraySettings {
    double length = 600;   // co, X scale
    double width = 15;     // ba, Y scale
    double height = 55;    // al, Z scale
    long count = 5;        // nv, rows
    double spacing = 80;   // es, row spacing
    std::wstring unit = L"1.00";
};

ArraySettings brise_settings;
ArraySettings pergola_settings;

// ------------------------------------------------------------------ dialog

void unit_clicked(sds_callback_packet* packet) {
    auto* settings = static_cast<ArraySettings*>(packet->client_data);
    wchar_t key[5] = {0};
    if (!settings || dlg_get_attr_string(packet->tile, L"key", key, 5) != RTNORM) return;
    settings->unit = key;
}

void array_accept(sds_callback_packet* packet) {
    auto* settings = static_cast<ArraySettings*>(packet->client_data);
    sds_hdlg dialog = packet->dialog;
    const double co = text_real(tile_text(dialog, L"co", 7).c_str());
    const double ba = text_real(tile_text(dialog, L"ba", 6).c_str());
    const double al = text_real(tile_text(dialog, L"al", 6).c_str());
    const long nv = text_int(tile_text(dialog, L"nv", 5).c_str());
    const double es = text_real(tile_text(dialog, L"es", 7).c_str());
    if (!settings || co <= 0 || ba <= 0 || al <= 0 || nv <= 0 || es <= 0) {
        error_box(L"Erro:\n\n\tVerifique parâmetros numéricos, pelo menos um deles foi recusado!");
        return;
    }
    settings->length = co, settings->width = ba, settings->height = al, settings->count = nv;
    settings->spacing = es;
    dlg_done_dialog(dialog, 1);
}

bool array_dialog(const wchar_t* name, ArraySettings& settings) {
    const int status = run_dialog({kShadingDialogFile, name, L"Brizes"}, [&settings](sds_hdlg dialog) {
        dlg_set_tile(dialog, settings.unit.c_str(), L"1");
        dlg_set_tile(dialog, L"co", plan_rtos(settings.length, 1).c_str());
        dlg_set_tile(dialog, L"ba", plan_rtos(settings.width, 1).c_str());
        dlg_set_tile(dialog, L"al", plan_rtos(settings.height, 1).c_str());
        dlg_set_tile(dialog, L"es", plan_rtos(settings.spacing, 1).c_str());
        dlg_set_tile(dialog, L"nv", format_int(settings.count).c_str());
        for (const wchar_t* key : {L"10.0", L"1.00", L"0.01", L"accept"}) {
            dlg_client_data_tile(dialog, key, &settings);
            dlg_action_tile(dialog, key, std::wstring(key) == L"accept" ? array_accept : unit_clicked);
        }
    });
    if (status < 0) return false;
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- unit cube

bool cube_face(const sds_point a, const sds_point b, const sds_point c, const sds_point d, SelectionSet& faces) {
    EntityList face;
    face.text(RTDXF0, L"3DFACE");
    face.text(8, L"0");
    face.point(10, a);
    face.point(11, b);
    face.point(12, c);
    face.point(13, d);
    sds_name made;
    if (!face.make(made)) return false;
    if (!faces.held) {
        if (sds_ssadd(made, nullptr, faces.name) != RTNORM) return false;
        faces.held = true;
        return true;
    }
    return sds_ssadd(made, faces.name, faces.name) == RTNORM;
}

// A unit cube from x 0 to 1, y -0.5 to 0.5, z 0 to 1, defined as block `name` unless the
// drawing has it. False when it could not be made.
bool ensure_unit_cube(const wchar_t* name) {
    {
        ResbufPtr defined(sds_tblsearch(L"BLOCK", name, 0));
        if (defined) return true;
    }
    const sds_point p000{0, -0.5, 0}, p100{1, -0.5, 0}, p110{1, 0.5, 0}, p010{0, 0.5, 0};
    const sds_point p001{0, -0.5, 1}, p101{1, -0.5, 1}, p111{1, 0.5, 1}, p011{0, 0.5, 1};
    SelectionSet faces;
    if (!cube_face(p000, p100, p110, p010, faces) ||   // bottom
        !cube_face(p001, p101, p111, p011, faces) ||   // top
        !cube_face(p000, p100, p101, p001, faces) ||   // side y = -0.5
        !cube_face(p010, p110, p111, p011, faces) ||   // side y = 0.5
        !cube_face(p010, p000, p001, p011, faces) ||   // end x = 0
        !cube_face(p110, p100, p101, p111, faces)) {   // end x = 1
        if (faces.held) sds_command(RTSTR, L"_.ERASE", RTPICKS, faces.name, RTSTR, L"", RTNONE);
        return false;
    }
    const sds_point origin{0, 0, 0};
    if (sds_command(RTSTR, L"_.BLOCK", RTSTR, name, RT3DPOINT, origin, RTPICKS, faces.name, RTSTR, L"", RTSTR, L"NO",
                    RTNONE) != RTNORM)
        return false;
    ResbufPtr defined(sds_tblsearch(L"BLOCK", name, 0));
    return defined != nullptr;
}

// The array of cubes at `at`, one column of `count` rows, followed in the same call by the move
// to layer "0" when asked. The row spacing is given only for more than one row: the host asks
// for it only then, and an answer left over would fail the call and drop the move.
int insert_cube_array(const wchar_t* block, const sds_point at, const ArraySettings& s, bool to_layer_zero) {
    const int rows = int(s.count);  // up to five digits: more than a short holds
    if (s.count > 1 && to_layer_zero)
        return sds_command(RTSTR, L"_.MINSERT", RTSTR, block, RT3DPOINT, at, RTSTR, L"XYZ", RTREAL, s.length, RTREAL,
                           s.width, RTREAL, s.height, RTREAL, 0.0, RTLONG, rows, RTSHORT, short(1), RTREAL, s.spacing,
                           RTSTR, L"_.CHPROP", RTSTR, L"_LAST", RTSTR, L"", RTSTR, L"_LAYER", RTSTR, L"0", RTSTR, L"",
                           RTNONE);
    if (to_layer_zero)
        return sds_command(RTSTR, L"_.MINSERT", RTSTR, block, RT3DPOINT, at, RTSTR, L"XYZ", RTREAL, s.length, RTREAL,
                           s.width, RTREAL, s.height, RTREAL, 0.0, RTLONG, rows, RTSHORT, short(1), RTSTR,
                           L"_.CHPROP", RTSTR, L"_LAST", RTSTR, L"", RTSTR, L"_LAYER", RTSTR, L"0", RTSTR, L"", RTNONE);
    if (s.count > 1)
        return sds_command(RTSTR, L"_.MINSERT", RTSTR, block, RT3DPOINT, at, RTSTR, L"XYZ", RTREAL, s.length, RTREAL,
                           s.width, RTREAL, s.height, RTREAL, 0.0, RTLONG, rows, RTSHORT, short(1), RTREAL, s.spacing,
                           RTNONE);
    return sds_command(RTSTR, L"_.MINSERT", RTSTR, block, RT3DPOINT, at, RTSTR, L"XYZ", RTREAL, s.length, RTREAL,
                       s.width, RTREAL, s.height, RTREAL, 0.0, RTLONG, rows, RTSHORT, short(1), RTNONE);
}

}  // namespace

void cmd_calha(const Command&) {
    sds_point from, to;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial da calha : ", from) != RTNORM ||
        sds_getpoint(from, L"\n-> Ponto final da calha : ", to) != RTNORM) {
        sds_retvoid();
        return;
    }
    sds_printf(L"\n-> Largura atual < %.3f >", gutter_width);
    double typed = 0;
    const int answer = sds_getreal(L" : Digite nova largura ou ENTER : ", &typed);
    if (answer == RTNORM) gutter_width = typed;
    else if (answer != RTNONE) {
        sds_retvoid();
        return;
    }
    if (gutter_width <= 0) {
        sds_printf(L"\n-> Erro: Calha não pode ter largura zero...");
        sds_retvoid();
        return;
    }
    // The gutter lies to the right of the direction from the first point to the second.
    const double right = sds_angle(from, to) - M_PI / 2;
    sds_point to_side, from_side;
    sds_polar(to, right, gutter_width, to_side);
    sds_polar(from, right, gutter_width, from_side);
    EntityList gutter;
    gutter.text(RTDXF0, L"LWPOLYLINE");
    gutter.integer(90, 4);
    gutter.integer(70, 1);
    gutter.text(8, L"Pen2");
    for (const double* p : {static_cast<const double*>(from), static_cast<const double*>(to),
                            static_cast<const double*>(to_side), static_cast<const double*>(from_side)})
        gutter.point(10, p);
    gutter.make();
    sds_retvoid();
}

void cmd_brizes(const Command&) {
    if (!array_dialog(L"brizes", brise_settings) || !ensure_unit_cube(L"Sorvanta-Cubo")) {
        sds_retvoid();
        return;
    }
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do brize : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        sds_retvoid();
        return;
    }
    const std::wstring layer = get_string_var(L"CLAYER");
    set_string_var(L"CLAYER", L"0");
    const int inserted = insert_cube_array(L"Sorvanta-Cubo", at, brise_settings, false);
    if (!layer.empty()) set_string_var(L"CLAYER", layer.c_str());
    sds_name array;
    if (inserted == RTNORM && sds_entlast(array) == RTNORM) {
        // Turned about the X axis through the point, the rows stand one above the other.
        const sds_point axis_end{at[0] + 100, at[1], at[2]};
        sds_command(RTSTR, L"_.ROTATE3D", RTENAME, array, RTSTR, L"", RT3DPOINT, at, RT3DPOINT, axis_end, RTREAL,
                    90.0, RTNONE);
    }
    sds_retvoid();
}

void cmd_pergola(const Command&) {
    if (!array_dialog(L"pergolado", pergola_settings) || !ensure_unit_cube(L"Telmora-Cubo")) {
        sds_retvoid();
        return;
    }
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do pergolado : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        sds_retvoid();
        return;
    }
    insert_cube_array(L"Telmora-Cubo", at, pergola_settings, true);
    sds_retvoid();
}
