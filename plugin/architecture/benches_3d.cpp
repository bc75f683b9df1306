// Furniture as polyface meshes: a straight bench top with its splash, an L-shaped bench top
// with a chamfered inner corner, and base kitchen modules inserted as blocks.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "architecture/arch_support.h"
#include "architecture/walls_3d.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-002.dcl";
// Pixel size of tile i1 that draw_slide uses for the fill, the slide and the frame alike.
constexpr int kImageWidth = 275, kImageHeight = 207;

struct Vertex {
    double a, r, z;  // along the picked direction, to its right, up
};

// The frame of the picked points: origin p, a towards the angle, r 90 degrees clockwise.
void place(const sds_point p, double angle, const Vertex& v, sds_point out) {
    // Positive r points 90 degrees clockwise from a. For angle 0, v {10, 2, 5} gives p + (10, -2,
    // 5), since cos(-90°) is 0 and sin(-90°) is -1.
    const double right = angle - M_PI / 2;
    out[0] = p[0] + v.a * std::cos(angle) + v.r * std::cos(right);
    out[1] = p[1] + v.a * std::sin(angle) + v.r * std::sin(right);
    // Elevation is a plain offset from p's z and is never rotated.
    out[2] = p[2] + v.z;
}

// The answers of a polyface mesh: the vertices, "", each face and "", and a final "".
// Gives the host's status.
int polyface(const wchar_t* command, const std::vector<std::array<double, 3>>& points,
             const std::vector<std::vector<int>>& faces) {
    EntityList answers;
    answers.text(RTSTR, command);
    for (const auto& p : points) {
        const sds_point v{p[0], p[1], p[2]};
        answers.point(RT3DPOINT, v);
    }
    answers.text(RTSTR, L"");
    for (const auto& face : faces) {
        // Face entries are the 1-based positions of the vertices in points and are passed on
        // unchanged, sign included.
        for (int n : face) answers.integer(RTSHORT, n);
        answers.text(RTSTR, L"");
    }
    answers.text(RTSTR, L"");
    // define_module_block only takes the new mesh with sds_entlast when this status is RTNORM.
    return sds_cmd(answers.head);
}

// Keeps the order of local, so the 1-based face numbers the callers write refer to positions in
// their own vertex lists.
std::vector<std::array<double, 3>> placed(const sds_point p, double angle, const std::vector<Vertex>& local) {
    std::vector<std::array<double, 3>> out;
    for (const Vertex& v : local) {
        sds_point w;
        place(p, angle, v, w);
        out.push_back({w[0], w[1], w[2]});
    }
    return out;
}

std::wstring rtos(double value, int decimals) {
    wchar_t text[64] = {0};
    // Mode 2 asks the host for decimal notation. When the host's conversion fails, format_real
    // gives the text instead.
    if (sds_rtos(value, 2, decimals, text, 64) != RTNORM) return format_real(value, decimals);
    return text;
}

void draw_slide(sds_hdlg dialog, const std::wstring& slide) {
    // When the image tile cannot be started, nothing is drawn and dlg_end_image is not called.
    if (dlg_start_image(dialog, L"i1") != RTNORM) return;
    // Filling first clears the previous slide, which matters when model_clicked redraws into the
    // same tile.
    dlg_fill_image(0, 0, kImageWidth, kImageHeight, 188);
    dlg_slide_image(0, 0, kImageWidth, kImageHeight, slide.c_str());
    frame_image_tile(kImageWidth, kImageHeight);
    dlg_end_image();
}

// ------------------------------------------------------------------ L-shaped bench

struct BenchSize {
    const wchar_t* key;
    double value;
    // Lowest value bench_accept_clicked accepts for this tile.
    double minimum;
};
// arm A, arm B, corner chamfer, depth, splash height; remembered while the plug-in is loaded.
BenchSize bench_sizes[5] = {{L"MA", 250, 45}, {L"MB", 250, 45}, {L"MC", 20, 20}, {L"PF", 60, 45}, {L"HR", 10, 3}};

// All five boxes are read and checked before anything is stored. A single value under its minimum
// (depth 40 against 45, for example) opens the help topic, keeps the dialog open and leaves every
// remembered size unchanged.
void bench_accept_clicked(sds_callback_packet* packet) {
    double read[5];
    for (int i = 0; i < 5; ++i) {
        read[i] = text_real(tile_text(packet->dialog, bench_sizes[i].key, 20).c_str());
        if (read[i] < bench_sizes[i].minimum) {
            open_help_topic(L"BancL");
            return;
        }
    }
    for (int i = 0; i < 5; ++i) bench_sizes[i].value = read[i];
    dlg_done_dialog(packet->dialog, 1);
}

// ------------------------------------------------------------------ kitchen modules

struct Model {
    const wchar_t* key;
    double x, y, z;  // nominal sizes: what the dialog shows and what the insertion scales divide
};
const Model kModels[5] = {{L"CZ3D-M1", 60, 80, 84}, {L"CZ3D-M2", 60, 80, 84}, {L"CZ3D-M3", 80, 80, 84},
                          {L"CZ3D-M4", 60, 100, 84}, {L"CZ3D-M5", 60, 30, 84}};

// Current choice shared by the dialog callbacks and cmd_cz3d. It starts as the nominal sizes of
// CZ3D-M1.
double module_x = 60, module_y = 80, module_z = 84;
std::wstring module_key = L"CZ3D-M1";

// Linear search over kModels; nullptr for a key that is not listed.
const Model* model_of(const std::wstring& key) {
    for (const Model& m : kModels)
        if (key == m.key) return &m;
    return nullptr;
}

void show_module_sizes(sds_hdlg dialog) {
    dlg_set_tile(dialog, L"X", rtos(module_x, 1).c_str());
    dlg_set_tile(dialog, L"Y", rtos(module_y, 1).c_str());
    dlg_set_tile(dialog, L"Z", rtos(module_z, 1).c_str());
}

void model_clicked(sds_callback_packet* packet) {
    // Eight characters hold a seven-letter model key and its terminator.
    wchar_t key[8] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 8) != RTNORM) return;
    const Model* m = model_of(key);
    if (!m) return;
    // Choosing a model resets all three sizes to its nominal ones, discarding whatever was typed.
    module_key = key;
    module_x = m->x;
    module_y = m->y;
    module_z = m->z;
    show_module_sizes(packet->dialog);
    draw_slide(packet->dialog, L"C:/Quintavelo/Sld/" + module_key + L".sld");
}

void module_accept_clicked(sds_callback_packet* packet) {
    const double x = text_real(tile_text(packet->dialog, L"X", 20).c_str());
    const double y = text_real(tile_text(packet->dialog, L"Y", 20).c_str());
    const double z = text_real(tile_text(packet->dialog, L"Z", 20).c_str());
    // Written as a negation, so a value that fails every comparison (NaN) is also refused. Nothing
    // is stored until all three pass.
    if (!(x > 0 && y > 0 && z > 0)) {
        error_box(L"Erro:\n\n\tDimensões em X, Y e Z devem ser sempre maiores que zero!");
        return;
    }
    module_x = x;
    module_y = y;
    module_z = z;
    dlg_done_dialog(packet->dialog, 1);
}

using Points = std::vector<std::array<double, 3>>;
using Faces = std::vector<std::vector<int>>;

// A box as its 8 corners (bottom four, then top four) and 6 faces, appended to a mesh.
void add_box(Points& v, Faces& f, double x0, double y0, double z0, double x1, double y1, double z1) {
    // Offset of the box's first corner, so face numbers continue after vertices already in v. A
    // second box after an 8-vertex one gets bottom face {9, 10, 11, 12}.
    const int n = int(v.size());
    for (double z : {z0, z1}) {
        v.push_back({x0, y0, z});
        v.push_back({x1, y0, z});
        v.push_back({x1, y1, z});
        v.push_back({x0, y1, z});
    }
    // Bottom, top, then the four sides, each as 1-based corner numbers within the box.
    const int faces[6][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    for (const auto& face : faces) f.push_back({n + face[0], n + face[1], n + face[2], n + face[3]});
}

// The mesh of a module model at the origin; false for a model the plug-in does not build.
bool module_mesh(const std::wstring& key, Points& v, Faces& f) {
    if (key == L"CZ3D-M3") {
        // A plan pentagon: the 80 by 80 square with the corner between (60, 0) and (80, 20) cut
        // off.
        const double pentagon[5][2] = {{0, 0}, {60, 0}, {80, 20}, {80, 80}, {0, 80}};
        for (double z : {0.0, 84.0})
            for (const auto& c : pentagon) v.push_back({c[0], c[1], z});
        f.push_back({1, 2, 3, 4, 5});
        f.push_back({6, 7, 8, 9, 10});
        // Side faces join bottom vertex i+1 to top vertex i+6, wrapping through j. For i = 4, j =
        // 0 gives face {5, 1, 6, 10}.
        for (int i = 0; i < 5; ++i) {
            const int j = (i + 1) % 5;
            f.push_back({i + 1, j + 1, j + 6, i + 6});
        }
        return true;
    }
    if (key == L"CZ3D-M1") {
        add_box(v, f, 0, 0, 0, 60, 80, 84);
        // A 2-deep front panel on the x = 60 face, inset 5 from each edge of the carcass.
        add_box(v, f, 60, 5, 5, 62, 75, 79);
        return true;
    }
    if (key == L"CZ3D-M2") {
        add_box(v, f, 0, 0, 0, 60, 80, 84);
        const double drawers[4][2] = {{9, 23.5}, {25.5, 40}, {44, 58.5}, {62.5, 77}};
        // Four drawer fronts over the z ranges in drawers, all on the same 2-deep slab.
        for (const auto& d : drawers) add_box(v, f, 60, 5, d[0], 62, 75, d[1]);
        return true;
    }
    if (key == L"CZ3D-M4") {
        add_box(v, f, 0, 0, 0, 60, 100, 84);
        // Two door panels with a gap from y 49 to 51 between them.
        add_box(v, f, 60, 5, 5, 62, 49, 79);
        add_box(v, f, 60, 51, 5, 62, 95, 79);
        return true;
    }
    return false;
}

// Defines the module's block from a mesh built at the origin, unless the drawing has it.
void define_module_block(const wchar_t* key) {
    // An existing block of that name is kept as it is and is never redefined here.
    ResbufPtr found(sds_tblsearch(L"BLOCK", key, 0));
    if (found) return;
    Points v;
    Faces f;
    if (!module_mesh(key, v, f)) return;
    // The mesh is built in world coordinates around the origin, which becomes the block's base
    // point.
    if (polyface(L"_.PFACE", v, f) != RTNORM) return;
    sds_name mesh;
    // The most recent entity is the mesh just made, and BLOCK takes it as the definition's object.
    if (sds_entlast(mesh) != RTNORM) return;
    const sds_point origin{0, 0, 0};
    sds_command(RTSTR, L"_.BLOCK", RTSTR, key, RT3DPOINT, origin, RTENAME, mesh, RTSTR, L"", RTSTR, L"_NO", RTNONE);
}

}  // namespace

// Straight bench in drawing units: a top 60 deep and 2 thick, with a splash 2 thick and 12 high
// along the r = 0 edge.
void cmd_ban3d1(const Command&) {
    sds_point p, q;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial da bancada : ", p) != RTNORM) {
        sds_printf(L"\n-> Ponto inicial não fornecido...");
        return;
    }
    if (sds_getpoint(p, L"\n-> Ponto final da bancada : ", q) != RTNORM) {
        sds_printf(L"\n-> Ponto final não fornecido...");
        return;
    }
    // The length is measured in plan, so that the far end of the top lies across the end point
    // even when the two points are at different heights.
    const double L = std::hypot(q[0] - p[0], q[1] - p[1]), a = sds_angle(p, q);
    // The same six-point cross-section in the r-z plane, first at a = 0 and then at a = L.
    Points v = placed(p, a, {{0, 0, 12}, {0, 2, 12}, {0, 2, 2}, {0, 60, 2}, {0, 60, 0}, {0, 0, 0}, {L, 0, 0},
                             {L, 0, 12}, {L, 2, 12}, {L, 2, 2}, {L, 60, 2}, {L, 60, 0}});
    v[6] = {q[0], q[1], q[2]};  // vertex 7 is the end point itself
    v[11][2] = q[2];            // and vertex 12 keeps its elevation
    // Each end cap is split into two quads sharing vertices 3 and 6 (10 and 7 at the far end). The
    // other eight faces join the two cross-sections.
    polyface(L"PFACE", v,
             {{1, 2, -3, 6}, {-3, 6, 5, 4}, {8, 9, -10, 7}, {-10, 7, 12, 11}, {1, 2, 9, 8}, {6, 7, 8, 1},
              {2, 3, 10, 9}, {6, 5, 12, 7}, {5, 4, 11, 12}, {3, 4, 11, 10}});
}

void cmd_ban3d2(const Command&) {
    const int status = run_dialog({kDialogFile, L"bancada_L", L"BancL"}, [](sds_hdlg dialog) {
        for (const BenchSize& s : bench_sizes) dlg_set_tile(dialog, s.key, rtos(s.value, 1).c_str());
        draw_slide(dialog, L"C:/Quintavelo/Sld/bancada_l.sld");
        dlg_action_tile(dialog, L"accept", bench_accept_clicked);
    });
    // A negative status returns with no message; 0 is a cancel.
    if (status < 0) return;
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    sds_point p, q;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção da bancada : ", p) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        return;
    }
    if (sds_getpoint(p, L"\n-> Ponto para alinhamento da bancada : ", q) != RTNORM) {
        sds_printf(L"\n-> Ponto de alinhamento não fornecido...");
        return;
    }
    // A and B run from the outer corner along a and r, D is the depth, C the chamfer leg and H the
    // splash height above the 3-thick top.
    const double A = bench_sizes[0].value, B = bench_sizes[1].value, C = bench_sizes[2].value,
                 D = bench_sizes[3].value, H = bench_sizes[4].value;
    // Vertices 1 to 7 trace the bottom outline at z 0, with 4 and 5 ending the chamfer. With the
    // defaults (D 60, C 20), the chamfer runs from (80, 60) to (60, 80). The rest are the top at z
    // 3 and the splash, 3 thick, along both outer edges.
    const Points v = placed(p, sds_angle(p, q),
                            {{0, 0, 0},         {A, 0, 0},         {A, D, 0},     {D + C, D, 0}, {D, D + C, 0},
                             {D, B, 0},         {0, B, 0},         {0, B, 3 + H}, {0, 0, 3 + H}, {A, 0, 3 + H},
                             {A, 3, 3 + H},     {A, 3, 3},         {3, 3, 3},     {3, B, 3},     {3, B, 3 + H},
                             {3, 3, 3 + H},     {A, D, 3},         {D + C, D, 3}, {D, D + C, 3}, {D, B, 3}});
    // The bottom outline is split into 1-2-3-4, triangle 1-4-5 and 1-5-6-7. The top is split in
    // the same way around vertex 13.
    polyface(L"_.PFACE", v,
             {{1, 2, 3, -4},    {-1, 4, -5},       {-1, 5, 6, 7},     {6, -7, 14, 20},  {-7, 14, 15, 8},
              {10, -2, 12, 11}, {2, 3, 17, -12},   {5, 6, 20, 19},    {4, 5, 19, 18},   {3, 4, 18, 17},
              {12, 17, -18, 13}, {-13, 18, -19},   {-13, 19, 20, 14}, {13, 14, 15, 16}, {11, 12, 13, 16},
              {10, 11, -16, 9}, {-9, 16, 15, 8},   {1, 2, 10, 9},     {1, 7, 8, 9}});
}

void cmd_cz3d(const Command&) {
    const int status = run_dialog({kDialogFile, L"coz3d", L"Cz3d"}, [](sds_hdlg dialog) {
        show_module_sizes(dialog);
        dlg_set_tile(dialog, module_key.c_str(), L"1");
        draw_slide(dialog, L"C:/Quintavelo/Sld/" + module_key + L".sld");
        for (const Model& m : kModels) dlg_action_tile(dialog, m.key, model_clicked);
        dlg_action_tile(dialog, L"accept", module_accept_clicked);
    });
    if (status < 0) return;
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    sds_point p;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do módulo : ", p) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        return;
    }
    // Blocks are made before INSERT needs them. Those already in the drawing are left alone.
    for (const wchar_t* key : {L"CZ3D-M3", L"CZ3D-M2", L"CZ3D-M1", L"CZ3D-M4"}) define_module_block(key);
    const Model* m = model_of(module_key);
    if (!m) return;
    // Scale is the typed size over the nominal one: CZ3D-M3 typed 100 wide gives an X scale of 100
    // / 80 = 1.25. Z always divides by 84, which is every model's nominal height. The last answer
    // leaves the next prompt to the user.
    sds_command(RTSTR, L"_.INSERT", RTSTR, module_key.c_str(), RT3DPOINT, p, RTSTR, L"XYZ", RTREAL, module_x / m->x,
                RTREAL, module_y / m->y, RTREAL, module_z / 84.0, RTSTR, L"\\", RTNONE);
}
