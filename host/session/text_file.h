// Text files as the product keeps them: Windows-1252 with CR LF line ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qvhost {

// Reads a text file into lines. Windows-1252 unless the file starts with a UTF-8 byte order mark
// (then UTF-8; malformed sequences become U+FFFD). Lines may end in CR LF, LF or CR; a line end
// at the very end does not add an empty line. nullopt when the file cannot be read.
std::optional<std::vector<std::wstring>> read_text_lines(const std::filesystem::path& path);

// Writes the lines as Windows-1252 (characters outside it become '?'), each ended by CR LF.
// The text goes to a temporary file in the same folder that is flushed to disk and renamed over
// the target, so a failure leaves the old file (or none) and never half a file. False on failure.
bool write_text_file_atomic(const std::filesystem::path& path, const std::vector<std::wstring>& lines);

// Decodes UTF-8 (malformed sequences become U+FFFD) and encodes wide text as UTF-8.
std::wstring decode_utf8(const std::string& bytes);
std::string encode_utf8(const std::wstring& text);

}  // namespace qvhost
