// -BOUNDARY and TRIM on a generated floor plan: a grid of rooms whose wall faces are lines that
// run a little past the corners (so every corner has to be noded), 4 lines per room, and the
// building's outer face.
//
//   bench_edit [ROOMS_PER_SIDE]      (default 50: 2,500 rooms, 10,000 wall lines)
//
// Prints the time of -BOUNDARY picked in rooms (each gives the room's rectangle), of one pick
// in the wall network itself (a face with a hole per room: the worst case, every line is
// looked at), and of TRIM with fences through rows of rooms (every wall face crossed is cut
// between its neighbours).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "session/session.h"
#include "frontend/script.h"
#include "commands/engine.h"
#include "db/drawing.h"
#include "sds/sds.h"

namespace {

using qvdb::Group;
using qvdb::Point3;
using qvhost::Token;

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Token text(const wchar_t* t) { return Token::text_of(t); }
Token point(double x, double y) {
    Token k;
    k.kind = Token::Point;
    k.point = Point3{x, y, 0};
    k.text = std::to_wstring(x) + L"," + std::to_wstring(y);
    return k;
}

constexpr double kCell = 400, kWall = 15, kPast = 5;

void line(double x0, double y0, double x1, double y1) {
    qvdb::Handle h = 0;
    qvhost::drawing().make({Group{0, std::wstring(L"LINE")}, Group{8, std::wstring(L"Paredes")},
                            Group{10, Point3{x0, y0, 0}}, Group{11, Point3{x1, y1, 0}}},
                           &h);
}

size_t live_count(const wchar_t* type) {
    size_t n = 0;
    for (qvdb::Handle h : qvhost::drawing().of_type(type))
        if (!qvhost::drawing().entity(h)->erased) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    int side = argc > 1 ? std::atoi(argv[1]) : 50;
    if (side < 2) side = 2;
    qvhost::use_script({});
    qvhost::register_builtin_commands();

    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            double x0 = i * kCell + kWall / 2, x1 = (i + 1) * kCell - kWall / 2;
            double y0 = j * kCell + kWall / 2, y1 = (j + 1) * kCell - kWall / 2;
            line(x0 - kPast, y0, x1 + kPast, y0);
            line(x0 - kPast, y1, x1 + kPast, y1);
            line(x0, y0 - kPast, x0, y1 + kPast);
            line(x1, y0 - kPast, x1, y1 + kPast);
        }
    // the building's outer face closes the wall network
    double far = side * kCell;
    line(0, 0, far, 0);
    line(far, 0, far, far);
    line(far, far, 0, far);
    line(0, far, 0, 0);
    double build_s = seconds_since(t0);
    size_t walls = live_count(L"LINE");
    std::printf("floor plan: %d x %d rooms, %zu wall lines, built in %.3f s\n", side, side, walls, build_s);

    // -BOUNDARY in rooms spread over the plan
    int picks = std::min(side * side, 100);
    std::vector<double> times;
    int made = 0;
    for (int k = 0; k < picks; ++k) {
        int i = (k * 7) % side, j = (k * 13) % side;
        double cx = (i + 0.5) * kCell, cy = (j + 0.5) * kCell;
        size_t before = live_count(L"LWPOLYLINE");
        t0 = std::chrono::steady_clock::now();
        int r = qvhost::feed_tokens({text(L"-BOUNDARY"), point(cx, cy), text(L"")});
        times.push_back(seconds_since(t0));
        if (r == RTNORM && live_count(L"LWPOLYLINE") == before + 1) ++made;
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    std::printf("-BOUNDARY in a room: %d picks, %d boundaries, mean %.2f ms, median %.2f ms, max %.2f ms\n", picks, made,
                sum / picks * 1e3, times[times.size() / 2] * 1e3, times.back() * 1e3);

    // the wall network: one face holding every room as a hole
    t0 = std::chrono::steady_clock::now();
    int r = qvhost::feed_tokens({text(L"-BOUNDARY"), point(kCell, kCell / 2), text(L"")});
    std::printf("-BOUNDARY in the walls (whole plan, %zu lines): %.1f ms (%s)\n", walls, seconds_since(t0) * 1e3,
                r == RTNORM ? "made" : "refused");

    // TRIM, every object a cutting edge, one fence through the middle of each row of rooms
    std::vector<Token> trim{text(L"_.TRIM"), text(L"")};
    for (int j = 0; j < side; ++j) {
        double y = (j + 0.5) * kCell;
        trim.push_back(text(L"FENCE"));
        trim.push_back(point(-kCell / 2, y));
        trim.push_back(point((side + 0.5) * kCell, y));
        trim.push_back(text(L""));
    }
    trim.push_back(text(L""));
    size_t lines_before = live_count(L"LINE");
    t0 = std::chrono::steady_clock::now();
    r = qvhost::feed_tokens(trim);
    double trim_s = seconds_since(t0);
    size_t lines_after = live_count(L"LINE");
    long crossings = long(side) * side * 2;
    std::printf("TRIM with %d fences (%ld wall faces crossed): %.3f s, %.3f ms per crossing, lines %zu -> %zu (%s)\n",
                side, crossings, trim_s, trim_s / double(crossings) * 1e3, lines_before, lines_after,
                r == RTNORM ? "ok" : "failed");
    return 0;
}
