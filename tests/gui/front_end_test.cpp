// The graphical front end driving the host: typed commands, clicks in the view (with the
// endpoint snap and ortho), Esc, and a window selection reach the host's commands as a user's
// input, and the drawing comes out as they asked.
#include <QtTest>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <deque>
#include <functional>
#include <memory>

#include "commands/engine.h"
#include "commands/session_end.h"
#include "db/drawing.h"
#include "gui/front_end.h"
#include "gui/main_window.h"
#include "qvcad/host_links.h"
#include "session/front_end.h"
#include "session/session.h"
#include "shell/program.h"
#include "shell/script_lines.h"

using namespace qvgui;

namespace {

std::vector<const qvdb::Entity*> lines() {
    std::vector<const qvdb::Entity*> out;
    qvdb::Drawing& d = qvhost::drawing();
    for (qvdb::Handle h : d.main_entities()) {
        const qvdb::Entity* e = d.entity(h);
        if (e && !e->erased && e->type == L"LINE") out.push_back(e);
    }
    return out;
}

qvdb::Point3 at(const qvdb::Entity* e, int code) { return e->find(code)->point(); }

// The window's back-end as the session meets it, with one step of the user's acts queued each
// time it waits, and the number of lines in the drawing noted at each request.
class Stepping : public qvhost::FrontEnd {
public:
    Stepping(WindowFrontEnd* window, std::deque<std::function<void()>>* steps, std::vector<size_t>* counts)
        : window_(window), steps_(steps), counts_(counts) {}
    std::optional<std::wstring> read_line(const qvhost::Request& r) override {
        counts_->push_back(lines().size());
        if (!steps_->empty()) {
            auto step = std::move(steps_->front());
            steps_->pop_front();
            QTimer::singleShot(0, step);
        }
        return window_->read_line(r);
    }
    void show_text(const std::wstring& t) override { window_->show_text(t); }
    void show_prompt(const std::wstring& t) override { window_->show_prompt(t); }
    std::wstring message_box(const qvhost::MessageBoxRequest& b) override { return window_->message_box(b); }
    std::optional<std::wstring> file_dialog(const qvhost::FileRequest& f) override { return window_->file_dialog(f); }
    void show_dialog(const std::function<std::wstring()>& t) override { window_->show_dialog(t); }
    void launch(const std::wstring& f, const std::wstring& p) override { window_->launch(f, p); }
    bool repeats_on_enter() const override { return window_->repeats_on_enter(); }
    bool input_finished() const override { return window_->input_finished(); }

private:
    WindowFrontEnd* window_;
    std::deque<std::function<void()>>* steps_;
    std::vector<size_t>* counts_;
};

}  // namespace

class FrontEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mouse_and_keyboard_drive_the_host();
    void message_boxes_answer_by_name();
    void file_dialogs_answer_on_drive_c();
};

void FrontEndTest::mouse_and_keyboard_drive_the_host() {
    qvhost::register_builtin_commands();
    qvhost::set_line_hooks({qvhost::quit_session, nullptr});
    set_host_links(qvcad::whole_host_links());
    MainWindow w;
    WindowFrontEnd front(&w);
    w.resize(900, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.rebuild_scene();
    // Tab completes a command name at the command prompt, as the console does
    QLineEdit* input = w.command_line()->input();
    QTest::keyClicks(input, "circ");
    QTest::keyClick(input, Qt::Key_Tab);
    QCOMPARE(input->text(), QString("circle"));
    input->clear();
    DrawingView* v = w.view();
    v->set_view(Vec2{30, 20}, 8.0);
    QVERIFY(qvhost::drawing().set_var(L"OSMODE", qvdb::Drawing::Var{5003, int64_t(0), false}));

    // Each time the front end waits for the user, the next step acts as the user would.
    auto click = [v](double x, double y) {
        QPointF s = v->to_screen(Vec2{x, y});
        QTest::mouseClick(v, Qt::LeftButton, {}, s.toPoint());
    };
    auto clicked_world = [v](double x, double y) { return v->to_world(v->to_screen(Vec2{x, y}).toPoint()); };
    auto drag = [v](Vec2 a, Vec2 b) {
        QPoint p = v->to_screen(a).toPoint(), q = v->to_screen(b).toPoint();
        QTest::mousePress(v, Qt::LeftButton, {}, p);
        QMouseEvent move(QEvent::MouseMove, QPointF(q), v->mapToGlobal(QPointF(q)), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(v, &move);
        QTest::mouseRelease(v, Qt::LeftButton, {}, q);
    };
    auto type = [&front](const wchar_t* line) { front.give(line); };
    auto set = [](const wchar_t* name, int value) {
        qvhost::drawing().set_var(name, qvdb::Drawing::Var{5003, int64_t(value), false});
    };
    std::deque<std::function<void()>> steps = {
        [&] { type(L"LINE"); },
        [&] { click(10, 10); },
        [&] { click(30, 10); },
        [&] { type(L""); },
        // endpoint snap from near the end of the first line, then ortho from there
        [&] { set(L"OSMODE", 1); set(L"ORTHOMODE", 1); type(L"LINE"); },
        [&] { click(30.6, 10.5); },
        [&] { click(45, 14); },
        [&] { type(L""); },
        // Esc in the middle of a command draws nothing more
        [&] { set(L"ORTHOMODE", 0); set(L"OSMODE", 0); type(L"LINE"); },
        [&] { click(5, 30); },
        [&] { type(L"<esc>"); },
        // a window from left to right around the first line only erases it
        [&] { type(L"ERASE"); },
        [&] { drag(Vec2{8, 8}, Vec2{31, 12}); },
        // Enter at the command prompt repeats the last command (ERASE), whose window finds nothing
        [&] { type(L""); },
        [&] { drag(Vec2{5, 25}, Vec2{8, 28}); },
        // QUIT with a changed drawing asks the host's save question
        [&] { type(L"QUIT"); },
        [&] { type(L"No"); },
    };
    std::vector<size_t> counts;
    qvhost::set_front_end(std::make_unique<Stepping>(&front, &steps, &counts));
    // the session's own command loop, as qvcad and qvhost run it
    qvhost::run_command_loop();
    qvhost::set_front_end(nullptr);
    QVERIFY(steps.empty());
    QVERIFY(qvhost::quit_requested());
    // the repeated ERASE asked for objects as the first one did (without the repeat, the second
    // window would have reached the command prompt, where nothing asks for it)
    QCOMPARE(w.command_line()->history_view()->toPlainText().count("Select objects"), 2);
    // after the first LINE: one line from the two clicks
    auto all = lines();
    QCOMPARE(all.size(), size_t(1));  // the first was erased; the Esc'd command drew nothing
    QVERIFY(std::find(counts.begin(), counts.end(), size_t(2)) != counts.end());
    // the remaining line starts exactly at the snapped end and runs level (ortho)
    qvdb::Point3 a = at(all[0], 10), b = at(all[0], 11);
    QCOMPARE(a.x, 30.0);
    QCOMPARE(a.y, 10.0);
    QCOMPARE(b.y, 10.0);
    QCOMPARE(b.x, clicked_world(45, 14).x);
}

namespace {

// Acts on the modal window (a message box, a file dialog) as soon as it is up.
template <class Window>
void when_shown(std::function<void(Window*)> act) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (auto* w = qobject_cast<Window*>(QApplication::activeModalWidget())) act(w);
        else QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(10, *poll);
}

}  // namespace

// The buttons come back as the host's answer names; Esc gives the box's Esc answer, which in a
// yes/no box is "no"; the icon follows the request.
void FrontEndTest::message_boxes_answer_by_name() {
    MainWindow w;
    WindowFrontEnd front(&w);
    struct Case {
        std::vector<std::wstring> buttons;
        std::wstring esc;
        QMessageBox::StandardButton press;  // NoButton: Esc
        std::wstring want;
    };
    const Case cases[] = {
        {{L"yes", L"no", L"cancel"}, L"cancel", QMessageBox::No, L"no"},
        {{L"yes", L"no", L"cancel"}, L"cancel", QMessageBox::NoButton, L"cancel"},
        {{L"yes", L"no"}, L"no", QMessageBox::NoButton, L"no"},
        {{L"abort", L"retry", L"ignore"}, L"", QMessageBox::Retry, L"retry"},
        {{L"ok"}, L"ok", QMessageBox::Ok, L"ok"},
    };
    for (const Case& c : cases) {
        qvhost::MessageBoxRequest box{L"Título", L"Apagar?", c.buttons, 0, c.esc, L""};
        box.icon = qvhost::MessageBoxRequest::Icon::Warning;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        when_shown<QMessageBox>([&icon, press = c.press](QMessageBox* m) {
            icon = m->icon();
            if (press == QMessageBox::NoButton) QTest::keyClick(m, Qt::Key_Escape);
            else m->button(press)->click();
        });
        QCOMPARE(front.message_box(box), c.want);
        QCOMPARE(icon, QMessageBox::Warning);
    }
}

// A file chosen on drive C: comes back as its C: path; Cancel gives none.
void FrontEndTest::file_dialogs_answer_on_drive_c() {
    QTemporaryDir drive;
    QVERIFY(QDir(drive.path()).mkpath("Quintavelo/Dat"));
    QString file = drive.filePath("Quintavelo/Dat/lista.txt");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    qvhost::set_drive(L'C', drive.path().toStdString());
    MainWindow w;
    WindowFrontEnd front(&w);
    qvhost::FileRequest request{L"Lista", L"C:/Quintavelo/Dat/lista.txt", L"txt", false};
    when_shown<QFileDialog>([file](QFileDialog* d) {
        d->selectFile(file);
        static_cast<QDialog*>(d)->accept();
    });
    std::optional<std::wstring> chosen = front.file_dialog(request);
    QVERIFY(chosen.has_value());
    QCOMPARE(*chosen, std::wstring(L"C:/Quintavelo/Dat/lista.txt"));
    when_shown<QFileDialog>([](QFileDialog* d) { d->reject(); });
    QVERIFY(!front.file_dialog(request).has_value());
}

QTEST_MAIN(FrontEndTest)
#include "front_end_test.moc"
