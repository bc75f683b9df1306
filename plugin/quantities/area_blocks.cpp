// a_cnt, a_dem, a_des, a_con, a_per: mark a closed region with its area-kind block;
// a_liq, a_bru: report of the areas to count and to deduct; larea: report of all five kinds.
#include <cwchar>
#include <string>
#include <vector>

#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "quantities/quantities.h"
#include "quantities/report_text.h"

namespace {

// One area kind that can be marked, as a command selects it.
struct AreaKind {
    // The command argument that selects this kind. Arguments 5 and 6 go to the net report instead.
    int arg;
    // The key of this kind's tile in the classification dialog.
    wchar_t letter;
    // The block name. mark_area looks it up in the drawing first and otherwise inserts it from
    // file.
    const wchar_t* block;
};

const AreaKind kKinds[] = {
    {1, L'A', L"Telmora_ACONSTRUIR"}, {2, L'B', L"Telmora_ADEMOLIR"}, {3, L'C', L"Telmora_ADESCONTAR"},
    {4, L'D', L"Telmora_ACONTAR"},    {7, L'E', L"Telmora_PERMEAVEL"},
};

// Remembered while the plug-in stays loaded.
wchar_t unit_key = L'2';
// Only used to preset a tile. mark_area sets it to its own kind before each showing, and the block
// inserted is always that kind's block.
wchar_t kind_key = L'A';
// Filled from the comp tile on accept. It becomes the first attribute value of the inserted block.
wchar_t description[50] = L"";

void kind_clicked(sds_callback_packet* packet) {
    wchar_t key[2] = {0};
    // Only the first character of the tile's key attribute is kept; a failed read leaves the
    // earlier choice.
    if (dlg_get_attr_string(packet->tile, L"key", key, 2) == RTNORM) kind_key = key[0];
}

void unit_clicked(sds_callback_packet* packet) {
    wchar_t key[2] = {0};
    // mark_area reads '1' as millimetres and '2' as centimetres; every other key is treated as
    // metres.
    if (dlg_get_attr_string(packet->tile, L"key", key, 2) == RTNORM) unit_key = key[0];
}

void accept_clicked(sds_callback_packet* packet) {
    // The description is read only on accept, so a cancel leaves it empty.
    dlg_get_tile(packet->dialog, L"comp", description, 50);
    dlg_done_dialog(packet->dialog, 1);
}

// The classification dialog; its status, or -1 when it could not be shown.
int kind_dialog() {
    const wchar_t* path = L"C:/Quintavelo/Dlg/Telmora-013.dcl";
    wchar_t found[512] = {0};
    // The dialog file is looked up on the search path, and the path found is the one loaded.
    if (sds_findfile(path, found, 512) != RTNORM) {
        warning_box(L"Erro:\n\n\tArquivo dcl não encontrado...");
        return -1;
    }
    const int status = run_dialog({found, L"calcular_areas", L"AreaDiv"}, [&](sds_hdlg dialog) {
        for (const wchar_t* key : {L"A", L"B", L"C", L"D", L"E"}) dlg_action_tile(dialog, key, kind_clicked);
        for (const wchar_t* key : {L"1", L"2", L"3"}) dlg_action_tile(dialog, key, unit_clicked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
        wchar_t unit_tile[2] = {unit_key, 0};
        wchar_t kind_tile[2] = {kind_key, 0};
        // The remembered keys are also the tile names, so setting those tiles to 1 marks the
        // remembered unit and kind.
        dlg_set_tile(dialog, unit_tile, L"1");
        dlg_set_tile(dialog, kind_tile, L"1");
    });
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\n\tNão foi possível carregar o arquivo dcl desta rotina...");
        return -1;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\tQuadro de diálogo necessário não está no arquivo dcl!");
        return -1;
    }
    return status;
}

void mark_area(const AreaKind& kind) {
    // Cleared first, so a description from an earlier mark never reaches this block.
    description[0] = 0;
    kind_key = kind.letter;
    std::wstring insertion = kind.block;
    {
        ResbufPtr defined(sds_tblsearch(L"BLOCK", kind.block, 0));
        // An undefined block is inserted from its file under the BLO folder, which also defines it
        // in the drawing.
        if (!defined) insertion = std::wstring(L"C:/Quintavelo\\BLO\\") + kind.block;
    }
    int status = kind_dialog();
    if (!dialog_accepted(status)) return;
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Clique no interior da área a calcular : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto interno não fornecido...");
        return;
    }
    sds_name marker;
    {
        // A POINT is made as the newest entity before BOUNDARY runs. If entlast still returns this
        // point afterwards, no boundary was made.
        ResbufPtr point(sds_buildlist(RTDXF0, L"POINT", 10, at, RTNONE));
        if (!point || sds_entmake(point.get()) != RTNORM || sds_entlast(marker) != RTNORM) return;
    }
    std::wstring previous_layer = get_string_var(L"CLAYER");
    ensure_layer(L"Áreas", 5);
    set_string_var(L"CLAYER", L"Áreas");
    // Puts the saved layer back on every exit after the switch; an empty saved name is left alone.
    auto restore_layer = [&] {
        if (!previous_layer.empty()) set_string_var(L"CLAYER", previous_layer.c_str());
    };

    // The empty string ends BOUNDARY after one internal point. The new outline is drawn on layer
    // Áreas and stays in the drawing.
    sds_command(RTSTR, L"-BOUNDARY", RT3DPOINT, at, RTSTR, L"", RTNONE);
    sds_name boundary;
    if (sds_entlast(boundary) != RTNORM || same_entity(boundary, marker)) {
        warning_box(L"Erro:\n\n\tBoundary não pôde ser criada...");
        sds_entdel(marker);
        restore_layer();
        return;
    }
    // The marker is removed on the error path and on this one.
    sds_entdel(marker);
    sds_resbuf value{};
    if (sds_command(RTSTR, L"_.AREA", RTSTR, L"ENTITY", RTENAME, boundary, RTNONE) != RTNORM ||
        sds_getvar(L"AREA", &value) != RTNORM || value.restype != RTREAL) {
        // A string result from getvar is freed before leaving.
        if (value.restype == RTSTR && value.resval.rstring) sds_freestr(value.resval.rstring);
        restore_layer();
        return;
    }
    double area = value.resval.rreal;
    double scale = 0.01;
    // AREA is in square drawing units. With millimetres, 2,500,000 becomes 2.5 and the block is
    // scaled by 10. With metres or any other key, the area is unchanged and the scale is 0.01.
    if (unit_key == L'1') {
        area /= 1000000.0;
        scale = 10;
    } else if (unit_key == L'2') {
        area /= 10000.0;
        scale = 1;
    }
    std::wstring area_text = decimal_text(area, 3) + L"m2";

    // The old values are saved before the change. ATTDIA 0 and ATTREQ 1 make INSERT ask for
    // attribute values on the command line, so the two trailing strings fill the description and
    // the area text.
    double attreq = get_real_var(L"ATTREQ", 1);
    double attdia = get_real_var(L"ATTDIA", 0);
    set_short_var(L"ATTDIA", 0);
    set_short_var(L"ATTREQ", 1);
    sds_command(RTSTR, L"_.INSERT", RTSTR, insertion.c_str(), RT3DPOINT, at, RTREAL, scale, RTREAL, scale, RTREAL, 0.0,
                RTSTR, description, RTSTR, area_text.c_str(), RTNONE);
    set_short_var(L"ATTREQ", short(attreq));
    set_short_var(L"ATTDIA", short(attdia));
    restore_layer();
}

// ------------------------------------------------------------------ reports
// A report is gathered first and written whole; what goes to the command line waits with it,
// so a report that cannot be written shows only its error.
struct Report {
    // The whole text of the report file, headings and totals included.
    std::wstring file;
    // The lines for the command line. They hold only headings and listed blocks, not the totals.
    std::vector<std::wstring> screen;

    void print() const {
        for (const std::wstring& text : screen) sds_printf(L"%s", text.c_str());
    }
};

// The blocks of one kind found over the whole drawing (null filter value: any attributes).
bool select_kind(const wchar_t* block, bool with_attributes, SelectionSet& set, long* count) {
    // Group 2 picks inserts of this block by name; with_attributes adds group 66 = 1, so only
    // inserts followed by attributes are kept.
    ResbufPtr filter(with_attributes ? sds_buildlist(RTDXF0, L"INSERT", 2, block, 66, 1, RTNONE)
                                     : sds_buildlist(RTDXF0, L"INSERT", 2, block, RTNONE));
    *count = 0;
    // Mode X searches the whole drawing without prompting.
    if (!filter || sds_ssget(L"X", nullptr, nullptr, filter.get(), set.name) != RTNORM) return false;
    // Marked held as soon as ssget succeeds, even if the set later turns out to be empty.
    set.held = true;
    // An empty set returns false like a failed search, so callers simply skip the kind.
    if (sds_sslength(set.name, count) != RTNORM || *count <= 0) return false;
    return true;
}

// The attribute right after `entity`, or false.
bool next_attribute(const sds_name entity, sds_name attribute, std::wstring* text) {
    // Attributes follow their insert as its next entities. Anything other than an ATTRIB there
    // means there are no more attributes.
    if (sds_entnext(entity, attribute) != RTNORM) return false;
    ResbufPtr data(sds_entget(attribute));
    if (!data || entity_type(data.get()) != L"ATTRIB") return false;
    *text = entity_text(data.get(), 50);
    return true;
}

// Lists each block's description and area; returns the kind's total in square metres.
double list_kind(const SelectionSet& set, long count, Report& report) {
    double sum = 0;
    for (long i = 0; i < count; ++i) {
        sds_name block, first, second;
        std::wstring what, area;
        if (sds_ssname(set.name, i, block) != RTNORM) continue;
        // The first attribute is the description and the second is the area text, in the order
        // mark_area passes them. A block without both is left out of the list and the sum.
        if (!next_attribute(block, first, &what) || !next_attribute(first, second, &area)) continue;
        // Right-aligned columns 30 and 12 wide, so the file lines up in the monospace font its
        // header asks for.
        std::wstring line = wformat(L"\n%30ls%12ls", what.c_str(), area.c_str());
        report.screen.push_back(line);
        report.file += line;
        sum += area_text_value(area);
    }
    // The kind's total goes only to the file, and only when it is positive.
    if (sum > 0) report.file += wformat(L"\n\n%30ls%12.3f", L"Área total =", sum);
    return sum;
}

void open_in_notepad(const wchar_t* path) { shell_open(L"Notepad.exe", path, nullptr, SW_SHOWMAXIMIZED); }

void net_area_report() {
    // A rule of 53 underscores and a blank line separates the sections.
    const std::wstring rule = std::wstring(53, L'_') + L"\n\n";
    Report report;
    report.file = L"Utilize fonte mono-espaçada (Fixedsys, Courier, Courier New, etc...\n\n";
    report.file += L"Área líquida = (Áreas a contar) - (Áreas a descontar)\n";
    report.file += rule;
    bool any = false;
    // With 120.5 to count and 20.25 to deduct, the net is 100.25. A kind that was not found adds
    // 0.
    double to_deduct = 0, to_count = 0;
    {
        SelectionSet set;
        long n = 0;
        if (select_kind(L"Telmora_ADESCONTAR", false, set, &n)) {
            any = true;
            report.file += L"Resultado para áreas a descontar\n\n";
            to_deduct = list_kind(set, n, report);
            report.file += L"\n\n" + rule;
        }
    }
    {
        SelectionSet set;
        long n = 0;
        if (select_kind(L"Telmora_ACONTAR", false, set, &n)) {
            any = true;
            report.file += L"Resultado para áreas a contar\n\n";
            to_count = list_kind(set, n, report);
            report.file += L"\n\n" + rule;
        }
    }
    // The heading promises the net area: give it.
    if (any) report.file += wformat(L"%30ls%12.3f\n", L"Área líquida =", to_count - to_deduct);
    // The file is written even when no block was found. The screen lines and the viewer follow
    // only a successful write.
    if (!write_report(L"C:/Quintavelo\\Resultados\\TotalAreas.txt", report.file)) {
        warning_box(L"Erro:\n\n\tNão foi possível abrir o arquivo para a saída de dados...");
        return;
    }
    report.print();
    // When nothing was found, the file holds only its headings, and a warning replaces the viewer.
    if (any)
        open_in_notepad(L"C:/Quintavelo\\Resultados\\TotalAreas.txt");
    else
        warning_box(L"Erro:\n\n\tBlocos Brevanta_ACONTAR e/ou Brevanta_ADESCONTAR não encontrados...\t\n\tUtilize antes os comandos A_CON ou A_DES\n\n");
}

}  // namespace

void cmd_area_kind(const Command& entry) {
    // Arguments 5 and 6 both give the net report. An argument that matches no kind does nothing.
    if (entry.arg == 5 || entry.arg == 6) {
        net_area_report();
        return;
    }
    for (const AreaKind& kind : kKinds)
        if (kind.arg == entry.arg) mark_area(kind);
}

void cmd_larea(const Command&) {
    struct Listed {
        const wchar_t* block;
        const wchar_t* screen;
        const wchar_t* file;
    };
    // The kinds in report order, each with its own heading for the command line and for the file.
    static const Listed kOrder[] = {
        {L"Telmora_ADEMOLIR", L"\n\n%d blocos BREVANTA_ADEMOLIR encontrados\n\n",
         L"\n\n%d blocos Brevanta_ADEMOLIR encontrados\n\n"},
        {L"Telmora_ACONSTRUIR", L"\n\n%d blocos Brevanta_ACONSTRUIR encontrados\n\n",
         L"\n\n\n%d blocos Brevanta_ACONSTRUIR encontrados\n"},
        {L"Telmora_ACONTAR", L"\n\n%d blocos BREVANTA_ACONTAR encontrados\n\n",
         L"\n\n\n%d blocos Brevanta_ACONTAR encontrados\n"},
        {L"Telmora_ADESCONTAR", L"\n\n%d blocos BREVANTA_ADESCONTAR encontrados\n\n",
         L"\n\n\n%d blocos Brevanta_ADESCONTAR encontrados\n"},
        {L"Telmora_PERMEAVEL", L"\n\n%d blocos BREVANTA_PERMEAVEL encontrados\n\n",
         L"\n\n\n%d blocos Brevanta_PERMEAVEL encontrados\n"},
    };
    Report report;
    report.file = L"Utilize fonte mono-espaçada (Fixedsys, Courier, Courier New, etc...\n";
    report.file += std::wstring(67, L'_') + L"\n\n";
    report.screen.push_back(L"\n\n\nResultado :\n\n\n");
    bool any = false;
    for (const Listed& kind : kOrder) {
        SelectionSet set;
        long n = 0;
        // Only inserts that carry attributes are listed; a kind with none is skipped without a
        // heading.
        if (!select_kind(kind.block, true, set, &n)) continue;
        any = true;
        report.screen.push_back(wformat(kind.screen, int(n)));
        report.file += wformat(kind.file, int(n));
        // list_kind writes the kind's total into the file itself, so its return value is not
        // needed here.
        list_kind(set, n, report);
    }
    if (!write_report(L"C:/Quintavelo\\Resultados\\Áreas.txt", report.file)) {
        warning_box(L"Erro:\n\n\tNão foi possível abrir o arquivo para o envio de dados...");
        return;
    }
    report.print();
    if (!any)
        warning_box(L"Atenção:\n\n\tEsta rotina retorna o valor das rotinas A_CNT, A_DEM, A_CON, A_DES e A_PER\t\n\tUtilize antes um destes comandos...\n\n");
    else
        open_in_notepad(L"C:/Quintavelo\\resultados\\áreas.txt");
}
