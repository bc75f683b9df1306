// Small pieces the quantity commands share: C-style number parsing of tile and text values,
// printf-style formatting into wide strings, and reports handed whole to the text-file writer.
#pragma once

#include <string>
#include <vector>

#include "sds/sds.h"

// atoi / atof of a wide text: leading blanks, optional sign, the numeric prefix; 0 when none.
// parse_count saturates instead of overflowing.
long long parse_count(const wchar_t* text);
double parse_real(const wchar_t* text);

// The value of an area text in square metres: its leading number, divided by 10 000 when the
// text ends in cm2 and by 1 000 000 when it ends in mm2 (either case).
double area_text_value(const std::wstring& text);

// swprintf into a string. Formats follow the C library here: "%ls" for a wide string.
std::wstring wformat(const wchar_t* format, ...);

// The host's decimal real-to-string conversion ("" on failure).
std::wstring decimal_text(double value, int decimals);

// Splits report text at its line feeds and writes it whole or not at all (CR LF line ends,
// Windows-1252). The file ends as the text does: with a line end only where the text has one.
bool write_report(const wchar_t* windows_path, const std::wstring& text);

// Two entity names are the same entity.
bool same_entity(const sds_name a, const sds_name b);

// Text (group 1) of an entity list, cut to `most` characters; "" when there is none.
std::wstring entity_text(const sds_resbuf* list, size_t most);
// Entity type (group 0) of an entity list.
std::wstring entity_type(const sds_resbuf* list);
