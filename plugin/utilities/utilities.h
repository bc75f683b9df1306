// Drawing utilities: short editing commands (moves, copies, scales, offsets, block rotation and
// scale, layer freezing, linetypes, dimension styles, side views, break) and measuring and
// construction commands (divide, totals, areas, construction lines, gaps, copies, circles,
// length texts, floor hatch, bisector, projection outline).
#pragma once

#include "frame/command_table.h"

// ---------------------------------------------------------------- editing
void cmd_axis_move(const Command& entry);        // arg 1-3 move along X, Y, Z; 4-6 copy
void cmd_side_move(const Command& entry);        // arg 1 left, 2 right, 3 up, 4 down
void cmd_fixed_scale(const Command& entry);      // arg: the factor x 10
void cmd_offset_preset(const Command& entry);    // arg: the distance x 100
void cmd_block_rotation(const Command& entry);   // arg 2-5: 0, 30, 45, 60 degrees
void cmd_block_scale(const Command& entry);
void cmd_freeze_layer(const Command& entry);
void cmd_current_linetype(const Command& entry); // text: the linetype name
void cmd_dimension_style(const Command& entry);  // arg 1-8
void cmd_side_view(const Command& entry);        // text: the point on the new X axis
void cmd_break(const Command& entry);

// ------------------------------------------------------ measuring, building
void cmd_divide(const Command& entry);
void cmd_total_lines(const Command& entry);
void cmd_total_circles(const Command& entry);
void cmd_total_arcs(const Command& entry);
void cmd_circle_of_area(const Command& entry);
void cmd_rectangle_of_area(const Command& entry);
void cmd_construction_lines(const Command& entry);  // arg 1 vertical, 2 horizontal, 3 to a point
void cmd_lines_from_arc(const Command& entry);
void cmd_lines_to_barrier(const Command& entry);
void cmd_lines_to_point(const Command& entry);
void cmd_gap(const Command& entry);
void cmd_start_at(const Command& entry);
void cmd_move_to_distance(const Command& entry);
void cmd_copies_along(const Command& entry);
void cmd_crossed_rectangles(const Command& entry);
void cmd_circles(const Command& entry);          // arg: the radius, -999 asks for it
void cmd_length_texts(const Command& entry);
void cmd_floor_hatch(const Command& entry);
void cmd_bisector(const Command& entry);
void cmd_projection(const Command& entry);
