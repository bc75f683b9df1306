/*
 * Puts a person at a terminal behind the session's FrontEnd. Lines come from an installed
 * ConsoleReader when this front end reads std::cin, otherwise from getline on the given stream,
 * and output goes to the given stream. A message box asks until it gets a button name, an "<answer
 * NAME>" line or an empty line. File dialogs go to read_file_answer with typed paths allowed, and
 * dialog text sent to std::cout is paged. g_tools, g_reader and g_closed are set by
 * set_tools_folder and set_console_reader and read by every console front end, so the whole
 * process shares them.
 */
#include "frontend/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/answers.h"
#include "session/front_end.h"
#include "session/input.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "platform/platform.h"

namespace qvhost {
namespace {

// Stays empty until set_tools_folder is called, and while it is empty launch_program starts
// nothing.
std::filesystem::path g_tools;
// Used only while the front end reads std::cin; when it is empty, read_line falls back to getline
// on the stream.
ConsoleReader g_reader;
// When it is empty, input_finished treats an ended reader as ended for good.
std::function<bool()> g_closed;

// Text for the console; at a terminal a text taller than the window waits for Enter after each
// window-full, so nothing scrolls away unseen.
void show_paged(const std::string& bytes) {
    int rows = 0;
    // rows stays 0 when terminal_rows gives 0, and that turns paging off. A 25-row window pages
    // every 24 lines, which leaves one row for the "more" prompt. A window of 1 or 2 rows falls
    // back to 23.
    if (int tall = sys::terminal_rows(); tall != 0) rows = tall > 2 ? tall - 1 : 23;
    size_t start = 0;
    int lines = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // end is one past the newline, so each write carries its own line break; a last line
        // without one runs to the end of the text.
        end = end == std::string::npos ? bytes.size() : end + 1;
        std::fwrite(bytes.data() + start, 1, end - start, stdout);
        start = end;
        // No prompt follows the last window-full, because nothing would be left to show.
        if (rows > 0 && ++lines == rows && start < bytes.size()) {
            std::fputs("-- more: Enter --", stdout);
            std::fflush(stdout);
            char c = 0;
            // Reads single bytes from descriptor 0 until a newline or the end of input, and throws
            // the typed text away.
            while (::read(0, &c, 1) == 1 && c != '\n') {
            }
            lines = 0;
        }
    }
    std::fflush(stdout);
}

class ConsoleFrontEnd : public FrontEnd {
public:
    ConsoleFrontEnd(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    std::optional<std::wstring> read_line(const Request& request) override {
        std::string raw;
        // The reader is used only for std::cin, so a front end built on another stream never calls
        // it.
        if (g_reader && &in_ == &std::cin) {
            std::optional<std::string> got = g_reader(to_utf8(request.prompt));
            // A missing line from the reader is passed on as the end of input; input_finished then
            // asks g_closed whether that end is final.
            if (!got) return std::nullopt;
            raw = std::move(*got);
        } else {
            // The prompt is written here because show_prompt does nothing in this back-end.
            if (!request.prompt.empty()) out_ << to_utf8(request.prompt);
            out_ << std::flush;
            if (!std::getline(in_, raw)) return std::nullopt;
        }
        // Drops a trailing carriage return, so a line typed with CRLF compares the same as one
        // typed with LF.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        return from_utf8(raw);
    }

    void show_text(const std::wstring& text) override {
        if (echo_on()) out_ << to_utf8(text) << std::flush;
    }
    // The prompt is shown when the answer is read.
    void show_prompt(const std::wstring&) override {}

    // The box is shown and asked until one of its answers or Enter (its default) is typed.
    std::wstring message_box(const MessageBoxRequest& box) override {
        // Starts as the default button, so an empty line or the end of input returns it;
        // default_button must index into buttons.
        std::wstring answer = box.buttons[box.default_button];
        std::wstring choices;
        // Joins the button names with slashes: Yes, No and Cancel give "Yes/No/Cancel". The first
        // name gets no slash because choices is still empty then.
        for (const std::wstring& b : box.buttons) choices += std::wstring(choices.empty() ? L"" : L"/") + b;
        out_ << "\n[" << to_utf8(box.title) << "]\n" << to_utf8(box.text) << "\n";
        for (;;) {
            auto line = next_input_line(Request(Asking::MessageBox, L"(" + choices + L") > "));
            if (!line) break;
            // Only the typed text is lowered; the button names are compared as they are given.
            std::wstring a = to_lower(*line);
            std::wstring word, rest;
            // An "<answer NAME>" line is cut down to NAME, so it is matched the same way as a name
            // typed plainly.
            if (special_line(a, word, rest) && word == L"answer") a = rest;
            if (a.empty()) break;
            bool found = false;
            for (const std::wstring& b : box.buttons)
                if (a == b) {
                    answer = b;
                    found = true;
                }
            // An unknown name asks again with the same prompt and choices.
            if (found) break;
        }
        return answer;
    }

    // A path may be typed as it is.
    std::optional<std::wstring> file_dialog(const FileRequest& request) override {
        return read_file_answer(request.title, true);
    }

    void show_dialog(const std::function<std::wstring()>& text_form) override {
        std::string bytes = to_utf8(text_form());
        // Only std::cout is paged. out_ is flushed first so that its buffered text comes before
        // the stdio writes in show_paged.
        if (&out_ == &std::cout) {
            out_ << std::flush;
            show_paged(bytes);
        } else {
            out_ << bytes << std::flush;
        }
    }

    void launch(const std::wstring& windows_file, const std::wstring& params) override {
        launch_program(windows_file, params);
    }

    bool repeats_on_enter() const override { return true; }
    // Standard input that ended for good, not Ctrl-D typed at a terminal.
    bool input_finished() const override { return !g_closed || g_closed(); }

    void ready() override { out_ << "qvhost — type a command, a Lisp expression in parentheses, or QUIT.\n"; }

private:
    std::istream& in_;
    std::ostream& out_;
};

}  // namespace

// Replaces the session's front end; the globals set earlier still apply to the new one.
void use_console(std::istream& in, std::ostream& out) { set_front_end(std::make_unique<ConsoleFrontEnd>(in, out)); }

void set_tools_folder(const std::filesystem::path& folder) { g_tools = folder; }

// The product's own programs are built beside the host: C:/Quintavelo/Exe/Comandos.exe -> tools/comandos/Comandos
void launch_program(const std::wstring& windows_file, const std::wstring& params) {
    // Cuts away the folder and then the extension: "C:\Dir\Tool.exe" gives "Tool". A path such as
    // ".exe" leaves an empty name.
    std::wstring base = windows_file;
    size_t slash = base.find_last_of(L"/\\");
    if (slash != std::wstring::npos) base = base.substr(slash + 1);
    size_t dot = base.rfind(L'.');
    if (dot != std::wstring::npos) base = base.substr(0, dot);
    if (g_tools.empty() || base.empty()) return;
    // Errors from the directory walk end the search through ec and do not throw.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(g_tools, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The walk goes into subfolders. The first regular program file, in the walk's order,
        // whose stem matches the name with case ignored is started.
        if (!it->is_regular_file() || !sys::is_program(it->path())) continue;
        if (!same_text_nocase(sys::path_to_wide(it->path().stem()), base)) continue;
        // the programs find drive C: the way the host maps it
        sys::start_program(it->path(), to_utf8(params), drive_folder(L'C'));
        // Only one program is started, even when several files match.
        return;
    }
}


// Both values are replaced together, so giving a reader without closed also clears an earlier
// closed.
void set_console_reader(ConsoleReader reader, std::function<bool()> closed) {
    g_reader = std::move(reader);
    g_closed = std::move(closed);
}

}  // namespace qvhost
