// The dialog model: tiles built from their definitions, values, radio clusters, and the
// checks that keep stale handles from the plug-in harmless.
#include "session/text_file.h"
#include "dcl/dcl_runtime.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <unordered_set>

namespace qvdcl {

namespace {
// Set of the addresses of every Dialog that is alive. It is a function-local static, so it exists
// before the first Dialog constructor inserts into it. live_dialog checks incoming handles against
// it.
std::unordered_set<const void*>& live_dialogs() {
    static std::unordered_set<const void*> s;
    return s;
}
// Set of the addresses of every Tile that is alive. Each Tile constructor inserts its address and
// each destructor erases it, so live_tile can refuse a handle to a freed tile instead of
// dereferencing it.
std::unordered_set<const void*>& live_tiles() {
    static std::unordered_set<const void*> s;
    return s;
}
}  // namespace

// Shared runtime state. Tile destructors clear its list and image pointers when those point at the
// tile being destroyed.
State& state() {
    static State s;
    return s;
}

// ------------------------------------------------------------------------ io
namespace {
// Default hooks that route to qvhost. Input lines are requested as a Dialog request carrying the
// given prompt; printing, showing the dialog, event emission and path resolution pass straight
// through.
Io default_io() {
    Io i;
    i.next_line = [](const std::wstring& prompt) {
        return qvhost::next_input_line(qvhost::Request(qvhost::Asking::Dialog, prompt));
    };
    i.print = [](const std::wstring& text) { qvhost::print_text(text); };
    i.show = [](const std::function<std::wstring()>& text_form) { qvhost::front_end().show_dialog(text_form); };
    i.emit = [](const char* event, const std::vector<qvhost::Field>& fields) { qvhost::emit(event, fields); };
    i.resolve = [](const std::wstring& path) { return qvhost::resolve_path(path, false); };
    return i;
}
}  // namespace

// The Io is built once from default_io. Callers may replace individual hooks, and reset_io puts
// every hook back to its default.
Io& io() {
    static Io i = default_io();
    return i;
}

void reset_io() { io() = default_io(); }

// --------------------------------------------------------------------- kinds
Kind kind_of(const std::wstring& n) {
    // Kind names not in the table map to Spacer, so an unrecognised kind gets no container, radio
    // or value behaviour. For example, "slider" gives Slider and "foo" gives Spacer.
    static const std::map<std::wstring, Kind> table = {
        {L"dialog", Kind::Dialog}, {L"row", Kind::Row}, {L"column", Kind::Column},
        {L"boxed_row", Kind::BoxedRow}, {L"boxed_column", Kind::BoxedColumn}, {L"radio_row", Kind::RadioRow},
        {L"radio_column", Kind::RadioColumn}, {L"boxed_radio_row", Kind::BoxedRadioRow},
        {L"boxed_radio_column", Kind::BoxedRadioColumn}, {L"concatenation", Kind::Concatenation},
        {L"paragraph", Kind::Paragraph}, {L"button", Kind::Button}, {L"edit_box", Kind::EditBox},
        {L"list_box", Kind::ListBox}, {L"popup_list", Kind::PopupList}, {L"radio_button", Kind::RadioButton},
        {L"toggle", Kind::Toggle}, {L"image", Kind::Image}, {L"image_button", Kind::ImageButton},
        {L"slider", Kind::Slider}, {L"text", Kind::Text}, {L"text_part", Kind::TextPart},
        {L"spacer", Kind::Spacer}};
    auto it = table.find(n);
    return it == table.end() ? Kind::Spacer : it->second;
}

bool is_container(Kind k) {
    switch (k) {
    case Kind::Dialog: case Kind::Row: case Kind::Column: case Kind::BoxedRow: case Kind::BoxedColumn:
    case Kind::RadioRow: case Kind::RadioColumn: case Kind::BoxedRadioRow: case Kind::BoxedRadioColumn:
    case Kind::Concatenation: case Kind::Paragraph:
        return true;
    default: return false;
    }
}

bool is_radio_cluster(Kind k) {
    return k == Kind::RadioRow || k == Kind::RadioColumn || k == Kind::BoxedRadioRow || k == Kind::BoxedRadioColumn;
}

bool is_boxed(Kind k) {
    return k == Kind::BoxedRow || k == Kind::BoxedColumn || k == Kind::BoxedRadioRow || k == Kind::BoxedRadioColumn;
}

// Rows, radio rows and concatenations are treated as horizontal; alignment() uses this to choose
// "centered" as the default for their children.
bool is_horizontal(Kind k) {
    return k == Kind::Row || k == Kind::BoxedRow || k == Kind::RadioRow || k == Kind::BoxedRadioRow ||
           k == Kind::Concatenation;
}

// --------------------------------------------------------------------- tiles
Tile::Tile(const TileDef* d, Dialog* dlg, Tile* p) : def(d), kind(kind_of(d->kind)), dialog(dlg), parent(p) {
    live_tiles().insert(this);
}

// Erases itself from the live set first, then drops the list and image references in the shared
// state so they never point at freed memory.
Tile::~Tile() {
    live_tiles().erase(this);
    State& s = state();
    if (s.list.tile == this) s.list.tile = nullptr;
    if (s.image == this) s.image = nullptr;
}

std::wstring Tile::attr_text(const std::wstring& name, const std::wstring& fallback) const {
    const Attr* a = attr(name);
    return a ? a->text : fallback;
}

// Only Integer or Real attributes are parsed; other types return the fallback. wcstod stops at the
// first character it cannot read, so "12px" yields 12.
double Tile::attr_number(const std::wstring& name, double fallback) const {
    const Attr* a = attr(name);
    if (!a || (a->type != Attr::Integer && a->type != Attr::Real)) return fallback;
    return std::wcstod(a->text.c_str(), nullptr);
}

// Only Bool attributes count, and only the exact text "true" is true; any other Bool text reads as
// false.
bool Tile::attr_bool(const std::wstring& name, bool fallback) const {
    const Attr* a = attr(name);
    if (!a || a->type != Attr::Bool) return fallback;
    return a->text == L"true";
}

// Single '&' markers are dropped and "&&" becomes a literal '&'. For example, "Save && &Quit"
// becomes "Save & Quit".
std::wstring Tile::label() const {
    std::wstring raw = attr_text(L"label");
    std::wstring out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == L'&') {
            if (i + 1 < raw.size() && raw[i + 1] == L'&') {
                out += L'&';
                ++i;
            }
            continue;
        }
        out += raw[i];
    }
    return out;
}

// A tile is disabled if it or any ancestor is disabled, so disabling a container disables
// everything under it.
bool Tile::enabled() const {
    for (const Tile* t = this; t; t = t->parent) {
        if (t->disabled) return false;
    }
    return true;
}

// Returns the nearest radio-cluster ancestor. If there is none, it returns the direct parent,
// which is null for the root.
Tile* Tile::cluster() const {
    for (Tile* p = parent; p; p = p->parent) {
        if (is_radio_cluster(p->kind)) return p;
    }
    return parent;  // radio buttons outside a radio cluster share their enclosing tile
}

namespace {
// Collects radio buttons whose cluster is the given tile. It does not descend into nested radio
// clusters, so their buttons stay out of the outer cluster.
void cluster_buttons(Tile& under, const Tile* cluster, std::vector<Tile*>& out) {
    for (auto& c : under.children) {
        if (c->kind == Kind::RadioButton && c->cluster() == cluster) out.push_back(c.get());
        if (!is_radio_cluster(c->kind)) cluster_buttons(*c, cluster, out);
    }
}

std::vector<Tile*> buttons_of(Tile& cluster) {
    std::vector<Tile*> out;
    cluster_buttons(cluster, &cluster, out);
    return out;
}
}  // namespace

// Returns the key of the first button that is on, or an empty string when no button is on.
std::wstring Tile::cluster_value() const {
    for (Tile* b : buttons_of(const_cast<Tile&>(*this))) {
        if (b->value == L"1") return b->key;
    }
    return L"";
}

// Precedence: the tile's own Bool attribute, then the parent's children_fixed_width, then the kind
// default, which is true only for images and image buttons.
bool Tile::fixed_width() const {
    if (const Attr* a = attr(L"fixed_width"); a && a->type == Attr::Bool) return a->text == L"true";
    if (parent) {
        if (const Attr* a = parent->attr(L"children_fixed_width"); a && a->type == Attr::Bool) return a->text == L"true";
    }
    return kind == Kind::Image || kind == Kind::ImageButton;
}

// Same precedence as fixed_width. A slider is fixed in height unless its layout attribute is
// exactly "vertical".
bool Tile::fixed_height() const {
    if (const Attr* a = attr(L"fixed_height"); a && a->type == Attr::Bool) return a->text == L"true";
    if (parent) {
        if (const Attr* a = parent->attr(L"children_fixed_height"); a && a->type == Attr::Bool) return a->text == L"true";
    }
    switch (kind) {
    case Kind::Button: case Kind::Text: case Kind::TextPart: case Kind::EditBox: case Kind::PopupList:
    case Kind::Toggle: case Kind::RadioButton: case Kind::Image: case Kind::ImageButton:
        return true;
    case Kind::Slider: return attr_text(L"layout") != L"vertical";
    default: return false;
    }
}

// Precedence: the tile's own alignment, then the parent's children_alignment, then "centered"
// inside horizontal parents and "left" elsewhere, including at the root.
std::wstring Tile::alignment() const {
    if (const Attr* a = attr(L"alignment")) return a->text;
    if (parent) {
        if (const Attr* a = parent->attr(L"children_alignment")) return a->text;
        return is_horizontal(parent->kind) ? L"centered" : L"left";
    }
    return L"left";
}

// -------------------------------------------------------------------- dialogs
Dialog::Dialog() { live_dialogs().insert(this); }
// The root is reset first so that tile destructors run while this dialog is still registered and
// the shared state is reachable.
Dialog::~Dialog() {
    root.reset();  // tiles first: their destructors look at the state
    live_dialogs().erase(this);
}

namespace {
// Depth-first pre-order search. When two tiles share a key, the first one in document order wins.
Tile* find_in(Tile* t, const std::wstring& key) {
    if (!t) return nullptr;
    if (!t->key.empty() && t->key == key) return t;
    for (auto& c : t->children) {
        if (Tile* f = find_in(c.get(), key)) return f;
    }
    return nullptr;
}
}  // namespace

// An empty key returns null at once, so unkeyed tiles can never be matched.
Tile* Dialog::find(const std::wstring& key) const {
    if (key.empty()) return nullptr;
    return find_in(root.get(), key);
}

// A handle that is null or not a registered live dialog yields null rather than a cast to a
// dangling pointer.
Dialog* live_dialog(sds_hdlg handle) {
    if (!handle || !live_dialogs().count(handle)) return nullptr;
    return static_cast<Dialog*>(handle);
}

Tile* live_tile(sds_htile handle) {
    if (!handle || !live_tiles().count(handle)) return nullptr;
    return static_cast<Tile*>(handle);
}

// Erasing the matching entry from s.dialogs releases the dialog. A pointer that is not in the list
// is ignored.
void destroy_dialog(Dialog* d) {
    State& s = state();
    for (auto it = s.dialogs.begin(); it != s.dialogs.end(); ++it) {
        if (it->get() == d) {
            s.dialogs.erase(it);
            return;
        }
    }
}

// --------------------------------------------------------------------- values
std::wstring tile_value(const Tile& t) {
    // A radio cluster reports the key of its selected button; every other kind reports its stored
    // text.
    if (is_radio_cluster(t.kind)) return t.cluster_value();
    return t.value;
}

namespace {
// Parses base 10 with trailing spaces allowed. Overflow (errno set) or any other trailing
// character fails. For example, "42  " gives 42 and "4x" fails.
bool parse_int(const std::wstring& text, long& out) {
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    errno = 0;
    long v = std::wcstol(text.c_str(), &end, 10);
    while (end && *end == L' ') ++end;
    if (errno || !end || *end) return false;
    out = v;
    return true;
}
}  // namespace

void set_tile_value(Tile& t, const std::wstring& value) {
    if (is_radio_cluster(t.kind)) {
        // An empty value, or one that matches no button key, turns every button in the cluster
        // off.
        for (Tile* b : buttons_of(t)) b->value = (!value.empty() && b->key == value) ? L"1" : L"0";
        return;
    }
    switch (t.kind) {
    case Kind::RadioButton:
        // Turning a button on first clears every button in its cluster, so at most one stays on.
        // Any value other than "1" clears only this button.
        if (value == L"1") {
            if (Tile* c = t.cluster()) {
                for (Tile* b : buttons_of(*c)) b->value = L"0";
            }
            t.value = L"1";
        } else {
            t.value = L"0";
        }
        return;
    case Kind::Toggle: t.value = value == L"1" ? L"1" : L"0"; return;
    case Kind::Slider: {
        long v;
        // An unparsable value leaves the slider's current value unchanged.
        if (!parse_int(value, v)) return;
        // The range defaults to 0..10000, and reversed bounds are swapped. For example, min 50,
        // max 10 and value "3" clamp to 10..50, giving "10".
        long lo = long(t.attr_number(L"min_value", 0)), hi = long(t.attr_number(L"max_value", 10000));
        if (lo > hi) std::swap(lo, hi);
        t.value = to_wide(std::clamp(v, lo, hi));
        return;
    }
    // All other kinds, such as edit boxes and list boxes, store the text exactly as given.
    default: t.value = value;
    }
}

// --------------------------------------------------------------- instantiation
namespace {
// Splits on '\n'. Empty middle items are kept, but a trailing newline adds no empty last item:
// "a\n\nb\n" gives {"a", "", "b"}.
std::vector<std::wstring> split_items(const std::wstring& text) {
    std::vector<std::wstring> items;
    if (text.empty()) return items;
    size_t start = 0;
    while (true) {
        size_t nl = text.find(L'\n', start);
        if (nl == std::wstring::npos) {
            if (start < text.size()) items.push_back(text.substr(start));
            break;
        }
        items.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return items;
}

// Creates the tile and reads its key and enabled flag. It then seeds the value by kind and finally
// builds the children recursively, with this tile as their parent.
std::unique_ptr<Tile> build(const TileDef& def, Dialog* d, Tile* parent) {
    auto t = std::make_unique<Tile>(&def, d, parent);
    t->key = t->attr_text(L"key");
    t->disabled = !t->attr_bool(L"is_enabled", true);
    const Attr* value = t->attr(L"value");
    switch (t->kind) {
    case Kind::Text: case Kind::TextPart:
        // Text tiles without a value use the raw label attribute, with '&' markers left in place.
        t->value = value ? value->text : t->attr_text(L"label");
        break;
    case Kind::Toggle: t->value = (value && value->text == L"1") ? L"1" : L"0"; break;
    case Kind::RadioButton: t->value = (value && value->text == L"1") ? L"1" : L"0"; break;
    case Kind::ListBox: case Kind::PopupList:
        t->items = split_items(t->attr_text(L"list"));
        t->value = value ? value->text : L"";
        // A popup list that has items but no value starts on item "0".
        if (t->kind == Kind::PopupList && t->value.empty() && !t->items.empty()) t->value = L"0";
        break;
    case Kind::Slider: {
        // The slider starts at its minimum, then any given value goes through set_tile_value, so
        // it is range-checked and clamped.
        long lo = long(t->attr_number(L"min_value", 0));
        t->value = to_wide(lo);
        if (value) set_tile_value(*t, value->text);
        break;
    }
    case Kind::Dialog: case Kind::Button: case Kind::Image: case Kind::ImageButton: case Kind::Spacer:
    case Kind::Row: case Kind::Column: case Kind::BoxedRow: case Kind::BoxedColumn: case Kind::Concatenation:
    case Kind::Paragraph: case Kind::EditBox:
        t->value = value ? value->text : L"";
        break;
    // Radio clusters and radio-cluster kinds get no value here; their state comes from
    // settle_radios after the whole tree exists.
    default: break;
    }
    for (const TileDef& c : def.children) t->children.push_back(build(c, d, t.get()));
    return t;
}

// Radio clusters start with at most one button on: the first one the file turns on, or the
// one the cluster's own value names.
void settle_radios(Tile& t) {
    // Children settle first (post-order), so inner clusters are resolved before outer tiles look
    // at their own buttons.
    for (auto& c : t.children) settle_radios(*c);
    // True for every tile except radio buttons. This lets a plain container act as the cluster for
    // radio buttons placed directly under it, because cluster() falls back to the parent.
    if (is_radio_cluster(t.kind) || t.kind != Kind::RadioButton) {
        std::vector<Tile*> buttons;
        cluster_buttons(t, &t, buttons);
        bool seen = false;
        for (Tile* b : buttons) {
            if (b->value == L"1") {
                // Every button that is on after the first one found is turned off.
                if (seen) b->value = L"0";
                seen = true;
            }
        }
        if (is_radio_cluster(t.kind)) {
            // A non-empty cluster value then overrides the file's buttons. If it names no button,
            // all of them end up off.
            if (const Attr* v = t.attr(L"value"); v && !v->text.empty()) set_tile_value(t, v->text);
        }
    }
}
}  // namespace

// Order matters: the tree must be fully built before settle_radios can search it, and layout runs
// last, once values and focus are set.
std::unique_ptr<Dialog> instantiate(std::shared_ptr<const Module> module, const TileDef& def) {
    auto d = std::make_unique<Dialog>();
    d->module = std::move(module);
    d->name = def.name;
    d->root = build(def, d.get(), nullptr);
    settle_radios(*d->root);
    d->focus = d->root->attr_text(L"initial_focus");
    layout_dialog(*d);
    return d;
}

// ----------------------------------------------------------------------- text
std::string utf8(const std::wstring& text) { return qvhost::encode_utf8(text); }

// Decimal wide-string form of n; sliders use it to store their clamped value.
std::wstring to_wide(long long n) { return std::to_wstring(n); }

}  // namespace qvdcl
