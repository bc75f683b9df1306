// The product's text files: Windows-1252 with CR LF line ends, opened by Windows path.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The lines of a text file (CR LF, LF or CR ends; no line-end characters kept), or nullopt when
// the file cannot be opened.
std::optional<std::vector<std::wstring>> read_text_lines(const wchar_t* windows_path);

// Writes the whole file or nothing: the text goes to a temporary file beside it that is then
// renamed over the old one, so a failure leaves the old file as it was. Lines end in CR LF; with
// `end_last` false the last line has no line end (the file stops right after its text).
bool write_text_file(const wchar_t* windows_path, const std::vector<std::wstring>& lines, bool end_last = true);

// Appends lines to a file (created when missing) without rewriting what is there.
bool append_text_lines(const wchar_t* windows_path, const std::vector<std::wstring>& lines);
