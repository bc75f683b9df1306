// The door and window elevation dialogs read while they are open: the pictures they show, the
// texts they put into tiles, and that every picture is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/plugin_host.h"
#include "session/session.h"
#include "frontend/script.h"
#include "commands/engine.h"
#include "db/drawing.h"
#include "dcl/dcl.h"
#include "io/slide.h"

using namespace qvhost;
namespace fs = std::filesystem;

namespace {

// Drives the door and window elevation commands of a loaded plugin through scripted answers and
// records what their dialogs show while open. SetUp installs a fresh drawing, maps drive C to the
// installed tree, loads the plugin and hooks dialog input so that test-only "<look KEY>" and
// "<text KEY>" lines are handled by look and never reach the dialog. look records the slide names
// drawn in an image tile or a tile's value; run queues answers and invokes a registered command;
// drawable checks that a slide yields vectors.
const fs::path kInstalled = fs::path(QV_BINARY_DIR) / "drive_c";

class Elevations : public ::testing::Test {
protected:
    fs::path transcript;
    std::vector<std::vector<std::wstring>> slides;  // per "<look KEY>": the slides drawn in the tile
    std::vector<std::wstring> texts;                // per "<text KEY>": the tile's value

    // The transcript is named after the running test, so each test has its own file; the input
    // hook is installed last, after the plugin loads.
    void SetUp() override {
        transcript = fs::temp_directory_path() /
                     ("qv_elev_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                      ".jsonl");
        replace_drawing(std::make_unique<qvdb::Drawing>());
        set_drive(L'C', kInstalled);
        register_builtin_commands();
        std::string error;
        ASSERT_TRUE(load_plugin(fs::path(QV_BINARY_DIR) / "libquintavelo.so", &error)) << error;
        ASSERT_TRUE(open_transcript(transcript));
        qvdcl::io().next_line = [this](const std::wstring& prompt) -> std::optional<std::wstring> {
            for (;;) {
                std::optional<std::wstring> line = next_input_line(prompt);
                // Lines look consumes are swallowed and the next one read; any other line, or the
                // script's end, goes to the dialog.
                if (!line || !look(*line)) return line;
            }
        };
    }
    // Undoes SetUp: dialog input, transcript, plugin, then the transcript file.
    void TearDown() override {
        qvdcl::reset_io();
        close_transcript();
        unload_plugin();
        fs::remove(transcript);
    }

    // "<look KEY>" and "<text KEY>" are seen only by the test.
    bool look(const std::wstring& line) {
        const bool image = line.rfind(L"<look ", 0) == 0, text = line.rfind(L"<text ", 0) == 0;
        if (!image && !text) return false;
        // Both prefixes are six characters and pop_back drops the '>', so "<look i1>" gives the
        // key "i1".
        std::wstring key = line.substr(6);
        key.pop_back();
        auto open = qvdcl::running_dialogs();
        // With no dialog open the line is still consumed, but nothing is recorded.
        if (open.empty()) return true;
        if (text) {
            wchar_t value[64] = {0};
            dlg_get_tile(open.back(), key.c_str(), value, 64);
            texts.push_back(value);
            return true;
        }
        std::vector<std::wstring> names;
        // Only the tile's slide operations are kept; other image operations are ignored.
        for (const auto& op : qvdcl::image_content(open.back(), key))
            if (op.kind == qvdcl::ImageOp::Slide) names.push_back(op.slide);
        slides.push_back(names);
        return true;
    }

    void run(const wchar_t* command, std::vector<std::wstring> answers) {
        use_script(std::move(answers));
        qvlisp::ValuePtr result;
        ASSERT_TRUE(invoke_registered(command, {}, &result));
    }

    static bool drawable(const std::wstring& slide) {
        std::vector<SlideVector> vectors;
        // Renders into a 100 by 60 area; a slide that loads but gives no vectors is not drawable.
        return draw_slide(slide, 0, 0, 100, 60, vectors) && !vectors.empty();
    }
};

// The dialog opens on the model that will be drawn, not on model 1.
TEST_F(Elevations, DoorDialogShowsTheStoredModel) {
    // First run: model 1 is shown, two clicks on modelo reach model 3, accept and a point draw it;
    // the second run must open on model 3.
    run(L"c:pelev", {L"<look i1>", L"<text tmodelo>", L"<click modelo>", L"<click modelo>", L"<look i1>",
                     L"<text tmodelo>", L"<click accept>", L"0,0"});
    run(L"c:pelev", {L"<look i1>", L"<text tmodelo>", L"<click cancel>"});
    const std::vector<std::vector<std::wstring>> want = {
        {L"C:/Quintavelo/Sld/Pelev1.sld"}, {L"C:/Quintavelo/Sld/Pelev3.sld"}, {L"C:/Quintavelo/Sld/Pelev3.sld"}};
    EXPECT_EQ(slides, want);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"1", L"3", L"3"}));
    for (int model = 1; model <= 4; ++model) {
        const std::wstring slide = L"C:/Quintavelo/Sld/Pelev" + std::to_wstring(model) + L".sld";
        EXPECT_TRUE(drawable(slide)) << to_utf8(slide);
    }
}

// Eleven buttons, each with its picture from the library; a model's click sets the upper section.
TEST_F(Elevations, WindowDialogPicturesAndUpperSection) {
    std::vector<std::wstring> script;
    for (int n = 1; n <= 11; ++n) script.push_back(L"<look " + std::to_wstring(n) + L">");
    // Each model click is followed by a read of the mc tile: models 6 and 10 give 40.0, models 5
    // and 11 give 0.0.
    for (const wchar_t* act : {L"<click 6>", L"<text mc>", L"<click 5>", L"<text mc>", L"<click 10>", L"<text mc>",
                               L"<click 11>", L"<text mc>", L"<click cancel>"})
        script.push_back(act);
    run(L"c:jelev", script);
    ASSERT_EQ(slides.size(), 11u);
    for (int n = 1; n <= 11; ++n) {
        const std::wstring slide = L"C:/Quintavelo/Sld/Tomadas(jai" + std::to_wstring(n) + L")";
        EXPECT_EQ(slides[n - 1], std::vector<std::wstring>{slide});
        EXPECT_TRUE(drawable(slide)) << to_utf8(slide);
    }
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"40.0", L"0.0", L"40.0", L"0.0"}));
}

}  // namespace
