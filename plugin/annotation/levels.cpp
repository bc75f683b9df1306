// cnivel and pnivel: level marks (a block with the level as its attribute), a chain in section
// or elevation and a single mark in plan; nseq: numbers with prefix and suffix at clicked points;
// nseql: a row of numbers counting up or down along a line.
#include <cmath>
#include <cwchar>
#include <string>

#include "annotation/texts.h"
#include "architecture/arch_support.h"
#include "architecture/dialog_units.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"

namespace {

// The dialog file holds both the "nivel" dialog used by cmd_level_marks and the "numerar" dialog
// used by cmd_nseq.
constexpr const wchar_t* kLevelDialogs = L"C:/Quintavelo/Dlg/Telmora-001.dcl";

// Gives the fallback when the variable cannot be read or is not held as a short.
short get_short_var(const wchar_t* name, short fallback) {
    sds_resbuf rb{};
    if (sds_getvar(name, &rb) != RTNORM || rb.restype != RTSHORT) return fallback;
    return rb.resval.rint;
}

// ATTREQ, ATTDIA and CLAYER as they were before the level marks, put back on every way out.
struct SavedInsertVars {
    // Each member is read when the object is constructed, so the values saved are the ones in
    // force at that moment, and the destructor restores them on every return from the enclosing
    // scope. CLAYER is restored only when it was read as a non-empty name.
    short attreq = get_short_var(L"ATTREQ", 1);
    short attdia = get_short_var(L"ATTDIA", 0);
    std::wstring layer = get_string_var(L"CLAYER");
    ~SavedInsertVars() {
        set_short_var(L"ATTREQ", attreq);
        set_short_var(L"ATTDIA", attdia);
        if (!layer.empty()) set_string_var(L"CLAYER", layer.c_str());
    }
};

// Formats in decimal mode (2) with the given number of places, and uses format_real when the host
// cannot convert.
std::wstring host_real(double value, int places) {
    wchar_t text[64];
    if (sds_rtos(value, 2, places, text, 64) != RTNORM) return format_real(value, places);
    return text;
}

// ------------------------------------------------------------- level marks

std::wstring level_prefix;
// Only level_accepted sets these strings, and cmd_level_marks reads them once the dialog has been
// accepted.
std::wstring first_level;

// Accept handler for the level dialog. Only the first character of the level, after an optional
// minus sign, is checked to be a digit: "-3" and "12.5" pass, while ".5" is rejected. The prefix
// is not checked. On an error the dialog stays open and the stored values are left unchanged.
void level_accepted(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    std::wstring prefix = tile_text(dialog, L"nivel", 9);
    std::wstring level = tile_text(dialog, L"cotai", 9);
    if (sds_wcmatch(level.c_str(), L"-#*") != RTNORM && sds_wcmatch(level.c_str(), L"#*") != RTNORM) {
        error_box(L"Erro:\n\n\tVerifique dados, necessitam ambos serem numéricos!");
        return;
    }
    level_prefix = prefix;
    first_level = level;
    dlg_done_dialog(dialog, 1);
}

// Inserts the level block at `at` with `text` as its attribute; true when the host did.
bool insert_level(const wchar_t* block, const sds_point at, const std::wstring& text) {
    // Scales X and Y by dialog_unit_factor with rotation 0, then passes `text` as the answer to
    // the attribute prompt. This relies on ATTREQ being 1 and ATTDIA being 0, so the attribute is
    // asked for on the command line.
    return sds_command(RTSTR, L"_INSERT", RTSTR, block, RT3DPOINT, at, RTREAL, dialog_unit_factor, RTREAL,
                       dialog_unit_factor, RTREAL, 0.0, RTSTR, text.c_str(), RTNONE) == RTNORM;
}

}  // namespace

void cmd_level_marks(const Command& entry) {
    // An arg of 1 places a single plan mark from the PNivel block. Any other arg starts a chain of
    // section or elevation marks.
    const bool plan = entry.arg == 1;
    const wchar_t* file = plan ? L"C:/Quintavelo/Bib/Blo/Telmora-PNivel.dwg" : L"C:/Quintavelo/Bib/Blo/Telmora-Nivel.dwg";
    const wchar_t* name = plan ? L"Telmora-PNivel" : L"Telmora-Nivel";
    wchar_t found[512];
    // The external block file must be found before the dialog is shown at all.
    if (sds_findfile(file, found, 512) != RTNORM) {
        error_box(L"Erro:\n\n\tBloco externo necessário para esta rotina não encontrado!");
        return;
    }
    const int status = run_dialog({kLevelDialogs, L"nivel", L"Nivel"}, [](sds_hdlg dialog) {
        select_unit_tile(dialog);
        for (const wchar_t* key : {L"mm", L"cm", L"me"}) dlg_action_tile(dialog, key, unit_tile_action);
        dlg_action_tile(dialog, L"accept", level_accepted);
    });
    if (!dialog_accepted(status)) return;
    const double level0 = text_real(first_level.c_str());
    // A prefix shorter than two characters is dropped, so a lone "N" gives no prefix.
    const std::wstring prefix = level_prefix.size() >= 2 ? level_prefix : L"";
    // Constructed before the two set_short_var calls so that it records the user's values. Every
    // return from here on restores them.
    SavedInsertVars saved;
    set_short_var(L"ATTDIA", 0);
    set_short_var(L"ATTREQ", 1);
    sds_printf(L"\n");
    sds_point p;
    if (sds_getpoint(nullptr, L"\r-> Selecione ponto < 1 > :", p) != RTNORM) {
        sds_printf(L"\n-> Ponto não fornecido...");
        return;
    }
    ensure_layer(L"Texto", 4);
    set_string_var(L"CLAYER", L"Texto");
    // The first insertion uses the block name when the drawing already defines it, and otherwise
    // the file path, which brings the definition in. The later insertions in the loop use the name
    // only.
    ResbufPtr defined(sds_tblsearch(L"BLOCK", name, 0));
    // The first mark carries the level exactly as typed. Later marks are formatted to two places.
    if (!insert_level(defined ? name : file, p, prefix + first_level)) return;
    if (plan) return;
    // Later levels are offset by the vertical distance from the first point. For example, a first
    // level of 3 at y = 100 and a later point at y = 102.5 give 5.50.
    const double y0 = p[1];
    for (int n = 2;; ++n) {
        wchar_t prompt[96];
        if (n == 2) std::swprintf(prompt, 96, L"\r-> Selecione ponto < 2 > ou tecle enter para encerrar:");
        else std::swprintf(prompt, 96, L"\r-> Selecione ponto < %d > ou tecle enter para encerrar : ", n);
        sds_point q;
        // Rubber-bands from the previous point. Enter or Esc ends the chain.
        if (sds_getpoint(p, prompt, q) != RTNORM) break;
        const std::wstring text = prefix + host_real(level0 + (q[1] - y0), 2);
        if (!insert_level(name, q, text)) break;
        // The point just used becomes the base for the next prompt's rubber band.
        p[0] = q[0];
        p[1] = q[1];
        p[2] = q[2];
    }
}

// ------------------------------------------------------------------- nseq

namespace {

// These settings last across runs while the plug-in is loaded. The dialog is prefilled from the
// start, step, height and alignment.
std::wstring number_prefix;
std::wstring number_suffix;
std::wstring start_number = L"1";
std::wstring number_step = L"1";
std::wstring number_alignment = L"N";  // "N" as clicked, "X" in a column, "Y" in a row
double number_height = 10.0;

// The start number grows with every run; it is read whole, however long it has become.
constexpr int kStartLength = 40;

// Stores the key of the clicked radio tile. The two-character buffer fits the one-letter keys N, X
// and Y.
void alignment_clicked(sds_callback_packet* packet) {
    wchar_t key[2] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 2) == RTNORM && key[0]) number_alignment = key;
}

// The start must parse as an integer above zero, so "0" and "abc" fail. The step (read through
// text_int) and the height must also be above zero. A rejection keeps the dialog open and the
// previous values.
void numbering_accepted(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    std::wstring prefix = tile_text(dialog, L"Prefixo", 12);
    std::wstring suffix = tile_text(dialog, L"Sufixo", 12);
    std::wstring start = tile_text(dialog, L"Inicial", kStartLength);
    std::wstring step = tile_text(dialog, L"Razao", 3);
    double height = text_real(tile_text(dialog, L"hfonte", 6).c_str());
    if (!(std::wcstoll(start.c_str(), nullptr, 10) > 0) || !(text_int(step.c_str()) > 0) || !(height > 0)) {
        error_box(L"Erro:\n\n\tNúmero inicial e razão aritmética tem que ser maior que zero!");
        return;
    }
    number_prefix = prefix;
    number_suffix = suffix;
    start_number = start;
    number_step = step;
    number_height = height;
    dlg_done_dialog(dialog, 1);
}

// Makes a TEXT entity with rotation 0 at `at` on layer "Texto Vagas". Returns whether the host
// made it.
bool make_number(const std::wstring& text, const sds_point at, double height) {
    EntityList e;
    e.text(RTDXF0, L"TEXT");
    e.text(1, text.c_str());
    e.text(8, L"Texto Vagas");
    e.point(10, at);
    e.real(40, height);
    e.real(50, 0.0);
    return e.make();
}

}  // namespace

void cmd_nseq(const Command&) {
    const int status = run_dialog({kLevelDialogs, L"numerar", L"Numerar"}, [](sds_hdlg dialog) {
        // Prefills the height, alignment, start and step from the last run. The prefix and suffix
        // tiles are not set here.
        dlg_set_tile(dialog, L"hfonte", host_real(number_height, 1).c_str());
        dlg_set_tile(dialog, number_alignment.c_str(), L"1");
        dlg_set_tile(dialog, L"Inicial", start_number.c_str());
        dlg_set_tile(dialog, L"Razao", number_step.c_str());
        for (const wchar_t* key : {L"N", L"X", L"Y"}) dlg_action_tile(dialog, key, alignment_clicked);
        dlg_action_tile(dialog, L"accept", numbering_accepted);
    });
    if (!dialog_accepted(status)) return;
    // whole numbers kept as reals: exact far beyond any count of clicks
    double number = double(std::wcstoll(start_number.c_str(), nullptr, 10));
    const double step = double(text_int(number_step.c_str()));
    // The first label uses start_number as typed, cut to 70 characters. Later labels are formatted
    // with host_real at 0 places.
    std::wstring first = number_prefix + start_number + number_suffix;
    if (first.size() > 70) first.resize(70);
    sds_point p;
    // The loop runs only when a first point is given and its label is made.
    if (sds_getpoint(nullptr, L"\n-> Clique ponto de inserção : ", p) == RTNORM && make_number(first, p, number_height)) {
        // With "X" each later label keeps the first X (a column), and with "Y" it keeps the first
        // Y (a row). For example, a first click at (10,5) and a later one at (40,20) with "X"
        // places the label at (10,20).
        const double x0 = p[0], y0 = p[1];
        while (sds_getpoint(nullptr, L"\n-> Clique ponto de inserção : ", p) == RTNORM) {
            // Counts up before each later label: start 7 with step 2 gives 7, 9, 11.
            number += step;
            if (number_alignment == L"X") p[0] = x0;
            else if (number_alignment == L"Y") p[1] = y0;
            if (!make_number(number_prefix + host_real(number, 0) + number_suffix, p, number_height)) break;
        }
    }
    // The next run starts one step past the last number. After 7, 9, 11 it starts at 13. When no
    // first point was given it starts at 9.
    start_number = host_real(number + step, 0);
}

// ------------------------------------------------------------------ nseql

void cmd_nseql(const Command&) {
    // -999 marks that no unit has been chosen yet. The command ends when there is still no
    // positive unit.
    if (unit_factor == -999) units_dialog();
    if (!(unit_factor > 0)) return;
    int number = 0;
    if (sds_getint(L"\n-> Número inicial : ", &number) != RTNORM) return;
    sds_point first, second;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do PRIMEIRO número : ", first) != RTNORM) return;
    if (sds_getpoint(first, L"\n-> Ponto de inserção do SEGUNDO número : ", second) != RTNORM) return;
    // The first two points fix the angle and the spacing, so the second number lands on the second
    // point and each later one a further spacing along the same angle.
    const double direction = sds_angle(first, second);
    const double spacing = sds_distance(first, second);
    // Bit 1 refuses an empty answer, so one of the two keywords must be given. "Crescente" counts
    // up and the other counts down.
    sds_initget(1, L"Crescente Decrescente");
    wchar_t order[32] = {0};
    if (sds_getkword(L"\n-> Numerar em ordem Crescente ou Decrescente? < C D > : ", order, 32) != RTNORM) return;
    const int delta = std::wstring(order) == L"Crescente" ? 1 : -1;
    // The bits refuse empty, zero and negative answers, so the count is at least 1.
    sds_initget(1 + 2 + 4, nullptr);
    int count = 0;
    if (sds_getint(L"\n-> Informe número de degraus a numerar : ", &count) != RTNORM) return;
    ensure_layer(L"Texto Vagas", 251);
    sds_point at{first[0], first[1], first[2]};
    for (int i = 0; i < count; ++i) {
        // Text height is 10 times the unit. Counting down passes through zero into negatives:
        // start 2 with four steps down gives 2, 1, 0, -1. The first failed text ends the row.
        if (!make_number(format_int(number), at, 10 * unit_factor)) return;
        number += delta;
        sds_point next;
        sds_polar(at, direction, spacing, next);
        at[0] = next[0];
        at[1] = next[1];
        at[2] = next[2];
    }
}
