// What undo and the changed mark cost at the command prompt on a large drawing: each line is typed
// at the prompt as a user would (run_line), on a drawing of N lines, and timed on the wall clock
// (host commands run on a second thread). Each figure is the median of ROUNDS runs.
//   query      (getvar "CLAYER"), a Lisp expression that only asks
//   count      (sslength (ssget "X")), a Lisp query that walks the whole drawing
//   zoom       ZOOM Extents
//   line       one LINE of one segment (a change: one undo step)
//   U          takes the LINE back
//   changed    drawing_changed() right after a change, then asked again with nothing changed
//
//   bench_undo [N [ROUNDS]]      (default 1000000 3)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/engine.h"
#include "db/drawing.h"
#include "frontend/script.h"
#include "io/drawing_files.h"
#include "session/session.h"
#include "shell/script_lines.h"

namespace {

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void fill(long n) {
    qvhost::replace_drawing(std::make_unique<qvdb::Drawing>());
    qvdb::Drawing& d = qvhost::drawing();
    for (long i = 0; i < n; ++i) {
        double x = double(i % 1000) * 10, y = double(i / 1000) * 10;
        std::vector<qvdb::Group> list{qvdb::Group{0, std::wstring(L"LINE")}, qvdb::Group{8, std::wstring(L"Paredes")},
                                      qvdb::Group{10, qvdb::Point3{x, y, 0}},
                                      qvdb::Group{11, qvdb::Point3{x + 8, y + 8, 0}}};
        d.make(std::move(list), nullptr);
    }
}

void type(std::vector<std::wstring> lines) {
    qvhost::use_script(std::move(lines));
    while (auto line = qvhost::next_input_line(L"\nCommand: ")) qvhost::run_line(*line);
    qvhost::cancel_open_command();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timed(int rounds, const std::function<void()>& before, const std::function<void()>& work) {
    std::vector<double> t;
    for (int r = 0; r < rounds; ++r) {
        before();
        double t0 = now();
        work();
        t.push_back(now() - t0);
    }
    return median(t);
}

}  // namespace

int main(int argc, char** argv) {
    long n = argc > 1 ? std::max(1L, std::atol(argv[1])) : 1000000;
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    qvhost::set_echo(false);
    qvhost::register_builtin_commands();
    fill(n);
    qvhost::mark_drawing_unchanged();
    auto nothing = [] {};
    std::printf("%ld entities, median of %d rounds, seconds\n", n, rounds);
    std::printf("%-12s %10.4f\n", "query", timed(rounds, nothing, [] { type({L"(getvar \"CLAYER\")"}); }));
    std::printf("%-12s %10.4f\n", "count", timed(rounds, nothing, [] { type({L"(sslength (ssget \"X\"))"}); }));
    std::printf("%-12s %10.4f\n", "zoom", timed(rounds, nothing, [] { type({L"ZOOM", L"E"}); }));
    std::printf("%-12s %10.4f\n", "line", timed(rounds, nothing, [] { type({L"LINE", L"0,0", L"5,5", L""}); }));
    std::printf("%-12s %10.4f\n", "U", timed(rounds, [] { type({L"LINE", L"0,0", L"5,5", L""}); }, [] { type({L"U"}); }));
    bool changed = false;
    std::printf("%-12s %10.4f\n", "changed 1st",
                timed(rounds, [] { type({L"LINE", L"0,0", L"5,5", L""}); }, [&] { changed = qvhost::drawing_changed(); }));
    std::printf("%-12s %10.4f\n", "changed 2nd", timed(rounds, nothing, [&] { changed = qvhost::drawing_changed(); }));
    std::printf("(%zu entities at the end; changed: %s)\n", qvhost::drawing().entity_count(), changed ? "yes" : "no");
    qvhost::replace_drawing(std::make_unique<qvdb::Drawing>());
    return 0;
}
