// Dialog pictures: the laid-out dialog drawn as SVG with its current values, tile states and
// image contents, for people to look at.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "dcl/dcl_runtime.h"
#include "platform/platform.h"

namespace qvdcl {

namespace {

// kBackground also fills a boxed label's backing rect and is the default of aci_rgb for negative
// colours, so label knockouts and default image backgrounds match the dialog fill.
const char* const kBackground = "#f0f0f0";
const char* const kAccent = "#3d6a99";
const char* const kGreyText = "#a0a0a0";

// One renderer for the whole process, shared by every Painter; it stays empty until
// set_slide_renderer replaces it, and image() tests it before each slide.
SlideRenderer& slide_renderer() {
    static SlideRenderer r;
    return r;
}

// Escaping works on the UTF-8 bytes, so multibyte sequences (bytes of 0x80 and up) pass through
// unchanged, while control bytes below 0x20 other than tab are dropped.
std::string esc(const std::wstring& text) {
    std::string out;
    for (char c : utf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

// Item and text values may hold tabs; each becomes a single space, so tab-separated columns are
// not aligned in the picture.
std::wstring no_tabs(const std::wstring& s) {
    std::wstring out = s;
    for (wchar_t& c : out) {
        if (c == L'\t') c = L' ';
    }
    return out;
}

// Builds one SVG document: out_ accumulates every element and next_clip_ numbers clip paths, so
// each picture needs a fresh Painter, as dialog_svg makes.
class Painter {
public:
    // The canvas is 2px larger than the root with the viewBox starting at -1, so the 1px outline
    // on the root's edges is not cut off; the title bar path runs from y 0 down to y 28 with
    // rounded top corners.
    std::string render(const Dialog& d) {
        const Tile& root = *d.root;
        int w = root.rect.w, h = root.rect.h;
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w + 2 << "\" height=\"" << h + 2
             << "\" viewBox=\"-1 -1 " << w + 2 << " " << h + 2 << "\" font-family=\"DejaVu Sans, Arial, sans-serif\""
             << " font-size=\"12\" xml:space=\"preserve\">\n";
        out_ << "<rect x=\"0\" y=\"0\" width=\"" << w << "\" height=\"" << h << "\" rx=\"4\" fill=\"" << kBackground
             << "\" stroke=\"#606060\"/>\n";
        out_ << "<path d=\"M0 4 a4 4 0 0 1 4 -4 h" << w - 8 << " a4 4 0 0 1 4 4 v24 h-" << w << " z\" fill=\"" << kAccent
             << "\"/>\n";
        // A dialog's value, when set, replaces its label as the title; the root itself is not
        // passed to tile(), only its children.
        std::wstring title = root.value.empty() ? root.label() : root.value;
        out_ << "<text x=\"10\" y=\"19\" fill=\"#ffffff\" font-weight=\"bold\">" << esc(title) << "</text>\n";
        for (const auto& c : root.children) tile(*c);
        out_ << "</svg>\n";
        return out_.str();
    }

private:
    // The clipPath is written just before the element that uses it; negative sizes are clamped to
    // 0, so a tile too small for its padding hides its text instead of giving a negative width.
    std::string clip(int x, int y, int w, int h) {
        std::string id = "c" + std::to_string(next_clip_++);
        out_ << "<clipPath id=\"" << id << "\"><rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << std::max(w, 0)
             << "\" height=\"" << std::max(h, 0) << "\"/></clipPath>\n";
        return id;
    }

    // Empty strings produce no element at all.
    void text(int x, int y, const std::wstring& s, const char* color, const char* extra = "") {
        if (s.empty()) return;
        out_ << "<text x=\"" << x << "\" y=\"" << y << "\" fill=\"" << color << "\"" << extra << ">" << esc(s)
             << "</text>\n";
    }

    // Draws the tile's own look, then recurses into all children whatever the kind; rows, columns,
    // spacers, paragraphs and other kinds in the default case draw nothing themselves.
    void tile(const Tile& t) {
        const Rect& r = t.rect;
        bool on = t.enabled();
        const char* ink = on ? "#000000" : kGreyText;
        std::wstring label = t.label();
        // For a tile at y 100 with h 20 the baseline is 114; the extra 4 lowers a 12px font so it
        // looks centred.
        int mid = r.y + r.h / 2 + 4;  // text baseline centred in the tile
        switch (t.kind) {
        case Kind::BoxedRow: case Kind::BoxedColumn: case Kind::BoxedRadioRow: case Kind::BoxedRadioColumn: {
            // With a label the frame starts 9px down so the label, drawn over a
            // background-coloured rect, sits across the top line and hides it.
            int top = r.y + (label.empty() ? 4 : 9);
            // The +0.5 offsets with width and height reduced by 1 put 1px strokes on pixel centres
            // inside the tile.
            out_ << "<rect x=\"" << r.x + 0.5 << "\" y=\"" << top + 0.5 << "\" width=\"" << r.w - 1 << "\" height=\""
                 << r.y + r.h - top - 1 << "\" rx=\"3\" fill=\"none\" stroke=\"#a8a8a8\"/>\n";
            if (!label.empty()) {
                out_ << "<rect x=\"" << r.x + 6 << "\" y=\"" << r.y << "\" width=\"" << text_width(label) + 6
                     << "\" height=\"16\" fill=\"" << kBackground << "\"/>\n";
                text(r.x + 9, r.y + 13, label, on ? "#1f3f66" : kGreyText);
            }
            break;
        }
        case Kind::Button: {
            // Only an enabled default button gets the thicker accent border.
            bool is_default = t.attr_bool(L"is_default", false);
            out_ << "<rect x=\"" << r.x + 0.5 << "\" y=\"" << r.y + 0.5 << "\" width=\"" << r.w - 1 << "\" height=\""
                 << r.h - 1 << "\" rx=\"3\" fill=\"" << (on ? "#e4e4e4" : "#ececec") << "\" stroke=\""
                 << (is_default && on ? kAccent : "#8a8a8a") << "\"" << (is_default && on ? " stroke-width=\"2\"" : "")
                 << "/>\n";
            std::string id = clip(r.x, r.y, r.w, r.h);
            out_ << "<text x=\"" << r.x + r.w / 2 << "\" y=\"" << mid << "\" fill=\"" << ink
                 << "\" text-anchor=\"middle\" clip-path=\"url(#" << id << ")\">" << esc(label) << "</text>\n";
            break;
        }
        case Kind::EditBox: case Kind::PopupList: {
            // A box of a given edit_width sits at the right end, so boxes in a column line up.
            int lw = label.empty() ? 0 : text_width(label) + 8;
            int bw = std::max(r.w - lw, 8);
            // edit_width counts characters at 8px each and can only narrow the box; with r.w 200
            // and a label 40px wide, lw is 48 and bw 152, and edit_width 10 gives bw 80 and bx
            // x+120.
            if (t.attr(L"edit_width")) bw = std::min(bw, int(std::lround(t.attr_number(L"edit_width", 10) * 8)));
            int bx = r.x + r.w - bw;
            text(r.x, mid, label, ink);
            out_ << "<rect x=\"" << bx + 0.5 << "\" y=\"" << r.y + 0.5 << "\" width=\"" << bw - 1 << "\" height=\""
                 << r.h - 1 << "\" fill=\"" << (on ? "#ffffff" : "#f4f4f4") << "\" stroke=\"#7a7a7a\"/>\n";
            std::wstring shown = t.value;
            if (t.kind == Kind::PopupList) {
                char* end = nullptr;
                // The value is an item index; an empty value or one outside the items shows an
                // empty box.
                long i = std::strtol(utf8(t.value).c_str(), &end, 10);
                shown = (!t.value.empty() && i >= 0 && size_t(i) < t.items.size()) ? no_tabs(t.items[size_t(i)]) : L"";
                // The 17px arrow block sits inside the right end of the box, and the text clip
                // below leaves 22px for it.
                int ax = bx + bw - 18;
                out_ << "<rect x=\"" << ax << "\" y=\"" << r.y + 1 << "\" width=\"17\" height=\"" << r.h - 2
                     << "\" fill=\"#e4e4e4\"/>\n<path d=\"M" << ax + 4 << " " << r.y + r.h / 2 - 2 << " h9 l-4.5 5 z\" fill=\""
                     << ink << "\"/>\n";
            } else if (const Attr* pw = t.attr(L"password_char"); pw && !pw->text.empty()) {
                // Each character of the value is shown as the first character of password_char,
                // keeping the length visible.
                shown = std::wstring(t.value.size(), pw->text[0]);
            }
            std::string id = clip(bx + 2, r.y, bw - (t.kind == Kind::PopupList ? 22 : 4), r.h);
            out_ << "<text x=\"" << bx + 4 << "\" y=\"" << mid << "\" fill=\"" << ink << "\" clip-path=\"url(#" << id
                 << ")\">" << esc(shown) << "</text>\n";
            break;
        }
        case Kind::ListBox: list_box(t, ink, on); break;
        case Kind::Toggle: {
            // The 13px box is centred vertically; the check mark appears only for the exact value
            // "1", as for radio buttons below.
            int by = r.y + (r.h - 13) / 2;
            out_ << "<rect x=\"" << r.x + 0.5 << "\" y=\"" << by + 0.5 << "\" width=\"12\" height=\"12\" fill=\""
                 << (on ? "#ffffff" : "#f4f4f4") << "\" stroke=\"#6a6a6a\"/>\n";
            if (t.value == L"1") {
                out_ << "<path d=\"M" << r.x + 3 << " " << by + 6.5 << " l3 3 l5 -6\" fill=\"none\" stroke=\""
                     << (on ? kAccent : kGreyText) << "\" stroke-width=\"2\"/>\n";
            }
            text(r.x + 19, mid, label, ink);
            break;
        }
        case Kind::RadioButton: {
            double cy = r.y + r.h / 2.0;
            out_ << "<circle cx=\"" << r.x + 6.5 << "\" cy=\"" << cy << "\" r=\"6\" fill=\"" << (on ? "#ffffff" : "#f4f4f4")
                 << "\" stroke=\"#6a6a6a\"/>\n";
            if (t.value == L"1") {
                out_ << "<circle cx=\"" << r.x + 6.5 << "\" cy=\"" << cy << "\" r=\"3.2\" fill=\""
                     << (on ? kAccent : kGreyText) << "\"/>\n";
            }
            text(r.x + 19, mid, label, ink);
            break;
        }
        case Kind::Image: case Kind::ImageButton: image(t, on); break;
        case Kind::Slider: {
            // The range defaults to 0..10000 and the fraction is clamped to 0..1; equal ends give
            // 0. With min 0, max 100, value 25 and w 120, f is 0.25 and the thumb's x is
            // x+4+0.25*104 = x+30.
            bool vertical = t.attr_text(L"layout") == L"vertical";
            double lo = t.attr_number(L"min_value", 0), hi = t.attr_number(L"max_value", 10000);
            // A value that is not a number reads as 0 here.
            double v = std::wcstod(t.value.c_str(), nullptr);
            double f = hi != lo ? std::clamp((v - lo) / (hi - lo), 0.0, 1.0) : 0;
            if (vertical) {
                int cx = r.x + r.w / 2;
                out_ << "<rect x=\"" << cx - 2 << "\" y=\"" << r.y + 4 << "\" width=\"4\" height=\"" << r.h - 8
                     << "\" fill=\"#c8c8c8\"/>\n";
                // The fraction is inverted so the maximum puts the thumb at the top.
                double ty = r.y + 4 + (1 - f) * (r.h - 16);
                out_ << "<rect x=\"" << cx - 9 << "\" y=\"" << ty << "\" width=\"18\" height=\"8\" rx=\"2\" fill=\""
                     << (on ? kAccent : kGreyText) << "\"/>\n";
            } else {
                int cy = r.y + r.h / 2;
                out_ << "<rect x=\"" << r.x + 4 << "\" y=\"" << cy - 2 << "\" width=\"" << r.w - 8
                     << "\" height=\"4\" fill=\"#c8c8c8\"/>\n";
                double tx = r.x + 4 + f * (r.w - 16);
                out_ << "<rect x=\"" << tx << "\" y=\"" << cy - 9 << "\" width=\"8\" height=\"18\" rx=\"2\" fill=\""
                     << (on ? kAccent : kGreyText) << "\"/>\n";
            }
            break;
        }
        case Kind::Text: case Kind::TextPart: {
            // Text tiles draw their value, not their label; error tiles are red even when
            // disabled.
            bool error = t.attr_bool(L"is_error_tile", false);
            const char* color = error ? "#c00000" : ink;
            std::string extra = t.attr_bool(L"is_bold", false) ? " font-weight=\"bold\"" : "";
            // extra is a local string so its c_str stays valid for the call.
            text(r.x, mid, no_tabs(t.value), color, extra.c_str());
            break;
        }
        default: break;
        }
        for (const auto& c : t.children) tile(*c);
    }

    // A label takes an 18px band above the box; rows are 16px, so a box 100px high shows
    // (100-4)/16 = 6 rows, never fewer than 1.
    void list_box(const Tile& t, const char* ink, bool on) {
        const Rect& r = t.rect;
        std::wstring label = t.label();
        int top = r.y;
        if (!label.empty()) {
            text(r.x, r.y + 13, label, ink);
            top += 18;
        }
        int bh = r.y + r.h - top;
        out_ << "<rect x=\"" << r.x + 0.5 << "\" y=\"" << top + 0.5 << "\" width=\"" << r.w - 1 << "\" height=\""
             << bh - 1 << "\" fill=\"" << (on ? "#ffffff" : "#f4f4f4") << "\" stroke=\"#7a7a7a\"/>\n";
        std::vector<bool> picked(t.items.size(), false);
        std::wistringstream in(t.value);
        long i;
        // The value is read as whitespace-separated indices; reading stops at the first
        // non-number, and indices outside the items are ignored.
        while (in >> i) {
            if (i >= 0 && size_t(i) < picked.size()) picked[size_t(i)] = true;
        }
        int rows = std::max(1, (bh - 4) / 16);
        // Show the first chosen item when it would fall below the visible rows.
        size_t first = 0;
        for (size_t k = 0; k < picked.size(); ++k) {
            if (picked[k]) {
                // The view scrolls so the first chosen item becomes the last visible row: with 5
                // rows and item 7 chosen, first is 3 and items 3..7 show.
                if (int(k) >= rows) first = k - size_t(rows) + 1;
                break;
            }
        }
        // A scroll strip appears only when items outnumber rows, and its 14px narrows both the
        // highlight and the clip.
        bool scroll = int(t.items.size()) > rows;
        int inner_w = r.w - 4 - (scroll ? 14 : 0);
        std::string id = clip(r.x + 2, top + 2, inner_w, bh - 4);
        out_ << "<g clip-path=\"url(#" << id << ")\">\n";
        for (size_t k = first; k < t.items.size() && int(k - first) < rows; ++k) {
            int y = top + 2 + int(k - first) * 16;
            if (picked[k]) {
                out_ << "<rect x=\"" << r.x + 2 << "\" y=\"" << y << "\" width=\"" << inner_w << "\" height=\"16\" fill=\""
                     << (on ? kAccent : "#c0c0c0") << "\"/>\n";
            }
            text(r.x + 5, y + 12, no_tabs(t.items[k]), picked[k] ? "#ffffff" : ink);
        }
        out_ << "</g>\n";
        if (scroll) {
            int sx = r.x + r.w - 15;
            out_ << "<rect x=\"" << sx << "\" y=\"" << top + 1 << "\" width=\"14\" height=\"" << bh - 2
                 << "\" fill=\"#e8e8e8\"/>\n";
            // The thumb's height is the visible share of the items, at least 8px, and its top is
            // the share scrolled past: 20 items, 5 rows and first 3 give 0.25 and 0.15 of the
            // inner height.
            double frac = double(rows) / double(t.items.size());
            double pos = double(first) / double(t.items.size());
            out_ << "<rect x=\"" << sx + 3 << "\" y=\"" << top + 2 + pos * (bh - 4) << "\" width=\"8\" height=\""
                 << std::max(8.0, frac * (bh - 4)) << "\" rx=\"3\" fill=\"#a0a0a0\"/>\n";
        }
    }

    // A nested svg with its own viewBox makes image operations tile-local and, with overflow
    // hidden, clips them to the tile; the background defaults to -15, which aci_rgb maps to the
    // dialog fill.
    void image(const Tile& t, bool on) {
        const Rect& r = t.rect;
        int bg = dcl_color(t, L"color", -15);
        out_ << "<svg x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.w << "\" height=\"" << r.h
             << "\" viewBox=\"0 0 " << r.w << " " << r.h << "\" overflow=\"hidden\">\n";
        out_ << "<rect x=\"0\" y=\"0\" width=\"" << r.w << "\" height=\"" << r.h << "\" fill=\"" << aci_rgb(bg)
             << "\"/>\n";
        for (const ImageOp& op : t.image) {
            switch (op.kind) {
            case ImageOp::Fill: {
                // Negative sizes are flipped to a positive rect: x 10 with w -4 becomes a rect
                // from 6 that is 4 wide.
                int x = op.w < 0 ? op.x + op.w : op.x, y = op.h < 0 ? op.y + op.h : op.y;
                out_ << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << std::abs(op.w) << "\" height=\""
                     << std::abs(op.h) << "\" fill=\"" << aci_rgb(op.color) << "\"/>\n";
                break;
            }
            case ImageOp::Vector:
                // For vectors w and h are the end point, not a size.
                out_ << "<line x1=\"" << op.x + 0.5 << "\" y1=\"" << op.y + 0.5 << "\" x2=\"" << op.w + 0.5
                     << "\" y2=\"" << op.h + 0.5 << "\" stroke=\"" << aci_rgb(op.color)
                     << "\" stroke-width=\"1\" stroke-linecap=\"square\"/>\n";
                break;
            // The renderer's markup is pasted as is into the nested svg; without a renderer a
            // dashed box inset 4.5px shows the slide's name after its last slash or backslash, or
            // the whole name if there is neither.
            case ImageOp::Slide:
                if (slide_renderer()) {
                    out_ << slide_renderer()(op.slide, op.x, op.y, op.w, op.h);
                } else {
                    std::wstring name = op.slide.substr(op.slide.find_last_of(L"/\\") + 1);
                    out_ << "<rect x=\"" << op.x + 4.5 << "\" y=\"" << op.y + 4.5 << "\" width=\"" << std::max(op.w - 9, 0)
                         << "\" height=\"" << std::max(op.h - 9, 0)
                         << "\" fill=\"none\" stroke=\"#b0b0b0\" stroke-dasharray=\"4 3\"/>\n";
                    out_ << "<text x=\"" << op.x + op.w / 2 << "\" y=\"" << op.y + op.h / 2 + 4
                         << "\" fill=\"#d0d0d0\" font-size=\"11\" text-anchor=\"middle\">" << esc(name) << "</text>\n";
                }
                break;
            }
        }
        // Disabled images get a half-transparent white veil over their content, inside the clipped
        // area.
        if (!on) {
            out_ << "<rect x=\"0\" y=\"0\" width=\"" << r.w << "\" height=\"" << r.h
                 << "\" fill=\"#ffffff\" fill-opacity=\"0.5\"/>\n";
        }
        out_ << "</svg>\n";
        // The button frame is drawn outside the nested svg, half a pixel beyond the tile, so the
        // image does not cover it.
        if (t.kind == Kind::ImageButton) {
            out_ << "<rect x=\"" << r.x - 0.5 << "\" y=\"" << r.y - 0.5 << "\" width=\"" << r.w + 1 << "\" height=\""
                 << r.h + 1 << "\" fill=\"none\" stroke=\"#6a6a6a\"/>\n";
        }
        if (t.highlighted) {
            out_ << "<rect x=\"" << r.x + 1.5 << "\" y=\"" << r.y + 1.5 << "\" width=\"" << r.w - 3 << "\" height=\""
                 << r.h - 3 << "\" fill=\"none\" stroke=\"#ffffff\" stroke-dasharray=\"3 2\" stroke-width=\"2\"/>\n";
        }
    }

    std::ostringstream out_;
    int next_clip_ = 0;
};

}  // namespace

// ------------------------------------------------------------------- colours
std::string aci_rgb(int aci) {
    // Of the negative numbers, only -16 and -18 have their own colours; every other negative
    // number gives the background colour.
    int r = 0, g = 0, b = 0;
    if (aci < 0) {
        switch (aci) {
        case -16: return "#000000";  // dialog foreground
        case -18: return "#808080";  // dialog line
        default: return kBackground;  // dialog background (-2, -15)
        }
    }
    // Numbers 0-9 come from this table, 250-255 are greys, 10-249 are computed, and anything above
    // 255 is white.
    static const int first[10][3] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
                                     {0, 0, 255},   {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    static const int greys[6] = {51, 80, 105, 130, 190, 255};
    if (aci <= 9) {
        r = first[aci][0], g = first[aci][1], b = first[aci][2];
    } else if (aci >= 250 && aci <= 255) {
        r = g = b = greys[aci - 250];
    } else if (aci < 250) {
        // Colours 10-249: 24 hues 15 degrees apart, each in five shades, full and pale.
        double hue = double((aci - 10) / 10) * 15.0;
        // The last digit picks the shade (j/2) and, when odd, the pale form, which raises zero
        // channels to half the shade. For 34: hue 30, j 4, v 153, x 0.5, so rgb is 153, 77, 0,
        // giving #994d00.
        int j = aci % 10;
        static const double shade[5] = {255, 204, 153, 127, 76};
        double v = shade[j / 2];
        bool pale = j % 2 == 1;
        double h6 = hue / 60.0, x = 1 - std::fabs(std::fmod(h6, 2.0) - 1);
        double rgb[3] = {0, 0, 0};
        switch (int(h6) % 6) {
        case 0: rgb[0] = 1; rgb[1] = x; break;
        case 1: rgb[0] = x; rgb[1] = 1; break;
        case 2: rgb[1] = 1; rgb[2] = x; break;
        case 3: rgb[1] = x; rgb[2] = 1; break;
        case 4: rgb[0] = x; rgb[2] = 1; break;
        default: rgb[0] = 1; rgb[2] = x; break;
        }
        int* out[3] = {&r, &g, &b};
        for (int k = 0; k < 3; ++k) {
            double f = pale ? 0.5 + 0.5 * rgb[k] : rgb[k];
            *out[k] = int(std::lround(v * f));
        }
    } else {
        r = g = b = 255;
    }
    // Eight bytes hold '#', six hex digits and the terminator; every channel computed above lies
    // in 0..255.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
    return buf;
}

// Numeric attributes go through wcstol in base 10, so a real such as 2.7 becomes 2; keywords map
// through the table, and an unknown keyword or a missing attribute gives the fallback.
int dcl_color(const Tile& t, const std::wstring& attr, int fallback) {
    const Attr* a = t.attr(attr);
    if (!a) return fallback;
    if (a->type == Attr::Integer || a->type == Attr::Real) return int(std::wcstol(a->text.c_str(), nullptr, 10));
    static const std::map<std::wstring, int> names = {
        {L"black", 0}, {L"red", 1}, {L"yellow", 2}, {L"green", 3}, {L"cyan", 4}, {L"blue", 5}, {L"magenta", 6},
        {L"white", 7}, {L"graphics_foreground", 7}, {L"graphics_background", 0}, {L"dialog_background", -15},
        {L"dialog_foreground", -16}, {L"dialog_line", -18}};
    auto it = names.find(a->text);
    return it == names.end() ? fallback : it->second;
}

// ------------------------------------------------------------------ pictures
void set_slide_renderer(SlideRenderer renderer) { slide_renderer() = std::move(renderer); }

// An empty string means no picture, which write_dialog_svg treats as failure.
std::string dialog_svg(sds_hdlg handle) {
    Dialog* d = live_dialog(handle);
    if (!d || !d->root) return "";
    Painter p;
    return p.render(*d);
}

// Returns false when there is no picture, the file cannot be opened, or the flush fails; an
// existing file is truncated.
bool write_dialog_svg(sds_hdlg handle, const std::filesystem::path& path) {
    std::string svg = dialog_svg(handle);
    if (svg.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << svg;
    return bool(out.flush());
}

bool write_dcl_dialog_svg(const std::wstring& dcl_file, const std::wstring& dialog_name,
                          const std::filesystem::path& svg_path, std::wstring* error) {
    // The dialog is instantiated but never run, so the picture shows its initial values; the
    // Dialog's own pointer is passed as the handle and the Dialog is freed on return.
    LoadResult r = load_dcl_file(dcl_file);
    if (!r.module) {
        if (error) *error = r.error;
        return false;
    }
    const TileDef* def = r.module->find(dialog_name);
    if (!def || def->kind != L"dialog") {
        if (error) *error = dcl_file + L": no dialog \"" + dialog_name + L"\"";
        return false;
    }
    std::unique_ptr<Dialog> d = instantiate(r.module, *def);
    d->name = dialog_name;
    d->file_path = dcl_file;
    bool ok = write_dialog_svg(d.get(), svg_path);
    // Only a failed write sets this message; error may be null, in which case nothing is reported.
    if (!ok && error) *error = L"cannot write " + qvhost::sys::path_to_wide(svg_path);
    return ok;
}

bool svg_to_png(const std::filesystem::path& svg_path, const std::filesystem::path& png_path) {
    // Checks through the shell that rsvg-convert can be found, and returns false if it cannot.
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) return false;
    // Wraps a path in single quotes and turns each quote inside it into '\'' so it stays one shell
    // word: it's becomes 'it'\''s'.
    auto quote = [](const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::string cmd = "rsvg-convert -o " + quote(png_path.string()) + " " + quote(svg_path.string()) + " 2>/dev/null";
    // Succeeds only when the converter exits with status 0.
    return std::system(cmd.c_str()) == 0;
}

}  // namespace qvdcl
