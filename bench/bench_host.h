// What the benchmarks share: processor time, the host started with the plug-in, and the usual
// test drawing of lines and room names.
#pragma once

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "api/plugin_host.h"
#include "commands/engine.h"
#include "commands/support.h"
#include "session/session.h"
#include "sds/sds.h"

namespace bench {

// Processor time of the whole process (host commands run on a thread of their own).
inline double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The host as qvhost sets it up, on the build's drive C:, with the plug-in loaded; false (and a
// message) when the plug-in does not load.
inline bool start_host_with_plugin(const std::filesystem::path& build) {
    qvhost::set_echo(false);
    qvhost::set_drive(L'C', build / "drive_c");
    qvhost::set_support_folder(build / "support");
    qvhost::register_builtin_commands();
    std::string error;
    if (!qvhost::load_plugin(build / "libquintavelo.so", &error)) {
        std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
        return false;
    }
    return true;
}

// N entities through sds_entmake: half LINE on "Paredes", half TEXT on "Texto", one text in ten
// a "Sala n", the others "Quarto n".
inline void make_lines_and_texts(long n) {
    wchar_t text[64];
    for (long i = 0; i < n / 2; ++i) {
        double x = double(i % 1000) * 10, y = double(i / 1000) * 10;
        sds_point a{x, y, 0}, b{x + 8, y + 8, 0};
        sds_resbuf* line = sds_buildlist(RTDXF0, L"LINE", 8, L"Paredes", 10, a, 11, b, RTNONE);
        sds_entmake(line);
        sds_relrb(line);
        std::swprintf(text, 64, i % 10 == 0 ? L"Sala %ld" : L"Quarto %ld", i);
        sds_resbuf* txt = sds_buildlist(RTDXF0, L"TEXT", 8, L"Texto", 10, a, 40, 2.5, 1, text, RTNONE);
        sds_entmake(txt);
        sds_relrb(txt);
    }
}

}  // namespace bench
