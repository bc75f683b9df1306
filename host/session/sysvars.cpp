// System variables as the host reads them: the drawing's header variables, with the values the
// host computes when they are read (CDATE, LOGINNAME, CMDACTIVE). sds_getvar / sds_setvar
// (api/sysvars.cpp) go through here.
//
// How the host answers the variables that describe the session:
// - CDATE: the local clock as YYYYMMDD.HHMMSS plus milliseconds, read anew each time. A session
//   started with --set CDATE=20201214.0905 keeps that value instead (a fixed clock, so scripted
//   sessions that write times give the same result every run); 0, the default, means the clock.
// - LOGINNAME: the environment variable QV_LOGINNAME when set (the name the person at the host
//   works under); otherwise the drawing's value, which --set LOGINNAME=... gives and which starts
//   as USER; otherwise the account name of the process; "usuario" as the last resort. The name
//   is passed on unchanged, whatever characters it holds.
// - CMDACTIVE: 1 while a host command is open and waits for answers (a command a program left
//   open with sds_command, or one the user is answering), else 0. A plug-in command running at
//   the top level is not a host command: it reads 0.
// - DWGNAME, DWGPREFIX, DWGTITLED: kept by the drawing. A new drawing is "Drawing1.dwg" in
//   "C:\" and is not titled (0). An opened drawing takes its file's own name ("planta.dxf"),
//   its folder as a Windows path ending in "\" ("C:\Obras\Casa\" inside a mapped drive) and
//   DWGTITLED 1; a save (QSAVE writes NAME.dwg as NAME.dxf) makes the drawing titled.
//   --set may give all three.
// - QUIT (typed or sent by a program) never ends the session inside a running command: the
//   request is noted and the session ends once that command has returned.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "session/host_state.h"
#include "session/resbuf.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "db/drawing.h"
#include "sds/sds.h"
#include "platform/platform.h"

using namespace qvhost;

namespace qvhost {

namespace {
std::atomic<bool> g_host_command_open{false};  // read on a command's thread too
}  // namespace

bool host_command_open() { return g_host_command_open; }
void set_host_command_open(bool open) { g_host_command_open = open; }

std::optional<qvdb::Drawing::Var> read_var(const std::wstring& raw_name) {
    std::wstring name = to_upper(raw_name);
    const qvdb::Drawing& dwg = drawing();
    if (name == L"CDATE") {
        std::optional<qvdb::Drawing::Var> fixed = dwg.var(name);
        if (fixed) {
            const double* value = std::get_if<double>(&fixed->value);
            if (value && *value != 0) return fixed;
        }
        // YYYYMMDD.HHMMSSmmm as a real
        auto now = std::chrono::system_clock::now();
        std::time_t t = std::chrono::system_clock::to_time_t(now);
        std::tm tm = sys::local_time(t);
        long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
        double date = (tm.tm_year + 1900) * 10000.0 + (tm.tm_mon + 1) * 100.0 + tm.tm_mday;
        double time = tm.tm_hour * 1e-2 + tm.tm_min * 1e-4 + tm.tm_sec * 1e-6 + ms * 1e-9;
        return qvdb::Drawing::Var{RTREAL, date + time, true};
    }
    if (name == L"LOGINNAME") {
        if (std::optional<std::string> chosen = sys::environment_utf8("QV_LOGINNAME"))
            return qvdb::Drawing::Var{RTSTR, from_utf8(*chosen), true};
        std::optional<qvdb::Drawing::Var> kept = dwg.var(name);
        if (kept) {
            const std::wstring* value = std::get_if<std::wstring>(&kept->value);
            if (value && !value->empty()) return kept;
        }
        std::string user = sys::login_name_utf8();
        return qvdb::Drawing::Var{RTSTR, from_utf8(!user.empty() ? user : "usuario"), true};
    }
    if (name == L"CMDACTIVE") {
        return qvdb::Drawing::Var{RTSHORT, int64_t(host_command_open() ? 1 : 0), true};
    }
    return dwg.var(name);
}

}  // namespace qvhost
