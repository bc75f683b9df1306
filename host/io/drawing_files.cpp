#include "io/drawing_files.h"

#include "session/session.h"
#include "db/drawing.h"
#include "session/resbuf.h"
#include "session/drive_map.h"
#include "io/dxf_reader.h"
#include "io/dxf_writer.h"
#include "io/svg_writer.h"
#include "platform/platform.h"

namespace qvhost {
namespace {
// What the drawing was when last opened, saved or marked: its DXF text, which is the same bytes
// for the same drawing, kept as a hash and a length. The drawing's revision tells when nothing was
// changed since the text was last looked at, which spares making the text again.
struct Fingerprint {
    size_t hash = 0;
    size_t length = 0;
    bool set = false;
};
Fingerprint g_saved;
// The drawing's revision when its text was last looked at, and whether it differed then.
uint64_t g_checked_revision = 0;
bool g_checked_changed = true;

Fingerprint fingerprint_now() {
    std::string text = dxf_text(drawing());
    return Fingerprint{std::hash<std::string>{}(text), text.size(), true};
}
}  // namespace

void mark_drawing_unchanged() {
    g_saved = fingerprint_now();
    g_checked_revision = drawing().revision();
    g_checked_changed = false;
}

bool drawing_changed() {
    if (!g_saved.set) return true;
    uint64_t revision = drawing().revision();
    if (revision == g_checked_revision) return g_checked_changed;
    Fingerprint now = fingerprint_now();
    g_checked_revision = revision;
    g_checked_changed = now.hash != g_saved.hash || now.length != g_saved.length;
    return g_checked_changed;
}

bool open_drawing_file(const std::filesystem::path& file, std::string* error) {
    DxfReadReport report;
    std::unique_ptr<qvdb::Drawing> next = read_dxf(file, &report);
    if (!next) {
        if (error) *error = report.error;
        return false;
    }
    for (const std::string& w : report.warnings) print_text(L"\n" + sys::path_to_wide(file.filename()) + L": " + from_utf8(w));
    if (!report.warnings.empty()) print_text(L"\n");
    // the drawing variables that follow the file
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    if (ec) full = file;
    std::wstring folder = drive_map().to_windows(full.parent_path());
    for (wchar_t& c : folder)
        if (c == L'/') c = L'\\';
    if (folder.empty() || folder.back() != L'\\') folder += L'\\';
    next->force_var(L"DWGNAME", qvdb::Drawing::Var{5005, sys::path_to_wide(full.filename()), true});
    next->force_var(L"DWGPREFIX", qvdb::Drawing::Var{5005, folder, true});
    next->force_var(L"DWGTITLED", qvdb::Drawing::Var{5003, int64_t(1), true});
    replace_drawing(std::move(next));
    bump_drawing_generation();
    emit("file", {Field("op", L"open"), Field("path", drive_map().to_windows(full))});
    mark_drawing_unchanged();
    return true;
}

bool save_drawing_file(const std::filesystem::path& file, std::string* error, bool mark_saved) {
    if (!write_dxf(drawing(), file, error)) return false;
    if (mark_saved) mark_drawing_unchanged();
    return true;
}

bool save_drawing_picture(const std::filesystem::path& file, std::string* error) {
    return write_svg(drawing(), file, error);
}

}  // namespace qvhost
