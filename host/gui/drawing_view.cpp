/*
 * Shows a Scene in a widget and turns mouse and wheel input into view changes and signals. The
 * view is a centre in drawing units plus a scale in pixels per unit, with y up in the drawing and
 * down on the screen. paintEvent renders into a cached image only when the view or the scene
 * changed: tiny items go straight into the pixels and the rest through QPainter. It then draws the
 * rubber band, the selection rectangle, the snap marker and the crosshair over the cache. After a
 * slow frame, view changes first show the old image moved and scaled, and the settle timer asks
 * for a real render once input stops.
 */
#include "gui/drawing_view.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace qvgui {

namespace {

const QColor kBackground(33, 40, 48);
constexpr int kAperture = 10;  // snap aperture, pixels
constexpr int kPickBox = 4;    // half the pick box, pixels
constexpr int kDragStart = 4;  // pixels before a press becomes a rectangle
constexpr double kSlowFrameMs = 40;  // frames slower than this are previewed while the view moves

// Splits 0xRRGGBB into its three bytes.
QColor colour(uint32_t rgb) { return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)); }

}  // namespace

DrawingView::DrawingView(QWidget* parent) : QWidget(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(150);
    // The timer forces the next paint to render for real instead of showing the moved old image.
    connect(&settle_, &QTimer::timeout, this, [this] {
        render_now_ = true;
        update();
    });
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Every paint covers every pixel, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void DrawingView::set_scene(const Scene* scene, const qvdb::Drawing* drawing) {
    scene_ = scene;
    drawing_ = drawing;
    // Fits the drawing only until a view has been set; later scene changes keep the user's view.
    if (!have_view_) zoom_extents();
    invalidate();
}

void DrawingView::scene_changed() {
    if (!have_view_) zoom_extents();
    invalidate();
}

void DrawingView::invalidate() {
    cache_valid_ = false;
    update();
}

void DrawingView::set_view(Vec2 centre, double scale) {
    // Rejects zero, negative, NaN and infinite values, since NaN fails scale > 0; the view then
    // stays as it was.
    if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
    // An explicit view cancels the fit that was waiting for the widget to be shown.
    fit_when_shown_ = false;
    centre_ = centre;
    scale_ = std::clamp(scale, 1e-9, 1e9);
    have_view_ = true;
    invalidate();
}

void DrawingView::zoom_window(const Box2& area) {
    if (area.empty()) return;
    // The 1e-9 floor keeps a point or a line from dividing by zero. An 800x600 widget and a
    // 400x100 area give min(2, 6), a scale of 2, so the whole area fits.
    double w = std::max(area.x1 - area.x0, 1e-9), h = std::max(area.y1 - area.y0, 1e-9);
    double s = std::min(width() / w, height() / h);
    set_view(Vec2{(area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2}, s);
}

void DrawingView::zoom_extents() {
    Box2 b = scene_ ? scene_->extents() : Box2{};
    // An empty scene gets a fixed 420 by 297 box at the origin, so the view still has a size.
    if (b.empty()) b = Box2{0, 0, 420, 297};
    // Adds 3% of the larger side on each side: 420 by 297 gives 12.6 units of margin.
    double w = b.x1 - b.x0, h = b.y1 - b.y0, m = std::max({w, h, 1e-6}) * 0.03;
    zoom_window(Box2{b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m});
    // a hidden view has not its size on the screen yet: the fit is made again when it is shown
    fit_when_shown_ = !isVisible();
}

void DrawingView::zoom_by(double factor, QPointF about) {
    Vec2 fixed = to_world(about);
    double s = std::clamp(scale_ * factor, 1e-9, 1e9);
    // keep the world point under the cursor where it is
    Vec2 c{fixed.x - (about.x() - width() / 2.0) / s, fixed.y + (about.y() - height() / 2.0) / s};
    set_view(c, s);
}

QPointF DrawingView::to_screen(Vec2 p) const {
    // With centre (0,0), scale 2 and an 800x600 widget, the world point (10,5) lands at pixel
    // (420, 290); to_world maps it back.
    return QPointF((p.x - centre_.x) * scale_ + width() / 2.0, height() / 2.0 - (p.y - centre_.y) * scale_);
}

Vec2 DrawingView::to_world(QPointF p) const {
    return Vec2{centre_.x + (p.x() - width() / 2.0) / scale_, centre_.y - (p.y() - height() / 2.0) / scale_};
}

std::vector<Shape> DrawingView::shapes_near(Vec2 p, double radius) const {
    std::vector<Shape> out;
    if (!scene_ || !drawing_) return out;
    std::vector<uint32_t> near;
    scene_->query(Box2{p.x - radius, p.y - radius, p.x + radius, p.y + radius}, near);
    // Only the first 200 items the query returns are looked at.
    if (near.size() > 200) near.resize(200);  // a crowded spot: the first ones are enough
    for (uint32_t i : near) {
        const qvdb::Entity* e = drawing_->entity(scene_->items()[i].handle);
        // Items whose entity the drawing no longer has are skipped.
        if (!e) continue;
        std::vector<Shape> s = entity_shapes(*drawing_, *e);
        out.insert(out.end(), std::make_move_iterator(s.begin()), std::make_move_iterator(s.end()));
    }
    return out;
}

Vec2 DrawingView::input_point_at(QPointF screen, std::optional<Snap>* used) const {
    Vec2 w = to_world(screen);
    // The aperture in drawing units: 10 pixels at scale 2 is 5 units.
    double aperture = kAperture / scale_;
    // Shapes are gathered only when some snap mode is on and SnapOff is clear; otherwise
    // input_point gets none.
    std::vector<Shape> shapes = osmode_ && !(osmode_ & SnapOff) ? shapes_near(w, aperture) : std::vector<Shape>{};
    return input_point(shapes, w, aperture, osmode_, ortho_, base_, used);
}

namespace {

// Straight into the pixels: a one-pixel line, clipped point by point (used for small pieces only).
void raw_line(uint32_t* bits, int stride, int w, int h, int x0, int y0, int x1, int y1, uint32_t argb) {
    // Bresenham's line walk over whole pixels.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int stx = x0 < x1 ? 1 : -1, sty = y0 < y1 ? 1 : -1, err = dx + dy;
    // The guard stops after 4096 steps; only small pieces come here.
    for (int guard = 0; guard < 4096; ++guard) {
        // The unsigned compare rejects negative and too-large coordinates in one test.
        if (unsigned(x0) < unsigned(w) && unsigned(y0) < unsigned(h)) bits[size_t(y0) * size_t(stride) + size_t(x0)] = argb;
        if (x0 == x1 && y0 == y1) return;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += stx; }
        if (e2 <= dx) { err += dx; y0 += sty; }
    }
}

constexpr double kRawSize = 24;  // items smaller than this many pixels are drawn straight into the pixels

}  // namespace

// Returns the number of items the view area holds, drawn or not.
size_t DrawingView::render(QImage& image) {
    image.fill(kBackground);
    if (!scene_) return 0;
    const int iw = image.width(), ih = image.height();
    const double W = iw, H = ih;
    const double s = scale_, cx = centre_.x, cy = centre_.y;
    auto sx = [&](double x) { return (x - cx) * s + W / 2; };
    auto sy = [&](double y) { return H / 2 - (y - cy) * s; };
    // The drawing-unit rectangle the image covers at this centre and scale.
    Box2 area{cx - W / 2 / s, cy - H / 2 / s, cx + W / 2 / s, cy + H / 2 / s};
    scene_->query(area, visible_);
    const Sink& k = scene_->pieces();
    // The lists are cleared but the keys stay, so their storage is reused from frame to frame.
    for (auto& [key, lines] : batches_) lines.clear();
    auto batch = [&](uint32_t rgb, uint16_t dash) -> std::vector<QLineF>& {
        // The key puts the dash index in the high 32 bits and the colour in the low ones, so each
        // colour and dash pair is one batch.
        return batches_[(uint64_t(dash) << 32) | rgb];
    };
    // a dash pattern shows only when its dashes are a few pixels long
    auto visible_dash = [&](const Piece& piece) -> uint16_t {
        if (!piece.dash) return 0;
        double total = 0;
        for (double v : k.dashes[piece.dash - 1]) total += std::fabs(v);
        // The dash total 0.5 + 0.25 at scale 10 gives 7.5 pixels, which is at least 6, so the dash
        // pattern shows; at scale 5 it does not.
        return total * s >= 6 ? piece.dash : 0;
    };
    const double px = 1 / s;  // one pixel in drawing units
    // The pixels are written as 32-bit words; with alpha FF, premultiplied and straight colours
    // are the same.
    uint32_t* bits = reinterpret_cast<uint32_t*>(image.bits());
    const int stride = int(image.bytesPerLine() / 4);
    // pass 1: small items straight into the pixels; the rest waits for the painter
    deferred_.clear();
    for (uint32_t index : visible_) {
        const Item& it = scene_->items()[index];
        double bw = (it.box.x1 - it.box.x0) * s, bh = (it.box.y1 - it.box.y0) * s;
        // An item under a pixel in both directions becomes one pixel at its box corner, in its
        // first piece's colour.
        if (bw < 1 && bh < 1) {
            int x = int(sx(it.box.x0)), y = int(sy(it.box.y0));
            if (unsigned(x) < unsigned(iw) && unsigned(y) < unsigned(ih))
                bits[size_t(y) * size_t(stride) + size_t(x)] = 0xFF000000u | k.pieces[it.first].rgb;
            continue;
        }
        // An item is drawn raw only when it is under 24 pixels and every piece is thin, shows no
        // dash and has no readable text.
        bool raw = bw < kRawSize && bh < kRawSize;
        for (uint32_t n = it.first; raw && n < it.first + it.count; ++n) {
            const Piece& piece = k.pieces[n];
            if (piece.kind == Piece::Fill || (piece.kind == Piece::Stroke && (piece.width * s > 1.5 || visible_dash(piece))) ||
                (piece.kind == Piece::Text && k.texts[piece.first].height * s >= 5))
                raw = false;
        }
        if (!raw) {
            deferred_.push_back(index);
            continue;
        }
        for (uint32_t n = it.first; n < it.first + it.count; ++n) {
            const Piece& piece = k.pieces[n];
            uint32_t argb = 0xFF000000u | piece.rgb;
            if (piece.kind == Piece::Text) {
                const TextLine& t = k.texts[piece.first];
                // Raw text is a line along where the text runs.
                raw_line(bits, stride, iw, ih, int(sx(t.at.x)), int(sy(t.at.y)), int(sx(t.at.x + t.dir.x * t.length)),
                         int(sy(t.at.y + t.dir.y * t.length)), argb);
                continue;
            }
            const Vec2* pts = k.points.data() + piece.first;
            int lx = int(sx(pts[0].x)), ly = int(sy(pts[0].y));
            if (piece.count == 1) raw_line(bits, stride, iw, ih, lx, ly, lx, ly, argb);
            // Runs to count so that a closed piece gets its segment back to point 0; segments that
            // stay in one pixel are skipped.
            for (uint32_t i = 1; i <= piece.count; ++i) {
                if (i == piece.count && !piece.closed) break;
                const Vec2& q = pts[i % piece.count];
                int x = int(sx(q.x)), y = int(sy(q.y));
                if (x == lx && y == ly) continue;
                raw_line(bits, stride, iw, ih, lx, ly, x, y, argb);
                lx = x;
                ly = y;
            }
        }
    }
    // pass 2: the painter, for what is large enough to need it
    QPainter p(&image);
    std::vector<QPointF> poly;
    for (uint32_t index : deferred_) {
        const Item& it = scene_->items()[index];
        for (uint32_t n = it.first; n < it.first + it.count; ++n) {
            const Piece& piece = k.pieces[n];
            const Vec2* pts = k.points.data() + piece.first;
            if (piece.kind == Piece::Text) {
                const TextLine& t = k.texts[piece.first];
                double hp = t.height * s;
                // Text under 5 pixels high is drawn as a line in the solid batch.
                if (hp < 5) {  // too small to read: a line where the text runs
                    batch(piece.rgb, 0).push_back(QLineF(sx(t.at.x), sy(t.at.y), sx(t.at.x + t.dir.x * t.length),
                                                         sy(t.at.y + t.dir.y * t.length)));
                    continue;
                }
                QFont f = p.font();
                // The pixel size is the text height divided by 0.72: 10 pixels of height gives a
                // 14-pixel font.
                f.setPixelSize(std::max(1, int(std::lround(hp / 0.72))));
                p.setFont(f);
                QString text = QString::fromWCharArray(t.text.data(), qsizetype(t.text.size()));
                double adv = QFontMetricsF(f).horizontalAdvance(text);
                p.save();
                p.translate(sx(t.at.x), sy(t.at.y));
                // The angle is negated because screen y points down.
                p.rotate(-std::atan2(t.dir.y, t.dir.x) * 180 / 3.14159265358979323846);
                // Stretches the text across the width so it spans exactly the recorded length.
                if (adv > 0 && t.length > 0) p.scale(t.length * s / adv, 1);
                p.setPen(colour(piece.rgb));
                p.drawText(QPointF(0, 0), text);
                p.restore();
                continue;
            }
            if (piece.kind == Piece::Fill) {
                poly.clear();
                for (uint32_t i = 0; i < piece.count; ++i) poly.emplace_back(sx(pts[i].x), sy(pts[i].y));
                p.setPen(QPen(colour(piece.rgb), 0));
                p.setBrush(colour(piece.rgb));
                // Odd-even filling leaves inner loops as holes.
                p.drawPolygon(poly.data(), int(poly.size()), Qt::OddEvenFill);
                continue;
            }
            // A polyline wider than 1.5 pixels is drawn with its own pen instead of joining a
            // batch.
            if (piece.width * s > 1.5) {  // a wide polyline at its width
                QPainterPath path;
                path.moveTo(sx(pts[0].x), sy(pts[0].y));
                for (uint32_t i = 1; i < piece.count; ++i) path.lineTo(sx(pts[i].x), sy(pts[i].y));
                if (piece.closed) path.closeSubpath();
                QPen pen(colour(piece.rgb), piece.width * s, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawPath(path);
                continue;
            }
            auto& lines = batch(piece.rgb, visible_dash(piece));
            // points closer than a pixel to the last one drawn are skipped
            QPointF last(sx(pts[0].x), sy(pts[0].y));
            // A single point becomes a half-pixel line so that it still shows.
            if (piece.count == 1) lines.emplace_back(last, last + QPointF(0.5, 0));
            for (uint32_t i = 1; i <= piece.count; ++i) {
                // The closing segment is drawn only for closed pieces with at least three points.
                if (i == piece.count && (!piece.closed || piece.count < 3)) break;
                const Vec2& q = pts[i % piece.count];
                QPointF next(sx(q.x), sy(q.y));
                // A point under one pixel from the last point drawn is skipped, but the last point
                // never is, so the piece still ends where it should.
                if (i + 1 < piece.count && std::fabs(next.x() - last.x()) + std::fabs(next.y() - last.y()) < 1) continue;
                lines.emplace_back(last, next);
                last = next;
            }
        }
    }
    p.setBrush(Qt::NoBrush);
    // One drawLines call for each colour and dash pair.
    for (auto& [key, lines] : batches_) {
        if (lines.empty()) continue;
        QPen pen(colour(uint32_t(key & 0xFFFFFFFF)), 0);
        uint16_t dash = uint16_t(key >> 32);
        if (dash) {
            // Qt dash patterns alternate dash and gap in pen widths (one pixel here); dots get a pixel
            QVector<qreal> pattern;
            bool want_dash = true;
            for (double v : k.dashes[dash - 1]) {
                bool is_dash = v >= 0;
                // Lengths are in pixels with one pixel at least, so a dot (0) shows: 0.5 and -0.25
                // at scale 10 give 5 and 2.5.
                double len = std::max(std::fabs(v) * s, 1.0);
                // Two dashes in a row get a tiny gap between them, because Qt expects dash and gap
                // to alternate.
                if (is_dash != want_dash) pattern.push_back(1e-3);  // keep the alternation
                pattern.push_back(len);
                want_dash = !is_dash;
            }
            // Qt needs an even count of entries, so a pattern ending on a dash gets a tiny gap at
            // the end.
            if (pattern.size() % 2) pattern.push_back(1e-3);
            pen.setDashPattern(pattern);
        }
        p.setPen(pen);
        p.drawLines(lines.data(), int(lines.size()));
    }
    (void)px;
    return visible_.size();
}

void DrawingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The preview is used only when the size is unchanged, the last render took over kSlowFrameMs
    // and the timer has not asked for a real frame.
    if (!cache_valid_ && cache_.size() == size() && last_render_ms_ > kSlowFrameMs && !render_now_) {
        // A slow drawing: the last frame, moved and scaled to the new view, stands in at once and
        // the real frame follows when the wheel or the mouse has been still for a moment.
        double k = scale_ / cache_scale_;
        // The world point at the old image's top-left corner; where it lands now, scaled by the
        // ratio of the scales, places the old image.
        Vec2 corner{cache_centre_.x - width() / 2.0 / cache_scale_, cache_centre_.y + height() / 2.0 / cache_scale_};
        QPointF at = to_screen(corner);
        p.fillRect(rect(), kBackground);
        p.drawImage(QRectF(at, QSizeF(cache_.width() * k, cache_.height() * k)), cache_);
        // Restarting on each preview delays the real render until 150 ms after the last change.
        settle_.start();
        return;
    }
    if (!cache_valid_ || cache_.size() != size()) {
        // A new size needs a new image; otherwise the old one is drawn over.
        if (cache_.size() != size()) cache_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        QElapsedTimer clock;
        clock.start();
        render(cache_);
        last_render_ms_ = double(clock.nsecsElapsed()) / 1e6;
        cache_centre_ = centre_;
        cache_scale_ = scale_;
        cache_valid_ = true;
        render_now_ = false;
    }
    if (panning_) {
        // while the middle button drags, the last frame moves along
        p.fillRect(rect(), kBackground);
        // The old image is shifted by the drag so far; the view itself changes on release.
        p.drawImage(mouse_ - pan_from_, cache_);
        return;
    }
    p.drawImage(0, 0, cache_);
    // Overlays are drawn only once the mouse has moved over the view.
    if (!mouse_in_) return;
    // overlays: rubber band, rectangle, snap marker, cursor
    std::optional<Snap> snap;
    Vec2 at = input_point_at(mouse_, &snap);
    QPointF sp = to_screen(at);
    // A rubber band goes from the base point to the snapped cursor point, and is hidden while a
    // button is held.
    if (base_ && !press_) {
        p.setPen(QPen(QColor(255, 255, 255), 0, Qt::DashLine));
        p.drawLine(to_screen(*base_), sp);
    }
    if (press_ && (*press_ - mouse_).manhattanLength() >= kDragStart) {
        // Dragging right to left gives a dashed green crossing rectangle; left to right gives a
        // solid blue one.
        bool crossing = mouse_.x() < press_->x();
        QRect r = QRect(*press_, mouse_).normalized();
        p.setPen(QPen(QColor(255, 255, 255), 0, crossing ? Qt::DashLine : Qt::SolidLine));
        p.setBrush(crossing ? QColor(60, 200, 60, 40) : QColor(60, 120, 255, 40));
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    }
    if (snap) {
        p.setPen(QPen(QColor(255, 200, 0), 2));
        const double m = 6;
        switch (snap->mode) {
        case SnapEndpoint: p.drawRect(QRectF(sp.x() - m, sp.y() - m, 2 * m, 2 * m)); break;
        case SnapMidpoint: {
            QPointF tri[3] = {{sp.x(), sp.y() - m}, {sp.x() + m, sp.y() + m}, {sp.x() - m, sp.y() + m}};
            p.drawPolygon(tri, 3);
            break;
        }
        case SnapCentre: p.drawEllipse(sp, m, m); break;
        case SnapIntersection:
            p.drawLine(QPointF(sp.x() - m, sp.y() - m), QPointF(sp.x() + m, sp.y() + m));
            p.drawLine(QPointF(sp.x() - m, sp.y() + m), QPointF(sp.x() + m, sp.y() - m));
            break;
        case SnapPerpendicular:
            p.drawLine(QPointF(sp.x() - m, sp.y() + m), QPointF(sp.x() + m, sp.y() + m));
            p.drawLine(QPointF(sp.x() - m, sp.y() + m), QPointF(sp.x() - m, sp.y() - m));
            p.drawLine(QPointF(sp.x() - m, sp.y()), QPointF(sp.x(), sp.y()));
            p.drawLine(QPointF(sp.x(), sp.y()), QPointF(sp.x(), sp.y() + m));
            break;
        case SnapNearest: {
            QPointF hg[4] = {{sp.x() - m, sp.y() - m}, {sp.x() + m, sp.y() + m}, {sp.x() - m, sp.y() + m},
                             {sp.x() + m, sp.y() - m}};
            p.drawPolygon(hg, 4);
            break;
        }
        default: break;
        }
    }
    p.setPen(QPen(QColor(230, 230, 230), 0));
    p.drawLine(QPointF(mouse_.x() - 12, mouse_.y()), QPointF(mouse_.x() + 12, mouse_.y()));
    p.drawLine(QPointF(mouse_.x(), mouse_.y() - 12), QPointF(mouse_.x(), mouse_.y() + 12));
    // The pick box is 2 * kPickBox pixels wide around the cursor.
    p.drawRect(QRect(mouse_.x() - kPickBox, mouse_.y() - kPickBox, 2 * kPickBox, 2 * kPickBox));
}

void DrawingView::resizeEvent(QResizeEvent*) {
    // Keeps fitting the drawing on resize until a view has been set.
    if (!have_view_) zoom_extents();
    invalidate();
}

void DrawingView::showEvent(QShowEvent*) {
    if (fit_when_shown_) zoom_extents();
}

void DrawingView::mousePressEvent(QMouseEvent* e) {
    mouse_ = e->position().toPoint();
    if (e->button() == Qt::MiddleButton) {
        panning_ = true;
        pan_from_ = mouse_;
        return;
    }
    // The left press is kept so that release can tell a click from a drag.
    if (e->button() == Qt::LeftButton) press_ = mouse_;
}

void DrawingView::mouseMoveEvent(QMouseEvent* e) {
    mouse_ = e->position().toPoint();
    mouse_in_ = true;
    Q_EMIT cursor_moved(to_world(mouse_));
    update();
}

void DrawingView::mouseReleaseEvent(QMouseEvent* e) {
    mouse_ = e->position().toPoint();
    if (e->button() == Qt::MiddleButton && panning_) {
        panning_ = false;
        QPoint d = mouse_ - pan_from_;
        // Dragging right by d pixels moves the centre left by d / scale units; y is flipped
        // because the screen's y points down.
        set_view(Vec2{centre_.x - d.x() / scale_, centre_.y + d.y() / scale_}, scale_);
        Q_EMIT user_moved_view();
        return;
    }
    if (e->button() != Qt::LeftButton || !press_) return;
    QPoint from = *press_;
    press_.reset();
    // A move of 4 pixels or more, measured as a Manhattan length, is a rectangle; anything less is
    // a click at the snapped point.
    if ((from - mouse_).manhattanLength() >= kDragStart) {
        Vec2 a = to_world(from), b = to_world(mouse_);
        Box2 box;
        box.add(a);
        box.add(b);
        // The flag tells that the rectangle was dragged right to left.
        Q_EMIT rectangle(box, mouse_.x() < from.x());
    } else {
        Q_EMIT clicked(input_point_at(mouse_));
    }
    update();
}

void DrawingView::wheelEvent(QWheelEvent* e) {
    // One notch is 120 units and zooms by 1.25 about the cursor; a notch back zooms by 0.8.
    double steps = e->angleDelta().y() / 120.0;
    if (steps == 0) return;
    zoom_by(std::pow(1.25, steps), e->position());
    Q_EMIT user_moved_view();
}

}  // namespace qvgui
