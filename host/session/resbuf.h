// Result buffers: allocation (counted in the resource ledger), building lists from the
// variadic (type, value) form, and conversion to and from DXF group lists.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "db/drawing.h"
#include "sds/sds.h"

namespace qvhost {

sds_resbuf* new_rb(short type);
wchar_t* dup_string(const std::wstring& text);  // malloc'd; sds_relrb frees it with free()
void free_list(sds_resbuf* list);

// Which value a result buffer of this type carries.
enum class RbValue { None, Real, Point, Short, Long, Int64, String, Name };
RbValue rb_value(int type);

// Reads (type, value) pairs up to 0 / RTNONE. Returns null and sets *error on an unknown type.
sds_resbuf* build_list(int first_type, va_list args, std::wstring* error);
sds_resbuf* copy_list(const sds_resbuf* list);

// Entity names carry the handle and the generation of the drawing they belong to.
void make_ename(qvdb::Handle handle, sds_name name);
qvdb::Handle ename_handle(const sds_name name);  // 0 when the name is not of the current drawing
void bump_drawing_generation();

sds_resbuf* groups_to_list(const std::vector<qvdb::Group>& groups);
// False with *error when a buffer's type is not a DXF group code or its value does not fit it.
bool list_to_groups(const sds_resbuf* list, std::vector<qvdb::Group>& out, std::wstring* error);

std::wstring rb_to_text(const sds_resbuf* rb);  // for transcripts and host commands
}  // namespace qvhost
