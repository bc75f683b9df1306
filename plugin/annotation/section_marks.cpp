// lcorte: the pair of section-cut marks at two points of a plan; lcorte2: a section line with an
// identification mark at each end; cai: a text with an arrow that points the way (up or down a
// stair); Telmora__cotah: an aligned dimension for the Lisp programs.
#include <cmath>
#include <string>

#include "annotation/marks.h"
#include "architecture/arch_support.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

// Remembered by cai while the plug-in stays loaded.
double arrow_text_height = 10.0;
std::wstring arrow_text = L"Desce";

// Multiplying by this converts the host's radians to degrees. For example, an angle of pi/2
// becomes 90.
constexpr double kDegrees = 180.0 / M_PI;

}  // namespace

// ------------------------------------------------------------------ lcorte

void cmd_lcorte(const Command&) {
    double u;
    // The unit factor scales both marks and the minimum distance. When it cannot be obtained the
    // command ends at once.
    if (!marks_unit(&u)) return;
    sds_point a, b;
    if (sds_getpoint(nullptr, L"\n-> Ponto referencial esquerdo : ", a) != RTNORM) {
        sds_printf(L"\n-> Ponto A não fornecido...");
        return;
    }
    if (sds_getpoint(a, L"\n-> Ponto referencial direito : ", b) != RTNORM) {
        sds_printf(L"\n-> Ponto B não fornecido...");
        return;
    }
    // Both marks share the direction from A to B, expressed in degrees.
    const double rotation = sds_angle(a, b) * kDegrees;
    // The points must be at least 250 units apart. For example, with u = 0.1 the limit is 25
    // drawing units.
    if (sds_distance(a, b) < 250 * u) {
        sds_printf(L"\n-> Distância insuficiente para estes símbolos...");
        return;
    }
    wchar_t found[512];
    // Both drawing files must be found, even when the blocks are already defined in the drawing.
    if (sds_findfile(L"C:/Quintavelo/Bib/Blo/Telmora-CL.dwg", found, 512) != RTNORM ||
        sds_findfile(L"C:/Quintavelo/Bib/Blo/Telmora-CD.dwg", found, 512) != RTNORM) {
        sds_printf(L"\n-> Erro : Blocos necessários não encontrados!");
        return;
    }
    std::wstring id;
    if (ask_text(false, L"\n-> Entre com a identificação do corte < máximo 3 caracteres > : ", 1000, &id) != RTNORM)
        return;
    // Longer identifications are cut rather than refused, so "ABCD" becomes "ABC".
    if (id.size() > 3) {
        id.resize(3);
        sds_printf(L"\n-> Atenção: Não mais de 3 caracteres para esta rotina...");
    }
    // A block already in the drawing is inserted by name. Otherwise the drawing file is inserted,
    // which brings the block in.
    const wchar_t* left = block_defined(L"Telmora-CL") ? L"Telmora-CL" : L"C:/Quintavelo/BIB/BLO/Telmora-CL.DWG";
    const wchar_t* right = block_defined(L"Telmora-CD") ? L"Telmora-CD" : L"C:/Quintavelo/BIB/BLO/Telmora-CD.DWG";
    // The right mark is inserted only when the left one succeeded. Both carry the same
    // identification as their attribute value.
    if (insert_with_values(left, a, u, u, rotation, {id.c_str()}))
        insert_with_values(right, b, u, u, rotation, {id.c_str()});
}

// ------------------------------------------------------------------ lcorte2

void cmd_lcorte2(const Command&) {
    // The initget flags refuse zero and negative values. Enter or a cancel leaves the default of
    // 50.
    double scale = 50;
    sds_initget(RSG_NONULL | RSG_NOZERO | RSG_NONEG, nullptr);
    double answer = 0;
    if (sds_getreal(L"\n-> Informe escala de impressão = 1:", &answer) == RTNORM) scale = answer;

    // At most 16 vertices are collected. The loop ends on the first point that is not given, such
    // as when Enter is pressed.
    sds_point points[16];
    if (sds_getpoint(nullptr, L"\n-> Ponto inicial : ", points[0]) != RTNORM) {
        sds_printf(L"\n-> Ponto inicial não fornecido...");
        return;
    }
    int count = 1;
    while (count < 16) {
        if (sds_getpoint(points[count - 1], L"\n-> Próximo ponto : ", points[count]) != RTNORM) break;
        // These are only temporary vectors on screen; sds_redraw wipes them.
        sds_grdraw(points[count - 1], points[count], 6, 1);
        ++count;
    }
    std::wstring letter, sheet;
    // The sheet is asked for only when the cut letter was given. Both answers are asked even when
    // fewer than two points exist.
    const bool named = ask_text(false, L"\n-> Corte (Ideal: 1 caracter) : ", 20, &letter) == RTNORM &&
                       ask_text(false, L"\n-> Prancha (Máximo 3 caracteres) : ", 20, &sheet) == RTNORM;
    if (count < 2) return;
    if (!named) {
        sds_redraw(nullptr, 0);
        return;
    }

    // DASHDOT2 is loaded from ICADISO.LIN only when the LTYPE table lacks it.
    ResbufPtr known(sds_tblsearch(L"LTYPE", L"DASHDOT2", 0));
    if (!known)
        sds_command(RTSTR, L"LINETYPE", RTSTR, L"LOAD", RTSTR, L"DASHDOT2", RTSTR, L"ICADISO.LIN", RTSTR, L"", RTNONE);
    const std::wstring layer = get_string_var(L"CLAYER");
    // Every vertex is given the first point's elevation, so the polyline lies flat at that level.
    const double z = points[0][2];
    bool made = false;
    {
        const sds_point origin{0, 0, z};
        // Group 66 set to 1 announces the VERTEX records that follow, and group 48 sets the
        // linetype scale. For example, a scale of 50 gives 2.
        ResbufPtr head(sds_buildlist(RTDXF0, L"POLYLINE", 8, layer.c_str(), 6, L"DASHDOT2", 48, scale / 25, 66, 1, 10,
                                     origin, 70, 0, RTNONE));
        if (head && sds_entmake(head.get()) == RTNORM) {
            made = true;
            // Vertex creation stops at the first failure, and made stays false.
            for (int i = 0; made && i < count; ++i) {
                const sds_point at{points[i][0], points[i][1], z};
                ResbufPtr vertex(sds_buildlist(RTDXF0, L"VERTEX", 8, layer.c_str(), 6, L"DASHDOT2", 10, at, RTNONE));
                made = vertex && sds_entmake(vertex.get()) == RTNORM;
            }
            // Ends the sequence, which the host then checks and commits whole.
            ResbufPtr end(sds_buildlist(RTDXF0, L"SEQEND", RTNONE));
            if (!end || sds_entmake(end.get()) != RTNORM) made = false;
        }
    }
    if (made) {
        // Both ends show the block the mark's drawing defines.
        constexpr const wchar_t* kBlock = L"Brevanta_LCorte";
        // The end-mark factor for a scale of 50 is 2.5.
        const double f = scale / 20;
        // Each end mark follows its own segment: the first mark follows the first segment and the
        // last mark follows the last one.
        const double first = sds_angle(points[0], points[1]) * kDegrees;
        const double last = sds_angle(points[count - 2], points[count - 1]) * kDegrees;
        // The second mark is inserted by name, only after the first insertion leaves the block
        // defined in the drawing.
        if (insert_with_values(block_defined(kBlock) ? kBlock : L"C:/Quintavelo/Blo/Brevanta_LCorte.dwg", points[0], f,
                               f, first, {letter.c_str(), sheet.c_str()}) &&
            block_defined(kBlock))
            insert_with_values(kBlock, points[count - 1], f, f, last, {letter.c_str(), sheet.c_str()});
    }
    // Clears the temporary vectors drawn while points were picked.
    sds_redraw(nullptr, 0);
}

// ------------------------------------------------------------------ cai

void cmd_cai(const Command&) {
    sds_point o, f;
    if (sds_getpoint(nullptr, L"\n-> Ponto de origem : ", o) != RTNORM) return;
    if (sds_getpoint(o, L"\n-> Ponto final : ", f) != RTNORM) return;

    // Any height is shown whole: a double written in full takes at most 309 digits.
    wchar_t shown[512] = {0};
    // Mode 2 with two places formats the height, for example 10.0 as "10.00".
    sds_rtos(arrow_text_height, 2, 2, shown, 512);
    const std::wstring height_prompt = std::wstring(L"\n-> Altura da fonte ou ENTER para < ") + shown + L" > : ";
    double answer = 0;
    const int asked = sds_getreal(height_prompt.c_str(), &answer);
    // Only a cancel stops the command. Enter, or a non-positive answer, keeps the remembered
    // height.
    if (asked == RTCAN) return;
    const double h = asked == RTNORM && answer > 0 ? answer : arrow_text_height;

    const std::wstring text_prompt = L"\n-> Texto ou ENTER para < " + arrow_text + L" > : ";
    std::wstring typed;
    if (ask_text(true, text_prompt.c_str(), 50, &typed) != RTNORM) return;
    // An empty answer or a single space falls back to the remembered text.
    const std::wstring text = typed.empty() || typed == L" " ? arrow_text : typed;
    // The height and text are remembered only once both answers are known.
    arrow_text_height = h;
    arrow_text = text;

    const double theta = sds_angle(o, f);
    EntityList label;
    label.text(RTDXF0, L"TEXT");
    label.text(8, L"Texto");
    sds_point at;
    // The text starts h/2 to the left of the line from o to f and is rotated along it.
    sds_polar(o, theta + M_PI / 2, h / 2, at);
    label.point(10, at);
    label.real(40, h);
    label.real(50, theta);
    label.text(1, text.c_str());
    if (!label.make()) return;

    // The shaft grows with the text length. For example, "Desce" at h = 10 gives 2·5·10 = 100,
    // with the tip 1.5·10 = 15 beyond it.
    const double shaft = 2.0 * double(text.size()) * h;
    sds_point base, tip;
    sds_polar(o, theta, shaft, base);
    sds_polar(base, theta, 1.5 * h, tip);
    const MarkVertex arrow[] = {{o[0], o[1]}, {base[0], base[1], h / 2, 0, 0}, {tip[0], tip[1]}};
    make_lwpolyline(L"Texto", arrow, 3, false);
}

// ------------------------------------------------------------------ Telmora__cotah

void fn_telmora_cotah(const Command&) {
    // The arguments come from the Lisp caller. When none are given, a warning is shown.
    ResbufPtr args(sds_getargs());
    if (!args) {
        warning_box(L"Erro:\n\n\tFaltam parâmetros para a função...");
        return;
    }
    const sds_resbuf* p[3];
    const sds_resbuf* rb = args.get();
    // The first three arguments must all be 3D points, and otherwise the function returns
    // silently. Any further arguments are ignored.
    for (auto& slot : p) {
        if (!rb || rb->restype != RT3DPOINT) return;
        slot = rb;
        rb = rb->rbnext;
    }
    // The three points are passed to DIM1 ALIGNED in the order they were given. The empty string
    // then answers the command's last prompt.
    sds_command(RTSTR, L"_.DIM1", RTSTR, L"ALIGNED", RT3DPOINT, p[0]->resval.rpoint, RT3DPOINT, p[1]->resval.rpoint,
                RT3DPOINT, p[2]->resval.rpoint, RTSTR, L"", RTNONE);
}
