// fel: electrical wiring runs whose segments carry the wire gauge and count as extended data, with
// optional gauge labels; tel: a telephone wiring run; pluz: a light point in the centre of a room;
// fluz: a row of equally spaced light points between two points.
#include <cmath>
#include <cwchar>
#include <string>

#include "annotation/texts.h"
#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"

namespace {

// This is the registered application name that heads the extended data of each wire segment.
constexpr const wchar_t* kWiringApp = L"Telmora__FIAÇÃO";
// This drawing is inserted when the PLUZ block is not yet defined.
constexpr const wchar_t* kLightBlockFile = L"C:/Quintavelo/Bib/Blo/Pluz.dwg";

// The tile key "0" to "15" indexes this table. The chosen text is written into the extended data
// and the label.
const wchar_t* const wire_gauge_table[16] = {
    L"1.5",  L"2.5",  L"4.0",  L"6.0",   L"10.0",  L"16.0",  L"25.0",  L"35.0",
    L"50.0", L"70.0", L"95.0", L"120.0", L"150.0", L"185.0", L"240.0", L"300.0",
};

// Remembered while the plug-in stays loaded.
std::wstring linetype_mode = L"C";  // "C" continuous, "H" hidden
std::wstring drawing_mode = L"L";   // "L" line segments, "A" offered by the dialog, draws nothing
std::wstring gauge_label = L"1";    // "1": each segment labelled with its gauge
// This is written as the 1070 group of every segment. The dialog always starts its qf tile at 1
// rather than at this value.
int wire_count = 1;
// While this is negative, wiring_accepted keeps the dialog open, so the table is indexed only with
// 0 to 15.
int gauge_index = -1;               // cleared at every start of fel

// sds_point is an array and cannot be assigned, so the coordinates are copied one by one.
void copy_point(const sds_point from, sds_point to) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// -------------------------------------------------------------------- fel

void gauge_clicked(sds_callback_packet* packet) {
    // The buffer has room for the keys "0" to "15" and their terminator.
    wchar_t key[3] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 3) != RTNORM) return;
    const long index = text_int(key);
    // A key outside 0 to 15 leaves the previous pick.
    if (index >= 0 && index < 16) gauge_index = int(index);
}

void linetype_clicked(sds_callback_packet* packet) {
    wchar_t key[2] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 2) == RTNORM && key[0]) linetype_mode = key;
}

void drawing_mode_clicked(sds_callback_packet* packet) {
    wchar_t key[2] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 2) == RTNORM && key[0]) drawing_mode = key;
}

void wiring_accepted(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    // The label toggle is saved before the checks, so it is remembered even when acceptance is
    // refused.
    gauge_label = tile_text(dialog, L"I", 3);
    const long wires = text_int(tile_text(dialog, L"qf", 2).c_str());
    // On either refusal the dialog stays open.
    if (wires < 1) {
        warning_box(L"Erro:\n\n\tNúmero de fios deve ser no mínimo 1");
        return;
    }
    if (gauge_index < 0) {
        warning_box(L"Atenção:\n\n\tSelecione a bitola do fio antes de premir 'Prosseguir'");
        return;
    }
    wire_count = int(wires);
    dlg_done_dialog(dialog, 1);
}

bool make_wire(const sds_point from, const sds_point to, const wchar_t* linetype, const wchar_t* gauge) {
    EntityList e;
    e.text(RTDXF0, L"LINE");
    e.text(6, linetype);
    e.text(8, L"Fiação");
    e.point(10, from);
    e.point(11, to);
    // The -3 group starts the extended data: the application name (1001), the gauge text (1000)
    // and the current wire_count (1070). cmd_fel registers the application before drawing.
    e.add(sds_buildlist(-3, 1001, kWiringApp, 1000, gauge, 1070, wire_count, RTNONE));
    return e.make();
}

// The label "#gauge" is centred (72 = 1, 73 = 2) 10 units to the left of the segment's midpoint.
// For example, for (0,0) to (100,0) the midpoint is (50,0), the angle 0, and the label sits at
// (50,10).
bool make_gauge_label(const sds_point from, const sds_point to, const wchar_t* gauge) {
    const double angle = sds_angle(from, to);
    sds_point middle{(from[0] + to[0]) / 2, (from[1] + to[1]) / 2, (from[2] + to[2]) / 2};
    sds_point at;
    sds_polar(middle, angle + M_PI / 2, 10.0, at);
    const std::wstring text = std::wstring(L"#") + gauge;
    EntityList e;
    e.text(RTDXF0, L"TEXT");
    e.text(1, text.c_str());
    e.text(8, L"FIAÇÃO");
    e.point(10, from);
    e.point(11, at);
    e.real(40, 12.5);
    e.real(50, readable_angle(angle));
    e.integer(72, 1);
    e.integer(73, 2);
    return e.make();
}

}  // namespace

void cmd_fel(const Command&) {
    // The gauge is cleared so that each run needs a fresh gauge pick.
    gauge_index = -1;
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-015.dcl", L"confios", L"Fios"}, [](sds_hdlg dialog) {
        for (int i = 0; i < 16; ++i) dlg_action_tile(dialog, format_int(i).c_str(), gauge_clicked);
        dlg_set_tile(dialog, L"qf", L"1");
        dlg_set_tile(dialog, linetype_mode.c_str(), L"1");
        dlg_set_tile(dialog, drawing_mode.c_str(), L"1");
        dlg_set_tile(dialog, L"I", gauge_label.c_str());
        for (const wchar_t* key : {L"C", L"H"}) dlg_action_tile(dialog, key, linetype_clicked);
        for (const wchar_t* key : {L"L", L"A"}) dlg_action_tile(dialog, key, drawing_mode_clicked);
        dlg_action_tile(dialog, L"accept", wiring_accepted);
    });
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\tArquivo dcl não pôde ser carregado...");
        return;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\tQuadro de diálogo não pôde ser exibido...");
        return;
    }
    if (status != 1) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    if (unit_factor == -999) units_dialog();
    const wchar_t* gauge = wire_gauge_table[gauge_index];
    // The application is registered before any line carrying its extended data is made.
    sds_regapp(kWiringApp);
    const wchar_t* linetype = L"Continuous";
    if (linetype_mode != L"C") {
        // HIDDEN is loaded from ICADISO.LIN only when it is not yet in the linetype table.
        ResbufPtr known(sds_tblsearch(L"LTYPE", L"HIDDEN", 0));
        if (!known) sds_command(RTSTR, L"_.LINETYPE", RTSTR, L"LOAD", RTSTR, L"HIDDEN", RTSTR, L"ICADISO.LIN", RTSTR, L"", RTNONE);
        linetype = L"Hidden";
    }
    // Mode "A" ends here, after the linetype setup, without drawing.
    if (drawing_mode != L"L") return;
    sds_point previous;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial : ", previous) != RTNORM) {
        sds_printf(L"\n-> Ponto inicial não fornecido...");
        return;
    }
    sds_printf(L"\n");
    ensure_layer(L"Fiação", 4);
    // Each new point makes one segment from the previous one. Enter, Esc or a failed entity ends
    // the run. The prompt numbers the points from 2.
    for (int n = 2;; ++n) {
        wchar_t prompt[48];
        std::swprintf(prompt, 48, L"\r-> Ponto número %d", n);
        sds_point next;
        if (sds_getpoint(previous, prompt, next) != RTNORM) break;
        if (!make_wire(previous, next, linetype, gauge)) break;
        // A label is made only when the toggle is "1". A failed label also ends the run.
        if (gauge_label == L"1" && !make_gauge_label(previous, next, gauge)) break;
        // The end point becomes the next start, so the segments chain.
        copy_point(next, previous);
    }
}

// -------------------------------------------------------------------- tel

void cmd_tel(const Command&) {
    sds_point previous;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial do fio telefônico : ", previous) != RTNORM) {
        sds_printf(L"\n-> Ponto inicial não fornecido...");
        return;
    }
    // TELMORA_TEL is loaded from Quintavelo.LIN only when it is missing.
    ResbufPtr known(sds_tblsearch(L"LTYPE", L"TELMORA_TEL", 0));
    if (!known)
        sds_command(RTSTR, L"_.LINETYPE", RTSTR, L"LOAD", RTSTR, L"TELMORA_TEL", RTSTR,
                    L"C:/Quintavelo/Dat/Quintavelo.LIN", RTSTR, L"", RTNONE);
    ensure_layer(L"REDE_TELEFÔNICA", 1);
    sds_printf(L"\n");
    for (int n = 2;; ++n) {
        wchar_t prompt[48];
        std::swprintf(prompt, 48, L"\r-> Ponto número %d : ", n);
        sds_point next;
        if (sds_getpoint(previous, prompt, next) != RTNORM) break;
        EntityList e;
        e.text(RTDXF0, L"LINE");
        e.text(6, L"TELMORA_TEL");
        e.text(8, L"REDE_TELEFÔNICA");
        e.point(10, previous);
        e.point(11, next);
        // Segments already made stay when a later one fails.
        if (!e.make()) break;
        copy_point(next, previous);
    }
}

// ------------------------------------------------------------------- pluz

void cmd_pluz(const Command&) {
    if (unit_factor == -999) units_dialog();
    // Without a positive unit factor the block scale would be meaningless, so the command ends.
    if (!(unit_factor > 0)) return;
    const double scale = unit_factor;
    ensure_layer(L"Pen1", 230);
    sds_printf(L"\n");
    wchar_t found[512];
    if (sds_findfile(kLightBlockFile, found, 512) != RTNORM) {
        error_box(L"Erro:\n\n\tBloco PLUZ não foi encontrado! Abortando rotina...");
        return;
    }
    sds_point a;
    while (sds_getpoint(nullptr, L"\r-> Canto A ou ENTER para encerrar : ", a) == RTNORM) {
        // The lookup is repeated each time: once the first insert from the file defines PLUZ,
        // later inserts use the block by name.
        ResbufPtr defined(sds_tblsearch(L"BLOCK", L"PLUZ", 0));
        const wchar_t* block = defined ? L"PLUZ" : kLightBlockFile;
        sds_point c;
        // Enter at corner C returns to the corner A prompt.
        if (sds_getpoint(a, L"\r-> Canto C ou ENTER para recomeçar : ", c) != RTNORM) continue;
        // The point is inserted at the midpoint of the corner diagonal. For example, A(0,0) and
        // C(400,300) give (200,150).
        sds_point centre{(a[0] + c[0]) / 2, (a[1] + c[1]) / 2, (a[2] + c[2]) / 2};
        // The insert runs at scale unit_factor and rotation 0, then CHPROP moves the last entity
        // to layer Pen1. A failed command ends the loop.
        if (sds_command(RTSTR, L"_.INSERT", RTSTR, block, RT3DPOINT, centre, RTREAL, scale, RTREAL, scale, RTREAL, 0.0,
                        RTSTR, L"_CHPROP", RTSTR, L"LAST", RTSTR, L"", RTSTR, L"LAYER", RTSTR, L"Pen1", RTSTR, L"",
                        RTNONE) != RTNORM)
            return;
    }
}

// ------------------------------------------------------------------- fluz

namespace {

// OSMODE and CLAYER as they were before the row of light points.
struct SavedRowVars {
    sds_resbuf osmode{};
    std::wstring layer = get_string_var(L"CLAYER");
    // OSMODE is read at construction, and the destructor restores it only when it came back as a
    // short.
    SavedRowVars() { sds_getvar(L"OSMODE", &osmode); }
    // The destructor runs on every return after construction, including a failed insert, so the
    // snaps and layer come back.
    ~SavedRowVars() {
        if (osmode.restype == RTSHORT) sds_setvar(L"OSMODE", &osmode);
        if (!layer.empty()) set_string_var(L"CLAYER", layer.c_str());
    }
};

// A gap: not negative, Enter for 0. False when the user cancels.
bool ask_gap(const wchar_t* prompt, double* gap) {
    // Bit 4 refuses negatives. Bit 1 is not set, so Enter is allowed and gives RTNONE, which
    // counts as 0.
    sds_initget(4, nullptr);
    const int rc = sds_getdist(nullptr, prompt, gap);
    if (rc == RTNONE) *gap = 0;
    return rc == RTNORM || rc == RTNONE;
}

}  // namespace

void cmd_fluz(const Command&) {
    if (unit_factor == -999) units_dialog();
    if (!(unit_factor > 0)) return;
    sds_point p, q;
    if (sds_getpoint(nullptr, L"\n-> Ponto de origem : ", p) != RTNORM) return;
    if (sds_getpoint(p, L"\n-> Ponto final da faixa de recursos : ", q) != RTNORM) return;
    const double d = sds_distance(p, q);
    sds_printf(L"\n-> Distância medida = %.2f : Veja solicitação a seguir...", d);
    double g1 = 0, g2 = 0;
    if (!ask_gap(L"\n-> Informe valor da lacuna inicial ou < 0.00 > ", &g1)) return;
    if (!ask_gap(L"\n-> Informe valor da lacuna final ou < 0.00 > : ", &g2)) return;
    // For example, with d = 1000 the gaps 100 and 100 pass, but 500 and 500 are refused because
    // nothing would remain between them.
    if (d <= g1 + g2 || d < g1 || d < g2) {
        warning_box(L"Erro:\n\n\tUma das lacunas ou a soma delas é maior que distância entre os pontos...");
        return;
    }
    int count = 0;
    for (;;) {
        // The prompt repeats until the count is at least 3. Enter or a smaller count asks again,
        // and any other result returns.
        const int rc = sds_getint(L"\n-> Número de recursos desejado (mínimo = 3) : ", &count);
        if (rc == RTNORM && count >= 3) break;
        if (rc != RTNORM && rc != RTNONE) return;  // Esc ends the command
    }
    const double angle = sds_angle(p, q);
    sds_point at;
    // The first point lies g1 along the direction from p to q.
    sds_polar(p, angle, g1, at);
    const double length = d - g1 - g2;
    ResbufPtr defined(sds_tblsearch(L"BLOCK", L"PLUZ", 0));
    const wchar_t* block = defined ? L"pluz" : kLightBlockFile;
    // The settings are saved before OSMODE is set to 0, so object snaps do not pull the computed
    // insertion points.
    SavedRowVars saved;
    set_short_var(L"OSMODE", 0);
    sds_printf(L"\n-> Distância entre primeiro e último recurso é de %.2f", length);
    ensure_layer(L"Pen1", 230);
    set_string_var(L"CLAYER", L"Pen1");
    // Because count is at least 3, the divisor is at least 2. For example, a length of 800 with
    // count 5 gives a spacing of 200 and points at 0, 200, …, 800 from at, so the last point lands
    // g2 before q.
    const double spacing = length / (count - 1);
    // The row inserts at a quarter of the unit factor, while pluz uses the full factor.
    const double scale = 0.25 * unit_factor;
    for (int i = 0; i < count; ++i) {
        sds_point here;
        sds_polar(at, angle, spacing * i, here);
        if (sds_command(RTSTR, L"_.INSERT", RTSTR, block, RT3DPOINT, here, RTREAL, scale, RTREAL, scale, RTREAL, 0.0,
                        RTNONE) != RTNORM)
            return;
        // After the first insert the block is defined, so later inserts use it by name.
        block = L"pluz";
    }
    sds_printf(L"\n-> %d recursos colocados, espaçados em %.2f", count, spacing);
}
