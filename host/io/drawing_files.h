// Opening and saving the session's drawing, with the drawing variables that follow the file
// (DWGNAME, DWGPREFIX, DWGTITLED).
#pragma once

#include <filesystem>
#include <string>

namespace qvhost {
bool open_drawing_file(const std::filesystem::path& file, std::string* error);
// Saves as DXF; with `mark_saved` the drawing then counts as unchanged (see drawing_changed).
bool save_drawing_file(const std::filesystem::path& file, std::string* error, bool mark_saved = true);
// Whether the drawing differs from what it was when last opened, saved or marked unchanged (a
// session marks it once set up). Opening and saving mark it.
bool drawing_changed();
void mark_drawing_unchanged();
bool save_drawing_picture(const std::filesystem::path& file, std::string* error);
}  // namespace qvhost
