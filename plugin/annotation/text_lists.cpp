// textos1 and textos2: one text picked from four built-in lists (room names, openings, site and
// building items; finishes, materials and construction notes), with its style, layer, letter
// case, height and orientation chosen in the same dialog.
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "annotation/texts.h"
#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

constexpr const wchar_t* kListsDialogFile = L"C:/Quintavelo/Dlg/Telmora-009.dcl";
// Each style and layer list shows at most the first 49 table entries.
constexpr size_t kMostNames = 49;

const std::vector<std::wstring> kRoomsA = {
    L"Almoço", L"Banheiro", L"Banho", L"Biblioteca", L"Churrasqueira", L"Copa", L"Cozinha", L"Cozinha gourmet",
    L"Despensa", L"Depósito", L"Escritório", L"Estar", L"Estar íntimo", L"Garagem", L"Hall", L"Hóspedes",
    L"Lanches", L"Lavabo", L"Louças", L"Quarto", L"Refeições", L"Semi-Suíte", L"Suíte", L"Vestíbulo",
};
const std::vector<std::wstring> kMaterialsA = {
    L"Azulejos 15x15", L"Azulejos 20x20", L"Azulejos 30x30", L"Cerâmica 20x20", L"Cerâmica 30x30",
    L"Cerâmica 40x40", L"Chapa acrílica", L"Chapisco fino", L"Chapisco grosso", L"Concreto aparente",
    L"Concreto polido", L"Passarela", L"Pintura a óleo", L"Pintura acrílica", L"Pintura esmalte",
    L"Piso cimentado", L"Piso em granito", L"Piso em mármore", L"Policarbonato", L"Porcelanato",
    L"Revestimento em aço inox", L"Vidro de segurança", L"Vidro temperado",
};
const std::vector<std::wstring> kOpeningsB = {
    L"J1", L"J2", L"J3", L"J4", L"J5", L"J6", L"J7", L"J8", L"J9", L"J10", L"P1", L"P2",
    L"P3", L"P4", L"P5", L"P6", L"P7", L"P8", L"P9", L"P10", L"Piscina", L"Terraço", L"Varanda",
};
const std::vector<std::wstring> kSiteC = {
    L"60x210", L"70x210", L"80x210", L"90x210", L"100x150", L"120x150", L"150x150", L"180x150",
    L"200x150", L"Alinhamento", L"Atelier", L"Calha", L"Consultório", L"Divisa", L"Laje Plana", L"Lareira",
    L"Lareira/Gás", L"Home Theater", L"Meio-Fio", L"Muro de divisa", L"Piso em cerâmica", L"Piso em mármore",
    L"Piso em granito",
};
const std::vector<std::wstring> kBuildingD = {
    L"Ar Condicionado", L"Box", L"Caixa D'Água Inferior", L"Caixa D'Água Superior", L"Casa de Máquinas",
    L"Correio", L"Desce", L"Jardim", L"Jardins", L"Oficina", L"Pilotis", L"Porta Corta-Fogo", L"Portaria",
    L"Recepção", L"Recreação Infantil", L"Sala 1", L"Sala 2", L"Sala 3", L"Sala 4", L"Sala 5", L"Sala 6",
    L"Sobe", L"Zelador",
};
const std::vector<std::wstring> kNotesD = {
    L"Calçada", L"Furo na laje", L"Furo na viga", L"Grade da rua", L"Greide da rua", L"Guarda-corpo h=90cm",
    L"Laje impermeabilizada i=1%", L"Laje impermeabilizada i=2%", L"Laje impermeabilizada i=3%", L"Meio-fio",
    L"Passagem 10x10", L"Passagem 20x20", L"Passeio", L"Peitoril h=90cm", L"Perfil longitudinal",
    L"Perfil transversal", L"Ver projeto de instalações", L"Ver projeto estrutural",
    L"Ver projeto paisagístico",
};

const wchar_t* const kListKeys[4] = {L"@@@@#@", L"@@@#@@", L"@@#@@@", L"@#@@@@"};
const wchar_t* const kCaseKeys[3] = {L"comoesta", L"minusculas", L"maiusculas"};
const wchar_t* const kTurnKeys[4] = {L"zerograus", L"quarentaecincograus", L"noventagraus", L"rtela"};
// These are the rotations in radians: none, a quarter of pi, and half of pi. The user-turned
// option is drawn at 0 and rotated afterwards.
const double kTurnAngles[4] = {0.0, 0.785398163, 1.570796327, 0.0};

// Remembered while the plug-in stays loaded, shared by both commands.
double list_text_height = 12.5;
int list_text_turn = 0;    // index into kTurnKeys; 3 is turned by the user
int list_text_case = 0;    // 0 as written, 1 lower case, 2 upper case
long style_index = 0;
long layer_index = 0;

// Of one run.
int selection_code = -1;
std::vector<std::wstring> style_names;
std::vector<std::wstring> layer_names;

std::vector<std::wstring> table_names(const wchar_t* table) {
    std::vector<std::wstring> names;
    // A first argument of 1 rewinds to the table's first record, and 0 steps to the next. The walk
    // ends at the table's end or at the limit.
    for (ResbufPtr record(sds_tblnext(table, 1)); record && names.size() < kMostNames;
         record.reset(sds_tblnext(table, 0))) {
        for (sds_resbuf* rb = record.get(); rb; rb = rb->rbnext) {
            // Group 2 holds the record's name. Only the first such group is taken.
            if (rb->restype == 2 && rb->resval.rstring) {
                names.push_back(rb->resval.rstring);
                break;
            }
        }
    }
    return names;
}

void fill_list(sds_hdlg dialog, const wchar_t* key, const std::vector<std::wstring>& items) {
    dlg_start_list(dialog, key, 3, 0);
    for (const std::wstring& item : items) dlg_add_list(item.c_str());
    dlg_end_list();
}

void show_layer(sds_hdlg dialog) {
    // An index outside this drawing's layers leaves the three tiles unchanged.
    if (layer_index < 0 || size_t(layer_index) >= layer_names.size()) return;
    const wchar_t* name = layer_names[size_t(layer_index)].c_str();
    dlg_set_tile(dialog, L"tlayer", name);
    dlg_set_tile(dialog, L"e_layer", name);
    // The layer list's value is the index itself, written as text.
    dlg_set_tile(dialog, L"GLAYER", format_int(layer_index).c_str());
}

void pick_in_list(sds_callback_packet* packet, int base) {
    // Only the first two characters count, so positions from 0 to 99 are understood. For example,
    // picking position 7 in list C gives 207.
    const std::wstring value = packet->value ? std::wstring(packet->value).substr(0, 2) : L"";
    if (value.empty()) return;
    selection_code = int(text_int(value.c_str())) + base;
}
void list_a_picked(sds_callback_packet* packet) { pick_in_list(packet, 0); }
void list_b_picked(sds_callback_packet* packet) { pick_in_list(packet, 100); }
void list_c_picked(sds_callback_packet* packet) { pick_in_list(packet, 200); }
void list_d_picked(sds_callback_packet* packet) { pick_in_list(packet, 300); }

void style_picked(sds_callback_packet* packet) {
    // An empty value leaves the remembered style untouched.
    if (packet->value && packet->value[0]) style_index = text_int(packet->value);
}

void layer_picked(sds_callback_packet* packet) {
    if (packet->value && packet->value[0]) layer_index = text_int(packet->value);
    show_layer(packet->dialog);
}

void case_clicked(sds_callback_packet* packet) {
    wchar_t key[24] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 24) != RTNORM) return;
    // A key that matches none of the three leaves the previous case unchanged.
    for (int i = 0; i < 3; ++i)
        if (std::wstring(key) == kCaseKeys[i]) list_text_case = i;
}

void turn_clicked(sds_callback_packet* packet) {
    wchar_t key[24] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 24) != RTNORM) return;
    for (int i = 0; i < 4; ++i)
        if (std::wstring(key) == kTurnKeys[i]) list_text_turn = i;
}

constexpr const wchar_t* kListsHelp = L"Como usar:\n\n\nEsta rotina oferece uma série de textos pré-definidos.\nSelecione um clicando em uma "
    L"palavra em uma das quatro listas.\nConfira a saida na parte superior do quadro.\nEsta mesma rotina "
    L"também define definir o ângulo, a altura da fonte\ne a camada na qual o texto será inserido...";

void layer_dialog_accepted(sds_callback_packet* packet) {
    // The list value is read as the layer's index. An empty value keeps the previous index.
    const std::wstring picked = tile_text(packet->dialog, L"GLAYER", 8);
    if (!picked.empty()) layer_index = text_int(picked.c_str());
    dlg_done_dialog(packet->dialog, 1);
}

void layer_button(sds_callback_packet* packet) {
    // This nested dialog shares layer_names and layer_index with the main dialog.
    const int status = run_dialog({kListsDialogFile, L"GLAYER"}, [](sds_hdlg dialog) {
        fill_list(dialog, L"GLAYER", layer_names);
        if (layer_index >= 0 && size_t(layer_index) < layer_names.size())
            dlg_set_tile(dialog, L"GLAYER", format_int(layer_index).c_str());
        dlg_action_tile(dialog, L"accept", layer_dialog_accepted);
    });
    if (status < 0) {
        warning_box(L"Erro:\n\n\tNão foi possivel apresentar o diálogo para layers...");
        return;
    }
    // Refreshes the main dialog's layer tiles from whatever index the nested dialog left behind.
    show_layer(packet->dialog);
}

void lists_accepted(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    // The height is checked and stored first, so a valid height is kept even when the missing
    // selection keeps the dialog open.
    const double height = text_real(tile_text(dialog, L"altura", 49).c_str());
    if (!(height > 0)) {
        warning_box(L"Erro:\n\n\tAltura tem que ser maior que zero!");
        return;
    }
    list_text_height = height;
    if (selection_code == -1) {
        warning_box(L"Erro:\n\n\tSelecione um texto antes de pressionar o botão 'Prosseguir'");
        return;
    }
    dlg_done_dialog(dialog, 1);
}

// The entry a selection code stands for ("" when it lies outside its list).
std::wstring picked_text(int code, const std::vector<std::wstring>& a, const std::vector<std::wstring>& d) {
    const std::vector<std::wstring>* list = nullptr;
    int at = -1;
    // List A accepts only codes 0 to 24, while the other lists accept 0 to 99 of their own
    // positions. Every code is then checked against the real list size.
    if (code >= 0 && code < 25) list = &a, at = code;
    else if (code >= 100 && code < 200) list = &kOpeningsB, at = code - 100;
    else if (code >= 200 && code < 300) list = &kSiteC, at = code - 200;
    else if (code >= 300 && code < 400) list = &d, at = code - 300;
    if (!list || at < 0 || size_t(at) >= list->size()) return L"";
    std::wstring text = (*list)[size_t(at)];
    // Entries longer than 100 characters are cut to 100.
    if (text.size() > 100) text.resize(100);
    return text;
}

}  // namespace

void cmd_textos(const Command& entry) {
    // An argument of 2 switches lists A and D to materials and construction notes. Any other value
    // gives rooms and building items.
    const bool materials = entry.arg == 2;
    const std::vector<std::wstring>& list_a = materials ? kMaterialsA : kRoomsA;
    const std::vector<std::wstring>& list_d = materials ? kNotesD : kBuildingD;
    wchar_t found[512];
    if (sds_findfile(kListsDialogFile, found, 512) != RTNORM) {
        warning_box(L"Erro:\n\n\tArquivo dcl não foi encontrado...");
        return;
    }
    style_names = table_names(L"STYLE");
    layer_names = table_names(L"LAYER");
    selection_code = -1;
    // The set-up lambda captures nothing, so it reaches this run's lists through a static array
    // filled just before the dialog opens.
    static const std::vector<std::wstring>* lists[4];
    lists[0] = &list_a;
    lists[1] = &kOpeningsB;
    lists[2] = &kSiteC;
    lists[3] = &list_d;
    const int status = run_dialog({kListsDialogFile, L"textos1", nullptr, kListsHelp}, [](sds_hdlg dialog) {
        fill_list(dialog, L"##@@@#", style_names);
        if (style_index >= 0 && size_t(style_index) < style_names.size())
            dlg_set_tile(dialog, L"##@@@#", format_int(style_index).c_str());
        fill_list(dialog, L"GLAYER", layer_names);
        show_layer(dialog);
        dlg_set_tile(dialog, kCaseKeys[list_text_case], L"1");
        dlg_set_tile(dialog, kTurnKeys[list_text_turn], L"1");
        wchar_t height[64];
        // The height is shown with three decimals, for example 12.5 as "12.500".
        std::swprintf(height, 64, L"%.3f", list_text_height);
        dlg_set_tile(dialog, L"altura", height);
        for (int i = 0; i < 4; ++i) fill_list(dialog, kListKeys[i], *lists[i]);
        dlg_action_tile(dialog, kListKeys[0], list_a_picked);
        dlg_action_tile(dialog, kListKeys[1], list_b_picked);
        dlg_action_tile(dialog, kListKeys[2], list_c_picked);
        dlg_action_tile(dialog, kListKeys[3], list_d_picked);
        dlg_action_tile(dialog, L"##@@@#", style_picked);
        dlg_action_tile(dialog, L"GLAYER", layer_picked);
        dlg_action_tile(dialog, L"blayer", layer_button);
        for (const wchar_t* key : kCaseKeys) dlg_action_tile(dialog, key, case_clicked);
        for (const wchar_t* key : kTurnKeys) dlg_action_tile(dialog, key, turn_clicked);
        dlg_action_tile(dialog, L"accept", lists_accepted);
    });
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\tArquivo dcl não pôde ser carregado...");
        return;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\tQuadro de diálogo não está presente no arquivo dcl!");
        return;
    }
    // Only a status of 1, set by lists_accepted, goes on. Any other status counts as a cancel.
    if (status != 1) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    const std::wstring current_layer = get_string_var(L"CLAYER");
    // An unknown or out-of-range code gives "", and nothing is drawn.
    std::wstring text = picked_text(selection_code, list_a, list_d);
    if (text.empty()) return;
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do texto : ", at) != RTNORM) return;
    const double rotation = kTurnAngles[list_text_turn];
    // A remembered layer index beyond this drawing's layers falls back to the current layer.
    const std::wstring layer =
        (layer_index >= 0 && size_t(layer_index) < layer_names.size()) ? layer_names[size_t(layer_index)] : current_layer;
    // a style index beyond this drawing's styles (one remembered from a drawing with more) gives
    // the current text style
    const std::wstring style = (style_index >= 0 && size_t(style_index) < style_names.size())
                                   ? style_names[size_t(style_index)]
                                   : get_string_var(L"TEXTSTYLE");
    // Case is changed one character at a time with the host's own sds_toupper and sds_tolower.
    if (list_text_case == 2)
        for (wchar_t& c : text) c = wchar_t(sds_toupper(c));
    else if (list_text_case == 1)
        for (wchar_t& c : text) c = wchar_t(sds_tolower(c));
    EntityList e;
    e.text(RTDXF0, L"TEXT");
    e.text(1, text.c_str());
    e.text(7, style.c_str());
    e.text(8, layer.c_str());
    e.point(10, at);
    e.real(40, list_text_height);
    e.real(50, rotation);
    if (!e.make()) return;
    if (list_text_turn == 3)
        sds_command(RTSTR, L"_.ROTATE", RTSTR, L"LAST", RTSTR, L"", RT3DPOINT, at, RTSTR, L"\\", RTNONE);
}
