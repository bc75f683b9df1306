// The script and console back-ends: the same request answered as each front end answers it.
#include <gtest/gtest.h>

#include <sstream>

#include "frontend/console.h"
#include "frontend/script.h"
#include "session/front_end.h"
#include "session/session.h"
#include "sds/sds.h"

using namespace qvhost;

namespace {

class FrontEnds : public ::testing::Test {
protected:
    void SetUp() override { set_echo(false); }
    void TearDown() override { use_script({}); }

    // The console reads `typed` and writes to out_.
    void console(const std::string& typed) {
        in_.str(typed);
        in_.clear();
        out_.str("");
        use_console(in_, out_);
    }
    std::string shown() const { return out_.str(); }

    std::istringstream in_;
    std::ostringstream out_;
};

// A message box: a script answers only with "<answer ...>", a person types the answer's name.
TEST_F(FrontEnds, MessageBoxAnswers) {
    struct Case {
        const char* name;
        bool at_console;
        std::vector<std::wstring> lines;  // script lines, or typed lines
        unsigned flags;
        int expected;
        std::optional<std::wstring> left;  // the line the next request finds
    };
    const Case cases[] = {
        {"script answer", false, {L"<answer no>", L"x"}, MB_YESNO, IDNO, L"x"},
        {"script plain text is no answer", false, {L"no"}, MB_YESNO, IDYES, L"no"},
        {"script cancel in a yes/no box", false, {L"<answer cancel>"}, MB_YESNO, IDNO, std::nullopt},
        {"script esc in an ok/cancel box", false, {L"<answer esc>"}, MB_OKCANCEL, IDCANCEL, std::nullopt},
        {"script nothing left: the default", false, {}, MB_YESNO | MB_DEFBUTTON2, IDNO, std::nullopt},
        {"console typed name", true, {L"no", L"x"}, MB_YESNO, IDNO, L"x"},
        {"console asks again after a wrong name", true, {L"maybe", L"cancel"}, MB_YESNOCANCEL, IDCANCEL,
         std::nullopt},
        {"console Enter: the default", true, {L"", L"x"}, MB_OKCANCEL, IDOK, L"x"},
    };
    for (const Case& c : cases) {
        if (c.at_console) {
            std::string typed;
            for (const std::wstring& l : c.lines) typed += to_utf8(l) + "\n";
            console(typed);
        } else {
            use_script(c.lines);
        }
        EXPECT_EQ(MessageBoxW(nullptr, L"Apagar?", L"Quintavelo", c.flags), c.expected) << c.name;
        EXPECT_EQ(next_input_line(), c.left) << c.name;
        if (c.at_console) {
            EXPECT_NE(shown().find("[Quintavelo]\nApagar?\n"), std::string::npos) << c.name;
            EXPECT_NE(shown().find(") > "), std::string::npos) << c.name;
        }
    }
}

// A file dialog: "<file PATH>" answers it everywhere; a path typed as it is only at the console.
TEST_F(FrontEnds, FileDialogAnswers) {
    struct Case {
        const char* name;
        bool at_console;
        std::wstring line;
        int status;
        std::wstring path;
        std::optional<std::wstring> left;
    };
    const Case cases[] = {
        {"script file line", false, L"<file C:/Obras/a.dwg>", RTNORM, L"C:/Obras/a.dwg", std::nullopt},
        {"script plain text stays for the next request", false, L"C:/Obras/a.dwg", RTCAN, L"", L"C:/Obras/a.dwg"},
        {"script other special line stays", false, L"<click accept>", RTCAN, L"", L"<click accept>"},
        {"console typed path", true, L"  C:/Obras/a.dwg ", RTNORM, L"C:/Obras/a.dwg", std::nullopt},
        {"console file line", true, L"<file C:/b.dxf>", RTNORM, L"C:/b.dxf", std::nullopt},
        {"console Enter cancels", true, L"", RTCAN, L"", std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.at_console) console(to_utf8(c.line) + "\n");
        else use_script({c.line});
        sds_resbuf rb{};
        int status = sds_getfiled(L"Abrir", L"", L"dwg", 0, &rb);
        EXPECT_EQ(status, c.status) << c.name;
        if (status == RTNORM) {
            EXPECT_EQ(std::wstring(rb.resval.rstring), c.path) << c.name;
            sds_freestr(rb.resval.rstring);
        }
        EXPECT_EQ(next_input_line(), c.left) << c.name;
        if (c.at_console) {
            EXPECT_NE(shown().find("Abrir: "), std::string::npos) << c.name;
        }
    }
}

// What is shown: the console shows prompts as it reads and dialogs' text forms; a script makes
// no text form at all.
TEST_F(FrontEnds, WhatIsShown) {
    int made = 0;
    auto form = [&made] {
        ++made;
        return std::wstring(L"Dialog \"Teste\"\n");
    };
    use_script({L"1,2"});
    front_end().show_dialog(form);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(next_input_line(Request(Asking::Point, L"\nPonto: ")), L"1,2");

    console("3,4\n");
    front_end().show_dialog(form);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(next_input_line(Request(Asking::Corner, L"\nCanto: ", qvdb::Point3{1, 2, 0})), L"3,4");
    EXPECT_EQ(shown(), "Dialog \"Teste\"\n\nCanto: ");
    EXPECT_EQ(next_input_line(), std::nullopt);  // the console closed
}

}  // namespace
