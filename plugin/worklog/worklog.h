// The working-time log (entry and exit records in one shared file) and the per-drawing
// checklist file opened in the checklist editor.
#pragma once

#include <string>

#include "frame/command_table.h"

void cmd_work_log(const Command& entry);    // arg: 1 entry, 2 exit
void cmd_check_list(const Command& entry);

// "HH:MM , DD/MM/YYYY" from the host's CDATE (YYYYMMDD.HHMMSS plus fractions of a second).
std::wstring work_log_stamp(double cdate);
// The checklist beside a drawing: the folder, then the name with its extension (whatever its
// length, or none) replaced by ".txt".
std::wstring check_list_path(const std::wstring& prefix, const std::wstring& name);
