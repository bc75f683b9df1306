// The interactive command line of the Windows build: plain lines read from standard input (a
// Windows console edits and recalls them itself), Ctrl-C as Esc. Lines typed at a console are
// read as wide text and handed on as UTF-8; redirected input is taken as UTF-8 bytes.
#include "shell/console.h"

#include <windows.h>

#include <cstdio>
#include <iostream>

#include "frontend/console.h"
#include "platform/utf8.h"

namespace qvshell {
namespace {

volatile LONG g_interrupted = 0;
bool g_closed = false;

BOOL WINAPI on_control(DWORD kind) {
    if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT) return FALSE;
    InterlockedExchange(&g_interrupted, 1);
    return TRUE;
}

std::optional<std::string> read_line(const std::string& prompt) {
    std::cout << prompt << std::flush;
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    std::string raw;
    if (::GetConsoleMode(in, &mode)) {
        wchar_t buf[512];
        std::wstring line;
        for (;;) {
            DWORD n = 0;
            BOOL ok = ::ReadConsoleW(in, buf, DWORD(std::size(buf)), &n, nullptr);
            if (InterlockedExchange(&g_interrupted, 0)) {
                std::cout << "\n";
                return std::string(kInterruptLine);
            }
            if (!ok || n == 0) {
                g_closed = true;
                if (line.empty()) return std::nullopt;
                break;
            }
            line.append(buf, n);
            if (!line.empty() && line.back() == L'\n') break;
        }
        while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
        return qvhost::encode_utf8(line);
    }
    for (;;) {
        if (InterlockedExchange(&g_interrupted, 0)) {
            std::cout << "\n";
            return std::string(kInterruptLine);
        }
        int c = std::getchar();
        if (c == EOF) {
            g_closed = true;
            if (raw.empty()) return std::nullopt;
            break;
        }
        if (c == '\n') break;
        raw += char(c);
    }
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    return raw;
}

}  // namespace

std::filesystem::path default_history_file() { return {}; }

void start_console(const std::filesystem::path&) {
    ::SetConsoleCtrlHandler(on_control, TRUE);
    ::SetConsoleOutputCP(CP_UTF8);
    qvhost::set_console_reader(read_line);
}

void stop_console() { ::SetConsoleCtrlHandler(on_control, FALSE); }

bool console_closed() { return g_closed; }

}  // namespace qvshell
