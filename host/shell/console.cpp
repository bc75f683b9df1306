// GNU readline through its callback interface: the shell waits for input itself, so Ctrl-C can
// end the line being edited and come back as Esc instead of ending the program.
#include "shell/console.h"

#include <poll.h>
#include <readline/history.h>
#include <readline/readline.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "shell/completion.h"
#include "session/session.h"
#include "frontend/console.h"
#include "session/host_state.h"

namespace qvshell {
namespace {

constexpr int kHistoryLines = 1000;

volatile sig_atomic_t g_interrupted = 0;
bool g_closed = false;
bool g_tty = false;
std::filesystem::path g_history;
bool g_command_prompt = false;  // the line being read is the command prompt's

// The line handler of the callback interface.
bool g_line_done = false;
std::optional<std::string> g_line;

void on_interrupt(int) { g_interrupted = 1; }

void on_line(char* line) {
    g_line_done = true;
    if (line) {
        g_line = std::string(line);
        std::free(line);
    } else {
        g_line.reset();
    }
    rl_callback_handler_remove();
}

// Completion: the candidates come from the host (shell/completion.h); readline shows them and
// inserts their common start.
char* next_candidate(const char* text, int state) {
    static std::vector<std::string> found;
    static size_t at = 0;
    if (state == 0) {
        found.clear();
        at = 0;
        std::wstring before = qvhost::from_utf8(std::string(rl_line_buffer, size_t(rl_point) - std::strlen(text)));
        for (const std::wstring& c : qvhost::completions(before, qvhost::from_utf8(text), g_command_prompt))
            found.push_back(qvhost::to_utf8(c));
    }
    if (at >= found.size()) return nullptr;
    return strdup(found[at++].c_str());
}

char** complete(const char* text, int, int) {
    rl_attempted_completion_over = 1;  // never fall back to file names
    return rl_completion_matches(text, next_candidate);
}

// Drops terminal escape sequences (ESC [ ... final byte, ESC O x) from a line read without line
// editing, so an arrow key typed there never reaches a command as text.
std::string without_escapes(const std::string& raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\x1b') {
            out += raw[i];
            continue;
        }
        if (i + 1 < raw.size() && raw[i + 1] == '[') {
            i += 2;
            while (i < raw.size() && !(raw[i] >= 0x40 && raw[i] <= 0x7E)) ++i;
        } else if (i + 1 < raw.size()) {
            ++i;  // ESC O x and two-byte sequences
            if (raw[i] == 'O' && i + 1 < raw.size()) ++i;
        }
    }
    return out;
}

void remember(const std::string& line) {
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    HIST_ENTRY* last = history_length > 0 ? history_get(history_base + history_length - 1) : nullptr;
    if (last && line == last->line) return;
    add_history(line.c_str());
    if (!g_history.empty()) {
        // appended at once, so a session that ends abruptly keeps what was typed
        if (append_history(1, g_history.c_str()) != 0) write_history(g_history.c_str());
    }
}

std::optional<std::string> read_plain(const std::string& prompt) {
    std::cout << prompt << std::flush;
    std::string raw;
    for (;;) {
        if (g_interrupted) {
            g_interrupted = 0;
            std::cout << "\n";
            return std::string(kInterruptLine);
        }
        char c;
        ssize_t n = ::read(0, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            g_closed = true;
            if (raw.empty()) return std::nullopt;
            break;
        }
        if (c == '\n') break;
        raw += c;
    }
    return without_escapes(raw);
}

std::optional<std::string> read_edited(const std::string& prompt) {
    // The prompt's earlier lines are printed as they are; readline edits after the last one.
    size_t cut = prompt.find_last_of("\r\n");
    std::string shown = cut == std::string::npos ? prompt : prompt.substr(cut + 1);
    if (cut != std::string::npos) std::cout << prompt.substr(0, cut + 1);
    std::cout << std::flush;
    g_command_prompt = !qvhost::host_command_open() && shown == "Command: ";
    if (g_interrupted) {
        // Ctrl-C while a command was busy: its next request is cancelled
        g_interrupted = 0;
        return std::string(kInterruptLine);
    }
    g_line_done = false;
    g_line.reset();
    rl_callback_handler_install(shown.c_str(), on_line);
    while (!g_line_done) {
        if (g_interrupted) {
            g_interrupted = 0;
            rl_free_line_state();
            rl_callback_sigcleanup();
            rl_callback_handler_remove();
            std::cout << "^C\n" << std::flush;
            return std::string(kInterruptLine);
        }
        pollfd in{0, POLLIN, 0};
        int r = ::poll(&in, 1, -1);
        if (r < 0) {
            if (errno == EINTR) continue;
            g_closed = true;
            rl_callback_handler_remove();
            return std::nullopt;
        }
        if ((in.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(in.revents & POLLIN)) {
            g_closed = true;
            rl_callback_handler_remove();
            return std::nullopt;
        }
        rl_callback_read_char();
    }
    if (!g_line) {
        std::cout << "\n" << std::flush;  // Ctrl-D leaves the cursor on the prompt line
        // a terminal that went away reads as end of input too: then it is for good
        pollfd in{0, POLLIN, 0};
        if (::poll(&in, 1, 0) > 0 && (in.revents & (POLLHUP | POLLERR | POLLNVAL))) g_closed = true;
        return std::nullopt;
    }
    remember(*g_line);
    return g_line;
}

}  // namespace

std::filesystem::path default_history_file() {
    if (const char* chosen = std::getenv("QVHOST_HISTORY")) return chosen;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".qvhost_history";
    return {};
}

void start_console(const std::filesystem::path& history_file) {
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a wait for input ends at once
    sigaction(SIGINT, &sa, nullptr);

    g_tty = ::isatty(0) && ::isatty(1);
    if (!g_tty) {
        qvhost::set_console_reader(read_plain, console_closed);
        return;
    }
    g_history = history_file;
    rl_readline_name = "qvhost";
    rl_catch_signals = 0;  // Ctrl-C is ours
    rl_attempted_completion_function = complete;
    rl_basic_word_break_characters = const_cast<char*>(" \t\n\"'()");
    using_history();
    if (!g_history.empty()) read_history(g_history.c_str());
    qvhost::set_console_reader(read_edited, console_closed);
}

void stop_console() {
    if (!g_tty) return;
    if (!g_history.empty()) history_truncate_file(g_history.c_str(), kHistoryLines);
    rl_callback_handler_remove();
    clear_history();
}

bool console_closed() { return g_closed; }

}  // namespace qvshell
