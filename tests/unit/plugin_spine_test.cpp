// The plug-in's entry point and dispatcher, driven directly through the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "api/plugin_host.h"
#include "session/session.h"
#include "frontend/script.h"
#include "commands/engine.h"
#include "commands/support.h"
#include "db/drawing.h"
#include "plugin_fixture.h"
#include "sds/sds.h"

using namespace qvhost;

namespace {

// Each test starts with the plug-in freshly loaded into an empty drawing, inherited from
// PluginTest; the helpers read and write short-valued system variables through the sds calls.
class PluginSpine : public PluginTest {
protected:
    // The test fails unless sds_getvar answers RTNORM, and rint is returned whatever restype came
    // back.
    static short short_var(const wchar_t* name) {
        sds_resbuf rb{};
        EXPECT_EQ(sds_getvar(name, &rb), RTNORM);
        return rb.resval.rint;
    }
    // A failing ASSERT here returns only from this helper, so the calling test records the failure
    // and carries on.
    static void set_short(const wchar_t* name, short v) {
        sds_resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = v;
        ASSERT_EQ(sds_setvar(name, &rb), RTNORM);
    }
};

// Each message in the first list must answer 0 and each in the second 3; 0xFFFFFFFF probes the top
// of the unsigned range, and the streamed number names the failing case.
TEST_F(PluginSpine, AnswersHostMessagesAsDocumented) {
    for (unsigned m : {0u, 3u, 4u, 6u, 10u, 17u}) EXPECT_EQ(send_plugin_message(m), 0) << m;
    for (unsigned m : {18u, 19u, 100u, 0xFFFFFFFFu}) EXPECT_EQ(send_plugin_message(m), 3) << m;
}

// The total count is checked alongside sampled name/code pairs: one code may have several names
// (c:banhos and c:banheiros both give 4), and codes 70, 115 and 369 must have none.
TEST_F(PluginSpine, RegistersEveryNameWithItsCode) {
    const auto& names = registered_names();
    EXPECT_EQ(names.size(), 369u);
    struct Case {
        const wchar_t* name;
        int code;
    } cases[] = {{L"c:ze", 1},         {L"c:banhos", 4},   {L"c:banheiros", 4},  {L"c:OM10", 253},
                 {L"c:OM25", 256},     {L"c:-5", 337},     {L"c:2.5", 339},      {L"c:tacaniça", 358},
                 {L"Telmora__cotah", 208}, {L"c:giroflex", 343}, {L"help_brevanta", 500}, {L"C:JPN", 371}};
    for (const Case& c : cases) {
        auto code = registered_code(c.name);
        ASSERT_TRUE(code.has_value()) << qvhost::to_utf8(c.name);
        EXPECT_EQ(*code, c.code) << qvhost::to_utf8(c.name);
    }
    // the OM names keep their capitals
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const Registered& r) { return r.name == L"c:OM15"; }));
    for (int code : {70, 115, 369})
        EXPECT_TRUE(std::none_of(names.begin(), names.end(), [&](const Registered& r) { return r.code == code; }));
}

// The plug-in is loaded again so the fixture's TearDown has something to unload.
TEST_F(PluginSpine, UnloadRemovesEveryName) {
    unload_plugin();
    EXPECT_TRUE(registered_names().empty());
    std::string error;
    ASSERT_TRUE(load_plugin(std::filesystem::path(QV_BINARY_DIR) / "libquintavelo.so", &error));
}

// None of these codes has a registered name (115 and 369 are shown absent above). Each call must
// return a void value, leave OSMODE, ORTHOMODE and DIMZIN as they were set, and leave CMDECHO at 0
// although it was set to 1.
TEST_F(PluginSpine, CodesWithoutEntryRunTheDefaultActionAndRestoreVariables) {
    for (int code : {0, 501, 115, 369}) {
        set_short(L"OSMODE", 7);
        set_short(L"ORTHOMODE", 1);
        set_short(L"DIMZIN", 12);
        set_short(L"CMDECHO", 1);
        qvlisp::ValuePtr result;
        invoke_code(code, {}, &result, L"code");
        EXPECT_TRUE(qvlisp::is_void(result)) << code;
        EXPECT_EQ(short_var(L"OSMODE"), 7) << code;
        EXPECT_EQ(short_var(L"ORTHOMODE"), 1) << code;
        EXPECT_EQ(short_var(L"DIMZIN"), 12) << code;
        EXPECT_EQ(short_var(L"CMDECHO"), 0) << code;
    }
}

// The standard layers follow the first command the plug-in runs, not each drawing: once the
// drawing is replaced, a second command leaves the new one without them.
TEST_F(PluginSpine, FirstCommandMakesTheStandardLayersOnlyOnce) {
    qvdb::Drawing& dwg = drawing();
    ASSERT_EQ(dwg.record(L"LAYER", L"Vegetação"), nullptr);
    invoke_code(0, {}, nullptr, L"first");
    EXPECT_EQ(dwg.table(L"LAYER")->size(), 34u);  // "0" and the 33 standard layers
    ASSERT_NE(dwg.record(L"LAYER", L"Projeção"), nullptr);
    ASSERT_NE(dwg.record(L"LTYPE", L"Hidden2"), nullptr);
    // a fresh drawing does not get them from the second command
    replace_drawing(std::make_unique<qvdb::Drawing>());
    invoke_code(0, {}, nullptr, L"second");
    EXPECT_EQ(drawing().record(L"LAYER", L"Vegetação"), nullptr);
}

// Of the three calls only the string one may show a box; the transcript is closed before it is
// read, and exactly one msgbox line must carry the text, title and flags shown.
TEST_F(PluginSpine, KzeAlertShowsItsStringArgumentOnly) {
    std::filesystem::path log = std::filesystem::temp_directory_path() / "qv_kze_alert.jsonl";
    ASSERT_TRUE(open_transcript(log));
    qvlisp::ValuePtr result;
    ASSERT_TRUE(invoke_registered(L"kze_alert", {}, &result));  // no argument: nothing happens
    ASSERT_TRUE(invoke_registered(L"kze_alert", {qvlisp::make_int(3)}, &result));
    ASSERT_TRUE(invoke_registered(L"kze_alert", {qvlisp::make_str(L"Olá")}, &result));
    EXPECT_EQ(result, nullptr);  // no result is set
    close_transcript();
    std::ifstream in(log);
    std::string line;
    std::vector<std::string> boxes;
    while (std::getline(in, line))
        if (line.find("\"event\":\"msgbox\"") != std::string::npos) boxes.push_back(line);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"text\":\"Olá\""), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("\"title\":\"Quintavelo\""), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("\"flags\":262192"), std::string::npos) << boxes[0];
}

}  // namespace
