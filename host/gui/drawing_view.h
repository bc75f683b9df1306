// The drawing view: model space on a dark background in its index colours and linetypes, with
// pan (middle button), zoom about the cursor (wheel), zoom extents, and the mouse input of a
// request: a click (snapped by OSMODE, ORTHOMODE from the base point), a rubber band from the
// base point, and window (left to right) / crossing (right to left) rectangles.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <unordered_map>
#include <vector>

#include "gui/scene.h"
#include "gui/snaps.h"

class QLineF;

namespace qvgui {

class DrawingView : public QWidget {
    Q_OBJECT
public:
    explicit DrawingView(QWidget* parent = nullptr);

    // The scene drawn and the drawing its snaps read; both outlive the view's use of them.
    void set_scene(const Scene* scene, const qvdb::Drawing* drawing);
    void scene_changed();  // the scene was rebuilt: redraw (the view stays where it is)

    void zoom_extents();
    void zoom_by(double factor, QPointF about);
    void zoom_window(const Box2& area);
    double scale() const { return scale_; }  // pixels per drawing unit
    Vec2 centre() const { return centre_; }
    void set_view(Vec2 centre, double scale);

    QPointF to_screen(Vec2 p) const;
    Vec2 to_world(QPointF p) const;

    // Request state set by the front end while a request waits.
    void set_base_point(std::optional<Vec2> base) { base_ = base; update(); }
    void set_snap_settings(int osmode, bool ortho) { osmode_ = osmode; ortho_ = ortho; }
    bool ortho() const { return ortho_; }
    void set_ortho(bool on) { ortho_ = on; update(); }

    // The point a click at a screen position gives (snaps, ortho).
    Vec2 input_point_at(QPointF screen, std::optional<Snap>* used = nullptr) const;

    // Draws the scene into an image (32-bit RGB or premultiplied ARGB) as the view shows it at the
    // image's size: the widget's frame, a screenshot, the benchmark. Returns the items drawn.
    size_t render(QImage& image);

Q_SIGNALS:
    void clicked(qvgui::Vec2 world);                         // left click, snapped
    void rectangle(qvgui::Box2 area, bool crossing);         // left drag
    void cursor_moved(qvgui::Vec2 world);
    void user_moved_view();  // the user panned or zoomed with the mouse

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    const Scene* scene_ = nullptr;
    const qvdb::Drawing* drawing_ = nullptr;
    Vec2 centre_{0, 0};
    double scale_ = 1;
    bool have_view_ = false;
    bool fit_when_shown_ = false;  // extents asked for before the view had its size on the screen
    QImage cache_;
    bool cache_valid_ = false;
    Vec2 cache_centre_;           // the view the cached frame shows
    double cache_scale_ = 1;
    double last_render_ms_ = 0;   // how long the last full frame took
    bool render_now_ = false;     // the view has settled: draw the real frame
    QTimer settle_;
    // mouse
    bool panning_ = false;
    QPoint pan_from_;
    std::optional<QPoint> press_;
    QPoint mouse_;
    bool mouse_in_ = false;
    std::optional<Vec2> base_;
    int osmode_ = 0;
    bool ortho_ = false;
    // per-frame buffers kept between frames
    std::vector<uint32_t> visible_, deferred_;
    std::unordered_map<uint64_t, std::vector<QLineF>> batches_;

    void invalidate();
    std::vector<Shape> shapes_near(Vec2 p, double radius) const;
};

}  // namespace qvgui
