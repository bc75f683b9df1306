/*
 * Host-backed number helpers: reals formatted by the host's decimal conversion, and a Lisp
 * symbol's single numeric value.
 */
#include "structure/plan_support.h"

#include <cwchar>

#include "frame/host.h"

std::wstring plan_rtos(double value, int decimals) {
    wchar_t text[64] = {0};
    if (sds_rtos(value, 2, decimals, text, 64) != RTNORM) std::swprintf(text, 64, L"%.*f", decimals, value);
    return text;
}

bool plan_symbol_number(const wchar_t* name, double& value) {
    sds_resbuf* raw = nullptr;
    if (sds_getsym(name, &raw) != RTNORM) return false;
    ResbufPtr held(raw);
    // A null value, or a list of more than one item, is refused.
    if (!raw || raw->rbnext) return false;
    switch (raw->restype) {
    case RTREAL: value = raw->resval.rreal; return true;
    case RTSHORT: value = raw->resval.rint; return true;
    case RTLONG: value = raw->resval.rlong; return true;
    default: return false;
    }
}
