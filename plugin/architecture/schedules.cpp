// contajanela, contaporta: a schedule table of the window (J1 ... J1000) or door (P1 ... P1000)
// code texts written in the drawing, as a column of attributed blocks; cblocos: how many
// insertions of each block definition the drawing holds.
//
// Both read the drawing once: one filtered selection of the whole drawing, then a count per
// code or per block name. Names and codes are compared literally (block names such as *U12 or
// ones holding '#' are not patterns), ignoring case as the host's filters do.
#include <cwchar>
#include <string>
#include <unordered_map>
#include <vector>

#include "architecture/arch_support.h"
#include "architecture/architecture.h"
#include "frame/host.h"
#include "frame/units_layers.h"

namespace {

constexpr int kLastCode = 1000;

struct ScheduleKind {
    wchar_t letter;
    const wchar_t* title_file_test;
    const wchar_t* row_file_test;
    const wchar_t* filter;
    const wchar_t* none_found;
    const wchar_t* prompt;
    const wchar_t* progress;
    bool progress_first;  // printed before the attribute variables are set
    const wchar_t* title;
    const wchar_t* title_command;
    const wchar_t* row_command;
    const wchar_t* row_finish;
};

const ScheduleKind kDoors = {
    L'P',
    L"C:/Quintavelo/Bib/blo/Tabela01P.dwg",
    L"C:/Quintavelo/Bib/blo/Tabela02P.dwg",
    L"P#*",
    L"Erro:\n\n\tTextos P#* (especificações de portas) não encontrados...",
    L"\n-> Ponto de inserção da tabela de portas : ",
    L"\n-> Aguarde scan de P1 a P1000\n",
    true,
    L"Tabela de Esquadrias - PORTAS",
    L"_.-INSERT",
    L"_.INSERT",
    L"M",
};

const ScheduleKind kWindows = {
    L'J',
    L"C:/Quintavelo/Bib/blo\\Tabela01P.dwg",
    L"C:/Quintavelo/Bib/blo\\Tabela02P.dwg",
    L"J#*",
    L"Erro:\n\n\tTextos J#* (especificações de janelas) não encontrados...",
    L"\n-> Ponto de inserção da tabela de janelas : ",
    L"\n-> Aguarde scan de J1 a J1000\n",
    false,
    L"Tabela de Esquadrias - JANELAS",
    L"_.INSERT",
    L"_.-INSERT",
    L"Alumínio e vidro",
};

// The code number a text stands for (the letter in either case, then 1 ... 1000 in decimal
// without leading zeros), or 0 when it is no code.
int code_number(const wchar_t* text, wchar_t letter) {
    if (!text || (text[0] != letter && text[0] != wchar_t(letter - L'A' + L'a'))) return 0;
    const wchar_t* digits = text + 1;
    if (digits[0] < L'1' || digits[0] > L'9') return 0;
    int value = 0;
    for (const wchar_t* c = digits; *c; ++c) {
        if (*c < L'0' || *c > L'9') return 0;
        value = value * 10 + (*c - L'0');
        if (value > kLastCode) return 0;
    }
    return value;
}

const wchar_t* text_of(const sds_resbuf* list, int code) {
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == code) return rb->resval.rstring;
    return nullptr;
}

std::wstring upper_case(const wchar_t* text) {
    std::wstring s = text ? text : L"";
    if (!s.empty()) sds_xstrcase(s.data());
    return s;
}

short get_short_var(const wchar_t* name) { return short(get_real_var(name, 0)); }

void insert_row(const wchar_t* command, const wchar_t* block, const sds_point at, double f, const wchar_t* a1,
                const wchar_t* a2, const wchar_t* a3, const wchar_t* a4) {
    sds_command(RTSTR, command, RTSTR, block, RT3DPOINT, at, RTREAL, f, RTREAL, f, RTREAL, 0.0, RTSTR, a1, RTSTR, a2,
                RTSTR, a3, RTSTR, a4, RTNONE);
}

void run_schedule(const ScheduleKind& kind) {
    wchar_t found[512];
    if (sds_findfile(kind.title_file_test, found, 512) != RTNORM ||
        sds_findfile(kind.row_file_test, found, 512) != RTNORM) {
        error_box(L"Erro:\n\n\tBlocos atributados para esta rotina não foram encontrados...");
        return;
    }
    SelectionSet texts;
    {
        ResbufPtr filter(sds_buildlist(RTDXF0, L"TEXT", 1, kind.filter, RTNONE));
        texts.held = sds_ssget(L"X", nullptr, nullptr, filter.get(), texts.name) == RTNORM;
    }
    if (!texts.held) {
        error_box(kind.none_found);
        return;
    }
    sds_point at;
    if (sds_getpoint(nullptr, kind.prompt, at) != RTNORM) return;
    if (unit_factor == -999) unit_factor = units_dialog();
    const double f = unit_factor;

    const short attdia = get_short_var(L"ATTDIA"), attreq = get_short_var(L"ATTREQ");
    if (kind.progress_first) sds_printf(L"%s", kind.progress);
    set_short_var(L"ATTDIA", 0);
    set_short_var(L"ATTREQ", 1);
    if (!kind.progress_first) sds_printf(L"%s", kind.progress);

    // One pass over the code texts: how many of each code.
    std::vector<long> counts(kLastCode + 1, 0);
    long members = 0;
    sds_sslength(texts.name, &members);
    for (long i = 0; i < members; ++i) {
        sds_name entity;
        if (sds_ssname(texts.name, i, entity) != RTNORM) continue;
        ResbufPtr data(sds_entget(entity));
        if (int n = code_number(text_of(data.get(), 1), kind.letter)) ++counts[size_t(n)];
    }

    ResbufPtr title_block(sds_tblsearch(L"BLOCK", L"Tabela01P", 0));
    sds_command(RTSTR, kind.title_command, RTSTR,
                title_block ? L"Tabela01P" : L"C:/Quintavelo/Bib/Blo/Tabela01P.dwg", RT3DPOINT, at, RTREAL, f,
                RTREAL, f, RTREAL, 0.0, RTSTR, kind.title, RTNONE);
    sds_point row{at[0], at[1] - 25 * f, at[2]};
    ResbufPtr row_block(sds_tblsearch(L"BLOCK", L"Tabela02P", 0));
    insert_row(L"_.INSERT", row_block ? L"Tabela02P" : L"C:/Quintavelo/Bib/Blo/Tabela02P.dwg", row, f, L"Código",
               L"Dimens.", L"Quant.", L"Especificação");
    row[1] -= 25 * f;
    for (int n = 1; n <= kLastCode; ++n) {
        if (counts[size_t(n)] == 0) continue;
        std::wstring code = kind.letter + format_int(n);
        insert_row(kind.row_command, L"Tabela02P", row, f, code.c_str(), L"x", format_int(counts[size_t(n)]).c_str(),
                   kind.row_finish);
        row[1] -= 25 * f;
    }
    set_short_var(L"ATTREQ", attreq);
    set_short_var(L"ATTDIA", attdia);
}

}  // namespace

void cmd_opening_schedule(const Command& entry) {
    run_schedule(entry.arg == 1 ? kWindows : kDoors);
    sds_retvoid();
}

void cmd_cblocos(const Command&) {
    std::vector<std::wstring> names;
    for (ResbufPtr record(sds_tblnext(L"BLOCK", 1)); record; record.reset(sds_tblnext(L"BLOCK", 0)))
        if (const wchar_t* name = text_of(record.get(), 2)) names.emplace_back(name);
    if (names.empty()) {
        sds_printf(L"\n-> Não existem blocos em seu desenho...");
        sds_retvoid();
        return;
    }
    // One pass over the insertions: how many of each block, by name.
    std::unordered_map<std::wstring, long> counts;
    {
        SelectionSet inserts;
        ResbufPtr filter(sds_buildlist(RTDXF0, L"INSERT", RTNONE));
        inserts.held = sds_ssget(L"X", nullptr, nullptr, filter.get(), inserts.name) == RTNORM;
        long members = 0;
        if (inserts.held) sds_sslength(inserts.name, &members);
        for (long i = 0; i < members; ++i) {
            sds_name entity;
            if (sds_ssname(inserts.name, i, entity) != RTNORM) continue;
            ResbufPtr data(sds_entget(entity));
            if (const wchar_t* block = text_of(data.get(), 2)) ++counts[upper_case(block)];
        }
    }
    bool first = true;
    for (const std::wstring& name : names) {
        auto it = counts.find(upper_case(name.c_str()));
        if (it == counts.end() || it->second == 0) continue;
        if (first) sds_printf(L"\n-> Resultado da contagem de blocos:\n");
        first = false;
        sds_printf(L"\n-> Encontrados [%d] blocos [%s]", int(it->second), name.c_str());
    }
    sds_printf(L"\n");
    sds_retvoid();
}
