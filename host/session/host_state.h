// Host-wide state every layer above the session reads: the open host command, system variables
// as the host computes them, and the file search path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/drawing.h"

namespace qvhost {

// True while a host command waits for more answers (CMDACTIVE). The command engine keeps it.
bool host_command_open();
void set_host_command_open(bool open);

// A system variable as the host reads it (with the computed ones: CDATE, LOGINNAME, CMDACTIVE).
std::optional<qvdb::Drawing::Var> read_var(const std::wstring& name);

// Folders searched for a bare file name (sds_findfile, LOAD): Windows paths.
std::vector<std::wstring> search_path();
// Resolves a file name through the search path; returns the Windows path that was found.
std::optional<std::wstring> find_file(const std::wstring& name);
}  // namespace qvhost
