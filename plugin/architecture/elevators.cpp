// elev2, elev3: an elevator drawn in plan inside a shaft whose walls are already drawn: car,
// counterweight, landing door, and the door opening cut into the door wall.
#include <cmath>

#include "architecture/elevations.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"

namespace {

// A short system variable saved on construction and put back when the command leaves, whatever
// the path; `restore` puts it back earlier.
struct SavedVariable {
    const wchar_t* name;
    short value;
    bool held = true;
    explicit SavedVariable(const wchar_t* variable)
        : name(variable), value(short(get_real_var(variable, 0))) {}
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;
    ~SavedVariable() { restore(); }
    void restore() {
        if (held) set_short_var(name, value);
        held = false;
    }
};

// The unit factor, asking for it first when none was chosen; false when there is still none.
bool drawing_unit(double& f) {
    if (unit_factor == -999) units_dialog();
    f = unit_factor;
    if (f > 0) return true;
    sds_printf(L"\n-> Cancelado...");
    return false;
}

// Projects p onto the unbounded line through a and b, as the host intersects it with the line
// from p at the line's angle plus 90 degrees.
bool project(const sds_point a, const sds_point b, const sds_point p, sds_point onto) {
    sds_point far;
    sds_polar(p, sds_angle(a, b) + M_PI / 2, 1000, far);
    return sds_inters(a, b, p, far, 0, onto) == RTNORM;
}

void midpoint(const sds_point a, const sds_point b, sds_point m) {
    for (int i = 0; i < 3; ++i) m[i] = (a[i] + b[i]) / 2;
}

// A length limit compared as the user means it: the limit itself is accepted in any unit.
bool below(double value, double limit) { return value < limit * (1 - 1e-12); }
bool above(double value, double limit) { return value > limit * (1 + 1e-12); }

void make_layer_if_missing(const wchar_t* name) {
    ResbufPtr found(sds_tblsearch(L"LAYER", name, 0));
    if (!found) ensure_layer_linetype(name, 3, L"Continuous");
}

LocalFrame frame_of(const sds_point origin, double ux, double uy, double vx, double vy) {
    LocalFrame f = world_frame(origin);
    f.ux = ux;
    f.uy = uy;
    f.vx = vx;
    f.vy = vy;
    return f;
}

void trim_fence(const sds_name first, const sds_name second, const sds_point (&fence)[8]) {
    sds_command(RTSTR, L"_.TRIM", RTENAME, first, RTENAME, second, RTSTR, L"",
                RTSTR, L"FENCE", RT3DPOINT, fence[0], RT3DPOINT, fence[1], RTSTR, L"",
                RTSTR, L"FENCE", RT3DPOINT, fence[2], RT3DPOINT, fence[3], RTSTR, L"",
                RTSTR, L"FENCE", RT3DPOINT, fence[4], RT3DPOINT, fence[5], RTSTR, L"",
                RTSTR, L"FENCE", RT3DPOINT, fence[6], RT3DPOINT, fence[7], RTSTR, L"", RTSTR, L"", RTNONE);
}

constexpr const wchar_t* kNoPoint = L"\n-> Ponto não fornecido...";
constexpr const wchar_t* kSizeRefused = L"\n-> Erro: Dimensão menor que a mínima/máxima para esta rotina...";

}  // namespace

void cmd_elev2(const Command&) {
    double f = 1;
    if (!drawing_unit(f)) return;
    SavedVariable orthomode(L"ORTHOMODE");
    set_short_var(L"ORTHOMODE", 0);
    SavedVariable osmode(L"OSMODE");
    set_short_var(L"OSMODE", 33);
    sds_point a, b;
    if (sds_getpoint(nullptr, L"\n-> Lado esquerdo da parede da porta : ", a) != RTNORM ||
        sds_getpoint(a, L"\n-> Lado direito da parede da porta : ", b) != RTNORM) {
        sds_printf(kNoPoint);
        return;
    }
    const double d = sds_distance(a, b);
    if (below(d, 160 * f) || above(d, 250 * f)) {
        sds_printf(kSizeRefused);
        return;
    }
    set_short_var(L"OSMODE", 512);
    sds_point m, g, g_on;
    midpoint(a, b, m);
    if (sds_getpoint(m, L"\n-> Clique na parede dos fundos da caixa : ", g) != RTNORM) {
        sds_printf(kNoPoint);
        return;
    }
    if (!project(a, b, g, g_on)) {
        sds_printf(L"\n-> Erro no cálculo da interseção...");
        return;
    }
    const double p = sds_distance(g, g_on);
    if (below(p, 160 * f) || above(p, 250 * f)) {
        warning_box(kSizeRefused);
        return;
    }
    // x from A toward B, y square to the door wall toward the back wall.
    const double ux = (b[0] - a[0]) / d, uy = (b[1] - a[1]) / d;
    const double nx = (g[0] - g_on[0]) / p, ny = (g[1] - g_on[1]) / p;
    const LocalFrame shaft = frame_of(a, ux, uy, nx, ny);
    set_short_var(L"OSMODE", 0);
    orthomode.restore();
    make_layer_if_missing(L"Pen3");
    const Pen pen3{L"Pen3"};
    const XY c1{12 * f, 12 * f}, c2{d - 12 * f, 12 * f}, c3{d - 12 * f, p - 36 * f}, c4{12 * f, p - 36 * f};
    pen_lwpolyline(shaft, pen3, {c1, c2, c3, c4, c1, c3, c2, c4}, false);
    pen_lwpolyline(shaft, pen3, {{40 * f, p - 24 * f}, {d - 40 * f, p - 24 * f}, {d - 40 * f, p - 12 * f},
                                 {40 * f, p - 12 * f}}, true);

    set_short_var(L"OSMODE", 512);
    sds_point e, x;
    if (sds_getpoint(m, L"\n-> Clique na linha externa da parede da porta : ", e) != RTNORM) return;
    set_short_var(L"OSMODE", 0);
    const double t = project(a, b, e, x) ? sds_distance(x, e) : 0;
    // A point on the inner face itself gives no wall and no direction to cut in.
    if (t <= 0) {
        sds_printf(L"\n-> Erro na obtenção do ponto de interseção...");
        return;
    }
    // The door's frame: origin M, x toward B, y along o (out through the wall).
    const LocalFrame door = frame_of(m, ux, uy, (e[0] - x[0]) / t, (e[1] - x[1]) / t);
    const double j = 40 * f;
    sds_name first, second;
    const Pen wall{L"Alvenaria"};
    if (!pen_line(door, wall, {j, 0}, {j, t}, first) || !pen_line(door, wall, {-j, 0}, {-j, t}, second)) return;
    // Each fence point 2 from one jamb toward the other and 1 beyond a face of the wall.
    sds_point p1, p2, p3, p4;
    door.at(j - 2 * f, -f, p1);
    door.at(-j + 2 * f, -f, p2);
    door.at(j - 2 * f, t + f, p3);
    door.at(-j + 2 * f, t + f, p4);
    const sds_point fence[8] = {{p1[0], p1[1], p1[2]}, {p2[0], p2[1], p2[2]}, {p4[0], p4[1], p4[2]},
                                {p3[0], p3[1], p3[2]}, {p3[0], p3[1], p3[2]}, {p1[0], p1[1], p1[2]},
                                {p1[0], p1[1], p1[2]}, {p4[0], p4[1], p4[2]}};
    trim_fence(first, second, fence);
    pen_lwpolyline(door, Pen{L"Esquadria", 0, L"Continuous"}, {{j, 0}, {-j, 0}, {-j, 3.5 * f}, {j, 3.5 * f}}, true);
}

void cmd_elev3(const Command&) {
    double f = 1;
    if (!drawing_unit(f)) return;
    SavedVariable orthomode(L"ORTHOMODE");
    set_short_var(L"ORTHOMODE", 0);
    sds_point l, r;
    if (sds_getpoint(nullptr, L"\n-> Ponto na extremidade esquerda do fundo da caixa : ", l) != RTNORM ||
        sds_getpoint(l, L"\n-> Ponto na extremidade direita do fundo da caixa : ", r) != RTNORM) {
        sds_printf(kNoPoint);
        return;
    }
    const double w = sds_distance(l, r);
    if (below(w, 150 * f)) {
        sds_printf(L"\n-> Erro : Largura mínima exigida = %4.2f, está com %4.2f", 150 * f, w);
        return;
    }
    sds_point k, s, s_on;
    midpoint(l, r, k);
    if (sds_getpoint(k, L"\n-> Clique no lado do elevador : ", s) != RTNORM) {
        sds_printf(L"\n-> Lado não informado...");
        return;
    }
    if (!project(l, r, s, s_on)) {
        sds_printf(L"\n-> Erro na obtenção da direção...");
        return;
    }
    sds_point v;
    if (sds_getpoint(r, L"\n-> Clique no vértice da parede da porta : ", v) != RTNORM) {
        sds_printf(kNoPoint);
        return;
    }
    // The depth is taken square to the back wall: a corner picked off the square would otherwise
    // shear the whole elevator.
    const double ux = (r[0] - l[0]) / w, uy = (r[1] - l[1]) / w;
    const double depth_signed = (v[0] - r[0]) * -uy + (v[1] - r[1]) * ux;
    const double p = std::fabs(depth_signed);
    if (below(p, 160 * f)) {
        sds_printf(L"\n-> Erro: profundidade está com %4.2f. O mínimo é %4.2f", p, 160 * f);
        return;
    }
    const double yx = depth_signed > 0 ? -uy : uy, yy = depth_signed > 0 ? ux : -ux;  // u_y: back wall to door
    // F: the middle of the door wall's inner face; y runs into the shaft (against u_y).
    const sds_point centre{k[0] + p * yx, k[1] + p * yy, k[2]};
    const LocalFrame door = frame_of(centre, ux, uy, -yx, -yy);
    SavedVariable osmode(L"OSMODE");
    set_short_var(L"OSMODE", 0);
    orthomode.restore();

    const Pen wall{L"Alvenaria"};
    sds_name first, second;
    if (pen_line(door, wall, {40 * f, 0}, {40 * f, -20 * f}, first) &&
        pen_line(door, wall, {-40 * f, 0}, {-40 * f, -20 * f}, second)) {
        sds_point a, b;
        door.at(0, 1.5 * f, a);
        door.at(0, -21.5 * f, b);
        sds_command(RTSTR, L"_.TRIM", RTENAME, first, RTENAME, second, RTSTR, L"", RTSTR, L"FENCE", RT3DPOINT, a,
                    RT3DPOINT, b, RTSTR, L"", RTSTR, L"", RTNONE);
    }
    const Pen frame{L"Esquadria"};
    pen_lwpolyline(door, frame, {{0, 5 * f}, {0, 0}, {-45 * f, 0}, {-45 * f, 5 * f}, {45 * f, 5 * f}, {45 * f, 0},
                                 {0, 0}}, true);
    pen_lwpolyline(door, frame, {{0, 6.5 * f}, {0, 11.5 * f}, {-45 * f, 11.5 * f}, {-45 * f, 6.5 * f},
                                 {45 * f, 6.5 * f}, {45 * f, 11.5 * f}, {0, 11.5 * f}}, true);
    make_layer_if_missing(L"Elevadores");
    const double a = w / 2 - 12 * f, b = w / 2 - 17 * f, e = p - 36 * f, g = p - 41 * f;
    pen_lwpolyline(door, Pen{L"Elevadores"},
                   {{-40 * f, 11.5 * f}, {-a, 11.5 * f}, {-a, e}, {a, e}, {a, 11.5 * f}, {40 * f, 11.5 * f},
                    {40 * f, 16.5 * f}, {b, 16.5 * f}, {b, g}, {-b, g}, {-b, 16.5 * f}, {-40 * f, 16.5 * f}},
                   true);
    // The counterweight against the back wall: x along the wall, y into the shaft.
    const LocalFrame back = frame_of(k, ux, uy, yx, yy);
    pen_lwpolyline(back, Pen{L"Elevadores", 4},
                   {{-55 * f, 24 * f}, {55 * f, 24 * f}, {55 * f, 12 * f}, {-55 * f, 12 * f}}, true);
}
