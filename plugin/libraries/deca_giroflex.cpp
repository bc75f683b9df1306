// Deca sanitary ware and fittings (group, product line and product chosen in three cascading
// lists) and Giroflex office furniture (up to five lists), both from data files of their own
// folders, with a slide preview and a drawing-unit choice; the user turns the inserted block.
#include <cwchar>
#include <string>
#include <vector>

#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"
#include "libraries/libraries.h"
#include "libraries/library_support.h"

namespace {

// Both dialogs share this handler. OK ends the dialog with status 1, and each command tests for 1
// before inserting.
void accept_clicked(sds_callback_packet* packet) { dlg_done_dialog(packet->dialog, 1); }

// ------------------------------------------------------------------- Deca
struct DecaGroup {
    // shown is the row in the group list. line_list is read to fill the second list. block_folder
    // followed by a lines entry gives the folder of the product drawing.
    const wchar_t* shown;
    const wchar_t* line_list;
    const wchar_t* block_folder;
    const wchar_t* lines[30];  // product-line folders in the order of the group's Lista.txt; null ends
};

// A group's position here is both its row in the first list and the first number in its product
// data file names.
const DecaGroup kDecaGroups[] = {
    {L"Banho", L"C:/Quintavelo\\Deca\\Banhos\\Lista.txt", L"C:/Quintavelo\\deca\\banhos\\",
     {L"BarrasDeslizantes", L"Misturadores"}},
    {L"Básicos", L"C:/Quintavelo\\Deca\\Básicos\\Lista.txt", L"C:/Quintavelo\\deca\\básicos\\",
     {L"Complementares", L"Registros", L"Torneiras"}},
    {L"Cozinha", L"C:/Quintavelo\\Deca\\Cozinha\\Lista.txt", L"C:/Quintavelo\\deca\\cozinha\\",
     {L"BelleEpoque", L"BelleEpoqueLight", L"MistPremium", L"Optima", L"Spot", L"Targa", L"TornParede", L"Vogue"}},
    {L"Hydra", L"C:/Quintavelo\\Deca\\Hydra\\Lista.txt", L"C:/Quintavelo\\deca\\hydra\\", {L"Hydra"}},
    {L"Louças", L"C:/Quintavelo\\Deca\\Louças\\Lista.txt", L"C:/Quintavelo\\deca\\louças\\",
     {L"Acessorios", L"BelleEpoque", L"Carrara", L"Century", L"CubasApoio", L"CubasEmbutir", L"CubasSobrepor",
      L"Deville", L"Duomoplus", L"Izy", L"LavSemienc", L"Master", L"Mictorios", L"MonteCarlo", L"Nuova", L"Oxford",
      L"Ravena", L"Ritz", L"Tanques", L"Targa", L"Village", L"VoguePlus", L"Windsor"}},
    {L"Metais", L"C:/Quintavelo\\Deca\\Metais\\Lista.txt", L"C:/Quintavelo\\deca\\metais\\",
     {L"Acessorios", L"BelleEpoqueClassico", L"BelleEpoqueDeville", L"BelleEpoqueDevilleClassico",
      L"BelleEpoqueLight", L"BelleEpoqueTiffany", L"Decamix", L"Duna", L"DunaClassica", L"Duomo", L"Evidence", L"Izy",
      L"Linea", L"Master", L"MaximLight", L"MonoComandoVoguePlus", L"Nordica", L"NordicaMix", L"Optima", L"Oxford",
      L"Prata", L"Revival", L"Ritz", L"Spot", L"Synthesis", L"Targa", L"Vogue", L"Windsor"}},
    {L"Uso Profissional", L"C:/Quintavelo\\Deca\\Uso Profissional\\Lista.txt",
     L"C:/Quintavelo\\deca\\uso profissional\\",
     {L"DecaHotel", L"Decalux", L"DecaLuxMictorio", L"DecaMatic", L"DecaMaticMictorio", L"DecaTerm",
      L"LinhaConforto"}},
};
constexpr long kDecaGroupCount = long(sizeof kDecaGroups / sizeof kDecaGroups[0]);

// Rows of the second list are cut to 50 characters, and only the first 30 lines of a product file
// are read. Product names are cut to 14 characters and also serve as slide and drawing names.
constexpr size_t kDecaLineChars = 50;
constexpr size_t kDecaProductLines = 30;
constexpr size_t kDecaNameChars = 14;

// deca_unit carries over between runs. cmd_deca resets only the product and its list when the
// dialog opens, so OK without a product click always ends in the not-selected message.
double deca_unit = 1;
long deca_group = -1;
long deca_line = -1;
long deca_product = -1;
std::vector<std::wstring> deca_products;
// The image tile size is read when the dialog opens and reused for every clear and redraw of the
// preview.
int deca_w = 0, deca_h = 0;

// Counts folder names up to the first null. Array slots without an initialiser are null, so the
// Hydra group gives 1.
long line_count(const DecaGroup& g) {
    long n = 0;
    while (n < 30 && g.lines[n]) ++n;
    return n;
}

// A key other than the three leaves deca_unit unchanged.
void deca_unit_clicked(sds_callback_packet* packet) {
    std::wstring key = tile_key(packet);
    if (key == L"10.0") deca_unit = 10;
    else if (key == L"1.0") deca_unit = 1;
    else if (key == L"0.01") deca_unit = 0.01;
}

// Called whenever the group or line changes, so a product picked under the earlier choice can no
// longer be inserted. The list shows a prompt row instead.
void deca_no_products(sds_hdlg dialog) {
    deca_products.clear();
    deca_product = -1;
    fill_list_tile(dialog, L"blocos", {L"Selecione linha"});
}

// Resets the line as well as the product before the second list is refilled. On a read failure
// only the error box is shown and deca_line stays -1.
void deca_group_clicked(sds_callback_packet* packet) {
    long index = tile_index(packet->value);
    if (index < 0 || index >= kDecaGroupCount) return;
    clear_image_tile(packet->dialog, L"i", deca_w, deca_h);
    deca_group = index;
    deca_line = -1;
    deca_no_products(packet->dialog);
    auto lines = list_file_lines(kDecaGroups[index].line_list);
    if (!lines) {
        error_box(L"Erro:\n\n\tNão foi possível ler o arquivo de dados...");
        return;
    }
    std::vector<std::wstring> shown;
    // Every line is listed, blanks included, so a clicked row index is used directly as a position
    // in the group's lines table.
    for (const std::wstring& line : *lines) shown.push_back(clipped(line, kDecaLineChars));
    fill_list_tile(packet->dialog, L"subpasta", shown);
}

void deca_line_clicked(sds_callback_packet* packet) {
    long index = tile_index(packet->value);
    if (index < 0 || deca_group < 0) return;
    clear_image_tile(packet->dialog, L"i", deca_w, deca_h);
    deca_no_products(packet->dialog);
    if (index >= line_count(kDecaGroups[deca_group])) {
        // Lista.txt names more lines than the folder table of the group holds
        deca_line = -1;
        warning_box(L"Atenção:\n\n\tEsta linha de produtos não consta da tabela de pastas da rotina...");
        return;
    }
    deca_line = index;
    std::wstring path = L"C:/Quintavelo\\deca/Dat/" + std::to_wstring(deca_group) + std::to_wstring(index) + L".dat";
    auto lines = list_file_lines(path.c_str());
    if (!lines) {
        error_box(L"Erro:\n\n\tNão foi possível ler o arquivo de dados...");
        return;
    }
    deca_products.clear();
    // Comment lines count toward the 30-line limit. A file with 5 ';' lines among its first 30
    // lines gives at most 25 products, and empty lines stay as entries.
    for (size_t i = 0; i < lines->size() && i < kDecaProductLines; ++i) {
        const std::wstring& line = (*lines)[i];
        if (!line.empty() && line[0] == L';') continue;
        deca_products.push_back(clipped(line, kDecaNameChars));
    }
    fill_list_tile(packet->dialog, L"blocos", deca_products);
}

// The rows of the product list come from deca_products, so checking against its size also checks
// against the rows shown.
void deca_product_clicked(sds_callback_packet* packet) {
    long index = tile_index(packet->value);
    if (index < 0 || size_t(index) >= deca_products.size()) return;
    deca_product = index;
    // The clipped product name is also the slide name here and the drawing name in cmd_deca.
    slide_image_tile(packet->dialog, L"i", deca_w, deca_h,
                     L"C:/Quintavelo\\deca\\slides\\" + deca_products[size_t(index)] + L".sld");
}

constexpr const wchar_t* kDecaHelp = L"Quintavelo\n\n\tEsta rotina permite inserir blocos de louças e metais DECA!";

// --------------------------------------------------------------- Giroflex
constexpr size_t kGiroflexChars = 34;

// Set only by a list click. OK inserts the last name picked in any column, and the name survives
// between runs.
std::wstring giroflex_block;
int giroflex_w = 0, giroflex_h = 0;

// Lines starting with ';' are skipped, while blank lines stay as entries.
std::vector<std::wstring> giroflex_entries(const std::vector<std::wstring>& lines) {
    std::vector<std::wstring> entries;
    for (const std::wstring& line : lines)
        if (line.empty() || line[0] != L';') entries.push_back(clipped(line, kGiroflexChars));
    return entries;
}

// Writes the shared unit_factor at once, so the unit chosen here is also what other commands read
// afterwards.
void giroflex_unit_clicked(sds_callback_packet* packet) {
    std::wstring key = tile_key(packet);
    if (key == L"10.0") unit_factor = 10;
    else if (key == L"1.0") unit_factor = 1;
    else if (key == L"0.01") unit_factor = 0.01;
}

// The tile key names the column, so one callback serves every list. The name is read back from the
// list tile, so it is the clipped row as shown.
void giroflex_list_clicked(sds_callback_packet* packet) {
    std::wstring key = tile_key(packet);
    long index = tile_index(packet->value);
    if (key.empty() || index < 0) return;
    wchar_t name[kGiroflexChars + 1] = {0};
    if (dlg_get_list_string(packet->dialog, key.c_str(), name, int(kGiroflexChars + 1), int(index)) != RTNORM) return;
    giroflex_block = name;
    dlg_set_tile(packet->dialog, L"coluna", (L"Coluna " + key).c_str());
    dlg_set_tile(packet->dialog, L"bloco", giroflex_block.c_str());
    slide_image_tile(packet->dialog, L"i", giroflex_w, giroflex_h,
                     L"C:/Quintavelo/GiroFlex/Slides/" + giroflex_block + L".sld");
}

constexpr const wchar_t* kGiroflexHelp = L"Como usar:\n\n\n"
    L"Esta rotina fornece blocos da GiroFlex, tal como obtidos.\n"
    L"Estes blocos foram desenhados em metros, mas a rotina irá "
    L"de acordo com a opção assinalada no quadro de diálogo.\n"
    L"Alguns blocos são em 3d, sendo a maioria de partes de móveis "
    L"para sua montagem...";

}  // namespace

// The dialog callbacks fill the three lists in cascade. After OK, the kept indices are checked
// again before the drawing path is built from the group folder, the line folder and the product
// name.
void cmd_deca(const Command&) {
    int status = 0;
    {
        status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-008.dcl", L"deca", nullptr, kDecaHelp}, [&](sds_hdlg dialog) {
            deca_product = -1;
            deca_products.clear();
            image_tile_size(dialog, L"i", deca_w, deca_h);
            clear_image_tile(dialog, L"i", deca_w, deca_h);
            // Preselects the saved unit. Any value other than 10 or 0.01 shows as 1.0.
            dlg_set_tile(dialog, deca_unit == 10 ? L"10.0" : deca_unit == 0.01 ? L"0.01" : L"1.0", L"1");
            std::vector<std::wstring> groups;
            for (const DecaGroup& g : kDecaGroups) groups.push_back(g.shown);
            fill_list_tile(dialog, L"pasta", groups);
            for (const wchar_t* key : {L"10.0", L"1.0", L"0.01"}) dlg_action_tile(dialog, key, deca_unit_clicked);
            dlg_action_tile(dialog, L"pasta", deca_group_clicked);
            dlg_action_tile(dialog, L"subpasta", deca_line_clicked);
            dlg_action_tile(dialog, L"blocos", deca_product_clicked);
            dlg_action_tile(dialog, L"accept", accept_clicked);
        });
        if (status == kDialogFileFailed) {
            error_box(L"Erro:\n\n\n\tNão foi possível carregar o arquivo dcl desta rotina...");
            return;
        }
        if (status == kDialogMissing) {
            error_box(L"Erro:\n\n\tQuadro de diálogo necessário não está presente no arquivo dcl!");
            return;
        }
    }
    if (status != 1) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    // Checked again after the dialog because OK is accepted with nothing picked, and a group
    // change after a line pick sets the line back to -1.
    if (deca_group < 0 || deca_line < 0 || deca_product < 0 || size_t(deca_product) >= deca_products.size() ||
        deca_line >= line_count(kDecaGroups[deca_group])) {
        sds_printf(L"\n-> Bloco não selecionado...");
        return;
    }
    const DecaGroup& group = kDecaGroups[deca_group];
    const std::wstring& block = deca_products[size_t(deca_product)];
    std::wstring file = std::wstring(group.block_folder) + group.lines[deca_line] + L"\\" + block + L".dwg";
    std::wstring name = insertion_name(block, file);
    // The scale is 100 times the unit value: 1 gives 100, 10 gives 1000 and 0.01 gives 1.
    double scale = deca_unit == 1 ? 100 : deca_unit == 10 ? 1000 : 1;
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do bloco : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        return;
    }
    // The block is inserted at rotation 0. ROTATE then acts on the last entity about the insertion
    // point and waits at the pause string for the user to turn it.
    sds_command(RTSTR, L"_.INSERT", RTSTR, name.c_str(), RT3DPOINT, at, RTREAL, scale, RTREAL, scale, RTREAL, 0.0,
                RTSTR, L"_.ROTATE", RTSTR, L"LAST", RTSTR, L"", RT3DPOINT, at, RTSTR, L"\\", RTNONE);
}

void cmd_giroflex(const Command&) {
    // Only the value -999 opens the units dialog first. Any other factor is used as it stands.
    if (unit_factor == -999) units_dialog();
    // The first list file is read before the dialog opens, and a failure here ends the command.
    // The other four lists are filled only when their files can be read.
    auto first = list_file_lines(L"C:/Quintavelo/Giroflex/G1.txt");
    if (!first) {
        warning_box(L"Erro:\n\n\tO arquivo de dados não pôde ser lido...");
        return;
    }
    int status = 0;
    {
        status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-021.dcl", L"giroflex", nullptr, kGiroflexHelp}, [&](sds_hdlg dialog) {
            image_tile_size(dialog, L"i", giroflex_w, giroflex_h);
            clear_image_tile(dialog, L"i", giroflex_w, giroflex_h);
            fill_list_tile(dialog, L"l1", giroflex_entries(*first));
            const wchar_t* more[][2] = {{L"l2", L"C:/Quintavelo/Giroflex/G2.txt"},
                                        {L"l3", L"C:/Quintavelo/Giroflex/G3.txt"},
                                        {L"l4", L"C:/Quintavelo/Giroflex/G4.txt"},
                                        {L"l5", L"C:/Quintavelo/Giroflex/G5.txt"}};
            for (const auto& list : more) {
                auto lines = list_file_lines(list[1]);
                if (lines) fill_list_tile(dialog, list[0], giroflex_entries(*lines));
            }
            // A factor other than the three leaves no unit button set.
            if (unit_factor == 10) dlg_set_tile(dialog, L"10.0", L"1");
            else if (unit_factor == 1) dlg_set_tile(dialog, L"1.0", L"1");
            else if (unit_factor == 0.01) dlg_set_tile(dialog, L"0.01", L"1");
            for (const wchar_t* key : {L"10.0", L"1.0", L"0.01"}) dlg_action_tile(dialog, key, giroflex_unit_clicked);
            for (const wchar_t* key : {L"l1", L"l2", L"l3", L"l4", L"l5", L"l6"})
                dlg_action_tile(dialog, key, giroflex_list_clicked);
            dlg_action_tile(dialog, L"accept", accept_clicked);
        });
        if (status == kDialogFileFailed) {
            warning_box(L"Erro:\n\n\n\tNão foi possível carregar o arquivo dcl desta rotina...");
            return;
        }
        if (status == kDialogMissing) {
            warning_box(L"Erro:\n\n\n\tNão foi possível exibir o quadro de diálogo para esta rotina...");
            return;
        }
    }
    // OK needs no fresh pick, so giroflex_block keeps the last name chosen, possibly from an
    // earlier run.
    if (status != 1) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    std::wstring name = insertion_name(giroflex_block, L"C:/Quintavelo/GiroFlex/Blocos/" + giroflex_block + L".dwg");
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto não fornecido...");
        return;
    }
    // The current layer name is saved before LayOut is made current and is passed to restore_layer
    // after the insert.
    std::wstring previous = current_layer();
    ensure_layer(L"LayOut", 150);
    set_string_var(L"CLAYER", L"LayOut");
    // The scale follows the same mapping as in cmd_deca: 0.01 gives 1, 1 gives 100 and 10 gives
    // 1000. The pause string after the scales leaves the rotation to the user.
    double scale = unit_factor * 100;
    sds_command(RTSTR, L"_.INSERT", RTSTR, name.c_str(), RT3DPOINT, at, RTREAL, scale, RTREAL, scale, RTSTR, L"\\",
                RTNONE);
    restore_layer(previous);
}
