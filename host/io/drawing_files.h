// Opening and saving the session's drawing, with the drawing variables that follow the file
// (DWGNAME, DWGPREFIX, DWGTITLED).
#pragma once

#include <filesystem>
#include <string>

namespace qvhost {
bool open_drawing_file(const std::filesystem::path& file, std::string* error);
bool save_drawing_file(const std::filesystem::path& file, std::string* error);
bool save_drawing_picture(const std::filesystem::path& file, std::string* error);
}  // namespace qvhost
