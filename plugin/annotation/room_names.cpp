// palavras: a room name chosen from word buttons; frases: a standard sentence chosen from the
// sentence file. Both make one TEXT on layer "Texto", horizontal, vertical or turned by the user.
#include <cmath>
#include <string>
#include <vector>

#include "annotation/texts.h"
#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/text_file.h"

namespace {

// A quarter turn in radians (pi/2). It is used as the TEXT rotation whenever the vertical option
// is chosen.
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr const wchar_t* kHeightError = L"Erro:\n\n\tAltura da fonte tem que ser maior que zero!";

const wchar_t* const kWords[] = {
    L"Administração", L"Almoço", L"Apoio", L"Ar-condicionado", L"Área construída", L"Banho", L"Biblioteca",
    L"Copa", L"Cozinha", L"Desce", L"Despensa", L"Elev.", L"Elevador", L"Espera", L"Estacionamento", L"Estar",
    L"Estar íntimo", L"Garagem", L"Hall", L"Hall/Portaria", L"Home Theater", L"Jantar", L"Jardim", L"Lavabo",
    L"Portaria", L"Protocolo", L"Quarto", L"Refeitório", L"Reuniões", L"Saída", L"Sala", L"Secretaria",
    L"Serviço", L"Sobe", L"Suíte", L"Vestíbulo", L"Restaurante", L"Circ.", L"Circulação", L"Depósito",
    L"Controle", L"Guarita", L"Zelador", L"Recepção", L"Entrada/Serviço",
};

// Remembered while the plug-in stays loaded.
double word_height = 10.0;
std::wstring word_case = L"Est";     // "Est" as written, "Min" lower case, "Mai" upper case
std::wstring word_turn = L"00";      // "00" horizontal, "90" vertical, "OU" turned by the user
std::wstring chosen_word;
double sentence_height = 10.0;
std::wstring sentence_turn = L"1";   // "1" horizontal, "2" vertical, "3" turned by the user

// The dialogs show heights as the host formats a real, decimal with one place.
std::wstring height_text(double height) {
    wchar_t text[64];
    // Mode 2 with one decimal place turns 10.0 into "10.0". If the host cannot format the value,
    // format_real gives the same one-place decimal.
    if (sds_rtos(height, 2, 1, text, 64) != RTNORM) return format_real(height, 1);
    return text;
}

// Reads the clicked tile's own key into a buffer of most+1 characters, leaving room for the
// terminator. It returns "" when the key cannot be read, and callers then keep their previous
// choice.
std::wstring tile_key(sds_callback_packet* packet, int most) {
    std::vector<wchar_t> key(size_t(most) + 1, 0);
    if (dlg_get_attr_string(packet->tile, L"key", key.data(), most + 1) != RTNORM) return L"";
    return key.data();
}

// The TEXT both commands make; true when the host made it.
bool make_plain_text(const std::wstring& text, const sds_point at, double height, double rotation) {
    // Builds the entity from DXF groups: 1 is the string, 8 the layer, 10 the insertion point, 40
    // the height and 50 the rotation in radians.
    EntityList e;
    e.text(RTDXF0, L"TEXT");
    e.text(1, text.c_str());
    e.text(8, L"Texto");
    e.point(10, at);
    e.real(40, height);
    e.real(50, rotation);
    return e.make();
}

// Starts the host's rotate command on the newest entity around `base`, waiting for the angle.
void rotate_last_by_user(const sds_point base) {
    sds_name last;
    // With no last entity there is nothing to rotate, so the command is not started.
    if (sds_entlast(last) != RTNORM) return;
    // The empty string ends object selection. The backslash makes ROTATE pause for the user's
    // angle.
    sds_command(RTSTR, L"_.ROTATE", RTENAME, last, RTSTR, L"", RT3DPOINT, base, RTSTR, L"\\", RTNONE);
}

// ------------------------------------------------------------------ palavras

void word_case_clicked(sds_callback_packet* packet) {
    std::wstring key = tile_key(packet, 3);
    // The key names the remembered case directly, so the same string can switch the radio button
    // back on the next time the dialog opens.
    if (!key.empty()) word_case = key;
}

void word_turn_clicked(sds_callback_packet* packet) {
    std::wstring key = tile_key(packet, 2);
    if (!key.empty()) word_turn = key;
}

void word_clicked(sds_callback_packet* packet) {
    // Each word button's key is the word itself. The word is kept even when the height below is
    // rejected and the dialog stays open.
    chosen_word = tile_key(packet, 30);
    double height = text_real(tile_text(packet->dialog, L"HF", 30).c_str());
    // The negated test also rejects NaN as well as zero and negative heights.
    if (!(height > 0)) {
        warning_box(kHeightError);
        return;
    }
    word_height = height;
    // The dialog closes only after a valid height has been stored, so dialog_accepted afterwards
    // implies both chosen_word and word_height are set.
    dlg_done_dialog(packet->dialog, 1);
}

// The default locale's single-character lower case: only A to Z change.
void lower_ascii(std::wstring& text) {
    // Adding 32 maps 'A' (65) to 'a' (97). Accented capitals such as 'Á' are left as they are, so
    // "Área construída" keeps its capital.
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = wchar_t(c + 32);
}

}  // namespace

void cmd_palavras(const Command&) {
    // Only the first 9 characters are compared. Any other code page is replaced before the
    // accented words are drawn.
    if (get_string_var(L"DWGCODEPAGE").substr(0, 9) != L"ANSI_1252") set_string_var(L"DWGCODEPAGE", L"ANSI_1252");
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-002.dcl", L"palavras", L"Palavras"}, [](sds_hdlg dialog) {
        // The remembered case and turn keys are tile keys, so setting each to "1" selects the
        // previously used radio buttons.
        dlg_set_tile(dialog, word_case.c_str(), L"1");
        dlg_set_tile(dialog, word_turn.c_str(), L"1");
        dlg_set_tile(dialog, L"HF", height_text(word_height).c_str());
        for (const wchar_t* key : {L"Est", L"Min", L"Mai"}) dlg_action_tile(dialog, key, word_case_clicked);
        for (const wchar_t* key : {L"00", L"90", L"OU"}) dlg_action_tile(dialog, key, word_turn_clicked);
        // Every listed word is itself a tile key, and clicking one chooses it and closes the
        // dialog.
        for (const wchar_t* word : kWords) dlg_action_tile(dialog, word, word_clicked);
    });
    if (!dialog_accepted(status)) return;
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção de \"%s\" não fornecido...", chosen_word.c_str());
        return;
    }
    ensure_layer(L"Texto", 251);
    std::wstring word = chosen_word;
    // Upper case goes through sds_xstrcase, which needs a null-terminated writable buffer, so the
    // word is copied into one and read back.
    if (word_case == L"Mai") {
        std::vector<wchar_t> buffer(word.begin(), word.end());
        buffer.push_back(0);
        sds_xstrcase(buffer.data());
        word = buffer.data();
    } else if (word_case == L"Min") {
        lower_ascii(word);
    }
    // "OU" also draws at 0 and is then turned by the user around the insertion point.
    const double rotation = word_turn == L"90" ? kQuarterTurn : 0.0;
    if (!make_plain_text(word, at, word_height, rotation)) return;
    // The rotation only runs after the TEXT was made, so the "last" entity is the new text.
    if (word_turn == L"OU") rotate_last_by_user(at);
}

// -------------------------------------------------------------------- frases

namespace {

std::vector<std::wstring> sentences;  // the list's items, position for position
std::wstring chosen_sentence;

void sentence_turn_clicked(sds_callback_packet* packet) {
    // Keys are one character long ("1", "2" or "3"), so a buffer of one plus the terminator is
    // enough.
    std::wstring key = tile_key(packet, 1);
    if (!key.empty()) sentence_turn = key;
}

void sentence_accepted(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    // A rejected height shows the error and leaves the dialog open without touching the list
    // choice.
    double height = text_real(tile_text(dialog, L"f", 30).c_str());
    if (!(height > 0)) {
        error_box(kHeightError);
        return;
    }
    sentence_height = height;
    const std::wstring picked = tile_text(dialog, L"lista", 16);
    // The list tile's value is the position as text. For example, "2" with five sentences gives
    // sentences[2], while an empty value gives -1 and so an empty sentence.
    const long at = picked.empty() ? -1 : text_int(picked.c_str());
    chosen_sentence = (at >= 0 && size_t(at) < sentences.size()) ? sentences[size_t(at)] : L"";
    dlg_done_dialog(dialog, 1);
}

}  // namespace

void cmd_frases(const Command&) {
    // When the sentence file cannot be read, the command stops before any dialog is shown.
    auto lines = read_text_lines(L"C:/Quintavelo/Dat/Sentences.txt");
    if (!lines) {
        sds_printf(L"\n-> Erro: Arquivo de frases não pôde ser aberto...");
        return;
    }
    sentences = sentence_lines(*lines);
    // Cleared so that a sentence from an earlier run is never reused when nothing is picked this
    // time.
    chosen_sentence.clear();
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-005.dcl", L"frase", L"Words_Bib"}, [](sds_hdlg dialog) {
        dlg_set_tile(dialog, L"f", height_text(sentence_height).c_str());
        dlg_set_tile(dialog, sentence_turn.c_str(), L"1");
        // Operation 3 starts a new list, replacing any previous contents of "lista".
        dlg_start_list(dialog, L"lista", 3, 0);
        for (const std::wstring& s : sentences) dlg_add_list(s.c_str());
        dlg_end_list();
        // Position 0 is preselected, so accepting without clicking takes the first sentence.
        dlg_set_tile(dialog, L"lista", L"0");
        for (const wchar_t* key : {L"1", L"2", L"3"}) dlg_action_tile(dialog, key, sentence_turn_clicked);
        dlg_action_tile(dialog, L"accept", sentence_accepted);
    });
    if (!dialog_accepted(status)) return;
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do texto : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        return;
    }
    if (chosen_sentence.empty()) return;  // a file without sentences: nothing was chosen
    const double rotation = sentence_turn == L"2" ? kQuarterTurn : 0.0;
    if (!make_plain_text(chosen_sentence, at, sentence_height, rotation)) return;
    if (sentence_turn == L"3") rotate_last_by_user(at);
}
