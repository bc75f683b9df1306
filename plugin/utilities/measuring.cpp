// Measuring and construction commands: they prompt on the command line, draw on the current
// layer unless stated and leave a void result.
#include <cmath>
#include <cwchar>
#include <string>
#include <utility>

#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"
#include "utilities/entity_data.h"
#include "utilities/utilities.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Absolute tolerance for equal coordinates and for the parallel test in meet_unbounded.
constexpr double kTiny = 1e-10;

void copy_point(const sds_point from, sds_point to) {
    for (int i = 0; i < 3; ++i) to[i] = from[i];
}

bool same_point(const sds_point a, const sds_point b) {
    // Each coordinate is compared on its own, so the points must agree within 1e-10 on X, Y and Z.
    return std::fabs(a[0] - b[0]) < kTiny && std::fabs(a[1] - b[1]) < kTiny && std::fabs(a[2] - b[2]) < kTiny;
}

// Makes a LINE on the current layer.
bool make_line(const sds_point from, const sds_point to) {
    // False when the list cannot be built or sds_entmake refuses it; every caller in this file
    // ignores the result.
    ResbufPtr list(sds_buildlist(RTDXF0, L"LINE", 10, from, 11, to, RTNONE));
    return list && sds_entmake(list.get()) == RTNORM;
}

bool make_point(const sds_point at) {
    ResbufPtr list(sds_buildlist(RTDXF0, L"POINT", 10, at, RTNONE));
    return list && sds_entmake(list.get()) == RTNORM;
}

// A picked entity's data, or null when nothing was picked.
ResbufPtr pick(const wchar_t* prompt, sds_name picked) {
    sds_point at;
    // The pick point is discarded; a failed sds_entget also gives null, with `picked` still
    // filled.
    if (sds_entsel(prompt, picked, at) != RTNORM) return nullptr;
    return ResbufPtr(sds_entget(picked));
}

// Asks for a selection of one entity type; false when nothing was selected.
bool select_type(SelectionSet& set, const wchar_t* type) {
    ResbufPtr filter(sds_buildlist(RTDXF0, type, RTNONE));
    if (!filter) return false;
    if (sds_ssget(nullptr, nullptr, nullptr, filter.get(), set.name) != RTNORM) return false;
    // Held as soon as the host fills the name, before the count is known.
    set.held = true;
    long count = 0;
    return sds_sslength(set.name, &count) == RTNORM && count > 0;
}

// Calls `each` with the data list of every entity of a selection; returns how many there were.
template <class Each>
long for_each_entity(const SelectionSet& set, Each each) {
    long count = 0;
    // The count returned is what sds_sslength reports, so it also counts entities skipped because
    // they could not be named or read.
    if (sds_sslength(set.name, &count) != RTNORM) return 0;
    for (long i = 0; i < count; ++i) {
        sds_name entity;
        if (sds_ssname(set.name, i, entity) != RTNORM) continue;
        ResbufPtr data(sds_entget(entity));
        if (data) each(data.get());
    }
    return count;
}

// Where the line through p with direction d meets the unbounded line a-b (2D; z along a-b).
bool meet_unbounded(const sds_point p, const sds_point d, const sds_point a, const sds_point b, sds_point out) {
    double ex = b[0] - a[0], ey = b[1] - a[1];
    // Cross product of d and the a-b direction; near zero means parallel lines or a zero-length d
    // or a-b, with no single meeting point.
    double denominator = d[0] * ey - d[1] * ex;
    if (std::fabs(denominator) < kTiny) return false;
    // p + t d = a + s e
    double s = (d[0] * (a[1] - p[1]) - d[1] * (a[0] - p[0])) / -denominator;
    out[0] = a[0] + s * ex;
    out[1] = a[1] + s * ey;
    // Z is taken along a-b at the same fraction, so p's own elevation plays no part.
    out[2] = a[2] + s * (b[2] - a[2]);
    return true;
}

}  // namespace

// ------------------------------------------------------------------ divide

void cmd_divide(const Command&) {
    sds_point start, end;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial : ", start) != RTNORM) {
        sds_printf(L"\n-> Ponto inicial não fornecido...");
        return;
    }
    if (sds_getpoint(start, L"\n-> Ponto final : ", end) != RTNORM) {
        sds_printf(L"\n-> Ponto final não fornecido...");
        return;
    }
    double distance = sds_distance(start, end);
    sds_printf(L"\n-> Distância entre os pontos = %.4f", distance);
    int parts = 0;
    sds_initget(RSG_NONULL | RSG_NOZERO | RSG_NONEG, nullptr);
    // Non-positive counts are already refused by sds_initget; the check also keeps the division
    // below from using zero.
    if (sds_getint(L"\n-> Número de divisões desejada : ", &parts) != RTNORM || parts <= 0) return;
    // For example, 10 units in 4 parts give a module of 2.5.
    double module = distance / parts;
    sds_printf(L"\n-> Comprimento do módulo (%.4f / %d) = %.4f", distance, parts, module);
    sds_initget(RSG_NONULL, L"Sim Não");
    wchar_t answer[32] = {0};
    if (sds_getkword(L"\n-> Deseja inserir a divisão? < Não Sim > : ", answer, 32) != RTNORM) return;
    // Any answer but "Sim" only reports the module and draws nothing.
    if (std::wcscmp(answer, L"Sim") != 0) {
        sds_printf(L"\n-> Comprimento de cada parte = %f", module);
        return;
    }
    // Makes parts + 1 points with both ends included: from (0, 0, 0) to (10, 0, 0) in 4 parts
    // gives x = 0, 2.5, 5, 7.5 and 10.
    for (int k = 0; k <= parts; ++k) {
        sds_point at;
        if (k == parts) {
            copy_point(end, at);  // the last point is the end point itself, not a sum of modules
        } else {
            // Each point is interpolated from start rather than summed from the one before, so
            // rounding errors do not build up.
            for (int i = 0; i < 3; ++i) at[i] = start[i] + (end[i] - start[i]) * k / parts;
        }
        make_point(at);
    }
}

// ------------------------------------------------------------------ totals

void cmd_total_lines(const Command&) {
    sds_printf(L"\n-> Selecione linhas a medir : ");
    SelectionSet set;
    if (!select_type(set, L"LINE")) {
        sds_printf(L"\n-> Linhas não selecionadas...");
        return;
    }
    double total = 0;
    // Each line adds the 3D distance between its group 10 and 11 points.
    long count = for_each_entity(set, [&](const sds_resbuf* data) {
        sds_point a, b;
        point_group(data, 10, a);
        point_group(data, 11, b);
        total += sds_distance(a, b);
    });
    sds_printf(L"\n-> Comprimento total das %d linhas selecionadas = %f", int(count), total);
}

void cmd_total_circles(const Command&) {
    sds_printf(L"\n-> Selecione círculos a medir : ");
    SelectionSet set;
    if (!select_type(set, L"CIRCLE")) {
        sds_printf(L"\n-> Círculos não selecionados...");
        return;
    }
    double perimeter = 0, area = 0;
    long count = for_each_entity(set, [&](const sds_resbuf* data) {
        // A circle without group 40 counts as radius 0 and adds nothing.
        double r = real_group(data, 40);
        perimeter += 2 * kPi * r;
        area += kPi * r * r;
    });
    sds_printf(L"\n-> Perímetro total dos %d círculos selecionadas = %f", int(count), perimeter);
    sds_printf(L"\n-> Área total dos %d círculos selecionados = %f", int(count), area);
}

void cmd_total_arcs(const Command&) {
    sds_printf(L"\n-> Selecione arcos a medir : ");
    SelectionSet set;
    if (!select_type(set, L"ARC")) {
        sds_printf(L"\n-> Arcos não selecionados...");
        return;
    }
    double total = 0;
    long count = for_each_entity(set, [&](const sds_resbuf* data) {
        double start = real_group(data, 50), end = real_group(data, 51);
        double sweep = end - start;
        // An arc crossing angle 0 has its start above its end: 350° to 10° gives 0.1745 - 6.1087 +
        // 6.2832 = 0.3491 rad, 20°; equal angles give a sweep of 0.
        if (start > end) sweep += 2 * kPi;
        // Arc length is radius times sweep in radians.
        total += real_group(data, 40) * sweep;
    });
    sds_printf(L"\n-> Comprimento total dos %d arcos selecionadas = %f", int(count), total);
}

// ---------------------------------------------------------------- by area

void cmd_circle_of_area(const Command&) {
    double area = 0;
    // The negated test refuses zero and negative areas alike.
    if (sds_getreal(L"\n-> Área do círculo : ", &area) != RTNORM || !(area > 0)) {
        error_box(L"Erro:\n\n\tÁrea do círculo deve ser maior que zero!\t");
        return;
    }
    sds_point centre;
    if (sds_getpoint(nullptr, L"\n-> Ponto central do círculo : ", centre) != RTNORM) {
        sds_printf(L"\n-> Ponto central não fornecido...");
        return;
    }
    // Radius from the area: 100 gives sqrt(100 / pi) ≈ 5.642.
    sds_command(RTSTR, L"_.CIRCLE", RT3DPOINT, centre, RTREAL, std::sqrt(area / kPi), RTNONE);
}

void cmd_rectangle_of_area(const Command&) {
    double area = 0;
    if (sds_getreal(L"\n-> Área desejada : ", &area) != RTNORM || !(area > 0)) {
        error_box(L"Erro:\n\n\tÁrea do retângulo deve ser maior que zero!\t");
        return;
    }
    sds_initget(RSG_NONULL, L"Quadrado Retângulo");
    wchar_t shape[32] = {0};
    if (sds_getkword(L"\n-> Desenhar um Quadrado ou um Retângulo < Q R > : ", shape, 32) != RTNORM) return;
    // A square has side sqrt(area); a rectangle keeps the area through height = area / width, e.g.
    // 12 with width 4 gives height 3.
    double width = std::sqrt(area), height = width;
    if (std::wcscmp(shape, L"Retângulo") == 0) {
        width = 0;
        // Zero is refused to avoid dividing by it; a negative width is accepted and gives a
        // negative height, so the shape is drawn to the left of and below the picked corner.
        if (sds_getreal(L"\n-> Dimensão do lado horizontal do retângulo : ", &width) != RTNORM || width == 0) {
            error_box(L"Erro:\n\n\tDimensão do lado horizontal precisa ser diferente de 0.0!");
            return;
        }
        height = area / width;
    }
    sds_point a;
    if (sds_getpoint(nullptr, L"\n-> Vértice inferior esquerdo do objeto : ", a) != RTNORM) {
        sds_printf(L"\n-> Vértice não fornecido...");
        return;
    }
    // Corners run counter-clockwise from a for positive sizes, all at a's elevation.
    sds_point b = {a[0] + width, a[1], a[2]}, c = {a[0] + width, a[1] + height, a[2]}, d = {a[0], a[1] + height, a[2]};
    sds_command(RTSTR, L"_.PLINE", RT3DPOINT, a, RT3DPOINT, b, RT3DPOINT, c, RT3DPOINT, d, RTSTR, L"CLOSE", RTNONE);
}

// ------------------------------------------------------ construction lines

void cmd_construction_lines(const Command& entry) {
    // Argument 3 draws lines from any number of origins to one target until a prompt gets no
    // point.
    if (entry.arg == 3) {
        sds_point target;
        if (sds_getpoint(nullptr, L"\n-> Ponto de destino : ", target) != RTNORM) {
            sds_printf(L"\n-> Ponto de destino não fornecido...");
            return;
        }
        sds_point origin;
        while (sds_getpoint(target, L"\n-> Ponto de origem : ", origin) == RTNORM) make_line(origin, target);
        return;
    }
    sds_name boundary;
    ResbufPtr data = pick(L"\n-> Selecione a linha fronteira : ", boundary);
    if (!data) {
        sds_printf(L"\n-> Nada foi selecionado...");
        return;
    }
    if (entity_kind(boundary) != KIND_LINE) {
        error_box(L"Erro:\n\n\tEsta entidade não é do tipo 'LINE'");
        return;
    }
    sds_point a, b;
    point_group(data.get(), 10, a);
    point_group(data.get(), 11, b);
    // Argument 1 projects vertically and any other argument horizontally: with boundary (0,
    // 0)-(10, 0) and argument 1, the point (4, 7) gives a line to (4, 0).
    const sds_point direction = {entry.arg == 1 ? 0.0 : 1.0, entry.arg == 1 ? 1.0 : 0.0, 0};
    sds_point from;
    while (sds_getpoint(nullptr, L"\n-> Selecione ponto externo : ", from) == RTNORM) {
        sds_point to;
        if (!meet_unbounded(from, direction, a, b, to)) continue;  // parallel: no meeting point
        // A point already on the boundary would give a zero-length line, so nothing is drawn.
        if (!same_point(from, to)) make_line(from, to);
    }
}

void cmd_lines_from_arc(const Command&) {
    sds_name picked;
    ResbufPtr data = pick(L"\n-> Selecione o arco ou círculo: ", picked);
    if (!data) {
        sds_printf(L"\n-> Nada foi selecionado...");
        return;
    }
    int kind = entity_kind(picked);
    if (kind != KIND_ARC && kind != KIND_CIRCLE) {
        error_box(L"Erro:\n\n\tEsta entidade não é um arco ou um círculo.\n\tInválido...");
        return;
    }
    sds_point centre;
    point_group(data.get(), 10, centre);
    double radius = real_group(data.get(), 40);
    // Points are asked until one prompt gets no point; after the first round only the counter is
    // reprinted on the same line.
    for (int number = 1;; ++number) {
        sds_printf(number == 1 ? L"\n-> Ponto %d" : L"\r Ponto %d", number);
        sds_point p;
        if (sds_getpoint(nullptr, L"", p) != RTNORM) break;
        // Plan distance from the centre; points inside or on the circle are skipped.
        double away = std::hypot(p[0] - centre[0], p[1] - centre[1]);
        if (!(away > radius)) continue;
        sds_point on;
        // The end on the circle lies toward the picked point, at the centre's elevation; for an
        // arc only centre and radius count, so this end may lie beyond the arc's own angles.
        sds_polar(centre, sds_angle(centre, p), radius, on);
        on[2] = centre[2];
        make_line(on, p);
    }
}

void cmd_lines_to_barrier(const Command&) {
    sds_name picked;
    ResbufPtr data = pick(L"\n-> Selecione a linha de anteparo : ", picked);
    if (!data) {
        sds_printf(L"\n-> Nada foi selecionado...");
        return;
    }
    if (entity_kind(picked) != KIND_LINE) {
        error_box(L"Erro:\n\n\tEsta entidade não é do tipo \"LINE\". Inválido!!!");
        return;
    }
    sds_point a, b;
    point_group(data.get(), 10, a);
    point_group(data.get(), 11, b);
    // The perpendicular direction of the barrier.
    const sds_point across = {-(b[1] - a[1]), b[0] - a[0], 0};
    if (std::hypot(across[0], across[1]) < kTiny) return;  // a line of no length has no direction
    sds_printf(L"\n-> Ponto 1");
    sds_point p;
    // The counter starts at 2 since point 1 was announced before the loop; the next number is
    // shown after each point whether or not a line was drawn.
    for (int number = 2; sds_getpoint(nullptr, L"", p) == RTNORM; ++number) {
        sds_point foot;
        // The barrier direction turned a quarter turn is the perpendicular: a (0, 0) and b (10, 0)
        // give across (0, 10), and p (3, 5) has its foot at (3, 0).
        if (meet_unbounded(p, across, a, b, foot) && !same_point(foot, p)) make_line(foot, p);
        sds_printf(L"\r-> Ponto %d", number);
    }
}

void cmd_lines_to_point(const Command&) {
    sds_point target;
    if (sds_getpoint(nullptr, L"\n-> Ponto de destino : ", target) != RTNORM) {
        sds_printf(L"\n-> Ponto de destino não fornecido...");
        return;
    }
    sds_printf(L"\n-> Ponto %d", 1);
    sds_point p;
    // Each point is asked with a rubber band from the target and joined straight to it.
    for (int number = 2; sds_getpoint(target, L"", p) == RTNORM; ++number) {
        make_line(target, p);
        sds_printf(L"\r-> Ponto %d", number);
    }
}

// --------------------------------------------------------------------- gap

void cmd_gap(const Command&) {
    static double gap = 0;  // remembered while the plug-in is loaded
    // Starts at 10 on first use; later calls offer the last value.
    if (!(gap > 0)) gap = 10;
    wchar_t shown[64];
    // Shown in decimal units with two places, or formatted directly when sds_rtos fails.
    if (sds_rtos(gap, 2, 2, shown, 64) != RTNORM) std::swprintf(shown, 64, L"%.2f", gap);
    std::wstring prompt = std::wstring(L"\n-> Entre com o valor da lacuna < ") + shown + L" > : ";
    double typed = 0;
    sds_initget(RSG_NOZERO | RSG_NONEG, nullptr);
    int status = sds_getreal(prompt.c_str(), &typed);
    // Enter keeps the remembered gap; any other failure ends the command.
    if (status == RTNORM) gap = typed;
    else if (status != RTNONE) return;
    sds_name line_a, line_b;
    ResbufPtr a = pick(L"\n-> Selecione linha A a preservar : ", line_a);
    if (!a) {
        sds_printf(L"\n-> Nada foi selecionado...");
        return;
    }
    if (entity_kind(line_a) != KIND_LINE) {
        error_box(L"Erro:\n\n\tPrimeira entidade não é do tipo LINE!\n\tInválido...");
        return;
    }
    ResbufPtr b = pick(L"\n-> Selecione linha B a quebrar : ", line_b);
    if (!b) {
        sds_printf(L"\n-> Nada foi selecionado...");
        return;
    }
    if (entity_kind(line_b) != KIND_LINE) {
        error_box(L"Erro:\n\n\tSegunda entidade não é do tipo LINE!\n\tInválido...");
        return;
    }
    sds_point a1, a2, b1, b2, crossing;
    point_group(a.get(), 10, a1);
    point_group(a.get(), 11, a2);
    point_group(b.get(), 10, b1);
    point_group(b.get(), 11, b2);
    // With the on-segment flag set, the lines themselves must cross, not only their extensions.
    if (sds_inters(a1, a2, b1, b2, 1, crossing) != RTNORM) {
        error_box(L"Erro:\n\n\tEstas linhas não se interceptam...\n\tInválido!");
        return;
    }
    double along = sds_angle(b1, b2);
    sds_point before, after;
    // The break points lie half the gap either side of the crossing along line B: gap 10, crossing
    // (5, 5) and B running along X give (0, 5) and (10, 5).
    sds_polar(crossing, along + kPi, gap / 2, before);
    sds_polar(crossing, along, gap / 2, after);
    sds_command(RTSTR, L"_.BREAK", RTENAME, line_b, RT3DPOINT, before, RT3DPOINT, after, RTNONE);
}

// ------------------------------------------------- start at a distance

void cmd_start_at(const Command&) {
    sds_point base;
    if (sds_getpoint(nullptr, L"\n-> Ponto base : ", base) != RTNORM) {
        sds_printf(L"\n-> Ponto base não fornecido...");
        return;
    }
    double angle = 0, distance = 0;
    if (sds_getangle(base, L"\n-> Ângulo do deslocamento : ", &angle) != RTNORM) {
        sds_printf(L"\n-> Ângulo inválido!");
        return;
    }
    if (sds_getdist(base, L"\n-> Distância do offset : ", &distance) != RTNORM) {
        sds_printf(L"\n-> Offset inválido...");
        return;
    }
    sds_initget(0, L"Circle Line Polyline");
    wchar_t kind[32] = {0};
    if (sds_getkword(L"\n-> Entidade < Circle Line > : ", kind, 32) != RTNORM) return;
    sds_point start;
    // The start point lies `distance` away from base at the given angle.
    sds_polar(base, angle, distance, start);
    if (std::wcscmp(kind, L"Circle") == 0) {
        sds_printf(L"\n-> Digite o valor do raio ou clique um ponto...");
        // The backslash pauses the command for the user's radius or point.
        sds_command(RTSTR, L"_.CIRCLE", RT3DPOINT, start, RTSTR, L"\\", RTNONE);
    } else if (std::wcscmp(kind, L"Line") == 0) {
        sds_printf(L"\n-> Clique o ponto final da linha...");
        // After the paused end point, the empty string ends the LINE command.
        sds_command(RTSTR, L"_.LINE", RT3DPOINT, start, RTSTR, L"\\", RTSTR, L"", RTNONE);
    }
}

// ------------------------------------------------ move to a new distance

void cmd_move_to_distance(const Command&) {
    sds_point origin, reference;
    if (sds_getpoint(nullptr, L"\n-> Ponto de origem : ", origin) != RTNORM) {
        sds_printf(L"\n-> Ponto de origem não fornecido...");
        return;
    }
    if (sds_getpoint(origin, L"\n-> Ponto de referência : ", reference) != RTNORM) {
        sds_printf(L"\r-> Ponto de referência não fornecido...");
        return;
    }
    sds_printf(L"\n-> Selecione entidades a ajustar distância : ");
    SelectionSet set;
    long count = 0;
    if (sds_ssget(nullptr, nullptr, nullptr, nullptr, set.name) != RTNORM) {
        sds_printf(L"\n-> Entidade(s) não selecionada(s)...");
        return;
    }
    set.held = true;
    if (sds_sslength(set.name, &count) != RTNORM || count == 0) {
        sds_printf(L"\n-> Entidade(s) não selecionada(s)...");
        return;
    }
    double wanted = 0;
    if (sds_getdist(origin, L"\n-> Nova distância do ponto de origem : ", &wanted) != RTNORM) {
        sds_printf(L"\r-> Erro: nova distância do ponto de origem não fornecida...");
        return;
    }
    sds_point to;
    // The move runs along origin-reference by the wanted distance minus the present one: reference
    // at 30 and 50 wanted gives a move of 20 away from origin; a smaller wanted distance moves
    // back toward it.
    sds_polar(origin, sds_angle(origin, reference), wanted - sds_distance(origin, reference), to);
    // The displacement stays in plan, at the origin's elevation.
    to[2] = origin[2];
    sds_command(RTSTR, L"_.MOVE", RTPICKS, set.name, RTSTR, L"", RT3DPOINT, origin, RT3DPOINT, to, RTNONE);
}

// ------------------------------------------------- copies along an angle

void cmd_copies_along(const Command&) {
    SelectionSet set;
    long count = 0;
    if (sds_ssget(nullptr, nullptr, nullptr, nullptr, set.name) != RTNORM) {
        sds_printf(L"\n-> Nada foi selecionado...");
        return;
    }
    set.held = true;
    if (sds_sslength(set.name, &count) != RTNORM || count == 0) {
        sds_printf(L"\n-> Nada foi selecionado...");
        return;
    }
    double angle = 0, step = 0;
    if (sds_getangle(nullptr, L"\n-> Ângulo de deslocamento : ", &angle) != RTNORM) {
        sds_printf(L"\n-> Erro: ângulo de deslocamento recusado...");
        return;
    }
    sds_initget(RSG_NONULL | RSG_NOZERO, nullptr);
    if (sds_getdist(nullptr, L"\n-> Distância entre as cópias : ", &step) != RTNORM) {
        sds_printf(L"\n-> Erro: Distância entre cópias recusadas...");
        return;
    }
    int copies = 0;
    sds_initget(RSG_NONULL | RSG_NOZERO, nullptr);
    if (sds_getint(L"\n-> Número de cópias : ", &copies) != RTNORM) {
        sds_printf(L"\n-> Erro: Número de cópias recusado...");
        return;
    }
    const sds_point origin = {0, 0, 0};
    // Copy k goes k steps along the angle: step 5 at 0° and 3 copies give offsets 5, 10 and 15; a
    // negative count makes none.
    for (int k = 1; k <= copies; ++k) {
        sds_point to;
        sds_polar(origin, angle, k * step, to);
        // A failed copy stops the remaining ones.
        if (sds_command(RTSTR, L"_.COPY", RTPICKS, set.name, RTSTR, L"", RT3DPOINT, origin, RT3DPOINT, to, RTNONE) !=
            RTNORM)
            break;
    }
}

// ---------------------------------------------------- crossed rectangles

void cmd_crossed_rectangles(const Command&) {
    sds_printf(L"\n");
    // Layer P1 is made ready once, only after the first rectangle is complete.
    bool layer_ready = false;
    for (int number = 1;; ++number) {
        wchar_t prompt[128];
        std::swprintf(prompt, 128, L"\r-> Vértice A do retângulo %d < Enter para encerrar > : ", number);
        sds_point a, c;
        if (sds_getpoint(nullptr, prompt, a) != RTNORM) return;
        // No corner asks again; Esc ends the command.
        int status;
        // Statuses other than cancel and error, such as Enter, ask for the corner again.
        while ((status = sds_getcorner(a, L"\n-> Vértice oposto ", c)) != RTNORM)
            if (status == RTCAN || status == RTERROR) return;
        if (!layer_ready) {
            ensure_layer(L"P1", 1);
            layer_ready = true;
        }
        // b and d are the other two corners at a's elevation; the two lines drawn are the
        // diagonals a-c and b-d, on layer P1.
        sds_point b = {c[0], a[1], a[2]}, d = {a[0], c[1], a[2]};
        for (auto [from, to] : {std::pair<const double*, const double*>{a, c}, {b, d}}) {
            ResbufPtr list(sds_buildlist(RTDXF0, L"LINE", 8, L"P1", 10, from, 11, to, RTNONE));
            if (list) sds_entmake(list.get());
        }
    }
}

// ----------------------------------------------------------------- circles

void cmd_circles(const Command& entry) {
    double radius = entry.arg;
    // -999 marks the case where the radius is asked for; any other argument is the radius itself.
    if (entry.arg == -999) {
        sds_initget(RSG_NONULL | RSG_NOZERO | RSG_NONEG, nullptr);
        if (sds_getreal(L"\n-> Valor do raio : ", &radius) != RTNORM) return;
    }
    for (int number = 1;; ++number) {
        wchar_t prompt[64];
        std::swprintf(prompt, 64, L"\r-> Ponto para círculo %d : ", number);
        sds_point centre;
        // Each point gets a circle until a prompt gets no point; the counter rewrites the same
        // prompt line.
        if (sds_getpoint(nullptr, prompt, centre) != RTNORM) return;
        ResbufPtr list(sds_buildlist(RTDXF0, L"CIRCLE", 10, centre, 40, radius, RTNONE));
        if (!list) {
            warning_box(L"Erro:\n\n\tNão foi possível alocar memória...");
            return;
        }
        sds_entmake(list.get());
    }
}

// ------------------------------------------------------------ length texts

void cmd_length_texts(const Command&) {
    sds_printf(L"\n-> Selecione as linhas para inserir medidas : ");
    SelectionSet set;
    if (!select_type(set, L"LINE")) {
        error_box(L"Atenção:\n\n\tLinhas não selecionadas...\t");
        return;
    }
    double height = 0;
    // Enter, a failed prompt or a non-positive value all fall back to 12.5.
    if (sds_getreal(L"\n-> Entre com a altura da fonte < 12.5 >: ", &height) != RTNORM || !(height > 0)) height = 12.5;
    double total = 0;
    long count = for_each_entity(set, [&](const sds_resbuf* data) {
        sds_point a, b;
        point_group(data, 10, a);
        point_group(data, 11, b);
        double length = sds_distance(a, b);
        total += length;
        wchar_t value[64];
        // A length that cannot be formatted gets no text but still counts in the total.
        if (sds_rtos(length, 2, 2, value, 64) != RTNORM) return;
        double along = sds_angle(a, b);
        sds_point middle = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}, at;
        sds_polar(middle, along + kPi / 2, height, at);  // on the line's left side
        at[2] = middle[2];
        double rotation = along;
        // Directions between about 90° and 270° are turned half a turn so the text never reads
        // upside down: a line from (10, 0) to (0, 0) has angle pi and is written at 0.
        if (rotation > 1.5708 && rotation < 4.71239) rotation = std::fmod(rotation + kPi, 2 * kPi);  // upright
        // Alignment 72 = 1 and 73 = 2 centre the text on point 11, so its middle sits at `at`.
        ResbufPtr text(sds_buildlist(RTDXF0, L"TEXT", 10, at, 11, at, 40, height, 1, value, 50, rotation, 72, 1, 73, 2,
                                     RTNONE));
        if (text) sds_entmake(text.get());
    });
    sds_printf(L"\n-> %d linhas selecionadas. Comprimento total igual a %f unidades/desenho.", int(count), total);
}

// -------------------------------------------------------------- floor hatch

void cmd_floor_hatch(const Command&) {
    static double tile_cm = 40;  // remembered while the plug-in is loaded
    // -999 marks that no unit was chosen yet, which opens the units dialog first.
    if (unit_factor == -999) units_dialog();
    if (!(unit_factor > 0)) return;  // no unit chosen: no spacing can be worked out
    wchar_t prompt[160];
    std::swprintf(prompt, 160, L"\n-> Especifique o tamanho da cerâmica, em centímetros < %.2f > : ", tile_cm);
    double size = 0;
    int status = sds_getreal(prompt, &size);
    if (status == RTNORM) {
        // Sizes below 5 cm are replaced by 40 after a warning; Enter keeps the remembered size.
        if (size < 5) {
            warning_box(L"Erro:\n\n\tTamanho mínimo é igual a 5 centímetros...\t\n\tAdotando valor inicial de 40 "
                        L"centímetros...");
            size = 40;
        }
        tile_cm = size;
    } else if (status != RTNONE) {
        return;
    }
    // Centimetres times the unit factor give drawing units: 40 cm with a factor of 0.01 gives 0.4.
    double spacing = tile_cm * unit_factor;
    sds_printf(L"\n-> Selecione SÒMENTE polilinhas fechadas e/ou círculos para a hachura...");
    // Lightweight and old-style polylines whose group 70 equals 1, or any circle.
    ResbufPtr filter(sds_buildlist(-4, L"<OR", -4, L"<AND", RTDXF0, L"LWPOLYLINE", 70, 1, -4, L"AND>", -4, L"<AND",
                                   RTDXF0, L"POLYLINE", 70, 1, -4, L"AND>", RTDXF0, L"CIRCLE", -4, L"OR>", RTNONE));
    SelectionSet set;
    long count = 0;
    if (!filter || sds_ssget(nullptr, nullptr, nullptr, filter.get(), set.name) != RTNORM) {
        sds_printf(L"\n-> Erro, tente novamente...");
        return;
    }
    set.held = true;
    if (sds_sslength(set.name, &count) != RTNORM || count == 0) {
        sds_printf(L"\n-> Erro, tente novamente...");
        return;
    }
    // User-defined hatch at angle 0 with the tile spacing; YES asks for double hatching, so
    // crossed lines form square tiles, and the two empty strings end the selection and the
    // command.
    sds_command(RTSTR, L"_.-HATCH", RTSTR, L"_PROPERTIES", RTSTR, L"_USER", RTREAL, 0.0, RTREAL, spacing, RTSTR, L"YES",
                RTSTR, L"_SELECT", RTPICKS, set.name, RTSTR, L"", RTSTR, L"", RTNONE);
}

// ----------------------------------------------------------------- bisector

void cmd_bisector(const Command&) {
    sds_name first, second;
    ResbufPtr one = pick(L"\n-> Selecione primeira linha : ", first);
    if (!one) {
        sds_printf(L"\n-> Primeira linha não selecionada...");
        return;
    }
    if (entity_kind(first) != KIND_LINE) {
        sds_printf(L"\n-> Erro: Esta entidade não é do tipo 'LINE'");
        return;
    }
    ResbufPtr two = pick(L"\n-> Selecione a segunda linha : ", second);
    if (!two) {
        sds_printf(L"\n-> Segunda linha não selecionada...");
        return;
    }
    if (entity_kind(second) != KIND_LINE) {
        sds_printf(L"\n-> Erro: Esta entidade não é do tipo 'LINE'");
        return;
    }
    sds_point a1, a2, b1, b2, crossing;
    point_group(one.get(), 10, a1);
    point_group(one.get(), 11, a2);
    point_group(two.get(), 10, b1);
    point_group(two.get(), 11, b2);
    // Flag 0 extends both lines, so they only need to be non-parallel.
    if (sds_inters(a1, a2, b1, b2, 0, crossing) != RTNORM) {
        sds_printf(L"\n-> Erro: As linhas não se interceptam...");
        return;
    }
    sds_point d, e;
    sds_polar(crossing, sds_angle(a1, a2), 200, d);
    sds_polar(crossing, sds_angle(b1, b2), 200, e);
    // d and e lie 200 units from the crossing along each line's direction; their midpoint g is on
    // one bisector, and m, its mirror through the crossing, gives a line g-m through the crossing.
    sds_point g = {(d[0] + e[0]) / 2, (d[1] + e[1]) / 2, crossing[2]};
    sds_point m = {2 * crossing[0] - g[0], 2 * crossing[1] - g[1], crossing[2]};
    // The second bisector is perpendicular to the first. Example: lines along 0° and 90° through
    // the origin give g (100, 100), m (-100, -100), p (141.4, -141.4) and q (-141.4, 141.4).
    double across = sds_angle(g, m) + kPi / 2;
    sds_point p, q;
    sds_polar(crossing, across, 200, p);
    sds_polar(crossing, across + kPi, 200, q);
    for (auto [from, to] : {std::pair<const double*, const double*>{g, m}, {p, q}}) {
        // Layer Bissetrizes, colour 5, linetype and lineweight by layer, linetype scale 1.
        ResbufPtr list(sds_buildlist(RTDXF0, L"LINE", 8, L"Bissetrizes", 62, 5, 6, L"ByLayer", 370, -1, 48, 1.0, 10,
                                     from, 11, to, RTNONE));
        if (list) sds_entmake(list.get());
    }
}

// --------------------------------------------------------- projection outline

void cmd_projection(const Command&) {
    auto projection_line = [](const sds_point from, const sds_point to) {
        // Lines go on layer Projeção with a linetype scale of 3.
        ResbufPtr list(sds_buildlist(RTDXF0, L"LINE", 8, L"Projeção", 48, 3.0, 10, from, 11, to, RTNONE));
        if (list) sds_entmake(list.get());
    };
    sds_point first, last, next;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial : ", first) != RTNORM) return;
    if (sds_getpoint(first, L"\n-> Ponto final : ", last) != RTNORM) return;
    projection_line(first, last);
    while (sds_getpoint(last, L"\n-> Próximo ponto : ", next) == RTNORM) {
        projection_line(last, next);
        // Each segment starts where the previous one ended.
        copy_point(next, last);
    }
    // The outline is closed whenever it ends away from its start, a single segment included
    // (which gives the segment and its way back).
    if (!same_point(first, last)) projection_line(last, first);
}
