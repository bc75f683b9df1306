// Masonry walls in plan as pairs of parallel lines on "Alvenaria": walls of a thickness chosen
// in a dialog or fixed by the command, a wall closing the gap between two faces, the thickness
// prompt in front of the external wall programs; and a built-in wardrobe along a wall.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "architecture/arch_support.h"
#include "architecture/walls_3d.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"

namespace {

constexpr const wchar_t* kWallLayer = L"Alvenaria";

// Remembered while the plug-in stays loaded.
double wall_thickness = 15.0;           // in the unit of wall_unit_key
// The key text is both the radio tile's key and the factor applied to wall_thickness: 15 with
// "10.0" gives walls 150 thick.
std::wstring wall_unit_key = L"1.00";   // "10.0" mm, "1.00" cm, "0.01" m
std::wstring wall_alignment = L"B";     // "A" right of the line, "B" centred, "C" left
// cmd_wall_program remembers one thickness per entry.arg value, so the two programs keep separate
// defaults.
double vertical_thickness = 15.0;
double horizontal_thickness = 15.0;
double wardrobe_depth_cm = 55.0;        // kept in centimetres, shown as depth x unit factor

// Formats with unit mode 2 (decimal); if the host refuses, format_real gives the text instead.
std::wstring rtos(double value, int decimals) {
    wchar_t text[64] = {0};
    if (sds_rtos(value, 2, decimals, text, 64) != RTNORM) return format_real(value, decimals);
    return text;
}

// Makes one LINE on the wall layer from group 10 to 11; with extrusion it also writes group 210 as
// (0,0,100). Only cmd_paredes passes true.
void wall_line(const sds_point a, const sds_point b, bool extrusion) {
    EntityList e;
    e.text(RTDXF0, L"LINE");
    e.text(8, kWallLayer);
    e.point(10, a);
    e.point(11, b);
    if (extrusion) {
        const sds_point up{0, 0, 100};
        e.point(210, up);
    }
    e.make();
}

// Saves ORTHOMODE and OSMODE and puts them back on every way out.
struct SnapModes {
    // The values are kept only when both reads succeed, and otherwise the destructor restores
    // nothing. Copying is deleted so the restore runs once.
    short ortho = 0, osnap = 0;
    bool saved = false;
    SnapModes() {
        sds_resbuf o{}, s{};
        if (sds_getvar(L"ORTHOMODE", &o) == RTNORM && sds_getvar(L"OSMODE", &s) == RTNORM) {
            ortho = o.resval.rint;
            osnap = s.resval.rint;
            saved = true;
        }
    }
    SnapModes(const SnapModes&) = delete;
    SnapModes& operator=(const SnapModes&) = delete;
    ~SnapModes() {
        if (!saved) return;
        set_short_var(L"OSMODE", osnap);
        set_short_var(L"ORTHOMODE", ortho);
    }
};

// ------------------------------------------------------------------ wall dialog

void wall_unit_clicked(sds_callback_packet* packet) {
    // Five characters hold the four of "10.0", "1.00" or "0.01" plus the terminator.
    wchar_t key[5] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 5) == RTNORM) wall_unit_key = key;
}

void wall_alignment_clicked(sds_callback_packet* packet) {
    wchar_t key[2] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 2) == RTNORM) wall_alignment = key;
}

// Reads up to six characters; zero, negative or unparsable text shows the error and keeps the
// dialog open.
void wall_accept_clicked(sds_callback_packet* packet) {
    const double value = text_real(tile_text(packet->dialog, L"e", 6).c_str());
    if (!(value > 0)) {
        error_box(L"Erro:\n\n\tEspessura das paredes tem que ser maior que zero!");
        return;
    }
    wall_thickness = value;
    dlg_done_dialog(packet->dialog, 1);
}

}  // namespace

// A negative status returns silently. Each radio tile is keyed by its own value, so setting the
// stored key to "1" selects that tile.
void cmd_paredes(const Command&) {
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-003.dcl", L"paredes", L"Paredes"}, [](sds_hdlg dialog) {
        dlg_set_tile(dialog, wall_unit_key.c_str(), L"1");
        dlg_set_tile(dialog, wall_alignment.c_str(), L"1");
        dlg_set_tile(dialog, L"e", rtos(wall_thickness, 3).c_str());
        for (const wchar_t* key : {L"10.0", L"1.00", L"0.01"}) dlg_action_tile(dialog, key, wall_unit_clicked);
        for (const wchar_t* key : {L"A", L"B", L"C"}) dlg_action_tile(dialog, key, wall_alignment_clicked);
        dlg_action_tile(dialog, L"accept", wall_accept_clicked);
    });
    if (status < 0) return;
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    sds_printf(L"\n");
    // USERR5 keeps the drawn thickness for cmd_tpar. For example, 15 with "1.00" gives t=15 and
    // h=7.5.
    const double t = wall_thickness * text_real(wall_unit_key.c_str()), h = t / 2;
    set_real_var(L"USERR5", t);
    bool layer_ready = false;
    for (;;) {
        sds_point p, q;
        if (sds_getpoint(nullptr, L"\r-> Ponto inicial da parede  :  ", p) != RTNORM) return;
        if (sds_getpoint(p, L"\n-> Ponto final deste trecho :  ", q) != RTNORM) {
            sds_printf(L"\n-> Ponto final não fornecido...");
            return;
        }
        // right equals a-π/2, the side opposite left. From (0,0) to (100,0) with t=15, "B" draws
        // y=7.5 and y=-7.5, "A" draws y=0 and y=-15, and "C" draws y=0 and y=15.
        const double a = sds_angle(p, q), left = a + M_PI / 2, right = sds_angle(q, p) + M_PI / 2;
        sds_point p1, q1, p2, q2;
        if (wall_alignment == L"A") {
            std::copy(p, p + 3, p1);
            std::copy(q, q + 3, q1);
            sds_polar(p, right, t, p2);
            sds_polar(q, right, t, q2);
        } else if (wall_alignment == L"C") {
            std::copy(p, p + 3, p1);
            std::copy(q, q + 3, q1);
            sds_polar(p, left, t, p2);
            sds_polar(q, left, t, q2);
        } else {
            sds_polar(p, left, h, p1);
            sds_polar(q, left, h, q1);
            sds_polar(p, right, h, p2);
            sds_polar(q, right, h, q2);
        }
        // The layer is made only when the first segment is drawn, so a command cancelled at once
        // leaves no layer behind.
        if (!layer_ready) {
            ensure_layer(kWallLayer, 6);
            layer_ready = true;
        }
        wall_line(p1, q1, true);
        wall_line(p2, q2, true);
    }
}

// Walls are always centred and have no extrusion. A missing end point asks for a new start instead
// of ending the command.
void cmd_fixed_walls(const Command& entry) {
    const double t = entry.arg, h = t / 2;
    sds_printf(L"\n-> Desenhando paredes de %.2f de espessura...\n", t);
    bool layer_ready = false;
    for (;;) {
        sds_point p, q;
        if (sds_getpoint(nullptr, L"\n-> Ponto inicial da parede  : ", p) != RTNORM) return;
        if (sds_getpoint(p, L"\n-> Ponto final deste trecho :  ", q) != RTNORM) {
            sds_printf(L"\n-> Ponto final não fornecido...z");
            continue;
        }
        const double a = sds_angle(p, q);
        sds_point p1, q1, p2, q2;
        sds_polar(p, a + M_PI / 2, h, p1);
        sds_polar(q, a + M_PI / 2, h, q1);
        sds_polar(p, a - M_PI / 2, h, p2);
        sds_polar(q, a - M_PI / 2, h, q2);
        if (!layer_ready) {
            ensure_layer(kWallLayer, 6);
            layer_ready = true;
        }
        wall_line(p1, q1, false);
        wall_line(p2, q2, false);
    }
}

namespace {

// The LINE a-b on the wall layer and its entity name; false when the host refused it.
bool cutting_edge(const sds_point a, const sds_point b, sds_name made) {
    // made is found through sds_entlast right after the LINE is made, so the name is the new
    // line's.
    EntityList e;
    e.text(RTDXF0, L"LINE");
    e.text(8, kWallLayer);
    e.point(10, a);
    e.point(11, b);
    return e.make() && sds_entlast(made) == RTNORM;
}

// Cuts out, with the two edges, whatever line or polyline the fence f1-f2 crosses.
void trim_at_fence(const sds_name edge1, const sds_name edge2, const sds_point f1, const sds_point f2) {
    // The filter wraps LINE, POLYLINE and LWPOLYLINE in a -4 OR group. If the fence crosses none
    // of them, TRIM never runs.
    ResbufPtr fence(sds_buildlist(RT3DPOINT, f1, RT3DPOINT, f2, RTNONE));
    ResbufPtr filter(sds_buildlist(-4, L"<OR", RTDXF0, L"LINE", RTDXF0, L"POLYLINE", RTDXF0, L"LWPOLYLINE", -4,
                                   L"OR>", RTNONE));
    if (!fence || !filter) return;
    SelectionSet found;
    if (sds_ssget(L"F", fence.get(), nullptr, filter.get(), found.name) != RTNORM) return;
    found.held = true;
    // TRIM takes the two edges and then the FENCE option over f1-f2; the two empty strings end the
    // fence and the command.
    sds_command(RTSTR, L"_.TRIM", RTENAME, edge1, RTENAME, edge2, RTSTR, L"", RTSTR, L"FENCE", RT3DPOINT, f1,
                RT3DPOINT, f2, RTSTR, L"", RTSTR, L"", RTNONE);
}

}  // namespace

void cmd_tpar(const Command&) {
    // When USERR5 is unset, 15 is written back, so the warning shows only once.
    double t = get_real_var(L"USERR5", 0);
    if (!(t > 0)) {
        t = 15;
        set_real_var(L"USERR5", 15);
        warning_box(L"Atenção:\n\n\tEspessura da parede adotada como 15.0.\n\tPara alterar, utilize o comando PAREDES");
    }
    sds_point r, s, o;
    if (sds_getpoint(nullptr, L"\n-> Ponto de referência : ", r) != RTNORM) {
        sds_printf(L"\n-> Ponto de referência não fornecido...");
        return;
    }
    // Created after the first pick, so every return from here on puts ORTHOMODE and OSMODE back.
    SnapModes modes;
    set_short_var(L"ORTHOMODE", 1);
    sds_printf(L"\n-> Entre com o valor do vão : ");
    if (sds_getpoint(r, nullptr, s) != RTNORM) {
        sds_printf(L"\n-> Ponto de origem da parede não informado...");
        return;
    }
    // A snap mode is set only to pick the opposite wall, and OSMODE is cleared again before any
    // entity is made.
    set_short_var(L"OSMODE", 640);
    if (sds_getpoint(s, L"\n-> Clique sobre a parede oposta : ", o) != RTNORM) {
        sds_printf(L"\n-> Limite da parede não fornecido..");
        return;
    }
    // s-o and s2-o2, shifted t along r→s, are the new wall's faces. sm and om lie midway between
    // them.
    const double d = sds_angle(r, s);
    sds_point s2, sm, o2, om;
    sds_polar(s, d, t, s2);
    sds_polar(s, d, t / 2, sm);
    sds_polar(o, d, t, o2);
    sds_polar(o, d, t / 2, om);
    set_short_var(L"OSMODE", 0);

    sds_name edge1, edge2;
    if (!cutting_edge(s, o, edge1) || !cutting_edge(s2, o2, edge2)) return;
    const double towards_o = sds_angle(s, o), towards_s = sds_angle(o, s);
    sds_point f1, f2, g1, g2;
    // Each fence starts t/25 beyond the end point, away from the wall, and runs t/4 back toward
    // it, so it crosses the existing wall line between the new faces. With t=15 that is 0.6
    // outside and 3.15 inside.
    sds_polar(sm, towards_s, t / 25, f1);
    sds_polar(f1, towards_o, t / 4, f2);
    trim_at_fence(edge1, edge2, f1, f2);
    sds_polar(om, towards_o, t / 25, g1);
    sds_polar(g1, towards_s, t / 4, g2);
    trim_at_fence(edge1, edge2, g1, g2);
}

// The wall layer goes into the LISP symbol _CAM and the thickness into _PAR before K029 or K030 is
// loaded with kz_pode set around the load. Enter keeps the remembered value, and a typed zero or
// negative stores 15.
void cmd_wall_program(const Command& entry) {
    const bool horizontal = entry.arg == 1;
    double& remembered = horizontal ? horizontal_thickness : vertical_thickness;
    ResbufPtr layer(sds_buildlist(RTSTR, kWallLayer, RTNONE));
    if (!layer || sds_putsym(L"_CAM", layer.get()) != RTNORM) return;
    const std::wstring prompt = L"\n-> Espessura da parede < " + rtos(remembered, 2) + L" > : ";
    double answer = 0;
    const int status = sds_getreal(prompt.c_str(), &answer);
    if (status == RTCAN) return;  // Esc cancels: no wall program runs
    if (status == RTNORM) remembered = answer > 0 ? answer : 15.0;
    ResbufPtr thickness(sds_buildlist(RTREAL, remembered, RTNONE));
    if (!thickness || sds_putsym(L"_PAR", thickness.get()) != RTNORM) return;
    sds_sendmessage(horizontal
                        ? L"(PRINC \"\\n\")(SETQ kz_pode 1)(LOAD \"C:/Quintavelo/Elf/K030.elf\" 0)(SETQ kz_pode nil)(PRINC)"
                        : L"(PRINC \"\\n\")(SETQ kz_pode 1)(LOAD \"C:/Quintavelo/Elf/K029.elf\" 0)(SETQ kz_pode nil)(PRINC)");
}

// ------------------------------------------------------------------ wardrobe

namespace {

// A closed LWPOLYLINE on "LayOut" with every group the wardrobe's outlines carry.
bool layout_outline(const LocalFrame& f, const double (*v)[2], int count, bool extrusion) {
    // Builds a closed LWPOLYLINE (70=1) of count vertices. Each vertex is mapped from frame
    // coordinates through f.at and given zero widths and zero bulge; the extrusion is written only
    // for the door leaves.
    EntityList e;
    e.text(RTDXF0, L"LWPOLYLINE");
    e.text(8, L"LayOut");
    e.integer(62, 256);
    e.text(6, L"ByLayer");
    e.integer(370, -1);
    e.real(48, 1.0);
    e.integer(60, 0);
    e.integer(90, count);
    e.integer(70, 1);
    e.real(43, 0.0);
    e.real(38, 0.0);
    e.real(39, 0.0);
    for (int i = 0; i < count; ++i) {
        sds_point p;
        f.at(v[i][0], v[i][1], p);
        e.point(10, p);
        e.real(40, 0.0);
        e.real(41, 0.0);
        e.real(42, 0.0);
    }
    if (extrusion) {
        const sds_point up{0, 0, 100};
        e.point(210, up);
    }
    return e.make();
}

}  // namespace

void cmd_parmario(const Command&) {
    // -999 marks that no unit was chosen yet, so the dialog is shown only in that case. Depth is
    // kept in centimetres and scaled by u.
    if (unit_factor == -999) units_dialog();
    const double u = unit_factor;
    if (!(u > 0)) return;  // no unit chosen: no size can be worked out
    double depth = wardrobe_depth_cm * u;

    sds_point p1, p2, s;
    if (sds_getpoint(nullptr, L"\n-> Canto inferior esquerdo : ", p1) != RTNORM) {
        sds_printf(L"\n-> Ponto inicial não fornecido...");
        return;
    }
    if (sds_getpoint(p1, L"\n-> Canto inferior direito : ", p2) != RTNORM) {
        sds_printf(L"\n-> Ponto final não fornecido...");
        return;
    }
    // The frame's x runs along p1→p2. The default side is a-π/2, which is to the right.
    const double length = sds_distance(p1, p2), a = sds_angle(p1, p2);
    sds_point mid{(p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, (p1[2] + p2[2]) / 2};
    double side = a - M_PI / 2;
    const int picked = sds_getpoint(mid, L"\n-> Clique no lado do armário : ", s);
    if (picked == RTCAN) return;
    // The pick is dropped onto the wall line by intersecting the line with a 1000-long
    // perpendicular from s, taken as infinite lines. The side then points from that foot toward s.
    if (picked == RTNORM) {
        sds_point far_point, foot;
        sds_polar(s, a + M_PI / 2, 1000, far_point);
        // A side picked on the wall line itself gives no direction: the default side stays.
        if (sds_inters(p1, p2, s, far_point, 0, foot) == RTNORM && std::hypot(s[0] - foot[0], s[1] - foot[1]) > 1e-9)
            side = sds_angle(foot, s);
    }
    sds_printf(L"\n-> Comprimento total = %.2f", length);

    int doors = 0;
    const int counted = sds_getint(L"\n-> Número de portas < 4 > : ", &doors);
    if (counted == RTCAN) return;
    if (counted != RTNORM || doors < 1) {
        doors = 4;
        sds_printf(L"\n-> Adotando o default de 4 portas...");
    }
    const std::wstring prompt = L"\n-> Profundidade do armário < " + rtos(depth, 2) + L" > : ";
    double answer = 0;
    const int asked = sds_getreal(prompt.c_str(), &answer);
    if (asked == RTCAN) return;
    // An answer below 20*u keeps the previous depth and leaves wardrobe_depth_cm as it was. With
    // u=1, typing 15 keeps 55.
    if (asked == RTNORM && answer >= 20 * u) depth = answer;
    if (asked != RTNORM || answer >= 20 * u) wardrobe_depth_cm = depth / u;

    ensure_layer(L"LayOut", 31);
    LocalFrame f;
    f.origin[0] = p1[0];
    f.origin[1] = p1[1];
    f.origin[2] = p1[2];
    f.ux = std::cos(a);
    f.uy = std::sin(a);
    f.vx = std::cos(side);
    f.vy = std::sin(side);
    // b is a 2 cm board scaled by u. The carcass is a U with its back on the wall and its front
    // open at D-b. With u=1, L=240 and D=55, the inner opening spans x 2..238 and y 2..53.
    const double b = 2 * u, L = length, D = depth;
    const double carcass[8][2] = {{0, 0}, {L, 0}, {L, D - b}, {L - b, D - b}, {L - b, b}, {b, b}, {b, D - b}, {0, D - b}};
    if (!layout_outline(f, carcass, 8, false)) return;
    sds_name made;
    // The carcass is sent to the back of the draw order.
    if (sds_entlast(made) == RTNORM) sds_command(RTSTR, L"_.DRAWORDER", RTENAME, made, RTSTR, L"", RTSTR, L"BACK", RTNONE);
    frame_line(f, L"LayOut", b, D - b, L - b, b);

    // One leaf w wide fills the front strip from D-b to D and is copied by i*w. With L=240 and 4
    // doors the copies land at 60, 120 and 180, and a refused copy stops the rest.
    const double w = L / doors;
    const double leaf[4][2] = {{0, D - b}, {0, D}, {w, D}, {w, D - b}};
    sds_name leaf_name;
    if (!layout_outline(f, leaf, 4, true) || sds_entlast(leaf_name) != RTNORM) return;
    sds_point from;
    f.at(0, D, from);
    for (int i = 1; i < doors; ++i) {
        sds_point to;
        f.at(i * w, D, to);
        if (sds_command(RTSTR, L"_.COPY", RTENAME, leaf_name, RTSTR, L"", RT3DPOINT, from, RT3DPOINT, to, RTNONE) != RTNORM)
            return;
    }
}
