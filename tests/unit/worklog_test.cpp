// The working-time log and the checklist command, run through the host on a drive of their own
// so the exact bytes of the files they write can be checked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/plugin_host.h"
#include "session/session.h"
#include "frontend/script.h"
#include "commands/engine.h"
#include "commands/session_end.h"
#include "commands/support.h"
#include "db/drawing.h"
#include "io/drawing_files.h"
#include "sds/sds.h"

using namespace qvhost;
namespace fs = std::filesystem;

namespace {

// Each test gets a folder mapped to drive C under the system temp directory, named after the
// process id and the test name so parallel runs do not collide. The plug-in is loaded into it, a
// JSON-lines transcript records messages, prompts, host commands and shell launches, and a titled
// drawing has a fixed clock and login so the files written can be compared byte for byte.
class WorkLog : public ::testing::Test {
protected:
    // log_file and the checklist files live under drive. The transcript sits in drive's parent,
    // outside C, so it never shows up in the folder counts below.
    fs::path drive, log_file, transcript;

    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        drive = fs::temp_directory_path() /
                ("qv_worklog_" + std::to_string(getpid()) + "_" + info->name()) / "c";
        // Clearing the parent first removes leftovers from an earlier run with the same pid and
        // test name, so the exists checks start from nothing.
        fs::remove_all(drive.parent_path());
        fs::create_directories(drive / "Quintavelo" / "Ctr");
        fs::create_directories(drive / "Obras" / "Casa");
        log_file = drive / "Quintavelo" / "Ctr" / "Ctr.txt";
        transcript = drive.parent_path() / "t.jsonl";
        // LOGINNAME prefers QV_LOGINNAME, as HostAnswersTheSessionVariablesAsDocumented shows, so
        // it is unset for the drawing's value to be used.
        unsetenv("QV_LOGINNAME");
        // A quit requested by an earlier test answering Sim must not leak into this one.
        clear_quit_request();
        replace_drawing(std::make_unique<qvdb::Drawing>());
        use_script({});
        set_drive(L'C', drive);
        set_support_folder(fs::path(QV_BINARY_DIR) / "support");
        register_builtin_commands();
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the plug-in.
        ASSERT_TRUE(load_plugin(fs::path(QV_BINARY_DIR) / "libquintavelo.so", &error)) << error;
        // The first command makes the standard layers; get that done before the transcript starts.
        invoke_code(0, {}, nullptr, L"layers");
        // Opening the transcript only after "layers" keeps the layer setup out of the events the
        // tests inspect.
        ASSERT_TRUE(open_transcript(transcript));
        // With CDATE 20201214.0905, every record made in this fixture reads "09:05 , 14/12/2020"
        // unless a test changes the clock.
        titled_drawing(L"C:\\Obras\\Casa\\", L"planta.dwg");
        set(L"CDATE", 20201214.0905);
        set(L"LOGINNAME", std::wstring(L"arq01"));
    }
    // Any command a test left open is cancelled before the plug-in is unloaded, since
    // ExitRefusesToQuitWhileAHostCommandIsOpen leaves a LINE waiting. The quit request is cleared
    // again and the whole temporary tree is removed.
    void TearDown() override {
        close_transcript();
        cancel_open_command();
        unload_plugin();
        clear_quit_request();
        fs::remove_all(drive.parent_path());
    }

    // The two overloads tag the value with RTREAL or RTSTR, so the command reads CDATE as a number
    // and the names as strings.
    static void set(const wchar_t* name, double value) {
        drawing().force_var(name, qvdb::Drawing::Var{RTREAL, value, true});
    }
    static void set(const wchar_t* name, const std::wstring& value) {
        drawing().force_var(name, qvdb::Drawing::Var{RTSTR, value, true});
    }
    // DWGTITLED 1 marks the drawing as saved; UnsavedDrawingWritesNothing sets it to 0 to get the
    // refusal.
    static void titled_drawing(const std::wstring& prefix, const std::wstring& name) {
        set(L"DWGPREFIX", prefix);
        set(L"DWGNAME", name);
        drawing().force_var(L"DWGTITLED", qvdb::Drawing::Var{RTSHORT, int64_t(1), true});
    }

    // ASSERT_TRUE in a void helper only returns from run, so the calling test carries on after a
    // failed invoke and its later checks report what went wrong.
    static void run(const wchar_t* name, std::vector<std::wstring> answers = {}) {
        use_script(std::move(answers));
        qvlisp::ValuePtr result;
        ASSERT_TRUE(invoke_registered(name, {}, &result));
    }

    // Binary mode keeps the \r\n pairs as written, which the exact comparisons rely on.
    static std::string bytes_of(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The transcript lines written since the last call (the transcript starts again empty).
    std::vector<std::string> take_events() {
        // The transcript is closed before reading so that every line written so far is in the
        // file, then reopened for the next batch.
        close_transcript();
        std::vector<std::string> lines;
        std::ifstream in(transcript);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        open_transcript(transcript);
        return lines;
    }
    // The lines holding every one of the given pieces.
    static std::vector<std::string> with(const std::vector<std::string>& lines,
                                         std::initializer_list<std::string> pieces) {
        // A line counts only if it contains every piece as a substring; an empty piece list
        // returns all lines.
        std::vector<std::string> found;
        for (const std::string& line : lines) {
            bool all = true;
            for (const std::string& p : pieces) all = all && line.find(p) != std::string::npos;
            if (all) found.push_back(line);
        }
        return found;
    }
};

// ------------------------------------------------------- the host's session variables

TEST_F(WorkLog, HostAnswersTheSessionVariablesAsDocumented) {
    // Each lambda reads one variable through sds_getvar. The string one copies the text before
    // freeing it with sds_freestr.
    auto real = [](const wchar_t* name) {
        sds_resbuf rb{};
        EXPECT_EQ(sds_getvar(name, &rb), RTNORM);
        return rb.resval.rreal;
    };
    auto text = [](const wchar_t* name) {
        sds_resbuf rb{};
        EXPECT_EQ(sds_getvar(name, &rb), RTNORM);
        std::wstring s = rb.resval.rstring;
        sds_freestr(rb.resval.rstring);
        return s;
    };
    auto active = [] {
        sds_resbuf rb{};
        EXPECT_EQ(sds_getvar(L"CMDACTIVE", &rb), RTNORM);
        return rb.resval.rint;
    };
    // a fixed clock while one is set, the real one otherwise
    EXPECT_EQ(real(L"CDATE"), 20201214.0905);
    set(L"CDATE", 0.0);
    // With CDATE at 0, the real clock is read as yyyymmdd.hhmm. For example, 20240615.1432 gives
    // day 20240615, 15 ≤ 31, 06 ≤ 12 and a fraction of 0.1432, which stays below 0.24 because
    // hours run to 23.
    double now = real(L"CDATE");
    long long day = static_cast<long long>(now);
    EXPECT_GT(day, 20200101);
    EXPECT_LE(day % 100, 31);
    EXPECT_LE(day / 100 % 100, 12);
    EXPECT_LT(now - double(day), 0.24);
    // the login: QV_LOGINNAME first, then the drawing's value
    EXPECT_EQ(text(L"LOGINNAME"), L"arq01");
    // "%x" in the login checks that the name is copied as it is, not treated as a format.
    setenv("QV_LOGINNAME", "joão%x", 1);
    EXPECT_EQ(text(L"LOGINNAME"), L"joão%x");
    unsetenv("QV_LOGINNAME");
    // CMDACTIVE: 1 only while a host command is open
    EXPECT_EQ(active(), 0);
    // LINE with only its first point stays open waiting for the next one, so CMDACTIVE reads 1
    // until the empty answer ends it.
    ASSERT_EQ(sds_command(RTSTR, L"_.LINE", RTSTR, L"0,0", RTNONE), RTNORM);
    EXPECT_EQ(active(), 1);
    ASSERT_EQ(sds_command(RTSTR, L"", RTNONE), RTNORM);
    EXPECT_EQ(active(), 0);
}

// ------------------------------------------------------------------ work log

TEST_F(WorkLog, EntryThenExitAppendTwoRecordsAfterWhatWasThere) {
    { std::ofstream(log_file, std::ios::binary) << "older record\r\n\r\n"; }
    set(L"LOGINNAME", std::wstring(L"arq%s%d01"));
    // The %s%d login again must be copied literally. Exit at 18:30 appends a second record after
    // the existing text, each record ending in a blank CRLF line. The accented letter of the label
    // is one byte, so the log is not written as UTF-8.
    run(L"c:entrada");
    set(L"CDATE", 20201214.1830);
    run(L"c:saida", {L"Não"});
    EXPECT_EQ(bytes_of(log_file),
              "older record\r\n\r\n"
              "C:\\Obras\\Casa\\planta.dwg\r\nUsu\xE1rio logado : arq%s%d01\r\nHora e data de entrada : 09:05 , 14/12/2020\r\n\r\n"
              "C:\\Obras\\Casa\\planta.dwg\r\nUsu\xE1rio logado : arq%s%d01\r\nHora e data de saida : 18:30 , 14/12/2020\r\n\r\n");
    auto events = take_events();
    // Each backslash of the path appears doubled in the JSON line, and doubled again in the C++
    // literal.
    EXPECT_EQ(with(events, {"\"msgbox\"", "Hora de início escrito no arquivo C:\\\\Quintavelo\\\\Ctr\\\\Ctr.txt",
                            "\"flags\":262192"})
                  .size(),
              1u);
    EXPECT_EQ(with(events, {"\"msgbox\"", "Hora de saida escrito no arquivo"}).size(), 1u);
    EXPECT_EQ(with(events, {"\"prompt\"", "\\n-> Deseja encerrar o Cadian 2020 agora? < Sim Não > : "}).size(), 1u);
    // "Não" leaves the host running: nothing is saved and nothing quits.
    EXPECT_TRUE(with(events, {"\"hostcmd\""}).empty());
}

// The fraction of CDATE holds hours, minutes and then seconds. 20201214.0905 is stored slightly
// below .0905 yet still reads 09:05. In 20210201.235959999 the seconds are dropped without
// carrying into the minutes, so it reads 23:59, and 20200101.0059594 reads 00:59.
TEST_F(WorkLog, TimeAndDateComeFromTheNumberWithLeadingZeros) {
    struct Case {
        double cdate;
        const char* stamp;
    } cases[] = {
        {20201214.0905, "09:05 , 14/12/2020"},         // 20201214.0904999... as a double
        {20210201.0000, "00:00 , 01/02/2021"},
        {20210201.235959999, "23:59 , 01/02/2021"},    // seconds round without touching the minutes
        {20211231.1007, "10:07 , 31/12/2021"},
        {20200101.0059594, "00:59 , 01/01/2020"},
    };
    for (const Case& c : cases) {
        // The log is removed for every case so that each find looks only at the record just
        // written.
        fs::remove(log_file);
        set(L"CDATE", c.cdate);
        run(L"c:entrada");
        std::string text = bytes_of(log_file);
        EXPECT_NE(text.find(std::string("Hora e data de entrada : ") + c.stamp + "\r\n\r\n"), std::string::npos)
            << c.stamp << "\n" << text;
    }
}

TEST_F(WorkLog, UnsavedDrawingWritesNothing) {
    // DWGTITLED 0 makes entrada refuse: no log file appears, only the error box.
    drawing().force_var(L"DWGTITLED", qvdb::Drawing::Var{RTSHORT, int64_t(0), true});
    run(L"c:entrada");
    EXPECT_FALSE(fs::exists(log_file));
    EXPECT_EQ(with(take_events(), {"\"msgbox\"", "Erro:\\n\\n\\tEste arquivo ainda não foi salvo..."}).size(), 1u);
}

TEST_F(WorkLog, MissingLogFolderIsReportedAndNothingElseHappens) {
    // Without the Ctr folder the log cannot be opened, and the quit prompt must not appear either.
    fs::remove_all(drive / "Quintavelo" / "Ctr");
    run(L"c:saida", {L"Sim"});
    auto events = take_events();
    EXPECT_EQ(with(events, {"\"msgbox\"", "Não foi possível abrir o arquivo de dados para escrita..."}).size(), 1u);
    EXPECT_TRUE(with(events, {"\"prompt\"", "Deseja encerrar"}).empty());
}

TEST_F(WorkLog, ExitRefusesToQuitWhileAHostCommandIsOpen) {
    // The LINE is left waiting for a point, so CMDACTIVE stays 1 while saida runs.
    ASSERT_EQ(sds_command(RTSTR, L"_.LINE", RTSTR, L"0,0", RTNONE), RTNORM);  // left open
    run(L"c:saida", {L"Sim"});
    auto events = take_events();
    EXPECT_EQ(with(events, {"\"msgbox\"", "Um comando está ativo, não há como encerrar"}).size(), 1u);
    EXPECT_TRUE(with(events, {"QSAVE"}).empty());
}

TEST_F(WorkLog, ExitAnsweredWithEscWritesTheRecordAndStays) {
    // <esc> cancels the quit prompt, but the exit record at 09:05 has already been written.
    run(L"c:saida", {L"<esc>"});
    EXPECT_NE(bytes_of(log_file).find("Hora e data de saida : 09:05 , 14/12/2020"), std::string::npos);
    EXPECT_TRUE(with(take_events(), {"\"hostcmd\""}).empty());
}

TEST_F(WorkLog, ExitAnsweredSimSavesTheDrawingThenQuits) {
    // Sim sends QSAVE and then QUIT NO as host commands. The drawing is written as planta.dxf
    // beside the dwg name, and the quit is only requested.
    run(L"c:saida", {L"Sim"});
    auto events = take_events();
    auto save = with(events, {"\"hostcmd\"", "\"args\":[\"_.QSAVE\"]"});
    auto quit = with(events, {"\"hostcmd\"", "\"args\":[\"_.QUIT\",\"NO\"]"});
    ASSERT_EQ(save.size(), 1u);
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_TRUE(fs::exists(drive / "Obras" / "Casa" / "planta.dxf"));
    EXPECT_TRUE(quit_requested());  // the session ends after the command, not inside it
}

TEST_F(WorkLog, ExitDoesNotQuitWhenTheSaveFailed) {
    // Because C:\Removida does not exist under drive, QSAVE is sent but fails, so no QUIT follows
    // and an error box appears. The exit record is still appended straight after "kept".
    titled_drawing(L"C:\\Removida\\", L"planta.dwg");  // its folder is gone: the save cannot work
    { std::ofstream(log_file, std::ios::binary) << "kept\r\n"; }
    run(L"c:saida", {L"Sim"});
    auto events = take_events();
    EXPECT_EQ(with(events, {"\"hostcmd\"", "_.QSAVE"}).size(), 1u);
    EXPECT_TRUE(with(events, {"\"hostcmd\"", "_.QUIT"}).empty());
    EXPECT_EQ(with(events, {"\"msgbox\"", "O desenho não foi salvo"}).size(), 1u);
    EXPECT_FALSE(quit_requested());
    EXPECT_EQ(bytes_of(log_file).rfind("kept\r\nC:\\Removida\\planta.dwg\r\n", 0), 0u);
}

// ------------------------------------------------------------------ checklist

TEST_F(WorkLog, FirstCheckListCreatesTheHeaderSecondOnlyOpensTheEditor) {
    // The first run writes a two-line header naming the checklist file itself. The second run
    // leaves the line the user added untouched, and each run launches the editor once with the
    // backslashed path.
    run(L"c:check_list");
    fs::path list = drive / "Obras" / "Casa" / "planta.txt";
    EXPECT_EQ(bytes_of(list), "Arquivo de check_list para\r\nC:\\Obras\\Casa\\planta.txt\r\n");
    { std::ofstream(list, std::ios::app | std::ios::binary) << "revisar cotas\r\n"; }
    run(L"c:check_list");
    EXPECT_EQ(bytes_of(list), "Arquivo de check_list para\r\nC:\\Obras\\Casa\\planta.txt\r\nrevisar cotas\r\n");
    auto launches = with(take_events(), {"\"shell\"", "\"op\":\"open\"", "\"file\":\"C:/Quintavelo/Exe/Check_list.exe\"",
                                 "\"params\":\"C:\\\\Obras\\\\Casa\\\\planta.txt\"", "\"dir\":null", "\"show\":1"});
    EXPECT_EQ(launches.size(), 2u);
}

// The file is written through a temporary file of its own: files a user keeps beside it under
// the names a temporary file might have are left as they were.
TEST_F(WorkLog, CheckListLeavesTheUsersOwnFilesBesideIt) {
    // Three names a temporary file might take are filled with their own text before the run.
    fs::path folder = drive / "Obras" / "Casa";
    const std::vector<std::string> mine = {"planta.txt.tmp", ".planta.txt.tmp", "Planta.TXT.tmp"};
    for (const std::string& name : mine) std::ofstream(folder / name, std::ios::binary) << "meu " << name;
    run(L"c:check_list");
    EXPECT_EQ(bytes_of(folder / "planta.txt"), "Arquivo de check_list para\r\nC:\\Obras\\Casa\\planta.txt\r\n");
    for (const std::string& name : mine) EXPECT_EQ(bytes_of(folder / name), "meu " + name) << name;
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    // Only planta.txt may be added to the three user files, so a count of four shows no temporary
    // file was left.
    EXPECT_EQ(files, mine.size() + 1);  // no temporary file left behind
}

// Only the part after the last dot is replaced: fachada.v2.dwg gives fachada.v2.txt, and semext
// with no dot gets .txt appended.
TEST_F(WorkLog, CheckListReplacesTheRealExtension) {
    struct Case {
        const wchar_t* name;
        const char* file;
    } cases[] = {{L"planta.dxf", "planta.txt"},
                 {L"corte.dwg", "corte.txt"},
                 {L"semext", "semext.txt"},
                 {L"fachada.v2.dwg", "fachada.v2.txt"},
                 {L"x.backup", "x.txt"}};
    for (const Case& c : cases) {
        titled_drawing(L"C:\\Obras\\Casa\\", c.name);
        run(L"c:check_list");
        EXPECT_TRUE(fs::exists(drive / "Obras" / "Casa" / c.file)) << c.file;
    }
}

TEST_F(WorkLog, CheckListLimits) {
    std::wstring deep = L"C:\\";
    while (deep.size() < 399) deep += L"a";
    // "C:\" is 3 characters, the loop adds 'a' up to 399, and the final backslash makes 400. The
    // next case swaps in 'b\' to reach 401, over the folder limit.
    deep += L"\\";  // exactly 400 characters
    const char* too_long = "Erro:\\n\\n\\tPath do arquivo de check_list não pode ter mais de 250 caracteres...";
    struct Case {
        std::wstring prefix, name;
        const char* message;
    } cases[] = {
        // 400 passes the folder check, but no checklist path fits beside such a folder
        {deep, L"planta.dwg", too_long},
        {deep.substr(0, 399) + L"b\\", L"planta.dwg", "Erro:\\n\\n\\tPath para o dwg não pode ter mais de 400 caracteres..."},
        {L"C:\\Obras\\", std::wstring(250, L'n'), too_long},
        {L"C:\\Obras\\", std::wstring(251, L'n'), "Erro:\\n\\n\\tNome do dwg não pode ter mais de 250 caracteres..."},
        {L"C:\\Obras\\", std::wstring(237, L'p') + L".dwg", nullptr},  // a checklist path of exactly 250
        {L"C:\\Obras\\", std::wstring(238, L'p') + L".dwg", too_long},
    };
    fs::create_directories(drive / "Obras");
    for (const Case& c : cases) {
        titled_drawing(c.prefix, c.name);
        // Earlier events are discarded so that boxes and launches hold only this run's.
        take_events();
        run(L"c:check_list");
        auto events = take_events();
        auto boxes = with(events, {"\"msgbox\""});
        auto launches = with(events, {"\"shell\""});
        if (!c.message) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(launches.size(), 1u);
            continue;
        }
        EXPECT_TRUE(launches.empty()) << c.message;
        ASSERT_EQ(boxes.size(), 1u) << c.message;
        EXPECT_NE(boxes[0].find(c.message), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("\"flags\":270352"), std::string::npos) << boxes[0];  // error, task-modal, topmost
    }
    // nothing was created beside the refused drawings
    EXPECT_EQ(std::distance(fs::directory_iterator(drive / "Obras"), fs::directory_iterator()), 2);
}

TEST_F(WorkLog, AnOpenedDrawingIsTitledAndNamedAfterItsFile) {
    fs::path file = drive / "Obras" / "Casa" / "planta.dxf";
    std::string error;
    // Saving and reopening planta.dxf is expected to title the drawing after that file, so the log
    // names planta.dxf and the checklist is planta.txt.
    ASSERT_TRUE(save_drawing_file(file, &error)) << error;
    ASSERT_TRUE(open_drawing_file(file, &error)) << error;
    set(L"CDATE", 20210201.0905);
    run(L"c:entrada");
    run(L"c:check_list");
    EXPECT_EQ(bytes_of(log_file).rfind("C:\\Obras\\Casa\\planta.dxf\r\nUsu", 0), 0u) << bytes_of(log_file);
    EXPECT_EQ(bytes_of(drive / "Obras" / "Casa" / "planta.txt"),
              "Arquivo de check_list para\r\nC:\\Obras\\Casa\\planta.txt\r\n");
}

TEST_F(WorkLog, CheckListInAMissingFolderIsNotCreatedAndTheEditorNotStarted) {
    // C:\Nada does not exist under drive, so the checklist cannot be created and no shell launch
    // is recorded.
    titled_drawing(L"C:\\Nada\\", L"planta.dwg");
    run(L"c:check_list");
    auto events = take_events();
    EXPECT_EQ(with(events, {"\"msgbox\"", "Não foi possível criar o arquivo de log..."}).size(), 1u);
    EXPECT_TRUE(with(events, {"\"shell\""}).empty());
}

}  // namespace
