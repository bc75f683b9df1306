// Commands the dispatcher carries out itself: fixed host commands, Lisp expressions, program
// launchers, help, message boxes, c:minusc and kze_alert.
#include <string>
#include <vector>

#include "frame/command_table.h"
#include "frame/host.h"

namespace {
// The address printed by c:quintavelohelp.
constexpr const wchar_t* kUpdatePage = L"www.quintavelo.com.br/atualizacao";
}  // namespace

// entry.text holds the answers separated by line feeds; an empty piece is an Enter.
void run_host_command_list(const Command& entry) {
    std::wstring text = entry.text;
    ResbufPtr head;
    sds_resbuf* tail = nullptr;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(L'\n', start);
        std::wstring piece = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        sds_resbuf* rb = sds_buildlist(RTSTR, piece.c_str(), RTNONE);
        if (!rb) return;
        if (tail) tail->rbnext = rb;
        else head.reset(rb);
        tail = rb;
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    sds_cmd(head.get());
}

void run_lisp_text(const Command& entry) { sds_sendmessage(entry.text); }

void run_program(const Command& entry) {
    // c:comandos passes empty parameters and folder; the others pass none.
    if (entry.arg == 1) shell_open(entry.text, L"", L"", SW_SHOWNORMAL);
    else shell_open(entry.text, nullptr, nullptr, SW_SHOWNORMAL);
}

void run_help_start(const Command& entry) {
    shell_open(entry.arg == 0 ? L"hh.exe" : L"HH.exe", entry.text, L"", SW_SHOWMAXIMIZED);
    if (entry.arg == 0) sds_printf(L"\n-> Para atualização, visite %s", kUpdatePage);
}

void run_message_box(const Command& entry) {
    if (entry.arg == 0) MessageBoxW(nullptr, entry.text, kProductTitle, MB_ICONWARNING | MB_TOPMOST);
    else MessageBoxW(nullptr, entry.text, L"Dravik Software", MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
}

void run_minusc(const Command&) {
    ResbufPtr filter(sds_buildlist(RTDXF0, L"TEXT", RTNONE));
    modify_selected(L"\n-> Selecione 'Text' para passar para minúsculas : ", filter.get(),
                    L"Erro:\n\n\tNenhum 'TEXT' ou 'MTEXT' selecionado...", [](sds_resbuf* data) {
                        for (sds_resbuf* rb = data; rb; rb = rb->rbnext) {
                            if (rb->restype != 1 || !rb->resval.rstring) continue;
                            for (wchar_t* c = rb->resval.rstring; *c; ++c) *c = wchar_t(sds_tolower(*c));
                        }
                        return true;
                    });
}

void run_kze_alert(const Command&) {
    ResbufPtr args(sds_getargs());
    if (!args || args->restype != RTSTR || !args->resval.rstring) return;
    warning_box(args->resval.rstring);
}
