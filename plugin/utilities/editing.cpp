// Short editing commands: each prompts on the command line, works on the user's selection and
// hands the work to a host command or changes the selected entities directly.
#include <cmath>
#include <string>

#include "frame/host.h"
#include "utilities/entity_data.h"
#include "utilities/utilities.h"

namespace {

// Used only to turn the preset block rotations from degrees into radians.
constexpr double kPi = 3.14159265358979323846;
// Zero base point for MOVE and COPY, so the second point handed over is the displacement itself.
const sds_point kOrigin = {0, 0, 0};

// Asks for a selection, optionally of one entity type; false when nothing was selected.
bool select(SelectionSet& set, const wchar_t* type = nullptr) {
    // With a type, the filter holds one group 0 item so only that entity type can be picked;
    // without one, a null filter lets any entity through.
    ResbufPtr filter(type ? sds_buildlist(RTDXF0, type, RTNONE) : nullptr);
    // A type was asked for but its filter could not be built: refusing here keeps the selection
    // from taking every type.
    if (type && !filter) return false;
    if (sds_ssget(nullptr, nullptr, nullptr, filter.get(), set.name) != RTNORM) return false;
    // Marked held as soon as the host has filled the name, even when the count check below then
    // reports false.
    set.held = true;
    long count = 0;
    return sds_sslength(set.name, &count) == RTNORM && count > 0;
}

// Sets real groups of every entity of a selection to one value (added when missing).
void set_real_groups(const SelectionSet& set, std::initializer_list<int> codes, double value) {
    // Each entity is read, changed in its own data list and written back with sds_entmod; entities
    // that cannot be named or read are passed over and the rest still change.
    long count = 0;
    if (sds_sslength(set.name, &count) != RTNORM) return;
    for (long i = 0; i < count; ++i) {
        sds_name entity;
        if (sds_ssname(set.name, i, entity) != RTNORM) continue;
        ResbufPtr data(sds_entget(entity));
        if (!data) continue;
        bool complete = true;
        for (int code : codes) {
            // A missing group is created and linked at the end of the list, so entities that
            // lacked it still get the value.
            sds_resbuf* group = find_group(data.get(), code);
            if (!group) {
                group = sds_newrb(code);
                // If a new group cannot be made, the entity is left unmodified rather than half
                // set.
                if (!group) {
                    complete = false;
                    break;
                }
                sds_resbuf* last = data.get();
                while (last->rbnext) last = last->rbnext;
                last->rbnext = group;
            }
            // The same value goes into every listed code: for 41, 42 and 43 a value of 2 gives 2
            // on X, Y and Z.
            group->resval.rreal = value;
        }
        if (complete) sds_entmod(data.get());
    }
}

// A layer name as a literal for the host's layer lists, where * ? # @ . ~ [ ] - , are patterns.
std::wstring literal_layer_name(const std::wstring& name) {
    // Each pattern character gets a backquote before it, the backquote included: "A-1.B" becomes
    // "A`-1`.B", which the layer command then takes as that one name.
    std::wstring out;
    for (wchar_t c : name) {
        if (std::wstring(L"*?#@.~[]-,`").find(c) != std::wstring::npos) out += L'`';
        out += c;
    }
    return out;
}

// Compared case-blind, character by character after sds_toupper, so "Paredes" and "PAREDES" count
// as the same layer; different lengths fail at once.
bool same_name(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (sds_toupper(a[i]) != sds_toupper(b[i])) return false;
    return true;
}

}  // namespace

// ------------------------------------------------------------ axis moves

void cmd_axis_move(const Command& entry) {
    // Arguments 1 to 3 move and 4 to 6 copy; the remainder picks the axis, e.g. 5 gives (5 - 1) %
    // 3 = 1, a copy along Y.
    bool copy = entry.arg >= 4;
    int axis = (entry.arg - 1) % 3;
    sds_printf(L"\n-> Selecione entidades : ");
    SelectionSet set;
    if (!select(set)) {
        sds_printf(L"\n-> Nada foi selecionado...");
        return;
    }
    double distance = 0;
    int status = sds_getdist(nullptr, copy ? L"\n-> Entre com a distância da cópia : "
                                           : L"\n-> Entre com a distância do deslocamento : ",
                             &distance);
    // A zero distance would leave the entities in place or stack a copy on them, so it is refused
    // like a cancelled prompt.
    if (status != RTNORM || distance == 0) {
        sds_printf(L"\n-> Erro: Distância não informada...");
        return;
    }
    sds_point to = {0, 0, 0};
    // Only the chosen axis gets the distance: 30 along Z gives the displacement (0, 0, 30).
    to[axis] = distance;
    // The empty string closes the object selection before the two points are given.
    sds_command(RTSTR, copy ? L"_.COPY" : L"_.MOVE", RTPICKS, set.name, RTSTR, L"", RT3DPOINT, kOrigin, RT3DPOINT,
                to, RTNONE);
}

void cmd_side_move(const Command& entry) {
    // Directions at the angles pi, 0, pi/2 and 3pi/2, kept exact.
    static const struct {
        const wchar_t* side;
        double x, y;
    } sides[] = {{L"a esquerda : ", -1, 0}, {L"a direita : ", 1, 0}, {L"cima : ", 0, 1}, {L"baixo : ", 0, -1}};
    // Arguments outside 1 to 4 end here before they could index past the table.
    if (entry.arg < 1 || entry.arg > 4) return;
    const auto& side = sides[entry.arg - 1];
    sds_printf(L"\n-> Selecione objetos a mover para %s", side.side);
    SelectionSet set;
    if (!select(set)) return;
    double distance = 0;
    // A negative value is accepted and moves the other way: 50 with argument 3 gives (0, 50, 0),
    // -50 gives (0, -50, 0).
    if (sds_getreal(L"\n-> Valor do deslocamento : ", &distance) != RTNORM || distance == 0) return;
    sds_point to = {side.x * distance, side.y * distance, 0};
    sds_command(RTSTR, L"_.MOVE", RTPICKS, set.name, RTSTR, L"", RT3DPOINT, kOrigin, RT3DPOINT, to, RTNONE);
}

// ----------------------------------------------------------- fixed scales

void cmd_fixed_scale(const Command& entry) {
    // Tenths: argument 5 gives a factor of 0.5, a reduction, and 20 gives 2.0, an enlargement; the
    // prompt wording follows the same split at 1.
    double factor = entry.arg / 10.0;
    sds_printf(L"\n-> Selecione as entidades : ");
    SelectionSet set;
    if (!select(set)) {
        sds_printf(L"\n-> Nada foi selecionado...");
        return;
    }
    sds_point base;
    if (sds_getpoint(nullptr, factor < 1 ? L"\n-> Ponto base para a redução : " : L"\n-> Ponto base para a ampliação : ",
                     base) != RTNORM) {
        sds_printf(L"\n-> Ponto base não fornecido...");
        return;
    }
    sds_command(RTSTR, L"_.SCALE", RTPICKS, set.name, RTSTR, L"", RT3DPOINT, base, RTREAL, factor, RTNONE);
}

// ---------------------------------------------------------- offset preset

void cmd_offset_preset(const Command& entry) {
    // Hundredths: argument 25 sets an offset distance of 0.25.
    double distance = entry.arg / 100.0;
    // OFFSETDIST is what the offset prompt offers as default, and the empty answer in the message
    // below accepts it.
    set_real_var(L"OFFSETDIST", distance);
    sds_printf(L"\n-> Distância para offset ajustada em %.2f", distance);
    sds_printf(L"\n-> O comando OFFSET será acionado a seguir:");
    sds_retvoid();
    // The host's offset command starts with that distance and stays open for the user.
    sds_sendmessage(L"(COMMAND \"_.OFFSET\" \"\")");
}

// ----------------------------------------------------------------- blocks

void cmd_block_rotation(const Command& entry) {
    static const double degrees[] = {0, 30, 45, 60};
    // Arguments 2 to 5 map to 0, 30, 45 and 60 degrees; e.g. 4 gives 45 * pi / 180 ≈ 0.7854,
    // printed as 0.79.
    if (entry.arg < 2 || entry.arg > 5) return;
    double radians = degrees[entry.arg - 2] * kPi / 180.0;
    sds_printf(L"\n-> Selecione blocos a rotacionar para %.2f", radians);
    SelectionSet set;
    // The group 0 filter limits the pick to block references.
    if (!select(set, L"INSERT")) {
        sds_printf(L"\n-> Blocos não selecionados...");
        return;
    }
    // Absolute: the old rotation is replaced, not added to.
    set_real_groups(set, {50}, radians);
}

void cmd_block_scale(const Command&) {
    double scale = 0;
    // Zero and negative factors are refused before anything is selected, along with a cancelled
    // prompt.
    if (sds_getreal(L"\n-> Nova escala para os blocos : ", &scale) != RTNORM || !(scale > 0)) {
        sds_printf(L"\n-> Valor para escala deve ser maior que zero...");
        return;
    }
    SelectionSet set;
    if (!select(set, L"INSERT")) {
        sds_printf(L"\n-> Blocos não selecionados...");
        return;
    }
    // X, Y and Z factors all get the same value, so the result is uniform and any earlier unequal
    // or negative factors are replaced.
    set_real_groups(set, {41, 42, 43}, scale);
}

// ------------------------------------------------------------------ layer

void cmd_freeze_layer(const Command&) {
    sds_name picked;
    sds_point at;
    if (sds_entsel(L"\n-> Selecione entidade da camada a congelar : ", picked, at) != RTNORM) {
        sds_printf(L"\n-> Nenhuma entidade selecionada...");
        return;
    }
    ResbufPtr data(sds_entget(picked));
    std::wstring layer = text_group(data.get(), 8);  // the whole name, however long
    // No data or no layer group leaves an empty name, and the command ends without a message.
    if (layer.empty()) return;
    // The current layer is matched case-blind and reported in a box instead of being sent to the
    // layer command.
    if (same_name(layer, get_string_var(L"CLAYER"))) {
        error_box(L"Erro:\n\n\tNão é possível congelar a camada corrente...");
        return;
    }
    std::wstring literal = literal_layer_name(layer);
    // The final empty string ends the LAYER command after the one freeze.
    sds_command(RTSTR, L"_.LAYER", RTSTR, L"FREEZE", RTSTR, literal.c_str(), RTSTR, L"", RTNONE);
}

// --------------------------------------------------------------- linetype

void cmd_current_linetype(const Command& entry) {
    const wchar_t* name = entry.text;
    if (!name) return;
    // A linetype already in the drawing is only made current; otherwise it is loaded from the
    // plug-in's own .LIN file and made current in the same command.
    ResbufPtr known(sds_tblsearch(L"LTYPE", name, 0));
    if (known) {
        sds_command(RTSTR, L"LINETYPE", RTSTR, L"_SET", RTSTR, name, RTSTR, L"", RTNONE);
        return;
    }
    sds_command(RTSTR, L"LINETYPE", RTSTR, L"_LOAD", RTSTR, name, RTSTR, L"C:/Quintavelo/Dat/Quintavelo.LIN", RTSTR,
                L"_SET", RTSTR, name, RTSTR, L"", RTNONE);
}

// -------------------------------------------------------- dimension style

void cmd_dimension_style(const Command& entry) {
    // x is the dimension gap and the text height is twice it, so D_R100_cm gets gap 6.25 and text
    // 12.5.
    static const struct {
        const wchar_t* style;
        double x;
    } styles[] = {{L"D_R060_cm", 3.75},  {L"D_R080_cm", 5},    {L"D_R100_cm", 6.25},  {L"D_R120_cm", 7.5},
                  {L"D_R060_m", 0.0375}, {L"D_R080_m", 0.05}, {L"D_R100_m", 0.0625}, {L"D_R120_m", 0.075}};
    if (entry.arg < 1 || entry.arg > 8) return;
    const auto& chosen = styles[entry.arg - 1];
    ResbufPtr known(sds_tblsearch(L"DIMSTYLE", chosen.style, 0));
    // The sizes are set only when the style already exists; a missing style is left to the Lisp
    // file below.
    if (known) {
        set_real_var(L"DIMGAP", chosen.x);
        set_real_var(L"DIMTXT", 2 * chosen.x);
        // The four metre styles have x below 1 and the centimetre ones at least 3.75, so this
        // splits them into arrows of 0.075 or 7.5.
        set_real_var(L"DIMASZ", chosen.x < 1 ? 0.075 : 7.5);
        set_string_var(L"DIMSTYLE", chosen.style);
        return;
    }
    // The external Lisp file creates the missing style; it reads which one from d_r_flag.
    sds_resbuf flag{};
    flag.restype = RTSHORT;
    flag.resval.rint = short(entry.arg);
    sds_putsym(L"d_r_flag", &flag);
    // kz_pode is 1 only while the file loads and is cleared right after.
    sds_sendmessage(L"(SETQ kz_pode 1)(LOAD \"C:/Quintavelo/Elf/K013.elf\" 0)(SETQ kz_pode nil)(PRINC)");
}

// -------------------------------------------------------------- side view

void cmd_side_view(const Command& entry) {
    if (!entry.text) return;
    // UCS 3P takes the origin, a point on the new X axis from entry.text and 0,0,1 on the new Y
    // side, so Y points along world Z and PLAN CURRENT views that vertical plane face-on; "1,0,0"
    // shows the plane of world X and Z.
    sds_command(RTSTR, L"UCS", RTSTR, L"WORLD", RTSTR, L"PLAN", RTSTR, L"WORLD", RTSTR, L"UCS", RTSTR, L"3P", RTSTR,
                L"0,0,0", RTSTR, entry.text, RTSTR, L"0,0,1", RTSTR, L"PLAN", RTSTR, L"CURRENT", RTNONE);
}

// ------------------------------------------------------------------ break

void cmd_break(const Command&) {
    sds_name picked;
    sds_point at;
    if (sds_entsel(L"\n-> Selecione entidade a quebrar : ", picked, at) != RTNORM) {
        sds_printf(L"\n-> Nada foi selecionado...");
        return;
    }
    ResbufPtr data(sds_entget(picked));
    std::wstring type = text_group(data.get(), 0);
    bool breakable = false;
    // A prefix test: a type that only begins with one of these names also passes, and an empty
    // type matches none.
    for (const wchar_t* accepted : {L"LINE", L"LWPOLYLINE", L"CIRCLE", L"ARC", L"POLYLINE", L"SPLINE"})
        if (type.compare(0, std::wstring(accepted).size(), accepted) == 0) breakable = true;
    if (!breakable) {
        sds_printf(L"\n-> Esta rotina exige LINE, ARC, CIRCLE, SPLINE, POLYLINE ou LWPOLYLINE...");
        return;
    }
    sds_point first, second;
    if (sds_getpoint(nullptr, L"\n-> Clique no primeiro ponto do segmento a retirar : ", first) != RTNORM) {
        sds_printf(L"\n-> Primeiro ponto não fornecido!");
        return;
    }
    // The second prompt draws from the first point; Enter reuses the first point, so BREAK splits
    // the entity there without removing any length.
    int status = sds_getpoint(first, L"\n-> Segundo ponto do segmento ou ENTER para o primeiro : ", second);
    if (status == RTNONE) {
        for (int i = 0; i < 3; ++i) second[i] = first[i];
    } else if (status != RTNORM) {
        // Any other status, such as a cancel, ends the command without breaking.
        return;
    }
    sds_command(RTSTR, L"_.BREAK", RTENAME, picked, RT3DPOINT, first, RT3DPOINT, second, RTNONE);
}
