// The scale from the centimetres of a dialog to drawing units that the "mm", "cm" and "me" radio
// tiles of several dialogs set, shared by every command that shows them.
#pragma once

#include "sds/sds.h"

// 10 for millimetres, 1 for centimetres, 0.01 for metres; 1 after every load.
extern double dialog_unit_factor;

// Action of the unit radio tiles: sets dialog_unit_factor from the tile's key at once, so the
// choice stays even when the dialog is then cancelled.
void unit_tile_action(sds_callback_packet* packet);

// Selects the unit radio tile that matches dialog_unit_factor (none for any other value).
void select_unit_tile(sds_hdlg dialog);
