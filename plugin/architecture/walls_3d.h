// Walls and a wardrobe in plan, and the three-dimensional bench tops and kitchen modules.
#pragma once

#include "frame/command_table.h"

void cmd_paredes(const Command& entry);
void cmd_fixed_walls(const Command& entry);   // arg: thickness in drawing units
void cmd_tpar(const Command& entry);
void cmd_wall_program(const Command& entry);  // arg: 0 vertical walls (K029), 1 horizontal walls (K030)
void cmd_parmario(const Command& entry);
void cmd_ban3d1(const Command& entry);
void cmd_ban3d2(const Command& entry);
void cmd_cz3d(const Command& entry);
