// cesc: the section of a straight flight between two walls, with its landings and edge beams, as
// one closed polyline; optionally mirrored and with a return flight one rise higher.
#include <cmath>
#include <string>

#include "architecture/arch_support.h"
#include "architecture/architecture.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-004.dcl";
constexpr const wchar_t* kSlide = L"C:/Quintavelo/Sld/cesc.sld";
constexpr const wchar_t* kRefused = L"Erro:\n\n\tPressione 'Como usar' para conhecer os parâmetros exigidos...";
constexpr int kReadLength = 31;
// More treads than this would only feed the polyline for ever; no staircase has them.
constexpr long kMostTreads = 999;

// The texts the dialog shows, kept while the plug-in stays loaded. They are kept as checked (up
// to the 31 characters the check reads), so what passed the check is what gets drawn.
std::wstring stored_d1 = L"135.0";
// The stored texts map onto the drawing as follows: d1 and d3 set back the first and last risers
// from the left and right picks; rv moves the wall faces inward; lv and hv are the beam width and
// depth; el is the slab thickness under the steps; dn is the total rise; nd is the tread count; iv
// and 2l are the mirror and return-flight switches.
std::wstring stored_d3 = L"135.0";
std::wstring stored_lv = L"10.0";
std::wstring stored_hv = L"45.0";
std::wstring stored_el = L"10.00";
std::wstring stored_dn = L"140.0";
std::wstring stored_nd = L"8";
std::wstring stored_rv = L"2.5";
std::wstring stored_iv = L"0";
std::wstring stored_2l = L"0";

// Only the first character counts, and an empty text is off; the toggles are written as "1" or
// "0".
bool switch_on(const std::wstring& text) { return !text.empty() && text[0] == L'1'; }

// This runs on OK and reads each edit box up to kReadLength characters. If a check fails, only the
// error box appears and the dialog stays open with the stored texts unchanged. nd must lie between
// 2 and kMostTreads, and rv may be zero.
void accept_clicked(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    std::wstring hv = tile_text(dialog, L"hv", kReadLength), d1 = tile_text(dialog, L"d1", kReadLength),
                 d3 = tile_text(dialog, L"d3", kReadLength), el = tile_text(dialog, L"el", kReadLength),
                 lv = tile_text(dialog, L"lv", kReadLength), dn = tile_text(dialog, L"dn", kReadLength),
                 nd = tile_text(dialog, L"nd", kReadLength), rv = tile_text(dialog, L"rv", kReadLength);
    long n = text_int(nd.c_str());
    bool fine = text_real(hv.c_str()) > 0 && text_real(d1.c_str()) > 0 && text_real(d3.c_str()) > 0 &&
                text_real(el.c_str()) > 0 && text_real(dn.c_str()) > 0 && n > 1 && n <= kMostTreads &&
                text_real(rv.c_str()) >= 0;
    if (!fine) {
        error_box(kRefused);
        return;
    }
    // The toggles are read with one character, which is all switch_on looks at.
    stored_iv = tile_text(dialog, L"iv", 1);
    stored_2l = tile_text(dialog, L"2l", 1);
    stored_d1 = d1;
    stored_d3 = d3;
    stored_lv = lv;
    stored_el = el;
    stored_dn = dn;
    stored_hv = hv;
    stored_rv = rv;
    stored_nd = nd;
    dlg_done_dialog(dialog, 1);
}

// Shows the dialog; true when it was accepted.
bool stair_dialog() {
    // Each field is filled from the stored texts. The slide goes into tile i1 only when its size
    // is read and the image starts, and accept_clicked is wired to OK.
    const int status = run_dialog({kDialogFile, L"corteescada", L"Cesc"}, [&](sds_hdlg dialog) {
        dlg_set_tile(dialog, L"iv", switch_on(stored_iv) ? L"1" : L"0");
        dlg_set_tile(dialog, L"2l", switch_on(stored_2l) ? L"1" : L"0");
        dlg_set_tile(dialog, L"d1", stored_d1.c_str());
        dlg_set_tile(dialog, L"d3", stored_d3.c_str());
        dlg_set_tile(dialog, L"el", stored_el.c_str());
        dlg_set_tile(dialog, L"lv", stored_lv.c_str());
        dlg_set_tile(dialog, L"dn", stored_dn.c_str());
        dlg_set_tile(dialog, L"hv", stored_hv.c_str());
        dlg_set_tile(dialog, L"rv", stored_rv.c_str());
        dlg_set_tile(dialog, L"nd", stored_nd.c_str());
        short w = 0, h = 0;
        if (dlg_dimensions_tile(dialog, L"i1", &w, &h) == RTNORM && dlg_start_image(dialog, L"i1") == RTNORM) {
            dlg_slide_image(0, 0, w, h, kSlide);
            frame_image_tile(w, h);
            dlg_end_image();
        }
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    if (status == kDialogFileFailed) return false;
    if (status == kDialogMissing) return false;
    return dialog_accepted(status);
}

// Sends one more vertex to the PLINE command still waiting for points.
int feed_point(double x, double y, double z) {
    sds_point p{x, y, z};
    return sds_command(RT3DPOINT, p, RTNONE);
}

}  // namespace

void cmd_cesc(const Command&) {
    if (!stair_dialog()) {
        sds_retvoid();
        return;
    }
    // These values are parsed again from texts that already passed accept_clicked's check.
    const double d1 = text_real(stored_d1.c_str()), d3 = text_real(stored_d3.c_str());
    const double lv = text_real(stored_lv.c_str()), hv = text_real(stored_hv.c_str());
    const double el = text_real(stored_el.c_str()), dn = text_real(stored_dn.c_str());
    const double rv = text_real(stored_rv.c_str());
    const long n = text_int(stored_nd.c_str());

    sds_point first, second;
    if (sds_getpoint(nullptr, L"\n-> Clique limite à esquerda : L", first) != RTNORM) {
        sds_printf(L"\n-> Limite esquerdo não fornecido...");
        sds_retvoid();
        return;
    }
    if (sds_getpoint(first, L"\n-> Clique limite à direita : L", second) != RTNORM) {
        sds_printf(L"\n-> Limite direito não fornecido...");
        sds_retvoid();
        return;
    }
    // The left limit is the one with the smaller X; its Y is the floor and its Z the plane.
    const double* left = first[0] > second[0] ? second : first;
    const double* right = first[0] > second[0] ? first : second;
    const double cx1 = left[0], cx2 = right[0], y0 = left[1], z = left[2];
    const double x1 = cx1 + rv, x2 = cx2 - rv;
    const double width = std::fabs(x2 - x1);
    if (width == 0) {
        error_box(L"Erro:\n\n\tPontos não podem estar alinhados em X!");
        sds_retvoid();
        return;
    }
    if (width <= d1 + d3) {
        error_box(L"Erro:\n\n\tDistância insuficiente para esta escada!");
        sds_retvoid();
        return;
    }
    const double yt = y0 + dn, xa = cx1 + d1, xb = cx2 - d3;
    // There are n+1 risers: the loop climbs n of them and q1 climbs the last one to yt. With
    // dn=140, n=8, d1=d3=135 and the limits above, riser is 15.556 and tread is (465-135)/8 =
    // 41.25.
    const double riser = dn / double(n + 1), tread = (xb - xa) / double(n);

    // Underside corner: the flight's underside meets the upper slab's underside.
    sds_point u1{xa, y0 - el, z}, u2{xb, yt - riser - el, z}, s1{xa, yt - el, z}, s2{xb, yt - el, z}, corner;
    // u1-u2 is the line through the step corners lowered by el, and s1-s2 is the upper slab's
    // underside; both are taken as infinite lines. Continuing the example with y0=0 and el=10, the
    // corner is (135+9*41.25, 130) = (506.25, 130).
    if (sds_inters(u1, u2, s1, s2, 0, corner) != RTNORM) {
        sds_retvoid();
        return;
    }
    // The corner's Z is set to the picked plane, like every other vertex.
    corner[2] = z;

    // CLAYER and OSMODE are saved after the last early return and put back at the end.
    const std::wstring layer = get_string_var(L"CLAYER");
    const short osmode = short(get_real_var(L"OSMODE", 0));
    ensure_layer(L"Pen5", 6);
    set_string_var(L"CLAYER", L"Pen5");
    set_short_var(L"OSMODE", 0);

    // From the corner the outline runs down the sloped underside to xa and along the lower slab's
    // underside to the left beam. It then goes down and across the beam, up the wall face to the
    // floor, and along the floor to the first riser at p7.
    sds_point p2{xa, y0 - el, z}, p3{x1 + lv, y0 - el, z}, p4{x1 + lv, y0 - hv, z}, p5{x1, y0 - hv, z},
        p6{x1, y0, z}, p7{xa, y0, z};
    bool drawn = sds_command(RTSTR, L"_.PLINE", RT3DPOINT, corner, RT3DPOINT, p2, RT3DPOINT, p3, RT3DPOINT, p4,
                             RT3DPOINT, p5, RT3DPOINT, p6, RT3DPOINT, p7, RTNONE) == RTNORM;
    double x = xa, y = y0;
    // drawn gates every later step, so one refused point stops the steps, the closing points and
    // the copies.
    for (long i = 0; drawn && i < n; ++i) {
        y += riser;
        drawn = feed_point(x, y, z) == RTNORM;
        x += tread;
        if (drawn) drawn = feed_point(x, y, z) == RTNORM;
    }
    if (drawn) {
        // The path climbs the last riser, crosses to the right face, goes down and around the
        // right beam and up to the slab underside, and _CLOSE returns it to the corner.
        sds_point q1{xb, yt, z}, q2{x2, yt, z}, q3{x2, yt - hv, z}, q4{x2 - lv, yt - hv, z}, q5{x2 - lv, yt - el, z};
        drawn = sds_command(RT3DPOINT, q1, RT3DPOINT, q2, RT3DPOINT, q3, RT3DPOINT, q4, RT3DPOINT, q5, RTSTR,
                            L"_CLOSE", RTNONE) == RTNORM;
    }

    // The mirror axis is vertical, through the midpoint of the two faces, and above only gives its
    // second point. _YES erases the source, so the mirrored outline replaces the drawn one.
    sds_point axis{(x1 + x2) / 2, y0 - hv, z}, above{(x1 + x2) / 2, y0 - hv + 500, z};
    sds_name last;
    if (drawn && switch_on(stored_iv) && sds_entlast(last) == RTNORM)
        sds_command(RTSTR, L"_.MIRROR", RTENAME, last, RTSTR, L"", RT3DPOINT, axis, RT3DPOINT, above, RTSTR, L"_YES",
                    RTNONE);
    // The return flight is the last outline copied up by dn and then mirrored about the same axis.
    // If iv was on, that outline is already the mirrored one.
    if (drawn && switch_on(stored_2l) && sds_entlast(last) == RTNORM) {
        sds_point from{0, 0, 0}, to{0, dn, 0};
        sds_command(RTSTR, L"_.COPY", RTENAME, last, RTSTR, L"", RT3DPOINT, from, RT3DPOINT, to, RTNONE);
        if (sds_entlast(last) == RTNORM)
            sds_command(RTSTR, L"_.MIRROR", RTENAME, last, RTSTR, L"", RT3DPOINT, axis, RT3DPOINT, above, RTSTR,
                        L"_YES", RTNONE);
    }

    // CLAYER is put back only when a name was read.
    if (!layer.empty()) set_string_var(L"CLAYER", layer.c_str());
    set_short_var(L"OSMODE", osmode);
    sds_retvoid();
}
