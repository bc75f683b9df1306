// Manufacturers' catalogues: Celite and Ideal Standard sanitary ware (series and products built
// in), Sasazaki frames and Eternit fibre-cement products (lists read from files). Each dialog shows
// the products with a slide preview and a drawing-unit choice; the product's block is inserted on
// the manufacturer's layer at rotation 0.
#include <cwchar>
#include <string>
#include <vector>

#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "libraries/libraries.h"
#include "libraries/library_support.h"

namespace {

// ------------------------------------------------------------ drawing unit
// Radio tiles "0" centimetres, "1" millimetres, "2" metres; each command remembers its own.
struct UnitChoice {
    // Null-terminated tile key, so it can be passed to dlg_set_tile as the radio tile to turn on.
    wchar_t key[2];
    // bind_units and unit_clicked both recompute it from key, so the two agree while a dialog is
    // open.
    double factor;
};

// e.g. key '1' gives 10 and '2' gives 0.01; '0' and any other key give 1.
double unit_of(wchar_t key) { return key == L'1' ? 10 : key == L'2' ? 0.01 : 1; }

// Callbacks get only a packet, so they reach the unit of the dialog on screen through this
// pointer; bind_units sets it before any unit tile can fire.
UnitChoice* open_unit = nullptr;

void unit_clicked(sds_callback_packet* packet) {
    std::wstring key = tile_key(packet);
    // Only the keys "0", "1" and "2" change the choice.
    if (key.size() != 1 || key[0] < L'0' || key[0] > L'2') return;
    open_unit->key[0] = key[0];
    open_unit->factor = unit_of(key[0]);
}

void bind_units(sds_hdlg dialog, UnitChoice& unit) {
    open_unit = &unit;
    unit.factor = unit_of(unit.key[0]);
    // Turns on the remembered radio tile, so a rerun opens with the last unit.
    dlg_set_tile(dialog, unit.key, L"1");
    for (const wchar_t* key : {L"0", L"1", L"2"}) dlg_action_tile(dialog, key, unit_clicked);
}

// Closes with status 1, which the commands treat as acceptance.
void accept_closes(sds_callback_packet* packet) { dlg_done_dialog(packet->dialog, 1); }

// Inserts on `layer` (colour 7 or the given one when it must be made) at rotation 0.
void insert_on_layer(const std::wstring& name, const sds_point at, double scale, const wchar_t* layer, int colour) {
    // The layer is saved and restored around the insert, so the user's current layer is back
    // afterwards.
    std::wstring previous = current_layer();
    use_layer(layer, colour);
    // Rotation 0 is given, so INSERT does not pause; only the point and the uniform scale come
    // from the caller.
    sds_command(RTSTR, L"_.INSERT", RTSTR, name.c_str(), RT3DPOINT, at, RTREAL, scale, RTREAL, scale, RTREAL, 0.0,
                RTNONE);
    restore_layer(previous);
}

// ------------------------------------------------- Celite and Ideal Standard
struct Series {
    const wchar_t* folder;
    // Up to ten names; unused slots are null by aggregate initialisation, and product_count relies
    // on that.
    const wchar_t* products[10];  // ended by a null
};

// The series tile's value is used as the index, so this order must match the series list in the
// dialog file.
const Series kCeliteSeries[] = {
    {L"Acessorios/", {L"saboneteira", L"cabide_2_ganchos", L"papeleira", L"porta_toalha", L"saboneteira_pequena"}},
    {L"Aloha/",
     {L"bacia_com_caixa_Aloha", L"bacia_convencional_Aloha", L"lavatório_com_coluna_Aloha",
      L"lavatório_com_coluna_suspensa_Aloha", L"bid_Aloha"}},
    {L"Azalea/",
     {L"bacia_com_caixa_Azalea", L"bacia_com_caix_saída_horizontal_Azalea", L"bacia_convencional_Azalea",
      L"bidê_Azalea", L"lavatório_com_coluna_Azalea", L"lavatório_suspenso_Azalea"}},
    {L"Classica/",
     {L"Bacia_com_Caixa", L"Bacia_Convencional", L"Bide", L"Lavatório_Peq_Col_Integrada",
      L"Lavatório_Peq_Col_Metalica", L"Lavatório_Grande_Coluna"}},
    {L"Donna/",
     {L"bacia_com_caixa_Donna", L"bacia_convencional_Donna", L"bidê_Donna", L"cuba_de_apoio_Donna",
      L"cuba_de_sobrepor_Donna", L"cuba_suspensa_Donna", L"lavatório_com_coluna_Donna"}},
    {L"Infantil/", {L"bacia_infantil"}},
    {L"Lavatorios e Cubas/",
     {L"cuba_de_embutir_oval_com_ladrao", L"cuba_de_embutir_oval_sem_ladrao", L"cuba_de_embutir_redonda",
      L"cuba_de_embutir_retangular", L"cuba_de_sobrepor_oval", L"cuba_de_sobrepor_redonda",
      L"cuba_de_sobrepor_retangular", L"lavatório_de_semi-encaixe", L"lavatório_Oratório"}},
    {L"Mictorios/", {L"mictório_convencional", L"mictório_Mural"}},
    {L"Proa/",
     {L"bacia_com_caixa_Proa", L"bacia_convencional_Proa", L"bidê_Proa", L"lavatório_com_coluna_Proa"}},
    {L"Riviera/",
     {L"bacia_com_caixa_Riviera", L"bacia_convencional_Riviera", L"bidê_Riviera", L"lavatório_com_coluna_Riviera"}},
    {L"Saveiro/", {L"bacia_com_caixa_Saveiro", L"bacia_convencional_Saveiro", L"lavatório_com_coluna_Saveiro"}},
    {L"Tanques/", {L"tanque_18_litros", L"tanque_22_litros_Builders", L"tanque_22_litros", L"tanque_30_litros"}},
    {L"Turca/", {L"bacia_turca"}},
    {L"Versato/",
     {L"bacia_com_caixa_Versato", L"bacia_convencional_Versato", L"bidê_Versato", L"lavatório_com_coluna_Versato"}},
};

const Series kIdealSeries[] = {
    {L"Absolute/",
     {L"Bacia monobloco Absolute", L"Bidê Absolute com 3 furos e ducha", L"Lavatório Absolute para coluna"}},
    {L"Avalon/",
     {L"Bacia Avalon convencional", L"Bacia Avalon para caixa acoplada", L"Bidê Avalon com 3 furos e ducha",
      L"Lavatório Avalon para meia coluna", L"Lavatório Avalon para coluna"}},
    {L"Carina/",
     {L"Bacia Carina convencional", L"Bacia Carina para caixa acoplada",
      L"Bacia Carina para caixa com saída horizontal", L"Bidê Carina com 3 furos e ducha",
      L"Lavatório Carina luxo coluna", L"Lavatório Carina para coluna", L"Lavatório Carina pequeno"}},
    {L"Ezedra/",
     {L"Bacia Ezedra para caixa acoplada", L"Bacia monobloco Ezedra", L"Bidê Ezedra", L"Lavatório de sobrepor Ezedra",
      L"Lavatório Ezedra para coluna"}},
    {L"Lav_Apoio/", {L"Lavatório Good Morning", L"Lavatório Pétala", L"Lavatório Zen"}},
    {L"Lav_Emb/", {L"Ovalav", L"Ovalin", L"Ovalux", L"Ovalyn_II"}},
    {L"Lav_Sob/", {L"Victoria", L"Aqualyn", L"Paris", L"Plaza", L"Rondelli", L"Trapézio"}},
    {L"Mictorios/",
     {L"Mictório Amazonas", L"Mictório Guaíba", L"Mictório Paraná", L"Mictório Saara", L"Mictório Tocantins"}},
    {L"Paris/",
     {L"Bacia Paris convencional", L"Bacia Paris para caixa acoplada", L"Bidê Paris com 3 furos e ducha",
      L"Lavatório de sobrepor Paris", L"Lavatório Paris para coluna"}},
    {L"Plaza/",
     {L"B.Plaza P.E", L"Bacia monobloco Essex Plaza", L"Bacia monobloco Plaza", L"Bacia Plaza convencional",
      L"Bidê Plaza com 3 furos e ducha", L"Lavatório de sobrepor Plaza"}},
    {L"Tanques/", {L"Micro Tanque", L"Tanque luxo", L"Tanque sem ladrão"}},
    {L"Tivoli/", {L"B.Tívoli 1.5 P.E", L"B.Tívoli 1.7 P.E"}},
};

// Holds everything that differs between the two built-in catalogues; series_catalogue does the
// rest with it.
struct Maker {
    const wchar_t* dialog_file;
    const wchar_t* dialog;
    const Series* series;
    long series_count;
    const wchar_t* folder;        // block files: folder + series folder + name + ".dwg"
    const wchar_t* slide_folder;  // slides: slide_folder + "S_" + series + product + ".sld"
    // Multiplied by the unit factor; e.g. 0.1 with millimetres (10) gives scale 1.
    double factor;                // the catalogue's own drawing unit
    const wchar_t* prompt;
    const wchar_t* layer;
    const wchar_t* help;
};

const Maker kCelite = {L"C:/Quintavelo/dlg/Telmora-003.dcl",
                       L"celite",
                       kCeliteSeries,
                       long(sizeof kCeliteSeries / sizeof kCeliteSeries[0]),
                       L"C:/Quintavelo/Bib/Celite/",
                       L"C:/Quintavelo/Bib/Celite/Sld/",
                       1,
                       L"\n-> Ponto de inserção do bloco Celite : L",
                       L"Celite",
                       L"Celite"};
const Maker kIdeal = {L"C:/Quintavelo/Dlg/Telmora-003.dcl",
                      L"ideal",
                      kIdealSeries,
                      long(sizeof kIdealSeries / sizeof kIdealSeries[0]),
                      L"C:/Quintavelo/Bib/Ideal_Standard/",
                      L"C:/Quintavelo/Bib/Ideal_Standard/Sld/",
                      0.1,
                      L"\n-> Ponto de inserção do bloco IDEAL STANDARD : ",
                      L"Ideal Standard",
                      L"Ideal"};

struct MakerState {
    UnitChoice unit;
    // Reopened dialogs show the same series again, while product is cleared at each opening so a
    // stale choice cannot be accepted.
    long series;   // remembered between invocations
    long product;  // none at every opening
};
MakerState celite_state = {{L"1", 10}, -1, -1};
MakerState ideal_state = {{L"1", 10}, -1, -1};

// Set by series_catalogue before the dialog runs, since the tile callbacks have no other way to
// reach the catalogue and its state.
const Maker* open_maker = nullptr;
MakerState* open_state = nullptr;

// Fixed preview size in pixels, shared by both built-in catalogues.
constexpr int kSeriesImageW = 251, kSeriesImageH = 210;

long product_count(const Series& s) {
    long n = 0;
    while (n < 10 && s.products[n]) ++n;
    return n;
}

void fill_products(sds_hdlg dialog, long series) {
    std::vector<std::wstring> names;
    // A negative series gives an empty product list.
    if (series >= 0)
        for (long i = 0; i < product_count(open_maker->series[series]); ++i) names.push_back(open_maker->series[series].products[i]);
    fill_list_tile(dialog, L"dwg", names);
}

void series_clicked(sds_callback_packet* packet) {
    long index = tile_index(packet->value);
    // Any series click clears the preview and the product choice, because the old product belongs
    // to another list.
    clear_image_tile(packet->dialog, L"i1", kSeriesImageW, kSeriesImageH);
    open_state->product = -1;
    // An out-of-range index leaves no series selected and an empty product list.
    if (index < 0 || index >= open_maker->series_count) {
        // the dialog file lists a series the product table does not have
        open_state->series = -1;
        fill_products(packet->dialog, -1);
        warning_box(L"Atenção:\n\n\tEsta série não consta da tabela de produtos da rotina...");
        return;
    }
    open_state->series = index;
    fill_products(packet->dialog, index);
}

void product_clicked(sds_callback_packet* packet) {
    long index = tile_index(packet->value);
    long series = open_state->series;
    // Ignores clicks made before a series is chosen or past the end of its products.
    if (series < 0 || index < 0 || index >= product_count(open_maker->series[series])) return;
    open_state->product = index;
    // Slide names are built from the two indexes, not the product name: e.g. series 2, product 3
    // gives "S_23.sld" in the slide folder.
    std::wstring slide = std::wstring(open_maker->slide_folder) + L"S_" + std::to_wstring(series) +
                         std::to_wstring(index) + L".sld";
    slide_image_tile(packet->dialog, L"i1", kSeriesImageW, kSeriesImageH, slide);
}

void series_accept(sds_callback_packet* packet) {
    // Keeps the dialog open until a product has been chosen.
    if (open_state->product < 0) {
        error_box(L"Erro:\n\n\tVocê deve selecionar um bloco antes de prosseguir...");
        return;
    }
    dlg_done_dialog(packet->dialog, 1);
}

void series_help(sds_callback_packet*) { open_help_topic(open_maker->help); }

void series_catalogue(const Maker& maker, MakerState& state) {
    open_maker = &maker;
    open_state = &state;
    int status = 0;
    {
        status = run_dialog({maker.dialog_file, maker.dialog}, [&](sds_hdlg dialog) {
            bind_units(dialog, state.unit);
            state.product = -1;
            clear_image_tile(dialog, L"i1", kSeriesImageW, kSeriesImageH);
            // Drops a remembered series that no longer fits the table.
            if (state.series >= maker.series_count) state.series = -1;
            if (state.series >= 0) {
                dlg_set_tile(dialog, L"pastas", std::to_wstring(state.series).c_str());
                fill_products(dialog, state.series);
            }
            dlg_action_tile(dialog, L"pastas", series_clicked);
            dlg_action_tile(dialog, L"dwg", product_clicked);
            dlg_action_tile(dialog, L"accept", series_accept);
            dlg_action_tile(dialog, L"help", series_help);
        });
        // A dialog that cannot be loaded or shown returns without the cancel message.
        if (status == kDialogFileFailed) return;
        if (status == kDialogMissing) return;
    }
    // Any close other than accept, or one without both a series and a product, counts as a cancel.
    if (status != 1 || state.series < 0 || state.product < 0) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    const Series& series = maker.series[state.series];
    std::wstring name = series.products[state.product];
    // The block name is tried first; this path is used only when the drawing lacks the block.
    std::wstring file = std::wstring(maker.folder) + series.folder + name + L".dwg";
    std::wstring insert_name = insertion_name(name, file);
    sds_point at;
    if (sds_getpoint(nullptr, maker.prompt, at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não foi fornecido...");
        return;
    }
    // The final scale is the unit factor times the catalogue factor, and colour 7 is used for a
    // new layer; e.g. metres in a catalogue with factor 1 give 0.01.
    insert_on_layer(insert_name, at, state.unit.factor * maker.factor, maker.layer, 7);
}

// --------------------------------------------------------------- Sasazaki
constexpr size_t kSasazakiChars = 24;
// At most this many entries are listed; further lines bring a notice and are dropped.
constexpr size_t kSasazakiNames = 625;

// This command starts on key "0" with factor 1, unlike the built-in catalogues.
UnitChoice sasazaki_unit = {L"0", 1};
// Kept between runs and reused only if the newly read list is long enough.
long sasazaki_index = -1;
std::vector<std::wstring> sasazaki_names;
// Taken from the image tile's real size when the dialog opens; the click callback draws with them.
int sasazaki_w = 0, sasazaki_h = 0;

void sasazaki_clicked(sds_callback_packet* packet) {
    long index = tile_index(packet->value);
    // The index must fall inside the names read at opening.
    if (index < 0 || size_t(index) >= sasazaki_names.size()) return;
    sasazaki_index = index;
    slide_image_tile(packet->dialog, L"i1", sasazaki_w, sasazaki_h,
                     L"C:/Quintavelo/Sld/Sas/" + sasazaki_names[size_t(index)] + L".sld");
}

// --------------------------------------------------------------- Eternit
constexpr size_t kEternitChars = 7;
constexpr int kEternitImageW = 215, kEternitImageH = 223;

UnitChoice eternit_unit = {L"1", 10};
// Index and text together identify the last choice; the text is compared again at reopening.
long eternit_index = -1;
std::wstring eternit_entry;
// Toggled by the dictionary tile and reset at each start of the command.
bool eternit_dictionary = false;

void eternit_clicked(sds_callback_packet* packet) {
    long index = tile_index(packet->value);
    if (index < 0) return;
    wchar_t text[10] = {0};
    // Reads the entry text back from the list tile; the buffer holds 9 characters, which covers
    // the seven-character entries.
    if (dlg_get_list_string(packet->dialog, L"lista", text, 10, int(index)) != RTNORM) return;
    eternit_index = index;
    eternit_entry = text;
    slide_image_tile(packet->dialog, L"i1", kEternitImageW, kEternitImageH,
                     L"C:/Quintavelo/Bib/Eternit/Sld/" + eternit_entry + L".sld");
}

void eternit_dictionary_clicked(sds_callback_packet*) {
    eternit_dictionary = !eternit_dictionary;
    // Warns only when turning the request on; a second click turns it off silently.
    if (eternit_dictionary) warning_box(L"Atenção:\n\n\tDicionário será apresentado após o encerramento da rotina...");
}

// Launched only after the dialog has closed.
void start_glossary() { shell_open(L"C:/Quintavelo/Exe/Norbesa.exe", nullptr, nullptr, SW_SHOWNORMAL); }

}  // namespace

// Each command passes its own state, so the remembered series and unit differ per catalogue.
void cmd_celite(const Command&) { series_catalogue(kCelite, celite_state); }

void cmd_ideal(const Command&) { series_catalogue(kIdeal, ideal_state); }

void cmd_sasazaki(const Command&) {
    const wchar_t* list = L"C:/Quintavelo/dat/Esq.txt";
    if (!file_found(list)) {
        sds_printf(L"\n-> Erro: Arquivo necessário para esta rotina não foi encontrado!");
        return;
    }
    int status = 0;
    {
        status = run_dialog({L"C:/Quintavelo/dlg/Telmora-003.dcl", L"sasazaki", L"Sasasaki"}, [&](sds_hdlg dialog) {
            // The size is read first, because the clear and every later slide need it.
            image_tile_size(dialog, L"i1", sasazaki_w, sasazaki_h);
            clear_image_tile(dialog, L"i1", sasazaki_w, sasazaki_h);
            bind_units(dialog, sasazaki_unit);
            auto lines = list_file_lines(list);
            if (!lines) {
                // Closes with 0 and abandons the dialog before any action tile is set.
                dlg_done_dialog(dialog, 0);
                error_box(L"Erro:\n\n\tArquivo não pôde ser lido...");
                abandon_dialog(dialog);
                return;
            }
            sasazaki_names.clear();
            bool cut = false;
            for (const std::wstring& line : *lines) {
                if (!starts_entry(line)) continue;
                // Checked before adding, so exactly kSasazakiNames entries are kept and the notice
                // appears only when one more entry exists.
                if (sasazaki_names.size() == kSasazakiNames) {
                    cut = true;
                    break;
                }
                sasazaki_names.push_back(clipped(line, kSasazakiChars));
            }
            if (cut) sds_printf(L"\n-> Atenção: somente as %d primeiras entradas da lista são mostradas...", int(kSasazakiNames));
            fill_list_tile(dialog, L"lista", sasazaki_names);
            // Adding 1 lets -1 pass as 0, and any remembered index past the new list's end is
            // dropped; e.g. index 5 with 5 names gives 6 > 5, so it becomes -1.
            if (size_t(sasazaki_index + 1) > sasazaki_names.size()) sasazaki_index = -1;
            if (sasazaki_index >= 0) {
                dlg_set_tile(dialog, L"lista", std::to_wstring(sasazaki_index).c_str());
                slide_image_tile(dialog, L"i1", sasazaki_w, sasazaki_h,
                                 L"C:/Quintavelo/Sld/Sas/" + sasazaki_names[size_t(sasazaki_index)] + L".sld");
            }
            dlg_action_tile(dialog, L"lista", sasazaki_clicked);
            dlg_action_tile(dialog, L"accept", accept_closes);
        });
        if (status == kDialogFileFailed) return;
        if (status == kDialogMissing || status == kDialogAbandoned) return;
    }
    if (status != 1) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    // Guards against an index the list no longer holds.
    if (sasazaki_index < 0 || size_t(sasazaki_index) >= sasazaki_names.size()) return;
    const std::wstring& entry = sasazaki_names[size_t(sasazaki_index)];
    // The block name is the entry up to its first space, and an entry with no space is used whole;
    // e.g. "AB12 porta" gives "AB12".
    std::wstring block = entry.substr(0, entry.find(L' '));
    std::wstring file = L"C:/Quintavelo/Bib/Esq/" + block + L".dwg";
    std::wstring name;
    if (block_defined(block)) {
        name = block;
    } else if (file_found(file)) {
        name = file;
    } else {
        error_box(L"Erro:\n\n\tBloco inexistente e bloco externo não encontrado!\t\n\n0");
        return;
    }
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do bloco : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        return;
    }
    // The unit factor is multiplied by 0.1, so with the default key "0" the block goes in at scale
    // 0.1.
    insert_on_layer(name, at, sasazaki_unit.factor * 0.1, L"Sasazaki", 7);
}

void cmd_eternit(const Command&) {
    // The dictionary request never carries over from an earlier run.
    eternit_dictionary = false;
    const wchar_t* list = L"C:/Quintavelo/Dat/Ete.txt";
    if (!file_found(list)) {
        sds_printf(L"\n-> Erro: Arquivo necessário para esta rotina não foi encontrado!");
        return;
    }
    int status = 0;
    {
        status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-003.dcl", L"eternit", L"Eternit"}, [&](sds_hdlg dialog) {
            clear_image_tile(dialog, L"i1", kEternitImageW, kEternitImageH);
            bind_units(dialog, eternit_unit);
            auto lines = list_file_lines(list);
            if (!lines) {
                dlg_done_dialog(dialog, 0);
                error_box(L"Erro:\n\n\tArquivo não pôde ser lido...");
                abandon_dialog(dialog);
                return;
            }
            // one line, one entry: its first seven characters, never its line end
            std::vector<std::wstring> entries;
            for (const std::wstring& line : *lines)
                if (starts_entry(line)) entries.push_back(clipped(line, kEternitChars));
            fill_list_tile(dialog, L"lista", entries);
            // The old selection is restored only if the same text still sits at the same index.
            if (eternit_index >= 0 && size_t(eternit_index) < entries.size() && entries[size_t(eternit_index)] == eternit_entry)
                dlg_set_tile(dialog, L"lista", std::to_wstring(eternit_index).c_str());
            dlg_action_tile(dialog, L"lista", eternit_clicked);
            dlg_action_tile(dialog, L"dic", eternit_dictionary_clicked);
            dlg_action_tile(dialog, L"accept", accept_closes);
        });
        if (status == kDialogFileFailed) return;
        if (status == kDialogMissing || status == kDialogAbandoned) return;
    }
    if (status != 1) {
        // A dictionary request is honoured even when the dialog is cancelled.
        if (eternit_dictionary) start_glossary();
        else sds_printf(L"\n-> Cancelado...");
        return;
    }
    // Nothing is inserted without a chosen entry, but the glossary still starts if it was
    // requested.
    if (eternit_index >= 0 && !eternit_entry.empty()) {
        std::wstring file = L"C:/Quintavelo/Bib/Eternit/" + eternit_entry + L".dwg";
        std::wstring name;
        if (block_defined(eternit_entry)) name = eternit_entry;
        else if (file_found(file)) name = file;
        if (name.empty()) {
            error_box(L"Erro:\n\n\tBloco inexistente e bloco externo não encontrado!");
        } else {
            sds_point at;
            if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do bloco : ", at) != RTNORM) {
                sds_printf(L"\n-> Ponto de inserção não fornecido...");
                return;
            }
            // The scale is the unit factor times 100; e.g. the default key "1" gives 1000, "0"
            // gives 100 and "2" gives 1, and a new layer gets colour 5.
            insert_on_layer(name, at, eternit_unit.factor * 100, L"Eternit", 5);
        }
    }
    if (eternit_dictionary) start_glossary();
}
