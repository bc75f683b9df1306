// Slide and slide-library bytes: read, fitted into image tiles of several shapes, drawn as SVG,
// written and read back; the same bytes as files drawn by name through draw_slide.
#include <algorithm>

#include "fuzz_support.h"
#include "io/slide.h"

namespace {

void fit_everywhere(const qvhost::Slide& s) {
    struct Tile { int x, y, w, h; };
    for (Tile t : {Tile{0, 0, 239, 207}, Tile{5, 7, 40, 300}, Tile{0, 0, 0, 0}, Tile{-10, -10, 1, 1}}) {
        std::vector<qvhost::SlideVector> v = qvhost::slide_vectors(s, t.x, t.y, t.w, t.h);
        // fills come out one span a row of the tile at most
        size_t fills = std::count_if(s.items.begin(), s.items.end(),
                                     [](const qvhost::SlideItem& it) { return it.kind == qvhost::SlideItem::Fill; });
        if (v.size() > s.items.size() + fills * size_t(t.h + 1) * 5)
            qvfuzz::broken("more vectors than the tile has rows for");
    }
    qvhost::slide_svg(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes = qvfuzz::as_text(data, size);
    if (std::optional<qvhost::Slide> s = qvhost::parse_slide(bytes)) {
        fit_everywhere(*s);
        // written in either byte order it reads back; the writer keeps dots on the screen's
        // 0..32767 grid, so from the first writing on the items stay the same
        for (bool big : {false, true}) {
            std::optional<qvhost::Slide> back = qvhost::parse_slide(qvhost::slide_bytes(*s, big));
            if (!back) qvfuzz::broken("a written slide does not read back");
            std::optional<qvhost::Slide> again = qvhost::parse_slide(qvhost::slide_bytes(*back, !big));
            if (!again || again->items != back->items) qvfuzz::broken("a written slide reads back with other items");
        }
        qvfuzz::put_file("f.sld", bytes);
        std::vector<qvhost::SlideVector> out;
        if (!qvhost::draw_slide(L"C:/f.sld", 0, 0, 100, 80, out)) qvfuzz::broken("a good slide file is not drawn");
        qvhost::slide_svg_elements(L"C:/F", 0, 0, 50, 50);
    }
    if (std::optional<std::vector<std::wstring>> names = qvhost::slide_library_names(bytes)) {
        qvfuzz::put_file("lib.slb", bytes);
        for (size_t i = 0; i < names->size() && i < 8; ++i) {
            if (std::optional<qvhost::Slide> s = qvhost::slide_from_library(bytes, (*names)[i])) fit_everywhere(*s);
            std::vector<qvhost::SlideVector> out;
            qvhost::draw_slide(L"C:/lib(" + (*names)[i] + L")", 0, 0, 60, 60, out);
        }
    }
    return 0;
}
