// pelev: a door seen in elevation, its casing as one closed outline with mitred top corners and
// a knob when the door is tall enough.
#include <string>

#include "architecture/elevations.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-006.dcl";
constexpr int kReadLength = 9;

// Remembered while the plug-in stays loaded; centimetres.
double clear_width = 70.0;   // luz
double clear_height = 210.0; // passagem
double reveal = 10.0;        // espala
double casing = 8.0;         // alizar
int door_model = 1;          // 1, 2: door left of the point; 3, 4: right. Knob left in 1 and 4.
double door_unit = 1.0;      // 10 mm, 1 cm, 0.01 m

// Width and height come from the tile itself. fill is true only when redrawing over an earlier
// picture.
void draw_model_picture(sds_hdlg dialog, bool fill) {
    short width = 0, height = 0;
    if (dlg_dimensions_tile(dialog, L"i1", &width, &height) != RTNORM) return;
    if (dlg_start_image(dialog, L"i1") != RTNORM) return;
    if (fill) dlg_fill_image(0, 0, width, height, 188);
    // The slide follows door_model; model 3 loads Pelev3.sld.
    const std::wstring slide = L"C:/Quintavelo/Sld/Pelev" + format_int(door_model) + L".sld";
    dlg_slide_image(0, 0, width, height, slide.c_str());
    frame_image_tile(width, height);
    dlg_end_image();
}

void unit_clicked(sds_callback_packet* packet) {
    // Three characters hold the two-letter keys and the terminator.
    wchar_t key[3] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 3) != RTNORM) return;
    const std::wstring unit = key;
    // Any key other than "mm" or "me" means centimetres.
    door_unit = unit == L"mm" ? 10 : unit == L"me" ? 0.01 : 1;
}

void model_clicked(sds_callback_packet* packet) {
    // Cycles 1, 2, 3, 4 and back to 1 (4 % 4 + 1).
    door_model = door_model % 4 + 1;
    dlg_set_tile(packet->dialog, L"tmodelo", format_int(door_model).c_str());
    draw_model_picture(packet->dialog, true);
}

constexpr const wchar_t* kDoorHelp = L"Valores mínimos para esta rotina:\n\n\n\tLuz = 40.0\t\n\tPassagem = 40.0\t\t\n\tEspala = "
    L"0.0\n\tAlizar = 3.0";

double read_box(sds_hdlg dialog, const wchar_t* key) {
    return text_real(tile_text(dialog, key, kReadLength).c_str());
}

// Fields are checked in order and each is stored as soon as it passes. A later failure keeps the
// dialog open, but earlier values are already changed.
void accept_clicked(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    const double width = read_box(dialog, L"luz");
    if (width < 40) {
        warning_box(L"Erro:\n\n\tValor mínimo para luz = 40.0 cm");
        return;
    }
    clear_width = width;
    const double height = read_box(dialog, L"passagem");
    if (height < 40) {
        warning_box(L"Erro:\n\n\tValor mínimo para passagem = 40.0 cm");
        return;
    }
    clear_height = height;
    const double side = read_box(dialog, L"espala");
    if (side < 0) {
        warning_box(L"Erro:\n\n\tEspala não pode receber um valor negativo...");
        return;
    }
    reveal = side;
    const double board = read_box(dialog, L"alizar");
    if (board < 3) {
        warning_box(L"Erro:\n\ntValor mínimo para alizar = 3.0 cm");
        return;
    }
    casing = board;
    dlg_done_dialog(dialog, 1);
}

bool door_dialog() {
    wchar_t found[512];
    // Looks the file up first, so a missing file gets its own message before run_dialog is tried.
    if (sds_findfile(kDialogFile, found, 512) != RTNORM) {
        warning_box(L"Erro:\n\n\tArquivo dcl não encontrado!");
        return false;
    }
    const int status = run_dialog({kDialogFile, L"pelev", nullptr, kDoorHelp}, [](sds_hdlg dialog) {
        // Exact comparison is enough because unit_clicked only ever sets 10, 0.01 or 1.
        dlg_set_tile(dialog, door_unit == 10 ? L"mm" : door_unit == 0.01 ? L"me" : L"cm", L"1");
        // The picture and the number show the model that will be drawn.
        draw_model_picture(dialog, false);
        dlg_set_tile(dialog, L"tmodelo", format_int(door_model).c_str());
        dlg_set_tile(dialog, L"luz", format_real(clear_width, 2).c_str());
        dlg_set_tile(dialog, L"passagem", format_real(clear_height, 2).c_str());
        dlg_set_tile(dialog, L"espala", format_real(reveal, 2).c_str());
        dlg_set_tile(dialog, L"alizar", format_real(casing, 2).c_str());
        for (const wchar_t* key : {L"mm", L"cm", L"me"}) dlg_action_tile(dialog, key, unit_clicked);
        dlg_action_tile(dialog, L"modelo", model_clicked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\n\tNão foi possível carregar o arquivo dcl desta rotina...");
        return false;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\tQuadro de diálogo não está presente no arquivo dcl...");
        return false;
    }
    return dialog_accepted(status);
}

}  // namespace

void cmd_pelev(const Command&) {
    if (!door_dialog()) return;
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção da porta em elevação : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não foi fornecido...");
        return;
    }
    const double f = door_unit;
    // Dialog values are centimetres; f converts them to drawing units.
    const double L = clear_width * f, P = clear_height * f, E = reveal * f, Al = casing * f;
    // No return lies between this and the restore at the end, so OSMODE is always put back, even
    // when the outline fails.
    const short osmode = short(get_real_var(L"OSMODE", 0));
    set_short_var(L"OSMODE", 0);
    // Models 1 and 2 lie to the left of the point: the frame's origin moves left by the door.
    const sds_point origin{door_model <= 2 ? at[0] - (2 * Al + L + 2 * E) : at[0], at[1], at[2]};
    const LocalFrame frame = world_frame(origin);
    const double xL = E, xR = xL + 2 * Al + L, yT = P + Al;
    const Pen pen{L"Esquadria"};
    // One path: outer frame, left jamb, the left mitre out and back, head, the right mitre out and
    // back, and right jamb. Closing joins (xR − Al, 0) to (xR, 0).
    const bool made = pen_lwpolyline(frame, pen,
                                     {{xR, 0}, {xR, yT}, {xL, yT}, {xL, 0}, {xL + Al, 0}, {xL + Al, yT - Al},
                                      {xL, yT}, {xL + Al, yT - Al}, {xR - Al, yT - Al}, {xR, yT},
                                      {xR - Al, yT - Al}, {xR - Al, 0}},
                                     true);
    // The knob is only drawn over a 100 cm opening: at height 90, 8 in from the inner jamb, radius
    // 2.5, all scaled by f.
    if (made && P > 100 * f) {
        const bool knob_left = door_model == 1 || door_model == 4;
        const double x = knob_left ? xL + Al + 8 * f : xR - Al - 8 * f;
        sds_point centre;
        frame.at(x, 90 * f, centre);
        EntityList knob;
        knob.text(RTDXF0, L"CIRCLE");
        knob.text(8, L"Esquadria");
        knob.point(10, centre);
        knob.real(40, 2.5 * f);
        knob.make();
    }
    set_short_var(L"OSMODE", osmode);
}
