// A picture of model space as SVG: white background, entities in their index colours (7 black),
// block references expanded, hidden layers (off or frozen) left out, lines one pixel wide.
#pragma once

#include <filesystem>
#include <string>

namespace qvdb {
class Drawing;
}

namespace qvhost {

// Writes the picture through a temporary file renamed over the target. False with *error on failure.
bool write_svg(const qvdb::Drawing& drawing, const std::filesystem::path& file, std::string* error);

// The SVG document (UTF-8).
std::string svg_text(const qvdb::Drawing& drawing);

}  // namespace qvhost
