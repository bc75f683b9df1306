// U / UNDO and REDO at the command prompt: one step per command typed (a Lisp expression that
// runs several host commands included), back and forth, and nothing to undo at the start.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "commands/engine.h"
#include "db/drawing.h"
#include "frontend/script.h"
#include "io/drawing_files.h"
#include "io/dxf_writer.h"
#include "session/session.h"
#include "session/undo.h"
#include "shell/script_lines.h"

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

void fresh_session() {
    qvhost::register_builtin_commands();
    qvhost::replace_drawing(std::make_unique<qvdb::Drawing>());
    qvhost::forget_undo();
}

std::vector<qvdb::Group> line_list(double y) {
    return {qvdb::Group{0, std::wstring(L"LINE")}, qvdb::Group{10, qvdb::Point3{0, y, 0}},
            qvdb::Group{11, qvdb::Point3{5, y, 0}}};
}

}  // namespace

TEST(Undo, StepsBackAndForthOneCommandAtATime) {
    qvhost::register_builtin_commands();
    qvhost::replace_drawing(std::make_unique<qvdb::Drawing>());
    qvhost::forget_undo();
    EXPECT_FALSE(qvhost::undo_step());  // nothing yet
    type({L"LINE", L"0,0", L"10,0", L"10,10", L"", L"CIRCLE", L"5,5", L"2",
          L"(command \"_.LINE\" '(0 20) '(5 20) \"\" \"_.CIRCLE\" '(0 20) 1)"});
    EXPECT_EQ(count(L"LINE"), 3u);
    EXPECT_EQ(count(L"CIRCLE"), 2u);
    type({L"U"});  // the Lisp expression's two host commands go as one step
    EXPECT_EQ(count(L"LINE"), 2u);
    EXPECT_EQ(count(L"CIRCLE"), 1u);
    type({L"_UNDO"});
    EXPECT_EQ(count(L"CIRCLE"), 0u);
    EXPECT_EQ(count(L"LINE"), 2u);  // both segments of one LINE command stay together
    type({L"REDO"});
    EXPECT_EQ(count(L"CIRCLE"), 1u);
    // a Lisp expression that changes nothing is no step and keeps what can be redone
    type({L"U", L"(+ 1 2)", L"REDO"});
    EXPECT_EQ(count(L"CIRCLE"), 1u);
    type({L"U", L"U"});
    EXPECT_EQ(count(L"LINE"), 0u);
    EXPECT_FALSE(qvhost::undo_step());
    // a new command after undoing drops what could be redone
    type({L"REDO", L"POINT", L"1,1"});
    EXPECT_EQ(count(L"LINE"), 2u);
    EXPECT_FALSE(qvhost::redo_step());
    qvhost::forget_undo();
}

// Every member that may change the drawing moves its revision and fires the hook once, first;
// the members that only read do neither.
TEST(DrawingRevision, EveryChangingMemberMovesItAndFiresTheHookFirst) {
    using qvdb::Drawing;
    struct Case {
        const char* name;
        std::function<void(Drawing&)> call;
    };
    qvdb::Handle line = 0;
    const std::vector<Case> changing = {
        {"make", [&](Drawing& d) {
             const std::vector<qvdb::Group> list = line_list(0);
             d.make(list, &line);
         }},
        {"make (moved list)", [](Drawing& d) { d.make(std::vector<qvdb::Group>(line_list(1)), nullptr); }},
        {"modify", [&](Drawing& d) { d.modify(line, {qvdb::Group{-1, int64_t(line)}, qvdb::Group{62, int64_t(1)}}); }},
        {"erase", [&](Drawing& d) { d.erase(line, true); }},
        {"entity", [&](Drawing& d) { d.entity(line); }},
        {"record (string)", [](Drawing& d) { d.record(std::wstring(L"LAYER"), L"0"); }},
        {"record (literal)", [](Drawing& d) { d.record(L"LAYER", L"0"); }},
        {"table", [](Drawing& d) { d.table(L"LAYER"); }},
        {"put_record", [](Drawing& d) { d.put_record(L"LAYER", {qvdb::Group{2, std::wstring(L"Novo")}}); }},
        {"register_app", [](Drawing& d) { d.register_app(L"QVTESTE"); }},
        {"block", [](Drawing& d) { d.block(L"NADA"); }},
        {"set_var", [](Drawing& d) { d.set_var(L"ORTHOMODE", Drawing::Var{5003, int64_t(1)}); }},
        {"force_var", [](Drawing& d) { d.force_var(L"DWGTITLED", Drawing::Var{5003, int64_t(1), true}); }},
        {"cancel_sequence", [](Drawing& d) { d.cancel_sequence(); }},
        {"new_handle", [](Drawing& d) { d.new_handle(); }},
    };
    Drawing d;
    for (const Case& c : changing) {
        SCOPED_TRACE(c.name);
        uint64_t before = d.revision();
        int fired = 0;
        uint64_t seen = 0;
        d.on_next_change([&] {
            ++fired;
            seen = d.revision();
        });
        c.call(d);
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(seen, before);  // called before the member did anything
        EXPECT_NE(d.revision(), before);
        c.call(d);
        EXPECT_EQ(fired, 1);  // disarmed once fired
    }
    // reading moves nothing and leaves the hook armed
    const Drawing& r = d;
    uint64_t before = d.revision();
    bool fired = false;
    d.on_next_change([&] { fired = true; });
    qvdb::Point3 lo, hi;
    r.entity(line);
    r.record(L"LAYER", L"0");
    r.table(L"LAYER");
    r.block(L"NADA");
    r.var(L"CLAYER");
    r.get(line);
    r.extents(lo, hi);
    r.first();
    r.of_type(L"LINE");
    std::unique_ptr<Drawing> copy = r.clone();
    EXPECT_FALSE(fired);
    EXPECT_EQ(d.revision(), before);
    // a copy has a revision of its own and no hook
    EXPECT_NE(copy->revision(), before);
    copy->new_handle();
    EXPECT_FALSE(fired);
    d.on_next_change(nullptr);  // disarmed by hand
    d.new_handle();
    EXPECT_FALSE(fired);
}

// The step is the drawing exactly as it stood before the command, even when the command's first
// change happens deep inside host commands a program runs on the command thread.
TEST(Undo, ACommandRunningHostCommandsUndoesWhole) {
    fresh_session();
    type({L"LINE", L"0,0", L"10,0", L"", L"(setvar \"ORTHOMODE\" 0)",
          L"(defun C:DUAS () (command \"_.LINE\" '(0 20) '(5 20) \"\") (command \"_.CIRCLE\" '(0 20) 1) "
          L"(setvar \"ORTHOMODE\" 1) (princ))"});
    std::string before = qvhost::dxf_text(qvhost::drawing());
    type({L"DUAS"});
    EXPECT_EQ(count(L"LINE"), 2u);
    EXPECT_EQ(count(L"CIRCLE"), 1u);
    type({L"U"});
    EXPECT_EQ(qvhost::dxf_text(qvhost::drawing()), before);
    type({L"REDO"});
    EXPECT_EQ(count(L"CIRCLE"), 1u);
    type({L"U", L"U"});  // the first LINE was a step of its own
    EXPECT_EQ(count(L"LINE"), 0u);
    qvhost::forget_undo();
}

// An undo inside a command that had not changed anything yet hands the wait for the first change
// to the drawing it brings back: what the command changes after it is still a step.
TEST(Undo, UndoInsideACommandPassesTheWaitOn) {
    fresh_session();
    type({L"LINE", L"0,0", L"10,0", L"", L"(progn (command \"_.U\") (command \"_.CIRCLE\" '(0 0) 1))"});
    EXPECT_EQ(count(L"LINE"), 0u);
    EXPECT_EQ(count(L"CIRCLE"), 1u);
    type({L"U"});  // the circle goes: the drawing is empty again
    EXPECT_EQ(count(L"CIRCLE"), 0u);
    EXPECT_FALSE(qvhost::undo_step());
    type({L"REDO"});
    EXPECT_EQ(count(L"CIRCLE"), 1u);
    EXPECT_FALSE(qvhost::redo_step());  // the circle's step dropped the line's redo
    qvhost::forget_undo();
}

// Commands and Lisp expressions that only look at the drawing make no step: U after them takes
// back the last change, and what could be redone stays.
TEST(Undo, QueriesMakeNoStepAndKeepRedo) {
    fresh_session();
    type({L"LINE", L"0,0", L"10,0", L"", L"CIRCLE", L"5,5", L"2", L"U"});
    ASSERT_EQ(count(L"CIRCLE"), 0u);
    const std::vector<std::vector<std::wstring>> queries = {
        {L"ID", L"3,3"},
        {L"DIST", L"0,0", L"5,5"},
        {L"(sslength (ssget \"X\"))"},
        {L"(entget (entlast))"},
        {L"(tblsearch \"LAYER\" \"0\")"},
        {L"(getvar \"CLAYER\")"},
        // changed and changed back within one expression: no step either
        {L"(progn (setvar \"ORTHOMODE\" 1) (setvar \"ORTHOMODE\" 0))"},
    };
    for (const auto& q : queries) {
        SCOPED_TRACE(::testing::PrintToString(q[0]));
        type(q);
        type({L"REDO"});
        EXPECT_EQ(count(L"CIRCLE"), 1u);
        type({L"U"});
        EXPECT_EQ(count(L"CIRCLE"), 0u);
    }
    type({L"ID", L"1,1", L"U"});  // U after a query takes back the LINE, not the query
    EXPECT_EQ(count(L"LINE"), 0u);
    EXPECT_FALSE(qvhost::undo_step());
    qvhost::forget_undo();
}

// The changed mark answers exactly what comparing the DXF text with the marked one answers,
// a change and its reverse by hand included, however often it is asked.
TEST(Undo, ChangedMarkStaysExact) {
    fresh_session();
    type({L"LINE", L"0,0", L"10,0", L""});
    qvhost::mark_drawing_unchanged();
    const std::string marked = qvhost::dxf_text(qvhost::drawing());
    auto orthomode = [](int v) {
        qvhost::drawing().set_var(L"ORTHOMODE", qvdb::Drawing::Var{5003, int64_t(v)});
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"nothing", [] {}},
        {"read only", [] { std::as_const(qvhost::drawing()).entity(1); }},
        {"accessor, nothing changed", [] { qvhost::drawing().entity(1); }},
        {"variable set", [&] { orthomode(1); }},
        {"variable set back", [&] { orthomode(0); }},
        {"circle", [] { type({L"CIRCLE", L"5,5", L"2"}); }},
        {"undone", [] { type({L"U"}); }},
        {"redone", [] { type({L"REDO"}); }},
        {"undone again", [] { type({L"U"}); }},
        {"marked after a change", [&] {
             orthomode(1);
             qvhost::mark_drawing_unchanged();
         }},
    };
    std::string reference = marked;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        if (std::string(s.what) == "marked after a change") reference = qvhost::dxf_text(qvhost::drawing());
        bool expected = qvhost::dxf_text(qvhost::drawing()) != reference;
        EXPECT_EQ(qvhost::drawing_changed(), expected);
        EXPECT_EQ(qvhost::drawing_changed(), expected);  // asked again, unchanged since
    }
    qvhost::forget_undo();
}
