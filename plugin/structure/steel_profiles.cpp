// pmp and pmv: a steel I-profile picked from the size list, as a pillar in plan (section or
// column mesh) or as a beam (section standing on a point, or a level mesh between two points).
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/text_file.h"
#include "structure/plan_elements.h"

namespace {

constexpr const wchar_t* kSizeList = L"C:/Quintavelo/Pfm/Pfm.txt";
constexpr const wchar_t* kProfileDialogFile = L"C:/Quintavelo/Dlg/Telmora-005.dcl";
constexpr size_t kLineLength = 70;
constexpr int kPillar = 1;
constexpr int kBeam = 2;

// Remembered while the plug-in stays loaded; both commands share them.
std::wstring shape_key = L"1";  // "1" section polyline, "2" 3D piece
std::wstring rotate_flag = L"0";
long list_index = 0;
std::wstring chosen_line;

// The lines listed while the dialog is open.
std::vector<std::wstring> listed_lines;

struct Profile {
    double depth, top_width, top_thickness, web, bottom_width, bottom_thickness;  // centimetres
};

// The found path of the size list, however long.
bool find_size_list(std::wstring& found) {
    for (int size = 256; size <= 65536; size *= 2) {
        std::vector<wchar_t> buffer(size_t(size), 0);
        if (sds_findfile(kSizeList, buffer.data(), size) == RTNORM) {
            found = buffer.data();
            return true;
        }
    }
    return false;
}

void fetch_line(long index) {
    if (index >= 0 && size_t(index) < listed_lines.size()) chosen_line = listed_lines[size_t(index)];
    else chosen_line.clear();
}

void shape_clicked(sds_callback_packet* packet) {
    wchar_t key[2] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 2) != RTNORM) return;
    shape_key = key;
}

void list_clicked(sds_callback_packet* packet) {
    list_index = text_int(tile_text(packet->dialog, L"lista", 3).c_str());
    fetch_line(list_index);
}

void profile_accept(sds_callback_packet* packet) {
    rotate_flag = tile_text(packet->dialog, L"rot", 1);
    // Accepted before any line was ever clicked: the line the list shows chosen is meant.
    if (chosen_line.empty()) fetch_line(text_int(tile_text(packet->dialog, L"lista", 3).c_str()));
    dlg_done_dialog(packet->dialog, 1);
}

// Shows the dialog; false when it is cancelled or cannot be shown (messages printed here).
bool profile_dialog(int kind, const std::wstring& found) {
    bool read = false;
    const int status = run_dialog({kProfileDialogFile, L"pfm", L"Pmv"}, [&](sds_hdlg dialog) {
        dlg_set_tile(dialog, shape_key.c_str(), L"1");
        auto lines = read_text_lines(found.c_str());
        if (!lines) return;
        read = true;
        dlg_set_tile(dialog, L"rot", rotate_flag.c_str());
        if (kind == kBeam) dlg_mode_tile(dialog, L"rot", SDS_MODE_DISABLE);
        listed_lines.clear();
        dlg_start_list(dialog, L"lista", SDS_LIST_NEW, 0);
        for (std::wstring& line : *lines) {
            if (line.size() > kLineLength) line.resize(kLineLength);
            dlg_add_list(line.c_str());
            listed_lines.push_back(line);
        }
        dlg_end_list();
        dlg_set_tile(dialog, L"lista", format_int(list_index).c_str());
        for (const wchar_t* key : {L"1", L"2"}) dlg_action_tile(dialog, key, shape_clicked);
        dlg_action_tile(dialog, L"lista", list_clicked);
        dlg_action_tile(dialog, L"accept", profile_accept);
    });
    listed_lines.clear();
    if (status < 0) return false;
    if (!read) {
        sds_printf(L"\n-> Erro: Não foi possível ler o arquivo de dados...");
        return false;
    }
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return false;
    }
    return true;
}

// The six sizes of "D x Bt x Tt x Tw x Bb x Tb", millimetres read, centimetres given.
Profile read_profile(const std::wstring& line) {
    double v[6] = {0};
    const wchar_t* at = line.c_str();
    for (int i = 0; i < 6 && at; ++i) {
        if (i > 0) {
            at = std::wcschr(at, L'x');
            if (!at) break;
            ++at;
        }
        v[i] = std::wcstod(at, nullptr) / 10.0;
    }
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

// The twelve section vertices: X across the section, Y up it from the bottom of the lower
// flange at `bottom` to the top of the upper flange at `top`.
void section_vertices(const Profile& p, double bottom, double top, double xy[12][2]) {
    const double bt = p.top_width / 2, tw = p.web / 2, bb = p.bottom_width / 2;
    const double low = bottom + p.bottom_thickness, high = top - p.top_thickness;
    const double pts[12][2] = {{-bb, bottom}, {bb, bottom}, {bb, low},  {tw, low},   {tw, high},  {bt, high},
                               {bt, top},     {-bt, top},   {-bt, high}, {-tw, high}, {-tw, low}, {-bb, low}};
    for (int i = 0; i < 12; ++i) {
        xy[i][0] = pts[i][0];
        xy[i][1] = pts[i][1];
    }
}

// Appends to a host command list.
struct CommandList {
    sds_resbuf* head = nullptr;
    sds_resbuf* tail = nullptr;
    CommandList() = default;
    CommandList(const CommandList&) = delete;
    CommandList& operator=(const CommandList&) = delete;
    ~CommandList() { if (head) sds_relrb(head); }
    void add(sds_resbuf* rb) {
        if (!rb) return;
        if (tail) tail->rbnext = rb;
        else head = rb;
        tail = rb;
        while (tail->rbnext) tail = tail->rbnext;
    }
    void text(const wchar_t* s) { add(sds_buildlist(RTSTR, s, RTNONE)); }
    void point(const sds_point p) { add(sds_buildlist(RT3DPOINT, p, RTNONE)); }
    void number(short n) { add(sds_buildlist(RTSHORT, n, RTNONE)); }
    int run() const { return head ? sds_cmd(head) : RTERROR; }
};

int section_polyline(const sds_point vertices[12]) {
    CommandList list;
    list.text(L"_.PLINE");
    for (int i = 0; i < 12; ++i) list.point(vertices[i]);
    list.text(L"_CLOSE");
    return list.run();
}

int polyface(const sds_point vertices[24], const short faces[][4], int face_count) {
    CommandList list;
    list.text(L"_.PFACE");
    for (int i = 0; i < 24; ++i) list.point(vertices[i]);
    list.text(L"");
    for (int f = 0; f < face_count; ++f) {
        for (int k = 0; k < 4; ++k) list.number(faces[f][k]);
        list.text(L"");
    }
    list.text(L"");
    return list.run();
}

const short kColumnFaces[18][4] = {
    {1, 2, -3, 12},   {4, -5, 10, -11},  {6, 7, 8, -9},      {13, 14, -15, 24}, {16, -17, 22, -23}, {18, 19, 20, -21},
    {1, 2, 14, 13},   {8, 7, 19, 20},    {12, 11, 23, 24},   {4, 3, 15, 16},    {9, 10, 22, 21},    {5, 6, 18, 17},
    {4, 5, 17, 16},   {10, 11, 23, 22},  {2, 3, 15, 14},     {6, 7, 19, 18},    {8, 9, 21, 20},     {1, 12, 24, 13}};

const short kBeamFaces[18][4] = {
    {1, 2, -3, 12},   {-9, 6, 7, 8},     {-11, 4, -5, 10},   {13, 14, -15, 24}, {-21, 18, 19, 20}, {-23, 16, -17, 22},
    {1, 2, 14, 13},   {8, 7, 19, 20},    {12, 11, 23, 24},   {4, 3, 15, 16},    {9, 10, 22, 21},   {5, 6, 18, 17},
    {4, 5, 17, 16},   {11, 23, 22, 10},  {8, 9, 21, 20},     {1, 12, 24, 13},   {7, 19, 18, 6},    {2, 3, 15, 14}};

void place_pillar(const Profile& profile, const sds_point at) {
    double height = 0;
    if (shape_key == L"2") {
        sds_initget(RSG_NONULL | RSG_NOZERO, nullptr);
        if (sds_getreal(L"\n-> Altura do pilar, em centímetros : ", &height) != RTNORM) return;
    }
    double xy[12][2];
    section_vertices(profile, -profile.depth / 2, profile.depth / 2, xy);
    sds_point v[24];
    for (int i = 0; i < 12; ++i) {
        v[i][0] = at[0] + xy[i][0], v[i][1] = at[1] + xy[i][1], v[i][2] = at[2];
        v[i + 12][0] = v[i][0], v[i + 12][1] = v[i][1], v[i + 12][2] = at[2] + height;
    }
    const int made = shape_key == L"2" ? polyface(v, kColumnFaces, 18) : section_polyline(v);
    sds_name last;
    if (made != RTNORM || sds_entlast(last) != RTNORM) return;
    if (text_int(rotate_flag.c_str()) == 1)
        sds_command(RTSTR, L"_.ROTATE", RTENAME, last, RTSTR, L"", RT3DPOINT, at, RTSTR, L"\\", RTNONE);
}

void place_beam(const Profile& profile, const sds_point at) {
    double xy[12][2];
    section_vertices(profile, 0, profile.depth, xy);
    if (shape_key != L"2") {
        sds_point v[12];
        for (int i = 0; i < 12; ++i) v[i][0] = at[0] + xy[i][0], v[i][1] = at[1] + xy[i][1], v[i][2] = at[2];
        section_polyline(v);
        return;
    }
    sds_point end;
    if (sds_getpoint(at, L"\n-> Ponto final da viga : ", end) != RTNORM) {
        sds_printf(L"\n-> Ponto final não fornecido...");
        return;
    }
    // The section stands across the beam: its X runs to the right of the direction start -> end
    // (so the mesh's offsets, measured to the left, are its X with the sign turned), level at the
    // start point's elevation; the far end lies the 3D length away along the plan direction.
    const double a = sds_angle(at, end), length = sds_distance(at, end);
    const double lx = -std::sin(a), ly = std::cos(a);
    sds_point v[24];
    for (int i = 0; i < 12; ++i) {
        const double offset = -xy[i][0];
        v[i][0] = at[0] + offset * lx, v[i][1] = at[1] + offset * ly, v[i][2] = at[2] + xy[i][1];
        v[i + 12][0] = v[i][0] + length * std::cos(a), v[i + 12][1] = v[i][1] + length * std::sin(a);
        v[i + 12][2] = v[i][2];
    }
    polyface(v, kBeamFaces, 18);
}

}  // namespace

void cmd_steel_profile(const Command& entry) {
    const int kind = entry.arg == kBeam ? kBeam : kPillar;
    std::wstring found;
    if (!find_size_list(found)) {
        error_box(L"Erro:\n\n\tArquivo de dados não encontrado...");
        sds_retvoid();
        return;
    }
    if (!profile_dialog(kind, found)) {
        sds_retvoid();
        return;
    }
    if (sds_wcmatch(chosen_line.c_str(), L"#* x #* x #* x #* x #* x #*") != RTNORM) {
        error_box(L"Erro:\n\n\tA linha selecionada não está formatada corretamente!");
        sds_retvoid();
        return;
    }
    const Profile profile = read_profile(chosen_line);
    const bool beam_mesh = kind == kBeam && shape_key == L"2";
    const wchar_t* prompt = kind == kPillar ? L"\n-> Ponto de inserção do pilar : "
                            : beam_mesh     ? L"\n-> Ponto inicial da viga : "
                                            : L"\n-> Ponto de inserção : ";
    sds_point at;
    if (sds_getpoint(nullptr, prompt, at) != RTNORM) {
        sds_printf(beam_mesh ? L"\n-> Ponto inicial não fornecido..." : L"\n-> Ponto de inserção não fornecido...");
        sds_retvoid();
        return;
    }
    if (kind == kPillar) place_pillar(profile, at);
    else place_beam(profile, at);
    sds_retvoid();
}
