// Reading an entity's data list: the first item of a group code.
#pragma once

#include <cmath>
#include <string>

#include "sds/sds.h"

// Returns the first item with the code, or null for a null list or no match; the non-const twin
// below lets callers write into the found item.
inline const sds_resbuf* find_group(const sds_resbuf* list, int code) {
    for (; list; list = list->rbnext)
        if (list->restype == code) return list;
    return nullptr;
}

inline sds_resbuf* find_group(sds_resbuf* list, int code) {
    for (; list; list = list->rbnext)
        if (list->restype == code) return list;
    return nullptr;
}

inline double real_group(const sds_resbuf* list, int code, double fallback = 0) {
    const sds_resbuf* rb = find_group(list, code);
    return rb ? rb->resval.rreal : fallback;
}

inline void point_group(const sds_resbuf* list, int code, sds_point out) {
    const sds_resbuf* rb = find_group(list, code);
    // A missing group yields the origin (0, 0, 0).
    for (int i = 0; i < 3; ++i) out[i] = rb ? rb->resval.rpoint[i] : 0.0;
}

inline std::wstring text_group(const sds_resbuf* list, int code) {
    const sds_resbuf* rb = find_group(list, code);
    // A missing group or a null string both give an empty text.
    return rb && rb->resval.rstring ? rb->resval.rstring : L"";
}
