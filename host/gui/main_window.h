// The main window of qvcad: the drawing view, the docked command line (prompts and printed text,
// an input line with history and completion), the menus and toolbar, the title with the
// drawing's name and changed mark, opening and saving DXF, and the save question on close.
#pragma once

#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

#include "gui/drawing_view.h"
#include "gui/scene.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qvgui {

class CommandLine;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();

    DrawingView* view() const { return view_; }
    CommandLine* command_line() const { return command_line_; }
    Scene& scene() { return scene_; }

    // Where the lines the user gives go (typed, clicked, picked from a menu).
    void set_line_sink(std::function<void(const std::wstring&)> sink) { sink_ = std::move(sink); }
    // Asked before the window closes: true when the session may end (and it was told to).
    void set_close_handler(std::function<bool()> handler) { close_handler_ = std::move(handler); }

    void show_text(const std::wstring& text);    // printed text on the command line
    void show_prompt(const std::wstring& text);  // the prompt waiting for an answer
    void set_idle(bool idle);                    // at the command prompt (no command running)
    bool idle() const { return idle_; }

    // Rebuilds the scene from the session's drawing and redraws.
    void rebuild_scene();
    // Follows the host's view (VIEWCTR / VIEWSIZE) when a command changed it; else tells the
    // host where the user has panned and zoomed.
    void sync_view();
    void update_title();
    void set_modified(bool m);
    bool modified() const { return modified_; }

    // Menus of the plug-in's commands and the host's own; call once the plug-in is loaded.
    void build_command_menus();
    // Typing a command from a menu: cancels what runs, then types the name.
    void run_command(const QString& name);

    // File actions (only at the command prompt). They return false on failure or cancel.
    bool open_file(const QString& path);
    bool save_file(const QString& path);
    bool save();
    bool save_as();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    DrawingView* view_;
    CommandLine* command_line_;
    QLabel* coords_;
    Scene scene_;
    std::function<void(const std::wstring&)> sink_;
    std::function<bool()> close_handler_;
    bool idle_ = true;
    bool modified_ = false;
    bool closing_ = false;
    double host_view_[3] = {0, 0, 0};
    bool user_moved_view_ = false;  // panned or zoomed since the host last learnt the view  // the host's view as last seen: centre x, y, height

    void give(const std::wstring& line);
    void build_file_menu();
    // Asks about unsaved changes; false when the user cancels.
    bool maybe_save();
};

// The docked command line.
class CommandLine : public QWidget {
    Q_OBJECT
public:
    explicit CommandLine(QWidget* parent = nullptr);
    void append(const QString& text);
    void set_prompt(const QString& text);
    // Tab completes as the console does (commands at the command prompt, Lisp names inside an
    // expression); `at_prompt` says which.
    void set_at_prompt(bool at_prompt) { at_prompt_ = at_prompt; }
    // The history shared with qvhost's console: read from the file, each line entered added to it.
    void use_history_file(const QString& path);
    QLineEdit* input() const { return input_; }
    QPlainTextEdit* history_view() const { return log_; }
    const QStringList& history() const { return history_; }

Q_SIGNALS:
    void line_entered(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* log_;
    QLabel* prompt_;
    QLineEdit* input_;
    QStringList history_;
    int history_at_ = 0;
    bool at_prompt_ = true;
    QString history_file_;
    void complete();
};

}  // namespace qvgui
