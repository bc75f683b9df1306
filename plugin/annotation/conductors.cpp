// cdt: the conductor symbol of a wiring run (which of phase, neutral, return and earth it holds),
// chosen in a dialog that previews it and inserted at as many points as wanted, each turned by
// the user onto its run.
#include <cstdio>
#include <cwchar>
#include <string>

#include "annotation/marks.h"
#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-011.dcl";

struct Conductor {
    const wchar_t* code;         // block and slide name
    const wchar_t* description;  // shown under the preview
};

// By list position, as the dialog's list shows them.
constexpr Conductor kConductors[] = {
    {L"3RE", L"3 Retornos"},
    {L"F3RE", L"Fase e 3 Retornos"},
    {L"FAN", L"Fase e Neutro"},
    {L"FRE", L"Fase e Retorno"},
    {L"N3FA", L"Neutro e 3 Fases"},
    {L"N3FAT", L"Neutro, 3 Fases e Terra"},
    {L"NF3R", L"Neutro, Fase e 3 Retornos"},
    {L"NFR", L"Neutro, Fase e Retorno"},
    {L"NFT", L"Neutro, Fase e Terra"},
    {L"RETORNO", L"Retorno"},
    {L"TERRA", L"Terra"},
};
constexpr int kConductorCount = int(sizeof kConductors / sizeof kConductors[0]);

// Remembered while the plug-in stays loaded.
int chosen = 0;
std::wstring unit_key = L"1.0";
double scale_factor = 1.0;

// The scale as the edit box shows it: one decimal when that is the whole value, otherwise as
// many digits as it takes to read the same value back.
std::wstring scale_text(double value) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.1f", value);
    if (std::wcstod(text, nullptr) == value) return text;
    for (int digits = 2; digits <= 17; ++digits) {
        std::swprintf(text, 64, L"%.*g", digits, value);
        if (std::wcstod(text, nullptr) == value) break;
    }
    return text;
}

void draw_preview(sds_hdlg dialog, const wchar_t* slide) {
    short w = 0, h = 0;
    if (dlg_dimensions_tile(dialog, L"i", &w, &h) != RTNORM || dlg_start_image(dialog, L"i") != RTNORM) return;
    dlg_fill_image(0, 0, w, h, 188);
    if (slide) dlg_slide_image(0, 0, w, h, slide);
    frame_image_tile(w, h);
    dlg_end_image();
}

void list_picked(sds_callback_packet* packet) {
    if (!packet->value) return;
    const long position = text_int(packet->value);
    if (position < 0 || position >= kConductorCount) return;
    chosen = int(position);
    const std::wstring slide = std::wstring(L"C:/Quintavelo/Cdt/") + kConductors[chosen].code + L".sld";
    draw_preview(packet->dialog, slide.c_str());
    dlg_set_tile(packet->dialog, L"s", kConductors[chosen].description);
    scale_factor = text_real(tile_text(packet->dialog, L"esc", 31).c_str());
}

void unit_picked(sds_callback_packet* packet) {
    wchar_t key[8] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 8) == RTNORM) unit_key = key;
}

void accept_clicked(sds_callback_packet* packet) {
    const double value = text_real(tile_text(packet->dialog, L"esc", 31).c_str());
    if (!(value > 0)) {
        warning_box(L"Erro:\n\n\tFator de escala tem que ser maior que zero!");
        return;
    }
    scale_factor = value;
    dlg_done_dialog(packet->dialog, 1);
}

// True when the dialog was accepted.
bool conductor_dialog() {
    const int status = run_dialog({kDialogFile, L"neutro", L"Cdt"}, [](sds_hdlg dialog) {
        draw_preview(dialog, nullptr);
        dlg_set_tile(dialog, unit_key.c_str(), L"1");
        dlg_set_tile(dialog, L"esc", scale_text(scale_factor).c_str());
        dlg_action_tile(dialog, L"l", list_picked);
        for (const wchar_t* key : {L"10.0", L"1.0", L"0.01"}) dlg_action_tile(dialog, key, unit_picked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\tNão foi possível carregar o quadro de diálogo...");
        return false;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\tNão foi possível apresentar o quadro de diálogo...");
        return false;
    }
    return dialog_accepted(status);
}

}  // namespace

void cmd_cdt(const Command&) {
    if (!conductor_dialog()) return;
    const short osmode = short(get_real_var(L"OSMODE", 0));
    set_short_var(L"OSMODE", 547);
    sds_printf(L"\n");
    const wchar_t* code = kConductors[chosen].code;
    const std::wstring file = std::wstring(L"C:/Quintavelo/cdt/") + code + L".dwg";
    const double scale = text_real(unit_key.c_str()) * scale_factor;
    bool by_name = block_defined(code);
    for (int n = 1;; ++n) {
        wchar_t prompt[64];
        std::swprintf(prompt, 64, L"\r-> Ponto de inserção %d:", n);
        sds_point at;
        if (sds_getpoint(nullptr, prompt, at) != RTNORM) break;
        // The rotation is left to the user, who turns the symbol onto the run.
        if (sds_command(RTSTR, L"_.INSERT", RTSTR, by_name ? code : file.c_str(), RT3DPOINT, at, RTREAL, scale,
                        RTREAL, scale, RTSTR, L"\\", RTNONE) != RTNORM)
            break;
        by_name = true;
    }
    set_short_var(L"OSMODE", osmode);
}
