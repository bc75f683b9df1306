// Small tools the architecture commands share: reading dialog texts as numbers, building entity
// lists group by group, a local drawing frame and the upright text angle.
#pragma once

#include <string>

#include "frame/host.h"
#include "sds/sds.h"

// A text read as a real the way the dialogs read numbers: leading number, anything after it
// ignored, no number at all (or an infinite or undefined value) giving 0.
double text_real(const wchar_t* text);
// A text read as an integer: leading digits only ("50.7" is 50), clamped to the int range.
long text_int(const wchar_t* text);
// The text of a dialog tile, at most `most` characters ("" when the tile is missing).
std::wstring tile_text(sds_hdlg dialog, const wchar_t* key, int most);
// A real formatted "%.1f" / "%.2f" / an integer "%d", as the dialogs show them.
std::wstring format_real(double value, int decimals);
std::wstring format_int(long value);

// An entity list built group by group; released unless handed over.
struct EntityList {
    sds_resbuf* head = nullptr;
    sds_resbuf* tail = nullptr;
    EntityList() = default;
    EntityList(const EntityList&) = delete;
    EntityList& operator=(const EntityList&) = delete;
    ~EntityList() { if (head) sds_relrb(head); }

    void add(sds_resbuf* part);  // appends a list made by sds_buildlist
    void text(int code, const wchar_t* value);
    void real(int code, double value);
    void integer(int code, int value);  // short groups (62, 70, 71...) and long ones (90)
    void point(int code, const sds_point p);
    bool make();                               // sds_entmake; true on RTNORM
    bool make(sds_name made);                  // sds_entmakex
};

// The upright angle for a text: a + pi when it lies strictly between 1.5708 and 4.71239.
double readable_angle(double a);

// A plane frame: origin, the x axis at an angle, the y axis 90 degrees to one side of it.
struct LocalFrame {
    sds_point origin{0, 0, 0};
    double ux = 1, uy = 0;  // x axis
    double vx = 0, vy = 1;  // y axis
    void at(double x, double y, sds_point out) const;
};
// y clockwise from x (to the right of someone walking along x), or counter-clockwise.
LocalFrame frame_clockwise(const sds_point origin, double angle);
LocalFrame frame_counter_clockwise(const sds_point origin, double angle);

// Entities in a frame, with the groups the stair and window commands use.
void frame_line(const LocalFrame& f, const wchar_t* layer, double x1, double y1, double x2, double y2);

struct PlineVertex {
    double x, y;
    double bulge = 0;
    bool widths = false;
    double start_width = 0, end_width = 0;
};
void frame_polyline(const LocalFrame& f, const wchar_t* layer, const PlineVertex* v, int count, bool closed);
// Middle-centred text (72 = 1, 73 = 2) unless `middle_left`: group 11 at `at`, group 10 at `base`.
void frame_text(const LocalFrame& f, const wchar_t* layer, const wchar_t* text, double height, double rotation,
                const double at[2], const double base[2], bool middle_left = false);
void frame_circle(const LocalFrame& f, const wchar_t* layer, double x, double y, double radius, int colour);
