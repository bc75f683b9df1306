// balao: a numbered balloon with an arrow leader; balaohq: a speech balloon; seta1, seta2: straight
// arrows; seta0: a section or view arrow block chosen in a dialog; rcloud: a revision mark of
// arcs; tze, t45, t90: texts turned to a fixed angle.
#include <algorithm>
#include <cmath>
#include <string>

#include "annotation/marks.h"
#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

// Remembered while the plug-in stays loaded.
double balloon_height = 12.5;
// Holds the key of the last clicked arrow tile. cmd_seta0 uses it both to re-select that tile and
// to look up the entry in kArrowTypes; a key that matches no entry falls back to entry 3, "D".
std::wstring arrow_type = L"D";
// Holds the key of the last clicked unit tile. It also serves as a number: text_real turns "1.00"
// into scale 1, "10.0" into 10 and "0.01" into 0.01.
std::wstring arrow_unit = L"1.00";
// Cleared at every start of seta0.
std::wstring arrow_t1, arrow_t2;

constexpr const wchar_t* kArrowDialogFile = L"C:/Quintavelo/Dlg/Telmora-004.dcl";

// Links a dialog tile key to the block that is inserted and the rotation handed to
// insert_with_values.
struct ArrowType {
    const wchar_t* key;
    const wchar_t* block;
    double rotation;  // degrees
};
// Keys A–C use Telmora_SETA2 and D–F use Telmora_SETA1, each turned -45, 0 or 45 degrees. Entry 3
// is the fallback in cmd_seta0, so the order matters.
constexpr ArrowType kArrowTypes[] = {
    {L"A", L"Telmora_SETA2", -45}, {L"B", L"Telmora_SETA2", 0}, {L"C", L"Telmora_SETA2", 45},
    {L"D", L"Telmora_SETA1", 45},  {L"E", L"Telmora_SETA1", 0}, {L"F", L"Telmora_SETA1", -45},
};

// The point at a distance from `from` towards `to` (along the X axis when they coincide).
void towards(const sds_point from, const sds_point to, double distance, sds_point out) {
    // sds_angle runs as an argument, before sds_polar writes out. Callers can therefore pass the
    // same array as to and out, as towards(p, q, d, q) does.
    sds_polar(from, sds_angle(from, to), distance, out);
}

}  // namespace

// ------------------------------------------------------------------ balao

void cmd_balao(const Command&) {
    sds_point p, q;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do balão : ", p) != RTNORM) {
        sds_printf(L"\n-> Ponto não fornecido...");
        return;
    }
    // Esc leaves the command. ENTER, an error or an answer of zero or less keeps the remembered
    // height.
    sds_printf(L"\n-> Altura atual da fonte < %.3f >", balloon_height);
    double answer = 0;
    const int height_status = sds_getreal(L" : Nova altura ou ENTER : ", &answer);
    if (height_status == RTCAN) return;
    if (height_status == RTNORM && answer > 0) balloon_height = answer;
    // Every size in the balloon is a multiple of g.
    const double g = balloon_height;

    std::wstring label;
    // Asks again until the label is not empty. Any answer other than RTNORM leaves without drawing
    // anything.
    while (label.empty())
        if (ask_text(false, L"\n-> Texto (até 3 caracteres) : ", 3, &label) != RTNORM) return;

    if (sds_getpoint(p, L"\n-> Ponto para alinhamento : ", q) != RTNORM) {
        sds_printf(L"\n-> Ponto de alinhamento não fornecido...");
        return;
    }
    // Sets a minimum leader length of 4.5g. With g = 12.5, an alignment point closer than 56.25 is
    // moved to 56.25 from p in the same direction.
    if (sds_distance(p, q) < 4.5 * g) towards(p, q, 4.5 * g, q);

    // r lies g along the leader from p, and s lies 1.5g before q.
    const double a = sds_angle(p, q), dx = std::cos(a), dy = std::sin(a);
    const double rx = p[0] + g * dx, ry = p[1] + g * dy;
    const double sx = q[0] - 1.5 * g * dx, sy = q[1] - 1.5 * g * dy;
    // The last three vertices are s, the point 3g past s and s again. q is the midpoint between s
    // and the far point, so these vertices lie on a circle of diameter 3g centred on q, and the
    // label sits in that circle.
    const MarkVertex vertices[] = {
        {p[0], p[1], 0, g / 3, 0},
        {rx, ry},
        {sx, sy, 0, 0, 1},
        {sx + 3 * g * dx, sy + 3 * g * dy, 0, 0, 1},
        {sx, sy},
    };
    // If the leader is not made, the label is not made either.
    if (!make_lwpolyline(L"Texto", vertices, 5, false)) return;
    EntityList text;
    text.text(RTDXF0, L"TEXT");
    text.text(8, L"Texto");
    const sds_point origin{0, 0, 0};
    // Justification 72 = 1 (centre) and 73 = 2 (middle) make DXF place the text by group 11, so
    // the origin at group 10 only fills a required group.
    text.point(10, origin);
    text.point(11, q);
    text.real(40, g);
    text.real(50, 0.0);
    text.integer(72, 1);
    text.integer(73, 2);
    text.text(1, label.c_str());
    text.make();
}

// ------------------------------------------------------------------ balaohq

void cmd_balaohq(const Command&) {
    sds_point a, c;
    if (sds_getpoint(nullptr, L"\n-> Vértice A do balão : ", a) != RTNORM) {
        sds_printf(L"\n-> Vértice A não fornecido...");
        return;
    }
    if (sds_getcorner(a, L"\n-> Vértice oposto do balão : ", c) != RTNORM) {
        sds_printf(L"\n-> Vértice oposto não fornecido...");
        return;
    }
    // k is the shorter side and r = k/8 is the corner radius. For w = 80 and h = 40: k = 40 and r
    // = 5.
    const double w = std::fabs(a[0] - c[0]), h = std::fabs(a[1] - c[1]);
    const double k = std::min(w, h), r = k / 8;
    // Unit steps from A towards C's column (sx) and towards C's row (sy).
    const double sx = c[0] >= a[0] ? 1 : -1, sy = c[1] >= a[1] ? 1 : -1;
    // True when A→B→C turns clockwise, that is, C lies right of and below A, or left of and above
    // A. The negative bulge then bends the corner arcs the same way.
    const bool clockwise = (c[0] > a[0] && a[1] > c[1]) || (c[0] < a[0] && a[1] < c[1]);
    // 0.414213562 is tan(22.5°), the bulge of a quarter-circle arc. These arcs round the corners
    // with radius r.
    const double q = clockwise ? -0.414213562 : 0.414213562;
    // B sits in C's column on A's row, and D in A's column on C's row.
    const double bx = c[0], by = a[1], dx = a[0], dy = c[1];
    // The outline starts r in from A along the top edge. It dips to a tail point 0.75k beyond A's
    // row, away from C, and comes back at the middle of that edge. It then rounds corners B, C and
    // D and closes with the arc into A.
    const double vertices[11][3] = {
        {a[0] + sx * r, a[1], 0},
        {a[0] + sx * w / 4, a[1], 0},
        {a[0], a[1] - sy * 0.75 * k, 0},
        {a[0] + sx * w / 2, a[1], 0},
        {bx - sx * r, by, q},
        {bx, by + sy * r, 0},
        {c[0], c[1] - sy * r, q},
        {c[0] - sx * r, c[1], 0},
        {dx + sx * r, dy, q},
        {dx, dy - sy * r, 0},
        {a[0], a[1] + sy * r, q},
    };
    {
        const sds_point origin{0, 0, 0};
        // An old-style POLYLINE: 66 = 1 announces the VERTEX entities that follow, and 70 = 1
        // closes it. The header, the vertices and the SEQEND must be made in that order.
        ResbufPtr head(sds_buildlist(RTDXF0, L"POLYLINE", 8, L"Texto", 66, 1, 10, origin, 48, 1.0, 60, 0, 70, 1, 40,
                                     0.0, 41, 0.0, RTNONE));
        if (!head || sds_entmake(head.get()) != RTNORM) return;
    }
    for (const auto& v : vertices) {
        // Every vertex takes A's Z, and each vertex's bulge goes in group 42.
        const sds_point at{v[0], v[1], a[2]};
        ResbufPtr vertex(sds_buildlist(RTDXF0, L"VERTEX", 8, L"Texto", 10, at, 40, 0.0, 41, 0.0, 42, v[2], RTNONE));
        if (!vertex || sds_entmake(vertex.get()) != RTNORM) return;
    }
    ResbufPtr end(sds_buildlist(RTDXF0, L"SEQEND", RTNONE));
    if (end) sds_entmake(end.get());
}

// ------------------------------------------------------------------ seta1, seta2

void cmd_arrow(const Command& entry) {
    double u;
    // If marks_unit fails, the command does nothing. Otherwise the head is 18u long and 4.5u wide.
    if (!marks_unit(&u)) return;
    const double head = 18 * u, width = 4.5 * u;
    sds_point p, q;
    // Draws one arrow per origin point and stops when no origin is given. A missed end point only
    // asks for a new origin.
    while (sds_getpoint(nullptr, L"\n-> Ponto de origem da seta : ", p) == RTNORM) {
        if (sds_getpoint(p, L"\n-> Ponto final da seta : ", q) != RTNORM) continue;
        // The arrow is at least 27u long, so the 18u head leaves a shaft.
        if (sds_distance(p, q) < 1.5 * head) towards(p, q, 1.5 * head, q);
        const double a = sds_angle(p, q), dx = std::cos(a), dy = std::sin(a);
        // Argument 1 puts the head segment at the start p. Any other value puts it at the end so
        // that it finishes at q.
        if (entry.arg == 1) {
            const MarkVertex v[] = {{p[0], p[1], 0, width, 0}, {p[0] + head * dx, p[1] + head * dy}, {q[0], q[1]}};
            if (!make_lwpolyline(L"Texto", v, 3, false)) return;
        } else {
            const MarkVertex v[] = {{p[0], p[1]}, {q[0] - head * dx, q[1] - head * dy, width, 0, 0}, {q[0], q[1]}};
            if (!make_lwpolyline(L"Texto", v, 3, false)) return;
        }
    }
}

// ------------------------------------------------------------------ seta0

namespace {

void arrow_type_clicked(sds_callback_packet* packet) {
    // The buffer of four units holds the single-letter keys A–F.
    wchar_t key[4] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 4) == RTNORM) arrow_type = key;
}

void arrow_unit_clicked(sds_callback_packet* packet) {
    wchar_t key[8] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 8) == RTNORM) arrow_unit = key;
}

// If T1 or T2 is empty, an error shows and the dialog stays open. Otherwise the texts are kept and
// the dialog closes with status 1.
void arrow_accept(sds_callback_packet* packet) {
    const std::wstring t1 = tile_text(packet->dialog, L"T1", 3), t2 = tile_text(packet->dialog, L"T2", 5);
    if (t1.empty() || t2.empty()) {
        error_box(L"Erro:\n\n\tEntre com os valores dos campos T1 e T2");
        return;
    }
    arrow_t1 = t1;
    arrow_t2 = t2;
    dlg_done_dialog(packet->dialog, 1);
}

void arrow_picture(sds_hdlg dialog, const wchar_t* key, const wchar_t* slide, int w, int h) {
    // The image must be drawn between dlg_start_image and dlg_end_image. If the start fails,
    // nothing is drawn and the image is not ended.
    if (dlg_start_image(dialog, key) != RTNORM) return;
    dlg_slide_image(0, 0, w, h, slide);
    frame_image_tile(w, h);
    dlg_end_image();
}

}  // namespace

void cmd_seta0(const Command&) {
    arrow_t1.clear();
    arrow_t2.clear();
    const int status = run_dialog({kArrowDialogFile, L"seta", L"Setas"}, [](sds_hdlg dialog) {
        for (int n = 1; n <= 6; ++n) {
            const std::wstring key = std::to_wstring(n);
            const std::wstring slide = L"C:/Quintavelo/Sld/Seta" + key + L".sld";
            // Tiles "1" to "6" each show the slide of the same number.
            arrow_picture(dialog, key.c_str(), slide.c_str(), 83, 77);
        }
        arrow_picture(dialog, L"v", L"C:/Quintavelo/Sld/Setav.sld", 167, 161);
        // The remembered values are tile keys, so setting each one to "1" re-selects the last
        // choice.
        dlg_set_tile(dialog, arrow_type.c_str(), L"1");
        dlg_set_tile(dialog, arrow_unit.c_str(), L"1");
        for (const ArrowType& t : kArrowTypes) dlg_action_tile(dialog, t.key, arrow_type_clicked);
        for (const wchar_t* key : {L"10.0", L"1.00", L"0.01"}) dlg_action_tile(dialog, key, arrow_unit_clicked);
        dlg_set_tile(dialog, L"T1", L"");
        dlg_set_tile(dialog, L"T2", L"");
        dlg_action_tile(dialog, L"accept", arrow_accept);
    });
    if (!dialog_accepted(status)) return;
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        return;
    }
    const ArrowType* type = &kArrowTypes[3];
    for (const ArrowType& t : kArrowTypes)
        if (arrow_type == t.key) type = &t;
    const std::wstring file = std::wstring(L"C:/Quintavelo\\blo\\") + type->block + L".dwg";
    // The unit key doubles as the X and Y scale of the insertion.
    const double scale = text_real(arrow_unit.c_str());
    // A block already defined in the drawing is inserted by name; otherwise the .dwg file is used.
    // T1 and T2 are passed in that order.
    insert_with_values(block_defined(type->block) ? type->block : file.c_str(), at, scale, scale, type->rotation,
                       {arrow_t1.c_str(), arrow_t2.c_str()});
}

// ------------------------------------------------------------------ rcloud

void cmd_rcloud(const Command&) {
    const short blipmode = short(get_real_var(L"BLIPMODE", 0));
    // BLIPMODE is 1 while points are picked and is restored on every path out.
    set_short_var(L"BLIPMODE", 1);
    sds_point start, previous, next;
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial da marca de revisão : ", start) != RTNORM) {
        set_short_var(L"BLIPMODE", blipmode);
        return;
    }
    std::copy(start, start + 3, previous);
    bool open = false;  // the header and the first vertex are written
    int written = 0;    // vertices after the start
    // The header is written only after the second point, so a lone start point writes nothing.
    // Each vertex gets bulge 0.6, so the mark is drawn as arcs.
    while (sds_getpoint(previous, L"\n-> Próximo vértice : ", next) == RTNORM) {
        if (!open) {
            ensure_layer(L"Observações", 80);
            ResbufPtr head(sds_buildlist(RTDXF0, L"POLYLINE", 8, L"Observações", 66, 1, 70, 1, 40, 0.0, 41, 0.0,
                                         RTNONE));
            ResbufPtr first(sds_buildlist(RTDXF0, L"VERTEX", 8, L"Observações", 10, start, 42, 0.6, RTNONE));
            // If the header fails, open stays false and no SEQEND follows.
            if (!head || !first || sds_entmake(head.get()) != RTNORM) break;
            // open is set before the first vertex is made, so a failure there still ends the
            // sequence.
            open = true;
            if (sds_entmake(first.get()) != RTNORM) break;
        }
        ResbufPtr vertex(sds_buildlist(RTDXF0, L"VERTEX", 8, L"Observações", 10, next, 42, 0.6, RTNONE));
        if (!vertex || sds_entmake(vertex.get()) != RTNORM) break;
        ++written;
        std::copy(next, next + 3, previous);
    }
    if (open) {
        // Ends the polyline (the host refuses one without vertices and drops what was begun).
        ResbufPtr end(sds_buildlist(RTDXF0, L"SEQEND", RTNONE));
        // The entity is updated only if at least one vertex was added after the start.
        if (end && sds_entmake(end.get()) == RTNORM && written > 0) {
            sds_name last;
            if (sds_entlast(last) == RTNORM) sds_entupd(last);
        }
    }
    set_short_var(L"BLIPMODE", blipmode);
}

// ------------------------------------------------------------------ tze, t45, t90

void cmd_text_angle(const Command& entry) {
    // An argument of 45 gives π/4, 90 gives π/2, and anything else gives 0.
    const double angle = entry.arg == 45 ? M_PI / 4 : entry.arg == 90 ? M_PI / 2 : 0.0;
    sds_printf(L"\n-> Selecione textos a mudar para zero graus : ");
    SelectionSet texts;
    {
        // Only TEXT entities can be selected.
        ResbufPtr filter(sds_buildlist(RTDXF0, L"TEXT", RTNONE));
        texts.held = sds_ssget(nullptr, nullptr, nullptr, filter.get(), texts.name) == RTNORM;
    }
    if (!texts.held) {
        error_box(L"Erro:\n\n\tNenhum texto foi selecionado...");
        return;
    }
    // Group 50 is the text rotation, in radians.
    set_text_group(texts.name, 50, angle);
}
