// Small pieces shared by the editing and drawing commands (edit.cpp, draw.cpp, boundary.cpp).
//
// Points a program passes in sds_command are taken exactly as given: running object snaps
// (OSMODE) never move them. The stand-in host has no snapping at all, so nothing here looks at
// OSMODE; a user's typed coordinates are exact too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/engine.h"
#include "commands/ucs.h"
#include "db/drawing.h"

namespace qvhost {

// A point answer in the current UCS, returned in world coordinates.
std::optional<qvdb::Point3> world_point(CommandContext& ctx, const std::wstring& prompt, bool allow_enter = false,
                                        bool* entered = nullptr);

// The entities of a selection that may be changed: those on locked layers are left out (and
// counted in a message).
std::vector<qvdb::Handle> editable(const std::vector<qvdb::Handle>& chosen);

// "Select objects:" then the editable ones; nullopt when cancelled. A program that selects
// nothing makes the command fail (its remaining answers are not commands).
std::optional<std::vector<qvdb::Handle>> select_for_edit(CommandContext& ctx);

// An angle answer in degrees (number, text) or as a point seen from `base` (UCS); radians out.
// allow_enter: Enter gives `fallback` (radians).
std::optional<double> angle_answer(CommandContext& ctx, const std::wstring& prompt, const qvdb::Point3* base,
                                   double fallback, bool allow_enter);

// The text form of a real as the host's prompts show it (4 decimals).
std::wstring real_text(double v);

bool mirror_text_on();

std::wstring current_layer_name();
}  // namespace qvhost
