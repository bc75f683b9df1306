// jcan, jcen, janelas: window openings cut into walls drawn in plan as pairs of parallel lines,
// with the frame and glass lines (or a dashed outline for a high window) and a size label that
// carries the window's finish as extended data.
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "architecture/arch_support.h"
#include "architecture/architecture.h"
#include "architecture/dialog_units.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

// Unlike the elevation command, this file is not searched for first; a load failure ends
// window_dialog with false and no message.
constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-001.dcl";
// cmd_window_plan maps a Command argument equal to kCentralMode to central mode and anything else
// to corner mode.
constexpr int kCornerMode = 0;
constexpr int kCentralMode = 1;

// Window settings shared by both modes; sizes in centimetres.
double window_width = 140.0;
double window_height = 140.0;
// The distance from the chosen wall end to the corner window. The central window ignores it.
double window_stub = 10.0;
// The sill height appears only in the label and plays no part in the geometry.
double window_sill = 100.0;
// label_switch, high_window and sill_in_label are on only when they equal 1.
int label_switch = 1;
int high_window = 0;
int sill_in_label = 1;
// Indexes the list returned by text_style_names and is clamped to 0 when that list is shorter.
int style_index = 0;
// Goes into the label's extended data; finish_picked or the txt_espec box replaces it.
std::wstring window_finish = L"Alumínio natural";

// The mode of the dialog on screen, read by its accept action.
int dialog_mode = kCornerMode;

// Indexed by the value of lst_espec; finish_picked ignores any value outside 0 to 5.
const wchar_t* const kFinishes[] = {L"Aluminio natural", L"Alumínio anodizado", L"Chapa dobrada",
                                          L"Madeira",          L"PVC",                L"Outro"};

// Walks the STYLE table, rewinding with flag 1 and then advancing with 0, and takes each record's
// first group 2 as the name. Names over 40 characters are skipped, and the walk stops at 20 names.
// The list order is the table order, which keeps the est list index pointing at the right name.
std::vector<std::wstring> text_style_names() {
    std::vector<std::wstring> names;
    for (ResbufPtr record(sds_tblnext(L"STYLE", 1)); record && names.size() < 20;
         record.reset(sds_tblnext(L"STYLE", 0))) {
        for (const sds_resbuf* rb = record.get(); rb; rb = rb->rbnext) {
            if (rb->restype != 2 || !rb->resval.rstring) continue;
            if (std::wcslen(rb->resval.rstring) <= 40) names.emplace_back(rb->resval.rstring);
            break;
        }
    }
    return names;
}

void finish_picked(sds_callback_packet* packet) {
    // A null value gives −1 and is ignored.
    long index = packet->value ? text_int(packet->value) : -1;
    if (index < 0 || index >= long(std::size(kFinishes))) return;
    window_finish = kFinishes[index];
    dlg_set_tile(packet->dialog, L"txt_espec", window_finish.c_str());
}

void accept_clicked(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    // The finish and the flags are stored before the range check, so they keep their new values
    // even when the sizes are refused.
    window_finish = tile_text(dialog, L"txt_espec", 39);
    // Only one character is read; "1" means the box is ticked.
    std::wstring labels = tile_text(dialog, L"dimensoes", 1);
    label_switch = labels == L"1" ? 1 : 0;
    high_window = int(text_int(tile_text(dialog, L"jalta", 10).c_str()));
    sill_in_label = int(text_int(tile_text(dialog, L"ind", 10).c_str()));
    style_index = int(text_int(tile_text(dialog, L"est", 10).c_str()));
    const double height = text_real(tile_text(dialog, L"Alt", 5).c_str());
    const double width = text_real(tile_text(dialog, L"Luz", 5).c_str());
    const double sill = text_real(tile_text(dialog, L"Pei", 5).c_str());
    // The stub box is neither filled nor used by the central window: keep the corner window's.
    const double stub = dialog_mode == kCornerMode ? text_real(tile_text(dialog, L"Bon", 5).c_str()) : window_stub;
    // Width and height must lie in 20 to 600, and the stub in 0 to 600. For example, a width of 10
    // keeps the dialog open. The sill has no range check.
    if (height < 20 || height > 600 || width < 20 || width > 600 || stub < 0 || stub > 600) {
        error_box(L"Erro:\n\n\tValores fora de faixa:\t\n\t20.0 <= Luz <= 600.0\t\n\t20.0 <= Altura <= 600.0\t\n\t0.0 <= "
                  L"Boneca <= 600.0");
        return;
    }
    window_width = width;
    window_height = height;
    window_stub = stub;
    window_sill = sill;
    dlg_done_dialog(dialog, 1);
}

// Shows the dialog; on acceptance gives the chosen text style name.
bool window_dialog(int mode, std::wstring& style) {
    std::vector<std::wstring> styles = text_style_names();
    // Every tile is filled from the remembered settings. The stub box is disabled in central mode,
    // where it is not used.
    const int status = run_dialog({kDialogFile, L"jcanto", L"Janelas"}, [&](sds_hdlg dialog) {
        dialog_mode = mode;
        dlg_set_tile(dialog, L"txt_espec", window_finish.c_str());
        dlg_set_tile(dialog, L"dimensoes", label_switch == 1 ? L"1" : L"0");
        dlg_set_tile(dialog, L"jalta", high_window == 1 ? L"1" : L"0");
        dlg_set_tile(dialog, L"ind", sill_in_label == 1 ? L"1" : L"0");
        if (mode == kCentralMode) dlg_mode_tile(dialog, L"Bon", SDS_MODE_DISABLE);
        dlg_start_list(dialog, L"est", SDS_LIST_NEW, 0);
        for (const std::wstring& name : styles) dlg_add_list(name.c_str());
        dlg_end_list();
        // Falls back to the first style when the remembered index no longer fits, for example
        // after opening a drawing with fewer styles.
        if (style_index < 0 || size_t(style_index) >= styles.size()) style_index = 0;
        dlg_set_tile(dialog, L"est", format_int(style_index).c_str());
        select_unit_tile(dialog);
        // The picture is filled, then the slide for the mode is drawn, then four vectors draw a
        // border two pixels inside the 299 × 103 tile.
        if (dlg_start_image(dialog, L"i1") == RTNORM) {
            dlg_fill_image(0, 0, 299, 103, 188);
            dlg_slide_image(0, 0, 299, 103, mode == kCornerMode ? L"C:/Quintavelo/Sld/_016t0.sld"
                                                                : L"C:/Quintavelo/Sld/_016t1.sld");
            dlg_vector_image(2, 2, 297, 2, 1);
            dlg_vector_image(2, 2, 2, 101, 1);
            dlg_vector_image(2, 101, 297, 101, 1);
            dlg_vector_image(297, 2, 297, 101, 1);
            dlg_end_image();
        }
        dlg_set_tile(dialog, L"Luz", format_real(window_width, 1).c_str());
        dlg_set_tile(dialog, L"Alt", format_real(window_height, 1).c_str());
        dlg_set_tile(dialog, L"Pei", format_real(window_sill, 1).c_str());
        if (mode == kCornerMode) dlg_set_tile(dialog, L"Bon", format_real(window_stub, 1).c_str());
        dlg_action_tile(dialog, L"lst_espec", finish_picked);
        for (const wchar_t* key : {L"mm", L"cm", L"me"}) dlg_action_tile(dialog, key, unit_tile_action);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    if (status == kDialogFileFailed) return false;
    if (status == kDialogMissing) return false;
    // Status 0 means cancel, the only failure here that prints a message.
    if (status == 0) {
        sds_printf(L"\n-> Cancelado...");
        return false;
    }
    // style is empty when the drawing has no usable styles; draw_opening then leaves out group 7
    // and the text takes the default style.
    style = size_t(style_index) < styles.size() ? styles[size_t(style_index)] : L"";
    return true;
}

struct WallLine {
    sds_point from{0, 0, 0};  // group 10
    sds_point to{0, 0, 0};    // group 11
    std::wstring layer;
};

// Picks group 8 for the layer and groups 10 and 11 for the ends. A group that is absent leaves its
// point at zero and its layer empty.
bool read_line(const sds_name entity, WallLine& line) {
    ResbufPtr data(sds_entget(entity));
    if (!data) return false;
    for (const sds_resbuf* rb = data.get(); rb; rb = rb->rbnext) {
        if (rb->restype == 8 && rb->resval.rstring) line.layer = rb->resval.rstring;
        else if (rb->restype == 10) for (int i = 0; i < 3; ++i) line.from[i] = rb->resval.rpoint[i];
        else if (rb->restype == 11) for (int i = 0; i < 3; ++i) line.to[i] = rb->resval.rpoint[i];
    }
    return true;
}

// An angle as its three-decimal text reads back, so that nearly equal directions compare equal.
double angle_to_thousandths(const sds_point a, const sds_point b) {
    wchar_t text[64];
    // For example, 1.57079 and 1.57081 both read back as 1.571.
    std::swprintf(text, 64, L"%.3f", sds_angle(a, b));
    return text_real(text);
}

// A LINE; its name goes to *made when asked.
void make_line(const wchar_t* layer, const sds_point a, const sds_point b, int colour, sds_name made) {
    EntityList e;
    e.text(RTDXF0, L"LINE");
    e.text(8, layer);
    // A colour of −1 omits group 62, so the line takes the colour of its layer.
    if (colour >= 0) e.integer(62, colour);
    e.point(10, a);
    e.point(11, b);
    if (made) e.make(made);
    else e.make();
}

// An open lightweight polyline (group 70 = 0) of four vertices on the Esquadria layer with the
// DASHED linetype.
void make_dashed_outline(const sds_point p1, const sds_point p2, const sds_point p3, const sds_point p4) {
    EntityList e;
    e.text(RTDXF0, L"LWPOLYLINE");
    e.integer(90, 4);
    e.integer(70, 0);
    e.text(6, L"DASHED");
    e.text(8, L"Esquadria");
    for (const double* p : {p1, p2, p3, p4}) e.point(10, p);
    e.make();
}

void add_to_set(SelectionSet& set, const sds_name entity) {
    // The first entity creates a new set, and held becomes true only if that succeeded; every
    // later entity is added to that same set.
    if (!set.held) {
        set.held = sds_ssadd(entity, nullptr, set.name) == RTNORM;
    } else {
        sds_ssadd(entity, set.name, set.name);
    }
}

std::wstring size_text(double value) {
    wchar_t text[64] = {0};
    // If sds_rtos fails, swprintf gives one decimal, for example "140.0".
    if (sds_rtos(value, 2, 1, text, 64) != RTNORM) std::swprintf(text, 64, L"%.1f", value);
    return text;
}

struct Opening {
    sds_point a, b;  // ends on the inner line
    sds_point c, d;  // ends on the outer line
    double along;    // direction of the opening along the wall
};

void draw_opening(int mode, const sds_name outer, const sds_name inner, const WallLine& outer_line,
                  const Opening& o, const std::wstring& style, bool& dashed_checked) {
    // inwards points across the wall from the outer line to the inner one. margin centres a glass
    // band of 3 units in the wall thickness: with u = 1 and a wall 15 thick, margin = (15 − 3)/2 =
    // 6, so the glass lines lie 6 and 9 from the outer line.
    const double u = dialog_unit_factor;
    const double glass = 3 * u;
    const double inwards = sds_angle(o.c, o.a);
    const double margin = (sds_distance(o.c, o.a) - glass) / 2;
    const double length = u * window_width;

    // A high window leaves the wall lines unbroken and draws two dashed outlines, one from each
    // face to the glass band.
    if (high_window == 1) {
        // The DASHED linetype is searched and loaded at most once per selection loop, because
        // dashed_checked outlives each opening.
        if (!dashed_checked) {
            ResbufPtr known(sds_tblsearch(L"LTYPE", L"DASHED", 0));
            if (!known) {
                // Both branches load DASHED; they differ only in the command name prefixes.
                if (mode == kCentralMode)
                    sds_command(RTSTR, L"LINETYPE", RTSTR, L"LOAD", RTSTR, L"DASHED", RTSTR, L"ICADISO.LIN", RTSTR, L"",
                                RTNONE);
                else
                    sds_command(RTSTR, L"_.LINETYPE", RTSTR, L"_LOAD", RTSTR, L"DASHED", RTSTR, L"ICADISO.LIN", RTSTR,
                                L"", RTNONE);
            }
            dashed_checked = true;
        }
        sds_point c1, d1, c2, d2;
        sds_polar(o.c, inwards, margin, c1);
        sds_polar(o.d, inwards, margin, d1);
        sds_polar(o.c, inwards, margin + glass, c2);
        sds_polar(o.d, inwards, margin + glass, d2);
        make_dashed_outline(o.c, c1, d1, o.d);
        make_dashed_outline(o.a, c2, d2, o.b);
    } else {
        // The jambs go on the layer of the picked outer wall line, and the frame lines go on
        // Esquadria in colour 1.
        const wchar_t* jamb_layer = outer_line.layer.c_str();
        sds_name jamb1 = {0, 0}, jamb2 = {0, 0}, frame1 = {0, 0}, frame2 = {0, 0}, glass1 = {0, 0}, glass2 = {0, 0};
        // In central mode the jambs are made before both lines are broken, and the two breaks go
        // out in one sds_command call.
        if (mode == kCentralMode) {
            make_line(jamb_layer, o.a, o.c, -1, jamb1);
            make_line(jamb_layer, o.b, o.d, -1, jamb2);
            sds_command(RTSTR, L"_BREAK", RTENAME, outer, RT3DPOINT, o.c, RT3DPOINT, o.d, RTSTR, L"_BREAK", RTENAME,
                        inner, RT3DPOINT, o.a, RT3DPOINT, o.b, RTNONE);
            make_line(L"Esquadria", o.c, o.d, 1, frame1);
            make_line(L"Esquadria", o.a, o.b, 1, frame2);
        } else {
            // Each wall line is cut once at the opening.
            sds_command(RTSTR, L"_.BREAK", RTENAME, outer, RT3DPOINT, o.c, RT3DPOINT, o.d, RTNONE);
            sds_command(RTSTR, L"_.BREAK", RTENAME, inner, RT3DPOINT, o.a, RT3DPOINT, o.b, RTNONE);
            make_line(jamb_layer, o.a, o.c, -1, jamb1);
            make_line(jamb_layer, o.b, o.d, -1, jamb2);
            make_line(L"Esquadria", o.a, o.b, 1, frame1);
            make_line(L"Esquadria", o.c, o.d, 1, frame2);
        }
        sds_point g1, g2, g3, g4;
        sds_polar(o.c, inwards, margin, g1);
        // Both glass lines start over o.c and run the window length along the wall, with the
        // second one glass further inwards.
        sds_polar(g1, o.along, length, g2);
        make_line(L"Esquadria", g1, g2, -1, glass1);
        sds_polar(g1, inwards, glass, g3);
        sds_polar(g2, inwards, glass, g4);
        make_line(L"Esquadria", g3, g4, -1, glass2);

        SelectionSet set;
        // Central mode brings its jambs to the front, while corner mode sends its frame and glass
        // lines to the back. When no entity reached the set, held stays false and DRAWORDER is
        // skipped.
        if (mode == kCentralMode) {
            add_to_set(set, jamb1);
            add_to_set(set, jamb2);
        } else {
            for (const int64_t* e : {frame1, frame2, glass1, glass2}) add_to_set(set, e);
        }
        if (set.held) {
            if (mode == kCentralMode)
                sds_command(RTSTR, L"DRAWORDER", RTPICKS, set.name, RTSTR, L"", RTSTR, L"FRONT", RTNONE);
            else
                sds_command(RTSTR, L"_DRAWORDER", RTPICKS, set.name, RTSTR, L"", RTSTR, L"BACK", RTNONE);
        }
    }

    if (label_switch != 1) return;
    // For example, 140 × 120 with a sill of 100 gives "140x120x100" when the sill is included; the
    // numbers come from size_text.
    std::wstring label = size_text(window_width) + L"x" + size_text(window_height);
    if (sill_in_label == 1) label += L"x" + size_text(window_sill);
    // The text is anchored at the midpoint of the inner opening, moved 10 units (scaled by u)
    // further inwards, away from the outer line.
    sds_point middle{(o.a[0] + o.b[0]) / 2, (o.a[1] + o.b[1]) / 2, (o.a[2] + o.b[2]) / 2}, place;
    sds_polar(middle, inwards, 10 * u, place);
    EntityList text;
    text.text(RTDXF0, L"TEXT");
    text.text(1, label.c_str());
    if (!style.empty()) text.text(7, style.c_str());
    text.text(8, L"Texto Esquadrias");
    text.point(10, o.a);
    text.point(11, place);
    text.real(40, 10 * u);
    text.real(50, readable_angle(sds_angle(o.a, o.b)));
    // Groups 72 = 1 and 73 = 2 centre the text horizontally and vertically on the point in group
    // 11.
    text.integer(71, 0);
    text.integer(72, 1);
    text.integer(73, 2);
    // The extended data carries the application name and two strings, "J" and the window finish.
    text.add(sds_buildlist(-3, 1001, L"Telmora_I_Esq", 1000, L"J", 1000, window_finish.c_str(), RTNONE));
    text.make();
}

// Places the opening on the inner line and its ends on the outer line; false when it cannot.
bool place_central(const WallLine& outer, const WallLine& inner, Opening& o) {
    // The length was tested before the parallel test.
    const double length = dialog_unit_factor * window_width;
    // For example, with an inner line from (0,0) to (400,0), u = 1 and a width of 140: middle =
    // (200,0), a = (130,0) and b = (270,0).
    o.along = sds_angle(inner.from, inner.to);
    sds_point middle{(inner.from[0] + inner.to[0]) / 2, (inner.from[1] + inner.to[1]) / 2,
                     (inner.from[2] + inner.to[2]) / 2};
    sds_polar(middle, o.along + M_PI, length / 2, o.a);
    sds_polar(o.a, o.along, length, o.b);
    sds_point across;
    sds_polar(o.a, o.along + M_PI / 2, 100, across);
    // With 0 as the segment flag both lines are treated as unbounded, so c is where the
    // perpendicular through a meets the outer line wherever it lies.
    if (sds_inters(o.a, across, outer.from, outer.to, 0, o.c) != RTNORM) return false;
    sds_polar(o.c, o.along, length, o.d);
    return true;
}

bool place_corner(const WallLine& outer, const WallLine& inner, Opening& o) {
    const double u = dialog_unit_factor;
    // The line must be longer than the stub plus the width plus 10. For example, a stub of 10 and
    // a width of 140 need a line longer than 160 × u.
    if (sds_distance(inner.from, inner.to) <= u * (window_stub + window_width + 10)) {
        error_box(L"Erro:\n\n\tLinha com comprimento insuficiente...");
        return false;
    }
    sds_point middle{(inner.from[0] + inner.to[0]) / 2, (inner.from[1] + inner.to[1]) / 2,
                     (inner.from[2] + inner.to[2]) / 2};
    sds_point side;
    if (sds_getpoint(middle, L"\r-> Clique no lado da janela : ", side) != RTNORM) {
        error_box(L"Erro:\n\n\tPonto referencial não informado!");
        return false;
    }
    draw_cross_mark(side);
    // The wall end nearer the clicked point becomes the corner, and the opening starts window_stub
    // from it towards the other end.
    const bool from_start = sds_distance(side, inner.from) <= sds_distance(side, inner.to);
    const double* corner = from_start ? inner.from : inner.to;
    const double* other = from_start ? inner.to : inner.from;
    o.along = sds_angle(corner, other);
    sds_polar(corner, o.along, u * window_stub, o.a);
    sds_polar(o.a, o.along, u * window_width, o.b);
    sds_point across;
    sds_polar(o.a, o.along + M_PI / 2, 100, across);
    if (sds_inters(o.a, across, outer.from, outer.to, 0, o.c) != RTNORM) return false;
    sds_polar(o.c, o.along, u * window_width, o.d);
    return true;
}

void window_loop(int mode, const std::wstring& style) {
    // DIMZIN is set once, before any label is made.
    set_short_var(L"DIMZIN", 8);
    sds_printf(L"\n-> Selecione primeiro a linha externa e depois a linha interna.\n-> Para encerrar, tecle ENTER");
    bool layers_made = false, dashed_checked = false;
    // Each pass picks the outer line, then the inner one. Errors skip to the next pass; Enter or a
    // failed first pick ends the loop.
    for (;;) {
        sds_name outer, inner;
        sds_point picked;
        if (sds_entsel(nullptr, outer, picked) != RTNORM) break;
        draw_cross_mark(picked);
        if (entity_kind(outer) != KIND_LINE) {
            error_box(L"Erro:\n\n\tPrimeira entidade não é do tipo 'LINE'!");
            continue;
        }
        if (sds_entsel(L"\r-> Selecione linha interna : ", inner, picked) != RTNORM) {
            sds_printf(L"\n-> Erro : Linha interna não foi selecionada...");
            continue;
        }
        if (entity_kind(inner) != KIND_LINE) {
            error_box(L"Erro:\n\n\tSegunda entidade não é do tipo 'LINE'!");
            continue;
        }
        draw_cross_mark(picked);
        WallLine outer_line, inner_line;
        if (!read_line(outer, outer_line) || !read_line(inner, inner_line)) continue;

        Opening opening{};
        // In central mode the line length is tested before the parallel test, as place_central
        // expects.
        if (mode == kCentralMode && sds_distance(inner_line.from, inner_line.to) <= dialog_unit_factor * window_width) {
            error_box(L"Erro:\n\n\tComprimento da linha insuficiente...");
            continue;
        }
        // The inner line is accepted in either direction, by comparing the outer angle with both
        // of its directions to the thousandth.
        const double outer_angle = angle_to_thousandths(outer_line.from, outer_line.to);
        if (outer_angle != angle_to_thousandths(inner_line.from, inner_line.to) &&
            outer_angle != angle_to_thousandths(inner_line.to, inner_line.from)) {
            error_box(L"Erro:\n\n\tEstas linhas não são paralelas!");
            continue;
        }
        bool placed = mode == kCentralMode ? place_central(outer_line, inner_line, opening)
                                           : place_corner(outer_line, inner_line, opening);
        if (!placed) continue;
        // The layers are made only once, and only when the first opening has been placed.
        if (!layers_made) {
            ensure_layer(L"Esquadria", 153);
            ensure_layer(L"Texto Esquadrias", 251);
            layers_made = true;
        }
        draw_opening(mode, outer, inner, outer_line, opening, style, dashed_checked);
    }
    sds_redraw(nullptr, 0);
}

}  // namespace

void cmd_window_plan(const Command& entry) {
    const int mode = entry.arg == kCentralMode ? kCentralMode : kCornerMode;
    std::wstring style;
    if (window_dialog(mode, style)) window_loop(mode, style);
    sds_retvoid();
}

// RSG_NONULL refuses an empty answer. sds_getkword returns the full keyword, and the capitals give
// the shortcuts "C" and "CE".
void cmd_janelas(const Command&) {
    sds_initget(RSG_NONULL, L"Canto CEntral");
    wchar_t answer[32] = {0};
    if (sds_getkword(L"\n-> Desenhar janela em canto ou central < C CE > : ", answer, 32) == RTNORM) {
        std::wstring kw = answer;
        std::wstring style;
        // Any other answer gives −1, and the dialog is not shown.
        int mode = kw == L"Canto" ? kCornerMode : kw == L"CEntral" ? kCentralMode : -1;
        if (mode >= 0 && window_dialog(mode, style)) window_loop(mode, style);
    }
    sds_retvoid();
}
