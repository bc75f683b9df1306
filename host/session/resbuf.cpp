/*
 * Allocates result buffers with calloc, counting each one in the resource ledger, and frees whole
 * lists, releasing the same count in one call. rb_value maps a buffer type to the union member it
 * carries, and build_list, copy_list, groups_to_list, list_to_groups and rb_to_text all dispatch
 * on it, so changing that mapping changes every conversion. Text in a String buffer is a malloc'd
 * copy owned by the buffer and freed by free_list. An entity name pairs a handle with kNameTag
 * plus the current generation, so bump_drawing_generation makes every name handed out earlier
 * resolve to handle 0.
 */
#include "session/resbuf.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "session/session.h"

namespace qvhost {
namespace {
// Starts at 1 and only grows; make_ename and ename_handle both add it to kNameTag for the second
// word of a name.
int64_t g_generation = 1;
// Only a name whose second word equals this tag plus the current g_generation is accepted by
// ename_handle.
constexpr int64_t kNameTag = 0x51560000;  // marks entity names handed out by this host
}  // namespace

// calloc zeroes the whole buffer, so rbnext is null and every union member starts at zero until a
// caller fills it. Each buffer counts one ResultBuffer in the ledger, which free_list gives back.
sds_resbuf* new_rb(short type) {
    auto* rb = static_cast<sds_resbuf*>(std::calloc(1, sizeof(sds_resbuf)));
    rb->restype = type;
    ledger_acquire(Resource::ResultBuffer);
    return rb;
}

// Copies size()+1 wide characters so the terminating null comes along; the memory comes from
// malloc and must be released with free().
wchar_t* dup_string(const std::wstring& text) {
    auto* s = static_cast<wchar_t*>(std::malloc((text.size() + 1) * sizeof(wchar_t)));
    std::wmemcpy(s, text.c_str(), text.size() + 1);
    return s;
}

// Host RT codes are matched first; DXF group codes then go by qvdb::value_kind, with integer
// groups split by code range. For example, 95 gives Long, 165 gives Int64 and 70 gives Short,
// while a handle group carries text.
RbValue rb_value(int type) {
    switch (type) {
    case RTREAL: case RTANG: case RTORINT: return RbValue::Real;
    case RTPOINT: case RT3DPOINT: return RbValue::Point;
    case RTSHORT: return RbValue::Short;
    case RTLONG: return RbValue::Long;
    case RTSTR: case RTDXF0: return RbValue::String;
    case RTENAME: case RTPICKS: return RbValue::Name;
    case RTLB: case RTLE: case RTDOTE: case RTNIL: case RTT: case RTVOID: case RTNONE: return RbValue::None;
    default: break;
    }
    // Group code -3 is a bare marker with no value; -1 and -2 carry entity names, just like
    // RTENAME.
    if (type == -3) return RbValue::None;
    if (type == -1 || type == -2) return RbValue::Name;
    // Anything outside the DXF group code range carries nothing, so callers skip its union.
    if (type < -5 || type > 1071) return RbValue::None;
    switch (qvdb::value_kind(type)) {
    case qvdb::ValueKind::Text: return RbValue::String;
    case qvdb::ValueKind::Real: return RbValue::Real;
    case qvdb::ValueKind::Point: return RbValue::Point;
    case qvdb::ValueKind::Integer:
        if ((type >= 90 && type <= 99) || type == 1071 || (type >= 420 && type <= 429) || (type >= 440 && type <= 459))
            return RbValue::Long;
        if (type >= 160 && type <= 169) return RbValue::Int64;
        return RbValue::Short;
    // Handles travel as text: groups_to_list prints them in hex and list_to_groups reads them back
    // in base 16.
    case qvdb::ValueKind::Handle: return RbValue::String;
    }
    return RbValue::None;
}

// build_list accepts only these types: 5000 to 5023 minus the five listed codes, plus every DXF
// group code from -5 to 1071.
static bool known_type(int type) {
    if (type >= 5000 && type <= 5023) return type != 5011 && type != 5012 && type != 5013 && type != 5015 &&
                                             type != 5022;
    return type >= -5 && type <= 1071;
}

// rbnext is read before the buffer is freed. Strings are freed only for String types with a
// non-null pointer. A null list frees nothing and leaves the ledger untouched.
void free_list(sds_resbuf* list) {
    long count = 0;
    while (list) {
        sds_resbuf* next = list->rbnext;
        if (rb_value(list->restype) == RbValue::String && list->resval.rstring) std::free(list->resval.rstring);
        std::free(list);
        ++count;
        list = next;
    }
    if (count) ledger_release(Resource::ResultBuffer, count);
}

// The va_arg reads must match each type exactly: a double for Real, a pointer to doubles for
// Point, an int for Short and Long, an int64_t for Int64, a wide string pointer for String, and a
// pointer to two int64_t for Name. A first_type of 0 or RTNONE returns null with no error.
sds_resbuf* build_list(int first_type, va_list args, std::wstring* error) {
    sds_resbuf* head = nullptr;
    // tail always points at the link still to be filled, so each append is constant time and the
    // first append sets head.
    sds_resbuf** tail = &head;
    for (int type = first_type; type != 0 && type != RTNONE; type = va_arg(args, int)) {
        if (!known_type(type)) {
            if (error) *error = L"unknown result buffer type " + std::to_wstring(type);
            // Buffers built so far are freed, so the caller never gets a partial list.
            free_list(head);
            return nullptr;
        }
        sds_resbuf* rb = new_rb(short(type));
        switch (rb_value(type)) {
        case RbValue::None: break;
        case RbValue::Real: rb->resval.rreal = va_arg(args, double); break;
        case RbValue::Point: {
            const double* p = va_arg(args, const double*);
            // A null point pointer leaves the coordinates calloc zeroed.
            if (p) {
                rb->resval.rpoint[0] = p[0];
                rb->resval.rpoint[1] = p[1];
                // RTPOINT is two-dimensional: z is forced to 0 and p[2] is never read.
                rb->resval.rpoint[2] = type == RTPOINT ? 0.0 : p[2];
            }
            break;
        }
        // Arguments narrower than int arrive promoted through the varargs, so they are read as int
        // and narrowed afterwards.
        case RbValue::Short: rb->resval.rint = short(va_arg(args, int)); break;
        case RbValue::Long: rb->resval.rlong = int32_t(va_arg(args, int)); break;
        case RbValue::Int64: rb->resval.rint64 = va_arg(args, int64_t); break;
        case RbValue::String: {
            const wchar_t* s = va_arg(args, const wchar_t*);
            // A null argument is stored as an empty string, so a String buffer built here never
            // holds a null pointer.
            rb->resval.rstring = dup_string(s ? s : L"");
            break;
        }
        case RbValue::Name: {
            const int64_t* n = va_arg(args, const int64_t*);
            // A null name pointer leaves both words zero, and ename_handle then returns 0 because
            // name[0] is not positive.
            if (n) {
                rb->resval.rlname[0] = n[0];
                rb->resval.rlname[1] = n[1];
            }
            break;
        }
        }
        *tail = rb;
        tail = &rb->rbnext;
    }
    return head;
}

// The union is copied as a whole, and then the string pointer is replaced with a fresh copy, so
// the source and the copy each own their text. Each new buffer is counted in the ledger, and a
// null list gives null.
sds_resbuf* copy_list(const sds_resbuf* list) {
    sds_resbuf* head = nullptr;
    sds_resbuf** tail = &head;
    for (; list; list = list->rbnext) {
        sds_resbuf* rb = new_rb(list->restype);
        rb->resval = list->resval;
        if (rb_value(list->restype) == RbValue::String)
            rb->resval.rstring = dup_string(list->resval.rstring ? list->resval.rstring : L"");
        *tail = rb;
        tail = &rb->rbnext;
    }
    return head;
}

// Binds the name to the current generation; it stops resolving after the next
// bump_drawing_generation.
void make_ename(qvdb::Handle handle, sds_name name) {
    name[0] = int64_t(handle);
    name[1] = kNameTag + g_generation;
}

// Returns 0 for a null name, a name from an earlier generation, or a non-positive handle. For
// example, a name made at generation 1 and checked after one bump has tag+1 where tag+2 is
// expected, so the result is 0.
qvdb::Handle ename_handle(const sds_name name) {
    if (!name || name[1] != kNameTag + g_generation || name[0] <= 0) return 0;
    return qvdb::Handle(name[0]);
}

void bump_drawing_generation() { ++g_generation; }

// Makes one buffer per group, with the group code as its type, in the same order. Which union
// member is filled is decided by the variant alternative, and for integers also by rb_value, so
// Short and Long values are narrowed.
sds_resbuf* groups_to_list(const std::vector<qvdb::Group>& groups) {
    sds_resbuf* head = nullptr;
    sds_resbuf** tail = &head;
    for (const qvdb::Group& g : groups) {
        sds_resbuf* rb = new_rb(g.code);
        if (g.code == -1 || g.code == -2) {
            // Expects the handle stored as int64_t; std::get throws bad_variant_access for any
            // other alternative.
            make_ename(qvdb::Handle(std::get<int64_t>(g.value)), rb->resval.rlname);
        } else if (g.code == -3) {
            // marker only
        } else if (auto* s = std::get_if<std::wstring>(&g.value)) {
            rb->resval.rstring = dup_string(*s);
        } else if (auto* d = std::get_if<double>(&g.value)) {
            rb->resval.rreal = *d;
        } else if (auto* p = std::get_if<qvdb::Point3>(&g.value)) {
            rb->resval.rpoint[0] = p->x;
            rb->resval.rpoint[1] = p->y;
            rb->resval.rpoint[2] = p->z;
        } else if (auto* i = std::get_if<int64_t>(&g.value)) {
            switch (rb_value(g.code)) {
            case RbValue::Short: rb->resval.rint = short(*i); break;
            case RbValue::Long: rb->resval.rlong = int32_t(*i); break;
            case RbValue::String: {
                // a pointer group: the referenced handle as hex text
                wchar_t buf[32];
                // Uppercase hex with no prefix, for example 255 becomes "FF".
                std::swprintf(buf, 32, L"%llX", static_cast<unsigned long long>(*i));
                rb->resval.rstring = dup_string(buf);
                break;
            }
            default: rb->resval.rint64 = *i; break;
            }
        }
        *tail = rb;
        tail = &rb->rbnext;
    }
    return head;
}

// Counts the buffers first so out grows at most once, then appends one group per buffer. On
// failure it returns false, and the groups for earlier buffers stay appended to out.
bool list_to_groups(const sds_resbuf* list, std::vector<qvdb::Group>& out, std::wstring* error) {
    size_t count = 0;
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) ++count;
    out.reserve(out.size() + count);
    for (const sds_resbuf* rb = list; rb; rb = rb->rbnext) {
        qvdb::Group g;
        int type = rb->restype;
        // RTDXF0 stands for group code 0, so it is mapped before the range check.
        if (type == RTDXF0) type = 0;
        // The range check comes before the narrowing to int16_t, so out-of-range types cannot wrap
        // into valid codes.
        if (type < -5 || type > 1071) {
            if (error) *error = L"result buffer type " + std::to_wstring(type) + L" is not a DXF group";
            return false;
        }
        g.code = int16_t(type);
        if (type == -1 || type == -2) {
            // A stale or foreign name becomes handle 0 rather than an error.
            g.value = int64_t(ename_handle(rb->resval.rlname));
        } else if (type == -3) {
            g.value = int64_t(0);
        } else {
            switch (qvdb::value_kind(type)) {
            case qvdb::ValueKind::Text:
                // Only text groups are checked for a missing value; the other kinds take whatever
                // the union holds.
                if (!rb->resval.rstring) {
                    if (error) *error = L"group " + std::to_wstring(type) + L" holds no text";
                    return false;
                }
                g.value = std::wstring(rb->resval.rstring);
                break;
            case qvdb::ValueKind::Real: g.value = rb->resval.rreal; break;
            case qvdb::ValueKind::Point:
                g.value = qvdb::Point3{rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]};
                break;
            case qvdb::ValueKind::Integer:
                switch (rb_value(type)) {
                // The integer width follows rb_value for the code, matching the member
                // groups_to_list wrote.
                case RbValue::Long: g.value = int64_t(rb->resval.rlong); break;
                case RbValue::Int64: g.value = rb->resval.rint64; break;
                default: g.value = int64_t(rb->resval.rint); break;
                }
                break;
            case qvdb::ValueKind::Handle: {
                // handles travel as hex text in result buffers
                const wchar_t* s = rb->resval.rstring;
                // A null string gives 0. wcstoll stops at the first non-hex character, so "1A"
                // gives 26.
                g.value = int64_t(s ? std::wcstoll(s, nullptr, 16) : 0);
                break;
            }
            }
        }
        out.push_back(std::move(g));
    }
    return true;
}

// rb must not be null. Reals and point coordinates use %.16g, names show their first word in hex,
// RTNIL and RTT give "nil" and "T", and any other valueless type gives an empty string.
std::wstring rb_to_text(const sds_resbuf* rb) {
    wchar_t buf[128];
    switch (rb_value(rb->restype)) {
    case RbValue::String: return rb->resval.rstring ? rb->resval.rstring : L"";
    // %.16g prints 0.1 as "0.1" and 1e20 as "1e+20".
    case RbValue::Real: std::swprintf(buf, 128, L"%.16g", rb->resval.rreal); return buf;
    case RbValue::Point:
        if (rb->restype == RTPOINT)
            std::swprintf(buf, 128, L"%.16g,%.16g", rb->resval.rpoint[0], rb->resval.rpoint[1]);
        else
            std::swprintf(buf, 128, L"%.16g,%.16g,%.16g", rb->resval.rpoint[0], rb->resval.rpoint[1],
                          rb->resval.rpoint[2]);
        return buf;
    case RbValue::Short: return std::to_wstring(rb->resval.rint);
    case RbValue::Long: return std::to_wstring(rb->resval.rlong);
    case RbValue::Int64: return std::to_wstring(rb->resval.rint64);
    case RbValue::Name:
        std::swprintf(buf, 128, L"<%ls %llx>", rb->restype == RTPICKS ? L"Selection set:" : L"Entity name:",
                      static_cast<unsigned long long>(rb->resval.rlname[0]));
        return buf;
    case RbValue::None:
        if (rb->restype == RTNIL) return L"nil";
        if (rb->restype == RTT) return L"T";
        return L"";
    }
    return L"";
}

}  // namespace qvhost
