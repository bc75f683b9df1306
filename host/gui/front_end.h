// qvcad's front end on the host: the lines the user gives (typed, clicked, picked from menus),
// the host's prompts and printed text on the command line, message boxes and file dialogs as real
// ones, and DCL dialogs as real Qt dialogs. With a script the script answers everything and the
// window shows the session as it runs.
#pragma once

#include <QObject>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sds/sds.h"

class QEventLoop;

namespace qvgui {

class MainWindow;
class DclDialog;

class FrontEnd : public QObject {
    Q_OBJECT
public:
    // `scripted`: the session reads a script (set up by the caller); else this front end gives
    // the lines. `grab` names a PNG file to take a picture of the screen into when the script's
    // `grab_at`-th dialog is on it ("" for none).
    FrontEnd(MainWindow* window, bool scripted, std::string grab = "", int grab_at = 1);
    ~FrontEnd() override;

    // Before the command prompt asks: shows what happened, redraws a changed drawing.
    void at_command_prompt();
    // The session's lines when not scripted.
    std::optional<std::wstring> next_line(const std::wstring& prompt);
    // A line the user gave.
    void give(const std::wstring& line);
    // The window is closing: every wait ends as Esc and the session ends.
    bool close();
    bool closing() const { return closing_; }

    // The Qt dialog standing for a running DCL dialog (null when none), for tests.
    DclDialog* dialog(sds_hdlg handle) const;

private:
    MainWindow* window_;
    bool scripted_;
    std::string grab_;
    int grab_at_ = 1;
    int dialogs_opened_ = 0;
    bool grabbed_ = false;
    bool closing_ = false;
    std::deque<std::wstring> lines_;
    QEventLoop* loop_ = nullptr;
    // events heard from the host (any thread), shown on the GUI thread
    std::mutex lock_;
    std::vector<std::pair<std::string, std::string>> events_;
    std::string pending_;       // "msgbox" or "filedialog" waiting for its answer
    std::string pending_json_;
    bool last_was_point_ = false;  // the last line given in this command was a point
    bool changed_ = true;       // the drawing may have changed since the scene was built
    std::map<sds_hdlg, DclDialog*> dialogs_;

    void hear(const char* event, const std::string& json);
    void drain();
    void refresh_drawing();
    std::optional<std::wstring> dialog_line(const std::wstring& prompt);
    std::wstring message_box(const std::string& json);
    std::wstring file_dialog(const std::string& json);
    void take_picture(DclDialog* d);
};

}  // namespace qvgui
