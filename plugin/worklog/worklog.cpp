/*
 * Records the start and end of a work session in one shared log file, and opens a per-drawing
 * checklist text file in an external editor. cmd_work_log reads host variables, builds a four-line
 * record stamped by work_log_stamp and appends it; after an exit record it may save the drawing
 * and close the host through save_and_quit. cmd_check_list checks name lengths, derives the path
 * with check_list_path, creates the file when the host cannot find it, then opens the editor on
 * it.
 */
#include "worklog/worklog.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "frame/host.h"
#include "frame/text_file.h"

namespace {

constexpr const wchar_t* kLogFile = L"C:/Quintavelo/Ctr/Ctr.txt";
constexpr const wchar_t* kEditor = L"C:/Quintavelo/Exe/Check_list.exe";

constexpr size_t kMostPrefix = 400;
constexpr size_t kMostName = 250;
constexpr size_t kMostCheckList = 250;

// Any failed read or non-short result gives the fallback; a string result is freed first so it is
// not leaked.
short get_short_var(const wchar_t* name, short fallback) {
    sds_resbuf rb{};
    if (sds_getvar(name, &rb) != RTNORM) return fallback;
    if (rb.restype == RTSHORT) return rb.resval.rint;
    if (rb.restype == RTSTR) sds_freestr(rb.resval.rstring);
    return fallback;
}

// Saves the drawing and closes the host. The host is closed only after a save that worked:
// quitting after a failed save would lose the work.
void save_and_quit() {
    if (sds_command(RTSTR, L"_.QSAVE", RTNONE) != RTNORM) {
        warning_box(L"Erro:\n\n\tO desenho não foi salvo. O programa continuará aberto...");
        return;
    }
    sds_command(RTSTR, L"_.QUIT", RTSTR, L"NO", RTNONE);
}

}  // namespace

std::wstring work_log_stamp(double cdate) {
    // Fields come from the number, not from the digits of a printed real: 9:05 stored as
    // 20201214.0904999... must still read 09:05. Seconds round to the nearest one, which never
    // reaches the minutes (at most "60" seconds).
    double day_part = std::floor(cdate);
    long long date = static_cast<long long>(day_part);
    // Example: 20201214.0904999 gives a fraction of 0.0904999, times 1e6 is 90499.9, which rounds
    // to 90500, so hour 9 and minute 5.
    long long clock = std::llround((cdate - day_part) * 1e6);
    // Example: 20201214 splits into year 2020, month 12, day 14.
    int year = int(date / 10000), month = int(date / 100 % 100), day = int(date % 100);
    int hour = int(clock / 10000), minute = int(clock / 100 % 100);
    wchar_t text[64];
    std::swprintf(text, 64, L"%02d:%02d , %02d/%02d/%04d", hour, minute, day, month, year);
    return text;
}

std::wstring check_list_path(const std::wstring& prefix, const std::wstring& name) {
    size_t dot = name.find_last_of(L'.');
    size_t separator = name.find_last_of(L"/\\");
    std::wstring stem = name;
    // The dot counts only after the last separator, so "a.b/plan" keeps its whole name; prefix
    // "D:/x/" with "plan.dwg" gives "D:/x/plan.txt".
    if (dot != std::wstring::npos && (separator == std::wstring::npos || dot > separator)) stem.resize(dot);
    return prefix + stem + L".txt";
}

void cmd_work_log(const Command& entry) {
    bool exit_record = entry.arg == 2;
    // A DWGTITLED of 0, or one that cannot be read, stops the command before anything is written.
    if (get_short_var(L"DWGTITLED", 0) == 0) {
        warning_box(L"Erro:\n\n\tEste arquivo ainda não foi salvo...");
        return;
    }
    double cdate = get_real_var(L"CDATE", 0);
    std::wstring path = get_string_var(L"DWGPREFIX") + get_string_var(L"DWGNAME");
    std::wstring login = get_string_var(L"LOGINNAME");
    std::wstring when = exit_record ? L"Hora e data de saida : " : L"Hora e data de entrada : ";
    // The record ends with an empty line that separates it from the next one.
    std::vector<std::wstring> record{path, L"Usuário logado : " + login, when + work_log_stamp(cdate), L""};
    if (!append_text_lines(kLogFile, record)) {
        warning_box(L"Erro:\n\n\tNão foi possível abrir o arquivo de dados para escrita...");
        return;
    }
    if (!exit_record) {
        warning_box(L"Atenção:\n\n\tHora de início escrito no arquivo C:\\Quintavelo\\Ctr\\Ctr.txt");
        return;
    }
    warning_box(L"Atenção:\n\n\tHora de saida escrito no arquivo C:\\Quintavelo\\Ctr\\Ctr.txt");
    sds_initget(RSG_NONULL, L"Sim Não");
    wchar_t answer[32] = {0};
    int status = sds_getkword(L"\n-> Deseja encerrar o Cadian 2020 agora? < Sim Não > : ", answer, 32);
    // CMDACTIVE is read right after the prompt; a value of 1 blocks the quit below.
    short active = get_short_var(L"CMDACTIVE", 0);
    // Only an answer starting with "Sim" goes on; a failed or cancelled prompt leaves the host
    // open.
    if (status != RTNORM || std::wcsncmp(answer, L"Sim", 3) != 0) return;
    if (active == 1) {
        warning_box(L"Erro:\n\n\tUm comando está ativo, não há como encerrar o Cadian 2020. Você deverá fazê-lo "
                    L"manualmente...");
        return;
    }
    save_and_quit();
}

void cmd_check_list(const Command&) {
    std::wstring prefix = get_string_var(L"DWGPREFIX");
    std::wstring name = get_string_var(L"DWGNAME");
    // The prefix and name are checked before joining, then the joined path is checked against its
    // own limit.
    if (prefix.size() > kMostPrefix) {
        error_box(L"Erro:\n\n\tPath para o dwg não pode ter mais de 400 caracteres...");
        return;
    }
    if (name.size() > kMostName) {
        error_box(L"Erro:\n\n\tNome do dwg não pode ter mais de 250 caracteres...");
        return;
    }
    std::wstring path = check_list_path(prefix, name);
    if (path.size() > kMostCheckList) {
        error_box(L"Erro:\n\n\tPath do arquivo de check_list não pode ter mais de 250 caracteres...");
        return;
    }
    // The 512 extra characters leave room for the full path that sds_findfile writes back.
    std::vector<wchar_t> found(path.size() + 512);
    if (sds_findfile(path.c_str(), found.data(), int(found.size())) != RTNORM) {
        // The two-line header is written only when the file is not found, so an existing checklist
        // keeps its content.
        if (!write_text_file(path.c_str(), {L"Arquivo de check_list para", path})) {
            error_box(L"Erro:\n\n\tNão foi possível criar o arquivo de log...");
            return;
        }
    }
    shell_open(kEditor, path.c_str(), nullptr, SW_SHOWNORMAL);
}
