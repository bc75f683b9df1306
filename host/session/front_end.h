// The front end: everything the host asks of the user or shows to the user goes through one
// interface. The script back-end answers from a script's lines, the console back-end from a
// person at a terminal (host/frontend/); a graphical host is one more back-end. Nothing above
// the back-ends asks which one is in use.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/drawing.h"

namespace qvhost {

// What a request asks for, so that a front end can offer the means for it (a graphical one: a
// cross-hair for a point, a band from the base point for a corner, a pick box for an entity).
enum class Asking { Command, Text, Point, Corner, Entity, Selection, Dialog, MessageBox, File };

struct Request {
    Asking kind = Asking::Text;
    std::wstring prompt;
    std::optional<qvdb::Point3> base;  // the base point of a corner or of a point with a band

    Request() = default;
    Request(Asking k, std::wstring p, std::optional<qvdb::Point3> b = std::nullopt)
        : kind(k), prompt(std::move(p)), base(b) {}
};

// A message box as the user sees it: the buttons are the answers' names ("ok", "yes", ...).
struct MessageBoxRequest {
    std::wstring title, text;
    std::vector<std::wstring> buttons;
    size_t default_button = 0;
    std::wstring esc_answer;     // what Esc answers
    std::wstring cancel_answer;  // what "cancel" answers ("no" in a yes/no box)
    enum class Icon { None, Error, Question, Warning, Information } icon = Icon::None;
};

// A file dialog: its title, the name offered first, the extension looked for ("" for any) and
// whether a file is chosen to be written.
struct FileRequest {
    std::wstring title, default_name, extension;
    bool for_writing = false;
};

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // One line the user gives for a request; nullopt when there is none (a script run out, a
    // console closed), which the host takes as Esc. Lines put back and the cancel sweep are the
    // session's business: a back-end is asked only for a new line.
    virtual std::optional<std::wstring> read_line(const Request& request) = 0;
    // Text the command line shows and a prompt (both already in the transcript).
    virtual void show_text(const std::wstring& text) = 0;
    virtual void show_prompt(const std::wstring& text) = 0;
    // A message box: the name of the answer chosen.
    virtual std::wstring message_box(const MessageBoxRequest& box) = 0;
    // A file dialog: the path chosen, nullopt when it is cancelled.
    virtual std::optional<std::wstring> file_dialog(const FileRequest& request) = 0;
    // A running dialog waits for the user's next act; its text form is made only when asked for.
    virtual void show_dialog(const std::function<std::wstring()>& text_form) = 0;
    // A program started for the user (one of the product's desktop programs).
    virtual void launch(const std::wstring& windows_file, const std::wstring& params) = 0;
    // The session is ready for the first command.
    virtual void ready() {}
    // Whether Enter on an empty command prompt repeats the last command (a person typing: yes;
    // a script, whose empty lines are answers: no).
    virtual bool repeats_on_enter() const { return false; }
    // After read_line gave no line: true when no more lines will come (a script run out, a
    // console closed, a window closed), false when the user only ended this request (Ctrl-D at
    // a terminal), so the session goes on.
    virtual bool input_finished() const { return true; }
};

// The front end in use. Until one is set, a silent one that has no lines to give.
FrontEnd& front_end();
void set_front_end(std::unique_ptr<FrontEnd> front);

}  // namespace qvhost
