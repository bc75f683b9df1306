// pesc types 3 and 4: two parallel flights with a landing across both, and three flights round
// a masonry core.
#include <cmath>
#include <utility>

#include "architecture/arch_support.h"
#include "architecture/staircase_plan.h"
#include "frame/host.h"

namespace {

constexpr double kQuarterBulge = 0.414213562;  // tan(22.5 degrees): a quarter circle

// Writes value as text on kStairText at the frame point (x, y), with size argument 10.0; rotation
// and base go to frame_text unchanged, so every number a caller writes shares whatever base array
// it passes.
void number_at(const LocalFrame& f, long value, double x, double y, double rotation, const double base[2]) {
    const double at[2] = {x, y};
    frame_text(f, kStairText, format_int(value).c_str(), 10.0, rotation, at, base);
}

}  // namespace

// Draws type 3 in a clockwise frame at start. The two flights run along x from 0 to run, side by
// side in y (0..lg and lg..2*lg), and the landing fills x from run to run+lg across the full 2*lg.
// With n=8, t=27.5 and lg=120, run is 220 and the outline is 340 by 240.
void draw_stair_parallel(const sds_point start) {
    double angle = 0;
    // Returns before OSMODE is touched, so nothing needs restoring on this path.
    if (sds_getangle(start, L"\n-> Direção da escada : ", &angle) != RTNORM) {
        sds_printf(L"\n-> Erro: Direção não informada...");
        return;
    }
    const long n = stair_plan.treads;
    const double lg = stair_plan.width, t = stair_plan.tread, run = double(n) * t;
    const bool numbering = stair_plan.numbering == L"1";
    const bool up = stair_plan.direction == L"1";
    // c numbers the lower flight and d the upper one; d starts at 2n+2, which is 18 for n=8.
    // Direction "0" swaps the two start values so the count runs the other way.
    long c = text_int(stair_plan.first.c_str()), d = 2 * n + 2;
    if (stair_plan.direction == L"0") std::swap(c, d);

    // OSMODE is cleared while the entities are made and put back at the end; there is no return in
    // between.
    const short osmode = short(get_real_var(L"OSMODE", 0));
    set_short_var(L"OSMODE", 0);
    const LocalFrame f = frame_clockwise(start, angle);

    const PlineVertex outline[] = {{0, 0}, {lg + run, 0}, {lg + run, 2 * lg}, {0, 2 * lg}};
    frame_polyline(f, kStairOutline, outline, 4, true);
    // The outer rail is open (last argument false) and runs 3 inside three sides, leaving the x=0
    // end open; the two middle rails box the wall between the flights at lg±3 to lg±6.
    const PlineVertex outer[] = {{0, 3}, {lg + run - 3, 3}, {lg + run - 3, 2 * lg - 3}, {0, 2 * lg - 3}};
    frame_polyline(f, kStairRail, outer, 4, false);
    const PlineVertex middle_low[] = {{3, lg - 3}, {run - 3, lg - 3}, {run - 3, lg - 6}, {3, lg - 6}};
    frame_polyline(f, kStairRail, middle_low, 4, true);
    const PlineVertex middle_high[] = {{3, lg + 3}, {run - 3, lg + 3}, {run - 3, lg + 6}, {3, lg + 6}};
    frame_polyline(f, kStairRail, middle_high, 4, true);

    // The walk arrow starts at x=0 in the middle of the first flight, crosses the landing at
    // run+lg/2 and runs back along the other flight. Setting widths 6→0 on walk[3] turns its last
    // 20-unit segment into the arrowhead.
    PlineVertex walk[5];
    double word[2];
    if (up) {
        walk[0] = {0, lg / 2};
        walk[1] = {run + lg / 2, lg / 2};
        walk[2] = {run + lg / 2, 1.5 * lg};
        walk[3] = {run / 2 - 3, 1.5 * lg};
        walk[4] = {run / 2 - 23, 1.5 * lg};
        word[0] = -2 * t;
        word[1] = lg / 2;
    } else {
        walk[0] = {0, 1.5 * lg};
        walk[1] = {run + lg / 2, 1.5 * lg};
        walk[2] = {run + lg / 2, lg / 2};
        walk[3] = {run / 2, lg / 2};
        walk[4] = {run / 2 - 20, lg / 2};
        word[0] = -55;
        word[1] = 1.5 * lg;
    }
    walk[3].widths = true;
    walk[3].start_width = 6.0;
    walk[3].end_width = 0.0;
    frame_polyline(f, kStairText, walk, 5, false);
    frame_circle(f, kStairText, walk[0].x, walk[0].y, t / 3, 3);
    const double word_base[2] = {walk[0].x, walk[0].y};
    frame_text(f, kStairText, stair_word(), 12.5, readable_angle(angle), word, word_base);

    // riser_start is the base handed to every number. It is (0,3) for the first pair, then follows
    // the last inner riser drawn, at (x, lg+6).
    double riser_start[2] = {0, 3};
    if (numbering) {
        number_at(f, c, 10, 15, 0, riser_start);
        number_at(f, d, -10, 2 * lg - 15, 0, riser_start);
    }
    // These are the line between the flights and the riser at x=run that closes both flights
    // against the landing.
    frame_line(f, kStairOutline, 0, lg, run, lg);
    frame_line(f, kStairOutline, run, 2 * lg - 3, run, 3);
    // Numbers advance before they are written. With direction up, first=1 and n=8, the lower
    // flight reads 1..9 and the upper one 18..10, which is 2n+2 numbers in all.
    for (long i = 0; i < n; ++i) {
        const double x = double(i + 1) * t;
        if (numbering) {
            if (up) {
                ++c;
                --d;
            } else {
                --c;
                ++d;
            }
            number_at(f, c, 10 + x, 15, 0, riser_start);
            number_at(f, d, x - 10, 2 * lg - 15, 0, riser_start);
        }
        // The riser at x=run is skipped here because it was already drawn above. Each inner riser
        // is split into three pieces so that it stops short of the rails.
        if (i < n - 1) {
            frame_line(f, kStairOutline, x, lg - 3, x, lg + 3);
            frame_line(f, kStairOutline, x, 3, x, lg - 6);
            frame_line(f, kStairOutline, x, lg + 6, x, 2 * lg - 6);
            riser_start[0] = x;
            riser_start[1] = lg + 6;
        }
    }
    set_short_var(L"OSMODE", osmode);
}

// Draws type 4 in a counter-clockwise frame. The bottom and top flights of n treads span x from lg
// to lg+run, the middle flight of n2 treads spans y from lg to lg+run2 along x=0..lg, and the core
// fills the middle. With n=8, n2=2, t=27.5 and lg=120 the outline is 460 by 295.
void draw_stair_three_flights(const sds_point start) {
    const long n = stair_plan.treads, n2 = stair_plan.middle_treads;
    const double lg = stair_plan.width, t = stair_plan.tread;
    // Non-positive sizes are refused before any prompt, so nothing is drawn.
    if (n2 <= 0 || n <= 0 || lg <= 0 || t <= 0) {
        sds_printf(L"\n-> Erro: dimensões recusadas, tente novamente...");
        return;
    }
    double angle = 0;
    if (sds_getangle(start, L"\n-> Ângulo de alinhamento : ", &angle) != RTNORM) {
        sds_printf(L"\n-> Erro: ângulo de alinhamento não fornecido...");
        return;
    }
    const short osmode = short(get_real_var(L"OSMODE", 0));
    set_short_var(L"OSMODE", 0);
    const LocalFrame f = frame_counter_clockwise(start, angle);
    const double run = double(n) * t, run2 = double(n2) * t;
    const double w = run + 2 * lg, h = run2 + 2 * lg;

    const PlineVertex outline[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    frame_polyline(f, kStairCore, outline, 4, true);
    // n+1 risers are drawn at each of the bottom and top flights, and n2+1 on the middle flight
    // below.
    for (long i = 0; i <= n; ++i) frame_line(f, kStairOutline, lg + double(i) * t, 0, lg + double(i) * t, lg);
    for (long i = 0; i <= n; ++i) frame_line(f, kStairOutline, lg + double(i) * t, h, lg + double(i) * t, h - lg);
    const PlineVertex core[] = {{lg, lg}, {lg + run, lg}, {lg + run, h - lg}, {lg, h - lg}};
    frame_polyline(f, kStairCore, core, 4, true);
    const PlineVertex core_inner[] = {
        {lg + 10, lg + 10}, {lg + run - 10, lg + 10}, {lg + run - 10, h - lg - 10}, {lg + 10, h - lg - 10}};
    frame_polyline(f, kStairCore, core_inner, 4, true);
    for (long i = 0; i <= n2; ++i) frame_line(f, kStairOutline, 0, lg + double(i) * t, lg, lg + double(i) * t);

    // top is the centre line of the top flight, which spans y from run2+lg to run2+2*lg. The walk
    // runs left along it, turns down the middle flight at x=lg/2 and ends along the bottom flight.
    // The bulges round the corners with 30-unit arcs, and walk[5] tapers 12→0 as the arrowhead.
    const double top = run2 + 1.5 * lg;
    PlineVertex walk[] = {{run + lg, top},         {lg / 2 + 30, top},       {lg / 2, top - 30},
                          {lg / 2, lg / 2 + 30},    {lg / 2 + 30, lg / 2},    {run + lg - 30, lg / 2},
                          {run + lg, lg / 2}};
    walk[1].bulge = kQuarterBulge;
    walk[3].bulge = kQuarterBulge;
    walk[5].widths = true;
    walk[5].start_width = 12.0;
    walk[5].end_width = 0.0;
    frame_polyline(f, kStairText, walk, 7, false);
    frame_circle(f, kStairText, walk[0].x, walk[0].y, t / 3, 3);
    const double word_at[2] = {walk[0].x + 15, walk[0].y}, word_base[2] = {walk[0].x, walk[0].y};
    frame_text(f, kStairText, stair_word(), 12.5, readable_angle(angle), word_at, word_base, true);

    // k runs on through all three flights: n+1 numbers on the top, n2+1 on the middle and n+1 on
    // the bottom, so 21 numbers for n=8 and n2=2. Each flight's last number falls half a tread
    // past it, on the landing. The top and middle numbers are turned by π against the bottom ones.
    if (stair_plan.numbering == L"1") {
        long k = text_int(stair_plan.first.c_str());
        const double base[2] = {0, h};
        const double back = readable_angle(angle + M_PI), ahead = readable_angle(angle);
        for (long i = 0; i <= n; ++i) number_at(f, k++, run + lg - t / 2 - double(i) * t, h - 15, back, base);
        for (long i = 0; i <= n2; ++i) number_at(f, k++, 15, h - lg - t / 2 - double(i) * t, back, base);
        for (long i = 0; i <= n; ++i) number_at(f, k++, lg + t / 2 + double(i) * t, 15, ahead, base);
    }
    set_short_var(L"OSMODE", osmode);
}
