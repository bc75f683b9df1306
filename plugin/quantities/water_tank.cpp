// dagua: the volume of a building's water tank, echoed and kept as a report.
#include <climits>
#include <string>

#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "quantities/quantities.h"
#include "quantities/report_text.h"

namespace {

// write_report gets this path; cmd_dagua opens the same file under its backslash spelling.
constexpr const wchar_t* kReport = L"C:/Quintavelo\\Resultados\\Caixa D'Água.txt";

// Room for everything an edit box can hold, so a number is never cut to its first digits; the
// dialog file's edit_limit says how long an entry may be.
constexpr int kTileText = 133;

// Cleared in each dialog's init and set by accept. After status 1, cmd_dagua reads it to choose
// between opening the editor and showing an error.
bool report_written = false;

int tile_int(sds_hdlg dialog, const wchar_t* key) {
    wchar_t text[kTileText] = {0};
    dlg_get_tile(dialog, key, text, kTileText);
    long long value = parse_count(text);
    // Clamps the 64-bit count, so "99999999999" becomes INT_MAX rather than wrapping.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

double tile_real(sds_hdlg dialog, const wchar_t* key) {
    wchar_t text[kTileText] = {0};
    dlg_get_tile(dialog, key, text, kTileText);
    return parse_real(text);
}

void accept_clicked(sds_callback_packet* packet) {
    int units = tile_int(packet->dialog, L"nu");
    int persons = tile_int(packet->dialog, L"pu");
    double per_person = tile_real(packet->dialog, L"cp");
    double general = tile_real(packet->dialog, L"ug");
    double fire = tile_real(packet->dialog, L"ri");
    // The product is taken in long long so two large counts cannot overflow int.
    double people = double(static_cast<long long>(units) * persons);
    // Litres to cubic metres. With the defaults, 15 * 4 = 60 people; 60 * 60 + 500 + 5000 = 9100
    // L, giving 9.10 m3.
    double volume = (people * per_person + general + fire) / 1000.0;

    sds_printf(L"\n\n\n-> Volume calculado para :\n");
    sds_printf(L"\n-> Número de unidades = %d", units);
    sds_printf(L"\n-> Número de pessoas por unidade = %d", persons);
    sds_printf(L"\n-> Consumo diário por pessoa = %.2f", per_person);
    sds_printf(L"\n-> Consumo diário geral = %.2f", general);
    sds_printf(L"\n-> Reserva de incêndio = %.2f", fire);
    sds_printf(L"\n\n-> Volume calculado = %.2f m3\n\n\n", volume);

    std::wstring text = L"Caixa D'Água\n";
    text += L"Utilize fonte mono-espaçada (Fixedsys, Courier, Courier New, etc...)\n\n";
    text += L"Volume calculado para :\n";
    text += std::wstring(45, L'_') + L"\n";
    text += wformat(L"\n\tNúmero de unidades............= %d unidades", units);
    text += wformat(L"\n\tNúmero de pessoas por unidade = %d pessoas", persons);
    text += wformat(L"\n\tConsumo diário por pessoa.....= %.2f litros/pessoa", per_person);
    text += wformat(L"\n\tConsumo diário geral..........= %.2f litros/dia", general);
    text += wformat(L"\n\tReserva de incêndio...........= %.2f litros\n\n", fire);
    text += wformat(L"\n\tVolume calculado..............= %.2f m3\n\n\n", volume);
    // A failed write still closes the dialog with status 1; report_written carries the failure
    // out.
    report_written = write_report(kReport, text);

    dlg_done_dialog(packet->dialog, 1);
}

}  // namespace

void cmd_dagua(const Command&) {
    const wchar_t* path = L"C:/Quintavelo/Dlg/Telmora-013.dcl";
    wchar_t found[512] = {0};
    // The resolved path in `found`, not the literal, is what the dialog loads.
    if (sds_findfile(path, found, 512) != RTNORM) {
        warning_box(L"Erro:\n\n\tArquivo dcl não encontrado!");
        return;
    }
    const int status = run_dialog({found, L"caixa", L"Cxdagua"}, [&](sds_hdlg dialog) {
        // The defaults are set again on every run; earlier entries are not kept.
        dlg_set_tile(dialog, L"nu", L"15");
        dlg_set_tile(dialog, L"pu", L"4");
        dlg_set_tile(dialog, L"cp", L"60");
        dlg_set_tile(dialog, L"ug", L"500");
        dlg_set_tile(dialog, L"ri", L"5000");
        dlg_action_tile(dialog, L"accept", accept_clicked);
        report_written = false;
    });
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\n\tNão foi possível carregar o arquivo dcl desta rotina...");
        return;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\tQuadro de diálogo necessário não está no arquivo dcl!");
        return;  // the file is unloaded on the way out
    }

    // Statuses other than 0 and 1 end the command without a message.
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
    } else if (status == 1) {
        // A report that could not be written is said so; the editor would only show an old one.
        if (report_written)
            shell_open(L"NOTEPAD.EXE", L"C:\\Quintavelo\\Resultados\\Caixa D'Água.txt", nullptr, SW_SHOWMAXIMIZED);
        else
            error_box(L"Erro:\n\n\tNão foi possível gravar o relatório C:\\Quintavelo\\Resultados\\Caixa D'Água.txt...");
    }
}
