/*
 * Turns a drawing's live main entities into flat pieces (strokes, fills, texts) and indexes each
 * entity's bounding box in a uniform grid, so that point picking and window selection only test
 * entities near the area. build must run before query, pick or window. It fills items_ in drawing
 * order, the per-cell item lists in one flat array with offsets, and big_ for items spanning more
 * than 64 cells. query returns item indices in ascending (drawing) order, using per-item stamps to
 * skip items seen in several cells. pick and window then refine those candidates exactly.
 */
#include "gui/scene.h"

#include <algorithm>
#include <cmath>

namespace qvgui {

namespace {

// Projects p onto ab with the parameter clamped to the segment; a zero-length segment measures to
// a. For p(1,1), a(0,0), b(2,0): t=0.5, nearest point (1,0), distance 1.
double segment_distance(Vec2 p, Vec2 a, Vec2 b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Even-odd inside test of a polygon.
bool inside(const Vec2* pts, uint32_t n, Vec2 p) {
    // j trails i, starting at the last vertex, so the closing edge is tested too. The division
    // only runs when the edge straddles p.y, so it never divides by zero. Callers pass at least 3
    // points.
    bool in = false;
    for (uint32_t i = 0, j = n - 1; i < n; j = i++) {
        if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
            p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            in = !in;
    }
    return in;
}

}  // namespace

// 1e300 means "never near". A point inside a fill is at 0. A stroke of width 2 whose centre line
// is 1.5 away gives 0.5.
double piece_distance(const Sink& s, const Piece& piece, Vec2 p) {
    const Vec2* pts = s.points.data() + piece.first;
    uint32_t n = piece.count;
    if (piece.kind == Piece::Text) {
        pts = nullptr;
        return 1e300;  // texts are found through their box points below
    }
    if (n == 0) return 1e300;
    if (piece.kind == Piece::Fill && n >= 3 && inside(pts, n, p)) return 0;
    double best = 1e300;
    for (uint32_t i = 0; i + 1 < n; ++i) best = std::min(best, segment_distance(p, pts[i], pts[i + 1]));
    if ((piece.closed || piece.kind == Piece::Fill) && n > 1) best = std::min(best, segment_distance(p, pts[n - 1], pts[0]));
    if (n == 1) best = std::hypot(p.x - pts[0].x, p.y - pts[0].y);
    if (piece.kind == Piece::Stroke && piece.width > 0) best = std::max(0.0, best - piece.width / 2);
    return best;
}

// With items_ empty afterwards, query returns nothing until the next build.
void Scene::clear() {
    sink_ = Sink{};
    items_.clear();
    extents_ = Box2{};
    cols_ = rows_ = 0;
    cell_start_.clear();
    cell_items_.clear();
    big_.clear();
    stamp_.clear();
}

// Entities are skipped when missing, erased, not flattened, or with an empty box. Each item
// records its span of pieces.
void Scene::build(const qvdb::Drawing& d) {
    clear();
    const auto& handles = d.main_entities();
    items_.reserve(handles.size());
    sink_.points.reserve(handles.size() * 2);
    sink_.pieces.reserve(handles.size());
    for (qvdb::Handle h : handles) {
        const qvdb::Entity* e = d.entity(h);
        if (!e || e->erased) continue;
        Item it;
        it.handle = h;
        it.first = uint32_t(sink_.pieces.size());
        size_t first_point = sink_.points.size();
        if (!flatten_entity(d, *e, sink_)) continue;
        it.count = uint32_t(sink_.pieces.size()) - it.first;
        for (size_t i = first_point; i < sink_.points.size(); ++i) it.box.add(sink_.points[i]);
        // wide strokes reach half their width beyond their points
        double grow = 0;
        // The box grows by half the widest piece's width.
        for (uint32_t k = it.first; k < it.first + it.count; ++k) grow = std::max(grow, double(sink_.pieces[k].width) / 2);
        if (grow > 0) {
            it.box.x0 -= grow; it.box.y0 -= grow; it.box.x1 += grow; it.box.y1 += grow;
        }
        if (it.box.empty()) continue;
        items_.push_back(it);
        // construction lines reach far: they do not stretch the extents
        if (e->type != L"XLINE" && e->type != L"RAY") extents_.add(it.box);
    }
    stamp_.assign(items_.size(), 0);
    query_no_ = 0;
    if (items_.empty()) return;
    Box2 all;
    for (const Item& it : items_) all.add(it.box);
    // The 1e-9 floor keeps a single point or a flat line from giving a zero area.
    double w = std::max(all.x1 - all.x0, 1e-9), h = std::max(all.y1 - all.y0, 1e-9);
    // Used when the drawing holds only construction lines.
    if (extents_.empty()) extents_ = all;
    // about two items per cell, at most 2048 cells a side
    double cells = std::clamp(double(items_.size()) / 2, 1.0, 2048.0 * 2048.0);
    cell_ = std::sqrt(w * h / cells);
    // Catches a zero or NaN size.
    if (!(cell_ > 0)) cell_ = std::max(w, h);
    cols_ = int(std::clamp(std::ceil(w / cell_), 1.0, 2048.0));
    rows_ = int(std::clamp(std::ceil(h / cell_), 1.0, 2048.0));
    // Recomputed so that cols_·cell_ ≥ w and rows_·cell_ ≥ h, meaning the grid covers every box.
    cell_ = std::max(w / cols_, h / rows_);
    x0_ = all.x0;
    y0_ = all.y0;
    // counting pass, then filling pass (one flat array)
    std::vector<uint32_t> counts(size_t(cols_) * size_t(rows_) + 1, 0);
    // A box over 9×8=72 cells goes to big_ and into no cell; query tests big items one by one.
    auto is_big = [&](int c0, int r0, int c1, int r1) { return double(c1 - c0 + 1) * double(r1 - r0 + 1) > 64; };
    for (uint32_t i = 0; i < items_.size(); ++i) {
        int c0, r0, c1, r1;
        cell_range(items_[i].box, c0, r0, c1, r1);
        if (is_big(c0, r0, c1, r1)) {
            big_.push_back(i);
            continue;
        }
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) ++counts[size_t(r) * cols_ + c];
    }
    cell_start_.assign(counts.size(), 0);
    uint32_t total = 0;
    for (size_t k = 0; k + 1 < counts.size(); ++k) {
        cell_start_[k] = total;
        total += counts[k];
    }
    cell_start_.back() = total;
    cell_items_.assign(total, 0);
    // Per-cell write cursors. Items go in ascending index within each cell.
    std::vector<uint32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
    for (uint32_t i = 0; i < items_.size(); ++i) {
        int c0, r0, c1, r1;
        cell_range(items_[i].box, c0, r0, c1, r1);
        if (is_big(c0, r0, c1, r1)) continue;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) cell_items_[fill[size_t(r) * cols_ + c]++] = i;
    }
}

// Boxes partly outside the grid clamp to edge cells. With x0_=0 and cell_=10, x=25 falls in column
// 2 and x=-5 in column 0.
void Scene::cell_range(const Box2& b, int& c0, int& r0, int& c1, int& r1) const {
    auto col = [&](double x) { return int(std::clamp(std::floor((x - x0_) / cell_), 0.0, double(cols_ - 1))); };
    auto row = [&](double y) { return int(std::clamp(std::floor((y - y0_) / cell_), 0.0, double(rows_ - 1))); };
    c0 = col(b.x0);
    c1 = col(b.x1);
    r0 = row(b.y0);
    r1 = row(b.y1);
}

void Scene::query(const Box2& area, std::vector<uint32_t>& out) const {
    out.clear();
    if (items_.empty() || area.empty()) return;
    // When the counter wraps to 0, all stamps are cleared so old marks cannot match a new query.
    if (++query_no_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        query_no_ = 1;
    }
    Box2 grid{x0_, y0_, x0_ + cols_ * cell_, y0_ + rows_ * cell_};
    // An area covering the whole grid returns every item, without box tests.
    if (area.x0 <= grid.x0 && area.y0 <= grid.y0 && area.x1 >= grid.x1 && area.y1 >= grid.y1) {
        // the whole drawing: every item, already in order
        out.resize(items_.size());
        for (uint32_t i = 0; i < out.size(); ++i) out[i] = i;
        return;
    }
    for (uint32_t i : big_)
        if (items_[i].box.overlaps(area)) {
            stamp_[i] = query_no_;
            out.push_back(i);
        }
    // Items are stamped when first seen, even if their box misses the area, so the ordered pass
    // below rechecks overlap.
    if (grid.overlaps(area)) {
        int c0, r0, c1, r1;
        cell_range(area, c0, r0, c1, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                size_t k = size_t(r) * cols_ + c;
                for (uint32_t j = cell_start_[k]; j < cell_start_[k + 1]; ++j) {
                    uint32_t i = cell_items_[j];
                    if (stamp_[i] == query_no_) continue;
                    stamp_[i] = query_no_;
                    if (items_[i].box.overlaps(area)) out.push_back(i);
                }
            }
    }
    // With 1000 items, more than 125 hits triggers one scan over the stamps, which also yields
    // ascending order.
    if (out.size() > items_.size() / 8) {
        // many: one ordered pass over the marks is cheaper than sorting
        out.clear();
        for (uint32_t i = 0; i < items_.size(); ++i)
            if (stamp_[i] == query_no_ && items_[i].box.overlaps(area)) out.push_back(i);
    } else {
        std::sort(out.begin(), out.end());
    }
}

// Returns 0 when nothing is within tolerance. best_d starts at the tolerance, so nothing farther
// is accepted.
qvdb::Handle Scene::pick(Vec2 p, double tolerance) const {
    std::vector<uint32_t> near;
    query(Box2{p.x - tolerance, p.y - tolerance, p.x + tolerance, p.y + tolerance}, near);
    qvdb::Handle best = 0;
    double best_d = tolerance;
    // the last drawn wins a tie, as it lies on top
    for (uint32_t i : near) {
        const Item& it = items_[i];
        for (uint32_t k = it.first; k < it.first + it.count; ++k) {
            const Piece& piece = sink_.pieces[k];
            double dist = piece_distance(sink_, piece, p);
            // Since `near` is ascending, `<=` lets a later item take an equal distance.
            if (dist <= best_d) {
                best_d = dist;
                best = it.handle;
            }
        }
        // texts: inside their box
        for (uint32_t k = it.first; k < it.first + it.count; ++k) {
            const Piece& piece = sink_.pieces[k];
            if (piece.kind != Piece::Text) continue;
            const TextLine& t = sink_.texts[piece.first];
            // u is measured along t.dir from the text's anchor and v across it; the box is
            // enlarged by the tolerance. Because of `best_d > 0`, a text does not displace an
            // earlier exact hit.
            double u = (p.x - t.at.x) * t.dir.x + (p.y - t.at.y) * t.dir.y;
            double v = -(p.x - t.at.x) * t.dir.y + (p.y - t.at.y) * t.dir.x;
            if (u >= -tolerance && u <= t.length + tolerance && v >= -tolerance && v <= t.height + tolerance &&
                best_d > 0) {
                best_d = 0;
                best = it.handle;
            }
        }
    }
    return best;
}

// An item is in when its box lies fully inside the area. With crossing, it is also in when a text
// piece is present, a fill contains the window centre, or any edge clips the window.
std::vector<qvdb::Handle> Scene::window(const Box2& area, bool crossing) const {
    std::vector<uint32_t> near;
    query(area, near);
    std::vector<qvdb::Handle> out;
    for (uint32_t i : near) {
        const Item& it = items_[i];
        bool in = it.box.x0 >= area.x0 && it.box.x1 <= area.x1 && it.box.y0 >= area.y0 && it.box.y1 <= area.y1;
        if (!in && crossing) {
            // touching: a piece point inside, or an edge crossing the window's edges
            for (uint32_t k = it.first; k < it.first + it.count && !in; ++k) {
                const Piece& piece = sink_.pieces[k];
                if (piece.kind == Piece::Text) {
                    in = true;  // its box already meets the window
                    break;
                }
                const Vec2* pts = sink_.points.data() + piece.first;
                Vec2 centre{(area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2};
                if (piece.kind == Piece::Fill && piece.count >= 3 && inside(pts, piece.count, centre)) in = true;
                for (uint32_t j = 0; j < piece.count && !in; ++j) {
                    Vec2 a = pts[j], b = pts[(j + 1) % piece.count];
                    // The last edge of an open piece collapses to its end point, so a one-point
                    // piece is tested as a point.
                    if (j + 1 == piece.count && !piece.closed && piece.kind != Piece::Fill) b = a;
                    // Liang-Barsky clip of the segment against the window
                    double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
                    bool hit = true;
                    auto clip = [&](double pp, double q) {
                        if (pp == 0) return q >= 0;
                        double r = q / pp;
                        if (pp < 0) { if (r > t1) return false; if (r > t0) t0 = r; }
                        else { if (r < t0) return false; if (r < t1) t1 = r; }
                        return true;
                    };
                    hit = clip(-dx, a.x - area.x0) && clip(dx, area.x1 - a.x) && clip(-dy, a.y - area.y0) &&
                          clip(dy, area.y1 - a.y);
                    if (hit) in = true;
                }
            }
        }
        if (in) out.push_back(it.handle);
    }
    return out;
}

}  // namespace qvgui
