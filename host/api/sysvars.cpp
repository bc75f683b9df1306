// System variables: sds_getvar / sds_setvar over the drawing's header variables, with the
// values the host computes when they are read (CDATE, LOGINNAME, CMDACTIVE).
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

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "api/host_state.h"
#include "api/resbuf.h"
#include "api/session.h"
#include "api/text_rules.h"
#include "db/drawing.h"
#include "io/platform.h"
#include "sds/sds.h"

using namespace qvhost;

namespace qvhost {

std::optional<qvdb::Drawing::Var> read_var(const std::wstring& raw_name) {
    std::wstring name = to_upper(raw_name);
    qvdb::Drawing& dwg = drawing();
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

QV_EXPORT int sds_getvar(const wchar_t* name, sds_resbuf* result) {
    if (!name || !result) return RTERROR;
    std::optional<qvdb::Drawing::Var> v = read_var(name);
    if (!v) return RTERROR;
    result->restype = v->type;
    result->rbnext = nullptr;
    if (auto* s = std::get_if<std::wstring>(&v->value)) {
        result->resval.rstring = dup_string(*s);
    } else if (auto* d = std::get_if<double>(&v->value)) {
        result->resval.rreal = *d;
    } else if (auto* p = std::get_if<qvdb::Point3>(&v->value)) {
        result->resval.rpoint[0] = p->x;
        result->resval.rpoint[1] = p->y;
        result->resval.rpoint[2] = p->z;
    } else if (auto* i = std::get_if<int64_t>(&v->value)) {
        if (v->type == RTLONG) result->resval.rlong = int32_t(*i);
        else result->resval.rint = short(*i);
    }
    return RTNORM;
}

QV_EXPORT int sds_setvar(const wchar_t* name, const sds_resbuf* value) {
    if (!name || !value) return RTERROR;
    std::wstring upper_name = to_upper(std::wstring(name));
    qvdb::Drawing& dwg = drawing();
    std::optional<qvdb::Drawing::Var> current = dwg.var(upper_name);
    if (!current || current->read_only) return RTERROR;
    qvdb::Drawing::Var next = *current;
    switch (current->type) {
    case RTSHORT:
    case RTLONG: {
        long long v;
        if (value->restype == RTSHORT) v = value->resval.rint;
        else if (value->restype == RTLONG) v = value->resval.rlong;
        else return RTERROR;
        next.value = int64_t(v);
        break;
    }
    case RTREAL:
    case RTANG:
        if (value->restype == RTREAL || value->restype == RTANG) next.value = value->resval.rreal;
        else if (value->restype == RTSHORT) next.value = double(value->resval.rint);
        else if (value->restype == RTLONG) next.value = double(value->resval.rlong);
        else return RTERROR;
        break;
    case RTSTR:
        if (value->restype != RTSTR || !value->resval.rstring) return RTERROR;
        next.value = std::wstring(value->resval.rstring);
        break;
    case RTPOINT:
    case RT3DPOINT:
        if (value->restype != RTPOINT && value->restype != RT3DPOINT) return RTERROR;
        next.value = qvdb::Point3{value->resval.rpoint[0], value->resval.rpoint[1],
                                  value->restype == RT3DPOINT ? value->resval.rpoint[2] : 0.0};
        break;
    default: return RTERROR;
    }
    // Values that must name something that exists, as a CAD host checks them.
    if (upper_name == L"CLAYER") {
        const std::wstring& layer = std::get<std::wstring>(next.value);
        qvdb::TableRecord* rec = dwg.record(L"LAYER", layer);
        if (!rec) return RTERROR;
        const qvdb::Group* flags = rec->find(70);
        if (flags && (flags->integer() & 1)) return RTERROR;  // a frozen layer cannot be current
        next.value = rec->name();
    } else if (upper_name == L"TEXTSTYLE") {
        qvdb::TableRecord* rec = dwg.record(L"STYLE", std::get<std::wstring>(next.value));
        if (!rec) return RTERROR;
        next.value = rec->name();
    } else if (upper_name == L"CELTYPE") {
        std::wstring lt = std::get<std::wstring>(next.value);
        if (!qvdb::same_name(lt, L"BYLAYER") && !qvdb::same_name(lt, L"BYBLOCK") && !dwg.record(L"LTYPE", lt))
            return RTERROR;
    } else if (upper_name == L"ORTHOMODE" || upper_name == L"ATTREQ" || upper_name == L"BLIPMODE" ||
               upper_name == L"TILEMODE") {
        int64_t v = std::get<int64_t>(next.value);
        if (v != 0 && v != 1) return RTERROR;
    } else if (upper_name == L"ATTDIA" || upper_name == L"CMDECHO") {
        int64_t v = std::get<int64_t>(next.value);
        if (v != 0 && v != 1) return RTERROR;
    } else if (upper_name == L"OSMODE") {
        int64_t v = std::get<int64_t>(next.value);
        if (v < 0 || v > 32767) return RTERROR;
    } else if (upper_name == L"DIMZIN") {
        int64_t v = std::get<int64_t>(next.value);
        if (v < 0 || v > 15) return RTERROR;
    }
    return dwg.set_var(upper_name, next) ? RTNORM : RTERROR;
}
