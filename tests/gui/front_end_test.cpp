// The graphical front end driving the host: typed commands, clicks in the view (with the
// endpoint snap and ortho), Esc, and a window selection reach the host's commands as a user's
// input, and the drawing comes out as they asked.
#include <QtTest>
#include <QLineEdit>
#include <deque>
#include <functional>

#include "api/host_state.h"
#include "api/input.h"
#include "api/session.h"
#include "commands/engine.h"
#include "commands/session_end.h"
#include "db/drawing.h"
#include "gui/front_end.h"
#include "gui/main_window.h"
#include "qvcad/command_line.h"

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

}  // namespace

class FrontEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mouse_and_keyboard_drive_the_host();
};

void FrontEndTest::mouse_and_keyboard_drive_the_host() {
    qvhost::register_builtin_commands();
    MainWindow w;
    FrontEnd front(&w, false);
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
        [&] { type(L""); },
        // QUIT with a changed drawing asks the host's save question
        [&] { type(L"QUIT"); },
        [&] { type(L"No"); },
    };
    qvhost::use_line_source([&](const std::wstring& prompt) {
        if (!steps.empty()) {
            auto step = std::move(steps.front());
            steps.pop_front();
            QTimer::singleShot(0, step);
        }
        return front.next_line(prompt);
    });
    int guard = 0;
    std::vector<size_t> counts;
    while (!qvhost::quit_typed() && !qvhost::quit_requested() && ++guard < 100) {
        front.at_command_prompt();
        std::wstring prompt = qvhost::host_command_open() ? qvhost::open_command_prompt() : L"\nCommand: ";
        auto line = qvhost::next_input_line(prompt);
        if (!line) break;
        qvhost::run_line(*line);
        counts.push_back(lines().size());
    }
    QVERIFY(steps.empty());
    QVERIFY(qvhost::quit_requested());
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

QTEST_MAIN(FrontEndTest)
#include "front_end_test.moc"
