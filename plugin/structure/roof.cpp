// Roof pieces: the timber king-post truss in section (tesoura), a row of ridge tiles (cumieira)
// and the two hips of an eave in plan (tacaniça).
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "architecture/arch_support.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"
#include "structure/precast.h"

namespace {

constexpr double kRad = 180.0 / M_PI;

struct Vec {
    double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }

void to_point(Vec v, sds_point out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = 0;
}

// A lightweight polyline on layer "Telhados"; its name in `made`.
bool roof_polyline(const std::vector<Vec>& vertices, bool closed, sds_name made) {
    EntityList e;
    e.text(RTDXF0, L"LWPOLYLINE");
    e.text(8, L"Telhados");
    e.integer(90, static_cast<int>(vertices.size()));
    e.integer(70, closed ? 1 : 0);
    for (Vec v : vertices) {
        sds_point p;
        to_point(v, p);
        e.point(10, p);
    }
    return e.make(made);
}

bool roof_circle(Vec centre, double radius) {
    EntityList e;
    sds_point c;
    to_point(centre, c);
    e.text(RTDXF0, L"CIRCLE");
    e.text(8, L"Telhados");
    e.point(10, c);
    e.real(40, radius);
    return e.make();
}

bool same_entity(const sds_name a, const sds_name b) { return a[0] == b[0] && a[1] == b[1]; }

// The truss of a span and a slope; every length in centimetres.
struct Truss {
    double x0, x1, y0, L;
    double theta;
    Vec d, n;     // along the rafter, and perpendicular to it pointing up
    double xm, y1;
    Vec A, T, G, H, l, m, t, u, v, k;
    double D;

    Vec mirror(Vec p) const { return {2 * xm - p.x, p.y}; }

    Truss(const sds_point p1, const sds_point p2, double slope) {
        x0 = p1[0], x1 = p2[0], y0 = p1[1];
        L = sds_distance(p1, p2);
        theta = std::atan(slope / 100.0);
        d = {std::cos(theta), std::sin(theta)};
        n = {-std::sin(theta), std::cos(theta)};
        xm = x0 + L / 2;
        y1 = y0 + 12;
        A = {x0, y1};
        T = {xm, y1 + (L / 2) * std::tan(theta)};
        G = {x0 + 10, y1};
        const double face = xm - 6;  // the king post's left face
        // where the line through `q` along d meets the level y, or the face x
        auto at_level = [&](Vec q, double y) { return q + ((y - q.y) / d.y) * d; };
        auto at_face = [&](Vec q) { return q + ((face - q.x) / d.x) * d; };
        H = at_face(G);
        const Vec line1 = G - 6 * n, line2 = G - 12 * n;
        l = at_level(line1, y1);
        m = at_face(line1);
        t = l - 6 * n;
        u = m - 6 * n;
        v = at_level(line2, y1);
        k = at_face(line2);
        D = std::hypot(H.x - G.x, H.y - G.y);
    }
};

// The right-hand copy of a left piece, about the truss axis.
bool mirror_piece(const Truss& tr, const sds_name piece) {
    sds_point a, b;
    to_point({tr.xm, tr.y1}, a);
    to_point({tr.xm, tr.T.y}, b);
    return sds_command(RTSTR, L"_.MIRROR", RTENAME, piece, RTSTR, L"", RT3DPOINT, a, RT3DPOINT, b, RTSTR, L"_NO",
                       RTNONE) == RTNORM;
}

// A closed left piece and its mirror.
bool piece_pair(const Truss& tr, const std::vector<Vec>& vertices, sds_name made) {
    return roof_polyline(vertices, true, made) && mirror_piece(tr, made);
}

// Brings a tile block into the drawing from its file when the drawing lacks it, and removes the
// inserted copy again; false when the block is still missing. The file is looked for first, and
// only the copy this insertion made is erased: nothing drawn before can go with it.
bool define_tile_block(const wchar_t* block, const wchar_t* file) {
    ResbufPtr defined(sds_tblsearch(L"BLOCK", block, 0));
    if (defined) return true;
    wchar_t found[512];
    if (sds_findfile(file, found, 512) != RTNORM) return false;
    sds_name before = {0, 0}, inserted = {0, 0};
    sds_entlast(before);
    const sds_point origin = {0, 0, 0};
    if (sds_command(RTSTR, L"_.INSERT", RTSTR, file, RT3DPOINT, origin, RTREAL, 1.0, RTREAL, 1.0, RTREAL, 0.0,
                    RTNONE) != RTNORM)
        return false;
    if (sds_entlast(inserted) == RTNORM && !same_entity(before, inserted))
        sds_command(RTSTR, L"_.ERASE", RTENAME, inserted, RTSTR, L"", RTNONE);
    ResbufPtr now(sds_tblsearch(L"BLOCK", block, 0));
    return now != nullptr;
}

bool minsert_row(const wchar_t* block, const sds_point at, double x_scale, double y_scale, double degrees,
                 int columns, double spacing) {
    // one column asks for no spacing: an answer too many would reach the command prompt
    if (columns > 1)
        return sds_command(RTSTR, L"_.MINSERT", RTSTR, block, RT3DPOINT, at, RTREAL, x_scale, RTREAL, y_scale,
                           RTREAL, degrees, RTSHORT, 1, RTSHORT, columns, RTREAL, spacing, RTNONE) == RTNORM;
    return sds_command(RTSTR, L"_.MINSERT", RTSTR, block, RT3DPOINT, at, RTREAL, x_scale, RTREAL, y_scale, RTREAL,
                       degrees, RTSHORT, 1, RTSHORT, columns, RTNONE) == RTNORM;
}

void draw_truss(const Truss& tr) {
    const double xm = tr.xm, y0 = tr.y0, y1 = tr.y1;
    const Vec d = tr.d, n = tr.n;
    sds_name made;

    sds_point c1, c2;
    to_point({tr.x0 - 90, y0 - 90}, c1);
    to_point({tr.x1 + 90, y0 + 0.3 * tr.L}, c2);
    sds_command(RTSTR, L"_.ZOOM", RTSTR, L"W", RT3DPOINT, c1, RT3DPOINT, c2, RTNONE);

    // tie beam in two halves, stopping 2 short of the axis; the notch l-t-v takes the rafter's foot
    if (!roof_polyline({{xm - 2, y1}, tr.v, tr.t, tr.l, tr.A, {tr.x0, y0}, {xm - 2, y0}}, false, made)) return;
    if (!roof_polyline({{xm + 2, y0}, {tr.x1, y0}, {tr.x1, y1}, tr.mirror(tr.l), tr.mirror(tr.t), tr.mirror(tr.v),
                        {xm + 2, y1}},
                       false, made))
        return;
    // the strap and its three bolts
    if (!roof_polyline({{xm - 2, y0 + 38}, {xm - 2, y0 - 2}, {xm + 2, y0 - 2}, {xm + 2, y0 + 38}}, true, made))
        return;
    for (double y : {y0 + 32, y0 + 26, y0 + 20})
        if (!roof_circle({xm, y}, 1)) return;
    // rafters
    if (!piece_pair(tr, {tr.G, tr.l, tr.t, tr.u, tr.m, tr.H}, made)) return;
    // foot purlin, then the intermediate ones copied up the rafter, then the ridge purlin
    sds_name purlin;
    if (!piece_pair(tr, {tr.G, tr.G + 6 * d, tr.G + 6 * d + 15 * n, tr.G + 15 * n}, purlin)) return;
    const int W = static_cast<int>(tr.D / 150);
    for (int i = 1; i < W; ++i) {
        sds_point from, to;
        to_point(tr.G + ((i - 1) * tr.D / W) * d, from);
        to_point(tr.G + (i * tr.D / W) * d, to);
        sds_name copy;
        if (sds_command(RTSTR, L"_.COPY", RTENAME, purlin, RTSTR, L"", RT3DPOINT, from, RT3DPOINT, to, RTNONE) !=
                RTNORM ||
            sds_entlast(copy) != RTNORM || same_entity(copy, purlin))
            return;
        if (!mirror_piece(tr, copy)) return;
        purlin[0] = copy[0];
        purlin[1] = copy[1];
    }
    if (!piece_pair(tr, {tr.H, tr.H - 6 * d, tr.H - 6 * d + 15 * n, tr.H + 15 * n}, made)) return;
    // boarding, 8 thick on the purlins, 80 beyond the foot purlin and 9 beyond the ridge purlin
    const Vec R = (tr.G + 15 * n) - 80 * d, U = (tr.H + 15 * n) + 9 * d;
    if (!piece_pair(tr, {R, U, U + 8 * n, R + 8 * n}, made)) return;

    // two rows of tiles on the boarding, on the current layer
    const double B = std::hypot(U.x - R.x, U.y - R.y);
    const double M = B / 0.865;
    const int N = static_cast<int>(M / 42);
    if (N >= 1) {
        const double S = M / N, degrees = tr.theta * kRad;
        sds_point left, right;
        to_point(R + 8 * n, left);
        to_point(tr.mirror(R + 8 * n), right);
        const bool left_tiles = define_tile_block(L"Brevanta_Telha_01", L"C:/Quintavelo/Blo/Brevanta_Telha_01.dwg");
        const bool right_tiles = define_tile_block(L"Brevanta_Telha_02", L"C:/Quintavelo/Blo/Brevanta_Telha_02.dwg");
        if (!left_tiles || !right_tiles)
            error_box(L"Erro:\n\n\tBloco externo necessário para esta rotina não foi encontrado!");
        if (left_tiles) minsert_row(L"Brevanta_Telha_01", left, S, S, degrees, N, S * 0.857142857142857);
        if (right_tiles) minsert_row(L"Brevanta_Telha_02", right, S, S, -degrees, N, -S * 0.857142857142857);
    }

    // king post, 12 wide, hanging 2 above the tie beam, notched for the rafter heads
    roof_polyline({{xm + 2, y1 + 2}, {xm + 6, y1 + 2}, tr.mirror(tr.k), tr.mirror(tr.u), tr.mirror(tr.m),
                   {xm + 6, tr.T.y}, {xm - 6, tr.T.y}, tr.m, tr.u, tr.k, {xm - 6, y1 + 2}, {xm - 2, y1 + 2}},
                  false, made);
}

// OSMODE off for the drawing steps, as it was afterwards.
struct OsmodeOff {
    sds_resbuf saved{};
    bool held = false;
    OsmodeOff() {
        held = sds_getvar(L"OSMODE", &saved) == RTNORM;
        set_short_var(L"OSMODE", 0);
    }
    ~OsmodeOff() {
        if (held) sds_setvar(L"OSMODE", &saved);
    }
};

}  // namespace

void cmd_tesoura(const Command&) {
    sds_point p1, p2;
    if (sds_getpoint(nullptr, L"\n-> Clique origem à esquerda : ", p1) != RTNORM) {
        sds_printf(L"\n-> Origem não fornecida...");
        return;
    }
    if (sds_getpoint(p1, L"\n-> Clique final à direita : ", p2) != RTNORM) {
        sds_printf(L"\n-> Final não fornecido...");
        return;
    }
    if (p1[1] != p2[1]) {
        sds_printf(L"\n-> Erro: Pontos não estão alinhados em Y");
        return;
    }
    if (p2[0] < p1[0]) {
        sds_printf(L"\n-> Erro: Clique primeiro à esquerda e em seguida à direita...");
        return;
    }
    double slope = 35;
    if (sds_getreal(L"\n-> Entre com a declividade do telhado, em %, entre 25.0 e 60.0 < 35 >: ", &slope) != RTNORM ||
        slope < 25 || slope > 60)
        slope = 35;
    const double span = sds_distance(p1, p2);
    if (span < 300) {
        sds_printf(L"\n-> Erro: distância mínima para esta tesoura é de 300.0 centímetros");
        return;
    }
    if (span > 2000) {
        sds_printf(L"\n-> Erro: distância máxima para esta tesoura é de 2000.0 centímetros");
        return;
    }
    draw_truss(Truss(p1, p2, slope));
}

void cmd_cumieira(const Command&) {
    if (unit_factor == -999) units_dialog();
    if (!(unit_factor > 0)) return;  // no unit chosen: no tile size can be worked out
    const double f = unit_factor;
    sds_point p1, p2;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial da cumieira : ", p1) != RTNORM ||
        sds_getpoint(p1, L"\n-> Ponto final da cumieira : ", p2) != RTNORM) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    const double length = sds_distance(p1, p2);
    if (length < 50 * f) {
        sds_printf(L"\n-> Erro: comprimento insuficiente para desenhar a cumieira...");
        return;
    }
    wchar_t rounded[64] = {0};
    if (sds_rtos(length / (50 * f), 2, 0, rounded, 64) != RTNORM) return;
    const long count = std::wcstol(rounded, nullptr, 10);
    if (count < 1 || count > 32767) return;  // beyond what a column count can hold
    const double spacing = length / count;
    ResbufPtr defined(sds_tblsearch(L"BLOCK", L"Telmora_Cumieira", 0));
    const wchar_t* block = defined ? L"Telmora_Cumieira" : L"C:/Quintavelo\\blo\\brevanta_cumieira.dwg";
    OsmodeOff osmode;
    minsert_row(block, p1, spacing / (50 * f), f, sds_angle(p1, p2) * kRad, static_cast<int>(count), spacing);
}

void cmd_tacanica(const Command&) {
    sds_point p1, p2;
    if (sds_getpoint(nullptr, L"\n-> Ponto 1 do beiral : ", p1) != RTNORM ||
        sds_getpoint(p1, L"\n-> Ponto 2 do beiral : ", p2) != RTNORM) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    const sds_point mid = {(p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, (p1[2] + p2[2]) / 2};
    sds_point side;
    if (sds_getpoint(mid, L"\n-> Clique no lado desejado : ", side) != RTNORM) {
        sds_printf(L"\n-> Erro no cálculo de ponto de interseção...");
        return;
    }
    // the foot of the perpendicular from the side point onto the eave line, both lines unbounded
    const sds_point across = {side[0] - (p2[1] - p1[1]), side[1] + (p2[0] - p1[0]), side[2]};
    sds_point foot;
    if (sds_inters(p1, p2, side, across, 0, foot) != RTNORM) {
        sds_printf(L"\n-> Erro no cálculo de ponto de interseção...");
        return;
    }
    const double dx = side[0] - foot[0], dy = side[1] - foot[1], away = std::hypot(dx, dy);
    if (away == 0) {  // a point on the eave line tells no side
        sds_printf(L"\n-> Erro no cálculo de ponto de interseção...");
        return;
    }
    const double half = sds_distance(p1, p2) / 2;
    const sds_point apex = {mid[0] + half * dx / away, mid[1] + half * dy / away, mid[2]};
    OsmodeOff osmode;
    EntityList e;
    e.text(RTDXF0, L"LWPOLYLINE");
    e.text(8, L"Eixos");
    e.integer(90, 3);
    e.integer(70, 0);
    for (const double* p : {static_cast<const double*>(p2), static_cast<const double*>(apex),
                            static_cast<const double*>(p1)})
        e.point(10, p);
    e.make();
}
