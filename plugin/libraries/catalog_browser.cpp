// The catalogue browser behind banhos, cozinhas, arvores and the other fixture, furniture and
// symbol libraries: the catalogue's list in a dialog with a slide preview of the chosen entry, the
// drawing unit and the rotation choice, then the entry's block inserted on the catalogue's layer.
// Entry i of a catalogue is the slide and block prefix + i; the entry text is only shown.
#include <cwchar>
#include <string>
#include <vector>

#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "libraries/libraries.h"
#include "libraries/library_support.h"

namespace {

struct Catalogue {
    int code;
    const wchar_t* list;
    const wchar_t* prefix;
    const wchar_t* folder;
    const wchar_t* layer;
    int colour;  // used only when the layer has to be made
};

const Catalogue kCatalogues[] = {
    {4, L"C:/Quintavelo/Dat/ban.txt", L"BAN-", L"BAN/", L"Louças", 9},
    {5, L"C:/Quintavelo/Dat/coz.txt", L"COZ-", L"COZ/", L"Louças", 9},
    {6, L"C:/Quintavelo/Dat/qua.txt", L"QUA-", L"QUA/", L"LayOut", 63},
    {7, L"C:/Quintavelo/Dat/mov.txt", L"MOV-", L"MOV/", L"LayOut", 63},
    {8, L"C:/Quintavelo/Dat/est.txt", L"EST-", L"EST/", L"LayOut", 63},
    {9, L"C:/Quintavelo/Dat/car.txt", L"CAR-", L"CAR/", L"LayOut", 13},
    {10, L"C:/Quintavelo/Dat/cam.txt", L"CAM-", L"CAM/", L"LayOut", 13},
    {11, L"C:/Quintavelo/Dat/arv.txt", L"ARV-", L"ARV/", L"Vegetação", 106},
    {12, L"C:/Quintavelo/Dat/pes.txt", L"PES-", L"PES/", L"LayOut", 13},
    {13, L"C:/Quintavelo/Dat/sim.txt", L"SIM-", L"SIM/", L"Texto", 7},
    {14, L"C:/Quintavelo/Dat/jan.txt", L"JAN-", L"JAN/", L"LayOut", 63},
    {15, L"C:/Quintavelo/Dat/pil.txt", L"PIL-", L"PIL/", L"LayOut", 63},
    {20, L"C:/Quintavelo/Dat/chu.txt", L"CHU-", L"CHU/", L"Louças", 9},
    {29, L"C:/Quintavelo/Dat/nor.txt", L"NOR-", L"NOR/", L"Texto", 7},
    {54, L"C:/Quintavelo/Dat/bar.txt", L"BAR-", L"BAR/", L"LayOut", 13},
    {55, L"C:/Quintavelo/Dat/esp.txt", L"ESP-", L"ESP/", L"Telmora-Esportes", 7},
    {56, L"C:/Quintavelo/Dat/ele.txt", L"ELE-", L"ELE/", L"Pen1", 230},
    {57, L"C:/Quintavelo/Dat/hid.txt", L"HID-", L"HID/", L"Pen1", 76},
    {65, L"C:/Quintavelo/Dat/B3d.txt", L"B3D-", L"B3D/", L"0", 7},
    {75, L"C:/Quintavelo/Dat/Den.txt", L"Den-", L"Den/", L"Telmora-Dentistas", 63},
    {76, L"C:/Quintavelo/Dat/Med.txt", L"Med-", L"Med/", L"Telmora-Médicos", 63},
};
constexpr size_t kCatalogueCount = sizeof kCatalogues / sizeof kCatalogues[0];

constexpr int kImageW = 239, kImageH = 207;
constexpr size_t kEntryChars = 50;   // shown text of an entry
constexpr long kMostEntries = 1000;  // indices 0 to 999 make names of at most 14 characters

// Unit and rotation carry over from one catalogue to the next. The chosen entry is kept per
// catalogue: a choice made in one list names nothing in another.
wchar_t scale_key[2] = L"";
double scale = 1;
wchar_t ask_rotation[2] = L"";
struct Choice {
    long index = -1;
    std::wstring block_name;
};
Choice choices[kCatalogueCount];

const Catalogue* open_catalogue = nullptr;
Choice* open_choice = nullptr;

double scale_of(const wchar_t* key) {
    if (std::wcscmp(key, L"1") == 0) return 10;
    if (std::wcscmp(key, L"3") == 0) return 0.01;
    return 1;
}

void draw_frame() {
    dlg_vector_image(2, 2, 2, 205, 1);
    dlg_vector_image(2, 2, 237, 2, 1);
    dlg_vector_image(237, 2, 237, 206, 1);
    dlg_vector_image(2, 205, 237, 205, 1);
}

void clear_preview(sds_hdlg dialog) {
    if (dlg_start_image(dialog, L"i1") != RTNORM) return;
    dlg_fill_image(0, 0, kImageW, kImageH, 188);
    draw_frame();
    dlg_end_image();
}

void unit_clicked(sds_callback_packet* packet) {
    std::wstring key = tile_key(packet);
    if (key.size() != 1) return;
    scale_key[0] = key[0];
    scale_key[1] = 0;
}

void rotation_clicked(sds_callback_packet* packet) {
    wchar_t value[4] = {0};
    dlg_get_tile(packet->dialog, L"ro", value, 4);
    ask_rotation[0] = value[0] == L'0' ? L'0' : L'1';
    ask_rotation[1] = 0;
}

void show_preview(sds_hdlg dialog) {
    if (dlg_start_image(dialog, L"i1") != RTNORM) return;
    dlg_fill_image(0, 0, kImageW, kImageH, 188);
    std::wstring slide = L"C:/Quintavelo/Sld/" + open_choice->block_name + L".sld";
    dlg_slide_image(0, 0, kImageW, kImageH, slide.c_str());
    draw_frame();
    dlg_end_image();
}

void list_clicked(sds_callback_packet* packet) {
    long index = tile_index(packet->value);
    if (index < 0 || index >= kMostEntries) return;
    open_choice->index = index;
    open_choice->block_name = open_catalogue->prefix + std::to_wstring(index);
    show_preview(packet->dialog);
}

void accept_clicked(sds_callback_packet* packet) {
    if (open_choice->index < 0) {
        error_box(L"Erro:\n\n\tVocê ainda não selecionou um bloco para inserir...");
        return;
    }
    rotation_clicked(packet);
    dlg_done_dialog(packet->dialog, 1);
}

// The catalogue's entries: every line that starts with a letter or a digit, one entry a line.
std::vector<std::wstring> entries_of(const std::vector<std::wstring>& lines, bool& cut) {
    std::vector<std::wstring> entries;
    cut = false;
    for (const std::wstring& line : lines) {
        if (!starts_entry(line)) continue;
        if (long(entries.size()) == kMostEntries) {
            cut = true;
            break;
        }
        entries.push_back(clipped(line, kEntryChars));
    }
    return entries;
}

// Shows the dialog; its status, or -1 when it ended before the user saw it.
int catalogue_dialog(const Catalogue& catalogue) {
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-001.dcl", L"biblio", L"Bib"}, [&](sds_hdlg dialog) {
        clear_preview(dialog);

        if (std::wcscmp(scale_key, L"1") != 0 && std::wcscmp(scale_key, L"2") != 0 && std::wcscmp(scale_key, L"3") != 0) {
            std::wcscpy(scale_key, L"2");
            scale = 1;
        }
        if (std::wcscmp(ask_rotation, L"0") != 0 && std::wcscmp(ask_rotation, L"1") != 0) std::wcscpy(ask_rotation, L"1");
        dlg_set_tile(dialog, L"ro", ask_rotation);
        dlg_set_tile(dialog, scale_key, L"1");

        auto lines = list_file_lines(catalogue.list);
        if (!lines) {
            dlg_done_dialog(dialog, 0);
            error_box(L"Erro:\n\n\tArquivo de dados não pôde ser lido!");
            abandon_dialog(dialog);
            return;
        }
        bool cut = false;
        std::vector<std::wstring> entries = entries_of(*lines, cut);
        fill_list_tile(dialog, L"lista", entries);
        if (cut) sds_printf(L"\n-> Atenção: somente as %ld primeiras entradas da lista podem ser escolhidas...", kMostEntries);
        // The entry kept from an earlier use of this catalogue stays chosen, so the user sees what OK inserts.
        if (open_choice->index >= long(entries.size())) open_choice->index = -1;
        if (open_choice->index >= 0) {
            dlg_set_tile(dialog, L"lista", std::to_wstring(open_choice->index).c_str());
            show_preview(dialog);
        }

        for (const wchar_t* key : {L"1", L"2", L"3"}) dlg_action_tile(dialog, key, unit_clicked);
        dlg_action_tile(dialog, L"ro", rotation_clicked);
        dlg_action_tile(dialog, L"lista", list_clicked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    return status < 0 ? -1 : status;
}

}  // namespace

void cmd_catalog(const Command& entry) {
    size_t which = kCatalogueCount;
    for (size_t i = 0; i < kCatalogueCount; ++i)
        if (kCatalogues[i].code == entry.code) which = i;
    if (which == kCatalogueCount) return;
    const Catalogue& catalogue = kCatalogues[which];
    Choice& choice = choices[which];
    open_catalogue = &catalogue;
    open_choice = &choice;

    if (!file_found(catalogue.list)) {
        error_box(L"Erro:\n\n\tArquivo de dados não foi encontrado!");
        choice.index = -1;
        return;
    }
    int status = catalogue_dialog(catalogue);
    if (status < 0) return;
    scale = scale_of(scale_key);
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }

    std::wstring file = clipped(std::wstring(L"C:/Quintavelo/Bib/") + catalogue.folder + choice.block_name + L".dwg", 50);
    if (!file_found(file)) {
        sds_printf(L"\n-> Erro: Arquivo externo não foi encontrado! : ");
        return;
    }
    std::wstring name = insertion_name(choice.block_name, file);
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Selecione o ponto de inserção : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        return;
    }
    std::wstring layer = current_layer();
    use_layer(catalogue.layer, catalogue.colour);
    if (std::wcscmp(ask_rotation, L"1") == 0)
        sds_command(RTSTR, L"_INSERT", RTSTR, name.c_str(), RT3DPOINT, at, RTREAL, scale, RTREAL, scale, RTSTR, L"\\",
                    RTNONE);
    else
        sds_command(RTSTR, L"_INSERT", RTSTR, name.c_str(), RT3DPOINT, at, RTREAL, scale, RTREAL, scale, RTREAL, 0.0,
                    RTNONE);
    restore_layer(layer);
    choice.index = -1;
}
