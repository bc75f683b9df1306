// The dialog runtime's model: loaded files, dialogs and their tiles. Shared by the files of
// host/dcl only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dcl/dcl.h"

namespace qvdcl {

enum class Kind {
    Dialog, Row, Column, BoxedRow, BoxedColumn, RadioRow, RadioColumn, BoxedRadioRow,
    BoxedRadioColumn, Concatenation, Paragraph, Button, EditBox, ListBox, PopupList, RadioButton,
    Toggle, Image, ImageButton, Slider, Text, TextPart, Spacer
};
Kind kind_of(const std::wstring& name);
bool is_container(Kind k);
bool is_radio_cluster(Kind k);
bool is_boxed(Kind k);
bool is_horizontal(Kind k);  // children side by side

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Dialog;

struct Tile {
    Tile(const TileDef* def, Dialog* dialog, Tile* parent);
    ~Tile();
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    const TileDef* def;
    Kind kind;
    Dialog* dialog;
    Tile* parent;
    std::vector<std::unique_ptr<Tile>> children;
    std::wstring key;
    std::wstring value;
    bool disabled = false;     // its own mode; see enabled()
    bool highlighted = false;  // mode 4
    CLIENTFUNC action = nullptr;
    void* client_data = nullptr;
    std::vector<std::wstring> items;  // lists
    std::vector<ImageOp> image;       // images
    Rect rect;                        // laid out, dialog coordinates in pixels
    int natural_w = 0, natural_h = 0;

    const Attr* attr(const std::wstring& name) const { return def->attr(name); }
    std::wstring attr_text(const std::wstring& name, const std::wstring& fallback = L"") const;
    double attr_number(const std::wstring& name, double fallback) const;
    bool attr_bool(const std::wstring& name, bool fallback) const;
    std::wstring label() const;  // label without the & mnemonic marks
    bool enabled() const;
    Tile* cluster() const;                   // a radio button's cluster (or its parent)
    std::wstring cluster_value() const;      // a cluster's chosen key
    bool fixed_width() const;
    bool fixed_height() const;
    std::wstring alignment() const;
};

struct LoadedFile {
    int id = 0;
    std::wstring path;  // as the caller gave it
    std::shared_ptr<const Module> module;
};

struct Dialog {
    Dialog();
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    int file_id = 0;
    std::wstring file_path;
    std::wstring name;
    std::shared_ptr<const Module> module;  // keeps the definitions alive
    std::shared_ptr<const TileDef> root_def;
    std::unique_ptr<Tile> root;
    CLIENTFUNC default_action = nullptr;
    bool running = false;
    bool done = false;
    int status = 0;
    std::wstring focus;

    Tile* find(const std::wstring& key) const;
};

// Everything the dlg_* calls keep between calls.
struct State {
    std::map<int, LoadedFile> files;
    int next_file_id = 1;
    std::vector<std::unique_ptr<Dialog>> dialogs;  // made by new_dialog, not yet finished
    std::vector<Dialog*> running;                 // started and not closed, outermost first
    struct {
        Tile* tile = nullptr;  // the list open for start_list/add_list/end_list
        int operation = 0;
        int index = 0;
    } list;
    Tile* image = nullptr;  // the image open for start_image ... end_image
    std::map<std::wstring, int> picture_counts;
};
State& state();
void destroy_dialog(Dialog* d);

// The dialog loop: reads the user's acts until the dialog is done; returns its status.
int run_dialog(Dialog& d);
// Writes the QV_DIALOG_PICTURES picture of a dialog, if pictures are asked for.
void picture_if_asked(Dialog& d);

// Handles given to the plug-in are checked against these before use.
Dialog* live_dialog(sds_hdlg handle);
Tile* live_tile(sds_htile handle);

// Values as the runtime keeps them.
std::wstring tile_value(const Tile& t);
void set_tile_value(Tile& t, const std::wstring& value);
// Builds a dialog's tiles from its definition and lays it out.
std::unique_ptr<Dialog> instantiate(std::shared_ptr<const Module> module, const TileDef& def);
void layout_dialog(Dialog& d);
// Text width estimate (pixels) used by the layout and the pictures.
int text_width(const std::wstring& text);

// SVG colour of an ACI colour number or of a DCL colour (negative numbers, keywords).
std::string aci_rgb(int aci);
int dcl_color(const Tile& t, const std::wstring& attr, int fallback);

std::string utf8(const std::wstring& text);
std::wstring to_wide(long long n);

}  // namespace qvdcl
