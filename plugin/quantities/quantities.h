// Quantities and sheets: water tank, area labels and sums, sheet frames, area-kind blocks and
// their reports.
#pragma once

#include "frame/command_table.h"

void cmd_dagua(const Command& entry);
void cmd_barea(const Command& entry);
void cmd_tarea(const Command& entry);
void cmd_sarea(const Command& entry);
void cmd_somat(const Command& entry);
void cmd_formatos(const Command& entry);
void cmd_formatos2(const Command& entry);
void cmd_area_kind(const Command& entry);  // arg 1..7: a_cnt a_dem a_des a_con a_liq a_bru a_per
void cmd_larea(const Command& entry);
