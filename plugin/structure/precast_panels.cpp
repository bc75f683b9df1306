// More precast pieces laid along a picked line as polyface meshes: the double-tee floor panel
// (pfpiso), the roof channel (pftelha), the "VX" beam (pfvx) and the sealing wall panel (pfveda).
#include <cmath>
#include <iterator>

#include "frame/dialogs.h"
#include "frame/host.h"
#include "structure/precast.h"

namespace {

// ------------------------------------------------------------ pfpiso
constexpr SectionPoint kFloorSection[12] = {
    {52.5, 0}, {50, 34},     {0, 34},     {0, 40},   {250, 40}, {250, 34},
    {200, 34}, {197.5, 0},   {187.5, 0},  {185, 34}, {65, 34},  {62.5, 0},
};
// Face numbers refer to 24 vertices, two copies of the 12-point section, 1 to 12 and 13 to 24, as
// the caps show. The first three faces cover the section itself: {1,2,11,12} is the left stem (x
// 50 to 65), {9,10,7,8} the right stem (x 185 to 200) and {5,6,3,4} the flange (0 to 250, y 34 to
// 40). The last twelve faces {k, k+12, k+13, k+1} run along the piece, and {12,1,13,24} closes the
// ring.
constexpr MeshFace kFloorFaces[] = {
    {1, -2, 11, 12},  {9, -10, 7, 8},   {5, -6, 3, 4},    {13, -14, 23, 24}, {21, -22, 19, 20},
    {17, -18, 15, 16}, {1, 13, 14, 2},  {2, 3, 15, 14},   {3, 4, 16, 15},    {4, 16, 17, 5},
    {5, 17, 18, 6},   {6, 7, 19, 18},   {7, 8, 20, 19},   {8, 9, 21, 20},    {9, 10, 22, 21},
    {10, 11, 23, 22}, {11, 12, 24, 23}, {12, 1, 13, 24},
};

// ------------------------------------------------------------ pftelha
constexpr SectionPoint kChannelSection[12] = {
    {40, 0},       {5, 44},       {0, 44},    {0, 50},   {7.894, 50}, {42.894, 6},
    {82.106, 6},   {117.106, 50}, {125, 50},  {125, 44}, {120, 44},   {85, 0},
};

// Start faces; the end faces are the same 12 further on, and the long faces join consecutive
// section vertices except across the outer bottom (12 to 1), which stays open.
constexpr MeshFace kChannelStartFaces[] = {
    {1, -2, 5, -6}, {2, 3, 4, -5}, {-6, 1, -12, 7}, {-12, 7, -8, 11}, {-11, 8, 9, 10},
};

// Builds 5 start faces, the same 5 moved to the end section, and 11 long faces, 21 in all.
std::vector<MeshFace> channel_faces() {
    std::vector<MeshFace> faces;
    for (int shift : {0, 12})
        for (MeshFace f : kChannelStartFaces) {
            // The shift keeps each number's sign, so the start face {1,-2,5,-6} becomes the end
            // face {13,-14,17,-18}.
            for (int& n : f) n += n < 0 ? -shift : shift;
            faces.push_back(f);
        }
    for (int k = 1; k <= 11; ++k) faces.push_back({k, k + 12, k + 13, k + 1});
    return faces;
}

// --------------------------------------------------------------- pfvx
int vx_width = 25;   // 25 or 40
int vx_height = 60;  // 50, 60 or 70

// Numbers refer to the 16-point section built in cmd_pfvx. The last face joins points 3, 6, 11 and
// 14, which are (±B, H-20) and (±B, H), with every edge negative.
constexpr MeshFace kVxStartFaces[] = {
    {1, -2, 15, 16}, {2, -3, 14, -15}, {3, 4, 5, -6},     {6, -7, 10, -11},
    {7, 8, 9, -10},  {11, 12, 13, -14}, {-3, -6, -11, -14},
};

// Gives 7 start faces, 7 end faces, 15 long faces and the closing face {1,17,32,16}, 30 in all, so
// the underside between points 16 and 1 is closed, unlike the channel's.
std::vector<MeshFace> vx_faces() {
    std::vector<MeshFace> faces;
    for (int shift : {0, 16})
        for (MeshFace f : kVxStartFaces) {
            for (int& n : f) n += n < 0 ? -shift : shift;
            faces.push_back(f);
        }
    for (int k = 1; k <= 15; ++k) faces.push_back({k, k + 16, k + 17, k + 1});
    faces.push_back({1, 17, 32, 16});
    return faces;
}

// True only when the tile is read and its value begins with "1"; a failed read counts as off.
bool tile_on(sds_hdlg dialog, const wchar_t* key) {
    wchar_t value[2] = {0};
    return dlg_get_tile(dialog, key, value, 2) == RTNORM && value[0] == L'1';
}

// A width tile reading "1" sets 25 and "0" sets 40; any other value or a failed read keeps the
// previous width.
void vx_accept_action(sds_callback_packet* packet) {
    wchar_t narrow[2] = {0};
    if (dlg_get_tile(packet->dialog, L"25", narrow, 2) == RTNORM) {
        if (narrow[0] == L'1') vx_width = 25;
        else if (narrow[0] == L'0') vx_width = 40;
    }
    // When more than one height tile reads "1", the last one checked wins; when none does, the
    // height stays as it was.
    for (int height : {50, 60, 70}) {
        const wchar_t* key = height == 50 ? L"50" : height == 60 ? L"60" : L"70";
        if (tile_on(packet->dialog, key)) vx_height = height;
    }
    // Status 1 is the value cmd_pfvx treats as accepted.
    dlg_done_dialog(packet->dialog, 1);
}

// ------------------------------------------------------------ pfveda
constexpr MeshFace kSealingFaces[] = {
    {1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5}, {4, 3, 7, 8}, {1, 4, 8, 5}, {2, 3, 7, 6},
};

}  // namespace

void cmd_pfpiso(const Command&) {
    sds_point start, end;
    if (!ask_piece_line(L"\n-> Ponto inicial do painel de piso : ", L"\n-> Ponto final do painel de piso : ", start,
                        end))
        return;
    make_polyface(L"_.PFACE", swept_section(start, end, kFloorSection, 12, true), kFloorFaces,
                  std::size(kFloorFaces));
}

void cmd_pftelha(const Command&) {
    sds_point start, end;
    if (!ask_piece_line(L"\n-> Ponto inicial da telha : ", L"\n-> Ponto final da telha : ", start, end)) return;
    const std::vector<MeshFace> faces = channel_faces();
    make_polyface(L"_.PFACE", swept_section(start, end, kChannelSection, 12, true), faces.data(), faces.size());
}

void cmd_pfvx(const Command&) {
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-005.dcl", L"vpx", L"Pfvx"}, [](sds_hdlg dialog) {
        dlg_set_tile(dialog, vx_width == 25 ? L"25" : L"40", L"1");
        dlg_set_tile(dialog, vx_height == 50 ? L"50" : vx_height == 60 ? L"60" : L"70", L"1");
        dlg_action_tile(dialog, L"accept", vx_accept_action);
    });
    // A negative status returns silently; only 0 prints the cancel message.
    if (status < 0) return;
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    sds_point start, end;
    if (!ask_piece_line(L"\n-> Ponto inicial da viga VX : ", L"\n-> Ponto final da viga VX : ", start, end)) return;
    // With width 25 and height 60, B is 12.5, the ledges reach x ±32.5 from y 50 to 60 and the top
    // sits at 75. The section is symmetric about x 0, with corners chamfered by 2 at the bottom
    // and top.
    const double B = vx_width / 2.0, H = vx_height;
    const SectionPoint section[16] = {
        {B - 2, 0},      {B, 2},         {B, H - 20},     {B + 20, H - 10}, {B + 20, H},  {B, H},
        {B, H + 13},     {B - 2, H + 15}, {-(B - 2), H + 15}, {-B, H + 13},  {-B, H},      {-(B + 20), H},
        {-(B + 20), H - 10}, {-B, H - 20}, {-B, 2},        {-(B - 2), 0},
    };
    const std::vector<MeshFace> faces = vx_faces();
    make_polyface(L"_.PFACE", swept_section(start, end, section, 16, true), faces.data(), faces.size());
}

void cmd_pfveda(const Command&) {
    sds_point start, end;
    if (!ask_piece_line(L"\n-> Ponto inicial do painel de vedação : ", L"\n-> Ponto final do painel de vedação : ",
                        start, end))
        return;
    sds_initget(RSG_NONULL | RSG_NOZERO, nullptr);
    double height = 0;
    if (sds_getreal(L"\n-> Altura do painel, em centímetros : ", &height) != RTNORM) return;
    // 5 to each side of the line, each end at its own elevation; the top level with the start
    const double a = sds_angle(start, end);
    // (lx, ly) is the left normal of the line scaled to 5. For a line along +X, a is 0, so the
    // vertices sit at y +5 and -5 and the panel is 10 thick.
    const double lx = -std::sin(a) * 5, ly = std::cos(a) * 5;
    std::vector<MeshPoint> v = {
        {start[0] + lx, start[1] + ly, start[2]},
        {end[0] + lx, end[1] + ly, end[2]},
        {end[0] - lx, end[1] - ly, end[2]},
        {start[0] - lx, start[1] - ly, start[2]},
    };
    // Vertices 5 to 8 repeat 1 to 4 in plan. For example, a start at z 0, an end at z 20 and a
    // height of 250 put all four top vertices at z 250.
    for (int i = 0; i < 4; ++i) v.push_back({v[i][0], v[i][1], start[2] + height});
    make_polyface(L"_.PFACE", v, kSealingFaces, std::size(kSealingFaces));
}
