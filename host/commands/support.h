// Small services the host commands share.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "db/drawing.h"

namespace qvhost {

// Makes an entity on the current layer (unless the list names one); prints the reason and
// returns 0 when the drawing refuses it.
qvdb::Handle make_entity(std::vector<qvdb::Group> groups);

// A file of the host's own (linetype files and the like): looked up through the search path,
// then in the host's support folder.
std::optional<std::filesystem::path> find_support_file(const std::wstring& name);
void set_support_folder(const std::filesystem::path& folder);
}  // namespace qvhost
