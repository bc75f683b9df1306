// Slide files and slide libraries.
//
// A slide file is a 31-byte header and a stream of records:
//   header  17-byte signature ending in "Slide\r\n\x1A\0", type 56, level 2, high X dot and high
//           Y dot (2 bytes each), the screen's aspect ratio x 10^7 (4 bytes, always low byte
//           first), a hardware-fill flag (2 bytes) and the test number 0x1234, whose byte order
//           is the order of every 2-byte value of the file;
//   records, told apart by the high byte of their first 2-byte word:
//     00-7F  vector: from-x (this word), from-y, to-x, to-y; the from point becomes "last"
//     FB     offset vector: low byte and 3 more bytes are signed offsets of from-x, from-y, to-x,
//            to-y from "last"; the from point becomes "last"
//     FC     end of the slide
//     FD     solid fill: x, y words; a y below zero starts (x = vertex count) or ends a polygon
//     FE     common-end vector: from "last" to "last" + (low byte, next byte); its end becomes "last"
//     FF     colour: the low byte is the new colour index.
// A library is a 32-byte header, a directory of 36-byte entries (32-byte name, 4-byte address of
// the slide in the file) ended by an entry with an empty name, then the slides.
#include "io/slide.h"
#include "io/file_replace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "session/host_state.h"
#include "session/session.h"
#include "db/drawing.h"
#include "db/geometry.h"
#include "io/aci_colors.h"
#include "qv/cp1252.h"

namespace qvhost {

namespace {

using qvdb::EntityKind;

// The signatures this host writes; a reader only checks the common tail of the 8-byte prefix.
const char kSlideSignature[] = "QV-host Slide\r\n\x1A";           // 16 bytes + the NUL = 17
// Checked as 9 bytes, its NUL included, at offset 8 of a slide header; the first 8 bytes may
// differ.
const char kSlideTail[] = "Slide\r\n\x1A";                        // at offset 8, NUL after it
const char kLibrarySignature[] = "QV-host Slide Library 1.0\r\n\x1A";  // padded with NULs to 32
// Checked as 17 bytes at offset 8 of a library header.
const char kLibraryTail[] = "Slide Library 1.0";                  // at offset 8
constexpr size_t kHeaderSize = 31;
constexpr size_t kLibraryHeader = 32;
constexpr size_t kDirEntry = 36;
// Caps the items one slide may produce; a slide with more is refused rather than parsed on.
constexpr size_t kMaxItems = 4000000;

bool set_error(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

class Bytes {
public:
    Bytes(std::string_view b, size_t at, bool big) : b_(b), i_(at), big_(big) {}
    // Reads 2 bytes in the slide's byte order: bytes 34 12 give 0x1234 when little-endian. At the
    // end of the data it answers false without advancing.
    bool word(unsigned& v) {
        if (i_ + 2 > b_.size()) return false;
        unsigned char a = static_cast<unsigned char>(b_[i_]), c = static_cast<unsigned char>(b_[i_ + 1]);
        v = big_ ? (unsigned(a) << 8 | c) : (unsigned(c) << 8 | a);
        i_ += 2;
        return true;
    }
    bool signed_word(int& v) {
        unsigned u;
        if (!word(u)) return false;
        // Two's complement over 16 bits: 0xFFFF reads as -1, and 0x7FFF stays 32767.
        v = u >= 0x8000 ? int(u) - 0x10000 : int(u);
        return true;
    }
    bool byte(int& v) {
        if (i_ >= b_.size()) return false;
        // Single bytes are signed offsets, so 0xFE reads as -2.
        v = static_cast<signed char>(b_[i_++]);
        return true;
    }
    size_t at() const { return i_; }

private:
    std::string_view b_;
    size_t i_;
    bool big_;
};

void put_word(std::string& out, unsigned v, bool big) {
    unsigned char lo = v & 0xFF, hi = (v >> 8) & 0xFF;
    if (big) {
        out += char(hi);
        out += char(lo);
    } else {
        out += char(lo);
        out += char(hi);
    }
}

// Offset and common-end records carry each offset in one signed byte.
bool fits_byte(int v) { return v >= -128 && v <= 127; }

// Reads the slide that starts at `at`.
std::optional<Slide> parse_at(std::string_view b, size_t at, std::string* error) {
    // The full 31-byte header must be present at `at`; for a library, `at` is the address taken
    // from the directory.
    if (b.size() < at + kHeaderSize) {
        set_error(error, "too short for a slide");
        return std::nullopt;
    }
    std::string_view h = b.substr(at, kHeaderSize);
    // Only the common tail of the signature is compared, so slides with other 8-byte prefixes are
    // read too.
    if (h.substr(8, 9) != std::string_view(kSlideTail, 9)) {
        set_error(error, "not a slide (no slide signature)");
        return std::nullopt;
    }
    unsigned char type = static_cast<unsigned char>(h[17]), level = static_cast<unsigned char>(h[18]);
    if (type != 56) {
        set_error(error, "not a slide (type byte " + std::to_string(type) + ")");
        return std::nullopt;
    }
    if (level != 2) {
        set_error(error, "slide format level " + std::to_string(level) + " is not read (only level 2)");
        return std::nullopt;
    }
    // Bytes 29 and 30 hold the test number; 34 12 means little-endian and 12 34 big-endian, and
    // that order applies to every 2-byte value after it.
    unsigned char t0 = static_cast<unsigned char>(h[29]), t1 = static_cast<unsigned char>(h[30]);
    bool big;
    if (t0 == 0x34 && t1 == 0x12) big = false;
    else if (t0 == 0x12 && t1 == 0x34) big = true;
    else {
        set_error(error, "slide test number is not 1234: unknown byte order");
        return std::nullopt;
    }
    Slide s;
    // High X and high Y dot follow the type and level bytes, at header offsets 19 and 21.
    Bytes in(b, at + 19, big);
    unsigned hx = 0, hy = 0;
    in.word(hx);
    in.word(hy);
    s.high_x = int(hx);
    s.high_y = int(hy);
    uint32_t ratio = 0;
    // The aspect ratio at bytes 23 to 26 is always low byte first, whatever the test number says:
    // 13333333 gives 1.3333333.
    for (int k = 3; k >= 0; --k) ratio = ratio << 8 | static_cast<unsigned char>(h[23 + k]);
    // A zero ratio falls back to high_x / high_y, or 1 when high_y is 0.
    s.aspect = ratio ? ratio / 1e7 : (s.high_y ? double(s.high_x) / s.high_y : 1.0);
    Bytes r(b, at + kHeaderSize, big);
    // Vectors before the first colour record are drawn in colour 7.
    int color = 7;
    SlidePoint last;
    bool filling = false;
    SlideItem fill;
    for (;;) {
        unsigned w;
        if (!r.word(w)) break;  // a slide cut short keeps what it drew
        unsigned hi = w >> 8, lo = w & 0xFF;
        // The limit is checked before each record, so at most kMaxItems + 1 items are held before
        // refusing.
        if (s.items.size() > kMaxItems) {
            set_error(error, "slide holds too many records");
            return std::nullopt;
        }
        // The record's own first word is from-x; a high byte up to 0x7F keeps it at or under
        // 32767.
        if (hi <= 0x7F) {
            unsigned fy, tx, ty;
            if (!r.word(fy) || !r.word(tx) || !r.word(ty)) break;
            SlidePoint from{int(w), int(fy)}, to{int(tx), int(ty)};
            s.items.push_back(SlideItem{SlideItem::Vector, color, {from, to}});
            last = from;
        } else if (hi == 0xFB) {
            int dy1, dx2, dy2;
            if (!r.byte(dy1) || !r.byte(dx2) || !r.byte(dy2)) break;
            // The low byte of the record word is the first offset. For example, with last at
            // (100,100) and the bytes 05, FE, 0A, 00, from is (105,98) and to is (110,100).
            int dx1 = static_cast<signed char>(lo);
            SlidePoint from{last.x + dx1, last.y + dy1}, to{last.x + dx2, last.y + dy2};
            s.items.push_back(SlideItem{SlideItem::Vector, color, {from, to}});
            last = from;
        } else if (hi == 0xFC) {
            break;
        } else if (hi == 0xFD) {
            int x, y;
            if (!r.signed_word(x) || !r.signed_word(y)) break;
            // A negative y toggles polygon state: the first starts a polygon, and its x count is
            // not used; the second closes it. Only polygons of 3 or more points are kept, and
            // points past the tenth are dropped.
            if (y < 0) {
                if (filling) {
                    if (fill.points.size() >= 3) s.items.push_back(fill);
                    filling = false;
                } else {
                    filling = true;
                    fill = SlideItem{SlideItem::Fill, color, {}};
                }
            } else if (filling && fill.points.size() < 10) {
                fill.points.push_back(SlidePoint{x, y});
            }
        } else if (hi == 0xFE) {
            int dy;
            if (!r.byte(dy)) break;
            // With last at (10,20), a low byte of 03 and a next byte of FF, the vector runs to
            // (13,19), which becomes last so the next such record chains on.
            SlidePoint to{last.x + static_cast<signed char>(lo), last.y + dy};
            s.items.push_back(SlideItem{SlideItem::Vector, color, {last, to}});
            last = to;
        } else if (hi == 0xFF) {
            // The colour applies to every later vector and polygon until the next colour record.
            color = int(lo);
        } else {
            // r.at() - 2 is the file offset of the unknown record's first word.
            set_error(error, "unknown slide record " + std::to_string(hi) + " at byte " + std::to_string(r.at() - 2));
            return std::nullopt;
        }
    }
    return s;
}

// Reads the whole file; nullopt when it cannot be opened.
std::optional<std::string> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

bool write_bytes(const std::filesystem::path& file, const std::string& bytes, std::string* error) {
    return replace_file(file, bytes, error);
}

// Names are upper-cased, encoded as cp1252 and cut to 31 bytes, so the 32-byte directory field
// always ends in a NUL.
std::string library_name(const std::wstring& name) {
    std::wstring up = qvdb::upper_name(name);
    std::string n = qv_cp1252_encode(up);
    if (n.size() > 31) n.resize(31);
    return n;
}

// The directory of a library: (name, address) pairs, addresses read in the order that fits.
std::optional<std::vector<std::pair<std::string, size_t>>> directory(std::string_view b, std::string* error) {
    if (b.size() < kLibraryHeader || b.substr(8, 17) != std::string_view(kLibraryTail, 17)) {
        set_error(error, "not a slide library");
        return std::nullopt;
    }
    // The library header does not give the byte order, so each address is kept both ways until the
    // directory shows which one fits.
    std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>> raw;
    size_t at = kLibraryHeader;
    for (;;) {
        if (at + kDirEntry > b.size()) {
            set_error(error, "slide library directory has no end");
            return std::nullopt;
        }
        std::string_view e = b.substr(at, kDirEntry);
        // An entry whose name starts with a NUL byte ends the directory.
        if (e[0] == 0) break;
        // strnlen stops at 32, so a name that fills its field without a NUL is still cut at the
        // field's end.
        std::string name(e.data(), strnlen(e.data(), 32));
        uint32_t le = 0, be = 0;
        for (int k = 0; k < 4; ++k) {
            unsigned char c = static_cast<unsigned char>(e[32 + k]);
            le |= uint32_t(c) << (8 * k);
            be = be << 8 | c;
        }
        raw.emplace_back(name, std::make_pair(le, be));
        at += kDirEntry;
    }
    // An address is plausible when a whole slide header fits after it and the slide signature tail
    // sits at its offset 8.
    auto plausible = [&](uint32_t a) {
        return a + kHeaderSize <= b.size() && b.substr(a + 8, 9) == std::string_view(kSlideTail, 9);
    };
    // One order is chosen for the whole directory: little-endian when every address fits read that
    // way, otherwise big-endian. An empty directory gets little-endian.
    bool le_ok = true, be_ok = true;
    for (auto& r : raw) {
        le_ok = le_ok && plausible(r.second.first);
        be_ok = be_ok && plausible(r.second.second);
    }
    if (!le_ok && !be_ok) {
        set_error(error, "slide library directory points outside its slides");
        return std::nullopt;
    }
    std::vector<std::pair<std::string, size_t>> out;
    for (auto& r : raw) out.emplace_back(r.first, le_ok ? r.second.first : r.second.second);
    return out;
}

// ------------------------------------------------------------------ fitting into a rectangle

struct Fit {
    // Maps slide dots into a target rectangle: the offset of its lower-left corner and the size of
    // one dot in each direction.
    double ox = 0, oy = 0, sx = 1, sy = 1;
    int high_y = 0;
    double x(int px) const { return ox + px * sx; }
    // Slide y grows upward and target y downward, so dot y = high_y lands at oy and y = 0 at the
    // bottom.
    double y(int py) const { return oy + (high_y - py) * sy; }
};

// Fits the slide's aspect ratio inside w by h, centred. Aspect 1.5 in 300 by 300 gives 300 by 200,
// placed 50 down from y.
Fit fit(const Slide& s, double x, double y, double w, double h) {
    double a = s.aspect > 0 ? s.aspect : 1;
    double dw = w, dh = w / a;
    if (dh > h) {
        dh = h;
        dw = h * a;
    }
    Fit f;
    f.ox = x + (w - dw) / 2;
    f.oy = y + (h - dh) / 2;
    // The max guards against a slide whose high dot is 0.
    f.sx = dw / std::max(1, s.high_x);
    f.sy = dh / std::max(1, s.high_y);
    f.high_y = s.high_y;
    return f;
}

std::string rgb(int color) {
    char buf[8];
    // aci_rgb gives 0xRRGGBB for the colour index, written as "#RRGGBB".
    std::snprintf(buf, sizeof buf, "#%06X", unsigned(aci_rgb(color)));
    return buf;
}

void svg_items(const Slide& s, const Fit& f, std::ostringstream& out) {
    char buf[160];
    for (const SlideItem& it : s.items) {
        // Vectors need exactly two points; filled polygons get no outline.
        if (it.kind == SlideItem::Vector && it.points.size() == 2) {
            std::snprintf(buf, sizeof buf, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"/>\n",
                          f.x(it.points[0].x), f.y(it.points[0].y), f.x(it.points[1].x), f.y(it.points[1].y),
                          rgb(it.color).c_str());
            out << buf;
        } else if (it.kind == SlideItem::Fill) {
            out << "<polygon points=\"";
            for (const SlidePoint& p : it.points) {
                std::snprintf(buf, sizeof buf, "%.1f,%.1f ", f.x(p.x), f.y(p.y));
                out << buf;
            }
            out << "\" fill=\"" << rgb(it.color) << "\" stroke=\"none\"/>\n";
        }
    }
}

// ------------------------------------------------------------------ drawing to slide

using qvdb::Entity;
using qvdb::Group;
using qvdb::Point3;
namespace geo = qvdb::geo;

// A polyline in world coordinates with its colour already resolved; fill marks solids and traces,
// which become filled polygons.
struct Stroke {
    std::vector<Point3> points;
    int color = 7;
    bool fill = false;
};

const Group* find(const Entity& e, int code) { return e.find(code); }

class Flattener {
public:
    Flattener(const qvdb::Drawing& d, std::vector<Stroke>& out) : d_(d), out_(out) {}

    // Flattens one entity into strokes. m maps its coordinates to the world, byblock is the colour
    // used for colour 0, and depth counts block references entered so far.
    void entity(const Entity& e, const geo::Matrix& m, int byblock, int depth) {
        int color = colour(e, byblock);
        const EntityKind kind = qvdb::entity_kind(e.type);
        // add applies m after any OCS step done by the case, so every stroke ends in world
        // coordinates.
        auto add = [&](std::vector<Point3> pts, bool fill = false) {
            for (Point3& p : pts) p = m.apply(p);
            out_.push_back(Stroke{std::move(pts), color, fill});
        };
        // Circles, arcs, lightweight polylines, planar polylines and solids give points in this
        // object coordinate system; lines, 3D faces, ellipses and splines do not use it.
        geo::Matrix ocs = geo::ocs_matrix(geo::entity_normal(e));
        switch (kind) {
        case EntityKind::Line: {
            add({point_or(e, 10), point_or(e, 11)});
            break;
        }
        case EntityKind::Circle:
        case EntityKind::Arc: {
            geo::Arc a;
            a.centre = point_or(e, 10);
            a.radius = real_or(e, 40, 0);
            a.start = kind == EntityKind::Arc ? real_or(e, 50, 0) : 0;
            double end = kind == EntityKind::Arc ? real_or(e, 51, 0) : 2 * geo::kPi;
            // The sweep is made positive: an arc from 5.5 to 0.5 radians gets -5.0 + 2π ≈ 1.28,
            // and a circle gets 2π.
            a.sweep = end - a.start;
            while (a.sweep <= 0) a.sweep += 2 * geo::kPi;
            std::vector<Point3> pts;
            geo::arc_points(a, pts, true);
            for (Point3& p : pts) p = ocs.apply(p);
            add(std::move(pts));
            break;
        }
        case EntityKind::LwPolyline: {
            geo::Poly p = geo::lwpolyline(e);
            std::vector<Point3> pts = geo::poly_points(p);
            for (Point3& q : pts) q = ocs.apply(q);
            add(std::move(pts));
            break;
        }
        case EntityKind::Polyline: {
            int64_t flags = 0;
            if (const Group* g = find(e, 70); g && std::holds_alternative<int64_t>(g->value)) flags = g->integer();
            // Flag 64 is a polyface mesh; each face is drawn as a closed outline. Index signs are
            // dropped with abs, and an index of 0 or past the vertex list is skipped.
            if (flags & 64) {
                std::vector<Point3> v;
                std::vector<std::array<int, 4>> faces;
                geo::polyface(d_, e, v, faces);
                for (const auto& f : faces) {
                    std::vector<Point3> pts;
                    for (int k : f)
                        if (k != 0 && size_t(std::abs(k)) <= v.size()) pts.push_back(v[size_t(std::abs(k)) - 1]);
                    if (!pts.empty()) pts.push_back(pts.front());
                    add(std::move(pts));
                }
            } else if (flags & 16) {
                int rows = 0, cols = 0;
                std::vector<Point3> v;
                geo::polygon_mesh(d_, e, rows, cols, v);
                for (int r = 0; r < rows; ++r) {
                    std::vector<Point3> pts;
                    for (int c = 0; c < cols && size_t(r * cols + c) < v.size(); ++c) pts.push_back(v[size_t(r * cols + c)]);
                    add(std::move(pts));
                }
                for (int c = 0; c < cols; ++c) {
                    std::vector<Point3> pts;
                    for (int r = 0; r < rows && size_t(r * cols + c) < v.size(); ++r) pts.push_back(v[size_t(r * cols + c)]);
                    add(std::move(pts));
                }
            } else {
                geo::Poly p = geo::polyline(d_, e);
                std::vector<Point3> pts = geo::poly_points(p);
                // Only planar polylines pass through the OCS; 3D ones are already in world
                // coordinates.
                if (p.planar)
                    for (Point3& q : pts) q = ocs.apply(q);
                add(std::move(pts));
            }
            break;
        }
        case EntityKind::Ellipse: {
            Point3 c = point_or(e, 10), major = point_or(e, 11, Point3{1, 0, 0});
            Point3 n = geo::unit(point_or(e, 210, Point3{0, 0, 1}));
            double ratio = real_or(e, 40, 1), t0 = real_or(e, 41, 0), t1 = real_or(e, 42, 2 * geo::kPi);
            while (t1 <= t0) t1 += 2 * geo::kPi;
            // The minor axis is normal × major scaled by the ratio: major (2,0,0), normal (0,0,1)
            // and ratio 0.5 give (0,1,0).
            Point3 minor = geo::mul(geo::cross(n, major), ratio);
            // One step per 5 degrees (π/36), at least 8, so a full ellipse gets 72 steps.
            int steps = std::max(8, int(std::ceil((t1 - t0) / (geo::kPi / 36))));
            std::vector<Point3> pts;
            for (int i = 0; i <= steps; ++i) {
                double a = t0 + (t1 - t0) * i / steps;
                pts.push_back(geo::add(c, geo::add(geo::mul(major, std::cos(a)), geo::mul(minor, std::sin(a)))));
            }
            add(std::move(pts));
            break;
        }
        case EntityKind::Solid:
        case EntityKind::Trace: {
            // corners in the order 1 2 4 3 make the outline
            std::vector<Point3> pts{point_or(e, 10), point_or(e, 11), point_or(e, 13, point_or(e, 12)), point_or(e, 12)};
            for (Point3& q : pts) q = ocs.apply(q);
            add(std::move(pts), true);
            break;
        }
        case EntityKind::Face3D: {
            // The outline closes on corner 10; a missing fourth corner repeats the third, giving a
            // triangle.
            add({point_or(e, 10), point_or(e, 11), point_or(e, 12), point_or(e, 13, point_or(e, 12)), point_or(e, 10)});
            break;
        }
        case EntityKind::Spline: {
            std::vector<double> knots, weights;
            std::vector<Point3> ctrl, fit;
            int degree = 3;
            for (const Group& g : e.groups) {
                if (g.code == 40) knots.push_back(g.real());
                else if (g.code == 41) weights.push_back(g.real());
                else if (g.code == 10) ctrl.push_back(g.point());
                else if (g.code == 11) fit.push_back(g.point());
                else if (g.code == 71 && std::holds_alternative<int64_t>(g.value)) degree = int(g.integer());
            }
            // A spline without control points is drawn straight through its fit points.
            add(ctrl.empty() ? fit : geo::spline_points(degree, knots, ctrl, weights));
            break;
        }
        case EntityKind::Hatch: {
            geo::Hatch h;
            // A hatch whose groups cannot be parsed adds nothing.
            if (!geo::parse_hatch(e.groups, h, nullptr)) return;
            geo::Matrix hocs = geo::ocs_matrix(h.normal);
            for (std::vector<Point3>& loop : geo::hatch_loops(h)) {
                for (Point3& q : loop) q = hocs.apply(q);
                if (!loop.empty()) loop.push_back(loop.front());
                add(std::move(loop));
            }
            break;
        }
        case EntityKind::Insert: {
            // References nested 16 deep or more add nothing, which bounds recursion through blocks
            // that contain themselves.
            if (depth >= 16) break;
            const Group* name = find(e, 2);
            const qvdb::Block* b = name ? d_.block(name->text()) : nullptr;
            if (!b) return;
            int cols = 1, rows = 1;
            // Groups 70 and 71 are the column and row counts of a reference array, each at least
            // 1.
            if (const Group* g = find(e, 70); g && std::holds_alternative<int64_t>(g->value)) cols = std::max<int>(1, int(g->integer()));
            if (const Group* g = find(e, 71); g && std::holds_alternative<int64_t>(g->value)) rows = std::max<int>(1, int(g->integer()));
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    // Each array cell's block transform is composed after the caller's m, so
                    // nested references multiply outward to world coordinates.
                    geo::Matrix im = m * geo::insert_matrix(e, b->base, c, r);
                    for (qvdb::Handle h : b->entities) {
                        const Entity* sub = d_.entity(h);
                        // Entities with a parent are skipped here because their owner draws them.
                        if (!sub || sub->erased || d_.parent(h)) continue;
                        // The reference's own resolved colour becomes the colour its colour-0
                        // entities take.
                        entity(*sub, im, color, depth + 1);
                    }
                }
            break;
        }
        case EntityKind::Unknown:
        case EntityKind::Point:
        case EntityKind::Text:
        case EntityKind::MText:
        case EntityKind::Vertex:
        case EntityKind::SeqEnd:
        case EntityKind::AttDef:
        case EntityKind::Attrib:
        case EntityKind::Dimension:
        case EntityKind::XLine:
        case EntityKind::Ray:
        case EntityKind::Leader:
        case EntityKind::Solid3D:
            break;
        }
    }

private:
    const qvdb::Drawing& d_;
    std::vector<Stroke>& out_;

    // A missing group 62 means 256, the layer's colour; 0 takes byblock and 1 to 255 are used as
    // they are. Other values fall to the layer's colour, taken by absolute value, with 7 used when
    // there is no layer or the value is out of range.
    int colour(const Entity& e, int byblock) const {
        int c = 256;
        if (const Group* g = find(e, 62); g && std::holds_alternative<int64_t>(g->value)) c = int(g->integer());
        if (c == 0) return byblock;
        if (c > 0 && c < 256) return c;
        const Group* layer = find(e, 8);
        const qvdb::TableRecord* rec = layer ? d_.record(L"LAYER", layer->text()) : nullptr;
        const Group* lc = rec ? rec->find(62) : nullptr;
        int v = lc && std::holds_alternative<int64_t>(lc->value) ? std::abs(int(lc->integer())) : 7;
        return v >= 1 && v <= 255 ? v : 7;
    }
};

}  // namespace

// ------------------------------------------------------------------ files

std::optional<Slide> parse_slide(std::string_view bytes, std::string* error) { return parse_at(bytes, 0, error); }

std::string slide_bytes(const Slide& s, bool big) {
    // The 17 signature bytes (16 plus a NUL) are followed by type 56 and level 2, then high X and
    // Y, aspect, fill flag and test word: 31 bytes in all.
    std::string out(kSlideSignature, 16);
    out += '\0';
    out += char(56);
    out += char(2);
    put_word(out, unsigned(std::clamp(s.high_x, 0, 32767)), big);
    put_word(out, unsigned(std::clamp(s.high_y, 0, 32767)), big);
    // Clamping the aspect to 400 keeps the ratio × 10^7 within 32 bits: 4.0e9 is below 2^32 ≈
    // 4.29e9.
    uint32_t ratio = uint32_t(std::llround(std::clamp(s.aspect, 0.0, 400.0) * 1e7));
    for (int k = 0; k < 4; ++k) out += char((ratio >> (8 * k)) & 0xFF);
    put_word(out, 2, big);
    put_word(out, 0x1234, big);
    // Starting at -1, which no item's colour can equal after the earlier writes, forces a colour
    // record before the first item.
    int color = -1;
    SlidePoint last;
    bool have_last = false;
    for (const SlideItem& it : s.items) {
        if (it.color != color) {
            // Only the low 8 bits of the colour are written.
            put_word(out, 0xFF00u | unsigned(it.color & 0xFF), big);
            color = it.color;
        }
        if (it.kind == SlideItem::Fill) {
            // A fill keeps at most its first 10 points; one with fewer than 3 is skipped, though
            // its colour record may already be out.
            size_t n = std::min<size_t>(it.points.size(), 10);
            if (n < 3) continue;
            put_word(out, 0xFD00, big);
            // The start record carries the vertex count as x and 0xFFFF, read back as -1, as y.
            put_word(out, unsigned(n), big);
            put_word(out, 0xFFFF, big);  // y = -1: start
            for (size_t k = 0; k < n; ++k) {
                put_word(out, 0xFD00, big);
                // Coordinates are clamped to 0..32767 so every word reads back as non-negative.
                put_word(out, unsigned(std::clamp(it.points[k].x, 0, 32767)), big);
                put_word(out, unsigned(std::clamp(it.points[k].y, 0, 32767)), big);
            }
            put_word(out, 0xFD00, big);
            put_word(out, 0, big);
            put_word(out, 0xFFFF, big);  // y = -1: end
            continue;
        }
        if (it.points.size() != 2) continue;
        SlidePoint a = it.points[0], b = it.points[1];
        a.x = std::clamp(a.x, 0, 32767), a.y = std::clamp(a.y, 0, 32767);
        b.x = std::clamp(b.x, 0, 32767), b.y = std::clamp(b.y, 0, 32767);
        // A vector starting where the last common-end vector ended, or at the last from point,
        // fits the 3-byte common-end record. For example, last (100,100) and a vector to (103,98)
        // give the word FE03 and the byte FE, and last becomes (103,98), as the reader sets it.
        if (have_last && a == last && fits_byte(b.x - last.x) && fits_byte(b.y - last.y)) {
            put_word(out, 0xFE00u | unsigned((b.x - last.x) & 0xFF), big);
            out += char((b.y - last.y) & 0xFF);
            last = b;
        } else if (have_last && fits_byte(a.x - last.x) && fits_byte(a.y - last.y) && fits_byte(b.x - last.x) &&
                   fits_byte(b.y - last.y)) {
            // The 5-byte offset record is used when all four offsets from last fit in signed
            // bytes; as in the reader, last becomes the from point.
            put_word(out, 0xFB00u | unsigned((a.x - last.x) & 0xFF), big);
            out += char((a.y - last.y) & 0xFF);
            out += char((b.x - last.x) & 0xFF);
            out += char((b.y - last.y) & 0xFF);
            last = a;
        } else {
            // A full 8-byte vector; clamped x is below 32768, so its high byte reads back as a
            // vector record.
            put_word(out, unsigned(a.x), big);
            put_word(out, unsigned(a.y), big);
            put_word(out, unsigned(b.x), big);
            put_word(out, unsigned(b.y), big);
            last = a;
        }
        have_last = true;
    }
    // The end-of-slide record.
    put_word(out, 0xFC00, big);
    return out;
}

std::string slide_library_bytes(const std::vector<std::pair<std::wstring, Slide>>& slides, bool big) {
    std::string out(kLibrarySignature);
    out.resize(kLibraryHeader, '\0');
    // Slides start after the header and one directory entry per slide plus the empty one; two
    // slides begin at 32 + 3 × 36 = 140.
    size_t data = kLibraryHeader + (slides.size() + 1) * kDirEntry;
    std::vector<std::string> bodies;
    for (const auto& [name, slide] : slides) bodies.push_back(slide_bytes(slide, big));
    size_t addr = data;
    for (size_t i = 0; i < slides.size(); ++i) {
        std::string entry = library_name(slides[i].first);
        entry.resize(32, '\0');
        uint32_t a = uint32_t(addr);
        // The address is written in the library's chosen order; directory() accepts either order
        // on reading.
        for (int k = 0; k < 4; ++k) entry += char(big ? (a >> (24 - 8 * k)) & 0xFF : (a >> (8 * k)) & 0xFF);
        out += entry;
        addr += bodies[i].size();
    }
    // The all-zero entry that ends the directory.
    out += std::string(kDirEntry, '\0');
    for (const std::string& b : bodies) out += b;
    return out;
}

std::optional<std::vector<std::wstring>> slide_library_names(std::string_view bytes, std::string* error) {
    auto dir = directory(bytes, error);
    if (!dir) return std::nullopt;
    std::vector<std::wstring> names;
    for (const auto& [name, addr] : *dir) names.push_back(qv_cp1252_decode(name));
    return names;
}

std::optional<Slide> slide_from_library(std::string_view bytes, const std::wstring& name, std::string* error) {
    auto dir = directory(bytes, error);
    if (!dir) return std::nullopt;
    // Names are compared with same_name, and the first matching entry wins.
    for (const auto& [n, addr] : *dir)
        if (qvdb::same_name(qv_cp1252_decode(n), name)) return parse_at(bytes, addr, error);
    set_error(error, "the library has no slide " + to_utf8(name));
    return std::nullopt;
}

bool write_slide_file(const std::filesystem::path& file, const Slide& slide, bool big_endian, std::string* error) {
    return write_bytes(file, slide_bytes(slide, big_endian), error);
}

bool write_slide_library(const std::filesystem::path& file, const std::vector<std::pair<std::wstring, Slide>>& slides,
                         std::string* error) {
    return write_bytes(file, slide_library_bytes(slides), error);
}

// A name of the form "LIB(NAME)" reads slide NAME from library LIB, adding ".slb" when LIB has no
// extension: "shapes(door)" looks up door in shapes.slb. Any other name is a slide file, with
// ".sld" added when it has no extension.
std::optional<Slide> load_slide(const std::wstring& windows_name, std::string* error) {
    // Trailing spaces are dropped first, so "shapes(door) " is still read as a library form.
    std::wstring name = windows_name;
    while (!name.empty() && name.back() == L' ') name.pop_back();
    size_t open = name.rfind(L'(');
    if (!name.empty() && name.back() == L')' && open != std::wstring::npos) {
        std::wstring lib = name.substr(0, open), slide = name.substr(open + 1, name.size() - open - 2);
        size_t slash = lib.find_last_of(L"/\\");
        // A dot counts as an extension only after the last slash or backslash, so "v1.2/shapes"
        // still gets ".slb".
        if (lib.find(L'.', slash == std::wstring::npos ? 0 : slash) == std::wstring::npos) lib += L".slb";
        auto found = find_file(lib);
        // The name must be found by find_file and then resolve to a local path; failing either
        // step gives "no slide library".
        auto local = found ? resolve_path(*found, false) : std::nullopt;
        if (!local) {
            set_error(error, "no slide library " + to_utf8(lib));
            return std::nullopt;
        }
        auto bytes = read_bytes(*local);
        if (!bytes) {
            set_error(error, "cannot read " + local->string());
            return std::nullopt;
        }
        return slide_from_library(*bytes, slide, error);
    }
    size_t slash = name.find_last_of(L"/\\");
    if (name.find(L'.', slash == std::wstring::npos ? 0 : slash) == std::wstring::npos) name += L".sld";
    auto found = find_file(name);
    auto local = found ? resolve_path(*found, false) : std::nullopt;
    if (!local) {
        set_error(error, "no slide " + to_utf8(name));
        return std::nullopt;
    }
    auto bytes = read_bytes(*local);
    if (!bytes) {
        set_error(error, "cannot read " + local->string());
        return std::nullopt;
    }
    return parse_slide(*bytes, error);
}

// ------------------------------------------------------------------ drawing

std::vector<SlideVector> slide_vectors(const Slide& s, int x, int y, int w, int h) {
    std::vector<SlideVector> out;
    Fit f = fit(s, x, y, w, h);
    // Target coordinates are rounded to the nearest whole pixel.
    auto rx = [&](int px) { return int(std::lround(f.x(px))); };
    auto ry = [&](int py) { return int(std::lround(f.y(py))); };
    for (const SlideItem& it : s.items) {
        if (it.kind == SlideItem::Vector) {
            if (it.points.size() != 2) continue;
            out.push_back(SlideVector{rx(it.points[0].x), ry(it.points[0].y), rx(it.points[1].x), ry(it.points[1].y), it.color});
            continue;
        }
        // a filled polygon as horizontal spans, one per pixel row
        std::vector<std::pair<double, double>> pts;
        // Polygon corners stay unrounded, so row crossings are computed exactly before rounding.
        for (const SlidePoint& p : it.points) pts.emplace_back(f.x(p.x), f.y(p.y));
        if (pts.size() < 3) continue;
        double lo = pts[0].second, hi = lo;
        for (auto& p : pts) lo = std::min(lo, p.second), hi = std::max(hi, p.second);
        // Only the rows and columns of the tile are drawn: a polygon whose corners lie far off
        // the slide's screen gives at most one span a row of the tile, not one a row of its own.
        lo = std::max(lo, double(y));
        // The top edge of the rows used is y + h, with a negative height treated as 0.
        hi = std::min(hi, double(y) + std::max(0, h));
        const double left = x, right = double(x) + std::max(0, w);
        // Only whole pixel rows between the clipped lowest and highest corners are scanned.
        for (int row = int(std::ceil(lo)); row <= int(std::floor(hi)); ++row) {
            std::vector<double> xs;
            for (size_t i = 0; i < pts.size(); ++i) {
                auto a = pts[i], b = pts[(i + 1) % pts.size()];
                // The half-open test counts a corner lying on the row once and never takes a
                // horizontal edge, whose crossing would divide by zero.
                if ((a.second <= row && b.second > row) || (b.second <= row && a.second > row))
                    xs.push_back(a.first + (row - a.second) * (b.first - a.first) / (b.second - a.second));
            }
            // Sorted crossings pair into inside spans: crossings at 10, 30, 50 and 70 give spans
            // 10 to 30 and 50 to 70.
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                // Each span is clipped to the tile's columns.
                double a = std::max(xs[i], left), b = std::min(xs[i + 1], right);
                if (a > b) continue;  // the span lies beside the tile
                out.push_back(SlideVector{int(std::lround(a)), row, int(std::lround(b)), row, it.color});
            }
        }
    }
    return out;
}

// The slide's vectors are appended to out; false when it cannot be loaded, and the reason is
// discarded.
bool draw_slide(const std::wstring& windows_name, int x, int y, int w, int h, std::vector<SlideVector>& out) {
    std::optional<Slide> s = load_slide(windows_name, nullptr);
    if (!s) return false;
    std::vector<SlideVector> v = slide_vectors(*s, x, y, w, h);
    out.insert(out.end(), v.begin(), v.end());
    return true;
}

std::string slide_svg(const Slide& s, int width_px) {
    double a = s.aspect > 0 ? s.aspect : 1;
    // Both sides are at least 16 pixels, and the height follows the aspect: a width of 640 at
    // aspect 1.333 gives 480.
    int w = std::max(16, width_px), h = std::max(16, int(std::lround(w / a)));
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w
        << "\" height=\"" << h << "\" viewBox=\"0 0 " << w << " " << h << "\">\n<rect width=\"" << w << "\" height=\""
        << h << "\" fill=\"#000000\"/>\n<g stroke-width=\"1\" stroke-linecap=\"round\">\n";
    // Fitting into w - 1 by h - 1 puts the highest dot on the last pixel rather than just outside
    // the picture.
    svg_items(s, fit(s, 0, 0, w - 1, h - 1), out);
    out << "</g>\n</svg>\n";
    return out.str();
}

std::string slide_svg_elements(const std::wstring& windows_name, int x, int y, int w, int h) {
    std::optional<Slide> s = load_slide(windows_name, nullptr);
    // An empty string when the slide cannot be loaded.
    if (!s) return "";
    std::ostringstream out;
    out << "<g stroke-width=\"1\" stroke-linecap=\"round\">\n";
    svg_items(*s, fit(*s, x, y, w, h), out);
    out << "</g>\n";
    return out.str();
}

// ------------------------------------------------------------------ making

Slide slide_from_drawing(const qvdb::Drawing& d, int long_side) {
    // Flattens every non-erased main entity at the identity transform, with colour 7 for colour 0,
    // then scales all the strokes into slide dots.
    std::vector<Stroke> strokes;
    Flattener flat(d, strokes);
    geo::Matrix identity;
    for (qvdb::Handle h : d.main_entities()) {
        const Entity* e = d.entity(h);
        if (!e || e->erased) continue;
        flat.entity(*e, identity, 7, 0);
    }
    Slide s;
    // The clamp keeps every dot, margins included, below the 32767 a slide word can hold.
    long_side = std::clamp(long_side, 16, 32000);
    geo::Box box;
    for (const Stroke& st : strokes)
        for (const Point3& p : st.points) box.add(p);
    // A drawing with nothing to draw gives an empty 4:3 slide: 640 gives 640 by 480.
    if (box.empty()) {
        s.high_x = long_side;
        s.high_y = long_side * 3 / 4;
        s.aspect = double(s.high_x) / s.high_y;
        return s;
    }
    double bw = box.hi.x - box.lo.x, bh = box.hi.y - box.lo.y;
    // The margin is 2% of the long side, at least 2 dots: 1000 gives 20 each side and 960 inside.
    int margin = std::max(2, long_side / 50);
    int inner = long_side - 2 * margin;
    // The longer extent fills the inner area. A 200 by 100 box at 1000 gets scale 4.8, high_x 1000
    // and high_y 520. A box of zero extent uses scale 1.
    double scale = std::max(bw, bh) > 0 ? inner / std::max(bw, bh) : 1;
    s.high_x = int(std::lround(bw * scale)) + 2 * margin;
    s.high_y = int(std::lround(bh * scale)) + 2 * margin;
    s.aspect = double(s.high_x) / s.high_y;
    auto dot = [&](const Point3& p) {
        return SlidePoint{int(std::lround((p.x - box.lo.x) * scale)) + margin, int(std::lround((p.y - box.lo.y) * scale)) + margin};
    };
    for (const Stroke& st : strokes) {
        if (st.fill) {
            SlideItem it{SlideItem::Fill, st.color, {}};
            for (const Point3& p : st.points) {
                SlidePoint q = dot(p);
                // Repeated dots are dropped after rounding; a fill is kept only with 3 to 10
                // points, the most a slide polygon holds.
                if (it.points.empty() || !(it.points.back() == q)) it.points.push_back(q);
            }
            if (it.points.size() >= 3 && it.points.size() <= 10) s.items.push_back(std::move(it));
            continue;
        }
        // the first piece drawn backwards lets the rest follow as short common-end records
        bool first = true;
        for (size_t i = 0; i + 1 < st.points.size(); ++i) {
            SlidePoint a = dot(st.points[i]), b = dot(st.points[i + 1]);
            // Pieces that round to a single dot are skipped.
            if (a == b) continue;
            // Stored as (b, a), the first piece leaves the writer's last point at b, which is
            // where the next piece (b, c) starts, so that piece fits a common-end record.
            if (first) s.items.push_back(SlideItem{SlideItem::Vector, st.color, {b, a}});
            else s.items.push_back(SlideItem{SlideItem::Vector, st.color, {a, b}});
            first = false;
        }
    }
    return s;
}

}  // namespace qvhost
