// qv_datagen: writes the block drawings and slides of the installation tree from compact block
// descriptions (*.blk, see README.md). Each block becomes a DXF drawing written by the host's own
// writer, and its slide is drawn from that drawing, so a preview always shows what is inserted.
//
//   qv_datagen OUT_DIR FILE.blk|FOLDER ...
//
// Paths inside the descriptions are relative to OUT_DIR (the drive C: folder). Exit status 1
// with "file:line: reason" on the first malformed line.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "session/session.h"
#include "db/drawing.h"
#include "io/dxf_writer.h"
#include "io/slide.h"

namespace fs = std::filesystem;
using qvdb::Group;
using qvdb::Point3;

namespace {

// Converts the degrees of arc and text angles to radians.
constexpr double kPi = 3.14159265358979323846;

// First error seen, as "file:line" and a message; main prints it and exits with status 1.
struct Failure {
    std::string where, what;
};

// Words of a line: blanks separate them, "double quotes" keep blanks (\" and \\ inside).
std::optional<std::vector<std::string>> words(const std::string& line, std::string* error) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // '#' starts a comment only where a word would start; inside a word or in quotes it is
        // kept.
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) {
                *error = "unclosed quotes";
                return std::nullopt;
            }
            // The marker byte lets text and attdef require quoted values and keeps a quoted word
            // from being read as a number or a point.
            out.push_back("\x01" + w);  // marks a quoted word
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
            out.push_back(w);
        }
    }
    return out;
}

bool quoted(const std::string& w) { return !w.empty() && w[0] == '\x01'; }
std::string bare(const std::string& w) { return quoted(w) ? w.substr(1) : w; }

// The whole word must be a finite number: "3x", "inf" and "nan" all fail.
bool number(const std::string& w, double& v) {
    if (quoted(w) || w.empty()) return false;
    char* end = nullptr;
    v = std::strtod(w.c_str(), &end);
    return end && *end == 0 && std::isfinite(v);
}

// "x,y" or "x,y,z"; a third value after a second comma is the bulge for pline vertices.
bool point(const std::string& w, Point3& p, double* bulge = nullptr) {
    // Splits on commas: "1,2" gives (1,2,0); "1,2,0.5" gives z 0.5, or bulge 0.5 when a bulge is
    // asked for. An empty part such as "1,,2" fails.
    if (quoted(w)) return false;
    std::vector<double> v;
    std::stringstream in(w);
    std::string part;
    while (std::getline(in, part, ',')) {
        double d;
        if (!number(part, d)) return false;
        v.push_back(d);
    }
    if (v.size() < 2 || v.size() > 3) return false;
    p = Point3{v[0], v[1], 0};
    if (v.size() == 3) {
        if (bulge) *bulge = v[2];
        else p.z = v[2];
    } else if (bulge) {
        *bulge = 0;
    }
    return true;
}

// One described block: statements fill its drawing, and Generator::write later writes it with its
// slide and library entries.
struct BlockOut {
    std::string name;
    std::string file;   // drawing, relative to the output folder
    std::string slide;  // slide file, or empty
    std::vector<std::pair<std::string, std::string>> libraries;  // (library file, slide name)
    std::unique_ptr<qvdb::Drawing> drawing;
    // "file:line" of the block line, for errors found after the block is read.
    std::string where;
};

class Generator {
public:
    explicit Generator(fs::path out) : out_(std::move(out)) {}

    // Reads one description file line by line; a block still open at the end of the file is closed
    // there, so a block never continues into the next file.
    bool read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return fail(file.string(), "cannot be read");
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            // Accepts CR LF line ends and a UTF-8 byte-order mark on the first line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line = line.substr(3);
            where_ = file.filename().string() + ":" + std::to_string(n);
            std::string err;
            auto w = words(line, &err);
            if (!w) return fail(where_, err);
            if (w->empty()) continue;
            if (!statement(*w)) return false;
        }
        return finish_block();
    }

    // Writes every block, slide and library; false on the first failure.
    bool write() {
        for (BlockOut& b : blocks_) {
            fs::path dxf = out_ / b.file;
            // The error code keeps create_directories from throwing; its result is not checked.
            std::error_code ec;
            fs::create_directories(dxf.parent_path(), ec);
            std::string error;
            if (!qvhost::write_dxf(*b.drawing, dxf, &error)) return fail(b.where, error);
            if (b.slide.empty() && b.libraries.empty()) continue;
            // The slide is built once from the written drawing and reused for the slide file and
            // for each library.
            qvhost::Slide s = qvhost::slide_from_drawing(*b.drawing);
            if (!b.slide.empty()) {
                fs::path sld = out_ / b.slide;
                fs::create_directories(sld.parent_path(), ec);
                if (!qvhost::write_slide_file(sld, s, false, &error)) return fail(b.where, error);
            }
            // Libraries gather slides from all blocks and are written after every block, so one
            // library can hold slides of several blocks, in block order.
            for (auto& [lib, name] : b.libraries) libraries_[lib].emplace_back(qvhost::from_utf8(name), s);
        }
        for (auto& [lib, slides] : libraries_) {
            fs::path file = out_ / lib;
            std::error_code ec;
            fs::create_directories(file.parent_path(), ec);
            std::string error;
            if (!qvhost::write_slide_library(file, slides, &error)) return fail(lib, error);
        }
        return true;
    }

    size_t count() const { return blocks_.size(); }
    const Failure& failure() const { return failure_; }

private:
    fs::path out_;
    std::vector<BlockOut> blocks_;
    // Library path mapped to its (slide name, slide) pairs; std::map writes the libraries in path
    // order.
    std::map<std::string, std::vector<std::pair<std::wstring, qvhost::Slide>>> libraries_;
    // Block receiving statements; it points into blocks_ and is set again right after each
    // emplace_back there.
    BlockOut* cur_ = nullptr;
    // Layer and colour given to every entity made; both reset on each block line.
    std::wstring layer_ = L"0";
    // Empty means by layer, with no group 62 written; 0 means by block.
    std::optional<int64_t> color_;
    std::string where_;
    Failure failure_;

    bool fail(const std::string& where, const std::string& what) {
        failure_ = Failure{where, what};
        return false;
    }
    bool bad(const std::string& what) { return fail(where_, what); }

    // Closes the current block, refusing one without a file line or without any entity.
    bool finish_block() {
        if (!cur_) return true;
        if (cur_->file.empty()) return fail(cur_->where, "block " + cur_->name + " has no file line");
        if (cur_->drawing->entity_count() == 0) return fail(cur_->where, "block " + cur_->name + " draws nothing");
        cur_ = nullptr;
        return true;
    }

    // Inserts the layer (group 8) right after the entity type and the colour (group 62) after that
    // when one is set; list[0] must be the type group.
    bool make(std::vector<Group> list) {
        if (!cur_) return bad("a block line must come first");
        list.insert(list.begin() + 1, Group{8, layer_});
        if (color_) list.insert(list.begin() + 2, Group{62, *color_});
        qvdb::Status st = cur_->drawing->make(list, nullptr);
        if (!st.ok) return bad(qvhost::to_utf8(st.error));
        return true;
    }

    bool points(const std::vector<std::string>& w, size_t from, std::vector<Point3>& pts,
                std::vector<double>* bulges = nullptr) {
        for (size_t i = from; i < w.size(); ++i) {
            Point3 p;
            double b = 0;
            if (!point(w[i], p, bulges ? &b : nullptr)) return bad("\"" + bare(w[i]) + "\" is not a point x,y");
            pts.push_back(p);
            if (bulges) bulges->push_back(b);
        }
        return true;
    }

    bool statement(const std::vector<std::string>& w) {
        const std::string& k = w[0];
        // Checks the count of values after the keyword and reports the allowed range, e.g. "arc
        // takes 4 values".
        auto need = [&](size_t lo, size_t hi) {
            if (w.size() - 1 < lo || w.size() - 1 > hi) {
                bad(k + " takes " + (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                    " values");
                return false;
            }
            return true;
        };
        if (k == "block") {
            if (!need(1, 1) || !finish_block()) return false;
            std::wstring name = qvhost::from_utf8(bare(w[1]));
            if (!qvdb::valid_name(name)) return bad("\"" + bare(w[1]) + "\" is not a valid block name");
            blocks_.emplace_back();
            cur_ = &blocks_.back();
            cur_->name = bare(w[1]);
            cur_->where = where_;
            cur_->drawing = std::make_unique<qvdb::Drawing>();
            layer_ = L"0";
            color_.reset();
            return true;
        }
        if (!cur_) return bad("a block line must come first");
        qvdb::Drawing& d = *cur_->drawing;
        if (k == "file" || k == "slide") {
            if (!need(1, 1)) return false;
            std::string path = bare(w[1]);
            // Paths must stay inside OUT_DIR: empty ones, absolute ones and any containing ".."
            // are refused, including a name like "a..b".
            if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos)
                return bad(k + " wants a path inside the output folder");
            (k == "file" ? cur_->file : cur_->slide) = path;
            return true;
        }
        if (k == "library") {
            if (!need(1, 2)) return false;
            // Without a second value the slide in the library takes the block's name.
            cur_->libraries.emplace_back(bare(w[1]), w.size() > 2 ? bare(w[2]) : cur_->name);
            return true;
        }
        if (k == "base") {
            Point3 p;
            if (!need(1, 1) || !point(w[1], p)) return bad("base takes one point x,y");
            // The base point goes into the drawing's INSBASE variable.
            d.set_var(L"INSBASE", qvdb::Drawing::Var{5009, p, false});
            return true;
        }
        if (k == "layer") {
            if (!need(1, 3)) return false;
            std::wstring name = qvhost::from_utf8(bare(w[1]));
            double colour = 7;
            // The colour must be a whole number from 1 to 255; it is 7 when not given.
            if (w.size() > 2 && (!number(w[2], colour) || colour < 1 || colour > 255 || colour != std::floor(colour)))
                return bad("a layer colour is 1 to 255");
            // An existing layer is reused as it is: a colour or linetype given again is ignored.
            if (!d.record(L"LAYER", name)) {
                std::vector<Group> rec{Group{0, std::wstring(L"LAYER")}, Group{2, name}, Group{70, int64_t(0)},
                                       Group{62, int64_t(colour)}};
                // The optional fourth value is the layer's linetype name.
                if (w.size() > 3) rec.push_back(Group{6, qvhost::from_utf8(bare(w[3]))});
                qvdb::Status st = d.make(rec, nullptr);
                if (!st.ok) return bad(qvhost::to_utf8(st.error));
            }
            layer_ = name;
            return true;
        }
        if (k == "color") {
            if (!need(1, 1)) return false;
            double c;
            if (bare(w[1]) == "bylayer") color_.reset();
            else if (bare(w[1]) == "byblock") color_ = 0;
            else if (number(w[1], c) && c >= 1 && c <= 255 && c == std::floor(c)) color_ = int64_t(c);
            else return bad("color takes 1 to 255, bylayer or byblock");
            return true;
        }
        if (k == "line") {
            std::vector<Point3> p;
            if (w.size() < 3) return bad("line takes two points or more");
            if (!points(w, 1, p)) return false;
            // Points a b c make two separate LINE entities, a-b and b-c.
            for (size_t i = 0; i + 1 < p.size(); ++i)
                if (!make({Group{0, std::wstring(L"LINE")}, Group{10, p[i]}, Group{11, p[i + 1]}})) return false;
            return true;
        }
        if (k == "pline" || k == "rect") {
            bool closed = k == "rect";
            size_t from = 1;
            // "closed" must be unquoted; a quoted "closed" fails as a point.
            if (k == "pline" && w.size() > 1 && w[1] == "closed") closed = true, from = 2;
            std::vector<Point3> p;
            std::vector<double> bulges;
            if (!points(w, from, p, k == "pline" ? &bulges : nullptr)) return false;
            if (k == "rect") {
                if (p.size() != 2) return bad("rect takes two corners");
                // Corners (x0,y0) and (x1,y1) become four vertices (x0,y0), (x1,y0), (x1,y1),
                // (x0,y1), all at z 0.
                p = {p[0], Point3{p[1].x, p[0].y, 0}, p[1], Point3{p[0].x, p[1].y, 0}};
                bulges.assign(4, 0);
            }
            // bulges stays in step with p: one per vertex from points, or four zeros for rect.
            if (p.size() < 2) return bad("pline takes two points or more");
            std::vector<Group> list{Group{0, std::wstring(L"LWPOLYLINE")}, Group{70, int64_t(closed ? 1 : 0)}};
            // filled in place: a temporary Group here trips a false -Wmaybe-uninitialized in GCC 12
            for (size_t i = 0; i < p.size(); ++i) {
                list.emplace_back();
                list.back().code = 10;
                list.back().value = p[i];
                // A zero bulge is left out, since that is its DXF default.
                if (bulges[i] == 0) continue;
                list.emplace_back();
                list.back().code = 42;
                list.back().value = bulges[i];
            }
            return make(list);
        }
        if (k == "circle") {
            Point3 c;
            double r;
            if (!need(2, 2) || !point(w[1], c) || !number(w[2], r)) return bad("circle takes a centre and a radius");
            return make({Group{0, std::wstring(L"CIRCLE")}, Group{10, c}, Group{40, r}});
        }
        if (k == "arc") {
            Point3 c;
            double r, a0, a1;
            if (!need(4, 4) || !point(w[1], c) || !number(w[2], r) || !number(w[3], a0) || !number(w[4], a1))
                return bad("arc takes a centre, a radius and two angles in degrees");
            // Angles are read in degrees and stored in radians.
            return make({Group{0, std::wstring(L"ARC")}, Group{10, c}, Group{40, r}, Group{50, a0 * kPi / 180},
                         Group{51, a1 * kPi / 180}});
        }
        if (k == "solid") {
            std::vector<Point3> p;
            if (w.size() < 4 || w.size() > 5) return bad("solid takes three or four corners");
            if (!points(w, 1, p)) return false;
            std::vector<Group> list{Group{0, std::wstring(L"SOLID")}, Group{10, p[0]}, Group{11, p[1]}, Group{12, p[2]}};
            // With three corners no fourth corner group is written.
            if (p.size() == 4) list.push_back(Group{13, p[3]});
            return make(list);
        }
        if (k == "box") {
            // a polyface mesh: the 8 corners, bottom four then top four, and the 6 faces
            Point3 a, b;
            if (!need(2, 2) || !point(w[1], a) || !point(w[2], b)) return bad("box takes two corners x,y,z");
            // The header announces 8 vertices and 6 faces in groups 71 and 72; VERTEX entities
            // follow up to SEQEND.
            if (!make({Group{0, std::wstring(L"POLYLINE")}, Group{66, int64_t(1)}, Group{10, Point3{0, 0, 0}},
                       Group{70, int64_t(64)}, Group{71, int64_t(8)}, Group{72, int64_t(6)}}))
                return false;
            // Corner vertices come first, bottom at a.z then top at b.z, each ring going a.x,a.y
            // then b.x,a.y then b.x,b.y then a.x,b.y.
            for (double z : {a.z, b.z})
                for (const Point3& c : {Point3{a.x, a.y, z}, Point3{b.x, a.y, z}, Point3{b.x, b.y, z}, Point3{a.x, b.y, z}})
                    if (!make({Group{0, std::wstring(L"VERTEX")}, Group{10, c}, Group{70, int64_t(192)}})) return false;
            // Face rows are 1-based vertex numbers: bottom, top, then four sides, each joining a
            // bottom edge to the top edge above it.
            const int64_t faces[6][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
            for (const auto& f : faces)
                if (!make({Group{0, std::wstring(L"VERTEX")}, Group{10, Point3{0, 0, 0}}, Group{70, int64_t(128)},
                           Group{71, f[0]}, Group{72, f[1]}, Group{73, f[2]}, Group{74, f[3]}}))
                    return false;
            return make({Group{0, std::wstring(L"SEQEND")}});
        }
        if (k == "text") {
            Point3 at;
            double h, rot = 0;
            // The text itself must be quoted; the rotation is in degrees and defaults to 0.
            if (!need(3, 4) || !point(w[1], at) || !number(w[2], h) || !quoted(w[3]) || (w.size() > 4 && !number(w[4], rot)))
                return bad("text takes a point, a height, a \"text\" and an optional rotation");
            return make({Group{0, std::wstring(L"TEXT")}, Group{10, at}, Group{40, h}, Group{1, qvhost::from_utf8(bare(w[3]))},
                         Group{50, rot * kPi / 180}});
        }
        if (k == "attdef") {
            Point3 at;
            double h, flags = 0;
            // The tag must be unquoted; the prompt and the default must be quoted.
            if (!need(5, 6) || quoted(w[1]) || !point(w[2], at) || !number(w[3], h) || !quoted(w[4]) || !quoted(w[5]) ||
                (w.size() > 6 && !number(w[6], flags)))
                return bad("attdef takes a TAG, a point, a height, a \"prompt\", a \"default\" and optional flags");
            // The default goes in group 1 and the prompt in group 3, the reverse of their order on
            // the line; the tag is known unquoted, so it is used without bare.
            return make({Group{0, std::wstring(L"ATTDEF")}, Group{10, at}, Group{40, h},
                         Group{1, qvhost::from_utf8(bare(w[5]))}, Group{3, qvhost::from_utf8(bare(w[4]))},
                         Group{2, qvhost::from_utf8(w[1])}, Group{70, int64_t(flags)}});
        }
        return bad("unknown statement \"" + k + "\"");
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 for wrong usage, 1 for a description or write failure.
    if (argc < 3) {
        std::cerr << "usage: qv_datagen OUT_DIR FILE.blk|FOLDER ...\n";
        return 2;
    }
    fs::path out = argv[1];
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        fs::path p = argv[i];
        std::error_code ec;
        // A folder contributes its .blk files in sorted order, without recursion; any other path
        // is read as given.
        if (fs::is_directory(p, ec)) {
            std::vector<fs::path> found;
            for (const auto& e : fs::directory_iterator(p, ec))
                if (e.path().extension() == ".blk") found.push_back(e.path());
            std::sort(found.begin(), found.end());
            inputs.insert(inputs.end(), found.begin(), found.end());
        } else {
            inputs.push_back(p);
        }
    }
    Generator gen(out);
    for (const fs::path& p : inputs) {
        // Reading stops at the first bad line before anything is written, so a malformed
        // description leaves no partial output.
        if (!gen.read(p)) {
            std::cerr << "qv_datagen: " << gen.failure().where << ": " << gen.failure().what << "\n";
            return 1;
        }
    }
    if (!gen.write()) {
        std::cerr << "qv_datagen: " << gen.failure().where << ": " << gen.failure().what << "\n";
        return 1;
    }
    std::cout << "qv_datagen: " << gen.count() << " block(s) written to " << out.string() << "\n";
    return 0;
}
