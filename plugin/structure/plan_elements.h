// Structure drawn in plan and section: pillars, floor lines and axis grids; roof gutters,
// brise-soleil and pergolas; steel I-profiles from the size list; slope marks, stair
// balustrades and glass panel grids.
#pragma once

#include "frame/command_table.h"

void cmd_pilares(const Command& entry);
void cmd_pisos(const Command& entry);
void cmd_malha(const Command& entry);
void fn_f_pilar(const Command& entry);
void cmd_calha(const Command& entry);
void cmd_brizes(const Command& entry);
void cmd_pergola(const Command& entry);
void cmd_steel_profile(const Command& entry);  // arg: 1 pillar (pmp), 2 beam (pmv)
void cmd_talude(const Command& entry);
void cmd_gcorpo(const Command& entry);
void cmd_pvidro(const Command& entry);
