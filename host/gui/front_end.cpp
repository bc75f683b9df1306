#include "gui/front_end.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

#include "api/host_state.h"
#include "api/input.h"
#include "api/session.h"
#include "commands/engine.h"
#include "dcl/dcl.h"
#include "dcl/dcl_runtime.h"
#include "gui/dcl_dialog.h"
#include "gui/main_window.h"
#include "io/drawing_files.h"

namespace qvgui {

namespace {

QString qs(const std::wstring& s) { return QString::fromWCharArray(s.data(), qsizetype(s.size())); }

// Windows message box flags: buttons in the low four bits, the icon in the next four.
constexpr unsigned kButtons = 0xF, kIcons = 0xF0;

}  // namespace

FrontEnd::FrontEnd(MainWindow* window, bool scripted, std::string grab, int grab_at)
    : window_(window), scripted_(scripted), grab_(std::move(grab)), grab_at_(grab_at) {
    qvhost::set_event_listener([this](const char* event, const std::string& json) { hear(event, json); });
    if (!scripted_) qvhost::use_line_source([this](const std::wstring& prompt) { return next_line(prompt); });
    qvdcl::Io& io = qvdcl::io();
    io.next_line = [this](const std::wstring& prompt) { return dialog_line(prompt); };
    io.show = [](const std::wstring&) {};  // the dialog is on the screen
    io.emit = [this](const char* event, const std::vector<qvhost::Field>& fields) {
        qvhost::emit(event, fields);
        if (std::string(event) != "dialog") return;
        for (const qvhost::Field& f : fields)
            if (f.key == "status" && f.kind != qvhost::Field::Str) {
                // the dialog on top is closing: its window goes
                auto running = qvdcl::running_dialogs();
                if (running.empty()) return;
                auto it = dialogs_.find(running.back());
                if (it == dialogs_.end()) return;
                it->second->finish();
                it->second->hide();
                it->second->deleteLater();
                dialogs_.erase(it);
            }
    };
    window_->set_line_sink([this](const std::wstring& line) { give(line); });
    window_->set_close_handler([this] { return close(); });
}

FrontEnd::~FrontEnd() {
    qvhost::set_event_listener(nullptr);
    qvdcl::reset_io();
    if (!scripted_) qvhost::use_line_source(nullptr);
}

DclDialog* FrontEnd::dialog(sds_hdlg handle) const {
    auto it = dialogs_.find(handle);
    return it == dialogs_.end() ? nullptr : it->second;
}

void FrontEnd::hear(const char* event, const std::string& json) {
    std::lock_guard<std::mutex> guard(lock_);
    events_.emplace_back(event, json);
}

void FrontEnd::drain() {
    std::vector<std::pair<std::string, std::string>> events;
    {
        std::lock_guard<std::mutex> guard(lock_);
        events.swap(events_);
    }
    for (auto& [event, json] : events) {
        if (event == "print" || event == "prompt") {
            QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
            std::wstring text = o.value("text").toString().toStdWString();
            if (event == "print") window_->show_text(text);
            else window_->show_prompt(text);
        } else if (event == "msgbox" || event == "filedialog") {
            pending_ = event;
            pending_json_ = json;
        } else if (event == "hostcmd" || event == "input") {
            changed_ = true;
        }
    }
}

void FrontEnd::refresh_drawing() {
    drain();
    if (changed_) {
        window_->rebuild_scene();
        changed_ = false;
    }
    window_->sync_view();
    window_->set_modified(qvhost::drawing_changed());
    window_->update_title();
}

void FrontEnd::at_command_prompt() {
    window_->set_idle(true);
    refresh_drawing();
    if (scripted_) QApplication::processEvents();
}

bool FrontEnd::close() {
    closing_ = true;
    for (auto& [h, d] : dialogs_) d->finish();
    if (loop_) loop_->quit();
    return true;
}

void FrontEnd::give(const std::wstring& line) {
    if (scripted_ || closing_) return;
    lines_.push_back(line);
    if (loop_) loop_->quit();
}

std::optional<std::wstring> FrontEnd::next_line(const std::wstring& prompt) {
    refresh_drawing();
    if (closing_) return std::nullopt;
    if (pending_ == "msgbox") {
        pending_.clear();
        return message_box(pending_json_);
    }
    if (pending_ == "filedialog") {
        pending_.clear();
        return file_dialog(pending_json_);
    }
    bool at_prompt = prompt == L"\nCommand: " && !qvhost::host_command_open();
    window_->set_idle(at_prompt);
    if (at_prompt) last_was_point_ = false;
    // a request after a point of the same command: the rubber band (and ortho) start at that point
    std::optional<Vec2> base;
    if (!at_prompt && last_was_point_) {
        qvdb::Point3 p = qvhost::last_point();
        base = Vec2{p.x, p.y};
    }
    window_->view()->set_base_point(base);
    while (lines_.empty() && !closing_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
    if (lines_.empty()) return std::nullopt;
    std::wstring line = std::move(lines_.front());
    lines_.pop_front();
    last_was_point_ = !at_prompt && qvhost::parse_point(line, qvhost::last_point()).has_value();
    return line;
}

std::wstring FrontEnd::message_box(const std::string& json) {
    QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    unsigned flags = unsigned(o.value("flags").toInt());
    QMessageBox box(window_);
    box.setWindowTitle(o.value("title").toString());
    box.setText(o.value("text").toString());
    switch (flags & kIcons) {
    case 0x10: box.setIcon(QMessageBox::Critical); break;
    case 0x20: box.setIcon(QMessageBox::Question); break;
    case 0x30: box.setIcon(QMessageBox::Warning); break;
    case 0x40: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::vector<std::pair<QMessageBox::StandardButton, const wchar_t*>> buttons;
    switch (flags & kButtons) {
    case 1: buttons = {{QMessageBox::Ok, L"ok"}, {QMessageBox::Cancel, L"cancel"}}; break;
    case 2: buttons = {{QMessageBox::Abort, L"abort"}, {QMessageBox::Retry, L"retry"}, {QMessageBox::Ignore, L"ignore"}}; break;
    case 3: buttons = {{QMessageBox::Yes, L"yes"}, {QMessageBox::No, L"no"}, {QMessageBox::Cancel, L"cancel"}}; break;
    case 4: buttons = {{QMessageBox::Yes, L"yes"}, {QMessageBox::No, L"no"}}; break;
    case 5: buttons = {{QMessageBox::Retry, L"retry"}, {QMessageBox::Cancel, L"cancel"}}; break;
    default: buttons = {{QMessageBox::Ok, L"ok"}}; break;
    }
    QMessageBox::StandardButtons all;
    for (auto& b : buttons) all |= b.first;
    box.setStandardButtons(all);
    size_t def = (flags & 0x100) && buttons.size() > 1 ? 1 : 0;  // second button as the default
    box.setDefaultButton(buttons[def].first);
    int chosen = box.exec();
    for (auto& b : buttons)
        if (b.first == chosen) return std::wstring(L"<answer ") + b.second + L">";
    return L"";  // closed without a button: the default answer
}

std::wstring FrontEnd::file_dialog(const std::string& json) {
    QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    QString title = o.value("title").toString(), ext = o.value("ext").toString();
    QString def = o.value("default").toString();
    int flags = o.value("flags").toInt();
    std::filesystem::path drive = qvhost::drive_folder(L'C');
    QString root = QString::fromStdString(drive.string());
    // the default name's folder when it is on drive C:
    QString start = root;
    if (def.size() > 2 && def[1] == ':' && def[0].toUpper() == 'C') {
        if (auto local = qvhost::resolve_path(def.toStdWString(), true)) start = QString::fromStdString(local->string());
    }
    QString filter = ext.isEmpty() ? QString("All files (*)") : QString("*.%1 (*.%1);;All files (*)").arg(ext);
    for (;;) {
        QString path = (flags & 1) ? QFileDialog::getSaveFileName(window_, title, start, filter)
                                   : QFileDialog::getOpenFileName(window_, title, start, filter);
        if (path.isEmpty()) return L"";  // cancelled
        QString rel = QDir(root).relativeFilePath(path);
        if (!root.isEmpty() && !rel.startsWith("..") && !QDir::isAbsolutePath(rel))
            return L"<file C:/" + rel.toStdWString() + L">";
        QMessageBox::warning(window_, title, "Choose a file on drive C: (" + root + ").");
    }
}

std::optional<std::wstring> FrontEnd::dialog_line(const std::wstring& prompt) {
    drain();
    auto running = qvdcl::running_dialogs();
    if (running.empty()) return qvhost::next_input_line(prompt);
    sds_hdlg top = running.back();
    DclDialog*& d = dialogs_[top];
    if (!d) {
        if (scripted_ && !grab_.empty() && !grabbed_) ++dialogs_opened_;
        d = new DclDialog(top, window_);
        d->setModal(true);
    }
    d->refresh();
    if (!d->isVisible()) {
        d->show();
        d->raise();
    }
    if (scripted_) {
        QApplication::processEvents();
        if (!grab_.empty() && !grabbed_ && dialogs_opened_ >= grab_at_) take_picture(d);
        return qvhost::next_input_line(prompt);
    }
    if (closing_) return std::nullopt;
    return d->wait_act();
}

void FrontEnd::take_picture(DclDialog* d) {
    grabbed_ = true;
    // let the window and the dialog settle and paint
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    QImage shot;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && QGuiApplication::platformName() == "xcb") shot = screen->grabWindow(0).toImage();
    if (shot.isNull()) {
        // no screen to grab (offscreen): the window with the dialog drawn where it stands
        shot = window_->grab().toImage();
        QPainter p(&shot);
        QPoint at = d->geometry().topLeft() - window_->geometry().topLeft();
        if (at.x() < 0 || at.y() < 0 || at.x() > shot.width() - 50) at = QPoint((shot.width() - d->width()) / 2, (shot.height() - d->height()) / 2);
        p.drawPixmap(at, d->grab());
    }
    shot.save(QString::fromStdString(grab_));
}

}  // namespace qvgui
