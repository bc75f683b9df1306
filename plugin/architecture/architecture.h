// Commands that draw parts of a building: stairs in section and plan, benches, windows in plan,
// and the window, door and block schedules.
#pragma once

#include "frame/command_table.h"

void cmd_cesc(const Command& entry);
void cmd_pesc(const Command& entry);
void cmd_bancadas(const Command& entry);
void cmd_window_plan(const Command& entry);  // arg: 0 corner window, 1 central window
void cmd_janelas(const Command& entry);
void cmd_cblocos(const Command& entry);
void cmd_opening_schedule(const Command& entry);  // arg: 0 doors, 1 windows
