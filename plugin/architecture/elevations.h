// Openings in walls drawn in section, doors and windows drawn in elevation, and elevator shafts
// drawn in plan.
#pragma once

#include <initializer_list>

#include "architecture/arch_support.h"
#include "frame/command_table.h"

void cmd_cjan(const Command& entry);    // window opening in a wall section
void cmd_cporta(const Command& entry);  // door opening in a wall section
void cmd_ejan(const Command& entry);    // the executive window drawings dialog
void cmd_pelev(const Command& entry);   // door in elevation
void cmd_elev2(const Command& entry);   // elevator shaft given by the door wall
void cmd_elev3(const Command& entry);   // elevator shaft given by the back wall
void cmd_jelev(const Command& entry);   // window in elevation, eleven models

// ------------------------------------------------ drawing helpers these commands share
// How an entity is drawn: its layer, a colour (group 62, 0 for none) and a linetype (group 6,
// null for none).
struct Pen {
    const wchar_t* layer;
    int colour = 0;
    const wchar_t* linetype = nullptr;
};

struct XY {
    double x, y;
};

// A LINE, a lightweight polyline and an old-style POLYLINE (header, VERTEXes, SEQEND) in a
// frame. Each gives true when the host made it; `made` (when given) receives the entity.
bool pen_line(const LocalFrame& f, const Pen& pen, XY a, XY b, sds_name made = nullptr);
bool pen_lwpolyline(const LocalFrame& f, const Pen& pen, std::initializer_list<XY> points, bool closed,
                    sds_name made = nullptr);
bool pen_polyline(const LocalFrame& f, const Pen& pen, std::initializer_list<XY> points, sds_name made = nullptr);
// A frame whose origin is `origin` and whose axes are the world's.
LocalFrame world_frame(const sds_point origin);
