// User input requests: the get* family, initget, keywords, picks and special script lines.
#pragma once

#include <optional>
#include <string>

#include "db/drawing.h"
#include "session/front_end.h"

namespace qvhost {

// Parses "x,y", "x,y,z", "@dx,dy[,dz]" (relative to `last`) and "d<a", "@d<a" (polar, a in degrees).
std::optional<qvdb::Point3> parse_point(const std::wstring& text, const qvdb::Point3& last);

// An answer at a point request: a point as parse_point reads it, or "<pick x,y>" (a click there).
std::optional<qvdb::Point3> point_answer(const std::wstring& text, const qvdb::Point3& last);

// A special script line "<word rest>": fills word and rest and returns true.
bool special_line(const std::wstring& line, std::wstring& word, std::wstring& rest);

// Records an `input` transcript event.
void record_input(const wchar_t* kind, const std::wstring& value);

// Reads the next answer for a request, handling <esc>. nullopt means Esc / exhausted script.
std::optional<std::wstring> read_answer(const Request& request);
std::optional<std::wstring> read_answer(const std::wstring& prompt);  // a text request

// Entity picked at a point (nearest within the pick tolerance), 0 when none.
qvdb::Handle pick_at(const qvdb::Point3& p);

// The last point given by the user (LASTPOINT).
qvdb::Point3 last_point();
void set_last_point(const qvdb::Point3& p);
}  // namespace qvhost
