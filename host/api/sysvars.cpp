// The exported system-variable calls (how the host computes some of them: session/sysvars.cpp).
#include "session/host_state.h"
#include "session/resbuf.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "db/drawing.h"
#include "sds/sds.h"

using namespace qvhost;

QV_EXPORT int sds_getvar(const wchar_t* name, sds_resbuf* result) {
    if (!name || !result) return RTERROR;
    // Reading goes through read_var, while sds_setvar below writes straight to the drawing's
    // variable table.
    std::optional<qvdb::Drawing::Var> v = read_var(name);
    if (!v) return RTERROR;
    // The buffer's type comes from the variable's declared type, not from the alternative its
    // value holds. A string is given as a dup_string copy of the stored text.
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
        // Integers are narrowed to the buffer's field: int32_t for RTLONG, short otherwise. Values
        // beyond the field's width do not survive unchanged.
        if (v->type == RTLONG) result->resval.rlong = int32_t(*i);
        else result->resval.rint = short(*i);
    }
    return RTNORM;
}

QV_EXPORT int sds_setvar(const wchar_t* name, const sds_resbuf* value) {
    if (!name || !value) return RTERROR;
    // The uppercased name is used both for the lookup and for every name check below, so case
    // never matters.
    std::wstring upper_name = to_upper(std::wstring(name));
    qvdb::Drawing& dwg = drawing();
    std::optional<qvdb::Drawing::Var> current = dwg.var(upper_name);
    // Unknown and read-only variables are refused. The stored type, not the input type, then
    // decides which inputs are accepted.
    if (!current || current->read_only) return RTERROR;
    // All changes are made on a copy, so a refused value leaves the variable untouched.
    qvdb::Drawing::Var next = *current;
    switch (current->type) {
    case RTSHORT:
    case RTLONG: {
        // Either integer input fits either integer variable. For example, RTSHORT 5 sent to an
        // RTLONG variable stores 5.
        long long v;
        if (value->restype == RTSHORT) v = value->resval.rint;
        else if (value->restype == RTLONG) v = value->resval.rlong;
        else return RTERROR;
        next.value = int64_t(v);
        break;
    }
    case RTREAL:
    case RTANG:
        // Integer inputs widen to real. For example, RTSHORT 3 sent to an RTREAL variable stores
        // 3.0.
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
        // A 2D input gets Z 0.0, so whatever sits in the third slot of an RTPOINT buffer is
        // ignored.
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
        // The stored value takes the spelling of the table record's own name rather than the
        // spelling typed.
        next.value = rec->name();
    } else if (upper_name == L"TEXTSTYLE") {
        qvdb::TableRecord* rec = dwg.record(L"STYLE", std::get<std::wstring>(next.value));
        if (!rec) return RTERROR;
        next.value = rec->name();
    } else if (upper_name == L"CELTYPE") {
        std::wstring lt = std::get<std::wstring>(next.value);
        // BYLAYER and BYBLOCK need no table entry. Any other name needs an LTYPE record, and
        // unlike CLAYER it keeps the spelling given.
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
        // 32767 is 2^15 − 1, so any combination of the low 15 bit flags is accepted.
        if (v < 0 || v > 32767) return RTERROR;
    } else if (upper_name == L"DIMZIN") {
        int64_t v = std::get<int64_t>(next.value);
        if (v < 0 || v > 15) return RTERROR;
    }
    // set_var can still refuse the value, and its answer decides between RTNORM and RTERROR.
    return dwg.set_var(upper_name, next) ? RTNORM : RTERROR;
}
