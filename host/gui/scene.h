// What the view draws: every main model-space entity flattened once into pieces, with a uniform
// grid over the drawing's extents for culling and hit testing. Rebuilt after each command.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/flatten.h"

namespace qvgui {

struct Item {
    qvdb::Handle handle = 0;
    Box2 box;
    uint32_t first = 0, count = 0;  // pieces
};

class Scene {
public:
    // Flattens every live main entity of model space and indexes them.
    void build(const qvdb::Drawing& d);
    void clear();

    const std::vector<Item>& items() const { return items_; }
    const Sink& pieces() const { return sink_; }
    const Box2& extents() const { return extents_; }

    // Items whose box meets `area`, each once, in drawing order.
    void query(const Box2& area, std::vector<uint32_t>& out) const;
    // The entity nearest to `p` within `tolerance` (drawing units), 0 when none.
    qvdb::Handle pick(Vec2 p, double tolerance) const;
    // Entities inside a window (`crossing`: touching it), in drawing order.
    std::vector<qvdb::Handle> window(const Box2& area, bool crossing) const;

private:
    Sink sink_;
    std::vector<Item> items_;
    Box2 extents_;
    // grid
    int cols_ = 0, rows_ = 0;
    double x0_ = 0, y0_ = 0, cell_ = 1;
    std::vector<uint32_t> cell_start_;  // cols*rows + 1 offsets into cell_items_
    std::vector<uint32_t> cell_items_;
    std::vector<uint32_t> big_;         // items spanning many cells, tested on every query
    mutable std::vector<uint32_t> stamp_;
    mutable uint32_t query_no_ = 0;

    void cell_range(const Box2& b, int& c0, int& r0, int& c1, int& r1) const;
};

// Distance from p to a piece of the scene (strokes and their width, fills and text boxes as areas).
double piece_distance(const Sink& s, const Piece& piece, Vec2 p);

}  // namespace qvgui
