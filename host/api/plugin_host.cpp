/*
 * Loads one plug-in shared library, talks to it through its single entry point with numeric
 * messages, and connects it to the embedded Lisp interpreter. The plug-in registers function names
 * with sds_defun. Invoking one pushes a Call with its code and arguments onto g_calls and sends
 * message 5; during that message the plug-in reads the call with sds_getfuncode and sds_getargs
 * and answers through the sds_ret calls, which fill the top Call. HostLisp supplies the
 * interpreter's host side: printing, commands, file loading, system variables and the GET, ENT, SS
 * and table functions, which it turns into sds calls. Resource counts taken around the outermost
 * invocation reveal leaks. All of this state is file-global, so plug-in calls must not run
 * concurrently.
 */
#include "api/plugin_host.h"

#include <dlfcn.h>
#include <spawn.h>
#include <unistd.h>

#include <cwchar>
#include <map>

#include "session/host_state.h"
#include "session/resbuf.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "commands/engine.h"
#include "session/text_file.h"
#include "sds/sds.h"

extern char** environ;

namespace qvhost {
namespace {

using qvlisp::ValuePtr;
using EntryPoint = int (*)(unsigned);

// The single loaded plug-in. names keeps registration order, and by_upper maps each upper-cased
// name to its index in names, so lookups ignore case. Any erase from names shifts indices, which
// is why by_upper must then be rebuilt.
struct Plugin {
    void* library = nullptr;
    EntryPoint entry = nullptr;
    std::vector<Registered> names;  // in registration order
    std::map<std::wstring, size_t> by_upper;
};
Plugin g_plugin;

// The invocation in progress (several when a command calls another through Lisp).
struct Call {
    int code = -5001;
    std::vector<ValuePtr> args;
    ValuePtr result;
    bool result_set = false;
};
// Stack of active invocations; the plug-in always sees the top one. g_depth counts nesting, so
// leak reports happen only when the outermost call ends.
std::vector<Call> g_calls;
int g_depth = 0;

std::filesystem::path g_tools;

// Reindexes names after an erase. Each index is recomputed from its current position.
void rebuild_index() {
    g_plugin.by_upper.clear();
    for (size_t i = 0; i < g_plugin.names.size(); ++i) g_plugin.by_upper[to_upper(g_plugin.names[i].name)] = i;
}

// Called outside an invocation, this does nothing. Within one, the last sds_ret call made wins.
void set_result(ValuePtr v) {
    if (g_calls.empty()) return;
    g_calls.back().result = std::move(v);
    g_calls.back().result_set = true;
}

// ------------------------------------------------------------ Lisp host

ValuePtr var_to_lisp(const qvdb::Drawing::Var& v) {
    if (auto* s = std::get_if<std::wstring>(&v.value)) return qvlisp::make_str(*s);
    if (auto* d = std::get_if<double>(&v.value)) return qvlisp::make_real(*d);
    if (auto* p = std::get_if<qvdb::Point3>(&v.value)) {
        return v.type == RTPOINT ? qvlisp::make_point(p->x, p->y) : qvlisp::make_point(p->x, p->y, p->z);
    }
    return qvlisp::make_int(int32_t(std::get<int64_t>(v.value)));
}

// Frees the owned result-buffer chain when the holder leaves scope, including on early returns.
struct ListHolder {
    sds_resbuf* rb = nullptr;
    ~ListHolder() { free_list(rb); }
};

// Returns an empty string when the argument is missing or is not a string.
std::wstring arg_text(const std::vector<ValuePtr>& args, size_t i) {
    return i < args.size() && args[i] && args[i]->type == qvlisp::Type::Str ? args[i]->text : L"";
}
bool arg_point(const std::vector<ValuePtr>& args, size_t i, sds_point out) {
    double xyz[3];
    if (i >= args.size() || !qvlisp::as_point(args[i], xyz)) return false;
    out[0] = xyz[0];
    out[1] = xyz[1];
    out[2] = xyz[2];
    return true;
}
// Accepts entity names and selection sets alike, copying their two-part name.
bool arg_name(const std::vector<ValuePtr>& args, size_t i, sds_name out) {
    if (i >= args.size() || !args[i] || (args[i]->type != qvlisp::Type::Ename && args[i]->type != qvlisp::Type::Pickset))
        return false;
    out[0] = args[i]->name[0];
    out[1] = args[i]->name[1];
    return true;
}

class HostLisp : public qvlisp::LispHost {
public:
    void print(const std::wstring& text) override { print_text(text); }

    // With no arguments, the open command is cancelled. Otherwise the arguments run as one command
    // sequence, and the call fails only when that sequence is cancelled.
    bool command(const std::vector<ValuePtr>& args) override {
        if (args.empty()) {
            cancel_open_command();
            return true;
        }
        ListHolder list{qvlisp::to_resbuf_values(args, true)};
        // nil arguments are Enter
        for (sds_resbuf* rb = list.rb; rb; rb = rb->rbnext)
            if (rb->restype == RTNIL) {
                rb->restype = RTSTR;
                rb->resval.rstring = dup_string(L"");
            }
        return sds_cmd(list.rb) != RTCAN;
    }

    // The given name is searched first. Only a name with no dot is retried with ".elf", then
    // ".lsp". The file's lines are joined with a newline after each one, the last included.
    std::optional<std::wstring> load_file(const std::wstring& path) override {
        std::optional<std::wstring> found = find_file(path);
        if (!found && path.find(L'.') == std::wstring::npos) {
            for (const wchar_t* ext : {L".elf", L".lsp"})
                if ((found = find_file(path + ext))) break;
        }
        emit("file", {Field("op", L"load"), Field("path", path), Field("found", bool(found))});
        if (!found) return std::nullopt;
        auto local = resolve_path(*found, false);
        if (!local) return std::nullopt;
        auto lines = read_text_lines(*local);
        if (!lines) return std::nullopt;
        std::wstring text;
        for (const std::wstring& l : *lines) text += l + L"\n";
        return text;
    }

    // The launch result is not checked; this always reports success.
    bool startapp(const std::wstring& app, const std::wstring& args) override {
        emit("shell", {Field("op", L"startapp"), Field("file", app), Field("params", args), Field::raw_json("dir", "null"),
                       Field("show", 1)});
        front_end().launch(app, args);
        return true;
    }

    ValuePtr getvar(const std::wstring& name) override {
        auto v = read_var(name);
        return v ? var_to_lisp(*v) : nullptr;
    }

    // Fails when the value cannot be converted to a result buffer or sds_setvar rejects it.
    bool setvar(const std::wstring& name, const ValuePtr& value) override {
        ListHolder rb{qvlisp::to_resbuf(value, true)};
        return rb.rb && sds_setvar(name.c_str(), rb.rb) == RTNORM;
    }

    bool call_external(const std::wstring& name, const std::vector<ValuePtr>& args, ValuePtr* result) override {
        return invoke_registered(name, args, result);
    }

    void alert(const std::wstring& text) override { sds_alert(text.c_str()); }

    bool call_host(const std::wstring& fn, const std::vector<ValuePtr>& args, ValuePtr* result,
                   std::wstring* error) override;
};

ValuePtr point_value(const sds_point p) { return qvlisp::make_point(p[0], p[1], p[2]); }

// Returns false only for a function name it does not handle, and true otherwise. Failures such as
// cancellation come back through error, with true returned.
bool HostLisp::call_host(const std::wstring& fn, const std::vector<ValuePtr>& args, ValuePtr* result,
                         std::wstring* error) {
    sds_point base, pt;
    const wchar_t* prompt = nullptr;
    std::wstring prompt_arg;
    // (GETxxx [base] [prompt]): the prompt is the string argument wherever it stands
    for (const ValuePtr& a : args)
        if (a && a->type == qvlisp::Type::Str) {
            prompt_arg = a->text;
            prompt = prompt_arg.c_str();
        }
    // The base point is only ever the first argument. For example, (getpoint "Pick") has no base,
    // while (getpoint pt "Next") uses pt.
    bool has_base = arg_point(args, 0, base);
    // The last integer argument becomes the bits and the last string becomes the keywords. An
    // empty keyword string is passed as null.
    if (fn == L"INITGET") {
        int bits = 0;
        std::wstring kw;
        for (const ValuePtr& a : args) {
            if (a && a->type == qvlisp::Type::Int) bits = a->ival;
            if (a && a->type == qvlisp::Type::Str) kw = a->text;
        }
        sds_initget(bits, kw.empty() ? nullptr : kw.c_str());
        *result = nullptr;
        return true;
    }
    if (fn == L"GETPOINT" || fn == L"GETCORNER") {
        int r = fn == L"GETPOINT" ? sds_getpoint(has_base ? base : nullptr, prompt, pt)
                                  : sds_getcorner(has_base ? base : nullptr, prompt, pt);
        if (r == RTCAN) {
            *error = L"Function cancelled";
            return true;
        }
        // A keyword typed in place of a point is read back with sds_getinput and returned as a
        // string.
        if (r == RTKWORD) {
            wchar_t kw[512];
            sds_getinput(kw, 512);
            *result = qvlisp::make_str(kw);
        } else {
            *result = r == RTNORM ? point_value(pt) : nullptr;
        }
        return true;
    }
    if (fn == L"GETREAL" || fn == L"GETDIST" || fn == L"GETANGLE" || fn == L"GETORIENT") {
        double v = 0;
        int r = fn == L"GETREAL"    ? sds_getreal(prompt, &v)
                : fn == L"GETDIST"  ? sds_getdist(has_base ? base : nullptr, prompt, &v)
                : fn == L"GETANGLE" ? sds_getangle(has_base ? base : nullptr, prompt, &v)
                                    : sds_getorient(has_base ? base : nullptr, prompt, &v);
        if (r == RTCAN) {
            *error = L"Function cancelled";
            return true;
        }
        if (r == RTKWORD) {
            wchar_t kw[512];
            sds_getinput(kw, 512);
            *result = qvlisp::make_str(kw);
        } else {
            *result = r == RTNORM ? qvlisp::make_real(v) : nullptr;
        }
        return true;
    }
    if (fn == L"GETINT") {
        int v = 0;
        int r = sds_getint(prompt, &v);
        if (r == RTCAN) {
            *error = L"Function cancelled";
            return true;
        }
        *result = r == RTNORM ? qvlisp::make_int(v) : nullptr;
        return true;
    }
    if (fn == L"GETSTRING") {
        // A non-nil, non-string first argument, such as T in (getstring T "Name"), sets cr to 1. A
        // nil or string first argument sets it to 0.
        int cr = !args.empty() && args[0] && args[0]->type != qvlisp::Type::Str ? 1 : 0;
        wchar_t buf[2048];
        int r = sds_getstring(cr, prompt, buf, 2048);
        if (r == RTCAN) {
            *error = L"Function cancelled";
            return true;
        }
        *result = qvlisp::make_str(buf);
        return true;
    }
    if (fn == L"GETKWORD") {
        wchar_t buf[512];
        int r = sds_getkword(prompt, buf, 512);
        if (r == RTCAN) {
            *error = L"Function cancelled";
            return true;
        }
        *result = r == RTNORM ? qvlisp::make_str(buf) : nullptr;
        return true;
    }
    if (fn == L"ENTSEL") {
        sds_name e;
        int r = sds_entsel(prompt, e, pt);
        *result = r == RTNORM ? qvlisp::list({qvlisp::make_ename(e), point_value(pt)}) : nullptr;
        return true;
    }
    if (fn == L"ENTGET") {
        sds_name e;
        if (!arg_name(args, 0, e)) {
            *error = L"bad argument type: lentityp nil";
            return true;
        }
        ListHolder l;
        if (args.size() > 1) {
            // An application list arrives as RTLB, the names, RTLE. Only the RTSTR items are kept
            // and rebuilt as a flat chain for sds_entgetx.
            ListHolder apps{qvlisp::to_resbuf(args[1], false)};
            // a list of application names arrives as RTLB "A" "B" RTLE
            std::vector<std::wstring> names;
            for (sds_resbuf* rb = apps.rb; rb; rb = rb->rbnext)
                if (rb->restype == RTSTR) names.emplace_back(rb->resval.rstring);
            ListHolder flat;
            sds_resbuf** tail = &flat.rb;
            for (const std::wstring& n : names) {
                *tail = new_rb(RTSTR);
                (*tail)->resval.rstring = dup_string(n);
                tail = &(*tail)->rbnext;
            }
            l.rb = sds_entgetx(e, flat.rb);
        } else {
            l.rb = sds_entget(e);
        }
        *result = l.rb ? qvlisp::from_resbuf(l.rb) : nullptr;
        // A chain with a single item is wrapped, so Lisp still receives a one-element list.
        if (l.rb && !l.rb->rbnext) *result = qvlisp::list({*result});
        return true;
    }
    if (fn == L"ENTMAKE" || fn == L"ENTMAKEX" || fn == L"ENTMOD") {
        std::wstring why;
        ListHolder l{args.empty() ? nullptr : qvlisp::to_dxf_resbuf(args[0], &why)};
        if (!l.rb) {
            *result = nullptr;
            return true;
        }
        // ENTMOD and ENTMAKE return the list they were given, while ENTMAKEX returns the new
        // entity name. A list that cannot be converted yields nil.
        if (fn == L"ENTMOD") {
            *result = sds_entmod(l.rb) == RTNORM ? args[0] : nullptr;
        } else {
            sds_name made;
            int r = sds_entmakex(l.rb, made);
            *result = r == RTNORM ? (fn == L"ENTMAKEX" ? qvlisp::make_ename(made) : args[0]) : nullptr;
        }
        return true;
    }
    if (fn == L"ENTDEL" || fn == L"ENTUPD") {
        sds_name e;
        if (!arg_name(args, 0, e)) {
            *error = L"bad argument type: lentityp nil";
            return true;
        }
        int r = fn == L"ENTDEL" ? sds_entdel(e) : sds_entupd(e);
        *result = r == RTNORM ? args[0] : nullptr;
        return true;
    }
    if (fn == L"ENTLAST" || fn == L"ENTNEXT") {
        sds_name e, out;
        // ENTNEXT without a valid entity argument passes a null name to sds_entnext.
        int r = fn == L"ENTLAST" ? sds_entlast(out) : sds_entnext(arg_name(args, 0, e) ? e : nullptr, out);
        *result = r == RTNORM ? qvlisp::make_ename(out) : nullptr;
        return true;
    }
    if (fn == L"HANDENT") {
        sds_name out;
        *result = sds_handent(arg_text(args, 0).c_str(), out) == RTNORM ? qvlisp::make_ename(out) : nullptr;
        return true;
    }
    // Arguments are read in order: an optional mode string, up to two points, then an optional
    // filter list.
    if (fn == L"SSGET") {
        std::wstring mode;
        size_t i = 0;
        if (!args.empty() && args[0] && args[0]->type == qvlisp::Type::Str) mode = args[i++]->text;
        sds_point p1, p2;
        bool have1 = arg_point(args, i, p1);
        if (have1) ++i;
        bool have2 = arg_point(args, i, p2);
        if (have2) ++i;
        ListHolder filter;
        if (i < args.size() && args[i]) {
            std::wstring why;
            filter.rb = qvlisp::to_dxf_resbuf(args[i], &why);
        }
        sds_name ss;
        int r = sds_ssget(mode.empty() ? nullptr : mode.c_str(), have1 ? p1 : nullptr, have2 ? p2 : nullptr, filter.rb, ss);
        if (r != RTNORM) {
            *result = nullptr;
            return true;
        }
        // Lisp keeps the set for as long as it likes: it is not held by the calling command.
        ledger_release(Resource::SelectionSet);
        *result = qvlisp::make_pickset(ss);
        return true;
    }
    if (fn == L"SSLENGTH") {
        sds_name ss;
        long n = 0;
        if (!arg_name(args, 0, ss) || sds_sslength(ss, &n) != RTNORM) {
            *error = L"bad argument type: lselsetp nil";
            return true;
        }
        *result = qvlisp::make_int(int32_t(n));
        return true;
    }
    if (fn == L"SSNAME") {
        sds_name ss, e;
        // A missing index means 0. A real index is truncated.
        long index = args.size() > 1 ? long(qvlisp::number(args[1])) : 0;
        *result = arg_name(args, 0, ss) && sds_ssname(ss, index, e) == RTNORM ? qvlisp::make_ename(e) : nullptr;
        return true;
    }
    if (fn == L"TBLSEARCH" || fn == L"TBLNEXT") {
        // For TBLNEXT, any non-nil second argument is passed as the rewind flag 1.
        ListHolder l{fn == L"TBLSEARCH" ? sds_tblsearch(arg_text(args, 0).c_str(), arg_text(args, 1).c_str(), 0)
                                        : sds_tblnext(arg_text(args, 0).c_str(), args.size() > 1 && args[1] ? 1 : 0)};
        *result = l.rb ? qvlisp::from_resbuf(l.rb) : nullptr;
        return true;
    }
    if (fn == L"REGAPP") {
        *result = sds_regapp(arg_text(args, 0).c_str()) == RTNORM ? qvlisp::make_str(arg_text(args, 0)) : nullptr;
        return true;
    }
    if (fn == L"RTOS") {
        if (args.empty() || !qvlisp::is_number(args[0])) {
            *error = L"bad argument type: numberp nil";
            return true;
        }
        // Missing unit or precision becomes -1, so sds_rtos falls back to LUNITS and LUPREC.
        int unit = args.size() > 1 ? int(qvlisp::number(args[1])) : -1;
        int prec = args.size() > 2 ? int(qvlisp::number(args[2])) : -1;
        wchar_t buf[256];
        if (sds_rtos(qvlisp::number(args[0]), unit, prec, buf, 256) != RTNORM) {
            *error = L"bad argument value";
            return true;
        }
        *result = qvlisp::make_str(buf);
        return true;
    }
    if (fn == L"WCMATCH") {
        *result = sds_wcmatch(arg_text(args, 0).c_str(), arg_text(args, 1).c_str()) == RTNORM ? qvlisp::t() : nullptr;
        return true;
    }
    if (fn == L"FINDFILE") {
        auto found = find_file(arg_text(args, 0));
        *result = found ? qvlisp::make_str(*found) : nullptr;
        return true;
    }
    if (fn == L"INTERS") {
        sds_point a, b, c, d, r;
        if (!arg_point(args, 0, a) || !arg_point(args, 1, b) || !arg_point(args, 2, c) || !arg_point(args, 3, d)) {
            *error = L"bad argument type: point";
            return true;
        }
        // Segments are limited to their extent unless a fifth argument is given and is nil.
        int on = args.size() > 4 && !args[4] ? 0 : 1;
        *result = sds_inters(a, b, c, d, on, r) == RTNORM ? point_value(r) : nullptr;
        return true;
    }
    if (fn == L"GRDRAW") {
        sds_point a, b;
        if (arg_point(args, 0, a) && arg_point(args, 1, b))
            sds_grdraw(a, b, args.size() > 2 ? int(qvlisp::number(args[2])) : 7, args.size() > 3 ? 1 : 0);
        *result = nullptr;
        return true;
    }
    if (fn == L"REDRAW") {
        // Arguments are ignored, and a plain redraw is always requested.
        sds_redraw(nullptr, 0);
        *result = nullptr;
        return true;
    }
    return false;
}

// Single host instance, created on first use and shared by the interpreter built in lisp().
HostLisp& host_lisp() {
    static HostLisp h;
    return h;
}

// before holds the counts for result buffers, selection sets and dialogs, in that order. Any kind
// that grew is both emitted as a "leak" event and printed.
void report_leaks(long before[3], const std::wstring& command) {
    static const wchar_t* kinds[3] = {L"resbuf", L"selection set", L"dialog"};
    Resource res[3] = {Resource::ResultBuffer, Resource::SelectionSet, Resource::Dialog};
    for (int i = 0; i < 3; ++i) {
        long now = ledger_held(res[i]);
        if (now > before[i]) {
            emit("leak", {Field("kind", kinds[i]), Field("count", now - before[i]), Field("command", command)});
            print_text(L"\n** " + command + L" left " + std::to_wstring(now - before[i]) + L" " + kinds[i] +
                       L"(s) unreleased **\n");
        }
    }
}

}  // namespace

// Built on first use with the host bound to it, so the first Lisp call creates it.
qvlisp::Interpreter& lisp() {
    static qvlisp::Interpreter interp(host_lisp());
    return interp;
}

qvlisp::Interpreter::Result eval_lisp(const std::wstring& text) {
    qvlisp::Interpreter::Result r = lisp().eval_text(text);
    // Errors the interpreter has not already reported are printed on their own line.
    if (!r.ok && !r.handled) print_text(L"\n" + r.error + L"\n");
    return r;
}

bool load_plugin(const std::filesystem::path& library, std::string* error) {
    // RTLD_NOW resolves all the library's symbols at load, so missing ones fail here rather than
    // in mid-call.
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        if (error) *error = dlerror();
        return false;
    }
    auto entry = reinterpret_cast<EntryPoint>(dlsym(lib, "icrxEntryPoint"));
    if (!entry) {
        if (error) *error = "the library has no icrxEntryPoint";
        dlclose(lib);
        return false;
    }
    g_plugin.library = lib;
    g_plugin.entry = entry;
    // The handle and entry are stored before message 1 is sent, so sds_defun calls made during
    // that message already find the plug-in.
    entry(1);
    return true;
}

// Message 2 is sent while the library is still mapped, and the library is closed only afterwards.
void unload_plugin() {
    if (!g_plugin.entry) return;
    g_plugin.entry(2);
    dlclose(g_plugin.library);
    g_plugin.library = nullptr;
    g_plugin.entry = nullptr;
}

// Returns -1 when no plug-in is loaded; otherwise it returns the entry point's answer.
int send_plugin_message(unsigned message) { return g_plugin.entry ? g_plugin.entry(message) : -1; }

const std::vector<Registered>& registered_names() { return g_plugin.names; }

std::optional<int> registered_code(const std::wstring& name) {
    auto it = g_plugin.by_upper.find(to_upper(name));
    if (it == g_plugin.by_upper.end()) return std::nullopt;
    return g_plugin.names[it->second].code;
}

// With no plug-in loaded, nothing runs and result is left unchanged. The Call is pushed before
// message 5 so the plug-in's sds_getfuncode, sds_getargs and sds_ret calls reach it. It is popped
// afterwards, even in nested calls. A Call with no sds_ret call leaves result null.
void invoke_code(int code, const std::vector<ValuePtr>& args, ValuePtr* result, const std::wstring& label) {
    if (!g_plugin.entry) return;
    long before[3] = {ledger_held(Resource::ResultBuffer), ledger_held(Resource::SelectionSet),
                      ledger_held(Resource::Dialog)};
    g_calls.push_back(Call{code, args, nullptr, false});
    ++g_depth;
    g_plugin.entry(5);
    --g_depth;
    Call done = std::move(g_calls.back());
    g_calls.pop_back();
    if (result) *result = done.result_set ? done.result : nullptr;
    if (g_depth == 0) report_leaks(before, label);
}

// Returns false when the name is unknown in any case or no plug-in is loaded; otherwise it invokes
// and returns true.
bool invoke_registered(const std::wstring& name, const std::vector<ValuePtr>& args, ValuePtr* result) {
    std::optional<int> code = registered_code(name);
    if (!code || !g_plugin.entry) return false;
    invoke_code(*code, args, result, name);
    return true;
}

}  // namespace qvhost

using namespace qvhost;

// ------------------------------------------------------------- exported calls

QV_EXPORT int sds_defun(const wchar_t* name, int code) {
    // Names match regardless of case. Defining an existing name replaces its spelling and code but
    // keeps its place in the order. Empty names and negative codes are rejected.
    if (!name || !*name || code < 0) return RTERROR;
    std::wstring upper = to_upper(std::wstring(name));
    auto it = g_plugin.by_upper.find(upper);
    if (it != g_plugin.by_upper.end()) {
        g_plugin.names[it->second] = Registered{name, code};
    } else {
        g_plugin.by_upper[upper] = g_plugin.names.size();
        g_plugin.names.push_back(Registered{name, code});
    }
    return RTNORM;
}

QV_EXPORT int sds_undef(const wchar_t* name, int code) {
    if (!name) return RTERROR;
    auto it = g_plugin.by_upper.find(to_upper(std::wstring(name)));
    // The name must exist and be registered with exactly this code, or nothing is removed.
    if (it == g_plugin.by_upper.end() || g_plugin.names[it->second].code != code) return RTERROR;
    g_plugin.names.erase(g_plugin.names.begin() + long(it->second));
    rebuild_index();
    return RTNORM;
}

// RTERROR outside an invocation; otherwise the code of the innermost call.
QV_EXPORT int sds_getfuncode() { return g_calls.empty() ? RTERROR : g_calls.back().code; }

// Builds a fresh chain from the stored arguments on every call. It is null when there are no
// arguments.
QV_EXPORT sds_resbuf* sds_getargs() {
    if (g_calls.empty() || g_calls.back().args.empty()) return nullptr;
    return qvlisp::to_resbuf_values(g_calls.back().args, true);
}

QV_EXPORT int sds_retvoid() {
    set_result(qvlisp::void_value());
    return RTNORM;
}
QV_EXPORT int sds_retnil() {
    set_result(nullptr);
    return RTNORM;
}
QV_EXPORT int sds_rett() {
    set_result(qvlisp::t());
    return RTNORM;
}
QV_EXPORT int sds_retint(int value) {
    set_result(qvlisp::make_int(value));
    return RTNORM;
}
QV_EXPORT int sds_retreal(sds_real value) {
    set_result(qvlisp::make_real(value));
    return RTNORM;
}
// A null string is returned to Lisp as an empty string.
QV_EXPORT int sds_retstr(const wchar_t* value) {
    set_result(qvlisp::make_str(value ? value : L""));
    return RTNORM;
}
QV_EXPORT int sds_retpoint(const sds_point value) {
    if (!value) return RTERROR;
    set_result(qvlisp::make_point(value[0], value[1], value[2]));
    return RTNORM;
}
QV_EXPORT int sds_retlist(const sds_resbuf* list) {
    set_result(qvlisp::from_resbuf(list));
    return RTNORM;
}

// The symbol's current value is converted to a new chain. An unbound symbol still returns RTNORM.
QV_EXPORT int sds_getsym(const wchar_t* name, sds_resbuf** value) {
    if (!name || !value) return RTERROR;
    ValuePtr v = lisp().get(name);
    *value = qvlisp::to_resbuf(v, true);
    return RTNORM;
}

QV_EXPORT int sds_putsym(const wchar_t* name, const sds_resbuf* value) {
    if (!name || !*name) return RTERROR;
    ValuePtr v = qvlisp::from_resbuf(value);
    lisp().set(name, v);
    return RTNORM;
}

// The expression is recorded, then evaluated at once. Failure returns RTERROR after eval_lisp
// prints any unhandled error.
QV_EXPORT int sds_sendmessage(const wchar_t* text) {
    if (!text) return RTERROR;
    emit("lisp", {Field("expr", text)});
    return eval_lisp(text).ok ? RTNORM : RTERROR;
}
