/*
 * Converts dialog text to bounded numbers and numbers back to text, gathers entity groups into one
 * resbuf chain that EntityList owns until the host makes the entity, and maps frame-relative
 * coordinates to drawing points. The frame_ helpers combine these: each converts its local x, y
 * through LocalFrame::at, appends the DXF groups in order and calls make once.
 */
#include "architecture/arch_support.h"

#include <climits>
#include <cmath>
#include <cwchar>
#include <vector>

double text_real(const wchar_t* text) {
    if (!text) return 0;
    // wcstod stops at the first character it cannot parse, so "58.0cm" gives 58 and "cm" gives 0.
    double v = std::wcstod(text, nullptr);
    return std::isfinite(v) ? v : 0;
}

long text_int(const wchar_t* text) {
    if (!text) return 0;
    // wcstol returns a long; where long is wider than int the two checks clamp, so "9999999999"
    // gives INT_MAX.
    long v = std::wcstol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return v;
}

std::wstring tile_text(sds_hdlg dialog, const wchar_t* key, int most) {
    // One extra slot for the terminator, all zeroed, so a read that fills `most` characters still
    // ends in a null; a failed read returns "" and discards the buffer.
    std::vector<wchar_t> buffer(size_t(most) + 1, 0);
    if (dlg_get_tile(dialog, key, buffer.data(), most + 1) != RTNORM) return L"";
    return buffer.data();
}

std::wstring format_real(double value, int decimals) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*f", decimals, value);
    return text;
}

std::wstring format_int(long value) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%ld", value);
    return text;
}

// ------------------------------------------------------------ entity lists

void EntityList::add(sds_resbuf* part) {
    // A null part, such as a failed sds_buildlist, is skipped, so the list just lacks that group.
    if (!part) return;
    if (!head) head = part;
    else tail->rbnext = part;
    // tail is set to the appended part and then walked to its last node, since one built list can
    // hold more than one resbuf.
    tail = part;
    while (tail->rbnext) tail = tail->rbnext;
}

void EntityList::text(int code, const wchar_t* value) { add(sds_buildlist(code, value, RTNONE)); }
void EntityList::real(int code, double value) { add(sds_buildlist(code, value, RTNONE)); }
void EntityList::integer(int code, int value) { add(sds_buildlist(code, value, RTNONE)); }
void EntityList::point(int code, const sds_point p) { add(sds_buildlist(code, p, RTNONE)); }

// An empty list makes nothing and returns false without calling the host.
bool EntityList::make() { return head && sds_entmake(head) == RTNORM; }

bool EntityList::make(sds_name made) { return head && sds_entmakex(head, made) == RTNORM; }

// ------------------------------------------------------------------ frames

double readable_angle(double a) { return (a > 1.5708 && a < 4.71239) ? a + M_PI : a; }

// Origin plus x times the x axis plus y times the y axis; z stays the origin's. Example: a
// clockwise frame at angle 0 maps at(10, 5) to origin + (10, -5).
void LocalFrame::at(double x, double y, sds_point out) const {
    out[0] = origin[0] + x * ux + y * vx;
    out[1] = origin[1] + x * uy + y * vy;
    out[2] = origin[2];
}

static LocalFrame make_frame(const sds_point origin, double angle, double side) {
    LocalFrame f;
    f.origin[0] = origin[0];
    f.origin[1] = origin[1];
    f.origin[2] = origin[2];
    f.ux = std::cos(angle);
    f.uy = std::sin(angle);
    // The y axis is the x angle turned by `side`: -pi/2 puts it to the right of x, pi/2 to the
    // left.
    f.vx = std::cos(angle + side);
    f.vy = std::sin(angle + side);
    return f;
}

LocalFrame frame_clockwise(const sds_point origin, double angle) { return make_frame(origin, angle, -M_PI / 2); }

LocalFrame frame_counter_clockwise(const sds_point origin, double angle) {
    return make_frame(origin, angle, M_PI / 2);
}

void frame_line(const LocalFrame& f, const wchar_t* layer, double x1, double y1, double x2, double y2) {
    sds_point a, b;
    f.at(x1, y1, a);
    f.at(x2, y2, b);
    EntityList e;
    e.text(RTDXF0, L"LINE");
    e.text(8, layer);
    e.point(10, a);
    e.point(11, b);
    e.make();
}

void frame_polyline(const LocalFrame& f, const wchar_t* layer, const PlineVertex* v, int count, bool closed) {
    EntityList e;
    e.text(RTDXF0, L"LWPOLYLINE");
    e.text(8, layer);
    e.integer(90, count);
    e.integer(70, closed ? 1 : 0);
    // Group 38, the elevation, comes from the frame origin's z.
    e.real(38, f.origin[2]);
    for (int i = 0; i < count; ++i) {
        sds_point p;
        f.at(v[i].x, v[i].y, p);
        e.point(10, p);
        // Widths are written only for vertices that ask for them; the others get no 40/41 groups.
        if (v[i].widths) {
            e.real(40, v[i].start_width);
            e.real(41, v[i].end_width);
        }
        // A zero bulge is left out, so that segment stays straight.
        if (v[i].bulge != 0) e.real(42, v[i].bulge);
    }
    e.make();
}

void frame_text(const LocalFrame& f, const wchar_t* layer, const wchar_t* text, double height, double rotation,
                const double at[2], const double base[2], bool middle_left) {
    sds_point p11, p10;
    f.at(at[0], at[1], p11);
    f.at(base[0], base[1], p10);
    EntityList e;
    e.text(RTDXF0, L"TEXT");
    e.text(8, layer);
    e.point(10, p10);
    e.point(11, p11);
    e.real(40, height);
    e.real(50, rotation);
    e.text(1, text);
    // With middle_left, 72 becomes 0 while 73 = 2 keeps the vertical middle.
    e.integer(72, middle_left ? 0 : 1);
    e.integer(73, 2);
    e.make();
}

void frame_circle(const LocalFrame& f, const wchar_t* layer, double x, double y, double radius, int colour) {
    sds_point c;
    f.at(x, y, c);
    EntityList e;
    e.text(RTDXF0, L"CIRCLE");
    e.text(8, layer);
    e.integer(62, colour);
    e.point(10, c);
    e.real(40, radius);
    e.make();
}
