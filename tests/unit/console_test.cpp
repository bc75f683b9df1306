// The interactive command line's testable parts: Tab completion, the dialog form at the console
// (every list item, then only what changed), and the one UTF-8 encoder and decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>

#include "shell/completion.h"
#include "api/plugin_host.h"
#include "session/session.h"
#include "commands/engine.h"
#include "dcl/dcl.h"
#include "dcl/dcl_runtime.h"
#include "sds/sds.h"

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::wstring>;

bool has(const Words& words, const std::wstring& w) { return std::find(words.begin(), words.end(), w) != words.end(); }

TEST(Completion, CommandNamesAtTheCommandPromptLispSymbolsInsideAnExpression) {
    qvhost::register_builtin_commands();
    ASSERT_TRUE(qvhost::lisp().eval_text(L"(setq qvzeta 1 qvzeus 2)").ok);

    struct Case {
        const wchar_t* before;
        const wchar_t* word;
        bool command_prompt;
        Words want;  // exactly these
    } cases[] = {
        {L"", L"qvze", true, {}},                          // a variable is no command
        {L"(princ ", L"qvze", false, {L"qvzeta", L"qvzeus"}},
        {L"(princ ", L"QVZET", false, {L"QVZETA"}},        // capitals typed, capitals given
        {L"(princ (+ 1 ", L"qvzeu", false, {L"qvzeus"}},   // nested
        {L"(princ \"", L"qvze", false, {}},                 // inside a string
        {L"(princ 1) ", L"qvze", true, {}},                 // the expression is closed
        {L"", L"circl", true, {L"circle"}},
        {L"", L"CIRCL", true, {L"CIRCLE"}},
        {L"  ", L"circl", true, {L"circle"}},
        {L"", L"circl", false, {}},                         // an answer to a request: nothing
        {L"LINE ", L"circl", true, {}},                     // not the first word
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qvhost::completions(c.before, c.word, c.command_prompt), c.want)
            << qvhost::to_utf8(c.before) << "|" << qvhost::to_utf8(c.word);
    }
    // the Lisp functions are offered too, and each name once
    Words fns = qvhost::completions(L"(", L"setq", false);
    EXPECT_EQ(fns, Words{L"setq"});
    EXPECT_TRUE(has(qvhost::completions(L"(", L"ent", false), L"entlast"));
}

TEST(Completion, InsideLispFollowsParenthesesAndStrings) {
    EXPECT_FALSE(qvhost::inside_lisp(L""));
    EXPECT_TRUE(qvhost::inside_lisp(L"(setq a "));
    EXPECT_FALSE(qvhost::inside_lisp(L"(setq a 1)"));
    EXPECT_TRUE(qvhost::inside_lisp(L"(princ \"(\") (setq "));
    EXPECT_FALSE(qvhost::inside_lisp(L"(princ \"a"));   // open string: not a symbol
    EXPECT_TRUE(qvhost::inside_lisp(L"(princ \"a\\\"b\" "));
}

TEST(Utf8, OneEncoderAndDecoderReplaceWhatIsNotUnicode) {
    // an encoded surrogate and a stray continuation byte are read as U+FFFD each byte
    EXPECT_EQ(qvhost::from_utf8("a\xED\xA0\x80" "b"), (std::wstring{L'a', 0xFFFD, 0xFFFD, 0xFFFD, L'b'}));
    EXPECT_EQ(qvhost::from_utf8("\xC3\xA7\xE2\x82\xAC\xF0\x9D\x84\x9E"), std::wstring(L"\u00E7\u20AC\U0001D11E"));  // a surrogate pair where wchar_t is 16 bits
    EXPECT_EQ(qvhost::from_utf8("\xC0\xAF"), (std::wstring{0xFFFD, 0xFFFD}));  // overlong
    // a lone surrogate in wide text becomes U+FFFD in the transcript's JSON, escapes stay escapes
    EXPECT_EQ(qvhost::json_quote(std::wstring{L'a', wchar_t(0xD800), L'"', L'\n', 0x01, 0xE7}),
              "\"a\xEF\xBF\xBD\\\"\\n\\u0001\xC3\xA7\"");
    EXPECT_EQ(qvhost::to_utf8(std::wstring{wchar_t(0xDFFF)}), "\xEF\xBF\xBD");
}

TEST(DialogConsole, FormChangesShowsOnlyWhatChanged) {
    EXPECT_EQ(qvdcl::form_changes(L"a\nb\nc\n", L"a\nB\nc\n"), L"\nB\n");
    EXPECT_EQ(qvdcl::form_changes(L"a\nb\n", L"a\nb\n"), L"(no change)\n");
    EXPECT_EQ(qvdcl::form_changes(L"a\nb\n", L"a\nx\nb\ny\n"), L"\nx\ny\n");  // lines came
    EXPECT_EQ(qvdcl::form_changes(L"a\nb\nc\n", L"a\nc\n"), L"(no change)\n");  // a line went
}

// A dialog with a 60-item list at the console: every item shown, the chosen one marked; after
// an answer only the lines that changed.
TEST(DialogConsole, LongListWholeThenOnlyChanges) {
    fs::path root = fs::temp_directory_path() / ("qv_console_" + std::to_string(::getpid()));
    fs::create_directories(root);
    {
        std::ofstream out(root / "lista.dcl", std::ios::binary);
        out << "lista : dialog { label = \"Lista\";\n"
               "  : list_box { key = \"l\"; label = \"Itens\"; height = 10; }\n"
               "  ok_cancel;\n}\n";
    }
    std::deque<std::wstring> lines = {L"<tile l=7>", L"<click accept>"};
    std::vector<std::wstring> shown;
    qvdcl::Io& io = qvdcl::io();
    io.resolve = [&](const std::wstring& path) -> std::optional<fs::path> {
        fs::path local = root / fs::path(path.substr(3));
        if (!fs::exists(local)) return std::nullopt;
        return local;
    };
    io.next_line = [&](const std::wstring&) -> std::optional<std::wstring> {
        if (lines.empty()) return std::nullopt;
        std::wstring l = lines.front();
        lines.pop_front();
        return l;
    };
    io.print = [](const std::wstring&) {};
    io.show = [&](const std::function<std::wstring()>& form) { shown.push_back(form()); };
    io.emit = [](const char*, const std::vector<qvhost::Field>&) {};

    int id = -1;
    ASSERT_EQ(dlg_load_dialog(L"C:/lista.dcl", &id), RTNORM);
    sds_hdlg h = nullptr;
    ASSERT_EQ(dlg_new_dialog(L"lista", id, nullptr, &h), RTNORM);
    dlg_start_list(h, L"l", SDS_LIST_NEW, 0);
    for (int i = 0; i < 60; ++i) dlg_add_list((L"Item " + std::to_wstring(i)).c_str());
    dlg_end_list();
    dlg_set_tile(h, L"l", L"41");
    int status = -1;
    ASSERT_EQ(dlg_start_dialog(h, &status), RTNORM);
    dlg_unload_dialog(id);
    qvdcl::reset_io();
    fs::remove_all(root);
    EXPECT_EQ(status, 1);

    ASSERT_EQ(shown.size(), 2u);
    for (int i = 0; i < 60; ++i) {
        std::wstring item = L" " + std::to_wstring(i) + L"  Item " + std::to_wstring(i) + L"\n";
        EXPECT_NE(shown[0].find(item), std::wstring::npos) << i;
    }
    EXPECT_NE(shown[0].find(L"   > 41  Item 41\n"), std::wstring::npos);
    EXPECT_EQ(shown[0].find(L"more"), std::wstring::npos);
    // the answer moved the mark: the list's line, the old and the new item, nothing else
    EXPECT_NE(shown[1].find(L"= \"7\""), std::wstring::npos);
    EXPECT_NE(shown[1].find(L"   > 7  Item 7\n"), std::wstring::npos);
    EXPECT_NE(shown[1].find(L"     41  Item 41\n"), std::wstring::npos);
    EXPECT_EQ(shown[1].find(L"Item 20"), std::wstring::npos);
    EXPECT_EQ(std::count(shown[1].begin(), shown[1].end(), L'\n'), 4);
}

}  // namespace
