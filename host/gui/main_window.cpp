/*
 * The main window: a drawing view in the centre and a docked command line below, whose typed
 * lines, clicks and selection rectangles all become text lines passed to the line sink the front
 * end sets. The front end drives it: it shows text and prompts, sets idle at a command prompt,
 * rebuilds the scene from the host's drawing and syncs the view both ways through VIEWCTR and
 * VIEWSIZE. The File menu opens and saves DXF through the host's file functions, asking about
 * unsaved changes first; closing asks the same, then calls the close handler.
 */
#include "gui/main_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QDockWidget>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringListModel>
#include <QVBoxLayout>
#include <cmath>
#include <cwctype>

#include "session/host_state.h"
#include "session/session.h"
#include "session/undo.h"
#include "db/drawing.h"
#include "gui/host_links.h"
#include "gui/menus.h"
#include "io/drawing_files.h"

namespace qvgui {

namespace {

QString qs(const std::wstring& s) { return QString::fromWCharArray(s.data(), qsizetype(s.size())); }

// The variable's text, or empty when it is unset or not text.
std::wstring var_text(const wchar_t* name) {
    auto v = qvhost::read_var(name);
    return v && std::holds_alternative<std::wstring>(v->value) ? std::get<std::wstring>(v->value) : L"";
}

// A number as a typed coordinate: up to ten significant digits, no trailing zeros.
std::wstring coord(double v) {
    char b[64];
    // Values nearer zero than 1e-10 are written as 0; e.g. 12.5 gives "12.5", 1e-12 gives "0",
    // 1.0/3 gives "0.3333333333".
    std::snprintf(b, sizeof b, "%.10g", std::fabs(v) < 1e-10 ? 0.0 : v);
    return qvhost::from_utf8(b);
}

}  // namespace

// ------------------------------------------------------------------ command line

CommandLine::CommandLine(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    log_ = new QPlainTextEdit(this);
    log_->setReadOnly(true);
    // The log keeps at most 5000 lines, dropping the oldest.
    log_->setMaximumBlockCount(5000);
    log_->setFont(QFont("monospace", 9));
    prompt_ = new QLabel("Command:", this);
    input_ = new QLineEdit(this);
    input_->setObjectName("command_input");
    // The filter takes Up, Down, Tab and Esc before the line edit handles them.
    input_->installEventFilter(this);
    auto* row = new QHBoxLayout;
    row->addWidget(prompt_);
    row->addWidget(input_, 1);
    layout->addWidget(log_, 1);
    layout->addLayout(row);
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        QString line = input_->text();
        input_->clear();
        // Blank lines and a repeat of the newest entry are kept out of the history and its file,
        // yet still emitted, so an empty Enter still reaches the session.
        if (!line.trimmed().isEmpty() && (history_.isEmpty() || history_.back() != line)) {
            history_.push_back(line);
            if (!history_file_.isEmpty()) {
                QFile f(history_file_);
                if (f.open(QIODevice::Append | QIODevice::Text)) f.write(line.toUtf8() + "\n");
            }
        }
        // Resets the position past the newest entry, so the next Up shows it.
        history_at_ = int(history_.size());
        Q_EMIT line_entered(line);
    });
}

void CommandLine::append(const QString& text) {
    log_->moveCursor(QTextCursor::End);
    log_->insertPlainText(text);
    log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

void CommandLine::set_prompt(const QString& text) {
    QString shown = text.trimmed();
    // A multi-line prompt shows only its last line on the label; an empty one shows "Command:".
    prompt_->setText(shown.isEmpty() ? "Command:" : shown.section('\n', -1));
}

void CommandLine::use_history_file(const QString& path) {
    history_file_ = path;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!f.atEnd()) {
            QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (!line.isEmpty() && !line.startsWith('#')) history_.push_back(line);  // '#': a time stamp
        }
    }
    while (history_.size() > 1000) history_.pop_front();
    history_at_ = int(history_.size());
}

void CommandLine::complete() {
    // Only text before the cursor counts; the word starts after the last space, tab, quote or
    // parenthesis, e.g. (command "LI gives before (command " and word LI.
    QString text = input_->text().left(input_->cursorPosition());
    int start = int(text.size());
    while (start > 0 && !QString(" \t\"'()").contains(text[start - 1])) --start;
    std::wstring before = text.left(start).toStdWString(), word = text.mid(start).toStdWString();
    if (!host_links().complete) return;
    std::vector<std::wstring> found = host_links().complete(before, word, at_prompt_);
    if (found.empty()) return;
    // the longest common beginning, then the list when there are several
    std::wstring common = found.front();
    for (const std::wstring& f : found) {
        size_t n = 0;
        while (n < common.size() && n < f.size() && std::towlower(common[n]) == std::towlower(f[n])) ++n;
        common.resize(n);
    }
    // The typed word is replaced only by a longer common beginning; otherwise Tab just lists.
    if (common.size() > word.size()) {
        input_->setSelection(start, int(word.size()));
        input_->insert(QString::fromStdWString(common));
    }
    if (found.size() > 1) {
        QStringList shown;
        // At most 60 candidates are listed, followed by "..." when there are more.
        for (size_t i = 0; i < found.size() && i < 60; ++i) shown << QString::fromStdWString(found[i]);
        append(shown.join("  ") + (found.size() > 60 ? "  ..." : "") + "\n");
    }
}

bool CommandLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == input_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // history_at_ is the entry shown; Up stops at the oldest one.
        if (k->key() == Qt::Key_Up && history_at_ > 0) {
            input_->setText(history_[--history_at_]);
            return true;
        }
        if (k->key() == Qt::Key_Down) {
            // Down past the newest entry clears the input and parks the position after the end.
            if (history_at_ + 1 < history_.size()) input_->setText(history_[++history_at_]);
            else {
                history_at_ = int(history_.size());
                input_->clear();
            }
            return true;
        }
        if (k->key() == Qt::Key_Tab) {
            complete();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            input_->clear();
            // Esc in the input goes out as the line "<esc>", the same line the window sends for
            // Esc and before a menu command.
            Q_EMIT line_entered("<esc>");
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------ window

MainWindow::MainWindow() {
    setObjectName("qvcad");
    view_ = new DrawingView(this);
    setCentralWidget(view_);
    command_line_ = new CommandLine(this);
    auto* dock = new QDockWidget("Command line", this);
    dock->setObjectName("command_dock");
    dock->setWidget(command_line_);
    // The dock can move and float but has no close button.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    coords_ = new QLabel(this);
    statusBar()->addPermanentWidget(coords_);
    resize(1200, 800);
    build_file_menu();

    connect(command_line_, &CommandLine::line_entered, this, [this](const QString& line) {
        command_line_->append(line + "\n");
        give(line.toStdWString());
    });
    // Marks a pan or zoom by the user, which sync_view hands to the host variables at the next
    // refresh.
    connect(view_, &DrawingView::user_moved_view, this, [this] { user_moved_view_ = true; });
    connect(view_, &DrawingView::cursor_moved, this, [this](Vec2 p) {
        coords_->setText(QString("%1, %2").arg(p.x, 0, 'f', 2).arg(p.y, 0, 'f', 2));
    });
    connect(view_, &DrawingView::clicked, this, [this](Vec2 p) {
        // Clicks count only while something asks for input; the point goes as typed coordinates,
        // e.g. "10.5,3".
        if (idle_) return;  // nothing asks for a point
        std::wstring line = coord(p.x) + L"," + coord(p.y);
        command_line_->append(qs(line) + "\n");
        give(line);
    });
    connect(view_, &DrawingView::rectangle, this, [this](Box2 b, bool crossing) {
        if (idle_) return;
        // E.g. a crossing rectangle from (0,0) to (10,5) gives "<select crossing 0,0 10,5>".
        std::wstring line = std::wstring(crossing ? L"<select crossing " : L"<select window ") + coord(b.x0) + L"," +
                            coord(b.y0) + L" " + coord(b.x1) + L"," + coord(b.y1) + L">";
        command_line_->append(qs(line) + "\n");
        give(line);
    });
    update_title();
}

void MainWindow::give(const std::wstring& line) {
    // Lines go nowhere until the front end sets a sink; it clears the sink when destroyed.
    if (sink_) sink_(line);
}

void MainWindow::show_text(const std::wstring& text) { command_line_->append(qs(text)); }

void MainWindow::show_prompt(const std::wstring& text) {
    command_line_->append(qs(text));
    // The prompt is logged and also shown on the prompt label.
    command_line_->set_prompt(qs(text));
}

void MainWindow::set_idle(bool idle) {
    idle_ = idle;
    command_line_->set_at_prompt(idle);
    // Back at the command prompt the label reads "Command:" and the rubber band's base point is
    // cleared.
    if (idle) {
        command_line_->set_prompt("Command:");
        view_->set_base_point(std::nullopt);
    }
}

void MainWindow::rebuild_scene() {
    // The scene is built from the whole host drawing; the view is handed it again and told it
    // changed.
    scene_.build(qvhost::drawing());
    view_->set_scene(&scene_, &qvhost::drawing());
    view_->scene_changed();
}

void MainWindow::sync_view() {
    auto c = qvhost::read_var(L"VIEWCTR");
    auto h = qvhost::read_var(L"VIEWSIZE");
    // Nothing happens unless both variables exist with the expected types, a point and a number.
    if (!c || !h || !std::holds_alternative<qvdb::Point3>(c->value) || !std::holds_alternative<double>(h->value)) return;
    qvdb::Point3 centre = std::get<qvdb::Point3>(c->value);
    double height = std::get<double>(h->value);
    // host_view_ holds the centre and height last agreed with the host, so any difference means a
    // command changed them since.
    if (centre.x != host_view_[0] || centre.y != host_view_[1] || height != host_view_[2]) {
        // a command moved the host's view: the window follows
        if (host_view_[2] != 0 && height > 0 && view_->height() > 0)
            view_->set_view(Vec2{centre.x, centre.y}, view_->height() / height);
    } else if (user_moved_view_) {
        // the user moved the window's view: the host learns it
        Vec2 vc = view_->centre();
        // The visible height in drawing units is the pixel height over the scale.
        double vh = view_->height() / view_->scale();
        qvhost::drawing().force_var(L"VIEWCTR", qvdb::Drawing::Var{5009, qvdb::Point3{vc.x, vc.y, 0}, false});
        qvhost::drawing().force_var(L"VIEWSIZE", qvdb::Drawing::Var{5001, vh, true});
        centre = qvdb::Point3{vc.x, vc.y, 0};
        height = vh;
    }
    // Either way the agreed values are stored, so the next call sees no change until one side
    // moves.
    user_moved_view_ = false;
    host_view_[0] = centre.x;
    host_view_[1] = centre.y;
    host_view_[2] = height;
    // OSMODE and ORTHOMODE as the host holds them now
    auto os = qvhost::read_var(L"OSMODE");
    auto orth = qvhost::read_var(L"ORTHOMODE");
    // A missing or non-integer variable counts as 0: no object snaps, ortho off.
    int osmode = os && std::holds_alternative<int64_t>(os->value) ? int(std::get<int64_t>(os->value)) : 0;
    bool ortho = orth && std::holds_alternative<int64_t>(orth->value) && std::get<int64_t>(orth->value) != 0;
    view_->set_snap_settings(osmode, ortho);
}

void MainWindow::update_title() {
    std::wstring name = var_text(L"DWGNAME");
    if (name.empty()) name = L"Drawing1.dwg";
    // "[*]" is where Qt shows the modified mark while windowModified is set.
    setWindowTitle(qs(name) + "[*] - qvcad");
    setWindowModified(modified_);
}

void MainWindow::set_modified(bool m) {
    modified_ = m;
    setWindowModified(m);
}

void MainWindow::build_command_menus() {
    std::map<std::wstring, std::wstring> descriptions;
    // Without the data file the menus are built from an empty description map.
    if (auto file = qvhost::resolve_path(L"C:/Quintavelo/Dat/Comandos.dat", false))
        descriptions = read_command_descriptions(*file);
    std::vector<MenuCommand> commands = plugin_menu_commands(descriptions);
    add_command_menus(this, commands, [this](const QString& name) { run_command(name); });
}

void MainWindow::run_command(const QString& name) {
    command_line_->append(name + "\n");
    // A running command is cancelled with "<esc>" before the menu's command is given.
    if (!idle_) give(L"<esc>");
    give(name.toStdWString());
}

void MainWindow::build_file_menu() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, this, [this] {
        // Opening is refused while a command runs, so the drawing is not replaced under it.
        if (!idle_) {
            statusBar()->showMessage("Finish or cancel the running command first.", 4000);
            return;
        }
        if (!maybe_save()) return;
        QString path = QFileDialog::getOpenFileName(this, "Open drawing", QString(), "Drawings (*.dxf *.DXF)");
        if (!path.isEmpty()) open_file(path);
    });
    file->addAction("&Save", QKeySequence::Save, this, [this] { save(); });
    file->addAction("Save &As...", QKeySequence::SaveAs, this, [this] { save_as(); });
    file->addSeparator();
    file->addAction("E&xit", QKeySequence::Quit, this, [this] { close(); });
    QMenu* view = menuBar()->addMenu("&View");
    view->addAction("Zoom &Extents", this, [this] {
        view_->zoom_extents();
        user_moved_view_ = true;
    });
    view->addAction("Zoom &In", QKeySequence::ZoomIn, this, [this] {
        view_->zoom_by(1.5, QPointF(view_->width() / 2.0, view_->height() / 2.0));
        user_moved_view_ = true;
    });
    view->addAction("Zoom &Out", QKeySequence::ZoomOut, this, [this] {
        view_->zoom_by(1 / 1.5, QPointF(view_->width() / 2.0, view_->height() / 2.0));
        user_moved_view_ = true;
    });
    QAction* ortho = view->addAction("&Ortho", QKeySequence(Qt::Key_F8), this, [this] {
        bool on = !view_->ortho();
        view_->set_ortho(on);
        // The toggle is written to ORTHOMODE so sync_view keeps it at the next refresh rather than
        // setting it back.
        qvhost::drawing().set_var(L"ORTHOMODE", qvdb::Drawing::Var{5003, int64_t(on ? 1 : 0), false});
        statusBar()->showMessage(on ? "<Ortho on>" : "<Ortho off>", 3000);
    });
    // Application-wide, so F8 works while any window of the program is active.
    ortho->setShortcutContext(Qt::ApplicationShortcut);
}

bool MainWindow::open_file(const QString& path) {
    std::string error;
    // A failed open returns before undo steps are forgotten or the scene rebuilt.
    if (!qvhost::open_drawing_file(path.toStdString(), &error)) {
        QMessageBox::warning(this, "qvcad", QString::fromStdString(error));
        return false;
    }
    qvhost::forget_undo();  // the steps of the drawing it replaced
    rebuild_scene();
    // A newly opened drawing is zoomed to its extents and counted as unchanged.
    view_->zoom_extents();
    set_modified(false);
    update_title();
    return true;
}

bool MainWindow::save_file(const QString& path) {
    std::string error;
    if (!qvhost::save_drawing_file(path.toStdString(), &error)) {
        QMessageBox::warning(this, "qvcad", QString::fromStdString(error));
        return false;
    }
    set_modified(false);
    update_title();
    return true;
}

bool MainWindow::save() {
    std::wstring prefix = var_text(L"DWGPREFIX"), name = var_text(L"DWGNAME");
    auto titled = qvhost::read_var(L"DWGTITLED");
    bool has_file = titled && std::holds_alternative<int64_t>(titled->value) && std::get<int64_t>(titled->value) != 0;
    // A drawing never saved to a file, or without a name, goes to Save As.
    if (!has_file || name.empty()) return save_as();
    // the host reads and writes DXF: NAME.dwg is kept as NAME.dxf
    QString path = qs(prefix + name);
    // E.g. "C:/work/plan.dwg" is saved as "C:/work/plan.dxf".
    if (path.endsWith(".dwg", Qt::CaseInsensitive)) path = path.left(path.size() - 4) + ".dxf";
    return save_file(path);
}

bool MainWindow::save_as() {
    QString path = QFileDialog::getSaveFileName(this, "Save drawing", QString(), "DXF drawings (*.dxf)");
    if (path.isEmpty()) return false;
    // A name without the .dxf suffix gets it added.
    if (!path.endsWith(".dxf", Qt::CaseInsensitive)) path += ".dxf";
    return save_file(path);
}

bool MainWindow::maybe_save() {
    set_modified(qvhost::drawing_changed());  // a command may have changed it since the last prompt
    if (!modified_) return true;
    auto answer = QMessageBox::question(this, "qvcad", "Save changes to " + windowTitle().section("[*]", 0, 0) + "?",
                                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                        QMessageBox::Save);
    // Cancel stops the caller; Discard lets it go on without saving.
    if (answer == QMessageBox::Cancel) return false;
    // A failed or cancelled save also stops the caller.
    if (answer == QMessageBox::Save) return save();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Once a close was accepted, later close events pass without asking again.
    if (closing_) {
        e->accept();
        return;
    }
    // Saving is asked about first, then the front end ends the session; a refusal from either
    // keeps the window open.
    if (!maybe_save() || (close_handler_ && !close_handler_())) {
        e->ignore();
        return;
    }
    closing_ = true;
    e->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Esc anywhere in the window cancels, as Esc in the command line does.
        give(L"<esc>");
        return;
    }
    // typing anywhere goes to the command line
    if (!e->text().isEmpty() && e->text()[0].isPrint()) {
        // Printable keys move the focus to the input and insert the character there, so the
        // following keys go straight to it.
        command_line_->input()->setFocus();
        command_line_->input()->insert(e->text());
        return;
    }
    QMainWindow::keyPressEvent(e);
}

}  // namespace qvgui
