#include "io/drawing_files.h"

#include "api/session.h"
#include "db/drawing.h"
#include "io/dxf_writer.h"
#include "io/svg_writer.h"

namespace qvhost {

bool open_drawing_file(const std::filesystem::path& file, std::string* error) {
    if (!std::filesystem::exists(file)) {
        if (error) *error = "the drawing " + file.string() + " does not exist";
        return false;
    }
    if (error) *error = "reading DXF drawings is not available in this build yet: " + file.string();
    return false;
}

bool save_drawing_file(const std::filesystem::path& file, std::string* error) {
    return write_dxf(drawing(), file, error);
}

bool save_drawing_picture(const std::filesystem::path& file, std::string* error) {
    return write_svg(drawing(), file, error);
}

}  // namespace qvhost
