// Drawing units (the unit factor shared by all commands) and the standard layer set.
#pragma once

#include "frame/command_table.h"

// Converts centimetres, the unit commands state sizes in, into drawing units:
// 10 millimetres, 1 centimetres, 0.01 metres; -999 means not chosen yet.
extern double unit_factor;

void reset_units();  // back to the value of a fresh load
void create_standard_layers();
double units_dialog();
double ask_drawing_units();

void cmd_colour_layer(const Command& entry);  // arg: colour, text: layer name
void cmd_telmora_setup(const Command& entry);
void cmd_lorvane(const Command& entry);
