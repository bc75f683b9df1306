// Precast pillars and beams as polyface meshes: pfpilar (a pillar of a catalogue section),
// pfvcal (a gutter beam) and pfvret (a rectangular beam); and the mesh tools every piece shares.
#include "structure/precast.h"

#include <cmath>
#include <cwchar>
#include <iterator>
#include <string>

#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/host.h"

// ------------------------------------------------------------ mesh tools

bool make_polyface(const wchar_t* command, const std::vector<MeshPoint>& vertices, const MeshFace* faces,
                   size_t face_count) {
    // Builds one chain of command answers. Example: 16 vertices and 14 faces give 1 + 16 + 1 + 14
    // × 5 + 1 = 89 entries. Each face's four numbers are followed by "" so the host closes that
    // face before the next.
    EntityList answers;
    answers.text(RTSTR, command);
    for (const MeshPoint& v : vertices) answers.point(RT3DPOINT, v.data());
    answers.text(RTSTR, L"");
    for (size_t i = 0; i < face_count; ++i) {
        for (int number : faces[i]) answers.integer(RTSHORT, number);
        answers.text(RTSTR, L"");
    }
    answers.text(RTSTR, L"");
    return sds_cmd(answers.head) == RTNORM;
}

std::vector<MeshPoint> swept_section(const sds_point start, const sds_point end, const SectionPoint* section,
                                     size_t count, bool to_left) {
    // For start (0, 0, 0) and end (0, 100, 0), a is 90°, dx is 0 and dy is 1. With to_left, the
    // across vector is (-1, 0), so an offset of 40 lands at x = -40.
    const double a = sds_angle(start, end);
    const double length = sds_distance(start, end);
    const double dx = std::cos(a), dy = std::sin(a);
    // across: to the left of the direction is (-dy, dx), to the right (dy, -dx)
    const double side = to_left ? 1.0 : -1.0;
    const double cx = -dy * side, cy = dx * side;
    std::vector<MeshPoint> out;
    out.reserve(2 * count);
    // Vertices 1 to count form the start section, and count + 1 to 2 × count are the same points
    // at the far end. The face tables rely on this numbering, where vertex i + count lies opposite
    // vertex i.
    for (size_t i = 0; i < count; ++i)
        out.push_back({start[0] + section[i].offset * cx, start[1] + section[i].offset * cy,
                       start[2] + section[i].height});
    for (size_t i = 0; i < count; ++i) {
        MeshPoint far = out[i];
        far[0] += length * dx;
        far[1] += length * dy;
        out.push_back(far);
    }
    return out;
}

bool ask_piece_line(const wchar_t* first_prompt, const wchar_t* second_prompt, sds_point start, sds_point end) {
    if (sds_getpoint(nullptr, first_prompt, start) != RTNORM) {
        sds_printf(L"\n-> Ponto inicial não fornecido...");
        return false;
    }
    if (sds_getpoint(start, second_prompt, end) != RTNORM) {
        sds_printf(L"\n-> Ponto final não fornecido...");
        return false;
    }
    return true;
}

namespace {

constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-005.dcl";
constexpr const wchar_t* kGutterDialogFile = L"C:/Quintavelo/dlg/Telmora-005.dcl";

// ------------------------------------------------------------ remembered settings
std::wstring pillar_section = L"0";  // index in the list, at most 2 characters
double pillar_height = 290.0;        // never 0
std::wstring gutter_section = L"0";  // 1 character
double beam_base = 20.0;             // at least 10
double beam_height = 80.0;           // at least 30

// A catalogue pillar section: the list text shown in the dialog and its two sides in centimetres.
struct PillarSection {
    const wchar_t* text;
    double a, b;  // along X, along Y
};
constexpr PillarSection kPillarSections[] = {
    {L"20x20", 20, 20}, {L"20x30", 20, 30}, {L"20x40", 20, 40}, {L"30x30", 30, 30},
    {L"30x40", 30, 40}, {L"40x40", 40, 40}, {L"40x50", 40, 50}, {L"40x60", 40, 60},
    {L"40x80", 40, 80}, {L"50x50", 50, 50}, {L"50x60", 50, 60}, {L"50x80", 50, 80},
};

// A gutter section: its list text and two flange heights. The width of 40 and the trough floor are
// fixed in cmd_pfvcal.
struct GutterSection {
    const wchar_t* text;
    double h1, h2;  // inner flange along the picked line, outer flange
};
constexpr GutterSection kGutterSections[] = {
    {L"40x120 abas iguais", 120, 120},    {L"40x140 abas iguais", 140, 140},
    {L"40x160 abas iguais", 160, 160},    {L"40x120 abas desiguais", 120, 80},
    {L"40x140 abas desiguais", 140, 80},  {L"40x160 abas desiguais", 160, 80},
};

// Faces 1 to 3 close the bottom octagon (vertices 1 to 8) as three quads whose inner edges are
// hidden. Faces 4 to 6 close the top (9 to 16) the same way, and the last eight join each bottom
// edge to the edge above it.
constexpr MeshFace kPillarFaces[] = {
    {1, 2, 3, -4},  {-1, 4, -5, 8},   {-8, 5, 6, 7},   {9, 10, 11, -12}, {-9, 12, -13, 16},
    {-16, 13, 14, 15}, {1, 2, 10, 9}, {2, 3, 11, 10},  {3, 4, 12, 11},   {4, 5, 13, 12},
    {5, 6, 14, 13}, {6, 7, 15, 14},   {7, 8, 16, 15},  {8, 1, 9, 16},
};

// Each end of the gutter is split into three quads with their shared edges hidden. Eight side
// faces join the two ends, vertex i to vertex i + 8.
constexpr MeshFace kGutterFaces[] = {
    {1, -2, 5, -6},  {2, 3, 4, -5},   {-1, 6, 7, 8},    {9, -10, 13, -14}, {10, 11, 12, -13},
    {-9, 14, 15, 16}, {1, 2, 10, 9},  {2, 10, 11, 3},   {4, 3, 11, 12},    {4, 5, 13, 12},
    {6, 5, 13, 14},  {6, 14, 15, 7},  {7, 15, 16, 8},   {8, 16, 9, 1},
};

// The rectangular beam's chamfered octagon uses the same layout: three quads at each end, then
// eight sides.
constexpr MeshFace kBeamFaces[] = {
    {1, 2, 3, -4},   {4, -5, 8, -1},  {5, 6, 7, -8},   {9, 10, 11, -12}, {12, -13, 16, -9},
    {13, 14, 15, -16}, {1, 9, 10, 2}, {2, 10, 11, 3},  {3, 11, 12, 4},   {4, 12, 13, 5},
    {5, 13, 14, 6},  {6, 14, 15, 7},  {7, 15, 16, 8},  {8, 16, 9, 1},
};

// A list index kept as text, read back within the list's bounds.
size_t list_index(const std::wstring& stored, size_t count) {
    // wcstol gives 0 for text without a number, and any index outside 0 to count - 1 also becomes
    // 0: "13" with 12 sections selects the first.
    long i = std::wcstol(stored.c_str(), nullptr, 10);
    return (i >= 0 && static_cast<size_t>(i) < count) ? static_cast<size_t>(i) : 0;
}

// These dialogs open the help file itself, at its start page.
void help_file_action(sds_callback_packet*) {
    shell_open(L"HH.exe", L"C:/Quintavelo/Hlp/Quintavelo.chm", L"", SW_SHOWMAXIMIZED);
}

void fill_list(sds_hdlg dialog, const wchar_t* const* texts, size_t count, const std::wstring& selected) {
    // The stored selection is set on the list even when the list could not be started.
    if (dlg_start_list(dialog, L"lista", SDS_LIST_NEW, 0) == RTNORM) {
        for (size_t i = 0; i < count; ++i) dlg_add_list(texts[i]);
        dlg_end_list();
    }
    dlg_set_tile(dialog, L"lista", selected.c_str());
}

// --------------------------------------------------------------- pfpilar

void pillar_list_action(sds_callback_packet* packet) {
    // The value is the picked index as text; two characters cover indices 0 to 11 of the twelve
    // sections.
    if (packet->value) pillar_section = std::wstring(packet->value).substr(0, 2);
}

void pillar_accept_action(sds_callback_packet* packet) {
    // Only a height of exactly 0 is refused, and the dialog then stays open. A negative height
    // passes and builds the pillar downwards from the point.
    const double height = text_real(tile_text(packet->dialog, L"lh", 10).c_str());
    if (height == 0) {
        error_box(L"Erro:\n\n\tAltura do pilar não pode ser zero!");
        return;
    }
    pillar_height = height;
    dlg_done_dialog(packet->dialog, 1);
}

// ---------------------------------------------------------------- pfvcal

void gutter_list_action(sds_callback_packet* packet) {
    // One character covers the six gutter indices, 0 to 5.
    if (packet->value) gutter_section = std::wstring(packet->value).substr(0, 1);
}

// ---------------------------------------------------------------- pfvret

void beam_accept_action(sds_callback_packet* packet) {
    // base is stored before altu is read, and altu is read only when base is at least 10. Either
    // failure keeps the dialog open with the same message.
    const double base = text_real(tile_text(packet->dialog, L"base", 20).c_str());
    if (base >= 10) {
        beam_base = base;
        const double height = text_real(tile_text(packet->dialog, L"altu", 20).c_str());
        if (height >= 30) {
            beam_height = height;
            dlg_done_dialog(packet->dialog, 1);
            return;
        }
    }
    error_box(L"Base e altura devem ser, no mínimo, 10.0 e 30.0, respectivamente!");
}

}  // namespace

void cmd_pfpilar(const Command&) {
    const int status = run_dialog({kDialogFile, L"pfpilar"}, [](sds_hdlg dialog) {
        const wchar_t* texts[std::size(kPillarSections)];
        for (size_t i = 0; i < std::size(kPillarSections); ++i) texts[i] = kPillarSections[i].text;
        fill_list(dialog, texts, std::size(kPillarSections), pillar_section);
        dlg_set_tile(dialog, L"lh", format_real(pillar_height, 1).c_str());
        dlg_action_tile(dialog, L"lista", pillar_list_action);
        dlg_action_tile(dialog, L"help", help_file_action);
        dlg_action_tile(dialog, L"accept", pillar_accept_action);
    });
    // Any status other than 1 ends the command without a message.
    if (status != 1) return;
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do pilar : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto central não fornecido...");
        return;
    }
    // Example: 20x20 at the origin gives A = B = 10 and the octagon (-10, -8), (-8, -10), (8,
    // -10), (10, -8), (10, 8), (8, 10), (-8, 10), (-10, 8). This is the section with 2 cut off
    // each corner.
    const PillarSection& s = kPillarSections[list_index(pillar_section, std::size(kPillarSections))];
    const double A = s.a / 2, B = s.b / 2, x = at[0], y = at[1], z = at[2];
    const double plan[8][2] = {{x - A, y - B + 2}, {x - A + 2, y - B}, {x + A - 2, y - B}, {x + A, y - B + 2},
                               {x + A, y + B - 2}, {x + A - 2, y + B}, {x - A + 2, y + B}, {x - A, y + B - 2}};
    std::vector<MeshPoint> vertices;
    // Eight points at the base level, then the same eight at z + pillar_height, numbered 1 to 16
    // as kPillarFaces expects.
    for (double level : {z, z + pillar_height})
        for (const auto& p : plan) vertices.push_back({p[0], p[1], level});
    make_polyface(L"_.PFACE", vertices, kPillarFaces, std::size(kPillarFaces));
}

void cmd_pfvcal(const Command&) {
    const int status = run_dialog({kGutterDialogFile, L"vcal"}, [](sds_hdlg dialog) {
        const wchar_t* texts[std::size(kGutterSections)];
        for (size_t i = 0; i < std::size(kGutterSections); ++i) texts[i] = kGutterSections[i].text;
        fill_list(dialog, texts, std::size(kGutterSections), gutter_section);
        dlg_action_tile(dialog, L"lista", gutter_list_action);
        dlg_action_tile(dialog, L"help", help_file_action);
        dlg_action_tile(dialog, L"accept", dialog_accept_action);
    });
    // Negative statuses end silently; 0 is a cancel.
    if (status < 0) return;
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    sds_point start, end;
    if (!ask_piece_line(L"\n-> Ponto inicial da viga calha : ", L"\n-> Ponto final da viga calha : ", start, end))
        return;
    const GutterSection& g = kGutterSections[list_index(gutter_section, std::size(kGutterSections))];
    // The section runs 40 across from the picked line. The inner flange h1 spans offsets 0 to 10
    // and the outer flange h2 spans 30 to 40, with a trough floor at height 40 between offsets
    // 12.5 and 27.5.
    const SectionPoint section[8] = {{0, 0},     {40, 0},     {40, g.h2}, {30, g.h2},
                                     {27.5, 40}, {12.5, 40}, {10, g.h1}, {0, g.h1}};
    // to_left false lays the section to the right of the start-to-end direction.
    make_polyface(L"_.PFACE", swept_section(start, end, section, 8, false), kGutterFaces, std::size(kGutterFaces));
}

void cmd_pfvret(const Command&) {
    const int status = run_dialog({kDialogFile, L"previga"}, [](sds_hdlg dialog) {
        dlg_set_tile(dialog, L"base", format_real(beam_base, 1).c_str());
        dlg_set_tile(dialog, L"altu", format_real(beam_height, 1).c_str());
        dlg_action_tile(dialog, L"help", help_file_action);
        dlg_action_tile(dialog, L"accept", beam_accept_action);
    });
    if (status < 0) return;
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    sds_point start, end;
    if (!ask_piece_line(L"\n-> Ponto inicial da viga : ", L"\n-> Ponto final da viga : ", start, end)) return;
    // Example: base 20 and height 80 give B = 10 and the corners (8, 0), (10, 2), (10, 78), (8,
    // 80), (-8, 80), (-10, 78), (-10, 2), (-8, 0). The section is centred on the picked line with
    // chamfers of 2.
    const double B = beam_base / 2, H = beam_height;
    const SectionPoint section[8] = {{B - 2, 0}, {B, 2},  {B, H - 2},  {B - 2, H},
                                     {-(B - 2), H}, {-B, H - 2}, {-B, 2}, {-(B - 2), 0}};
    // The section is symmetric, so to_left only decides which side the positive offsets fall on,
    // and with it the vertex order.
    make_polyface(L"_.PFACE", swept_section(start, end, section, 8, true), kBeamFaces, std::size(kBeamFaces));
}
