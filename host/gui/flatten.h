// Model space as plain 2-D pieces for the screen: every entity (block references expanded, hidden
// layers left out) becomes strokes, filled polygons and texts in world coordinates, with its
// colour and linetype resolved. The same walk gives the snap shapes of an entity (its true lines,
// arcs and curve ends), which the screen pieces lose once arcs are cut into points.
// Nothing here knows about Qt, so the view, the index, the snaps and the benchmark share it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/drawing.h"

namespace qvgui {

struct Vec2 {
    double x = 0, y = 0;
};

struct Box2 {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    bool empty() const { return x0 > x1; }
    void add(Vec2 p) {
        if (p.x < x0) x0 = p.x;
        if (p.y < y0) y0 = p.y;
        if (p.x > x1) x1 = p.x;
        if (p.y > y1) y1 = p.y;
    }
    void add(const Box2& b) {
        if (b.empty()) return;
        add(Vec2{b.x0, b.y0});
        add(Vec2{b.x1, b.y1});
    }
    bool overlaps(const Box2& b) const { return !(b.x0 > x1 || b.x1 < x0 || b.y0 > y1 || b.y1 < y0); }
};

// One piece to draw. Points live in the scene's shared point list.
struct Piece {
    enum Kind : uint8_t { Stroke, Fill, Text } kind = Stroke;
    bool closed = false;
    uint32_t rgb = 0xFFFFFF;
    uint32_t first = 0, count = 0;  // points (Stroke, Fill); Text: index into the text list
    uint16_t dash = 0;              // 0 continuous, else 1 + index into the dash list
    float width = 0;                // a wide polyline's constant width in drawing units (Stroke)
};

// A text line: baseline start, direction (unit), height, how far it runs (estimated).
struct TextLine {
    std::wstring text;  // as shown (%%d and friends turned into their characters)
    Vec2 at, dir{1, 0};
    double height = 1, length = 0;
};

// Geometry an object snap looks at, in world coordinates.
struct Shape {
    enum Kind : uint8_t { Segment, Arc, Curve } kind = Segment;
    Vec2 a, b;                   // Segment ends
    Vec2 c;                      // Arc centre
    double r = 0, start = 0, sweep = 0;  // Arc: radians, sweep signed; a full circle has |sweep| = 2 pi
    std::vector<Vec2> points;    // Curve: a flattened spline or ellipse (its ends are true ends)
};

// Where the pieces go. Shapes are collected only when `shapes` is set.
struct Sink {
    std::vector<Vec2> points;
    std::vector<Piece> pieces;
    std::vector<TextLine> texts;
    std::vector<std::vector<double>> dashes;  // screen-independent dash lengths (dash > 0, gap < 0)
    std::vector<Shape>* shapes = nullptr;
};

// Appends the pieces of one main model-space entity. Returns false when it draws nothing
// (hidden layer, unknown type, empty geometry).
bool flatten_entity(const qvdb::Drawing& d, const qvdb::Entity& e, Sink& out);

// The snap shapes of one main entity.
std::vector<Shape> entity_shapes(const qvdb::Drawing& d, const qvdb::Entity& e);

// Text as shown: %%d degree, %%c diameter, %%p plus-minus, %%nnn a character code.
std::wstring shown_text(const std::wstring& s);

}  // namespace qvgui
