// The window schedule on a large drawing: builds N entities (lines, room names and window code
// texts J1 ... J1000), then runs the plug-in's contajanela through the host and times it. For
// comparison it also times the per-code way of counting (one whole-drawing selection per code)
// on a sample of codes and scales it to all 1000.
//
//   bench_schedule [N]      (default 1000000)
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_host.h"
#include "api/plugin_host.h"
#include "session/session.h"
#include "frontend/script.h"
#include "commands/engine.h"
#include "commands/support.h"
#include "sds/sds.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Processor time of the whole process (the host runs its commands on a second thread), so the
// figure does not depend on what else the machine is doing.

long selection_size(const sds_resbuf* filter) {
    sds_name ss;
    long n = 0;
    if (sds_ssget(L"X", nullptr, nullptr, filter, ss) == RTNORM) {
        sds_sslength(ss, &n);
        sds_ssfree(ss);
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    if (n < 10) n = 10;
    const std::filesystem::path build = QV_BINARY_DIR;
    if (!bench::start_host_with_plugin(build)) return 1;

    // Two entities in five are lines, two are room names, one is a window code: every code
    // J1 ... J1000 appears n / 5000 times.
    auto t0 = std::chrono::steady_clock::now();
    wchar_t text[64];
    long codes = 0;
    for (long i = 0; i < n; ++i) {
        double x = double(i % 1000) * 10, y = double(i / 1000) * 10;
        sds_point a{x, y, 0}, b{x + 8, y + 8, 0};
        sds_resbuf* list;
        switch (i % 5) {
        case 0:
        case 1: list = sds_buildlist(RTDXF0, L"LINE", 8, L"Paredes", 10, a, 11, b, RTNONE); break;
        case 2:
        case 3:
            std::swprintf(text, 64, L"Sala %ld", i);
            list = sds_buildlist(RTDXF0, L"TEXT", 8, L"Texto", 10, a, 40, 2.5, 1, text, RTNONE);
            break;
        default:
            std::swprintf(text, 64, L"J%ld", codes++ % 1000 + 1);
            list = sds_buildlist(RTDXF0, L"TEXT", 8, L"Texto", 10, a, 40, 2.5, 1, text, RTNONE);
            break;
        }
        sds_entmake(list);
        sds_relrb(list);
    }
    double make_s = seconds_since(t0);

    // The schedule as the user runs it: the insertion point is the only answer.
    qvhost::use_script({L"0,-100"});
    t0 = std::chrono::steady_clock::now();
    double cpu0 = bench::cpu_seconds();
    qvlisp::ValuePtr result;
    if (!qvhost::invoke_registered(L"C:contajanela", {}, &result)) {
        std::fprintf(stderr, "contajanela is not registered\n");
        return 1;
    }
    double schedule_s = seconds_since(t0), schedule_cpu = bench::cpu_seconds() - cpu0;

    // How many rows the table got: Tabela02P insertions minus the headings row.
    sds_resbuf* rows_filter = sds_buildlist(RTDXF0, L"INSERT", 2, L"Tabela02P", RTNONE);
    long rows = selection_size(rows_filter) - 1;
    sds_relrb(rows_filter);

    // The per-code way: one whole-drawing selection per code, sampled on 20 codes.
    const int sample = 20;
    t0 = std::chrono::steady_clock::now();
    cpu0 = bench::cpu_seconds();
    long sampled = 0;
    for (int code = 1; code <= sample; ++code) {
        std::swprintf(text, 64, L"J%d", code);
        sds_resbuf* filter = sds_buildlist(RTDXF0, L"TEXT", 1, text, RTNONE);
        sampled += selection_size(filter);
        sds_relrb(filter);
    }
    double per_code_s = seconds_since(t0) * (1000.0 / sample);
    double per_code_cpu = (bench::cpu_seconds() - cpu0) * (1000.0 / sample);

    std::printf("drawing: %ld entities (%ld code texts) made in %.2fs\n", n, codes, make_s);
    std::printf("contajanela: %.3fs (%.3fs processor) for the whole schedule (%ld rows)\n", schedule_s, schedule_cpu,
                rows < 0 ? 0 : rows);
    std::printf("one selection per code: %.1fs (%.1fs processor) estimated for 1000 codes (%d sampled, %ld texts)\n",
                per_code_s, per_code_cpu, sample, sampled);
    qvhost::unload_plugin();
    return 0;
}
