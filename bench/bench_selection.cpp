// Whole-drawing work through interactive selection: the plug-in's minusc answered with
// <select all> (every text turned to lower case) and ERASE answered with <select all>, on
// drawings of N entities (half LINE, half TEXT). Prints processor seconds per entity for each
// size, so a path that grows faster than the drawing shows as a growing figure.
//
//   bench_selection [N ...]      (default 100000 1000000)
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_host.h"
#include "api/plugin_host.h"
#include "session/session.h"
#include "frontend/script.h"
#include "commands/engine.h"
#include "commands/support.h"
#include "db/drawing.h"
#include "sds/sds.h"

namespace {


void fill(long n) {
    qvhost::replace_drawing(std::make_unique<qvdb::Drawing>());
    bench::make_lines_and_texts(n);
}

long lower_case_texts() {
    long n = 0;
    for (qvdb::Handle h : qvhost::drawing().of_type(L"TEXT")) {
        const qvdb::Entity* e = qvhost::drawing().entity(h);
        const qvdb::Group* g = e ? e->find(1) : nullptr;
        if (g && !g->text().empty() && (g->text()[0] == L's' || g->text()[0] == L'q')) ++n;
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::max(2L, std::atol(argv[i])));
    if (sizes.empty()) sizes = {100000, 1000000};
    const std::filesystem::path build = QV_BINARY_DIR;
    if (!bench::start_host_with_plugin(build)) return 1;
    std::printf("%10s %14s %14s %14s %14s\n", "entities", "minusc s", "minusc us/ent", "ERASE s", "ERASE us/ent");
    for (long n : sizes) {
        fill(n);
        qvhost::use_script({L"<select all>"});
        double t0 = bench::cpu_seconds();
        qvlisp::ValuePtr result;
        if (!qvhost::invoke_registered(L"C:minusc", {}, &result)) {
            std::fprintf(stderr, "minusc is not registered\n");
            return 1;
        }
        double minusc_s = bench::cpu_seconds() - t0;
        long lowered = lower_case_texts();

        qvhost::use_script({L"<select all>"});
        t0 = bench::cpu_seconds();
        qvhost::Token pause = qvhost::Token::text_of(L"\\");
        pause.kind = qvhost::Token::Pause;  // the answer comes from the user: the <select all> line
        int r = qvhost::feed_tokens({qvhost::Token::text_of(L"_.ERASE"), pause, qvhost::Token::text_of(L"")});
        double erase_s = bench::cpu_seconds() - t0;
        size_t left = qvhost::drawing().entity_count();
        std::printf("%10ld %14.3f %14.3f %14.3f %14.3f   (%ld texts lowered, ERASE %s, %zu left)\n", n, minusc_s,
                    minusc_s / double(n) * 1e6, erase_s, erase_s / double(n) * 1e6, lowered,
                    r == RTNORM ? "done" : "failed", left);
        std::fflush(stdout);
    }
    qvhost::replace_drawing(std::make_unique<qvdb::Drawing>());
    qvhost::unload_plugin();
    return 0;
}
