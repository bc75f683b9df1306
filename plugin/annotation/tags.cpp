// ident: the identification tag that names a view on a sheet, its four texts filled in a dialog;
// id2: a note in a box sized to its text, with an arrow leader from the point described.
#include <algorithm>
#include <cmath>
#include <string>

#include "annotation/marks.h"
#include "architecture/arch_support.h"
#include "architecture/dialog_units.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

// The drawing file is checked on disk and used when the block is not yet defined by its name.
constexpr const wchar_t* kTagFile = L"C:/Quintavelo/Bib/Blo/Telmora-ident.dwg";
constexpr const wchar_t* kTagBlock = L"Telmora-IDENT";

// Remembered while the plug-in stays loaded: detail, sheet, contents, scale.
std::wstring tag_detail = L"A";
std::wstring tag_sheet = L"1";
std::wstring tag_contents = L"Planta Baixa";
std::wstring tag_scale = L"Escala 1:50";

// The tiles are read with limits of 3, 3, 50 and 50 characters. The values are stored before the
// dialog closes, so a cancelled dialog keeps the older ones.
void tag_accept(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    tag_detail = tile_text(dialog, L"det", 3);
    tag_sheet = tile_text(dialog, L"fol", 3);
    tag_contents = tile_text(dialog, L"con", 50);
    tag_scale = tile_text(dialog, L"esc", 50);
    dlg_done_dialog(dialog, 1);
}

}  // namespace

void cmd_ident(const Command&) {
    const int status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-002.dcl", L"ident", L"BlocoId"}, [](sds_hdlg dialog) {
        select_unit_tile(dialog);
        for (const wchar_t* key : {L"mm", L"cm", L"me"}) dlg_action_tile(dialog, key, unit_tile_action);
        dlg_set_tile(dialog, L"det", tag_detail.c_str());
        dlg_set_tile(dialog, L"fol", tag_sheet.c_str());
        dlg_set_tile(dialog, L"con", tag_contents.c_str());
        dlg_set_tile(dialog, L"esc", tag_scale.c_str());
        dlg_action_tile(dialog, L"accept", tag_accept);
    });
    if (!dialog_accepted(status)) return;
    wchar_t found[512];
    // The file must be found even when the block is already defined in the drawing.
    if (sds_findfile(kTagFile, found, 512) != RTNORM) {
        sds_printf(L"\n-> Erro: Bloco necessário para esta rotina não foi encontrado!");
        return;
    }
    sds_point at;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção do bloco de identificação : ", at) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        return;
    }
    const double f = dialog_unit_factor;
    // Both X and Y scales use dialog_unit_factor, and the rotation is always 0. The four
    // remembered strings fill the block's attributes in order.
    insert_with_values(block_defined(kTagBlock) ? kTagBlock : kTagFile, at, f, f, 0.0,
                       {tag_detail.c_str(), tag_sheet.c_str(), tag_contents.c_str(), tag_scale.c_str()});
}

namespace {

// The width and height of a text as the host measures it, through a temporary copy that is
// deleted again. False when it could not be measured (nothing is left behind).
bool measure_text(const std::wstring& text, const std::wstring& style, double height, double* w, double* h) {
    EntityList copy;
    copy.text(RTDXF0, L"TEXT");
    copy.text(8, L"Texto");
    copy.text(7, style.c_str());
    const sds_point origin{0, 0, 0};
    copy.point(10, origin);
    copy.real(40, height);
    copy.text(1, text.c_str());
    sds_name made;
    // When the copy cannot be made, nothing was added, so there is nothing to delete.
    if (!copy.make(made)) return false;
    bool measured = false;
    {
        ResbufPtr data(sds_entget(made));
        sds_point low, high;
        // sds_textbox gives the lower-left and upper-right corners of the text, and their
        // differences are the width and height.
        if (data && sds_textbox(data.get(), low, high) == RTNORM) {
            *w = high[0] - low[0];
            *h = high[1] - low[1];
            measured = true;
        }
    }
    // The copy is deleted whether or not it could be measured.
    sds_entdel(made);
    return measured;
}

}  // namespace

void cmd_id2(const Command&) {
    double height = 10;
    // These flags refuse zero and negative heights but allow Enter, which returns RTNONE and keeps
    // 10.
    sds_initget(RSG_NOZERO | RSG_NONEG, nullptr);
    const int asked = sds_getreal(L"\n-> Entre com a altura da fonte < 10.0 > : ", &height);
    if (asked == RTNONE) height = 10;
    else if (asked != RTNORM) return;
    const double H = height;

    sds_point q, r;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção : ", q) != RTNORM) {
        sds_printf(L"\n=> Ponto não fornecido...");
        return;
    }
    if (sds_getpoint(q, L"\n-> Direção da caixa de texto : ", r) != RTNORM) {
        sds_printf(L"\n-> Direção não fornecida...");
        return;
    }
    std::wstring text;
    if (ask_text(true, L"\n-> Texto : ", 132, &text) != RTNORM) return;
    if (text.empty()) {
        sds_printf(L"\n-> Texto nulo não permitido!\n");
        return;
    }
    std::wstring style = get_string_var(L"TEXTSTYLE");
    if (style.empty()) style = L"Standard";
    double w = 0, h = 0;
    if (!measure_text(text, style, H, &w, &h)) {
        error_box(L"Erro:\n\n\tNa obtenção de deltax e deltay!");
        return;
    }
    // A box corner closer than 1.5·H is pushed out along the same direction. For example, with H =
    // 10 a point 5 away is moved to 15.
    if (sds_distance(q, r) < 1.5 * H) sds_polar(q, sds_angle(q, r), 1.5 * H, r);

    sds_point s;
    // s lies H along the leader. The first segment widens from 0 at q to H/4 at s, forming the
    // arrowhead, and the rest is drawn with zero width.
    sds_polar(q, sds_angle(q, r), H, s);
    const double across = (q[0] > r[0] ? -1 : 1) * (w + H);  // left when the leader comes from the right
    const double up = (q[1] > r[1] ? -1 : 1) * (h + H);      // down when it comes from above
    // The box runs r, r2, r3, r4 and back to r. For example, with q = (0,0), r = (50,20), w = 40,
    // h = 10 and H = 10 the corners are (50,20), (100,20), (100,40) and (50,40).
    const sds_point r2{r[0] + across, r[1], r[2]}, r3{r[0] + across, r[1] + up, r[2]}, r4{r[0], r[1] + up, r[2]};
    if (sds_command(RTSTR, L"_.PLINE", RT3DPOINT, q, RTSTR, L"WIDTH", RTREAL, 0.0, RTREAL, H / 4, RT3DPOINT, s, RTSTR,
                    L"_WIDTH", RTREAL, 0.0, RTREAL, 0.0, RT3DPOINT, r, RT3DPOINT, r2, RT3DPOINT, r3, RT3DPOINT, r4,
                    RT3DPOINT, r, RTSTR, L"", RTNONE) != RTNORM)
        return;
    EntityList note;
    note.text(RTDXF0, L"TEXT");
    note.text(7, style.c_str());
    note.text(8, L"Texto");
    // The text sits H/2 inside the box's lower-left corner. In the example above that is (55,25).
    const sds_point at{std::min(r[0], r2[0]) + H / 2, std::min(r[1], r4[1]) + H / 2, r[2]};
    note.point(10, at);
    note.real(40, H);
    note.real(50, 0.0);
    // Groups 71, 72 and 73 at zero mean no mirroring, left justification and baseline alignment.
    note.integer(71, 0);
    note.integer(72, 0);
    note.integer(73, 0);
    note.text(1, text.c_str());
    note.make();
}
