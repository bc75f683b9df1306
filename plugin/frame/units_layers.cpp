/*
 * Holds the unit factor that other commands read and sets it through a dialog or, when that dialog
 * cannot be loaded or shown, through a keyword prompt. Both routes store the factor in the Lisp
 * symbol Telmora_uni, and ask_drawing_units reads that symbol first, so its starting value can
 * come from Lisp code or from an earlier run. The file also applies a fixed table of layer names,
 * colours and linetypes, and can make a layer named by a command entry current.
 */
#include "frame/dialogs.h"
#include "frame/units_layers.h"

#include <cwchar>
#include <string>

#include "frame/helpers.h"
#include "frame/host.h"

double unit_factor = 1;

namespace {

struct StandardLayer {
    const wchar_t* name;
    int colour;
    const wchar_t* linetype;
};

const StandardLayer standard_layers[] = {
    {L"Alvenaria", 7, L"Continuous"},        {L"Área Computável", 191, L"Continuous"},
    {L"Área Construída", 73, L"Continuous"}, {L"Área Privativa", 30, L"Continuous"},
    {L"Construir", 1, L"Continuous"},        {L"Cotas", 150, L"Continuous"},
    {L"Demolir", 2, L"Hidden2"},             {L"Esquadria", 2, L"Continuous"},
    {L"Hachura", 253, L"Continuous"},        {L"Louças", 31, L"Continuous"},
    {L"LayOut", 150, L"Continuous"},         {L"Observações", 50, L"Continuous"},
    {L"Pen1", 1, L"Continuous"},             {L"Pen2", 2, L"Continuous"},
    {L"Pen3", 3, L"Continuous"},             {L"Pen4", 4, L"Continuous"},
    {L"Pen5", 5, L"Continuous"},             {L"Pen6", 6, L"Continuous"},
    {L"Pen7", 7, L"Continuous"},             {L"Pen251", 251, L"Continuous"},
    {L"Pen252", 252, L"Continuous"},         {L"Pen253", 253, L"Continuous"},
    {L"PH", 1, L"Continuous"},               {L"Pilares", 6, L"Continuous"},
    {L"Projeção", 1, L"Hidden2"},            {L"Texto", 11, L"Continuous"},
    {L"Texto Esquadrias", 11, L"Continuous"}, {L"Texto Vagas", 11, L"Continuous"},
    {L"Topografia", 251, L"Continuous"},     {L"Vagas", 1, L"Continuous"},
    {L"Vegetação", 104, L"Continuous"},      {L"XL", 210, L"Continuous"},
    {L"Elevadores", 3, L"Continuous"},
};

// The factor is stored as a real even when it was read as an integer, so the next
// ask_drawing_units reads it back through the RTREAL branch.
void store_unit_symbol() {
    sds_resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = unit_factor;
    sds_putsym(L"Telmora_uni", &rb);
}

void unit_tile_clicked(sds_callback_packet* packet) {
    // Each tile's key is the factor written as text, so wcstod of "0.01" gives 0.01. If reading
    // the attribute fails, the factor is left as it was.
    wchar_t key[51] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 51) != RTNORM) return;
    unit_factor = std::wcstod(key, nullptr);
}

void accept_clicked(sds_callback_packet* packet) { dlg_done_dialog(packet->dialog, 1); }

}  // namespace

void reset_units() { unit_factor = 1; }

void create_standard_layers() {
    for (const StandardLayer& layer : standard_layers) ensure_layer_linetype(layer.name, layer.colour, layer.linetype);
}

double ask_drawing_units() {
    sds_resbuf* stored = nullptr;
    // A symbol of any other type is freed and ignored, and the factor already in memory is kept.
    if (sds_getsym(L"Telmora_uni", &stored) == RTNORM && stored) {
        ResbufPtr owner(stored);
        if (stored->restype == RTREAL) unit_factor = stored->resval.rreal;
        else if (stored->restype == RTSHORT) unit_factor = stored->resval.rint;
    }
    const wchar_t* fallback = L"";
    // Chooses the default shown in the prompt. Zero is treated as centimetres and replaced by 1. A
    // value outside the three known factors shows an empty default and is kept unless the user
    // answers.
    if (unit_factor == 0) {
        fallback = L"C";
        unit_factor = 1;
    } else if (unit_factor == 10) {
        fallback = L"M";
    } else if (unit_factor == 1) {
        fallback = L"C";
    } else if (unit_factor == 0.01) {
        fallback = L"ME";
    }
    sds_initget(RSG_OTHER, L"Milímetros Centímetros MEtros");
    std::wstring prompt = std::wstring(L"\n-> Desenhar em < Milímetros Centímetros MEtros < ") + fallback + L" > : ";
    wchar_t answer[61] = {0};
    if (sds_getkword(prompt.c_str(), answer, 61) == RTNORM) {
        std::wstring a = answer;
        // Keywords are matched by their prefix, so "MEtros" sets 0.01. Enter or a cancel keeps the
        // factor from the symbol or from memory.
        if (a.compare(0, 10, L"Milímetros") == 0) unit_factor = 10;
        else if (a.compare(0, 11, L"Centímetros") == 0) unit_factor = 1;
        else if (a.compare(0, 5, L"MEtro") == 0) unit_factor = 0.01;
    }
    store_unit_symbol();
    sds_retvoid();
    return unit_factor;
}

double units_dialog() {
    if (unit_factor == 0) unit_factor = 1;
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-020.dcl", L"setup"}, [&](sds_hdlg dialog) {
        // A button is preselected only for the three exact factors. For any other value no button
        // is set.
        const wchar_t* chosen = unit_factor == 10 ? L"10.0" : unit_factor == 1 ? L"1.0" : unit_factor == 0.01 ? L"0.01" : nullptr;
        if (chosen) dlg_set_tile(dialog, chosen, L"1");
        for (const wchar_t* key : {L"10.0", L"1.0", L"0.01"}) dlg_action_tile(dialog, key, unit_tile_clicked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    // When the dialog cannot be loaded or found, the keyword prompt runs instead and stores the
    // factor itself.
    if (status == kDialogFileFailed) {
        double factor = ask_drawing_units();
        sds_retvoid();
        return factor;
    }
    if (status == kDialogMissing) {
        return ask_drawing_units();
    }
    // Each click writes unit_factor at once, so the value stored here is the last one clicked,
    // whichever button closed the dialog.
    store_unit_symbol();
    sds_retvoid();
    return unit_factor;
}

// arg is passed as the layer colour, and the layer is handled before CLAYER is set to it.
void cmd_colour_layer(const Command& entry) {
    ensure_layer(entry.text, entry.arg);
    set_string_var(L"CLAYER", entry.text);
}

void cmd_telmora_setup(const Command&) { units_dialog(); }

void cmd_lorvane(const Command&) {
    create_standard_layers();
    warning_box(L"Atenção:\n\n\tCriadas as camadas da Lorvane Arquitetura");
}
