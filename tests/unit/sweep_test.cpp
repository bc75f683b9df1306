// What the cancel sweep relies on: counting requests and answering one of them with Esc, the
// requests that take that Esc in their own way, the stuck-command guard, and drawing copies.
#include <gtest/gtest.h>

#include "session/session.h"
#include "frontend/script.h"
#include "db/drawing.h"
#include "sds/sds.h"

using namespace qvhost;

namespace {

// Each test starts from an empty script, and TearDown also disarms the sweep, so a test that fails
// part way cannot leave a cancel armed or lines queued for the next test.
class Sweep : public ::testing::Test {
protected:
    void SetUp() override { use_script({}); }
    void TearDown() override {
        disarm_cancel();
        use_script({});
    }
};

TEST_F(Sweep, TheChosenRequestGetsEscAndItsLineWaitsForTheNext) {
    use_script({L"a", L"# a comment is no answer", L"b"});
    // Arming with 2 makes the second request get Esc. The comment line is dropped rather than
    // counted as an answer, so "b" stays queued for the third request.
    arm_cancel(2, L"x");
    EXPECT_EQ(next_input_line(), std::optional<std::wstring>(L"a"));
    EXPECT_FALSE(sweep_esc_given());
    EXPECT_EQ(next_input_line(), std::optional<std::wstring>(L"<esc>"));
    EXPECT_TRUE(sweep_esc_given());
    EXPECT_EQ(script_lines_left(), 1u);
    EXPECT_EQ(next_input_line(), std::optional<std::wstring>(L"b"));
    EXPECT_FALSE(sweep_esc_given());
    EXPECT_EQ(next_input_line(), std::nullopt);
    // The reads are "a", Esc, "b" and the empty read that returns nullopt, so four requests are
    // counted. The test expects the unanswered count to be 1.
    SweepCount c = disarm_cancel();
    EXPECT_EQ(c.requests, 4);
    EXPECT_TRUE(c.cancelled);
    EXPECT_EQ(c.unanswered, 1);
    // disarmed: nothing is counted or replaced any more
    use_script({L"c"});
    EXPECT_EQ(next_input_line(), std::optional<std::wstring>(L"c"));
}

// A line handed back with unread_input_line is counted again when it is read again. One script
// line can therefore give two requests, and the Esc armed for the fifth request never comes.
TEST_F(Sweep, ALineGivenBackIsCountedOnceMoreWhenReadAgain) {
    // a message box reads a line that is not its answer and gives it back: two requests
    use_script({L"1,1"});
    arm_cancel(5, L"x");
    auto line = next_input_line();
    ASSERT_TRUE(line);
    unread_input_line(*line);
    EXPECT_EQ(script_lines_left(), 1u);
    EXPECT_EQ(next_input_line(), std::optional<std::wstring>(L"1,1"));
    SweepCount c = disarm_cancel();
    EXPECT_EQ(c.requests, 2);
    EXPECT_FALSE(c.cancelled);
    EXPECT_EQ(c.unanswered, 0);
}

// take_script_rest returns comment and empty lines as they stand, unlike next_input_line, and
// leaves the script empty.
TEST_F(Sweep, TheRestOfTheScriptIsTakenWhole) {
    use_script({L"first", L"cmd", L"# kept", L"", L"10,0"});
    EXPECT_EQ(next_input_line(), std::optional<std::wstring>(L"first"));
    std::vector<std::wstring> rest = take_script_rest();
    EXPECT_EQ(rest, (std::vector<std::wstring>{L"cmd", L"# kept", L"", L"10,0"}));
    EXPECT_EQ(script_lines_left(), 0u);
    EXPECT_EQ(next_input_line(), std::nullopt);
}

TEST_F(Sweep, MessageBoxAndFileDialogTakeTheEscAsCancel) {
    struct Case {
        unsigned flags;
        int answer;
    } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDCANCEL}};
    for (const Case& c : cases) {
        use_script({L"<answer yes>"});
        arm_cancel(1, L"x");
        EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", c.flags), c.answer) << c.flags;
        // the line that was there stays for the next request
        EXPECT_EQ(script_lines_left(), 1u);
        disarm_cancel();
    }
    use_script({L"<file C:/x.txt>"});
    arm_cancel(1, L"x");
    sds_resbuf rb{};
    EXPECT_EQ(sds_getfiled(L"t", L"", L"txt", 0, &rb), RTCAN);
    EXPECT_EQ(script_lines_left(), 1u);
}

// EXPECT_EXIT runs the block in a child process. With an empty script, the loop asks ten times the
// limit after the Esc, and the child must exit with code 3 and a message that names the command.
TEST_F(Sweep, ACommandAskingOnAfterEscEndsTheSession) {
    EXPECT_EXIT(
        {
            use_script({});
            arm_cancel(1, L"stuck");
            for (long i = 0; i < 10 * kSweepUnansweredLimit; ++i) next_input_line();
        },
        ::testing::ExitedWithCode(3), "stuck keeps asking after Esc");
}

// Layers, CLAYER and entities made in the clone must not reach the original. Handles are also not
// shared: the new handle finds nothing in the original.
TEST(DrawingClone, TheCopyIsIndependentAndUsesItsOwnVariables) {
    using namespace qvdb;
    Drawing d;
    ASSERT_TRUE(d.make({Group{0, std::wstring(L"LINE")}, Group{10, Point3{0, 0, 0}}, Group{11, Point3{1, 0, 0}}},
                       nullptr).ok);
    std::unique_ptr<Drawing> copy = d.clone();
    ASSERT_TRUE(copy->make({Group{0, std::wstring(L"LAYER")}, Group{2, std::wstring(L"paredes")},
                            Group{70, int64_t(0)}, Group{62, int64_t(1)}, Group{6, std::wstring(L"CONTINUOUS")}},
                           nullptr).ok);
    ASSERT_TRUE(copy->set_var(L"CLAYER", Drawing::Var{5005, std::wstring(L"paredes")}));
    Handle made = 0;
    ASSERT_TRUE(copy->make({Group{0, std::wstring(L"LINE")}, Group{10, Point3{0, 1, 0}}, Group{11, Point3{1, 1, 0}}},
                           &made).ok);
    // a new entity takes the copy's current layer, not the original's
    EXPECT_EQ(copy->entity(made)->find(8)->text(), L"paredes");
    EXPECT_EQ(copy->entity_count(), 2u);
    EXPECT_EQ(d.entity_count(), 1u);
    EXPECT_EQ(d.record(L"LAYER", L"paredes"), nullptr);
    EXPECT_EQ(std::get<std::wstring>(d.var(L"CLAYER")->value), L"0");
    EXPECT_EQ(d.entity(made), nullptr);
}

}  // namespace
