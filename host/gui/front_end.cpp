/*
 * Connects the session's front-end interface to the Qt window. Lines from the window are queued by
 * give and handed out by read_line, which runs a nested event loop until one arrives or the window
 * closes. Text and prompts may come from any thread: they are queued under a mutex and shown on
 * the window thread by drain. Before each wait the scene is rebuilt if the drawing may have
 * changed, the view is synced and a rubber-band base point is set. DCL dialogs get one Qt dialog
 * per handle, made on first request and dropped once the runtime no longer runs them; with a
 * script every answer comes from the script's back-end.
 */
#include "gui/front_end.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <algorithm>

#include "dcl/dcl.h"
#include "dcl/dcl_runtime.h"
#include "gui/dcl_dialog.h"
#include "gui/host_links.h"
#include "gui/main_window.h"
#include "io/drawing_files.h"
#include "session/input.h"
#include "session/session.h"

namespace qvgui {

namespace {

QString qs(const std::wstring& s) { return QString::fromWCharArray(s.data(), qsizetype(s.size())); }

// True only on the thread that owns the application object, the one where widgets may be touched.
bool on_window_thread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

}  // namespace

// Registers with the window: lines the user enters reach give, and a close request reaches close,
// whose true result lets the window close.
WindowFrontEnd::WindowFrontEnd(MainWindow* window, std::unique_ptr<qvhost::FrontEnd> script, std::string grab,
                               int grab_at)
    : window_(window), script_(std::move(script)), grab_(std::move(grab)), grab_at_(grab_at) {
    window_->set_line_sink([this](const std::wstring& line) { give(line); });
    window_->set_close_handler([this] { return close(); });
}

// Unhooks the window's callbacks so it never calls into a destroyed front end, then deletes every
// Qt dialog still held.
WindowFrontEnd::~WindowFrontEnd() {
    window_->set_line_sink(nullptr);
    window_->set_close_handler(nullptr);
    for (auto& [h, shown] : dialogs_) delete shown.window;
}

DclDialog* WindowFrontEnd::dialog(sds_hdlg handle) const {
    auto it = dialogs_.find(handle);
    return it == dialogs_.end() ? nullptr : it->second.window;
}

// --------------------------------------------------------------- what is shown

void WindowFrontEnd::show_text(const std::wstring& text) {
    {
        // Queued under the lock because a host command's thread may call this; only the window
        // thread shows it, here at once or at its next drain.
        std::lock_guard<std::mutex> guard(lock_);
        shown_.emplace_back(false, text);
    }
    if (on_window_thread()) drain();
}

void WindowFrontEnd::show_prompt(const std::wstring& text) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // True marks a prompt, which also sets the command line's prompt label.
        shown_.emplace_back(true, text);
    }
    if (on_window_thread()) drain();
}

// Swaps the queue out under the lock and shows the items outside it, in the order they were
// queued, so a thread adding text waits only for the swap.
void WindowFrontEnd::drain() {
    std::vector<std::pair<bool, std::wstring>> shown;
    {
        std::lock_guard<std::mutex> guard(lock_);
        shown.swap(shown_);
    }
    for (auto& [prompt, text] : shown) {
        if (prompt) window_->show_prompt(text);
        else window_->show_text(text);
    }
}

void WindowFrontEnd::refresh_drawing(bool at_prompt) {
    drain();
    // The scene is rebuilt only when a line was handed out since the last rebuild; changed_ starts
    // true, so the first request builds it.
    bool rebuilt = changed_;
    if (changed_) {
        window_->rebuild_scene();
        changed_ = false;
    }
    // The view variables and snap settings are synced on every refresh, rebuilt or not.
    window_->sync_view();
    // whether the drawing differs from the file compares the whole drawing: once a command
    // has ended, not at each of its requests
    if (at_prompt && rebuilt) window_->set_modified(qvhost::drawing_changed());
    window_->update_title();
}

// A dialog the runtime has closed (or replaced under the same handle) leaves the screen.
void WindowFrontEnd::close_ended_dialogs() {
    // A dialog stays only while its handle is listed and the runtime's dialog under that handle is
    // the one its Qt dialog was made for, so a reused handle gets a new window.
    std::vector<sds_hdlg> running = qvdcl::running_dialogs();
    for (auto it = dialogs_.begin(); it != dialogs_.end();) {
        bool live = std::find(running.begin(), running.end(), it->first) != running.end() &&
                    qvdcl::live_dialog(it->first) == it->second.dialog;
        if (live) {
            ++it;
            continue;
        }
        DclDialog* d = it->second.window;
        d->finish();
        d->hide();
        d->deleteLater();
        it = dialogs_.erase(it);
    }
}

// ------------------------------------------------------------------------ lines

std::optional<std::wstring> WindowFrontEnd::read_line(const qvhost::Request& request) {
    // Text is flushed and stale dialogs closed first, so a dialog request sees only live dialogs.
    drain();
    close_ended_dialogs();
    // A dialog request goes to the topmost running dialog; with none running it is read as an
    // ordinary line.
    if (request.kind == qvhost::Asking::Dialog && !qvdcl::running_dialogs().empty()) return dialog_line(request);
    bool at_prompt = request.kind == qvhost::Asking::Command;
    if (script_) {
        // the window follows the script at each command prompt
        if (at_prompt) {
            // At a command prompt the window is marked idle, refreshed, and its pending events
            // processed, so the screen shows the script's progress before the script answers.
            window_->set_idle(true);
            refresh_drawing(true);
            QApplication::processEvents();
        }
        std::optional<std::wstring> line = script_->read_line(request);
        // Any answered line may change the drawing, so the next refresh rebuilds the scene.
        if (line) changed_ = true;
        return line;
    }
    refresh_drawing(at_prompt);
    if (closing_) return std::nullopt;
    window_->set_idle(at_prompt);
    // A new command starts, so no point of an earlier one can be its base.
    if (at_prompt) last_was_point_ = false;
    // a request with a base point, or after a point of the same command: the rubber band (and
    // ortho) start at that point
    std::optional<Vec2> base;
    if (request.base) base = Vec2{request.base->x, request.base->y};
    else if (!at_prompt && last_was_point_) {
        // After a command's first point is given, its next request rubber-bands from that point
        // even though the request names no base.
        qvdb::Point3 p = qvhost::last_point();
        base = Vec2{p.x, p.y};
    }
    window_->view()->set_base_point(base);
    std::optional<std::wstring> line = wait_line();
    if (!line) return std::nullopt;
    changed_ = true;
    // Whether this answer is a point decides whether the command's next request starts from the
    // last point.
    last_was_point_ = !at_prompt && qvhost::parse_point(*line, qvhost::last_point()).has_value();
    return line;
}

std::optional<std::wstring> WindowFrontEnd::wait_line() {
    // Each pass runs a nested event loop that give or close quits; it repeats if the loop ended
    // without a line, and loop_ is cleared so give never quits a finished loop.
    while (lines_.empty() && !closing_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
    // Empty here only when closing, which ends the session as Esc.
    if (lines_.empty()) return std::nullopt;
    std::wstring line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

void WindowFrontEnd::give(const std::wstring& line) {
    // With a script the user's lines are ignored, and after close nothing more is queued.
    if (script_ || closing_) return;
    lines_.push_back(line);
    if (loop_) loop_->quit();
}

bool WindowFrontEnd::close() {
    // Set first, so the waiting loop ends without a line and every later request returns at once.
    closing_ = true;
    // the window asked its own save question: what was not saved is let go
    qvhost::mark_drawing_unchanged();
    for (auto& [h, shown] : dialogs_) shown.window->finish();
    if (loop_) loop_->quit();
    // Always agrees; the window's closeEvent has asked about saving before calling this.
    return true;
}

// ----------------------------------------------------------------------- dialogs

std::optional<std::wstring> WindowFrontEnd::dialog_line(const qvhost::Request& request) {
    // Only the last listed dialog takes input; its Shown entry is created by operator[] on first
    // use.
    sds_hdlg top = qvdcl::running_dialogs().back();
    Shown& shown = dialogs_[top];
    if (!shown.window) {
        // In a scripted run that wants a picture, each newly made dialog is counted so the
        // grab_at-th one is captured.
        if (script_ && !grab_.empty() && !grabbed_) ++dialogs_opened_;
        shown.window = new DclDialog(top, window_);
        shown.window->setModal(true);
        // Remembers which runtime dialog this window stands for, so close_ended_dialogs can tell a
        // reused handle.
        shown.dialog = qvdcl::live_dialog(top);
    }
    DclDialog* d = shown.window;
    d->refresh();
    if (!d->isVisible()) {
        d->show();
        d->raise();
    }
    if (script_) {
        QApplication::processEvents();
        // The picture is taken once; grabbed_ keeps any later dialog from taking another.
        if (!grab_.empty() && !grabbed_ && dialogs_opened_ >= grab_at_) take_picture(d);
        return script_->read_line(request);
    }
    if (closing_) return std::nullopt;
    return d->wait_act();
}

// The dialog is on the screen (read_line shows it): no text form is wanted.
void WindowFrontEnd::show_dialog(const std::function<std::wstring()>&) {}

void WindowFrontEnd::take_picture(DclDialog* d) {
    // Set before grabbing, so even a failed save takes no second picture.
    grabbed_ = true;
    // let the window and the dialog settle and paint
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    QImage shot;
    QScreen* screen = QGuiApplication::primaryScreen();
    // Only under X11 is the whole screen grabbed; elsewhere, or when that grab is empty, the
    // fallback below draws the dialog onto the window's image.
    if (screen && QGuiApplication::platformName() == "xcb") shot = screen->grabWindow(0).toImage();
    if (shot.isNull()) {
        // no screen to grab (offscreen): the window with the dialog drawn where it stands
        shot = window_->grab().toImage();
        QPainter p(&shot);
        QPoint at = d->geometry().topLeft() - window_->geometry().topLeft();
        // An offset left of or above the window, or within 50 pixels of its right edge, is
        // replaced by the centre; e.g. a 1200 by 800 shot and a 400 by 300 dialog give (400, 250).
        if (at.x() < 0 || at.y() < 0 || at.x() > shot.width() - 50) at = QPoint((shot.width() - d->width()) / 2, (shot.height() - d->height()) / 2);
        p.drawPixmap(at, d->grab());
    }
    shot.save(QString::fromStdString(grab_));
}

// ------------------------------------------------------------ boxes and files

std::wstring WindowFrontEnd::message_box(const qvhost::MessageBoxRequest& box) {
    if (script_) return script_->message_box(box);
    drain();
    // While closing no box is shown: the answer is the Esc answer, or the default button's name
    // when there is none.
    if (closing_) return box.esc_answer.empty() ? box.buttons[box.default_button] : box.esc_answer;
    QMessageBox q(window_);
    q.setWindowTitle(qs(box.title));
    q.setText(qs(box.text));
    using Icon = qvhost::MessageBoxRequest::Icon;
    switch (box.icon) {
    case Icon::Error: q.setIcon(QMessageBox::Critical); break;
    case Icon::Question: q.setIcon(QMessageBox::Question); break;
    case Icon::Warning: q.setIcon(QMessageBox::Warning); break;
    case Icon::Information: q.setIcon(QMessageBox::Information); break;
    case Icon::None: break;
    }
    // Button names that map onto Qt's standard buttons; any other name becomes an accept-role
    // button captioned with the name.
    static const std::map<std::wstring, QMessageBox::StandardButton> kButtons = {
        {L"ok", QMessageBox::Ok},       {L"cancel", QMessageBox::Cancel}, {L"yes", QMessageBox::Yes},
        {L"no", QMessageBox::No},       {L"abort", QMessageBox::Abort},   {L"retry", QMessageBox::Retry},
        {L"ignore", QMessageBox::Ignore}};
    std::vector<std::pair<QPushButton*, std::wstring>> made;
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        auto known = kButtons.find(box.buttons[i]);
        QPushButton* b = known != kButtons.end() ? q.addButton(known->second)
                                                 : q.addButton(qs(box.buttons[i]), QMessageBox::AcceptRole);
        // Each Qt button is paired with its name, so the clicked one's name is the answer.
        made.emplace_back(b, box.buttons[i]);
        if (i == box.default_button) q.setDefaultButton(b);
        if (box.buttons[i] == box.esc_answer) q.setEscapeButton(b);
    }
    q.exec();
    for (auto& [b, name] : made)
        if (q.clickedButton() == b) return name;
    // No listed button was clicked, so the answer is the one Esc gives.
    return box.esc_answer.empty() ? box.buttons[box.default_button] : box.esc_answer;
}

std::optional<std::wstring> WindowFrontEnd::file_dialog(const qvhost::FileRequest& request) {
    if (script_) return script_->file_dialog(request);
    drain();
    if (closing_) return std::nullopt;
    QString title = qs(request.title), ext = qs(request.extension), def = qs(request.default_name);
    // Files live under the folder standing for drive C:, where the dialog starts by default.
    std::filesystem::path drive = qvhost::drive_folder(L'C');
    QString root = QString::fromStdString(drive.string());
    // the default name's folder when it is on drive C:
    QString start = root;
    // E.g. a default of "C:/work/plan.dxf" starts in its resolved local folder; a name on another
    // drive, or without one, starts at the root.
    if (def.size() > 2 && def[1] == ':' && def[0].toUpper() == 'C') {
        if (auto local = qvhost::resolve_path(def.toStdWString(), true)) start = QString::fromStdString(local->string());
    }
    // E.g. extension "dxf" gives the filter "*.dxf (*.dxf);;All files (*)".
    QString filter = ext.isEmpty() ? QString("All files (*)") : QString("*.%1 (*.%1);;All files (*)").arg(ext);
    for (;;) {
        QString path = request.for_writing ? QFileDialog::getSaveFileName(window_, title, start, filter)
                                           : QFileDialog::getOpenFileName(window_, title, start, filter);
        if (path.isEmpty()) return std::nullopt;  // cancelled
        // A file under root yields a relative path without "..", e.g. root/plans/a.dxf becomes
        // "C:/plans/a.dxf"; a file elsewhere brings a warning and the dialog again.
        QString rel = QDir(root).relativeFilePath(path);
        if (!root.isEmpty() && !rel.startsWith("..") && !QDir::isAbsolutePath(rel)) return L"C:/" + rel.toStdWString();
        QMessageBox::warning(window_, title, "Choose a file on drive C: (" + root + ").");
    }
}

// A script starts no programs (the transcript records the launch), as qvhost's script does.
void WindowFrontEnd::launch(const std::wstring& windows_file, const std::wstring& params) {
    if (script_) return;
    // Nothing happens when the program set no launch link.
    if (host_links().launch) host_links().launch(windows_file, params);
}

}  // namespace qvgui
