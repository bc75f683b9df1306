/*
 * Answers the session from a fixed list of script lines. read_line hands them out in order, skips
 * comment lines, strips carriage returns and reports the end of input when the list runs out. A
 * message box takes the next line only when it is an Esc or an "<answer NAME>" line; any other
 * line is put back for the next reader and the default button is pressed. The free functions find
 * the current ScriptFrontEnd through a dynamic_cast on front_end(), so counting and taking the
 * rest combine the session's put-back lines with the script's own lines, put-back lines first.
 */
#include "frontend/script.h"

#include <algorithm>
#include <iostream>

#include "frontend/answers.h"
#include "session/front_end.h"
#include "session/input.h"
#include "session/session.h"

namespace qvhost {
namespace {

// A comment is a line whose first character that is not a space or tab is '#'. An empty or
// all-blank line is not a comment and is read as an empty answer.
bool is_comment(const std::wstring& line) {
    size_t first = line.find_first_not_of(L" \t");
    return first != std::wstring::npos && line[first] == L'#';
}

class ScriptFrontEnd : public FrontEnd {
public:
    explicit ScriptFrontEnd(std::vector<std::wstring> lines) : lines_(std::move(lines)) {}

    std::optional<std::wstring> read_line(const Request&) override {
        while (next_ < lines_.size()) {
            // next_ moves on before the line is returned, so each line is read only once, comments
            // included.
            std::wstring line = lines_[next_++];
            if (!line.empty() && line.back() == L'\r') line.pop_back();
            // A comment line is no answer at all.
            if (is_comment(line)) continue;
            return line;
        }
        // Keeps returning nullopt once the list is used up.
        return std::nullopt;
    }

    void show_text(const std::wstring& text) override {
        if (echo_on()) std::cout << to_utf8(text) << std::flush;
    }
    void show_prompt(const std::wstring& text) override {
        if (echo_on()) std::cout << to_utf8(text) << std::flush;
    }

    // A script answers with "<answer ...>"; without one the default button is pressed.
    std::wstring message_box(const MessageBoxRequest& box) override {
        // The default button stands when no line comes or the line gives no known answer.
        std::wstring answer = box.buttons[box.default_button];
        if (auto line = next_optional_line(Request(Asking::MessageBox, L""))) {
            std::wstring word, rest;
            // When an Esc was given, the box's esc_answer is taken and the line is not put back.
            if (sweep_esc_given()) {
                answer = box.esc_answer;
            } else if (special_line(*line, word, rest) && word == L"answer") {
                // An unknown NAME leaves the default in place, and the line is still used up.
                if (auto chosen = box_answer(box, rest)) answer = *chosen;
            } else {
                // The line belongs to whatever asks next, so it goes back unread.
                unread_input_line(*line);
            }
        }
        return answer;
    }

    std::optional<std::wstring> file_dialog(const FileRequest& request) override {
        return read_file_answer(request.title, false);
    }

    // Nobody looks at a scripted dialog: the script's lines act on it.
    void show_dialog(const std::function<std::wstring()>&) override {}
    // A script starts no programs (the transcript records the launch).
    void launch(const std::wstring&, const std::wstring&) override {}

    // Counts the lines that are neither read nor comments by walking the rest of the list on each
    // call.
    size_t left() const {
        size_t n = 0;
        for (size_t i = next_; i < lines_.size(); ++i)
            if (!is_comment(lines_[i])) ++n;
        return n;
    }
    std::vector<std::wstring> take_rest() {
        // The min keeps the start within the list; the long cast is for the iterator arithmetic.
        std::vector<std::wstring> rest(lines_.begin() + long(std::min(next_, lines_.size())), lines_.end());
        // Moving next_ to the end makes every later read_line return nullopt.
        next_ = lines_.size();
        return rest;
    }

private:
    std::vector<std::wstring> lines_;
    size_t next_ = 0;
};

// Null when the session's front end is not a ScriptFrontEnd; the functions below then see only the
// put-back lines.
ScriptFrontEnd* script_in_use() { return dynamic_cast<ScriptFrontEnd*>(&front_end()); }

}  // namespace

// Gives the new front end to the caller without installing it, unlike use_script.
std::unique_ptr<FrontEnd> make_script_front_end(std::vector<std::wstring> lines) {
    return std::make_unique<ScriptFrontEnd>(std::move(lines));
}

void use_script(std::vector<std::wstring> lines) {
    set_front_end(std::make_unique<ScriptFrontEnd>(std::move(lines)));
}

size_t script_lines_left() {
    // Lines put back by unread_input_line are counted as well as the script's remaining lines.
    size_t n = unread_line_count();
    if (ScriptFrontEnd* script = script_in_use()) n += script->left();
    return n;
}

std::vector<std::wstring> take_script_rest() {
    // The put-back lines come first because they would be read before the script's next line.
    std::vector<std::wstring> rest = take_unread_lines();
    if (ScriptFrontEnd* script = script_in_use()) {
        std::vector<std::wstring> more = script->take_rest();
        rest.insert(rest.end(), more.begin(), more.end());
    }
    return rest;
}

}  // namespace qvhost
