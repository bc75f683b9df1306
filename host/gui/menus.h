// Menus and toolbars of qvcad: the plug-in's commands grouped by subsystem (from its command
// table), with the one-line descriptions of Comandos.dat as tooltips and status tips, and the
// host's own commands in their usual Draw and Modify menus.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QMainWindow;

namespace qvgui {

struct MenuCommand {
    std::wstring group;        // "Architecture", "Structure", ... "Programs"
    std::wstring name;         // as typed ("bancadas")
    std::wstring description;  // from Comandos.dat, "" when it has none
};

// The subsystem groups in menu order.
const std::vector<std::wstring>& menu_groups();

// Descriptions by lower-case command name, from a Comandos.dat file (name, spaces, description).
std::map<std::wstring, std::wstring> read_command_descriptions(const std::filesystem::path& file);

// The plug-in's commands that are registered now, in command table order, with descriptions.
std::vector<MenuCommand> plugin_menu_commands(const std::map<std::wstring, std::wstring>& descriptions);

// The host commands offered in the Draw and Modify menus (only those the host knows).
std::vector<std::pair<std::wstring, std::vector<std::wstring>>> host_menu_commands();

// Adds the menus and a toolbar of group buttons to a window. `run` types a command name.
void add_command_menus(QMainWindow* window, const std::vector<MenuCommand>& commands,
                       const std::function<void(const QString& command)>& run);

}  // namespace qvgui
