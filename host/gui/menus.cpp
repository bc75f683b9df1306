/*
 * Builds qvcad's command menus and toolbar from three sources: a descriptions file parsed into a
 * map keyed by lower-case name, the command-table rows whose commands the plug-in has registered
 * (asked through host_links().plugin_command), and a fixed Draw/Modify list filtered by
 * host_links().host_command. add_command_menus puts the host menus on the menu bar first, then one
 * menu per group in menu_groups() order, each also opened from a toolbar button. Every action
 * calls `run` with the command name.
 */
#include "gui/menus.h"

#include "gui/host_links.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "gui/host_links.h"
#include "session/text_rules.h"
#include "session/text_file.h"

namespace qvgui {

namespace {

// One row of the command table from command_groups.inc; plugin_menu_commands keeps the rows'
// order.
struct GroupRow {
    const wchar_t* group;
    const wchar_t* name;
};
const GroupRow kGroups[] = {
#include "command_groups.inc"
};

QString qs(const std::wstring& s) { return QString::fromWCharArray(s.data(), qsizetype(s.size())); }

}  // namespace

// Only groups listed here get menus: add_command_menus walks this list, so a command whose group
// is missing never appears.
const std::vector<std::wstring>& menu_groups() {
    static const std::vector<std::wstring> g = {L"Architecture", L"Structure", L"Libraries", L"Quantities",
                                                L"Annotation",   L"Work log",  L"Utilities", L"Programs"};
    return g;
}

// An unreadable file gives an empty map. For a duplicate name the first line wins, since emplace
// does not overwrite.
std::map<std::wstring, std::wstring> read_command_descriptions(const std::filesystem::path& file) {
    std::map<std::wstring, std::wstring> out;
    auto lines = qvhost::read_text_lines(file);
    if (!lines) return out;
    for (const std::wstring& line : *lines) {
        // The name runs up to the first space or tab. Lines starting with a blank, or with nothing
        // after the name, are skipped. For example, "bancadas  Draws benches  " gives key
        // "bancadas" and description "Draws benches".
        size_t end = line.find_first_of(L" \t");
        if (end == 0 || end == std::wstring::npos) continue;
        size_t text = line.find_first_not_of(L" \t", end);
        if (text == std::wstring::npos) continue;
        std::wstring desc = line.substr(text);
        while (!desc.empty() && (desc.back() == L' ' || desc.back() == L'\t')) desc.pop_back();
        out.emplace(qvhost::to_lower(line.substr(0, end)), desc);
    }
    return out;
}

std::vector<MenuCommand> plugin_menu_commands(const std::map<std::wstring, std::wstring>& descriptions) {
    std::vector<MenuCommand> out;
    for (const GroupRow& row : kGroups) {
        // Rows whose command is not registered are dropped. A missing description becomes "".
        if (!host_links().plugin_command || !host_links().plugin_command(row.name)) continue;
        auto d = descriptions.find(qvhost::to_lower(row.name));
        out.push_back({row.group, row.name, d == descriptions.end() ? L"" : d->second});
    }
    return out;
}

std::vector<std::pair<std::wstring, std::vector<std::wstring>>> host_menu_commands() {
    const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> wanted = {
        {L"Draw", {L"LINE", L"PLINE", L"CIRCLE", L"POINT", L"HATCH", L"BOUNDARY", L"INSERT", L"BLOCK"}},
        {L"Modify", {L"ERASE", L"MOVE", L"COPY", L"MIRROR", L"ROTATE", L"SCALE", L"OFFSET", L"TRIM", L"BREAK",
                     L"CHPROP", L"DRAWORDER"}},
    };
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> out;
    for (const auto& [menu, names] : wanted) {
        std::vector<std::wstring> known;
        for (const std::wstring& n : names)
            if (host_links().host_command && host_links().host_command(n)) known.push_back(n);
        if (!known.empty()) out.emplace_back(menu, known);
    }
    return out;
}

void add_command_menus(QMainWindow* window, const std::vector<MenuCommand>& commands,
                       const std::function<void(const QString& command)>& run) {
    QMenuBar* bar = window->menuBar();
    for (const auto& [menu, names] : host_menu_commands()) {
        QMenu* m = bar->addMenu(qs(menu));
        for (const std::wstring& n : names) {
            QString name = qs(n);
            // The label keeps the first letter and lowers the rest, so "ERASE" reads "Erase".
            // `run` still gets the name as listed.
            m->addAction(name.left(1) + name.mid(1).toLower(), window, [run, name] { run(name); });
        }
    }
    QToolBar* tools = window->addToolBar("Quintavelo");
    tools->setObjectName("plugin_toolbar");
    for (const std::wstring& group : menu_groups()) {
        QMenu* m = nullptr;
        // The group's menu is made only when its first command turns up, so empty groups get
        // neither a menu nor a button.
        for (const MenuCommand& c : commands) {
            if (c.group != group) continue;
            if (!m) m = bar->addMenu(qs(group));
            QString name = qs(c.name);
            // The label has the form "name — description", or just the name when there is no
            // description.
            QString label = c.description.empty() ? name : name + "  \u2014  " + qs(c.description);
            QAction* a = m->addAction(label, window, [run, name] { run(name); });
            a->setObjectName("cmd_" + name);
            a->setToolTip(c.description.empty() ? name : qs(c.description));
            a->setStatusTip(c.description.empty() ? name : name + ": " + qs(c.description));
        }
        if (!m) continue;
        m->setToolTipsVisible(true);
        auto* button = new QToolButton(tools);
        button->setText(qs(group));
        button->setMenu(m);
        button->setPopupMode(QToolButton::InstantPopup);
        tools->addWidget(button);
    }
}

}  // namespace qvgui
