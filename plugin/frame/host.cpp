/*
 * Wrappers over the host interface. The setters each fill one stack resbuf of the matching type
 * and pass it to sds_setvar, returning the host's result. The getters take ownership of any string
 * the host allocates and release it. modify_selected walks a filtered selection, rewriting each
 * entity whose data `change` altered.
 */
#include "frame/host.h"

int warning_box(const wchar_t* text, const wchar_t* title) {
    return MessageBoxW(nullptr, text, title, MB_ICONWARNING | MB_TOPMOST);
}

int error_box(const wchar_t* text, const wchar_t* title) {
    return MessageBoxW(nullptr, text, title, MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST);
}

int set_short_var(const wchar_t* name, short value) {
    sds_resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = value;
    return sds_setvar(name, &rb);
}

int set_string_var(const wchar_t* name, const wchar_t* value) {
    sds_resbuf rb{};
    rb.restype = RTSTR;
    rb.resval.rstring = const_cast<wchar_t*>(value);
    return sds_setvar(name, &rb);
}

int set_real_var(const wchar_t* name, double value) {
    sds_resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = value;
    return sds_setvar(name, &rb);
}

std::wstring get_string_var(const wchar_t* name) {
    sds_resbuf rb{};
    if (sds_getvar(name, &rb) != RTNORM || rb.restype != RTSTR) return L"";
    HostString owned;
    owned.text = rb.resval.rstring;
    // The returned wstring is built before `owned` is destroyed, so the host's string is copied
    // and then freed.
    return owned.text ? owned.text : L"";
}

double get_real_var(const wchar_t* name, double fallback) {
    sds_resbuf rb{};
    if (sds_getvar(name, &rb) != RTNORM) return fallback;
    if (rb.restype == RTREAL) return rb.resval.rreal;
    // A short variable is widened to double. A string answer is freed and gives the fallback.
    if (rb.restype == RTSHORT) return rb.resval.rint;
    if (rb.restype == RTSTR) sds_freestr(rb.resval.rstring);
    return fallback;
}

void shell_open(const wchar_t* file, const wchar_t* parameters, const wchar_t* folder, int show) {
    ShellExecuteW(nullptr, L"open", file, parameters, folder, show);
}

void modify_selected(const wchar_t* prompt, sds_resbuf* filter, const wchar_t* none,
                     const std::function<bool(sds_resbuf* data)>& change) {
    sds_printf(prompt);
    SelectionSet set;
    if (sds_ssget(nullptr, nullptr, nullptr, filter, set.name) != RTNORM) {
        warning_box(none);
        return;
    }
    // Marked held only after ssget succeeds, so a failed selection frees nothing. Every later
    // return, including a failed sslength, frees the set.
    set.held = true;
    long count = 0;
    if (sds_sslength(set.name, &count) != RTNORM) return;
    for (long i = 0; i < count; ++i) {
        sds_name ent;
        if (sds_ssname(set.name, i, ent) != RTNORM) continue;
        ResbufPtr data(sds_entget(ent));
        // Each entity's data chain is released at the end of its iteration, whether or not it was
        // written back.
        if (data && change(data.get())) sds_entmod(data.get());
    }
}
