// Every host command in one table: the name it is typed as (without the "_", "." and "-"
// prefixes), its handler, and what it asks of the user. A new host command gets its row here
// and its handler beside the commands of its kind (declared in commands/handlers.h).
#include "commands/command_table.h"

#include "commands/handlers.h"

namespace qvhost {

// A function-local static is built once on first use, and every caller gets the same vector by
// reference. Several names share one handler: REDRAW and REDRAWALL, and U and UNDO. The asks text
// is descriptive only and is not read by register_builtin_commands.
const std::vector<HostCommandRow>& host_command_rows() {
    static const std::vector<HostCommandRow> rows = {
        {L"ZOOM", host_zoom_with_factor, L"a window corner, a scale factor or All/Center/Extents/Previous/Window"},
        {L"ERASE", host_erase, L"objects"},
        {L"LAYER", host_layer, L"options (Make/Set/New/ON/OFF/Color/Ltype/Freeze/Thaw/LOck/Unlock) and their layer names and values, until Enter"},
        {L"LINETYPE", host_linetype, L"an option (Load/Set), linetype names and the file to load them from"},
        {L"CMDBAR", host_cmdbar, L"Float/Lower/Upper/Hide"},
        {L"MENUUNLOAD", host_menuunload, L"a menu group name"},
        {L"LINE", host_line, L"a first point and next points until Enter"},
        {L"CIRCLE", host_circle, L"a centre and a radius or diameter"},
        {L"POINT", host_point, L"a point"},
        {L"MOVE", host_move, L"objects, a base point and a second point"},
        {L"COPY", host_copy, L"objects, a base point and second points"},
        {L"MIRROR", host_mirror, L"objects, two points of the mirror line, whether to erase the source"},
        {L"ROTATE", host_rotate, L"objects, a base point and an angle (or a reference)"},
        {L"ROTATE3D", host_rotate3d, L"objects, an axis and an angle"},
        {L"SCALE", host_scale, L"objects, a base point and a factor (or a reference length)"},
        {L"BREAK", host_break, L"an object and the break points"},
        {L"TRIM", host_trim, L"cutting edges, then objects to trim"},
        {L"CHPROP", host_chprop, L"objects, then properties and their new values until Enter"},
        {L"DRAWORDER", host_draworder, L"objects, an ordering option and reference objects"},
        {L"REDRAW", host_redraw, L"nothing"},
        {L"REDRAWALL", host_redraw, L"nothing"},
        {L"PLINE", host_pline, L"a start point, then points, widths and arc options until Enter"},
        {L"PFACE", host_pface, L"vertex locations until Enter, then each face's vertex numbers"},
        {L"DIM1", host_dim1, L"a dimension subcommand, then its points and text"},
        {L"HATCH", host_hatch, L"internal points or objects, with Properties (pattern, scale, angle) and DrawOrder"},
        {L"AREA", host_area, L"points, or objects with Object/Add/Subtract"},
        {L"UCS", host_ucs, L"an origin or an option and its points"},
        {L"PLAN", host_plan, L"Current ucs/Ucs/World"},
        {L"OFFSET", host_offset, L"a distance or Through, then an object and a side, until Exit"},
        {L"QSAVE", host_qsave, L"nothing (saves the drawing)"},
        {L"QUIT", host_quit, L"whether to save changes"},
        {L"INSERT", host_insert, L"a block name, an insertion point, scales, a rotation and attribute values"},
        {L"MINSERT", host_minsert, L"as INSERT, then rows, columns and their spacing"},
        {L"BLOCK", host_block, L"a block name, a base point and objects"},
        {L"BOUNDARY", host_boundary, L"internal points, or options, until Enter"},
        {L"U", host_undo, L"nothing (takes back the last command)"},
        {L"UNDO", host_undo, L"nothing (takes back the last command)"},
        {L"REDO", host_redo, L"nothing (brings back the command last taken back)"},
    };
    // The reference stays valid for the rest of the program because the vector is static.
    return rows;
}

// Registers every row's name with its handler in table order. Adding a command means adding a row;
// nothing else here needs to change.
void register_builtin_commands() {
    for (const HostCommandRow& row : host_command_rows()) register_host_command(row.name, row.handler);
}

}  // namespace qvhost
