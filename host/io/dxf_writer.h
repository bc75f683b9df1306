// ASCII DXF R2000 (AC1015) output of a drawing: header, tables, blocks, entities and the objects
// a reader expects. Text is Windows-1252; other characters are written as \U+XXXX.
// The same drawing always gives the same bytes.
#pragma once

#include <filesystem>
#include <string>

namespace qvdb {
class Drawing;
}

namespace qvhost {

// Writes the file through a temporary file renamed over the target, so a failure never leaves
// half a file. False with *error on failure.
bool write_dxf(const qvdb::Drawing& drawing, const std::filesystem::path& file, std::string* error);

// The DXF text (Windows-1252 bytes, CR LF line ends).
std::string dxf_text(const qvdb::Drawing& drawing);

// A DXF string value: Windows-1252 bytes, characters outside it as \U+XXXX, control characters
// as ^ + letter and a caret as "^ " (the DXF convention).
std::string dxf_encode(const std::wstring& text);
void dxf_encode_append(std::string& out, const std::wstring& text);

}  // namespace qvhost
