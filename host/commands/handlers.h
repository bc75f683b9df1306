// The handlers of the host commands, each defined beside its command (one file a group); the
// table of commands/command_table.cpp names them.
#pragma once

#include "commands/engine.h"

namespace qvhost {

// builtin.cpp
bool host_zoom_with_factor(CommandContext& ctx);
bool host_erase(CommandContext& ctx);
bool host_layer(CommandContext& ctx);
bool host_linetype(CommandContext& ctx);
bool host_cmdbar(CommandContext& ctx);
bool host_menuunload(CommandContext& ctx);
bool host_line(CommandContext& ctx);
bool host_circle(CommandContext& ctx);
bool host_point(CommandContext& ctx);

// edit.cpp
bool host_move(CommandContext& ctx);
bool host_copy(CommandContext& ctx);
bool host_mirror(CommandContext& ctx);
bool host_rotate(CommandContext& ctx);
bool host_rotate3d(CommandContext& ctx);
bool host_scale(CommandContext& ctx);
bool host_break(CommandContext& ctx);
bool host_trim(CommandContext& ctx);
bool host_chprop(CommandContext& ctx);
bool host_draworder(CommandContext& ctx);
bool host_redraw(CommandContext& ctx);

// draw.cpp
bool host_pline(CommandContext& ctx);
bool host_pface(CommandContext& ctx);
bool host_dim1(CommandContext& ctx);
bool host_hatch(CommandContext& ctx);
bool host_area(CommandContext& ctx);
bool host_ucs(CommandContext& ctx);
bool host_plan(CommandContext& ctx);
bool host_offset(CommandContext& ctx);
bool host_qsave(CommandContext& ctx);
bool host_quit(CommandContext& ctx);

// blocks.cpp
bool host_insert(CommandContext& ctx);
bool host_minsert(CommandContext& ctx);
bool host_block(CommandContext& ctx);

// boundary.cpp
bool host_boundary(CommandContext& ctx);

// undo.cpp
bool host_undo(CommandContext& ctx);
// Defined in undo.cpp; like host_undo it always returns true, even when there is no step to take.
bool host_redo(CommandContext& ctx);

}  // namespace qvhost
