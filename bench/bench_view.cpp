// Frames per second of the drawing view on a plan-like drawing of N entities (default 1,000,000):
// walls (lines), room outlines (polylines with bulges), columns (circles), door arcs and labels,
// on a few coloured layers, spread over a grid of rooms. Prints the time to flatten and index the
// drawing, then full redraws (no cached frame) at zoom extents, at one room, and while panning.
//
//   QT_QPA_PLATFORM=offscreen bench_view [N] [WIDTHxHEIGHT]
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "session/session.h"
#include "db/drawing.h"
#include "gui/drawing_view.h"
#include "gui/scene.h"

namespace {
using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

qvdb::Group G(int code, std::wstring v) { return qvdb::Group{int16_t(code), std::move(v)}; }
qvdb::Group G(int code, double v) { return qvdb::Group{int16_t(code), v}; }
qvdb::Group G(int code, qvdb::Point3 v) { return qvdb::Group{int16_t(code), v}; }
qvdb::Group G(int code, int64_t v) { return qvdb::Group{int16_t(code), v}; }

void make(qvdb::Drawing& d, std::vector<qvdb::Group> list) {
    qvdb::Status s = d.make(list, nullptr);
    if (!s.ok) {
        std::fprintf(stderr, "make failed\n");
        std::exit(1);
    }
}

// Frames per second of `frames` redraws, moving the view a little between frames.
double fps(qvgui::DrawingView& view, QImage& image, int frames, double pan_step, size_t* drawn) {
    auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) {
        *drawn = view.render(image);
        qvgui::Vec2 c = view.centre();
        view.set_view(qvgui::Vec2{c.x + pan_step, c.y}, view.scale());
    }
    return frames / since(t0);
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    int w = 1600, h = 1000;
    if (argc > 2) std::sscanf(argv[2], "%dx%d", &w, &h);
    if (n < 10) n = 10;

    qvdb::Drawing& d = qvhost::drawing();
    auto t0 = Clock::now();
    make(d, {G(0, L"LAYER"), G(2, L"Paredes"), G(62, int64_t(7)), G(6, L"CONTINUOUS"), G(70, int64_t(0))});
    make(d, {G(0, L"LAYER"), G(2, L"Portas"), G(62, int64_t(3)), G(6, L"CONTINUOUS"), G(70, int64_t(0))});
    make(d, {G(0, L"LAYER"), G(2, L"Pilares"), G(62, int64_t(1)), G(6, L"CONTINUOUS"), G(70, int64_t(0))});
    make(d, {G(0, L"LAYER"), G(2, L"Texto"), G(62, int64_t(2)), G(6, L"CONTINUOUS"), G(70, int64_t(0))});
    // rooms of 400 x 300 on a square grid; each room: 4 walls, a bulged outline, a column, a door arc, a label
    const long per_room = 8;
    long rooms = n / per_room, side = long(std::ceil(std::sqrt(double(rooms))));
    long made = 0;
    for (long r = 0; r < rooms; ++r) {
        double x = double(r % side) * 400, y = double(r / side) * 300;
        qvdb::Point3 a{x, y, 0}, b{x + 400, y, 0}, c{x + 400, y + 300, 0}, e{x, y + 300, 0};
        make(d, {G(0, L"LINE"), G(8, L"Paredes"), G(10, a), G(11, b)});
        make(d, {G(0, L"LINE"), G(8, L"Paredes"), G(10, b), G(11, c)});
        make(d, {G(0, L"LINE"), G(8, L"Paredes"), G(10, c), G(11, e)});
        make(d, {G(0, L"LINE"), G(8, L"Paredes"), G(10, e), G(11, a)});
        make(d, {G(0, L"LWPOLYLINE"), G(8, L"Portas"), G(90, int64_t(4)), G(70, int64_t(1)),
                 G(10, qvdb::Point3{x + 20, y + 20, 0}), G(42, 0.2), G(10, qvdb::Point3{x + 380, y + 20, 0}),
                 G(10, qvdb::Point3{x + 380, y + 280, 0}), G(10, qvdb::Point3{x + 20, y + 280, 0})});
        make(d, {G(0, L"CIRCLE"), G(8, L"Pilares"), G(10, qvdb::Point3{x + 15, y + 15, 0}), G(40, 10.0)});
        make(d, {G(0, L"ARC"), G(8, L"Portas"), G(10, qvdb::Point3{x + 100, y, 0}), G(40, 80.0), G(50, 0.0),
                 G(51, 1.5707963)});
        make(d, {G(0, L"TEXT"), G(8, L"Texto"), G(10, qvdb::Point3{x + 150, y + 140, 0}), G(40, 20.0),
                 G(1, L"Sala " + std::to_wstring(r))});
        made += per_room;
    }
    double make_s = since(t0);

    t0 = Clock::now();
    qvgui::Scene scene;
    scene.build(d);
    double build_s = since(t0);

    qvgui::DrawingView view;
    view.resize(w, h);
    view.set_scene(&scene, &d);
    view.zoom_extents();
    QImage image(w, h, QImage::Format_RGB32);
    size_t drawn = 0;

    std::printf("bench_view: %ld entities (%ld rooms), %zu items, %zu pieces, %dx%d pixels\n", made, rooms,
                scene.items().size(), scene.pieces().pieces.size(), w, h);
    std::printf("  make %.2fs  flatten and index %.2fs\n", make_s, build_s);
    double f = fps(view, image, 5, 0, &drawn);
    std::printf("  zoom extents     %7.2f fps  (%zu items drawn)\n", f, drawn);
    // about 4 x 4 rooms on screen
    view.set_view(qvgui::Vec2{double(side / 2) * 400, double(side / 2) * 300}, w / 1600.0);
    f = fps(view, image, 30, 0, &drawn);
    std::printf("  a few rooms      %7.2f fps  (%zu items drawn)\n", f, drawn);
    f = fps(view, image, 30, 40, &drawn);
    std::printf("  panning there    %7.2f fps  (%zu items drawn)\n", f, drawn);
    // a tenth of the drawing across
    view.set_view(qvgui::Vec2{double(side / 2) * 400, double(side / 2) * 300}, w / (double(side) * 40.0));
    f = fps(view, image, 10, 0, &drawn);
    std::printf("  a tenth across   %7.2f fps  (%zu items drawn)\n", f, drawn);
    // hit testing: picks at random spots
    t0 = Clock::now();
    long hits = 0;
    for (int i = 0; i < 10000; ++i) {
        double x = double((i * 7919) % side) * 400 + 200, y = double((i * 104729) % side) * 300;
        if (scene.pick(qvgui::Vec2{x, y}, 2.0)) ++hits;
    }
    std::printf("  10000 picks      %7.3fs  (%ld hits)\n", since(t0), hits);
    return 0;
}
