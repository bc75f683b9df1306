// Plain rectangular boxes as polyface meshes: a pillar about a centre point (pilar3d), a beam
// between two points (viga3d) and the Lisp function cubo3d that builds a box from its arguments.
#include <cmath>
#include <iterator>
#include <string>

#include "frame/host.h"
#include "structure/precast.h"

namespace {

// Remembered while the plug-in stays loaded, in drawing units.
double pillar_side_a = 40;
double pillar_side_b = 40;
double pillar_height = 300;
double beam_base = 15;
double beam_height = 50;

// A dimension with its default: "<text>< default > : "; a typed number (positive, not zero)
// becomes the new default; anything else keeps it.
void ask_dimension(const wchar_t* text, double& value) {
    wchar_t shown[64] = {0};
    if (sds_rtos(value, 2, 2, shown, 64) != RTNORM) shown[0] = 0;
    const std::wstring prompt = std::wstring(text) + shown + L" > : ";
    sds_initget(RSG_NOZERO | RSG_NONEG, nullptr);
    double typed = 0;
    if (sds_getreal(prompt.c_str(), &typed) == RTNORM) value = typed;
}

// OSMODE off around the polyface command, as it was afterwards.
bool make_box(const wchar_t* command, const std::vector<MeshPoint>& vertices, const MeshFace* faces, size_t count) {
    sds_resbuf osmode{};
    const bool saved = sds_getvar(L"OSMODE", &osmode) == RTNORM;
    set_short_var(L"OSMODE", 0);
    const bool made = make_polyface(command, vertices, faces, count);
    if (saved) sds_setvar(L"OSMODE", &osmode);
    return made;
}

constexpr MeshFace kPillarFaces[] = {
    {1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {1, 4, 8, 5},
};
constexpr MeshFace kBeamFaces[] = {
    {1, 2, 4, 3}, {5, 6, 8, 7}, {1, 2, 6, 5}, {4, 3, 7, 8}, {2, 4, 8, 6}, {1, 3, 7, 5},
};
constexpr MeshFace kCubeFaces[] = {
    {1, 2, 3, 4}, {2, 3, 7, 6}, {1, 4, 8, 5}, {1, 2, 6, 5}, {3, 4, 8, 7}, {5, 6, 7, 8},
};

// A Lisp number: reals, and integers as the Lisp reader gives them for whole numbers.
bool number_argument(const sds_resbuf* rb, double& value) {
    if (!rb) return false;
    if (rb->restype == RTREAL) value = rb->resval.rreal;
    else if (rb->restype == RTSHORT) value = rb->resval.rint;
    else if (rb->restype == RTLONG) value = rb->resval.rlong;
    else return false;
    return std::isfinite(value);
}

}  // namespace

void cmd_pilar3d(const Command&) {
    ask_dimension(L"\n-> Entre com a dimensão do lado A < ", pillar_side_a);
    ask_dimension(L"\n-> Entre com a dimensão do lado B < ", pillar_side_b);
    ask_dimension(L"\n-> Entre com a altura do pilar < ", pillar_height);
    sds_point c;
    if (sds_getpoint(nullptr, L"\n-> Ponto central do pilar : ", c) != RTNORM) {
        sds_printf(L"\n-> Ponto central não fornecido...");
        return;
    }
    const double a = pillar_side_a / 2, b = pillar_side_b / 2;
    std::vector<MeshPoint> v;
    for (double z : {c[2], c[2] + pillar_height}) {
        v.push_back({c[0] - a, c[1] - b, z});
        v.push_back({c[0] + a, c[1] - b, z});
        v.push_back({c[0] + a, c[1] + b, z});
        v.push_back({c[0] - a, c[1] + b, z});
    }
    make_box(L"PFACE", v, kPillarFaces, std::size(kPillarFaces));
}

void cmd_viga3d(const Command&) {
    ask_dimension(L"\n-> Entre com a dimensão da base < ", beam_base);
    ask_dimension(L"\n-> Entre com a dimensão da altura < ", beam_height);
    sds_point start, end;
    if (!ask_piece_line(L"\n-> Ponto inicial da viga : ", L"\n-> Ponto final da viga : ", start, end)) return;
    const double angle = sds_angle(start, end), w = beam_base / 2;
    const double lx = -std::sin(angle) * w, ly = std::cos(angle) * w;
    std::vector<MeshPoint> v = {
        {start[0] + lx, start[1] + ly, start[2]},
        {end[0] + lx, end[1] + ly, end[2]},
        {start[0] - lx, start[1] - ly, start[2]},
        {end[0] - lx, end[1] - ly, end[2]},
    };
    for (int i = 0; i < 4; ++i) v.push_back({v[i][0], v[i][1], v[i][2] + beam_height});
    make_box(L"PFACE", v, kBeamFaces, std::size(kBeamFaces));
}

void fn_cubo3d(const Command&) {
    ResbufPtr args(sds_getargs());
    const sds_resbuf* rb = args.get();
    if (!rb) {
        error_box(L"Erro:\n\n\tArgumentos insuficientes para esta rotina...");
        sds_retvoid();
        return;
    }
    if (rb->restype != RT3DPOINT) {
        error_box(L"Erro:\n\n\tEsperado ponto 3d como argumento...");
        sds_retvoid();
        return;
    }
    sds_point p = {rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]};
    static const wchar_t* const kWrongNumber[] = {
        L"Erro:\n\n\tEsperado número real como argumento para base...",
        L"Erro:\n\n\tEsperado número real como argumento para altura...",
        L"Erro:\n\n\tEsperado número real como argumento para comprimento...",
        L"Erro:\n\n\tEsperado número real como argumento para ângulo...",
    };
    double n[4] = {0, 0, 0, 0};  // base, height, length, angle
    for (int i = 0; i < 4; ++i) {
        rb = rb->rbnext;
        if (!number_argument(rb, n[i])) {
            error_box(kWrongNumber[i]);
            sds_retvoid();
            return;
        }
    }
    const double b = n[0], h = n[1], c = n[2], angle = n[3];
    std::vector<MeshPoint> v;
    for (double z : {p[2], p[2] + h}) {
        v.push_back({p[0], p[1] - b / 2, z});
        v.push_back({p[0] + c, p[1] - b / 2, z});
        v.push_back({p[0] + c, p[1] + b / 2, z});
        v.push_back({p[0], p[1] + b / 2, z});
    }
    sds_resbuf osmode{};
    const bool saved = sds_getvar(L"OSMODE", &osmode) == RTNORM;
    set_short_var(L"OSMODE", 0);
    // Rotate only the box just made: after a refused mesh "LAST" would be another entity.
    if (make_polyface(L"_.PFACE", v, kCubeFaces, std::size(kCubeFaces)) && angle != 0)
        sds_command(RTSTR, L"_.ROTATE", RTSTR, L"LAST", RTSTR, L"", RT3DPOINT, p, RTREAL, angle, RTNONE);
    if (saved) sds_setvar(L"OSMODE", &osmode);
    sds_retvoid();
}
