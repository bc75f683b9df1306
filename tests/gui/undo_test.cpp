// U / UNDO and REDO at qvcad's command prompt: one step per typed command (a Lisp expression that
// runs several host commands included), back and forth, and nothing to undo at the start.
#include <QtTest>

#include "api/session.h"
#include "commands/engine.h"
#include "db/drawing.h"
#include "qvcad/command_line.h"

namespace {

size_t count(const wchar_t* type) {
    size_t n = 0;
    qvdb::Drawing& d = qvhost::drawing();
    for (qvdb::Handle h : d.main_entities()) {
        const qvdb::Entity* e = d.entity(h);
        if (e && !e->erased && e->type == type) ++n;
    }
    return n;
}

void type(std::vector<std::wstring> lines) {
    qvhost::use_script(std::move(lines));
    while (auto line = qvhost::next_input_line(L"\nCommand: ")) qvhost::run_line(*line);
    qvhost::cancel_open_command();
}

}  // namespace

class UndoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void steps_back_and_forth() {
        qvhost::register_builtin_commands();
        QVERIFY(!qvhost::undo_step());  // nothing yet
        type({L"LINE", L"0,0", L"10,0", L"10,10", L"", L"CIRCLE", L"5,5", L"2",
              L"(command \"_.LINE\" '(0 20) '(5 20) \"\" \"_.CIRCLE\" '(0 20) 1)"});
        QCOMPARE(count(L"LINE"), size_t(3));
        QCOMPARE(count(L"CIRCLE"), size_t(2));
        type({L"U"});  // the Lisp expression's two host commands go as one step
        QCOMPARE(count(L"LINE"), size_t(2));
        QCOMPARE(count(L"CIRCLE"), size_t(1));
        type({L"_UNDO"});
        QCOMPARE(count(L"CIRCLE"), size_t(0));
        QCOMPARE(count(L"LINE"), size_t(2));  // both segments of one LINE command stay together
        type({L"REDO"});
        QCOMPARE(count(L"CIRCLE"), size_t(1));
        type({L"U", L"U"});
        QCOMPARE(count(L"LINE"), size_t(0));
        QVERIFY(!qvhost::undo_step());
        // a new command after undoing drops what could be redone
        type({L"REDO", L"POINT", L"1,1"});
        QCOMPARE(count(L"LINE"), size_t(2));
        QVERIFY(!qvhost::redo_step());
    }
};

QTEST_GUILESS_MAIN(UndoTest)
#include "undo_test.moc"
