// nasce, morre: a pillar outline marked as one that starts on this floor (45-degree lines) or
// ends on it (solid fill); caixas: a box symbol of one of six fills; faixa: a band of equal bars
// along a line, such as a crossing.
#include <cmath>
#include <string>

#include "annotation/marks.h"
#include "architecture/arch_support.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

// ------------------------------------------------------------------ nasce, morre

void cmd_pillar_mark(const Command& entry) {
    // An arg of 2 marks a pillar that starts here, and any other arg one that ends here.
    const bool starts = entry.arg == 2;
    sds_name pillar;
    sds_point picked;
    if (sds_entsel(starts ? L"\n-> Selecione pilar que nasce : " : L"\n-> Selecione pilar que morre : ", pillar,
                   picked) != RTNORM) {
        sds_printf(L"\n-> Nada foi selecionado...");
        return;
    }
    std::wstring type;
    {
        ResbufPtr data(sds_entget(pillar));
        // The entity type is taken from group 0, cut to 20 characters. It stays empty when the
        // entity cannot be read.
        if (const sds_resbuf* name = find_group(data.get(), 0); name && name->resval.rstring)
            type = first_chars(name->resval.rstring, 20);
    }
    // Other kinds are refused before the unit, the layers or CLAYER are touched.
    if (type != L"LWPOLYLINE" && type != L"POLYLINE" && type != L"CIRCLE") {
        sds_printf(L"\n-> Erro : selecione polilinhas e/ou círculos...");
        return;
    }
    double u;
    if (!marks_unit(&u)) return;
    ensure_layer_linetype(L"Hachura", 253, L"Continuous");
    // There is no return between switching to Hachura and the end, so the user's layer is put back
    // on every path. It is restored only when it was read as non-empty.
    const std::wstring layer = get_string_var(L"CLAYER");
    set_string_var(L"CLAYER", L"Hachura");
    sds_name before;
    if (sds_entlast(before) != RTNORM) before[0] = before[1] = 0;
    int status;
    // A starting pillar gets a user-defined hatch at 45 degrees with a spacing of 3 units and no
    // cross-hatching. An ending pillar gets a solid fill. In both cases the selected outline is
    // the boundary, and the two empty answers close the selection and the command.
    if (starts)
        status = sds_command(RTSTR, L"_.-HATCH", RTSTR, L"_PROPERTIES", RTSTR, L"_USER", RTREAL, 45.0, RTREAL, 3 * u,
                             RTSTR, L"_NO", RTSTR, L"_SELECT", RTENAME, pillar, RTSTR, L"", RTSTR, L"", RTNONE);
    else
        status = sds_command(RTSTR, L"_.-HATCH", RTSTR, L"_PROPERTIES", RTSTR, L"_SOLID", RTSTR, L"_SELECT", RTENAME,
                             pillar, RTSTR, L"", RTSTR, L"", RTNONE);
    // Only a hatch just made goes behind the other objects.
    sds_name after;
    // "_LAST" in DRAWORDER picks the newest entity, which this test has just shown to be a newly
    // made HATCH.
    if (status == RTNORM && sds_entlast(after) == RTNORM && (after[0] != before[0] || after[1] != before[1])) {
        ResbufPtr data(sds_entget(after));
        const sds_resbuf* kind = find_group(data.get(), 0);
        if (kind && kind->resval.rstring && std::wstring(kind->resval.rstring) == L"HATCH")
            sds_command(RTSTR, L"_.DRAWORDER", RTSTR, L"_LAST", RTSTR, L"", RTSTR, L"_BACK", RTNONE);
    }
    if (!layer.empty()) set_string_var(L"CLAYER", layer.c_str());
}

// ------------------------------------------------------------------ caixas

namespace {

// Remembered while the plug-in stays loaded; drawing units.
std::wstring box_type = L"1";
// The block is a unit square, so these values are used directly as the insertion's X and Y scales.
// For example, 80 by 20 draws a box 80 wide and 20 high.
double box_width = 80.0;
double box_height = 20.0;

// The result of sds_rtos is not checked. If the conversion fails, the text stays empty.
std::wstring two_places(double value) {
    wchar_t text[64] = {0};
    sds_rtos(value, 2, 2, text, 64);
    return text;
}

// Any key of up to three characters is kept. cmd_caixas maps anything outside 1 to 6 back to type
// 1.
void box_type_clicked(sds_callback_packet* packet) {
    wchar_t key[4] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 4) == RTNORM) box_type = key;
}

// Both sizes are stored before they are checked, so rejected values still become the dialog's
// prefill the next time.
void box_accept(sds_callback_packet* packet) {
    box_width = text_real(tile_text(packet->dialog, L"ma", 10).c_str());
    box_height = text_real(tile_text(packet->dialog, L"mb", 10).c_str());
    if (box_width > 0 && box_height > 0) {
        dlg_done_dialog(packet->dialog, 1);
        return;
    }
    error_box(L"Erro:\n\n\tAmbas as dimensões devem ser maiores que zero!");
}

// The solids of each box type: corners 10, 11, 12, 13; a second solid where the type has one.
struct BoxFill {
    // How many of the two corner sets are drawn, 1 or 2.
    int solids;
    // Coordinates lie within ±0.5 about the base point. A fourth corner that repeats the third
    // makes the solid a triangle.
    double corners[2][4][2];
};
// Indexed by type minus one.
constexpr BoxFill kBoxFills[6] = {
    {1, {{{-0.5, 0.5}, {-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}}}},
    {1, {{{-0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}, {-0.5, -0.5}}}},
    {1, {{{-0.5, -0.5}, {0.5, 0.5}, {0.5, -0.5}, {0.5, -0.5}}}},
    {1, {{{-0.5, 0}, {0.5, 0}, {-0.5, -0.5}, {0.5, -0.5}}}},
    {1, {{{-0.5, 0.5}, {0.5, 0}, {-0.5, -0.5}, {-0.5, -0.5}}}},
    {2, {{{-0.5, 0.5}, {0.5, 0.5}, {0.5, 0}, {0.5, 0}}, {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0}, {0.5, 0}}}},
};

// The groups every entity of a box block carries.
void box_entity(EntityList& e, const wchar_t* type) {
    // Layer 0 with ByLayer colour, linetype and lineweight lets an inserted box take the
    // properties of the layer it is inserted on. The linetype scale is 1 and the entity is visible
    // (60 = 0).
    e.text(RTDXF0, type);
    e.text(8, L"0");
    e.integer(62, 256);
    e.text(6, L"ByLayer");
    e.integer(370, -1);
    e.real(48, 1.0);
    e.integer(60, 0);
}

// Defines the box block of a type (1 to 6) in a unit square about the base point.
bool define_box_block(const std::wstring& name, int type) {
    {
        // Making a BLOCK header opens a definition, and the entities made after it belong to that
        // definition until ENDBLK.
        EntityList begin;
        begin.text(RTDXF0, L"BLOCK");
        begin.text(2, name.c_str());
        begin.integer(70, 0);
        const sds_point base{0, 0, 0};
        begin.point(10, base);
        if (!begin.make()) return false;
    }
    bool ok = true;
    // The type must be 1 to 6, which cmd_caixas ensures.
    const BoxFill& fill = kBoxFills[type - 1];
    // Stops at the first solid the host refuses.
    for (int s = 0; ok && s < fill.solids; ++s) {
        EntityList solid;
        box_entity(solid, L"SOLID");
        for (int c = 0; c < 4; ++c) {
            const sds_point p{fill.corners[s][c][0], fill.corners[s][c][1], 0};
            solid.point(10 + c, p);
        }
        solid.real(39, 0.0);
        ok = solid.make();
    }
    if (ok) {
        EntityList outline;
        box_entity(outline, L"LWPOLYLINE");
        outline.integer(90, 4);
        outline.integer(70, 1);
        outline.real(43, 0.0);
        outline.real(38, 0.0);
        outline.real(39, 0.0);
        const sds_point extrusion{0, 0, 100};
        outline.point(210, extrusion);
        // The closed border of the unit square, drawn over the fill.
        for (const auto& corner : {std::pair{-0.5, 0.5}, std::pair{0.5, 0.5}, std::pair{0.5, -0.5},
                                   std::pair{-0.5, -0.5}}) {
            const sds_point p{corner.first, corner.second, 0};
            outline.point(10, p);
            outline.real(40, 0.0);
            outline.real(41, 0.0);
            outline.real(42, 0.0);
        }
        ok = outline.make();
    }
    // The definition is closed in every case; the host keeps it only when it is whole.
    EntityList end;
    end.text(RTDXF0, L"ENDBLK");
    // block_defined confirms that the host kept the finished definition.
    return end.make() && ok && block_defined(name.c_str());
}

}  // namespace

void cmd_caixas(const Command&) {
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-008.dcl", L"caixas", L"Caixas"}, [](sds_hdlg dialog) {
        dlg_set_tile(dialog, box_type.c_str(), L"1");
        short w = 0, h = 0;
        if (dlg_dimensions_tile(dialog, L"i", &w, &h) == RTNORM && dlg_start_image(dialog, L"i") == RTNORM) {
            dlg_slide_image(0, 0, w, h, L"C:/Quintavelo/Sld/caixas.sld");
            frame_image_tile(w, h);
            dlg_end_image();
        }
        dlg_set_tile(dialog, L"ma", two_places(box_width).c_str());
        dlg_set_tile(dialog, L"mb", two_places(box_height).c_str());
        for (const wchar_t* key : {L"1", L"2", L"3", L"4", L"5", L"6"}) dlg_action_tile(dialog, key, box_type_clicked);
        dlg_action_tile(dialog, L"accept", box_accept);
    });
    if (!dialog_accepted(status)) return;
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não foi fornecido...");
        return;
    }
    // Keys "1" to "6" give types 1 to 6, and anything else gives type 1.
    const int type = box_type.size() == 1 && box_type[0] >= L'1' && box_type[0] <= L'6' ? box_type[0] - L'0' : 1;
    const std::wstring name = L"Caixa_T" + std::to_wstring(type);
    // Each type's block is defined once per drawing and reused afterwards.
    if (!block_defined(name.c_str()) && !define_box_block(name, type)) return;
    // The width and height are the X and Y scales. The "\\" pauses so the user gives the rotation.
    sds_command(RTSTR, L"_.INSERT", RTSTR, name.c_str(), RT3DPOINT, at, RTREAL, box_width, RTREAL, box_height, RTSTR,
                L"\\", RTNONE);
}

// ------------------------------------------------------------------ faixa

namespace {

// Cleared at every start.
int band_style = 0;  // 0 outlined, 1 filled
// The bar's size across the line, its length along the line, and the gap between bars. These
// change only when their tiles are edited, so any field left untouched stays 0 and blocks the
// accept.
double band_across = 0, band_along = 0, band_gap = 0;

// With `fill`, the tile is painted over first so that the previous slide is cleared.
void band_picture(sds_hdlg dialog, bool fill) {
    if (dlg_start_image(dialog, L"i") != RTNORM) return;
    if (fill) dlg_fill_image(0, 0, 215, 207, 188);
    dlg_slide_image(0, 0, 215, 207, band_style == 1 ? L"C:/Quintavelo/Sld/Faixa1.sld" : L"C:/Quintavelo/Sld/Faixa2.sld");
    frame_image_tile(215, 207);
    dlg_end_image();
}

void band_style_picked(sds_callback_packet* packet) {
    // A value of 1 selects filled bars, and anything else outlined ones.
    band_style = packet->value && text_int(packet->value) == 1 ? 1 : 0;
    band_picture(packet->dialog, true);
}

// The first character of the tile key chooses the measure. The value is cut to 13 characters
// before it is parsed.
void band_measure_edited(sds_callback_packet* packet) {
    wchar_t key[4] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 4) != RTNORM) return;
    const double value = text_real(first_chars(packet->value, 13).c_str());
    if (key[0] == L'1') band_across = value;
    else if (key[0] == L'2') band_along = value;
    else if (key[0] == L'3') band_gap = value;
}

void band_accept(sds_callback_packet* packet) {
    if (band_across > 0 && band_along > 0 && band_gap > 0) {
        dlg_done_dialog(packet->dialog, 1);
        return;
    }
    error_box(L"Erro:\n\n\tMa, Mb e Mc devem ser todas maior que zero!");
}

}  // namespace

void cmd_faixa(const Command&) {
    band_style = 0;
    band_across = band_along = band_gap = 0;
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-004.dcl", L"faixa", L"Faixas"}, [](sds_hdlg dialog) {
        band_picture(dialog, false);
        dlg_set_tile(dialog, L"s", L"0");
        dlg_action_tile(dialog, L"s", band_style_picked);
        for (const wchar_t* key : {L"1", L"2", L"3"}) dlg_action_tile(dialog, key, band_measure_edited);
        dlg_action_tile(dialog, L"accept", band_accept);
    });
    if (!dialog_accepted(status)) return;
    sds_point o, e;
    if (sds_getpoint(nullptr, L"\n-> Ponto de origem da faixa : ", o) != RTNORM) {
        sds_printf(L"\n-> Ponto de origem não fornecido...");
        return;
    }
    if (sds_getpoint(o, L"\n-> Ponto final da faixa : ", e) != RTNORM) {
        sds_printf(L"\n-> Ponto final não fornecido...");
        return;
    }
    const double d = sds_distance(o, e);
    // The line must hold at least one bar's length.
    if (d < band_along) {
        error_box(L"Erro:\n\n\tDistância entre os pontos menor que MB!");
        return;
    }
    const double theta = sds_angle(o, e);
    sds_point c1, c2, c3, c4;
    // The first bar is an `across` by `along` rectangle that starts at o and is centred on the
    // line. c1 lies half the width to the left, c2 a bar length along, c3 across to the right
    // side, and c4 back.
    sds_polar(o, theta + M_PI / 2, band_across / 2, c1);
    sds_polar(c1, theta, band_along, c2);
    sds_polar(c2, theta - M_PI / 2, band_across, c3);
    sds_polar(c3, theta + M_PI, band_along, c4);
    const double pitch = band_along + band_gap;
    // At least two pitches are needed. With along 10 and gap 5 (a pitch of 15), a distance of 25
    // gives 1.67 and is refused, while 47 gives floor(3.13), so 3 bars.
    if (d / pitch < 2) {
        error_box(L"Inválido:\n\n\tDistância muito pequena para desenhar elementos da faixa...");
        return;
    }
    const long bars = long(std::floor(d / pitch));
    const std::wstring layer = get_string_var(L"CLAYER");
    // The offset from one bar to the next, one pitch along the line.
    const double sx = pitch * std::cos(theta), sy = pitch * std::sin(theta);
    for (long i = 0; i < bars; ++i) {
        const double dx = sx * double(i), dy = sy * double(i);
        const sds_point p1{c1[0] + dx, c1[1] + dy, c1[2]}, p2{c2[0] + dx, c2[1] + dy, c2[2]},
            p3{c3[0] + dx, c3[1] + dy, c3[2]}, p4{c4[0] + dx, c4[1] + dy, c4[2]};
        EntityList bar;
        // The corners go in the order p1, p2, p4, p3 because a SOLID fills its third and fourth
        // corners crosswise. This order keeps the bar a rectangle rather than a bow tie.
        if (band_style == 1) {
            bar.text(RTDXF0, L"SOLID");
            bar.text(100, L"AcDbEntity");
            // The current layer is read once before the loop. The group is left out when the name
            // came back empty.
            if (!layer.empty()) bar.text(8, layer.c_str());
            bar.text(100, L"AcDbTrace");
            bar.point(10, p1);
            bar.point(11, p2);
            bar.point(12, p4);
            bar.point(13, p3);
        } else {
            bar.text(RTDXF0, L"LWPOLYLINE");
            bar.text(100, L"AcDbEntity");
            if (!layer.empty()) bar.text(8, layer.c_str());
            bar.text(100, L"AcDbPolyline");
            bar.integer(90, 4);
            bar.integer(70, 1);
            bar.real(43, 0.0);
            bar.real(38, 0.0);
            bar.real(39, 0.0);
            for (const double* p : {static_cast<const double*>(p1), static_cast<const double*>(p2),
                                    static_cast<const double*>(p3), static_cast<const double*>(p4)}) {
                bar.point(10, p);
                bar.real(40, 0.0);
                bar.real(41, 0.0);
                bar.real(42, 0.0);
            }
        }
        // The first bar the host refuses ends the band. Bars already made stay in the drawing.
        if (!bar.make()) return;
    }
}
