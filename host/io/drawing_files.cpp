#include "io/drawing_files.h"

#include "session/session.h"
#include "db/drawing.h"
#include "session/resbuf.h"
#include "session/drive_map.h"
#include "io/dxf_reader.h"
#include "io/dxf_writer.h"
#include "io/svg_writer.h"

namespace qvhost {

bool open_drawing_file(const std::filesystem::path& file, std::string* error) {
    DxfReadReport report;
    std::unique_ptr<qvdb::Drawing> next = read_dxf(file, &report);
    if (!next) {
        if (error) *error = report.error;
        return false;
    }
    for (const std::string& w : report.warnings) print_text(L"\n" + from_utf8(file.filename().string() + ": " + w));
    if (!report.warnings.empty()) print_text(L"\n");
    // the drawing variables that follow the file
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    if (ec) full = file;
    std::wstring folder = drive_map().to_windows(full.parent_path());
    for (wchar_t& c : folder)
        if (c == L'/') c = L'\\';
    if (folder.empty() || folder.back() != L'\\') folder += L'\\';
    next->force_var(L"DWGNAME", qvdb::Drawing::Var{5005, from_utf8(full.filename().string()), true});
    next->force_var(L"DWGPREFIX", qvdb::Drawing::Var{5005, folder, true});
    next->force_var(L"DWGTITLED", qvdb::Drawing::Var{5003, int64_t(1), true});
    replace_drawing(std::move(next));
    bump_drawing_generation();
    emit("file", {Field("op", L"open"), Field("path", drive_map().to_windows(full))});
    return true;
}

bool save_drawing_file(const std::filesystem::path& file, std::string* error) {
    return write_dxf(drawing(), file, error);
}

bool save_drawing_picture(const std::filesystem::path& file, std::string* error) {
    return write_svg(drawing(), file, error);
}

}  // namespace qvhost
