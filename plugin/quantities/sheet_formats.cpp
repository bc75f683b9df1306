// formatos: the border of an ISO A sheet; formatos2: a sheet drawing with its title block.
// Both scale the sheet to the drawing unit and the plot scale chosen in one shared dialog.
#include <cwchar>
#include <string>
#include <vector>

#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/text_file.h"
#include "quantities/quantities.h"
#include "quantities/report_text.h"

namespace {

// Settings shared by both commands while the plug-in stays loaded. The sheet index is kept whole:
// the list of formatos2 may hold 150 sheets.
wchar_t sheet_index[16] = L"0";
double sheet_unit = 1.0;    // drawing units per centimetre
double sheet_scale = 50.0;  // plot scale denominator

// How many entries the open dialog's list holds.
long list_size = 0;

struct Sheet {
    double width, height;  // centimetres
};
const Sheet kSheets[] = {{118.8, 84}, {84, 59.4}, {59.4, 42}, {42, 29.7}, {29.7, 21}};

const wchar_t* const kUnitKeys[] = {L"10.0", L"1.00", L"0.01"};

// The stored index as a number, or -1 when it is not one.
long stored_index() {
    const wchar_t* p = sheet_index;
    if (*p < L'0' || *p > L'9') return -1;
    long long value = parse_count(p);
    return value > 100000 ? -1 : long(value);
}

void list_clicked(sds_callback_packet* packet) {
    wchar_t value[16] = {0};
    dlg_get_tile(packet->dialog, L"formatos", value, 16);
    std::wcsncpy(sheet_index, value, 15);
    sheet_index[15] = 0;
}

void unit_clicked(sds_callback_packet* packet) {
    wchar_t key[6] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 6) != RTNORM) return;
    sheet_unit = parse_real(key);
}

void accept_clicked(sds_callback_packet* packet) {
    wchar_t text[64] = {0};
    dlg_get_tile(packet->dialog, L"escala", text, 64);
    sheet_scale = parse_real(text);
    long index = stored_index();
    bool index_set = list_size < 0 ? sheet_index[0] != 0 : index >= 0 && index < list_size;
    if (index_set && sheet_scale > 0) {
        dlg_done_dialog(packet->dialog, 1);
        return;
    }
    error_box(L"Erro:\n\n\tPor favor, selecione o formato e/ou\n\tentre com a escala corretamente...");
}

// The shared dialog. `names` fills the list of formatos2 (null for formatos, whose list comes
// from the dialog file). Returns the dialog's status, or -1 when the dialog could not be shown.
int sheet_dialog(const wchar_t* name, const std::vector<std::wstring>* names) {
    double tilemode = get_real_var(L"TILEMODE", 1);
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-008.dcl", name, L"Formatos"}, [&](sds_hdlg dialog) {
        if (sheet_unit == 10) dlg_set_tile(dialog, L"10.0", L"1");
        else if (sheet_unit == 1) dlg_set_tile(dialog, L"1.00", L"1");
        else if (sheet_unit == 0.01) dlg_set_tile(dialog, L"0.01", L"1");
        if (tilemode == 0) {
            // Paper space: the sheet at true size in millimetres.
            sheet_unit = 10;
            sheet_scale = 1;
            dlg_set_tile(dialog, L"10.0", L"1");
            dlg_set_tile(dialog, L"escala", L"1");
            dlg_mode_tile(dialog, L"radios", SDS_MODE_DISABLE);
            for (const wchar_t* key : kUnitKeys) dlg_mode_tile(dialog, key, SDS_MODE_DISABLE);
            dlg_mode_tile(dialog, L"escala", SDS_MODE_DISABLE);
        } else {
            dlg_mode_tile(dialog, L"radios", SDS_MODE_ENABLE);
            for (const wchar_t* key : kUnitKeys) dlg_mode_tile(dialog, key, SDS_MODE_ENABLE);
            dlg_mode_tile(dialog, L"escala", SDS_MODE_ENABLE);
        }
        if (names) {
            dlg_start_list(dialog, L"formatos", SDS_LIST_NEW, 0);
            for (const std::wstring& n : *names) dlg_add_list(n.c_str());
            dlg_end_list();
            // formatos2 reads an index beyond its list as an empty name
            list_size = -1;
        } else {
            list_size = long(sizeof kSheets / sizeof kSheets[0]);
        }
        dlg_set_tile(dialog, L"formatos", sheet_index);

        dlg_action_tile(dialog, L"formatos", list_clicked);
        if (!names)
            for (const wchar_t* key : kUnitKeys) dlg_action_tile(dialog, key, unit_clicked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    if (status == kDialogFileFailed) return -1;
    if (status == kDialogMissing) return -1;
    if (status == 0) sds_printf(L"\n-> Cancelado...");
    return status;
}

}  // namespace

void cmd_formatos(const Command&) {
    if (sheet_dialog(L"formatos", nullptr) != 1) return;
    long index = stored_index();
    if (index < 0 || index >= long(sizeof kSheets / sizeof kSheets[0])) return;
    const Sheet& sheet = kSheets[index];
    sds_point corner = {0, 0, 0};
    if (sds_getpoint(nullptr, L"\n-> Canto inferior esquerdo da moldura (0,0,0) : ", corner) != RTNORM)
        corner[0] = corner[1] = corner[2] = 0;
    double k = sheet_unit * sheet_scale;
    double x = corner[0], y = corner[1], z = corner[2];
    sds_point a = {x, y, z}, b = {x + sheet.width * k, y, z}, c = {x + sheet.width * k, y + sheet.height * k, z},
              d = {x, y + sheet.height * k, z};
    sds_command(RTSTR, L"_.PLINE", RT3DPOINT, a, RT3DPOINT, b, RT3DPOINT, c, RT3DPOINT, d, RTSTR, L"CLOSE", RTNONE);
}

void cmd_formatos2(const Command&) {
    auto lines = read_text_lines(L"C:/Quintavelo/For/Formatos.dat");
    if (!lines) {
        error_box(L"Erro:\n\n\nNão foi possível ler o arquivo C:\\Quintavelo\\For\\Formatos.dat...");
        return;
    }
    std::vector<std::wstring> names;
    for (const std::wstring& line : *lines) {
        if (names.size() >= 150) break;
        std::wstring name = line.substr(0, 98);
        if (name.size() < 5) continue;
        names.push_back(name);
    }
    if (sheet_dialog(L"formatos2", &names) != 1) return;

    long index = stored_index();
    std::wstring name = index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : L"";
    std::wstring path = L"C:/Quintavelo/For/" + name + L".dwg";
    double factor = sheet_unit / 10.0 * sheet_scale;

    std::wstring block;
    ResbufPtr defined(name.empty() ? nullptr : sds_tblsearch(L"BLOCK", name.c_str(), 0));
    if (defined) {
        block = name;
    } else {
        wchar_t found[512] = {0};
        if (sds_findfile(path.c_str(), found, 512) != RTNORM) {
            error_box(L"Erro:\n\n\n\tFormato não encontrado em \"C:\\Quintavelo\\For\\\"\n\te bloco inexistente em seu desenho!");
            return;
        }
        block = path;
    }
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do formato : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        return;
    }
    double attreq = get_real_var(L"ATTREQ", 1);
    double attdia = get_real_var(L"ATTDIA", 0);
    set_short_var(L"ATTREQ", 1);
    set_short_var(L"ATTDIA", 1);
    sds_command(RTSTR, L"_.INSERT", RTSTR, block.c_str(), RT3DPOINT, at, RTREAL, factor, RTREAL, factor, RTREAL, 0.0,
                RTNONE);
    set_short_var(L"ATTREQ", short(attreq));
    set_short_var(L"ATTDIA", short(attdia));
}
