/*
 * Shared drawing and help routines, plus the commands and Lisp functions the dispatcher reaches
 * through the command table. Entity data, table lookups and argument lists come from the host as
 * resbuf chains held in ResbufPtr, so each is released on every return path. The layer helpers
 * build their record with layer_record and make it only when a table search finds no layer of that
 * name. Help goes through open_help_topic, which builds a compiled-help address and opens it in
 * the help viewer.
 */
#include "frame/helpers.h"

#include <cwchar>
#include <string>

#include "frame/host.h"

namespace {

constexpr const wchar_t* kHelpFile = L"C:/Quintavelo/Hlp/Quintavelo.chm::/";

// The one layer record both layer helpers make.
ResbufPtr layer_record(const wchar_t* name, int colour, const wchar_t* linetype) {
    // DXF groups: name, flags 0, linetype, colour, plot flag 1 and lineweight -3, the default
    // weight.
    return ResbufPtr(sds_buildlist(RTDXF0, L"LAYER", 2, name, 70, 0, 6, linetype, 62, colour, 290, 1, 370, -3,
                                   RTNONE));
}

bool layer_exists(const wchar_t* name) {
    ResbufPtr found(sds_tblsearch(L"LAYER", name, 0));
    return found != nullptr;
}

// A null text gives an empty string. Longer text is cut to `most` characters, which bounds every
// string read back from the host.
std::wstring truncated(const wchar_t* text, size_t most) {
    std::wstring s = text ? text : L"";
    if (s.size() > most) s.resize(most);
    return s;
}

}  // namespace

// Reads the group 0 type name and matches it by prefix. An entity with no readable type compares
// against empty text, which matches no prefix and gives KIND_OTHER.
int entity_kind(const sds_name entity) {
    ResbufPtr data(sds_entget(entity));
    std::wstring type;
    for (const sds_resbuf* rb = data.get(); rb; rb = rb->rbnext) {
        if (rb->restype == 0 && rb->resval.rstring) {
            type = truncated(rb->resval.rstring, 500);
            break;
        }
    }
    static const struct {
        const wchar_t* prefix;
        int kind;
    } kinds[] = {{L"ARC", KIND_ARC},         {L"LINE", KIND_LINE},         {L"TEXT", KIND_TEXT},
                 {L"SOLID", KIND_SOLID},     {L"POINT", KIND_POINT},       {L"CIRCLE", KIND_CIRCLE},
                 {L"3DSOLID", KIND_3DSOLID}, {L"POLYLINE", KIND_POLYLINE}, {L"DIMENSION", KIND_DIMENSION},
                 {L"LWPOLYLINE", KIND_LWPOLYLINE}, {L"INSERT", KIND_INSERT}};
    // Prefix match on the whole entry: "LWPOLYLINE" against "LINE" compares "LWPO", fails, and
    // reaches the LWPOLYLINE entry, giving 10.
    for (const auto& k : kinds)
        if (type.compare(0, std::wcslen(k.prefix), k.prefix) == 0) return k.kind;
    return KIND_OTHER;
}

void draw_cross_mark(const sds_point p) {
    // The arm length scales with the view height. VIEWSIZE 90 gives d = 2, so the diagonals run
    // from (x-2, y-2) to (x+2, y+2) and from (x+2, y-2) to (x-2, y+2). An unreadable VIEWSIZE
    // gives 0 and zero-length marks.
    double d = get_real_var(L"VIEWSIZE", 0) / 45.0;
    sds_point a{p[0] - d, p[1] - d, p[2]}, b{p[0] + d, p[1] + d, p[2]};
    sds_grdraw(a, b, 6, 0);
    sds_point c{p[0] + d, p[1] - d, p[2]}, e{p[0] - d, p[1] + d, p[2]};
    sds_grdraw(c, e, 6, 0);
}

void ensure_layer(const wchar_t* name, int colour) {
    if (layer_exists(name)) return;
    ResbufPtr record = layer_record(name, colour, L"Continuous");
    sds_name made;
    sds_entmakex(record.get(), made);
}

void ensure_layer_linetype(const wchar_t* name, int colour, const wchar_t* linetype) {
    if (layer_exists(name)) return;
    // When the linetype is not yet in the LTYPE table, it is loaded from ICADISO.LIN before the
    // layer refers to it.
    ResbufPtr known(sds_tblsearch(L"LTYPE", linetype, 0));
    if (!known) sds_command(RTSTR, L"_.LINETYPE", RTSTR, L"_LOAD", RTSTR, linetype, RTSTR, L"ICADISO.LIN", RTSTR, L"",
                            RTNONE);
    ResbufPtr record = layer_record(name, colour, linetype);
    sds_entmake(record.get());
}

// Draws four lines inset 2 units from each edge in colour 1. A 100 x 50 tile gets (2,2)-(98,2),
// (2,2)-(2,48), (2,48)-(98,48) and (98,2)-(98,48).
void frame_image_tile(int w, int h) {
    dlg_vector_image(2, 2, w - 2, 2, 1);
    dlg_vector_image(2, 2, 2, h - 2, 1);
    dlg_vector_image(2, h - 2, w - 2, h - 2, 1);
    dlg_vector_image(w - 2, 2, w - 2, h - 2, 1);
}

void open_help_topic(const wchar_t* topic) {
    // For "Jelev" this gives "C:/Quintavelo/Hlp/Quintavelo.chm::/Jelev.htm".
    std::wstring address = std::wstring(kHelpFile) + topic + L".htm";
    shell_open(L"HH.exe", address.c_str(), L"", SW_SHOWMAXIMIZED);
}

// ------------------------------------------------------------------ hatch

void cmd_hatch(const Command& entry) {
    // arg 25 gives a spacing of 0.25.
    double spacing = entry.arg / 100.0;
    // Saves the current layer, then makes Hachura thawed, on, unlocked and current so the hatches
    // land on it. The saved layer is restored after the loop, and only when it could be read.
    std::wstring previous_layer = get_string_var(L"CLAYER");
    ensure_layer_linetype(L"Hachura", 253, L"Continuous");
    sds_command(RTSTR, L"LAYER", RTSTR, L"THAW", RTSTR, L"Hachura", RTSTR, L"ON", RTSTR, L"Hachura", RTSTR, L"UNLOCK",
                RTSTR, L"Hachura", RTSTR, L"SET", RTSTR, L"Hachura", RTSTR, L"", RTNONE);
    // Runs until entsel fails, as when the user picks nothing or cancels. A rejected pick prints
    // why and asks again.
    for (;;) {
        sds_name picked;
        sds_point at;
        if (sds_entsel(L"\n-> Selecione círculo ou polilinha fechada : ", picked, at) != RTNORM) break;
        int kind = entity_kind(picked);
        if (kind == KIND_POLYLINE || kind == KIND_LWPOLYLINE) {
            ResbufPtr data(sds_entget(picked));
            int flags = -1;
            // The last group 70 in the list wins, and only the exact value 1 passes.
            for (const sds_resbuf* rb = data.get(); rb; rb = rb->rbnext)
                if (rb->restype == 70) flags = rb->resval.rint;
            if (flags != 1) {
                sds_printf(L"\n-> Esta polilinha não foi aceita...");
                continue;
            }
        } else if (kind != KIND_CIRCLE) {
            sds_printf(L"\n-> Somente círculos e polilinhas fechadas são válidas para esta rotina...");
            continue;
        }
        // User-defined hatch at 45 degrees with the spacing above and no crossing lines, applied
        // to the picked entity alone.
        sds_command(RTSTR, L"_.-HATCH", RTSTR, L"_PROPERTIES", RTSTR, L"_USER", RTREAL, 45.0, RTREAL, spacing, RTSTR,
                    L"_NO", RTSTR, L"_SELECT", RTENAME, picked, RTSTR, L"", RTSTR, L"", RTNONE);
    }
    if (!previous_layer.empty()) set_string_var(L"CLAYER", previous_layer.c_str());
    sds_retvoid();
}

// ------------------------------------------------------------------- zoom

void cmd_zoom_factor(const Command& entry) {
    wchar_t factor[16];
    // arg 5 gives "0.5x": zoom to the extents, then to half of that view.
    std::swprintf(factor, 16, L"0.%dx", entry.arg);
    sds_command(RTSTR, L"_.ZOOM", RTSTR, L"EXTENTS", RTSTR, L"_.ZOOM", RTSTR, factor, RTNONE);
    sds_retvoid();
}

// ---------------------------------------------------------- Lisp functions

void fn_jelev_help(const Command&) { open_help_topic(L"Jelev"); }

void fn_errorparam(const Command&) {
    ResbufPtr args(sds_getargs());
    // Only a first argument that is a string is shown, cut to 500 characters.
    if (!args || args->restype != RTSTR || !args->resval.rstring) return;
    std::wstring text = truncated(args->resval.rstring, 500);
    error_box(text.c_str());
}

void fn_quintavelohelp(const Command&) {
    ResbufPtr args(sds_getargs());
    if (args && args->restype == RTSTR && args->resval.rstring) {
        // Topic names are cut to 50 characters.
        std::wstring topic = truncated(args->resval.rstring, 50);
        open_help_topic(topic.c_str());
    }
    sds_retvoid();
}

void fn_kz_get_layer(const Command&) {
    sds_name picked;
    sds_point at;
    if (sds_entsel(L"\n-> Selecione uma entidade da camada desejada : ", picked, at) != RTNORM) {
        error_box(L"Erro:\n\n\tEntidade não selecionada...");
        sds_retvoid();
        return;
    }
    ResbufPtr data(sds_entget(picked));
    std::wstring layer;
    for (const sds_resbuf* rb = data.get(); rb; rb = rb->rbnext)
        if (rb->restype == 8 && rb->resval.rstring) layer = truncated(rb->resval.rstring, 150);
    ResbufPtr value(sds_buildlist(RTLB, RTSTR, layer.c_str(), RTLE, RTNONE));
    sds_putsym(L"kz_ret_layer", value.get());
}

void fn_bvi_catalogos(const Command&) {
    ResbufPtr args(sds_getargs());
    if (args && args->restype == RTSTR && args->resval.rstring) {
        // The file name is resolved under the catalogue folder and the whole path cut to 500
        // characters. Its existence is checked with findfile before it is opened.
        std::wstring path = truncated((std::wstring(L"C:/Quintavelo/Pdf/") + args->resval.rstring).c_str(), 500);
        wchar_t found[512];
        if (sds_findfile(path.c_str(), found, 512) == RTNORM)
            shell_open(path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        else
            sds_printf(L"\n-> Erro: Arquivo PDF não encontrado...");
    }
    sds_retvoid();
}

void fn_cruzeta(const Command&) {
    ResbufPtr args(sds_getargs());
    // Only a first argument that is a 3D point draws a mark. Anything else does nothing.
    if (args && args->restype == RT3DPOINT) draw_cross_mark(args->resval.rpoint);
}

void fn_dravik(const Command&) {
    ResbufPtr args(sds_getargs());
    if (!args) return;
    long number;
    // Accepts a short or a long. The range check keeps the number to four digits, so 42 is passed
    // to the program as "42".
    if (args->restype == RTSHORT) number = args->resval.rint;
    else if (args->restype == RTLONG) number = args->resval.rlong;
    else return;
    if (number < -9999 || number > 9999) return;  // a short of at most four digits
    wchar_t parameter[16];
    std::swprintf(parameter, 16, L"%ld", number);
    shell_open(L"C:/Quintavelo/Dll/Dravik.exe", parameter, nullptr, SW_SHOWNORMAL);
    sds_retvoid();
}

void fn_help_brevanta(const Command&) {
    ResbufPtr args(sds_getargs());
    if (!args || args->restype != RTSTR || !args->resval.rstring) return;
    wchar_t found[501];
    // The help file is looked for on the host's search path, and the found path is opened in the
    // help viewer, maximised.
    if (sds_findfile(args->resval.rstring, found, 501) == RTNORM)
        shell_open(L"hh.exe", found, L"", SW_SHOWMAXIMIZED);
    else
        MessageBoxW(nullptr, L"Erro:\n\n\nArquivo de ajuda solicitado não foi encontrado!", kProductTitle,
                    MB_ICONERROR | MB_TOPMOST);
    sds_retvoid();
}
