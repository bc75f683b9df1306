// im10: the whole block library as 26 pages of twenty slides. The user pages through it, picks a
// block by its slide or its name, sets the scale, the drawing unit and the rotation choice, and
// the block goes on the layer of its family.
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "frame/dialogs.h"
#include "frame/host.h"
#include "frame/units_layers.h"
#include "libraries/libraries.h"
#include "libraries/library_support.h"

namespace {

// Each page lists exactly this many entries; the list tile, the slide keys 01 to 20 and entry_of
// all rely on it.
constexpr int kPerPage = 20;
// Page keys are the page number times ten, from 10 for the first page to 260 for the last. The
// same keys come back as dialog statuses that ask for a page change.
constexpr int kFirstPage = 10, kLastPage = 260;
// Name given to each gap in the runs. It is listed like any block, but cmd_im10 refuses to insert
// it.
constexpr const wchar_t* kPlaceholder = L"_NULO_";

// The families in page order: name, first and last number. Ban skips 62 to 68, Coz-60 comes
// again after Coz-69, Sim-39 is missing and four placeholders close the last page.
struct Run {
    // A null family makes the run's numbers produce placeholders instead of names, so {nullptr, 0,
    // 3} adds four of them.
    const wchar_t* family;
    int first, last;
};
// The counts add up to exactly 520 names. A run added or removed shifts every later entry onto
// another page and slide.
const Run kRuns[] = {
    {L"Arv", 0, 28},  {L"Ban", 0, 61},  {L"Ban", 69, 96}, {L"Chu", 0, 5},    {L"Coz", 0, 69},  {L"Coz", 60, 60},
    {L"Coz", 70, 72}, {L"Den", 0, 2},   {L"Ele", 0, 19},  {L"Esp", 0, 5},    {L"Est", 0, 42},  {L"Jan", 0, 9},
    {L"Med", 0, 19},  {L"Nor", 0, 23},  {L"Pes", 0, 61},  {L"Pil", 0, 18},   {L"Qua", 0, 6},   {L"Sim", 0, 38},
    {nullptr, 0, 0},  {L"Sim", 40, 67}, {L"Cam", 0, 34},  {nullptr, 0, 3},
};

// The 520 names, built once from the runs.
const std::vector<std::wstring>& page_table() {
    // The table is filled on the first call only; the empty check is enough because the runs
    // always yield names.
    static std::vector<std::wstring> names;
    if (!names.empty()) return names;
    for (const Run& run : kRuns)
        for (int n = run.first; n <= run.last; ++n)
            names.push_back(run.family ? std::wstring(run.family) + L"-" + std::to_wstring(n) : kPlaceholder);
    return names;
}

const wchar_t* family_layer(const std::wstring& name) {
    // Only the first three letters decide the layer. A family not listed below falls through to
    // layer 0.
    std::wstring family = name.substr(0, 3);
    if (family == L"Arv") return L"Vegetação";
    if (family == L"Ban" || family == L"Chu" || family == L"Coz") return L"Louças";
    for (const wchar_t* f : {L"Cam", L"Car", L"Den", L"Esp", L"Est", L"Jan", L"Qua", L"Med", L"Pes", L"Pil"})
        if (family == f) return L"LayOut";
    if (family == L"Ele" || family == L"Hid") return L"Pen1";
    if (family == L"Nor" || family == L"Sim") return L"Texto";
    return L"0";
}

// The key of the page on show. cmd_im10 sets it, and each showing of the dialog reads it to fill
// its tiles.
int page = kFirstPage;
// A page change resets this to -1, because the same index names another block on another page.
// accept_clicked refuses -1.
long chosen = -1;  // on the page, 0 to 19
// The insert multiplies this scale by unit_factor. It keeps its value between runs of the command.
double block_scale = 1;
// '1' lets the user give the angle during the insert; '0' inserts at zero degrees.
wchar_t rotation[2] = L"0";

// The page's entry `i` (0 to 19).
const std::wstring& entry_of(int page_key, long i) {
    const std::vector<std::wstring>& table = page_table();
    // Page key 30 with i 5 gives (3 - 1) * 20 + 5 = 45, which is Ban-16, coming after the 29 Arv
    // names. An index past the end falls back to the last entry.
    size_t at = size_t(page_key / 10 - 1) * kPerPage + size_t(i);
    return table[at < table.size() ? at : table.size() - 1];
}

void show_scale(sds_hdlg dialog) {
    wchar_t text[32];
    // Shown with two decimals, so 2.5 appears as 2.50.
    std::swprintf(text, 32, L"%.2f", block_scale);
    dlg_set_tile(dialog, L"escala", text);
}

void unit_clicked(sds_callback_packet* packet) {
    std::wstring key = tile_key(packet);
    // Millimetres store 10, centimetres 1 and metres 0.01; cmd_im10 multiplies this factor into
    // the insert scale. Any other key leaves the factor unchanged.
    if (key == L"mm") unit_factor = 10;
    else if (key == L"cm") unit_factor = 1;
    else if (key == L"me") unit_factor = 0.01;
}

void scale_changed(sds_callback_packet* packet) {
    wchar_t text[64] = {0};
    dlg_get_tile(packet->dialog, L"escala", text, 64);
    wchar_t* end = nullptr;
    double value = std::wcstod(text, &end);
    // This rejects text with no leading number, zero, negatives, NaN (which fails value > 0) and
    // values above 1e12. It puts both the tile and block_scale back to 1.
    if (end == text || !(value > 0) || value > 1e12) {
        warning_box(L"Erro:\n\n\tValor para a escala do bloco deve ser maior que zero!");
        dlg_set_tile(packet->dialog, L"escala", L"1.00");
        block_scale = 1;
        return;
    }
    block_scale = value;
}

void rotation_clicked(sds_callback_packet* packet) {
    wchar_t value[4] = {0};
    dlg_get_tile(packet->dialog, L"rot", value, 4);
    // Anything other than '1' counts as off, so rotation always holds '0' or '1'.
    rotation[0] = value[0] == L'1' ? L'1' : L'0';
}

void list_clicked(sds_callback_packet* packet) {
    long index = tile_index(packet->value);
    // A value outside 0 to 19 leaves the earlier choice in place.
    if (index >= 0 && index < kPerPage) chosen = index;
}

void image_clicked(sds_callback_packet* packet) {
    // The image keys run from "01" to "20": key "07" gives n 7 and chosen 6. The list is then set
    // to the same row, so both tiles show one choice.
    long n = tile_index(tile_key(packet).c_str());
    if (n < 1 || n > kPerPage) return;
    chosen = n - 1;
    dlg_set_tile(packet->dialog, L"lista", std::to_wstring(chosen).c_str());
}

void next_clicked(sds_callback_packet* packet) {
    if (page >= kLastPage) return;
    chosen = -1;
    // Ends this showing with the next page key as its status. cmd_im10 reads that key and opens
    // the dialog again on the new page.
    dlg_done_dialog(packet->dialog, page + 10);
}

void previous_clicked(sds_callback_packet* packet) {
    if (page <= kFirstPage) return;
    chosen = -1;
    dlg_done_dialog(packet->dialog, page - 10);
}

void accept_clicked(sds_callback_packet* packet) {
    if (chosen < 0) {
        warning_box(L"Erro:\n\n\tVocê deve selecionar um bloco antes de prosseguir!");
        return;
    }
    dlg_done_dialog(packet->dialog, 1);
}

constexpr const wchar_t* kPageHelp = L"Como usar:\n\n\n"
    L"Selecione um bloco ou na lista à esquerda ou clicando uma imagem.\n"
    L"Em seguida, forneça um ponto de inserção.";

// One showing of the dialog on the current page: its status (0, 1 or a page key), or -1 when it
// could not be shown.
int page_dialog() {
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-019.dcl", L"dcl", nullptr, kPageHelp}, [&](sds_hdlg dialog) {
        // The end pages disable the button that would leave the range, and the click handlers
        // refuse it as well.
        if (page == kFirstPage) dlg_mode_tile(dialog, L"anterior", SDS_MODE_DISABLE);
        if (page == kLastPage) dlg_mode_tile(dialog, L"proximo", SDS_MODE_DISABLE);
        show_scale(dialog);
        dlg_set_tile(dialog, L"rot", rotation);
        // These exact compares use the same constants unit_clicked stores. Any other factor leaves
        // all three unit tiles unset.
        if (unit_factor == 10) dlg_set_tile(dialog, L"mm", L"1");
        else if (unit_factor == 1) dlg_set_tile(dialog, L"cm", L"1");
        else if (unit_factor == 0.01) dlg_set_tile(dialog, L"me", L"1");

        std::vector<std::wstring> names;
        for (long i = 0; i < kPerPage; ++i) names.push_back(entry_of(page, i));
        fill_list_tile(dialog, L"lista", names);
        if (chosen >= 0) dlg_set_tile(dialog, L"lista", std::to_wstring(chosen).c_str());
        int w = 0, h = 0;
        // All twenty slides take the size measured on image tile 01.
        image_tile_size(dialog, L"01", w, h);
        for (long i = 0; i < kPerPage; ++i) {
            wchar_t key[4];
            // The keys "01" to "20" match the image tiles and are what image_clicked parses back.
            // A placeholder entry asks for a slide named after the placeholder.
            std::swprintf(key, 4, L"%02ld", i + 1);
            slide_image_tile(dialog, key, w, h, L"C:\\Quintavelo\\Sld\\" + names[size_t(i)] + L".sld");
            dlg_action_tile(dialog, key, image_clicked);
        }

        for (const wchar_t* key : {L"mm", L"cm", L"me"}) dlg_action_tile(dialog, key, unit_clicked);
        dlg_action_tile(dialog, L"escala", scale_changed);
        dlg_action_tile(dialog, L"rot", rotation_clicked);
        dlg_action_tile(dialog, L"lista", list_clicked);
        dlg_action_tile(dialog, L"proximo", next_clicked);
        dlg_action_tile(dialog, L"anterior", previous_clicked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    // Both failures show their message here, so the caller only has to stop on -1.
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\n\tNão foi possível carregar o arquivo dcl desta rotina...");
        return -1;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\tNão foi possível exibir o quadro de diálogo para esta rotina!");
        return -1;
    }
    return status;
}

}  // namespace

void cmd_im10(const Command&) {
    // -999 marks a unit not yet chosen, so the units dialog is shown before the first page.
    if (unit_factor == -999) units_dialog();
    // Each run starts on the first page; scale, rotation and chosen keep their earlier values.
    page = kFirstPage;
    int status;
    for (;;) {
        status = page_dialog();
        if (status < 0) return;
        // A page key from next or previous shows the dialog again on that page. The statuses 0 and
        // 1 can never be mistaken for page keys, because those start at 10.
        if (status >= kFirstPage && status <= kLastPage && status % 10 == 0) {
            page = status;
            continue;
        }
        break;
    }
    // Only accept's status 1 goes on; any other status counts as cancelled.
    if (status != 1) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    if (chosen < 0 || chosen >= kPerPage) return;
    const std::wstring& name = entry_of(page, chosen);
    // A gap can be picked like a block, but it has no drawing to insert.
    if (name == kPlaceholder) {
        warning_box(L"Atenção:\n\n\tEste bloco não está disponível...");
        return;
    }
    // Each drawing sits in a folder named after its family, so Ban-16 is read as Ban-16.dwg from
    // the folder Ban.
    std::wstring file = L"C:/Quintavelo/Bib\\" + name.substr(0, 3) + L"\\" + name + L".dwg";
    std::wstring insert_name = insertion_name(name, file);
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        return;
    }
    const wchar_t* layer = family_layer(name);
    ResbufPtr known(sds_tblsearch(L"LAYER", layer, 0));
    // If the family's layer is not in the drawing, the standard layers are created before
    // switching to it.
    if (!known) create_standard_layers();
    std::wstring previous = current_layer();
    set_string_var(L"CLAYER", layer);
    // Scale 2 with millimetres gives 2 * 10 = 20 on both axes.
    double scale = block_scale * unit_factor;
    // With rotation '1', the backslash pauses INSERT so the user gives the angle; otherwise 0 is
    // passed.
    if (rotation[0] == L'1')
        sds_command(RTSTR, L"_.INSERT", RTSTR, insert_name.c_str(), RT3DPOINT, at, RTREAL, scale, RTREAL, scale, RTSTR,
                    L"\\", RTNONE);
    else
        sds_command(RTSTR, L"_.INSERT", RTSTR, insert_name.c_str(), RT3DPOINT, at, RTREAL, scale, RTREAL, scale, RTREAL,
                    0.0, RTNONE);
    restore_layer(previous);
}
