// jelev: a window or glazed door seen in elevation, in one of eleven models chosen from pictures:
// the opening, the frame, the sashes and the marks that show how each sash opens.
#include <string>
#include <vector>

#include "architecture/elevations.h"
#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"

namespace {

// Looked up with sds_findfile before the dialog runs, so a missing file stops the command with a
// warning instead of a failed load.
constexpr const wchar_t* kDialogFile = L"C:/Quintavelo/Dlg/Telmora-006.dcl";
// Passed to tile_text as the length read from each of the Ma, Mb and Mc boxes.
constexpr int kReadLength = 14;
// The picture buttons carry the keys "1" to "11", and each key is also the model number stored by
// model_clicked.
constexpr int kModels = 11;

// Remembered while the plug-in stays loaded; sizes in centimetres.
int window_model = 0;  // 1 ... 11; 0 none chosen yet
// Kept in centimetres as typed; cmd_jelev multiplies them by window_unit only when it builds the
// Elevation.
double size_a = 0.0;   // width
double size_b = 0.0;   // height
double size_c = 0.0;   // height of the upper section
// Drawing units per centimetre: 10 for millimetres, 1 for centimetres, 0.01 for metres. For
// example, a width of 120 cm drawn in millimetres becomes 1200.
double window_unit = 1.0;

// Models with an upper section.
bool has_upper_section(int model) { return model == 4 || (model >= 6 && model <= 10); }

// Fires when a picture button is clicked. The button's key is the model number as text, and four
// characters hold "11" with its terminator. Mc is preset to 40 for models with an upper section
// and to 0 for the rest, so the accept check passes with the preset value.
void model_clicked(sds_callback_packet* packet) {
    wchar_t key[4] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 4) != RTNORM) return;
    window_model = int(text_int(key));
    const bool upper = has_upper_section(window_model);
    dlg_set_tile(packet->dialog, L"mc", upper ? L"40.0" : L"0.0");
    size_c = upper ? 40 : 0;
}

// Three characters hold a two-letter key and its terminator. Any key other than mm, cm or me falls
// back to 1, which is centimetres.
void unit_clicked(sds_callback_packet* packet) {
    wchar_t key[3] = {0};
    if (dlg_get_attr_string(packet->tile, L"key", key, 3) != RTNORM) return;
    const std::wstring unit = key;
    window_unit = unit == L"mm" ? 10 : unit == L"cm" ? 1 : unit == L"me" ? 0.01 : 1;
}

// The checks run in a fixed order: a model must be chosen, then the 90 cm minimums, then the Mc
// minimum. The sizes are stored only when every check passes, so a refused press keeps the
// previous values and leaves the dialog open.
void accept_clicked(sds_callback_packet* packet) {
    sds_hdlg dialog = packet->dialog;
    if (window_model == 0) {
        warning_box(L"Atenção:\n\n\tSelecione o tipo da esquadria a desenhar, por favor...");
        return;
    }
    const double a = text_real(tile_text(dialog, L"ma", kReadLength).c_str());
    const double b = text_real(tile_text(dialog, L"mb", kReadLength).c_str());
    const double c = text_real(tile_text(dialog, L"mc", kReadLength).c_str());
    // The 90 cm minimum skips model 1. For example, a width of 80 is refused for model 3 but
    // accepted for model 1. The sizes are compared in centimetres, before the unit factor is
    // applied.
    if (window_model >= 2 && (a < 90 || b < 90)) {
        warning_box(L"Erro:\n\n\tMa e Mb devem ser no mínimo iguais a 90 centímetros!");
        return;
    }
    // Only models 4 and 6 to 10 test Mc, so models without an upper section accept any value
    // there.
    if (has_upper_section(window_model) && c < 40) {
        warning_box(L"Erro:\n\n\tMc para este modêlo deve ser no mínimo igual a 40 centímetros!");
        return;
    }
    size_a = a;
    size_b = b;
    size_c = c;
    dlg_done_dialog(dialog, 1);
}

// Returns true only when the dialog ended through accept_clicked's dlg_done_dialog(…, 1), as
// judged by dialog_accepted.
bool window_dialog() {
    wchar_t found[512];
    if (sds_findfile(kDialogFile, found, 512) != RTNORM) {
        warning_box(L"Erro:\n\n\tArquivo dcl não foi encontrado...");
        return false;
    }
    // The initializer clears the model on every run, so each run needs a fresh picture click
    // before Accept works. It then selects the unit button that matches the remembered factor.
    const int status = run_dialog({kDialogFile, L"a911", L"Jelev"}, [](sds_hdlg dialog) {
        window_model = 0;
        // The exact comparisons hold because window_unit is only ever given the literal values
        // 1.0, 10, 1 or 0.01.
        if (window_unit == 10) dlg_set_tile(dialog, L"mm", L"1");
        else if (window_unit == 1) dlg_set_tile(dialog, L"cm", L"1");
        else if (window_unit == 0.01) dlg_set_tile(dialog, L"me", L"1");
        // Every picture is drawn at the size of the first button.
        short width = 0, height = 0;
        // The size of the tile with key "1" is used for all eleven slides.
        dlg_dimensions_tile(dialog, L"1", &width, &height);
        for (int n = 1; n <= kModels; ++n) {
            const std::wstring key = format_int(n);
            // The slide name ends in the button key, so picture n shows model n.
            const std::wstring slide = L"C:/Quintavelo/Sld/Tomadas(jai" + key + L")";
            if (dlg_start_image(dialog, key.c_str()) == RTNORM) {
                dlg_slide_image(0, 0, width, height, slide.c_str());
                dlg_end_image();
            }
            dlg_action_tile(dialog, key.c_str(), model_clicked);
        }
        for (const wchar_t* key : {L"mm", L"cm", L"me"}) dlg_action_tile(dialog, key, unit_clicked);
        dlg_action_tile(dialog, L"accept", accept_clicked);
    });
    // A load failure and a missing dialog each get their own message. Any other status counts as
    // accepted only when dialog_accepted agrees.
    if (status == kDialogFileFailed) {
        warning_box(L"Erro:\n\n\n\tNão foi possível carregar o arquivo dcl desta rotina...");
        return false;
    }
    if (status == kDialogMissing) {
        warning_box(L"Erro:\n\n\tQuadro de diálogo não existe no arquivo dcl!");
        return false;
    }
    return dialog_accepted(status);
}

// The pieces of a model, in coordinates from the opening's lower left corner; every number
// written in a model below is centimetres times f.
struct Elevation {
    // at places local coordinates from the insertion point. A, B and C are already in drawing
    // units, and f turns the centimetre insets into drawing units.
    LocalFrame at;
    double A, B, C, f;

    // The outline and dashed pens share one layer; the mullion and sliding pens share another. The
    // dashed and sliding pens use the Hidden linetype, which cmd_jelev loads before drawing when
    // it is absent.
    const Pen outline{L"Telmora-Esquadrias", 0, L"Continuous"};
    const Pen dashed{L"Telmora-Esquadrias", 0, L"Hidden"};
    const Pen mullion{L"Esquadria", 0, L"Continuous"};
    const Pen sliding{L"Esquadria", 0, L"Hidden"};

    // Holds the entity name together with whether it was created, so mirror can give up when any
    // piece failed.
    struct Made {
        sds_name name{0, 0};
        bool ok = false;
    };

    // A closed rectangle (x1, y1), (x2, y1), (x2, y2), (x1, y2).
    Made rect(double x1, double y1, double x2, double y2) const {
        Made m;
        m.ok = pen_polyline(at, outline, {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, m.name);
        return m;
    }
    // An open three-point dashed polyline: the apex sits on one sash edge and the two ends on the
    // opposite edge, showing which way the sash opens.
    Made mark(XY apex, XY b, XY c) const {
        Made m;
        m.ok = pen_polyline(at, dashed, {apex, b, c}, m.name);
        return m;
    }
    Made line(XY a, XY b) const {
        Made m;
        m.ok = pen_line(at, mullion, a, b, m.name);
        return m;
    }
    Made diagonal(XY a, XY b) const {
        Made m;
        m.ok = pen_line(at, sliding, a, b, m.name);
        return m;
    }
    // A copy of the pieces mirrored about the vertical centre line; nothing when one is missing.
    void mirror(std::initializer_list<Made> pieces) const {
        // Reserves room for the five fixed entries plus one per piece, so the vector never
        // reallocates while add hands out references.
        std::vector<sds_resbuf> args;
        args.reserve(pieces.size() + 5);
        auto add = [&args](short type) -> sds_resbuf& {
            args.push_back(sds_resbuf{});
            args.back().restype = type;
            return args.back();
        };
        // The argument list reads: command, selected entities, an empty string to end the
        // selection, two points on the mirror line, then "NO" so the originals are kept.
        add(RTSTR).resval.rstring = const_cast<wchar_t*>(L"_.MIRROR");
        for (const Made& m : pieces) {
            if (!m.ok) return;
            sds_resbuf& e = add(RTENAME);
            e.resval.rlname[0] = m.name[0];
            e.resval.rlname[1] = m.name[1];
        }
        add(RTSTR).resval.rstring = const_cast<wchar_t*>(L"");
        // The mirror line runs from the bottom to the top of the opening at x = A/2 in the local
        // frame.
        at.at(A / 2, 0, add(RT3DPOINT).resval.rpoint);
        at.at(A / 2, B, add(RT3DPOINT).resval.rpoint);
        add(RTSTR).resval.rstring = const_cast<wchar_t*>(L"NO");
        // The entries are linked only after every push. The last entry keeps the null rbnext it
        // got from sds_resbuf{}, which ends the list.
        for (size_t i = 0; i + 1 < args.size(); ++i) args[i].rbnext = &args[i + 1];
        sds_cmd(args.data());
    }
};

void draw_model(int model, const Elevation& w) {
    const double A = w.A, B = w.B, C = w.C, f = w.f;
    // Heights of the mark ends at 80 % (h1, h2) or 75 % (h3) of a sash. For example, with f = 1, B
    // = 200 and C = 40: h1 = 6 + 0.8·148 = 124.4, h2 = 163 + 0.8·31 = 187.8, and h3 = 163 +
    // 0.75·31 = 186.25.
    const double h1 = 6 * f + 0.8 * (B - C - 12 * f);
    const double h2 = B - C + 3 * f + 0.8 * (C - 9 * f);
    const double h3 = B - C + 3 * f + 0.75 * (C - 9 * f);
    const double s3 = 3 * f, s6 = 6 * f;
    // The opening rectangle is drawn for every model, including any number that falls to default.
    w.rect(0, 0, A, B);
    // The frames of the models with an upper section.
    auto frames = [&] {
        // The lower frame stops s3 below B − C and the upper frame starts at B − C, leaving a band
        // s3 high between them.
        w.rect(s3, s3, A - s3, B - C - s3);
        w.rect(s3, B - C, A - s3, B - s3);
    };
    switch (model) {
    case 1: {
        w.rect(s3, s3, A - s3, B - s3);
        w.rect(s6, s6, A - s6, B - s6);
        // The mark ends sit at 70 % of the sash height. For example, B = 120 and f = 1 give y = 6
        // + 0.7·108 = 81.6.
        const double y = s6 + 0.7 * (B - 12 * f);
        w.mark({A / 2, s3}, {s3, y}, {A - s3, y});
        break;
    }
    case 2: {
        w.rect(s3, s3, A - s3, B - s3);
        // Two sashes are stacked at B/2, each with its own 75 % mark, and the line drawn at B/2
        // divides them.
        const double y = s6 + 0.75 * (B / 2 - 9 * f);
        w.rect(s6, s6, A - s6, B / 2 - s3);
        w.mark({A / 2, s3}, {s3, y}, {A - s3, y});
        const double y2 = B / 2 + s3 + 0.75 * (B / 2 - 9 * f);
        w.rect(s6, B / 2 + s3, A - s6, B - s6);
        w.mark({A / 2, B / 2}, {s3, y2}, {A - s3, y2});
        w.line({s3, B / 2}, {A - s3, B / 2});
        break;
    }
    case 3: {
        // The two sashes stand 2·gap = 3f apart about the centre. Each carries a hidden diagonal,
        // and the mullion is drawn at A/2 + gap.
        const double gap = 1.5 * f;
        w.rect(s3, s3, A - s3, B - s3);
        w.rect(s6, s6, A / 2 - gap, B - s6);
        w.diagonal({A / 2 - gap, s6}, {s6, B - s6});
        w.rect(A / 2 + gap, s6, A - s6, B - s6);
        w.diagonal({A / 2 + gap, s6}, {A - s6, B - s6});
        w.line({A / 2 + gap, s3}, {A / 2 + gap, B - s3});
        break;
    }
    case 4:
        w.rect(s3, s3, A - s3, B - C - s3);
        w.rect(s6, s6, A - s6, B - C - s6);
        w.mark({A / 2, s6}, {A - s6, h1}, {s6, h1});
        w.rect(s6, B - C + s3, A - s6, B - s6);
        w.mark({A / 2, B - C + s3}, {A - s6, h2}, {s6, h2});
        w.rect(s3, B - C, A - s3, B - s3);
        break;
    case 5:
        w.rect(s3, s3, A - s3, B - s3);
        // Only the left third is drawn and then mirrored to form the right one; the middle sash is
        // drawn in place.
        w.mirror({w.rect(s6, s6, A / 3, B - s6)});
        w.rect(A / 3 + s3, s6, 2 * A / 3 - s3, B - s6);
        w.line({A / 3 + s3, s3}, {A / 3 + s3, B - s3});
        w.line({2 * A / 3 - s3, s3}, {2 * A / 3 - s3, B - s3});
        break;
    case 6: {
        frames();
        const double edge = A / 2 - 4.5 * f;
        // Each mirror call copies the left-hand pieces to the right side about A/2, so only half
        // of each symmetric pair is drawn.
        w.mirror({w.rect(s6, B - C + s3, edge, B - s6), w.mark({A / 4 + 0.75 * f, B - C + s3}, {edge, h2}, {s6, h2})});
        w.mirror({w.line({A / 2 - 1.5 * f, B - C}, {A / 2 - 1.5 * f, B - s3})});
        w.mirror({w.line({A / 3 + s3, s3}, {A / 3 + s3, B - C - s3})});
        w.mirror({w.rect(s6, s6, A / 3, B - C - s6), w.diagonal({A / 3, s6}, {s6, B - C - s6})});
        // The fixed middle panel between the thirds goes on the Esquadria layer through a pen that
        // gives only the layer.
        pen_lwpolyline(w.at, Pen{L"Esquadria"},
                       {{A / 3 + s3, s6}, {A / 3 + s3, B - C - s6}, {2 * A / 3 - s3, B - C - s6}, {2 * A / 3 - s3, s6}},
                       true);
        break;
    }
    case 7:
        frames();
        w.rect(s6, B - C + s3, A - s6, B - s6);
        w.mark({A / 2, B - C + s3}, {A - s6, h2}, {s6, h2});
        pen_polyline(w.at, w.outline,
                     {{A / 3 + s3, B - C - s6}, {2 * A / 3 - s3, B - C - s6}, {2 * A / 3 - s3, s6}, {A / 3 + s3, s6}});
        w.mirror({w.line({A / 3 + s3, s3}, {A / 3 + s3, B - C - s3})});
        w.mirror({w.rect(s6, s6, A / 3, B - C - s6), w.diagonal({A / 3, s6}, {s6, B - C - s6})});
        break;
    case 8:
        frames();
        // The upper and lower left sashes, each with its mark, are mirrored to the right; the
        // centre lines at A/2 are drawn once in place.
        w.mirror({w.rect(s6, B - C + s3, A / 2 - s3, B - s6),
                  w.mark({A / 4 + 1.5 * f, B - C + s3}, {A / 2 - s3, h2}, {s6, h2})});
        w.line({A / 2, B - C}, {A / 2, B - s3});
        w.mirror({w.rect(s6, s6, A / 2 - s3, B - C - s6), w.mark({A / 4 + 1.5 * f, s6}, {A / 2 - s3, h1}, {s6, h1})});
        w.line({A / 2, s3}, {A / 2, B - C - s3});
        break;
    case 9:
        frames();
        w.rect(s6, B - C + s3, A - s6, B - s6);
        // The apex of this mark sits on B − C, the top of the lower frame, and the ends reach h3
        // at 75 % of the upper sash.
        w.mark({A / 2, B - C}, {s3, h3}, {A - s3, h3});
        w.mirror({w.diagonal({s6, B - C - s6}, {A / 2 - s3, s6})});
        w.mirror({w.rect(s6, s6, A / 2 - s3, B - C - s6)});
        w.line({A / 2, s3}, {A / 2, B - C - s3});
        break;
    case 11: {
        // These are the quarter lines offset by ±1.5f. For example, A = 200 and f = 1 give q1 =
        // 48.5, q2 = 51.5, q3 = 148.5 and q4 = 151.5.
        const double q1 = A / 4 - 1.5 * f, q2 = A / 4 + 1.5 * f, q3 = 3 * A / 4 - 1.5 * f, q4 = 3 * A / 4 + 1.5 * f;
        // These three lines span the whole height, 0 to B, crossing the opening rectangle.
        w.line({q2, 0}, {q2, B});
        w.line({q3, 0}, {q3, B});
        w.line({A / 2, 0}, {A / 2, B});
        const Pen leaf{L"Esquadria", 0, L"Continuous"};
        pen_lwpolyline(w.at, leaf, {{q1, s3}, {s3, s3}, {s3, B - s3}, {q1, B - s3}}, true);
        pen_lwpolyline(w.at, leaf, {{q2, s3}, {A / 2 - s3, s3}, {A / 2 - s3, B - s3}, {q2, B - s3}}, false);
        w.diagonal({A / 2 - s3, s3}, {q2, B - s3});
        pen_lwpolyline(w.at, leaf, {{q3, s3}, {A / 2 + s3, s3}, {A / 2 + s3, B - s3}, {q3, B - s3}}, false);
        w.diagonal({A / 2 + s3, s3}, {q3, B - s3});
        pen_lwpolyline(w.at, leaf, {{q4, s3}, {A - s3, s3}, {A - s3, B - s3}, {q4, B - s3}}, true);
        break;
    }
    // Model 10 never gets here, because cmd_jelev sends it to hand_to_lisp; any other number
    // leaves only the opening rectangle.
    default:
        break;
    }
}

// Model 10 is drawn by a Lisp program of its own, from the list in `lista`.
void hand_to_lisp(const Elevation& w, const sds_point p) {
    // The list holds the already scaled A, B and C, the insertion point, the layer name and the
    // factor f.
    ResbufPtr list(sds_buildlist(RTLB, RTREAL, w.A, RTREAL, w.B, RTREAL, w.C, RTREAL, p[0], RTREAL, p[1], RTREAL,
                                 p[2], RTSTR, L"Esquadria", RTREAL, w.f, RTLE, RTNONE));
    // If building the list or storing it under lista fails, the Lisp file is not loaded.
    if (!list || sds_putsym(L"lista", list.get()) != RTNORM) return;
    // kz_pode is set to 1 only for the duration of the LOAD and is cleared again right after it.
    sds_sendmessage(L"(SETQ kz_pode 1)(LOAD \"C:/Quintavelo/Elf/K050.elf\" 0)(SETQ kz_pode nil)(PRINC)");
}

}  // namespace

// The steps run in order: dialog, linetype, insertion point, then drawing. OSMODE is saved first
// but zeroed only after a point is given, so an early return leaves nothing to restore. While
// drawing, OSMODE stays zero so the MIRROR points are not snapped to nearby objects.
void cmd_jelev(const Command&) {
    if (!window_dialog()) return;
    const double f = window_unit;
    const short osmode = short(get_real_var(L"OSMODE", 0));
    ResbufPtr hidden(sds_tblsearch(L"LTYPE", L"HIDDEN", 0));
    if (!hidden)
        sds_command(RTSTR, L"LINETYPE", RTSTR, L"_LOAD", RTSTR, L"HIDDEN", RTSTR, L"ICADISO.LIN", RTSTR, L"", RTNONE);
    sds_point p;
    if (sds_getpoint(nullptr, L"\n-> Ponto de inserção da esquadria : ", p) != RTNORM) {
        sds_printf(L"\n-> Ponto de inserção não fornecido...");
        return;
    }
    set_short_var(L"OSMODE", 0);
    // This is where the centimetre sizes become drawing units. For example, 120 × 150 cm in
    // millimetres gives A = 1200 and B = 1500.
    const Elevation w{world_frame(p), size_a * f, size_b * f, size_c * f, f};
    if (window_model == 10) hand_to_lisp(w, p);
    else draw_model(window_model, w);
    set_short_var(L"OSMODE", osmode);
}
