// The exported result-buffer calls.
#include <cstdarg>
#include <cstdlib>

#include "session/resbuf.h"
#include "sds/sds.h"

// ------------------------------------------------------------- exported calls

QV_EXPORT sds_resbuf* sds_newrb(int type) { return qvhost::new_rb(short(type)); }

// Returns RTNORM unconditionally, so the result never tells the caller whether free_list released
// anything.
QV_EXPORT int sds_relrb(sds_resbuf* list) {
    qvhost::free_list(list);
    return RTNORM;
}

// Strings handed back here are released with std::free, so only strings from the C allocator may
// be passed in.
QV_EXPORT void sds_freestr(wchar_t* text) { std::free(text); }

// build_list walks the variadic type/value pairs between va_start and va_end. The error text it
// fills is not passed on, so the caller sees only the returned list.
QV_EXPORT sds_resbuf* sds_buildlist(int type, ...) {
    va_list args;
    va_start(args, type);
    std::wstring error;
    sds_resbuf* list = qvhost::build_list(type, args, &error);
    va_end(args);
    return list;
}
