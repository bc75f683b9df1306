// qvcad's back-end of the host's front-end interface: the lines the user gives (typed, clicked,
// picked from menus), the host's prompts and printed text on the command line, message boxes and
// file dialogs as real ones, and DCL dialogs as real Qt dialogs. With a script the script's own
// back-end answers everything and the window shows the session as it runs.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sds/sds.h"
#include "session/front_end.h"

class QEventLoop;

namespace qvdcl {
struct Dialog;
}

namespace qvgui {

class MainWindow;
class DclDialog;

class WindowFrontEnd : public qvhost::FrontEnd {
public:
    // `script`: the back-end that answers when a script drives the session (null: the user
    // does). `grab` names a PNG file to take a picture of the screen into when the script's
    // `grab_at`-th dialog is on it ("" for none).
    WindowFrontEnd(MainWindow* window, std::unique_ptr<qvhost::FrontEnd> script = nullptr, std::string grab = "",
                   int grab_at = 1);
    ~WindowFrontEnd() override;

    std::optional<std::wstring> read_line(const qvhost::Request& request) override;
    void show_text(const std::wstring& text) override;
    void show_prompt(const std::wstring& text) override;
    std::wstring message_box(const qvhost::MessageBoxRequest& box) override;
    std::optional<std::wstring> file_dialog(const qvhost::FileRequest& request) override;
    void show_dialog(const std::function<std::wstring()>& text_form) override;
    void launch(const std::wstring& windows_file, const std::wstring& params) override;
    bool repeats_on_enter() const override { return !script_; }
    bool input_finished() const override { return script_ ? script_->input_finished() : closing_; }

    // A line the user gave.
    void give(const std::wstring& line);
    // The window is closing: every wait ends as Esc and the session ends.
    bool close();
    bool closing() const { return closing_; }

    // The Qt dialog standing for a running DCL dialog (null when none), for tests.
    DclDialog* dialog(sds_hdlg handle) const;

private:
    MainWindow* window_;
    std::unique_ptr<qvhost::FrontEnd> script_;
    std::string grab_;
    int grab_at_ = 1;
    int dialogs_opened_ = 0;
    bool grabbed_ = false;
    bool closing_ = false;
    std::deque<std::wstring> lines_;
    QEventLoop* loop_ = nullptr;
    // text and prompts from the host (a host command's thread too), shown on the window's thread
    std::mutex lock_;
    std::vector<std::pair<bool, std::wstring>> shown_;  // (is a prompt, text)
    bool last_was_point_ = false;  // the last line given in this command was a point
    bool changed_ = true;          // the drawing may have changed since the scene was built
    struct Shown {
        DclDialog* window = nullptr;
        qvdcl::Dialog* dialog = nullptr;  // the runtime's dialog it stands for
    };
    std::map<sds_hdlg, Shown> dialogs_;

    void drain();
    void refresh_drawing(bool at_prompt);
    void close_ended_dialogs();
    std::optional<std::wstring> wait_line();
    std::optional<std::wstring> dialog_line(const qvhost::Request& request);
    void take_picture(DclDialog* d);
};

}  // namespace qvgui
