// The table of host commands (commands/command_table.cpp).
#pragma once

#include <vector>

#include "commands/engine.h"

namespace qvhost {

struct HostCommandRow {
    const wchar_t* name;               // as typed, without prefixes
    bool (*handler)(CommandContext&);  // false: the command failed
    const wchar_t* asks;               // what it asks of the user, in order
};
const std::vector<HostCommandRow>& host_command_rows();

}  // namespace qvhost
