// notas: a note with an arrow leader; p1 ... p5 and j1 ... j5: door and window codes in a circle
// (what the schedules count); alte: a text turned along a vector; nal: one height for many texts.
#include <cmath>
#include <cstdio>
#include <string>

#include "annotation/marks.h"
#include "architecture/arch_support.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

// The fixed height of the current text style; 10 when the style has none.
double style_height() {
    // Reads the current style's table record. A missing record or a fixed height of 0 (a
    // variable-height style) gives 10.
    const std::wstring style = get_string_var(L"TEXTSTYLE");
    ResbufPtr record(sds_tblsearch(L"STYLE", style.c_str(), 0));
    const sds_resbuf* height = find_group(record.get(), 40);
    if (height && height->resval.rreal != 0) return height->resval.rreal;
    return 10;
}

}  // namespace

void cmd_notas(const Command&) {
    // This one height sets the arrowhead's length, its width (0.3 times it) and the note's text
    // height.
    const double a = style_height();
    sds_printf(L"\n-> Altura da fonte será de %f", a);
    sds_point p, q;
    if (sds_getpoint(nullptr, L"\n-> Ponto de origem : ", p) != RTNORM) {
        sds_printf(L"\n-> Ponto de origem não fornecido...");
        return;
    }
    if (sds_getpoint(p, L"\n-> Ponto final : ", q) != RTNORM) {
        sds_printf(L"\n-> Ponto final não fornecido...");
        return;
    }
    std::wstring note;
    // Esc here ends the command before anything is drawn. A note longer than 500 characters is
    // cut.
    if (ask_text(true, L"\n-> Texto : ", 500, &note) != RTNORM) return;

    const double angle = sds_angle(p, q);
    sds_point r;
    // `r` lies one text height along the leader. The polyline widens from 0 to 0.3a between p and
    // r, then runs at zero width to q. With a = 10 the head is 10 long and 3 wide.
    sds_polar(p, angle, a, r);
    sds_name before;
    // The newest entity is taken before and after PLINE to confirm that the leader was made.
    if (sds_entlast(before) != RTNORM) before[0] = before[1] = 0;
    if (sds_command(RTSTR, L"_.PLINE", RT3DPOINT, p, RTSTR, L"WIDTH", RTREAL, 0.0, RTREAL, 0.3 * a, RT3DPOINT, r,
                    RTSTR, L"WIDTH", RTREAL, 0.0, RTREAL, 0.0, RT3DPOINT, q, RTSTR, L"", RTNONE) != RTNORM)
        return;
    sds_name leader;
    if (sds_entlast(leader) != RTNORM || (leader[0] == before[0] && leader[1] == before[1])) return;

    // An empty note leaves only the leader.
    if (!note.empty()) {
        EntityList text;
        text.text(RTDXF0, L"TEXT");
        text.text(8, L"Texto");
        text.real(40, a);
        text.real(50, 0.0);
        text.text(1, note.c_str());
        if (angle > 1.5707963267948966 && angle < 4.71238898038469) {
            // Leftwards: the note ends a text height before the leader's end.
            const sds_point at{q[0] - a, q[1], q[2]};
            text.point(10, at);
            text.point(11, at);
            text.integer(72, 2);
            text.integer(73, 2);
        } else {
            // Rightwards or vertical: the note starts one text height past the leader's end, with
            // default left and baseline alignment.
            const sds_point at{q[0] + a, q[1], q[2]};
            text.point(10, at);
            text.integer(72, 0);
            text.integer(73, 0);
        }
        text.make();
    }
    ensure_layer(L"Texto", 11);
    // The leader was drawn on the current layer, and CHPROP moves it to Texto.
    sds_command(RTSTR, L"_.CHPROP", RTENAME, leader, RTSTR, L"", RTSTR, L"LAYER", RTSTR, L"Texto", RTSTR, L"", RTNONE);
}

void cmd_opening_marker(const Command& entry) {
    // For example, arg 32 gives number 3 and kind J. Any remainder other than 1 gives J.
    const int number = entry.arg / 10;
    const wchar_t kind = entry.arg % 10 == 1 ? L'P' : L'J';
    double u;
    if (!marks_unit(&u)) return;
    wchar_t code[8];
    std::swprintf(code, 8, L"%lc%d", kind, number);
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Selecione ponto 1 : ", at) != RTNORM) return;
    // Each round draws at the current point and then asks for the next. `n` only numbers the
    // prompt.
    for (int n = 2;; ++n) {
        EntityList circle;
        circle.text(RTDXF0, L"CIRCLE");
        circle.text(8, L"Texto");
        circle.point(10, at);
        // The circle radius is 12.5 units and the text height is 10 units. Alignment 1/2 (centre,
        // middle) at point 11 centres the code on the circle's centre.
        circle.real(40, 12.5 * u);
        if (!circle.make()) return;
        EntityList text;
        text.text(RTDXF0, L"TEXT");
        text.text(1, code);
        text.text(8, L"Texto");
        const sds_point base{at[0] - 10 * u, at[1] - 6.25 * u, at[2]};
        text.point(10, base);
        text.point(11, at);
        text.real(40, 10 * u);
        text.real(50, 0.0);
        text.integer(72, 1);
        text.integer(73, 2);
        if (!text.make()) return;
        wchar_t prompt[96];
        std::swprintf(prompt, 96, L"\r-> Selecione ponto %d ou tecle Enter para encerrar : ", n);
        if (sds_getpoint(nullptr, prompt, at) != RTNORM) return;
    }
}

void cmd_alte(const Command&) {
    sds_point a, b;
    if (sds_getpoint(nullptr, L"\n-> Ponto A do vetor de alinhamento : ", a) != RTNORM) {
        sds_printf(L"\n-> Ponto A não fornecido...");
        return;
    }
    if (sds_getpoint(a, L"\n-> Ponto B do vetor de alinhamento : ", b) != RTNORM) {
        sds_printf(L"\n-> Ponto B não fornecido...");
        return;
    }
    sds_name text;
    sds_point picked;
    if (sds_entsel(L"\n-> Selecione texto a alinhar : ", text, picked) != RTNORM) {
        sds_printf(L"\n-> Nada foi selecionado...");
        return;
    }
    if (entity_kind(text) != KIND_TEXT) {
        error_box(L"Erro:\n\n\tEsta entidade não do tipo TEXT!\t");
        return;
    }
    ResbufPtr data(sds_entget(text));
    // Group 50 (rotation) is set to the vector's angle in radians and is added when missing. The
    // text's position is not changed.
    if (!data || !set_real_group(data.get(), 50, sds_angle(a, b))) return;
    // Redraws the text only when the modification was accepted.
    if (sds_entmod(data.get()) == RTNORM) sds_entupd(text);
}

void cmd_nal(const Command&) {
    SelectionSet texts;
    {
        ResbufPtr filter(sds_buildlist(RTDXF0, L"TEXT", RTNONE));
        // Only TEXT entities are selected. The inner scope releases the filter list once the set
        // is taken.
        texts.held = sds_ssget(nullptr, nullptr, nullptr, filter.get(), texts.name) == RTNORM;
    }
    if (!texts.held) {
        sds_printf(L"Erro:\n-> Nenhum texto foi selecionado...");
        return;
    }
    double height = 0;
    // A cancelled answer and a non-positive height both end with the same error.
    if (sds_getreal(L"\n-> Altura desejada para os textos : ", &height) != RTNORM || !(height > 0)) {
        error_box(L"Erro:\n\n\tAltura para textos não pode ser igual ou menor que zero!!!\t");
        return;
    }
    set_text_group(texts.name, 40, height);
}
