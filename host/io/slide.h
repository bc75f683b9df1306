// Slides: vector pictures of a drawing (.sld files) and slide libraries (.slb files holding many
// slides by name). Read in either byte order, written in either; drawn into dialog image tiles and
// as SVG pictures; made from a drawing so that a preview matches what it shows.
//
// A slide is a screen of (high_x + 1) x (high_y + 1) dots, origin at the lower left, holding
// coloured vectors and solid-filled polygons in drawing order.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvdb {
class Drawing;
}

namespace qvhost {

struct SlidePoint {
    int x = 0, y = 0;
    bool operator==(const SlidePoint& o) const { return x == o.x && y == o.y; }
};

struct SlideItem {
    enum Kind { Vector, Fill } kind = Vector;
    int color = 7;                    // colour index
    std::vector<SlidePoint> points;  // Vector: from, to; Fill: 3 to 10 vertices
    bool operator==(const SlideItem& o) const { return kind == o.kind && color == o.color && points == o.points; }
};

struct Slide {
    int high_x = 0, high_y = 0;  // the largest dot coordinates
    double aspect = 1;           // width / height of the screen area
    std::vector<SlideItem> items;
};

// ------------------------------------------------------------------ files
// A slide file's bytes; nullopt with *error when they are not a slide.
std::optional<Slide> parse_slide(std::string_view bytes, std::string* error = nullptr);
// A slide file's bytes, low byte first unless `big_endian`.
std::string slide_bytes(const Slide& slide, bool big_endian = false);

// A slide library's bytes from named slides (names up to 31 characters, stored upper case).
std::string slide_library_bytes(const std::vector<std::pair<std::wstring, Slide>>& slides, bool big_endian = false);
// The names a library holds, in its order; nullopt when the bytes are not a library.
std::optional<std::vector<std::wstring>> slide_library_names(std::string_view bytes, std::string* error = nullptr);
// One slide of a library, found ignoring case.
std::optional<Slide> slide_from_library(std::string_view bytes, const std::wstring& name, std::string* error = nullptr);

bool write_slide_file(const std::filesystem::path& file, const Slide& slide, bool big_endian, std::string* error);
bool write_slide_library(const std::filesystem::path& file, const std::vector<std::pair<std::wstring, Slide>>& slides,
                         std::string* error);

// A slide by the name a program gives (a Windows path through the drive mapping):
//   "C:/Quintavelo/Sld/BAN-3.sld", or without ".sld";
//   "C:/Quintavelo/Sld/Tomadas(jai1)": slide jai1 of the library C:/Quintavelo/Sld/Tomadas.slb.
std::optional<Slide> load_slide(const std::wstring& windows_name, std::string* error = nullptr);

// ------------------------------------------------------------------ drawing
// A vector in image tile pixels (y grows downwards), as dlg_vector_image draws it.
struct SlideVector {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int color = 7;
};

// The slide fitted into the rectangle (x, y, w, h) of an image tile, proportions kept and
// centred; filled polygons come out as horizontal spans.
std::vector<SlideVector> slide_vectors(const Slide& slide, int x, int y, int w, int h);

// For dlg_slide_image: appends the vectors of the named slide fitted into (x, y, w, h).
// A slide that is missing or unreadable draws nothing and reports nothing: false.
bool draw_slide(const std::wstring& windows_name, int x, int y, int w, int h, std::vector<SlideVector>& out);

// A picture of a slide as an SVG document (black screen, index colours).
std::string slide_svg(const Slide& slide, int width_px = 480);
// SVG elements (no document) of the named slide fitted into (x, y, w, h); empty when missing.
// Fits the dialog pictures' slide renderer.
std::string slide_svg_elements(const std::wstring& windows_name, int x, int y, int w, int h);

// ------------------------------------------------------------------ making
// A slide of a drawing's model space (block references expanded), the drawing's extents
// fitted into a screen whose longer side has `long_side` dots plus a small margin.
// Texts are not drawn.
Slide slide_from_drawing(const qvdb::Drawing& drawing, int long_side = 1000);

}  // namespace qvhost
