/*
 * Turns lines of scripted input into answers for message boxes and file dialogs. box_answer
 * matches a lowercased name against a box's buttons and its esc and cancel answers.
 * read_file_answer reads the next input line for a file request, takes a special "file" line or,
 * when allowed, a plain typed path, and otherwise pushes the line back for the next request and
 * answers with a cancel.
 */
#include "frontend/answers.h"

#include "session/input.h"
#include "session/session.h"
#include "session/text_rules.h"

namespace qvhost {
// Only the lowercased name is compared, so a button spelt with capitals never matches; "esc"
// always gives esc_answer, and a non-empty cancel_answer beats a button named cancel.
std::optional<std::wstring> box_answer(const MessageBoxRequest& box, const std::wstring& name) {
    std::wstring a = to_lower(name);
    if (a == L"esc") return box.esc_answer;
    std::optional<std::wstring> chosen;
    for (const std::wstring& b : box.buttons)
        if (a == b) chosen = b;
    if (a == L"cancel" && !box.cancel_answer.empty()) chosen = box.cancel_answer;
    return chosen;
}

std::optional<std::wstring> read_file_answer(const std::wstring& title, bool typed_path) {
    std::optional<std::wstring> line = next_input_line(Request(Asking::File, title + L": "));
    // Having no line, or sweep_esc_given reporting true, cancels the dialog.
    if (!line || sweep_esc_given()) return std::nullopt;
    std::wstring word, rest;
    if (special_line(*line, word, rest)) {
        if (word == L"file") return rest;
        // Not an answer for a file dialog: leave it for whoever asks next and cancel.
        unread_input_line(*line);
        return std::nullopt;
    }
    // A plain line counts as a path only when typed paths are allowed, with its surrounding blanks
    // trimmed.
    if (typed_path) return trim_blanks(*line);
    unread_input_line(*line);
    return std::nullopt;
}

}  // namespace qvhost
