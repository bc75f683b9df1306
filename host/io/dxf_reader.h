// ASCII DXF input (R12 and R2000 or later): header variables, tables, block definitions and
// entities of model space become a new drawing. Entities go through the database's own checks
// (Drawing::make), so a drawing read from a file holds nothing entmake would refuse; what the
// database cannot hold (paper space, proxy and image entities, dictionaries) is left out and
// counted in the report. References between entities (leader annotations, 1005 extended data)
// follow the new handles.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qvdb {
class Drawing;
}

namespace qvhost {

struct DxfReadReport {
    std::string error;                  // why nothing was read: "line N: ..." (the file name first for files)
    std::vector<std::string> warnings;  // what was left out or changed, the first few with their line
    size_t entities = 0;                // model space entities read
    size_t blocks = 0;                  // block definitions read
    size_t skipped = 0;                 // entities left out
};

// Reads a DXF file. Null on failure, with the reason in report->error. Streams the text: the
// file is mapped, not copied, and entities are made one at a time.
std::unique_ptr<qvdb::Drawing> read_dxf(const std::filesystem::path& file, DxfReadReport* report = nullptr);

// The same from DXF text in memory.
std::unique_ptr<qvdb::Drawing> read_dxf_text(std::string_view text, DxfReadReport* report = nullptr);

// A DXF string value as text: Windows-1252 bytes (UTF-8 when `utf8`), \U+XXXX escapes and the
// caret escapes of control characters ("^J", "^ " for a caret). Inverse of dxf_encode.
std::wstring dxf_decode(std::string_view bytes, bool utf8 = false);

}  // namespace qvhost
