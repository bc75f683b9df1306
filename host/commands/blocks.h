// Blocks in the host: definitions brought in from drawing files, and the INSERT, MINSERT and
// BLOCK commands (their rows are in commands/command_table.cpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/drawing.h"

namespace qvhost {

// An entity as a make list: (0 . type), its groups, then its extended data after -3.
std::vector<qvdb::Group> entity_make_list(const qvdb::Entity& e);

// Defines block `name` in `target` from a whole drawing: its model space becomes the block's
// entities, its INSBASE the base point. The source's own blocks and the table entries the target
// lacks come along; definitions the target already has win. False with *error when the target
// refuses the definition.
bool import_drawing_as_block(qvdb::Drawing& target, const qvdb::Drawing& source, const std::wstring& name,
                             std::wstring* error);

// The block an INSERT answer names, defined in the current drawing if need be:
//  - the name of a block the drawing has;
//  - a drawing file, by path (with or without extension, / or \, any case) or by bare name
//    through the search path: defines a block named after the file's base name, unless the
//    drawing already has one of that name (the existing definition wins);
//  - "name=file": block `name` defined (or redefined) from the file.
// nullopt with *why when the block is missing or the file cannot be read as a drawing.
std::optional<std::wstring> block_for_insert(const std::wstring& answer, std::wstring* why);

}  // namespace qvhost
