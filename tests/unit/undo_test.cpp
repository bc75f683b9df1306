// U / UNDO and REDO at the command prompt: one step per command typed (a Lisp expression that
// runs several host commands included), back and forth, and nothing to undo at the start.
#include <gtest/gtest.h>

#include "commands/engine.h"
#include "db/drawing.h"
#include "frontend/script.h"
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
