// Dialog layout: every tile gets a pixel rectangle. One character cell is 8 × 16 pixels.
// Tiles measure themselves bottom-up; rows and columns then hand out the room they get,
// stretching the children that are not fixed and aligning the ones that are.
#include <algorithm>
#include <cmath>

#include "dcl/dcl_runtime.h"

namespace qvdcl {

namespace {

// Attribute sizes are in character cells: width = 10 becomes 80 pixels, and height = 2 becomes 32
// pixels.
constexpr int kCellW = 8;
constexpr int kCellH = 16;
constexpr int kGapH = 8;       // between children of a row
constexpr int kGapV = 6;       // between children of a column
constexpr int kBoxPad = 10;    // inside a boxed row or column
constexpr int kBoxLabel = 20;  // room for a box's label at its top
constexpr int kDialogPad = 12;
constexpr int kTitleBar = 28;

// A missing attribute reads as -1, and any negative value takes the fallback. Fractional cells are
// rounded, so width = 10.3 gives 82 pixels.
int cells_w(const Tile& t, const wchar_t* attr, int fallback) {
    double v = t.attr_number(attr, -1);
    return v < 0 ? fallback : int(std::lround(v * kCellW));
}

int cells_h(const Tile& t, const wchar_t* attr, int fallback) {
    double v = t.attr_number(attr, -1);
    return v < 0 ? fallback : int(std::lround(v * kCellH));
}

int longest_item(const Tile& t) {
    int w = 0;
    for (const std::wstring& item : t.items) {
        std::wstring shown = item.substr(0, item.find(L'\t'));
        w = std::max(w, text_width(shown));
    }
    return w;
}

int gap_of(const Tile& t) {
    // The parts of concatenations and paragraphs touch with no gap between them.
    if (t.kind == Kind::Concatenation || t.kind == Kind::Paragraph) return 0;
    return is_horizontal(t.kind) ? kGapH : kGapV;
}

// Children are measured first because containers sum their children's natural sizes. The width and
// height attributes can only raise the final size, through the max at the end, and never shrink
// it.
void measure(Tile& t) {
    for (auto& c : t.children) measure(*c);
    int min_w = cells_w(t, L"width", 0);
    int min_h = cells_h(t, L"height", 0);
    int w = 0, h = 0;
    std::wstring label = t.label();
    switch (t.kind) {
    case Kind::Text: case Kind::TextPart:
        w = text_width(t.value.empty() ? label : t.value);
        h = kCellH;
        break;
    case Kind::Button:
        w = text_width(label) + 20;
        h = 24;
        break;
    case Kind::EditBox: case Kind::PopupList: {
        int lw = label.empty() ? 0 : text_width(label) + 8;
        int box = t.kind == Kind::PopupList ? std::max(longest_item(t) + 28, 10 * kCellW) : 10 * kCellW;
        // edit_width fixes the box width. Otherwise a width larger than label plus box widens the
        // box. For example, a label of 40 px plus 8, with width = 20 (160 px), gives a 112 px box.
        if (t.attr(L"edit_width")) box = cells_w(t, L"edit_width", box);
        else if (min_w > lw + box) box = min_w - lw;
        w = lw + box;
        h = 22;
        break;
    }
    case Kind::ListBox: {
        int lh = label.empty() ? 0 : 18;
        // A list box with no width attribute is at least 20 cells (160 px) wide. With one, the
        // final max against min_w applies instead.
        w = std::max({text_width(label), longest_item(t) + 24, min_w > 0 ? 0 : 20 * kCellW});
        h = lh + 10 * kCellH;
        // With a height attribute, the list is at least two text rows plus its label.
        if (t.attr(L"height")) h = std::max(min_h, lh + 2 * kCellH);
        break;
    }
    case Kind::Toggle: case Kind::RadioButton:
        w = 20 + text_width(label);
        h = 18;
        break;
    case Kind::Image: case Kind::ImageButton: {
        double aspect = t.attr_number(L"aspect_ratio", 0);
        bool has_w = t.attr(L"width") != nullptr, has_h = t.attr(L"height") != nullptr;
        w = has_w ? min_w : 10 * kCellW;
        h = has_h ? min_h : 5 * kCellH;
        // The aspect ratio is width over height. Width = 20 cells (160 px) with aspect_ratio = 2
        // gives a height of 80 px; a given height times the aspect gives the width.
        if (aspect > 0 && has_w && !has_h) h = int(std::lround(w / aspect));
        if (aspect > 0 && has_h && !has_w) w = int(std::lround(h * aspect));
        w = std::max(w, 1);
        h = std::max(h, 1);
        break;
    }
    case Kind::Slider:
        if (t.attr_text(L"layout") == L"vertical") {
            w = 22;
            h = 8 * kCellH;
        } else {
            w = 16 * kCellW;
            h = 22;
        }
        break;
    case Kind::Spacer:
        w = t.attr(L"width") ? min_w : kCellW;
        h = t.attr(L"height") ? min_h : kCellH / 2;
        break;
    default: {  // containers
        int gap = gap_of(t);
        bool across = is_horizontal(t.kind);
        for (size_t i = 0; i < t.children.size(); ++i) {
            const Tile& c = *t.children[i];
            if (across) {
                // In a row, widths add up with gaps and the height is the tallest child. Children
                // of 50 and 30 px give 50 + 8 + 30 = 88.
                w += c.natural_w + (i ? gap : 0);
                h = std::max(h, c.natural_h);
            } else {
                h += c.natural_h + (i ? gap : 0);
                w = std::max(w, c.natural_w);
            }
        }
        if (is_boxed(t.kind)) {
            w += 2 * kBoxPad;
            h += (label.empty() ? kBoxPad : kBoxLabel) + kBoxPad;
            w = std::max(w, text_width(label) + 2 * kBoxPad + 8);
        }
        if (t.kind == Kind::Dialog) {
            // The dialog is made wide enough for its title label plus 60 px.
            w = std::max(w + 2 * kDialogPad, text_width(label) + 60);
            h += 2 * kDialogPad + kTitleBar;
        }
    }
    }
    t.natural_w = std::max(w, min_w);
    t.natural_h = std::max(h, min_h);
}

// Gives t its rectangle, takes off box or dialog padding, and shares the inner area among the
// children along the container's direction. Each child is then placed recursively.
void place(Tile& t, Rect r) {
    t.rect = r;
    if (t.children.empty()) return;
    Rect in = r;
    if (is_boxed(t.kind)) {
        int top = t.label().empty() ? kBoxPad : kBoxLabel;
        in = Rect{r.x + kBoxPad, r.y + top, r.w - 2 * kBoxPad, r.h - top - kBoxPad};
    } else if (t.kind == Kind::Dialog) {
        in = Rect{r.x + kDialogPad, r.y + kTitleBar + kDialogPad, r.w - 2 * kDialogPad,
                  r.h - kTitleBar - 2 * kDialogPad};
    }
    int gap = gap_of(t);
    size_t n = t.children.size();
    if (is_horizontal(t.kind)) {
        int natural = 0, stretchy = 0;
        for (auto& c : t.children) {
            natural += c->natural_w;
            if (!c->fixed_width()) ++stretchy;
        }
        // The parts of a concatenation stay together, at their own widths.
        bool packed = t.kind == Kind::Concatenation;
        if (packed) stretchy = 0;
        // The spare width after natural widths and gaps is never negative. children is not empty
        // here, so n - 1 is at least 0.
        int extra = std::max(0, in.w - natural - gap * int(n - 1));
        // Stretchy children grow into the spare room; when all are fixed the room is shared
        // out as equal gaps before, between and after them.
        int share = stretchy ? extra / stretchy : 0;
        // When every child is fixed, with extra = 90 and two children, spread is 30: 30 px before,
        // 30 plus the gap between them, and 30 after.
        int spread = (!stretchy && !packed) ? extra / int(n + 1) : 0;
        int x = in.x + spread, given = 0;
        for (size_t i = 0; i < n; ++i) {
            Tile& c = *t.children[i];
            int cw = c.natural_w;
            if (!packed && !c.fixed_width()) {
                cw += share;
                if (++given == stretchy) cw += extra - share * stretchy;  // rounding goes to the last
            }
            // A fixed-height child keeps its natural height, capped at the row's height, while
            // other children fill the height. Vertical alignment defaults to centered unless it is
            // "top" or "bottom".
            int ch = c.fixed_height() ? std::min(c.natural_h, in.h) : in.h;
            std::wstring a = c.alignment();
            int y = in.y;
            if (a == L"bottom") y = in.y + in.h - ch;
            else if (a != L"top") y = in.y + (in.h - ch) / 2;
            place(c, Rect{x, y, cw, ch});
            x += cw + gap + spread;
        }
    } else {
        int natural = 0, stretchy = 0;
        for (auto& c : t.children) {
            natural += c->natural_h;
            // In columns only list boxes without fixed height stretch. When there are none, the
            // spare height stays below the last child.
            if (!c->fixed_height() && c->kind == Kind::ListBox) ++stretchy;  // lists take spare height
        }
        int extra = std::max(0, in.h - natural - gap * int(n - 1));
        int share = stretchy ? extra / stretchy : 0;
        int y = in.y;
        for (size_t i = 0; i < n; ++i) {
            Tile& c = *t.children[i];
            int ch = c.natural_h;
            if (!c.fixed_height() && c.kind == Kind::ListBox) ch += share;
            // A fixed-width child keeps its natural width, capped at the column's width, while
            // others fill it. The horizontal default is left.
            int cw = c.fixed_width() ? std::min(c.natural_w, in.w) : in.w;
            std::wstring a = c.alignment();
            int x = in.x;
            if (a == L"right") x = in.x + in.w - cw;
            else if (a == L"centered") x = in.x + (in.w - cw) / 2;
            place(c, Rect{x, y, cw, ch});
            y += ch + gap;
        }
    }
}

}  // namespace

// Estimates width from per-character classes. Narrow punctuation and thin letters get 4.2, wide
// letters 10.5, capitals 8.2 and others 7.0, with a tab counting 24. "Mi" gives 10.5 + 4.2 = 14.7,
// rounded up to 15.
int text_width(const std::wstring& text) {
    // Widths of a 12 px sans-serif face, close enough to size tiles.
    double w = 0;
    for (wchar_t c : text) {
        if (c == L'\t') w += 24;
        else if (std::wstring(L"iljtfrI.,:;|!'` ()[]").find(c) != std::wstring::npos) w += 4.2;
        else if (c == L'm' || c == L'w' || c == L'M' || c == L'W' || c == L'@') w += 10.5;
        else if (c >= L'A' && c <= L'Z') w += 8.2;
        else if (c >= 0xC0 && c <= 0xDE) w += 8.2;
        else w += 7.0;
    }
    return int(std::ceil(w));
}

// The root is placed at the origin with exactly its natural size, so the top level has no spare
// room to hand out.
void layout_dialog(Dialog& d) {
    if (!d.root) return;
    measure(*d.root);
    place(*d.root, Rect{0, 0, d.root->natural_w, d.root->natural_h});
}

}  // namespace qvdcl
