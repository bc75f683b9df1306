// The drawing database against ezdxf (bench/ezdxf_drawing.py) doing the same work, and the DXF
// input/output against the plain I/O of the same bytes:
//   make    N entities (half LINE, half TEXT) through sds_entmake
//   select  ssget "X" with a type and a text filter (TEXT, "Sala*")
//   write   the DXF file (write_dxf), against a raw buffered write of the same bytes
//   read    that same file (read_dxf), against an mmap of it split into lines; ezdxf reads the
//           same file
//   memory  resident bytes the made drawing takes, per entity
// Every figure is processor time; each round does all of it, the ratio is taken per round, and
// the minimum and median of the rounds are printed.
//
//   bench_drawing [N [ROUNDS [qvhost]]]      (default 1000000 3; "qvhost": leave ezdxf out)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_host.h"
#include "session/session.h"
#include "db/drawing.h"
#include "io/dxf_reader.h"
#include "io/dxf_writer.h"
#include "sds/sds.h"

namespace {

long resident_bytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

long select_texts() {
    sds_resbuf* filter = sds_buildlist(RTDXF0, L"TEXT", 1, L"Sala*", RTNONE);
    sds_name ss;
    long found = 0;
    if (sds_ssget(L"X", nullptr, nullptr, filter, ss) == RTNORM) {
        sds_sslength(ss, &found);
        sds_ssfree(ss);
    }
    sds_relrb(filter);
    return found;
}

// The same bytes written through a buffered stream, as fast as the C library goes.
void raw_write(const std::string& bytes, const std::filesystem::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return;
    std::vector<char> buffer(1 << 16);
    std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The file mapped and cut into lines (CR LF or LF), the least any reader has to do.
size_t mmap_lines(const std::filesystem::path& file) {
    int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    struct stat st{};
    fstat(fd, &st);
    size_t size = size_t(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return 0;
    std::string_view text(static_cast<const char*>(map), size);
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        size_t stop = end > at && text[end - 1] == '\r' ? end - 1 : end;
        lines.push_back(text.substr(at, stop - at));
        at = end + 1;
    }
    size_t n = lines.size();
    munmap(map, size);
    return n;
}

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Round {
    double make = 0, select = 0, write = 0, raw = 0, read = 0, split = 0;
    long found = 0;
    size_t read_n = 0, lines = 0;
};

struct Ezdxf {
    double make = 0, select = 0, write = 0, read = 0;
    long found = 0, read_n = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void row(const char* what, const std::vector<double>& v, const char* unit) {
    std::printf("  %-34s min %10.4f  median %10.4f %s\n", what, *std::min_element(v.begin(), v.end()), median(v), unit);
}

}  // namespace

int main(int argc, char** argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (n < 2) n = 2;
    // a folder of this run's own, so runs side by side do not read each other's files
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path qv_file = dir / "qv.dxf", raw_file = dir / "raw.dxf", ez_file = dir / "ezdxf.dxf";

    std::vector<Round> ours;
    double bytes_per_entity = 0;
    for (int r = 0; r < rounds; ++r) {
        Round k;
        qvhost::replace_drawing(std::make_unique<qvdb::Drawing>());
        long rss0 = resident_bytes();
        double t0 = bench::cpu_seconds();
        bench::make_lines_and_texts(n);
        k.make = bench::cpu_seconds() - t0;
        if (r == 0) bytes_per_entity = double(resident_bytes() - rss0) / double(n);

        t0 = bench::cpu_seconds();
        k.found = select_texts();
        k.select = bench::cpu_seconds() - t0;

        std::string error;
        t0 = bench::cpu_seconds();
        bool written = qvhost::write_dxf(qvhost::drawing(), qv_file, &error);
        k.write = bench::cpu_seconds() - t0;
        if (!written) std::fprintf(stderr, "write failed: %s\n", error.c_str());
        qvhost::replace_drawing(std::make_unique<qvdb::Drawing>());  // the made drawing is no longer needed

        std::string bytes = file_bytes(qv_file);
        t0 = bench::cpu_seconds();
        raw_write(bytes, raw_file);
        k.raw = bench::cpu_seconds() - t0;
        bytes.clear();
        bytes.shrink_to_fit();

        t0 = bench::cpu_seconds();
        k.lines = mmap_lines(qv_file);
        k.split = bench::cpu_seconds() - t0;

        t0 = bench::cpu_seconds();
        qvhost::DxfReadReport report;
        std::unique_ptr<qvdb::Drawing> back = qvhost::read_dxf(qv_file, &report);
        k.read = bench::cpu_seconds() - t0;
        if (!back) std::fprintf(stderr, "read failed: %s\n", report.error.c_str());
        k.read_n = back ? back->entity_count() : 0;
        ours.push_back(k);
        std::fprintf(stderr, "round %d: make %.3f select %.4f write %.3f (raw %.3f) read %.3f (split %.3f)\n", r + 1,
                     k.make, k.select, k.write, k.raw, k.read, k.split);
    }
    struct rusage use{};
    getrusage(RUSAGE_SELF, &use);

    std::printf("qvhost: %ld entities, %d rounds, processor seconds (%.1f MB file, %zu lines)\n", n, rounds,
                double(std::filesystem::file_size(qv_file)) / 1e6, ours[0].lines);
    auto column = [&](double Round::*f) {
        std::vector<double> v;
        for (const Round& k : ours) v.push_back(k.*f);
        return v;
    };
    row("make", column(&Round::make), "s");
    row("ssget \"X\" TEXT + \"Sala*\"", column(&Round::select), "s");
    row("DXF write", column(&Round::write), "s");
    row("raw buffered write, same bytes", column(&Round::raw), "s");
    row("DXF read", column(&Round::read), "s");
    row("mmap line split, same file", column(&Round::split), "s");
    std::vector<double> wr, rd;
    for (const Round& k : ours) {
        wr.push_back(k.write / std::max(k.raw, 1e-9));
        rd.push_back(k.read / std::max(k.split, 1e-9));
    }
    row("DXF write / raw write", wr, "x  (target <= 2)");
    row("DXF read / line split", rd, "x  (target <= 3)");
    std::printf("  selected %ld texts; read back %zu entities\n", ours[0].found, ours[0].read_n);
    std::printf("  memory: %.0f bytes an entity resident after make (peak RSS %.0f MB)  (target <= 250)\n",
                bytes_per_entity, double(use.ru_maxrss) / 1024.0);

    struct RemoveFolder {
        std::filesystem::path dir;
        ~RemoveFolder() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{std::getenv("QV_BENCH_KEEP") ? std::filesystem::path() : dir};
    if (argc > 3 && std::string(argv[3]) == "qvhost") return 0;
    std::string cmd = std::string("/usr/bin/python3 ") + QV_SOURCE_DIR + "/bench/ezdxf_drawing.py " + std::to_string(n) +
                      " " + std::to_string(rounds) + " " + qv_file.string() + " " + ez_file.string();
    FILE* py = popen(cmd.c_str(), "r");
    if (!py) return 0;
    std::vector<Ezdxf> theirs;
    double ez_bytes = 0;
    if (std::fscanf(py, "%lf", &ez_bytes) == 1) {
        for (int r = 0; r < rounds; ++r) {
            Ezdxf e;
            if (std::fscanf(py, "%lf %lf %ld %lf %lf %ld", &e.make, &e.select, &e.found, &e.write, &e.read, &e.read_n) != 6)
                break;
            theirs.push_back(e);
        }
    }
    pclose(py);
    if (theirs.size() != size_t(rounds)) {
        std::printf("ezdxf: not available (python3-ezdxf)\n");
        return 0;
    }
    std::printf("ezdxf: same work, same file read (selected %ld, read %ld entities); %.0f bytes an entity after make\n",
                theirs[0].found, theirs[0].read_n, ez_bytes);
    std::vector<double> m, s, w, d;
    for (int r = 0; r < rounds; ++r) {
        m.push_back(theirs[r].make / std::max(ours[r].make, 1e-9));
        s.push_back(theirs[r].select / std::max(ours[r].select, 1e-9));
        w.push_back(theirs[r].write / std::max(ours[r].write, 1e-9));
        d.push_back(theirs[r].read / std::max(ours[r].read, 1e-9));
    }
    std::printf("ratios ezdxf / qvhost, per round:\n");
    row("make", m, "x  (target >= 30)");
    row("ssget \"X\" TEXT + \"Sala*\"", s, "x  (target >= 30)");
    row("DXF write", w, "x");
    row("DXF read", d, "x");
    return 0;
}
