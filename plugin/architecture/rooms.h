// Rooms furnished in plan: bathroom layouts, the escalator, the kitchen in line and the beds; and
// the few routines they share.
#pragma once

#include <string>

#include "architecture/arch_support.h"
#include "frame/command_table.h"
#include "sds/sds.h"

void cmd_lban(const Command& entry);
void cmd_rolante(const Command& entry);
void cmd_clinha(const Command& entry);
void cmd_beds(const Command& entry);  // arg: 0 suite, 1 twin, 2 single

// A fixture to insert: the block name looked up in the drawing and the file used without it.
struct BlockSource {
    std::wstring name;
    std::wstring file;
};

// What INSERT is given for a fixture: the block name when the drawing holds that block, else the
// file when the host finds it; false when it has neither.
bool resolve_block(const BlockSource& block, std::wstring& insert_as);

// A lightweight polyline through points of a frame on a layer; false when the host refused it.
// A vertex with widths writes groups 40, 41 and 42 (its bulge, zero or not).
bool room_polyline(const LocalFrame& f, const wchar_t* layer, const PlineVertex* v, int count, bool closed);

// A line between two points of a frame; `linetype` adds group 6 when given. The made entity's name
// goes to `made` when asked for.
bool room_line(const LocalFrame& f, const wchar_t* layer, double x1, double y1, double x2, double y2,
               const wchar_t* linetype = nullptr, sds_name made = nullptr);

// The current layer, made current again when the command ends however it ends.
struct LayerKeeper {
    std::wstring saved;
    LayerKeeper();
    LayerKeeper(const LayerKeeper&) = delete;
    LayerKeeper& operator=(const LayerKeeper&) = delete;
    ~LayerKeeper();
};
