// alfa ... alfz: one line from the letter text files A.txt ... Z.txt; txtin: a text file written
// into the drawing line by line; normo: the text height of a lettering template at a plot scale;
// maiusc: selected texts to upper case.
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "annotation/texts.h"
#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/text_file.h"

namespace {

// ----------------------------------------------------------- letter files

struct Justification {
    // Each entry ties a justification tile key to the pair written as groups 72 and 73. The
    // insertion takes the pair whose key equals letter_justification.
    const wchar_t* key;
    int horizontal;  // 72
    int vertical;    // 73
};
// Key "10" is the only entry with both values 0, so it is the only one that places the text by its
// group 10 point. For example, "15" gives horizontal 1 and vertical 2.
const Justification kJustifications[] = {
    {L"10", 0, 0}, {L"11", 0, 1}, {L"12", 0, 2}, {L"13", 0, 3}, {L"14", 1, 1},
    {L"15", 1, 2}, {L"16", 1, 3}, {L"17", 2, 1}, {L"18", 2, 2}, {L"19", 2, 3},
};
// With "-1" the text is made at 0 degrees, and a ROTATE then lets the user give the angle by
// pointing.
const wchar_t* const kAngleKeys[] = {L"0", L"45", L"90", L"-1"};

// Remembered while the plug-in stays loaded.
std::wstring letter_justification = L"10";
// These are kept as tile values: the justification and angle strings are themselves tile keys, so
// setting that key to "1" in the dialog restores the previous choice.
std::wstring letter_angle = L"0";
std::wstring letter_height = L"12.5";
// This is the index into letter_lines of the picked list row, or -1 for none. It is cleared before
// and after each dialog so a pick never carries over to a later run.
long chosen_line = -1;

// This is filled before the dialog opens and read both to fill the list and to take the inserted
// line once the dialog has closed.
std::vector<std::wstring> letter_lines;

void line_picked(sds_callback_packet* packet) {
    // The list tile's value is the row index as text. An empty value keeps the previous pick.
    if (packet->value && packet->value[0]) chosen_line = text_int(packet->value);
}

void justification_clicked(sds_callback_packet* packet) {
    // The buffer has room for the two-character keys "10" to "19" and their terminator.
    wchar_t key[3] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 3) == RTNORM && key[0]) letter_justification = key;
}

void angle_clicked(sds_callback_packet* packet) {
    wchar_t key[3] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 3) == RTNORM && key[0]) letter_angle = key;
}

// Status 100 tells cmd_letter_texts to open the letter file for editing and insert nothing.
void edit_clicked(sds_callback_packet* packet) { dlg_done_dialog(packet->dialog, 100); }

constexpr const wchar_t* kLetterHelp = L"Como usar:\n\n\n"
    L"Esta rotina permite inserir textos armazenados em arquivos .txt externos.\n"
    L"Estes arquivos tem os nomes de A.txt a Z.txt e estão colocados na pasta\n"
    L"C:/Quintavelo/Dat/\n"
    L"Você pode editá-los, mas sòmente 100 linhas de cada serão válidas.\n"
    L"Observe que, ao fim da última linha válida, você deverá inserir uma linha\n"
    L"em branco, para indicar o encerramento da leitura das mesmas...";

void letter_accepted(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    // The height is read here but stored only after both checks pass, so a rejected entry does not
    // become the next default.
    const std::wstring height = tile_text(dialog, L"hfonte", 6);
    // On either error the function returns before dlg_done_dialog, so the dialog stays open for
    // correction.
    if (chosen_line < 0 || size_t(chosen_line) >= letter_lines.size()) {
        warning_box(L"Erro:\n\n\tVocê deve selecionar um texto antes de prosseguir...");
        return;
    }
    // The test is written as a negation so that any value that does not compare greater than zero
    // is refused, NaN included.
    if (!(text_real(height.c_str()) > 0)) {
        warning_box(L"Erro:\n\n\tAltura da fonte tem que ser maior que zero!");
        return;
    }
    letter_height = height;
    dlg_done_dialog(dialog, 1);
}

}  // namespace

void cmd_letter_texts(const Command& entry) {
    dlg_term_dialog();
    // The argument 0 to 25 picks the letter, and any other value falls back to "a". For example,
    // arg 2 gives "c", so the file is C:/Quintavelo/Dat/c.txt.
    const std::wstring letter(1, wchar_t(L'a' + (entry.arg >= 0 && entry.arg < 26 ? entry.arg : 0)));
    const std::wstring file = L"C:/Quintavelo/Dat/" + letter + L".txt";
    wchar_t found[512];
    if (sds_findfile(file.c_str(), found, 512) != RTNORM) {
        warning_box(L"Erro:\n\n\tO arquivo solicitado não foi encontrado!");
        return;
    }
    auto lines = read_text_lines(found);
    if (!lines) {
        error_box(L"Erro:\t\n\nNa leitura do arquivo...");
        return;
    }
    // Only entries up to the first empty line or ":" line are kept, and at most 100 of them.
    letter_lines = letter_file_entries(*lines);
    wchar_t dialog_file[512];
    // The dcl file is checked here so that a missing file gets its own message, separate from a
    // load failure reported through run_dialog.
    if (sds_findfile(L"C:/Quintavelo/Dlg/Telmora-018.dcl", dialog_file, 512) != RTNORM) {
        warning_box(L"Erro:\n\n\tO arquivo dcl para esta rotina não foi encontrado!");
        return;
    }
    chosen_line = -1;
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-018.dcl", L"alfabeto", nullptr, kLetterHelp}, [](sds_hdlg dialog) {
        dlg_start_list(dialog, L"linha", 3, 0);
        for (const std::wstring& line : letter_lines) dlg_add_list(line.c_str());
        dlg_end_list();
        // The style list shows only the current TEXTSTYLE, which is also the style the text is
        // created with.
        const std::wstring style = get_string_var(L"TEXTSTYLE");
        dlg_start_list(dialog, L"style", 3, 0);
        dlg_add_list(style.c_str());
        dlg_end_list();
        dlg_set_tile(dialog, L"hfonte", letter_height.c_str());
        dlg_set_tile(dialog, letter_justification.c_str(), L"1");
        dlg_set_tile(dialog, letter_angle.c_str(), L"1");
        dlg_action_tile(dialog, L"linha", line_picked);
        for (const Justification& j : kJustifications) dlg_action_tile(dialog, j.key, justification_clicked);
        for (const wchar_t* key : kAngleKeys) dlg_action_tile(dialog, key, angle_clicked);
        dlg_action_tile(dialog, L"editar", edit_clicked);
        dlg_action_tile(dialog, L"accept", letter_accepted);
    });
    // The pick is copied and the global reset, so whatever the status, no stale index remains for
    // the next run.
    const long line = chosen_line;
    chosen_line = -1;
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\n\tNão foi possível carregar o arquivo dcl desta rotina...");
        return;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\tNão foi possível exibir o quadro de diálogo!");
        return;
    }
    if (status == 100) {
        // The expression goes to the command line and starts Notepad on the same letter file.
        const std::wstring expression = L"(STARTAPP \"NOTEPAD\" \"C:/Quintavelo/Dat/" + letter + L".txt\")(PRINC)";
        sds_sendmessage(expression.c_str());
        return;
    }
    if (status != 1) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    if (line < 0 || size_t(line) >= letter_lines.size()) return;
    sds_point picked;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do texto : ", picked) != RTNORM) {
        sds_printf(L"\n-> Ponto não fornecido corretamente...");
        return;
    }
    // If the remembered key matches no entry, both values stay 0, which gives left-baseline text.
    int horizontal = 0, vertical = 0;
    for (const Justification& j : kJustifications)
        if (letter_justification == j.key) horizontal = j.horizontal, vertical = j.vertical;
    const sds_point origin{0, 0, 0};
    // Left-baseline text is placed by group 10, and every other justification by group 11. The
    // picked point therefore goes to the group that is used and the origin to the other.
    const bool plain = horizontal == 0 && vertical == 0;
    const double degrees = letter_angle == L"-1" ? 0.0 : text_real(letter_angle.c_str());
    const std::wstring style = get_string_var(L"TEXTSTYLE");
    EntityList e;
    e.text(RTDXF0, L"TEXT");
    e.text(1, letter_lines[size_t(line)].c_str());
    e.text(6, L"Continuous");
    e.text(7, style.c_str());
    e.text(8, L"Texto");
    e.point(10, plain ? picked : origin);
    e.point(11, plain ? origin : picked);
    e.real(40, text_real(letter_height.c_str()));
    // Degrees are converted to radians, so 45 gives about 0.785 and 90 gives about 1.571.
    e.real(50, degrees / 180.0 * M_PI);
    e.integer(72, horizontal);
    e.integer(73, vertical);
    if (!e.make()) return;
    sds_name last;
    // The last entity is the text just made. ROTATE turns it about the picked point, and "\\"
    // pauses so the user supplies the angle.
    if (letter_angle == L"-1" && sds_entlast(last) == RTNORM)
        sds_command(RTSTR, L"_.ROTATE", RTENAME, last, RTSTR, L"", RT3DPOINT, picked, RTSTR, L"\\", RTNONE);
}

// ------------------------------------------------------------------ txtin

void cmd_txtin(const Command&) {
    // The buffer is zeroed so its restype is never read uninitialised when getfiled does not fill
    // it.
    sds_resbuf chosen{};
    if (sds_getfiled(L"Selecione o arquivo .txt", L"C:/", L"txt", 0, &chosen) != RTNORM) return;
    HostString path;
    // Only a string result carries a path. Any other result leaves path.text empty and the command
    // ends.
    if (chosen.restype == RTSTR) path.text = chosen.resval.rstring;
    if (!path.text) return;
    auto lines = read_text_lines(path.text);
    if (!lines) {
        error_box(L"Erro:\n\n\tNão foi possível abrir este arquivo...");
        return;
    }
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do texto : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        return;
    }
    double height = 0;
    // The initget bits 1, 2 and 4 refuse an empty answer, zero and a negative value, so height is
    // always positive.
    sds_initget(1 + 2 + 4, nullptr);
    if (sds_getdist(nullptr, L"\n-> Entre com a altura da fonte : ", &height) != RTNORM) return;
    // The line pitch is five thirds of the text height. For example, a height of 12 gives a step
    // of 20.
    const double step = height * 1.6666666666667;
    for (const std::wstring& line : *lines) {
        // An empty line makes no entity but moves down two steps, for example 40 for a height of
        // 12.
        if (line.empty()) {
            at[1] -= 2 * step;
            continue;
        }
        EntityList e;
        e.text(RTDXF0, L"TEXT");
        e.text(1, line.c_str());
        e.text(8, L"Texto");
        e.point(10, at);
        e.real(40, height);
        e.real(50, 0.0);
        // On a failure the remaining lines are dropped, and the lines already made stay in the
        // drawing.
        if (!e.make()) return;
        at[1] -= step;
    }
}

// ------------------------------------------------------------------ normo

namespace {

// The list row index selects a template size. The formula divides by 40, the smallest size.
const int kTemplateSizes[14] = {40, 50, 60, 80, 100, 120, 140, 175, 200, 240, 290, 350, 425, 500};

// Remembered while the plug-in stays loaded.
std::wstring normo_unit = L"1.00";
// This is the list row as text. Row "4" is size 100, which with scale 50 and unit 1.00 gives the
// default height of 12.5.
std::wstring normo_position = L"4";
std::wstring normo_scale = L"50";
std::wstring normo_height = L"12.5";

double template_height(const std::wstring& position, const std::wstring& scale, const std::wstring& unit) {
    const long at = text_int(position.c_str());
    if (at < 0 || at >= 14) return 0;
    return kTemplateSizes[at] / 40.0 * (text_real(scale.c_str()) * text_real(unit.c_str())) / 10.0;
}

std::wstring height_text(double height) {
    wchar_t text[64];
    // The height is formatted in decimal mode (2) with 4 places, with format_real as the fallback
    // when sds_rtos fails.
    if (sds_rtos(height, 2, 4, text, 64) != RTNORM) return format_real(height, 4);
    return text;
}

void size_picked(sds_callback_packet* packet) {
    if (packet->value && packet->value[0]) normo_position = packet->value;
    // The scale tile is read again here, so the preview uses the scale currently typed and the
    // unit last clicked.
    normo_scale = tile_text(packet->dialog, L"escala", 5);
    normo_height = height_text(template_height(normo_position, normo_scale, normo_unit));
    dlg_set_tile(packet->dialog, L"edhfonte", normo_height.c_str());
}

// Typing a scale does not refresh the shown height; only a size pick does.
void scale_typed(sds_callback_packet* packet) { normo_scale = tile_text(packet->dialog, L"escala", 5); }

void normo_unit_clicked(sds_callback_packet* packet) {
    wchar_t key[5] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 5) == RTNORM && key[0]) normo_unit = key;
}

void normo_accepted(sds_callback_packet* packet) {
    normo_scale = tile_text(packet->dialog, L"escala", 5);
    const std::wstring position = tile_text(packet->dialog, L"lista", 8);
    // An empty list value keeps the previous row.
    if (!position.empty()) normo_position = position;
    dlg_done_dialog(packet->dialog, 1);
}

}  // namespace

void cmd_normo(const Command&) {
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-002.dcl", L"normo", L"Normo"}, [](sds_hdlg dialog) {
        dlg_start_list(dialog, L"lista", 3, 0);
        for (int size : kTemplateSizes) dlg_add_list(format_int(size).c_str());
        dlg_end_list();
        dlg_set_tile(dialog, L"lista", normo_position.c_str());
        dlg_set_tile(dialog, L"escala", normo_scale.c_str());
        dlg_set_tile(dialog, normo_unit.c_str(), L"1");
        // Mode 1 disables the tile, so edhfonte only displays the computed height.
        dlg_mode_tile(dialog, L"edhfonte", 1);
        dlg_set_tile(dialog, L"edhfonte", normo_height.c_str());
        dlg_action_tile(dialog, L"lista", size_picked);
        dlg_action_tile(dialog, L"escala", scale_typed);
        // Each unit key is also the factor used in template_height.
        for (const wchar_t* key : {L"0.01", L"1.00", L"10.0"}) dlg_action_tile(dialog, key, normo_unit_clicked);
        dlg_action_tile(dialog, L"accept", normo_accepted);
    });
    if (!dialog_accepted(status)) return;
    // The height is recomputed from the stored strings rather than read from the display tile.
    const double height = template_height(normo_position, normo_scale, normo_unit);
    normo_height = height_text(height);
    // A result of 0 (bad row, or zero or non-numeric scale or unit) leaves TEXTSIZE unchanged.
    if (height > 0) {
        set_real_var(L"TEXTSIZE", height);
        sds_printf(L"\n-> Altura da fonte setada com = %f...", height);
    }
}

// ----------------------------------------------------------------- maiusc

namespace {

// The text of a TEXT or MTEXT in upper case; false when it holds none.
bool upper_text_data(sds_resbuf* data) {
    // This flag is set from each entity type group met in the walk.
    bool mtext = false;
    std::vector<sds_resbuf*> pieces;  // the 3 groups in order, then the 1 group
    sds_resbuf* last_piece = nullptr;
    // If several 1 groups appear, the last one wins.
    for (sds_resbuf* rb = data; rb; rb = rb->rbnext) {
        if ((rb->restype == 0 || rb->restype == RTDXF0) && rb->resval.rstring)
            mtext = std::wstring(rb->resval.rstring) == L"MTEXT";
        else if (rb->restype == 3 && rb->resval.rstring) pieces.push_back(rb);
        else if (rb->restype == 1 && rb->resval.rstring) last_piece = rb;
    }
    if (!last_piece) return false;
    if (!mtext) {
        // A TEXT is upper-cased in place one character at a time, so its length is unchanged.
        for (wchar_t* c = last_piece->resval.rstring; *c; ++c) *c = wchar_t(sds_toupper(*c));
    } else {
        // the whole text, continuations and all, so that a code cut between two pieces is
        // still read as a code; the case change keeps every piece's length
        pieces.push_back(last_piece);
        std::wstring whole;
        for (sds_resbuf* rb : pieces) whole += rb->resval.rstring;
        // Codes and their values keep their case while the visible text changes. For example,
        // "\fArial|b0;abc" becomes "\fArial|b0;ABC".
        const std::wstring upper = upper_mtext(whole, sds_toupper);
        size_t at = 0;
        for (sds_resbuf* rb : pieces) {
            const size_t length = std::wcslen(rb->resval.rstring);
            // upper_mtext emits exactly one character per input character, so the pieces are
            // refilled in order at their old lengths. copy writes no terminator, so each buffer
            // keeps its own.
            upper.copy(rb->resval.rstring, length, at);
            at += length;
        }
    }
    return true;
}

}  // namespace

void cmd_maiusc(const Command&) {
    // The selection filter joins the two entity types with a -4 OR group.
    ResbufPtr filter(sds_buildlist(-4, L"<OR", RTDXF0, L"TEXT", RTDXF0, L"MTEXT", -4, L"OR>", RTNONE));
    modify_selected(L"\n-> Selecione 'Text' e/ou 'MText' para passar para maiúsculas : ", filter.get(),
                    L"Erro:\n\n\tNenhum 'TEXT' ou 'MTEXT' selecionado...", upper_text_data);
}
