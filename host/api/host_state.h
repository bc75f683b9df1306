// Host-wide state shared between the api, the command engine and the shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/drawing.h"

namespace qvhost {

// True while a host command waits for more answers (CMDACTIVE).
bool host_command_open();

// A system variable as the host reads it (with the computed ones: CDATE, LOGINNAME, CMDACTIVE).
std::optional<qvdb::Drawing::Var> read_var(const std::wstring& name);

// Folders searched for a bare file name (sds_findfile, LOAD): Windows paths.
std::vector<std::wstring> search_path();
// Resolves a file name through the search path; returns the Windows path that was found.
std::optional<std::wstring> find_file(const std::wstring& name);

// Starts one of the product's desktop programs (interactive sessions only).
void launch_program(const std::wstring& windows_file, const std::wstring& params);
}  // namespace qvhost
