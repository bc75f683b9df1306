// Dialogs: the DCL language, the dialog runtime behind the dlg_* calls, the scripted and
// interactive driver, and dialog pictures.
//
// Sizes. DCL gives widths and heights in character cells; one cell is 8 pixels wide and
// 16 pixels high. dlg_dimensions_tile answers the largest pixel coordinate of a tile, that is
// its pixel width − 1 and height − 1, so an image of width 30 and height 13 answers 239 × 207.
// Image tiles keep the size their DCL gives them (they are fixed_width and fixed_height unless
// the file says false), so the numbers a command draws with do not move with the layout.
//
// Pictures. When the environment variable QV_DIALOG_PICTURES names a folder, every dialog that
// is started writes <folder>/<dialog name>-<n>.svg when it opens and again when it closes
// (n counts the pictures of that dialog name in this process, from 1).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/session.h"
#include "sds/sds.h"

namespace qvdcl {

// ------------------------------------------------------------------ the language

// One attribute as written in the file. `text` is the decoded string for strings and the
// written form for numbers, booleans and keywords.
struct Attr {
    enum Type { String, Integer, Real, Bool, Keyword } type = String;
    std::wstring text;
};

// A tile with its prototypes applied: the primitive kind it comes down to, every attribute it
// inherits or sets, and its children in order.
struct TileDef {
    std::wstring kind;  // "button", "dialog", "row", ...
    std::wstring name;  // the definition's own name ("" for an anonymous child)
    std::map<std::wstring, Attr> attrs;
    std::vector<TileDef> children;
    std::wstring file;  // where it was written
    int line = 0;

    const Attr* attr(const std::wstring& key) const;
};

// The definitions one file makes visible: its own, those of the files it includes, and the
// standard ones.
struct Module {
    std::wstring file;
    std::map<std::wstring, std::shared_ptr<const TileDef>> defs;  // own and included ones
    std::vector<std::wstring> dialogs;  // names of the dialog definitions, in file order

    const TileDef* find(const std::wstring& name) const;  // own, included, then standard
};

struct LoadResult {
    std::shared_ptr<const Module> module;  // null on failure
    std::wstring error;                     // "FILE, line N: what is wrong" on failure
    std::wstring error_file;
    int error_line = 0;
    std::wstring message;  // what is wrong, without file and line
    bool not_found = false;  // the file itself is missing (no message is printed for this)
};

// Parses DCL text. `file` names it in messages and anchors relative @include paths.
LoadResult parse_dcl(const std::wstring& text, const std::wstring& file);
// Reads a DCL file by its Windows path through the host's drive mapping.
LoadResult load_dcl_file(const std::wstring& windows_path);
// File bytes to text: Windows-1252, or UTF-8 when the file starts with a UTF-8 byte-order mark.
std::wstring decode_dcl_bytes(const std::string& bytes);
// Our standard definitions (ok_cancel, errtile, spacer_1, ...), in DCL.
const std::wstring& base_definitions_text();
// True for the primitive tile kinds the runtime knows.
bool is_primitive_kind(const std::wstring& name);

// ----------------------------------------------------------- what the module uses
// Every contact with the rest of the host goes through here, so tests can stand in for it.
// The defaults call the session functions of the same names.
struct Io {
    std::function<std::optional<std::wstring>(const std::wstring& prompt)> next_line;
    std::function<void(const std::wstring&)> print;        // messages
    // A running dialog waits for the user's act: the front end may show its text form.
    std::function<void(const std::function<std::wstring()>& text_form)> show;
    std::function<void(const char*, const std::vector<qvhost::Field>&)> emit;
    std::function<std::optional<std::filesystem::path>(const std::wstring& windows_path)> resolve;
};
Io& io();
void reset_io();  // back to the session functions

// ------------------------------------------------------------------- inspection
// What an image tile holds, in drawing order.
struct ImageOp {
    enum Kind { Fill, Vector, Slide } kind = Fill;
    int x = 0, y = 0, w = 0, h = 0;  // Fill and Slide: rectangle; Vector: (x, y)-(w, h) as x1,y1,x2,y2
    int color = 0;
    std::wstring slide;
};
std::vector<ImageOp> image_content(sds_hdlg dialog, const std::wstring& key);
// The items of a list tile (list_box or popup_list).
std::vector<std::wstring> list_items(sds_hdlg dialog, const std::wstring& key);
// Whether a tile is enabled (its own mode and every enclosing tile's).
bool tile_enabled(sds_hdlg dialog, const std::wstring& key);
// Dialogs running now (started and not yet closed), outermost first.
std::vector<sds_hdlg> running_dialogs();

// ----------------------------------------------------------------------- pictures
// Renders a slide into an image area as SVG elements; until slides exist the picture shows the
// slide's name in a dashed box.
using SlideRenderer =
    std::function<std::string(const std::wstring& slide, int x, int y, int width, int height)>;
void set_slide_renderer(SlideRenderer renderer);

// The dialog as it stands (layout, values, states, image contents) as an SVG document.
std::string dialog_svg(sds_hdlg dialog);
bool write_dialog_svg(sds_hdlg dialog, const std::filesystem::path& path);
// A dialog of a DCL file with its initial values, for documentation. `dcl_file` is a Windows
// path. The message (file and line, or what is missing) goes to `error` on failure.
bool write_dcl_dialog_svg(const std::wstring& dcl_file, const std::wstring& dialog_name,
                          const std::filesystem::path& svg_path, std::wstring* error = nullptr);
// PNG through rsvg-convert when it is installed; false when it is not or it fails.
bool svg_to_png(const std::filesystem::path& svg_path, const std::filesystem::path& png_path);

// The text form shown at the console: tiles with keys, labels, values and what can be clicked.
std::wstring dialog_text_form(sds_hdlg dialog);
// What the console shows again after an answer: the lines of the form `after` that differ from
// `before` (line by line when the layout is the same, else the lines that are new), or
// "(no change)".
std::wstring form_changes(const std::wstring& before, const std::wstring& after);

}  // namespace qvdcl
