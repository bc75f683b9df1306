// The dlg_* calls of the host interface. Handles from the plug-in are checked before use, so a
// stale or made-up handle gets RTERROR instead of touching freed memory.
#include <algorithm>
#include <cwchar>
#include <sstream>

#include "dcl/dcl_runtime.h"

using namespace qvdcl;

namespace {

// These are caps per tile. At the item cap dlg_add_list returns RTERROR. Image operations past
// their cap are dropped without an error.
constexpr size_t kMaxListItems = 1000000;
constexpr size_t kMaxImageOps = 200000;

// Copies at most len-1 characters plus a terminator, and truncates longer text without reporting
// it: "Hello" with len 4 gives "Hel". A null out or a len of 0 or less writes nothing and returns
// RTERROR.
int copy_out(const std::wstring& text, wchar_t* out, int len) {
    if (!out || len <= 0) return RTERROR;
    size_t n = std::min(text.size(), size_t(len - 1));
    std::wmemcpy(out, text.c_str(), n);
    out[n] = 0;
    return RTNORM;
}

Tile* tile_of(sds_hdlg handle, const wchar_t* key) {
    // The handle is resolved through live_dialog. An unknown handle yields null, and so does a
    // null key.
    Dialog* d = live_dialog(handle);
    if (!d || !key) return nullptr;
    return d->find(key);
}

bool is_list(const Tile& t) { return t.kind == Kind::ListBox || t.kind == Kind::PopupList; }
bool is_image(const Tile& t) { return t.kind == Kind::Image || t.kind == Kind::ImageButton; }

// After the items change, indexes that no longer name an item are dropped.
void keep_valid_selection(Tile& t) {
    // The value is a list of indexes separated by whitespace. A word is kept only if it parses
    // completely as base 10 and lies in [0, items.size()). With 3 items, "0 5 x 2" becomes "0 2".
    // A popup list left with no valid index falls back to "0" when it has items.
    std::wstring kept;
    std::wistringstream in(t.value);
    std::wstring word;
    while (in >> word) {
        wchar_t* end = nullptr;
        long i = std::wcstol(word.c_str(), &end, 10);
        if (end && !*end && i >= 0 && size_t(i) < t.items.size()) kept += (kept.empty() ? L"" : L" ") + word;
    }
    t.value = kept;
    if (t.kind == Kind::PopupList && t.value.empty() && !t.items.empty()) t.value = L"0";
}

void end_open_list() {
    // This is called both by dlg_end_list and at the start of every accepted dlg_start_list. A
    // list that was never ended is therefore still pruned before another list opens.
    State& s = state();
    if (s.list.tile) keep_valid_selection(*s.list.tile);
    s.list.tile = nullptr;
}

void add_image_op(const ImageOp& op) {
    // Callers check state().image first, so t is never null here. The full-cover test treats w-1
    // and h-1 as the far edges, which match the size that dlg_dimensions_tile reports. For a tile
    // 100 by 50, a fill at 0,0 with w 99 and h 49 clears earlier operations.
    Tile* t = state().image;
    // A fill over the whole image hides everything drawn before it.
    if (op.kind == ImageOp::Fill && op.x <= 0 && op.y <= 0 && op.x + op.w >= t->rect.w - 1 &&
        op.y + op.h >= t->rect.h - 1) {
        t->image.clear();
    }
    // An operation past kMaxImageOps is dropped, but a full-cover fill still clears the list
    // first.
    if (t->image.size() < kMaxImageOps) t->image.push_back(op);
}

}  // namespace

// ------------------------------------------------------------------ files
int dlg_load_dialog(const wchar_t* file, int* dcl_id) {
    if (!file || !dcl_id) return RTERROR;
    *dcl_id = -1;
    LoadResult r = load_dcl_file(file);
    if (!r.module) {
        // A missing file is the caller's to report; a broken one is ours.
        if (!r.not_found && io().print) io().print(L"\nError in dialog file " + r.error);
        return RTERROR;
    }
    State& s = state();
    // In the shown calls this counter only increases, so ids from unloaded files are not handed
    // out again.
    int id = s.next_file_id++;
    s.files[id] = LoadedFile{id, file, r.module};
    *dcl_id = id;
    // Each successful load acquires one Dialog ledger entry, and each successful unload releases
    // one.
    qvhost::ledger_acquire(qvhost::Resource::Dialog);
    return RTNORM;
}

int dlg_unload_dialog(int dcl_id) {
    State& s = state();
    auto it = s.files.find(dcl_id);
    if (it == s.files.end()) return RTERROR;
    // Dialogs of the file that are not running go with it; a running one finishes first.
    std::vector<Dialog*> doomed;
    for (auto& d : s.dialogs) {
        if (d->file_id == dcl_id && !d->running) doomed.push_back(d.get());
    }
    // Dialogs are destroyed in a second pass so that destroy_dialog never runs while s.dialogs is
    // being iterated. A running dialog survives even though its file entry is erased.
    for (Dialog* d : doomed) destroy_dialog(d);
    s.files.erase(it);
    qvhost::ledger_release(qvhost::Resource::Dialog);
    return RTNORM;
}

// ---------------------------------------------------------------- dialogs
int dlg_new_dialog(const wchar_t* name, int dcl_id, CLIENTFUNC default_action, sds_hdlg* hdlg) {
    // The handle is cleared first, so every failure leaves *hdlg null whenever hdlg itself is
    // non-null.
    if (hdlg) *hdlg = nullptr;
    if (!name || !hdlg) return RTERROR;
    State& s = state();
    auto it = s.files.find(dcl_id);
    if (it == s.files.end()) return RTERROR;
    const TileDef* def = it->second.module->find(name);
    // Only a definition of kind "dialog" can be instantiated; other named tiles in the module are
    // refused.
    if (!def || def->kind != L"dialog") return RTERROR;
    std::unique_ptr<Dialog> d = instantiate(it->second.module, *def);
    d->name = name;
    d->file_id = dcl_id;
    d->file_path = it->second.path;
    d->default_action = default_action;
    *hdlg = d.get();
    // The handle given out is the raw Dialog pointer, while s.dialogs owns the object. Later calls
    // resolve the handle through live_dialog.
    s.dialogs.push_back(std::move(d));
    return RTNORM;
}

int dlg_start_dialog(sds_hdlg hdlg, int* status) {
    Dialog* d = live_dialog(hdlg);
    if (!d || d->running) return RTERROR;
    // A dialog that is already running is refused. After run_dialog returns, the dialog is
    // destroyed, so its handle fails in every later call. The call returns RTNORM whatever status
    // it reports.
    int result = run_dialog(*d);
    destroy_dialog(d);  // the handle is finished once its dialog has run
    if (status) *status = result;
    return RTNORM;
}

int dlg_done_dialog(sds_hdlg hdlg, int status) {
    Dialog* d = live_dialog(hdlg);
    // Only a null handle falls back to the innermost running dialog, the last one in
    // state().running. A stale non-null handle still fails.
    if (!d && !hdlg && !state().running.empty()) d = state().running.back();
    if (!d) return RTERROR;
    // Nothing closes here; the done flag and status are only recorded on the dialog.
    d->done = true;
    d->status = status;
    return RTNORM;
}

int dlg_term_dialog() {
    // Every dialog in the running list is cancelled, nested ones included.
    for (Dialog* d : state().running) {
        d->done = true;
        d->status = SDS_DLGCANCEL;
    }
    return RTNORM;
}

// ------------------------------------------------------------------ tiles
int dlg_set_tile(sds_hdlg hdlg, const wchar_t* key, const wchar_t* value) {
    Tile* t = tile_of(hdlg, key);
    if (!t) return RTERROR;
    // A null value sets empty text.
    set_tile_value(*t, value ? value : L"");
    return RTNORM;
}

int dlg_get_tile(sds_hdlg hdlg, const wchar_t* key, wchar_t* value, int len) {
    Tile* t = tile_of(hdlg, key);
    if (!t) {
        // On failure a usable buffer still receives an empty string, so the caller does not read
        // leftover text.
        copy_out(L"", value, len);
        return RTERROR;
    }
    return copy_out(tile_value(*t), value, len);
}

int dlg_action_tile(sds_hdlg hdlg, const wchar_t* key, CLIENTFUNC action) {
    Tile* t = tile_of(hdlg, key);
    if (!t) return RTERROR;
    t->action = action;
    return RTNORM;
}

int dlg_mode_tile(sds_hdlg hdlg, const wchar_t* key, int mode) {
    Tile* t = tile_of(hdlg, key);
    if (!t) return RTERROR;
    switch (mode) {
    case SDS_MODE_ENABLE: t->disabled = false; break;
    case SDS_MODE_DISABLE: t->disabled = true; break;
    // SETFOCUS and SETSEL both only move the dialog's focus to this tile's key. An unknown mode
    // returns RTERROR and changes nothing.
    case SDS_MODE_SETFOCUS: case SDS_MODE_SETSEL: t->dialog->focus = t->key; break;
    case SDS_MODE_FLIP: t->highlighted = !t->highlighted; break;
    default: return RTERROR;
    }
    return RTNORM;
}

int dlg_get_attr_string(sds_htile tile, const wchar_t* attr, wchar_t* value, int len) {
    Tile* t = live_tile(tile);
    // A null or unknown tile handle, including the null passed from a failed lookup in
    // dlg_get_attr, gives empty output and RTERROR.
    const Attr* a = (t && attr) ? t->attr(attr) : nullptr;
    if (!a) {
        copy_out(L"", value, len);
        return RTERROR;
    }
    return copy_out(a->text, value, len);
}

int dlg_get_attr(sds_hdlg hdlg, const wchar_t* key, const wchar_t* attr, wchar_t* value, int len) {
    Tile* t = tile_of(hdlg, key);
    return dlg_get_attr_string(t, attr, value, len);
}

int dlg_client_data_tile(sds_hdlg hdlg, const wchar_t* key, void* data) {
    Tile* t = tile_of(hdlg, key);
    if (!t) return RTERROR;
    // The pointer is stored as given and is not read by the shown calls.
    t->client_data = data;
    return RTNORM;
}

// ------------------------------------------------------------------ lists
int dlg_start_list(sds_hdlg hdlg, const wchar_t* key, int operation, int index) {
    Tile* t = tile_of(hdlg, key);
    if (!t || !is_list(*t)) return RTERROR;
    if (operation != SDS_LIST_NEW && operation != SDS_LIST_APPEND && operation != SDS_LIST_CHANGE) return RTERROR;
    // CHANGE may start at index equal to the item count; in that case every added item is
    // appended. The checks run before end_open_list, so a rejected call leaves any list that is
    // already open still open.
    if (operation == SDS_LIST_CHANGE && (index < 0 || size_t(index) > t->items.size())) return RTERROR;
    // The previous open list is pruned before NEW clears this tile's items.
    end_open_list();
    if (operation == SDS_LIST_NEW) t->items.clear();
    State& s = state();
    s.list.tile = t;
    s.list.operation = operation;
    s.list.index = index;
    return RTNORM;
}

int dlg_add_list(const wchar_t* item) {
    State& s = state();
    Tile* t = s.list.tile;
    if (!t || !item) return RTERROR;
    // In change mode, items from index onward are overwritten in turn, and adding continues by
    // appending once past the end. With items a,b,c and index 2, adding x and y gives a,b,x,y.
    if (s.list.operation == SDS_LIST_CHANGE && size_t(s.list.index) < t->items.size()) {
        t->items[size_t(s.list.index++)] = item;
        return RTNORM;
    }
    // Only appends count against kMaxListItems; overwrites never fail on the cap.
    if (t->items.size() >= kMaxListItems) return RTERROR;
    t->items.push_back(item);
    return RTNORM;
}

int dlg_end_list() {
    // Returns RTERROR when no list is open.
    if (!state().list.tile) return RTERROR;
    end_open_list();
    return RTNORM;
}

int dlg_get_list_string(sds_hdlg hdlg, const wchar_t* key, wchar_t* value, int len, int index) {
    Tile* t = tile_of(hdlg, key);
    // The index must name an existing item of a list tile.
    if (!t || !is_list(*t) || index < 0 || size_t(index) >= t->items.size()) {
        copy_out(L"", value, len);
        return RTERROR;
    }
    return copy_out(t->items[size_t(index)], value, len);
}

// ----------------------------------------------------------------- images
int dlg_dimensions_tile(sds_hdlg hdlg, const wchar_t* key, short* width, short* height) {
    Tile* t = tile_of(hdlg, key);
    // Reports one less than the rect size, which is the largest drawable coordinate: a rect 100
    // wide gives 99, and an empty rect gives 0.
    if (!t || !width || !height) return RTERROR;
    *width = short(std::max(t->rect.w - 1, 0));
    *height = short(std::max(t->rect.h - 1, 0));
    return RTNORM;
}

int dlg_start_image(sds_hdlg hdlg, const wchar_t* key) {
    Tile* t = tile_of(hdlg, key);
    if (!t || !is_image(*t)) return RTERROR;
    // Only one image is open at a time; starting another retargets drawing without an error.
    state().image = t;
    return RTNORM;
}

int dlg_fill_image(int x, int y, int width, int height, int color) {
    if (!state().image) return RTERROR;
    ImageOp op;
    op.kind = ImageOp::Fill;
    op.x = x, op.y = y, op.w = width, op.h = height, op.color = color;
    add_image_op(op);
    return RTNORM;
}

int dlg_vector_image(int x1, int y1, int x2, int y2, int color) {
    if (!state().image) return RTERROR;
    ImageOp op;
    op.kind = ImageOp::Vector;
    // For a vector, the second endpoint is stored in the w and h fields.
    op.x = x1, op.y = y1, op.w = x2, op.h = y2, op.color = color;
    add_image_op(op);
    return RTNORM;
}

// Until slides can be read the picture records the slide's name over its rectangle.
int dlg_slide_image(int x, int y, int width, int height, const wchar_t* slide) {
    if (!state().image || !slide) return RTERROR;
    ImageOp op;
    op.kind = ImageOp::Slide;
    op.x = x, op.y = y, op.w = width, op.h = height;
    // The slide name is stored as given; no slide file is opened here.
    op.slide = slide;
    add_image_op(op);
    return RTNORM;
}

int dlg_end_image() {
    if (!state().image) return RTERROR;
    // Later fill, vector and slide calls return RTERROR until dlg_start_image is called again.
    state().image = nullptr;
    return RTNORM;
}

// ------------------------------------------------------------- inspection
namespace qvdcl {

// The inspection calls return copies. An unknown dialog or key yields an empty result, or false.
std::vector<ImageOp> image_content(sds_hdlg dialog, const std::wstring& key) {
    Tile* t = tile_of(dialog, key.c_str());
    return t ? t->image : std::vector<ImageOp>{};
}

std::vector<std::wstring> list_items(sds_hdlg dialog, const std::wstring& key) {
    Tile* t = tile_of(dialog, key.c_str());
    return t ? t->items : std::vector<std::wstring>{};
}

bool tile_enabled(sds_hdlg dialog, const std::wstring& key) {
    Tile* t = tile_of(dialog, key.c_str());
    return t && t->enabled();
}

std::vector<sds_hdlg> running_dialogs() {
    std::vector<sds_hdlg> out;
    // Dialogs are returned in the order of state().running, so the innermost running dialog comes
    // last.
    for (Dialog* d : state().running) out.push_back(d);
    return out;
}

}  // namespace qvdcl
