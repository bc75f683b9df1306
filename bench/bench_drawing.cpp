// Builds a drawing of N LINE and TEXT entities through sds_entmake, selects the texts with
// ssget "X" and a type + text filter, writes the DXF and reads it back; then runs the same work with ezdxf
// (bench/ezdxf_drawing.py) and prints the ratios.
//
//   bench_drawing [N]      (default 1000000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "session/session.h"
#include "io/dxf_reader.h"
#include "io/dxf_writer.h"
#include "db/drawing.h"
#include "sds/sds.h"

namespace {
double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main(int argc, char** argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    if (n < 2) n = 2;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv_bench";
    std::filesystem::create_directories(dir);

    auto t0 = std::chrono::steady_clock::now();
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
    double make_s = seconds_since(t0);

    t0 = std::chrono::steady_clock::now();
    sds_resbuf* filter = sds_buildlist(RTDXF0, L"TEXT", 1, L"Sala*", RTNONE);
    sds_name ss;
    long found = 0;
    if (sds_ssget(L"X", nullptr, nullptr, filter, ss) == RTNORM) {
        sds_sslength(ss, &found);
        sds_ssfree(ss);
    }
    sds_relrb(filter);
    double select_s = seconds_since(t0);

    t0 = std::chrono::steady_clock::now();
    std::string error;
    bool written = qvhost::write_dxf(qvhost::drawing(), dir / "qv.dxf", &error);
    double write_s = seconds_since(t0);
    if (!written) std::fprintf(stderr, "write failed: %s\n", error.c_str());

    // reading the file back: a new drawing of the same entities
    t0 = std::chrono::steady_clock::now();
    qvhost::DxfReadReport report;
    std::unique_ptr<qvdb::Drawing> back = qvhost::read_dxf(dir / "qv.dxf", &report);
    double read_s = seconds_since(t0);
    if (!back) std::fprintf(stderr, "read failed: %s\n", report.error.c_str());
    size_t read_n = back ? back->entity_count() : 0;

    std::printf("qvhost: %ld entities  make %.2fs  select %.3fs (%ld texts)  write %.2fs  read %.2fs (%zu entities)\n", n,
                make_s, select_s, found, write_s, read_s, read_n);

    std::string cmd = std::string("/usr/bin/python3 ") + QV_SOURCE_DIR + "/bench/ezdxf_drawing.py " +
                      std::to_string(n) + " " + (dir / "ezdxf.dxf").string();
    FILE* py = popen(cmd.c_str(), "r");
    if (!py) return 0;
    double e_make = 0, e_select = 0, e_write = 0, e_read = 0;
    long e_found = 0, e_read_n = 0;
    int got = std::fscanf(py, "%lf %lf %ld %lf %lf %ld", &e_make, &e_select, &e_found, &e_write, &e_read, &e_read_n);
    pclose(py);
    if (got != 6) {
        std::printf("ezdxf: not available (python3-ezdxf)\n");
        return 0;
    }
    std::printf("ezdxf:  %ld entities  make %.2fs  select %.3fs (%ld texts)  write %.2fs  read %.2fs (%ld entities)\n", n,
                e_make, e_select, e_found, e_write, e_read, e_read_n);
    std::printf("ratios (ezdxf / qvhost): make %.1fx  select %.1fx  write %.1fx  read %.1fx\n", e_make / make_s,
                e_select / std::max(select_s, 1e-6), e_write / write_s, e_read / std::max(read_s, 1e-6));
    return 0;
}
