// Small inserters: telmoraisom (a defined block with isometric factors), i_modline (a block of
// the Modline library), kz_tigre (pipe fittings named by an outside Lisp program) and tu (runs
// of pipe made by stretching one block between picked points).
#include <cmath>
#include <cwchar>
#include <string>

#include "frame/dialogs.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "libraries/libraries.h"
#include "libraries/library_support.h"

namespace {

// The value of a Lisp symbol, or null when it is unset.
ResbufPtr symbol_value(const wchar_t* name) {
    // The buffer from sds_getsym passes to owner before the nil test, so each return path goes
    // through the same owning pointer.
    sds_resbuf* value = nullptr;
    if (sds_getsym(name, &value) != RTNORM) return nullptr;
    ResbufPtr owner(value);
    if (!value || value->restype == RTNIL) return nullptr;
    return owner;
}

// Accepts real, short and long values, widening the integers to double; any other type, or an
// unset symbol, gives false.
bool symbol_number(const wchar_t* name, double& out) {
    ResbufPtr v = symbol_value(name);
    if (!v) return false;
    if (v->restype == RTREAL) out = v->resval.rreal;
    else if (v->restype == RTSHORT) out = v->resval.rint;
    else if (v->restype == RTLONG) out = v->resval.rlong;
    else return false;
    // out is already written when this returns false for an infinite or NaN value, so a caller
    // that needs a default must set it again, as fn_i_modline does.
    return std::isfinite(out);
}

// Only a non-null string value counts; out is left unchanged otherwise.
bool symbol_text(const wchar_t* name, std::wstring& out) {
    ResbufPtr v = symbol_value(name);
    if (!v || v->restype != RTSTR || !v->resval.rstring) return false;
    out = v->resval.rstring;
    return true;
}

// ------------------------------------------------------------------- tu
constexpr const wchar_t* kPipeFile = L"C:/Quintavelo/Ti/Dwg/Tubo_Tigre.dwg";
constexpr const wchar_t* kPipeBlock = L"Tubo_Tigre";
// The value of list tile "3" is used as the index into this table, so the dialog file's size list
// must keep the same order.
const double kPipeDiameters[] = {4.12, 5.07, 7.55, 10.16, 15, 20, 25};  // centimetres
// Seven entries; pipe_size_clicked rejects any tile index at or above this count.
constexpr long kPipeSizes = long(sizeof kPipeDiameters / sizeof kPipeDiameters[0]);

// The key of the chosen unit radio tile, kept as a one-character string so it can go straight to
// dlg_set_tile; it and pipe_index keep their values between runs of tu.
wchar_t pipe_unit[2] = L"1";
long pipe_index = 0;

void pipe_unit_clicked(sds_callback_packet* packet) {
    std::wstring key = tile_key(packet);
    // Keys other than the three radio tiles leave the unit as it was.
    if (key == L"0" || key == L"1" || key == L"2") pipe_unit[0] = key[0];
}

void pipe_size_clicked(sds_callback_packet* packet) {
    // tile_index gives -1 for an empty or non-numeric value, and that is ignored.
    long index = tile_index(packet->value);
    if (index < 0) return;
    if (index >= kPipeSizes) {
        // the dialog file lists a size the diameter table does not have
        warning_box(L"Atenção:\n\n\tDiâmetro não previsto na tabela da rotina...");
        // Puts the list back on the last accepted size, so the tile and pipe_index agree.
        dlg_set_tile(packet->dialog, L"3", std::to_wstring(pipe_index).c_str());
        return;
    }
    pipe_index = index;
}

void accept_clicked(sds_callback_packet* packet) { dlg_done_dialog(packet->dialog, 1); }

}  // namespace

// Expects a string block name and then a 3D point from the Lisp call; the block must already be in
// the drawing, because no file is tried.
void fn_telmoraisom(const Command&) {
    ResbufPtr args(sds_getargs());
    if (!args) {
        error_box(L"Erro:\n\n\tArgumentos insuficientes para a função...");
        return;
    }
    if (args->restype != RTSTR || !args->resval.rstring) {
        error_box(L"Erro:\n\n\tEsperado um string como 1o. argumento...");
        return;
    }
    const sds_resbuf* where = args->rbnext;
    if (!where || where->restype != RT3DPOINT) {
        error_box(L"Erro:\n\n\tEsperado um ponto 3D como segundo argumento...");
        return;
    }
    std::wstring name = clipped(args->resval.rstring, 150);
    if (!block_defined(name)) {
        error_box(L"Erro:\n\n\tBloco especificado não foi encontrado em seu desenho...\t");
        return;
    }
    // Passes the point, two fixed X and Y scale factors and rotation 0, so the insert runs without
    // pausing for input.
    sds_command(RTSTR, L"_.INSERT", RTSTR, name.c_str(), RT3DPOINT, where->resval.rpoint, RTREAL, 1.224745014150938,
                RTREAL, 0.7071065339200442, RTREAL, 0.0, RTNONE);
}

void fn_i_modline(const Command&) {
    // symbol_number may write a non-finite value before it returns false, so the default is set
    // again when it fails.
    double scale = 1;
    if (!symbol_number(L"modline_uni", scale)) scale = 1;
    ResbufPtr args(sds_getargs());
    if (!args || args->restype != RTSTR || !args->resval.rstring) {
        error_box(L"Erro:\n\n\rNome de bloco não informado...");
        return;
    }
    std::wstring name = clipped(args->resval.rstring, 100);
    std::wstring insert_name = name;
    if (!block_defined(name)) {
        // The library file is tried only when the drawing lacks the block; INSERT then brings the
        // definition in from the file.
        insert_name = L"C:/Quintavelo/Modline/Dwg/" + name + L".dwg";
        if (!file_found(insert_name)) {
            warning_box(L"Erro:\n\n\tBloco solicitado não foi encontrado!");
            return;
        }
    }
    std::wstring previous = current_layer();
    use_layer(L"LayOut", 63);
    // Each "\\" pauses INSERT for the user: first for the insertion point, and after the two scale
    // values for the rotation.
    sds_command(RTSTR, L"_.INSERT", RTSTR, insert_name.c_str(), RTSTR, L"\\", RTREAL, scale, RTREAL, scale, RTSTR,
                L"\\", RTNONE);
    restore_layer(previous);
}

void fn_kz_tigre(const Command&) {
    // unset asks as 1 does; any other value never asks
    double ask = 0;
    // ask stays 0 when the symbol is unset, so the first test decides; when the symbol is set,
    // only a numeric 1 turns the mirror question on.
    bool ask_mirror = !symbol_value(L"_#@@#@@") || (symbol_number(L"_#@@#@@", ask) && ask == 1);
    double scale = 0;
    std::wstring next_block, block;
    // Any non-nil value counts; it adds a quarter turn to the mirror line below.
    bool turned = symbol_value(L"_###") != nullptr;
    // All three values must be present; otherwise nothing is drawn and the layer is never
    // switched.
    if (!symbol_number(L"_######", scale) || !symbol_text(L"_$@@@@@", next_block) || !symbol_text(L"_####@@", block)) {
        warning_box(L"Erro:\n\n\tVariável não ajustada para esta função...");
        return;
    }
    std::wstring previous = current_layer();
    use_layer(L"TigreCad", 4);
    for (;;) {
        sds_point at;
        if (sds_getpoint(nullptr, L"\r-> Ponto de inserção do bloco : ", at) != RTNORM) break;
        // The scale goes to both X and Y, and "\\" pauses for the rotation.
        int done = sds_command(RTSTR, L"_.INSERT", RTSTR, block.c_str(), RT3DPOINT, at, RTREAL, scale, RTREAL, scale,
                               RTSTR, L"\\", RTNONE);
        // Only the first pick inserts the initial block; every later pick inserts next_block,
        // because the swap happens before the status is checked.
        block = next_block;
        if (done != RTNORM) break;
        sds_name last;
        // After a successful INSERT, the newest entity is the block just placed.
        if (sds_entlast(last) != RTNORM) {
            warning_box(L"Erro:\n\n\tNão há entidades em seu desenho...");
            break;
        }
        if (!ask_mirror) continue;
        if (entity_kind(last) != KIND_INSERT) {
            warning_box(L"Erro:\n\n\tÚltima entidade não é um bloco!");
            break;
        }
        sds_initget(0, L"Sim Não");
        wchar_t answer[16] = {0};
        // Anything but an explicit "Sim", Enter or a cancel included, keeps the block as inserted
        // and goes on to the next point.
        if (sds_getkword(L"\r-> Deseja espelhar o bloco, Sim ou Não ? < Não > : ", answer, 16) != RTNORM) continue;
        if (std::wcscmp(answer, L"Sim") != 0) continue;
        ResbufPtr data(sds_entget(last));
        sds_point base = {at[0], at[1], at[2]};
        double angle = 0;
        for (const sds_resbuf* rb = data.get(); rb; rb = rb->rbnext) {
            // Group 10 is the block's insertion point and group 50 its rotation in radians; the
            // picked point stays the base when the data has no group 10.
            if (rb->restype == 10) base[0] = rb->resval.rpoint[0], base[1] = rb->resval.rpoint[1], base[2] = rb->resval.rpoint[2];
            if (rb->restype == 50) angle = rb->resval.rreal;
        }
        if (turned) angle += 3.14159265358979323846 / 2;
        sds_point far_point;
        // The mirror line runs 1000 units from the base along the block's angle; e.g. angle 0 with
        // turned set gives a vertical line through base and base+(0,1000), so the block flips left
        // to right.
        sds_polar(base, angle, 1000, far_point);
        // The empty string ends object selection, and "YES" deletes the original, which leaves
        // only the mirrored copy.
        sds_command(RTSTR, L"_.MIRROR", RTENAME, last, RTSTR, L"", RT3DPOINT, base, RT3DPOINT, far_point, RTSTR, L"YES",
                    RTNONE);
    }
    // every way out gives the layer back
    restore_layer(previous);
}

// Checks that the pipe drawing can be found before the dialog opens, since the first run in a
// drawing inserts from it.
void cmd_tu(const Command&) {
    if (!file_found(kPipeFile)) {
        warning_box(L"Erro:\n\n\tBloco Tubo_Tigre não foi encontrado...\t");
        return;
    }
    int status = 0;
    {
        status = run_dialog({L"C:/Quintavelo/Dlg/Telmora-013.dcl", L"tu", L"Tigre"}, [&](sds_hdlg dialog) {
            // Turns on the radio tile whose key is the remembered unit and selects the remembered
            // size.
            dlg_set_tile(dialog, pipe_unit, L"1");
            dlg_set_tile(dialog, L"3", std::to_wstring(pipe_index).c_str());
            for (const wchar_t* key : {L"0", L"1", L"2"}) dlg_action_tile(dialog, key, pipe_unit_clicked);
            dlg_action_tile(dialog, L"3", pipe_size_clicked);
            dlg_action_tile(dialog, L"accept", accept_clicked);
        });
        if (status == kDialogFileFailed) {
            warning_box(L"Erro:\n\n\tNão foi possível carregar quadro de diálogo...");
            return;
        }
        if (status == kDialogMissing) {
            warning_box(L"Erro:\n\n\tNão foi possível exibir o quadro de diálogo...");
            return;  // the file is unloaded on the way out
        }
    }
    if (status != 1) {
        sds_printf(L"\n-> Cancelado...");
        return;
    }
    // Registers the application name only when the APPID table does not already hold it.
    ResbufPtr app(sds_tblsearch(L"APPID", L"TUBO_TIGRE", 0));
    if (!app) sds_regapp(L"TUBO_TIGRE");
    double diameter = kPipeDiameters[pipe_index];
    // Key "0" multiplies by 10, key "2" divides by 100 and key "1" keeps the table value; e.g.
    // index 3 gives 101.6, 0.1016 or 10.16.
    if (pipe_unit[0] == L'0') diameter *= 10;
    else if (pipe_unit[0] == L'2') diameter /= 100;
    // The first insert may come from the file; after it the block is defined, so the loop switches
    // to the plain block name.
    std::wstring name = insertion_name(kPipeBlock, kPipeFile);

    std::wstring previous = current_layer();
    use_layer(L"TigreCad", 4);
    for (;;) {
        sds_point start, end;
        if (sds_getpoint(nullptr, L"\r-> Ponto inicial do tubo : ", start) != RTNORM) break;
        if (sds_getpoint(start, L"\r-> Ponto final do tubo   : ", end) != RTNORM) {
            sds_printf(L"\n-> Ponto final não fornecido para este trecho...\n");
            continue;
        }
        double length = sds_distance(start, end);
        // The negated test also rejects a NaN distance.
        if (!(length > 0)) {
            // a pipe of no length would be a block scaled by zero
            sds_printf(L"\n-> Ponto final igual ao ponto inicial: trecho não inserido...\n");
            continue;
        }
        // The block is stretched: the X scale is the run's length, the Y scale the diameter and
        // the rotation the direction in degrees; e.g. (0,0) to (0,200) gives X 200 and rotation
        // 90.
        sds_command(RTSTR, L"_.INSERT", RTSTR, name.c_str(), RT3DPOINT, start, RTREAL, length, RTREAL, diameter, RTREAL,
                    degrees(sds_angle(start, end)), RTNONE);
        name = kPipeBlock;
    }
    restore_layer(previous);
}
