// A picture of model space as SVG: white background, entities in their index colours (7 black),
// block references expanded, hidden layers (off or frozen) left out, lines one pixel wide.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qvdb {
class Drawing;
}

namespace qvhost {

// Writes the picture through a temporary file renamed over the target. False with *error on failure.
bool write_svg(const qvdb::Drawing& drawing, const std::filesystem::path& file, std::string* error);

// The SVG dash attributes (stroke-dasharray, and stroke-dashoffset when the pattern does not
// start with a dash) of a linetype's dash lengths (dash > 0, gap < 0, dot 0) at `scale`; empty for
// a continuous line.
std::string svg_dash_attributes(const std::vector<double>& pattern, double scale);

// The SVG document (UTF-8).
std::string svg_text(const qvdb::Drawing& drawing);

}  // namespace qvhost
