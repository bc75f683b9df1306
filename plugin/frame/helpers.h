// Routines many commands share: entity kinds, the cross mark, layers made on demand, dialog
// image frames, help topics; and the hatch, zoom-factor and small Lisp functions.
#pragma once

#include "frame/command_table.h"
#include "sds/sds.h"

// Entity kinds returned by entity_kind.
enum EntityKind {
    KIND_OTHER = 0, KIND_ARC = 1, KIND_LINE = 2, KIND_TEXT = 3, KIND_SOLID = 4, KIND_POINT = 5, KIND_CIRCLE = 6,
    KIND_3DSOLID = 7, KIND_POLYLINE = 8, KIND_DIMENSION = 9, KIND_LWPOLYLINE = 10, KIND_INSERT = 11,
};

int entity_kind(const sds_name entity);
void draw_cross_mark(const sds_point p);
void ensure_layer(const wchar_t* name, int colour);
void ensure_layer_linetype(const wchar_t* name, int colour, const wchar_t* linetype);
void frame_image_tile(int width, int height);
void open_help_topic(const wchar_t* topic);

// Commands and Lisp functions reached from the dispatcher.
void cmd_hatch(const Command& entry);        // arg: line spacing x 100
void cmd_zoom_factor(const Command& entry);  // arg: tenths of the current view
void fn_jelev_help(const Command& entry);
void fn_errorparam(const Command& entry);
void fn_quintavelohelp(const Command& entry);
void fn_kz_get_layer(const Command& entry);
void fn_bvi_catalogos(const Command& entry);
void fn_cruzeta(const Command& entry);
void fn_dravik(const Command& entry);
void fn_help_brevanta(const Command& entry);
