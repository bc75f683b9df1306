// Quantity commands on a drive of their own: reports read back byte for byte (Windows-1252, CR LF,
// written whole or not at all, never opened when they could not be written) and the sheet list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/plugin_host.h"
#include "session/session.h"
#include "frontend/script.h"
#include "commands/engine.h"
#include "db/drawing.h"

using namespace qvhost;
namespace fs = std::filesystem;

namespace {

// Each test gets its own drive folder named after the test under the temporary directory, mapped
// as C:, with the two dialog files the commands open copied in. Every host event goes to a
// JSON-lines transcript inside that drive.
class Quantities : public ::testing::Test {
protected:
    fs::path drive, results, transcript;

    void SetUp() override {
        // Removing first clears anything an earlier run of the same test left behind.
        drive = fs::temp_directory_path() /
                ("qv_quant_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(drive);
        fs::create_directories(drive / "Quintavelo" / "Dlg");
        results = drive / "Quintavelo" / "Resultados";
        fs::create_directories(results);
        for (const char* dcl : {"Telmora-008.dcl", "Telmora-013.dcl"})
            fs::copy_file(fs::path(QV_BINARY_DIR) / "drive_c" / "Quintavelo" / "Dlg" / dcl,
                          drive / "Quintavelo" / "Dlg" / dcl);
        // The transcript sits in the drive root, outside Resultados, so report() never picks it
        // up.
        transcript = drive / "t.jsonl";
        replace_drawing(std::make_unique<qvdb::Drawing>());
        set_drive(L'C', drive);
        register_builtin_commands();
        std::string error;
        ASSERT_TRUE(load_plugin(fs::path(QV_BINARY_DIR) / "libquintavelo.so", &error)) << error;
        ASSERT_TRUE(open_transcript(transcript));
    }
    // The transcript is closed before unloading, and events_with may already have closed it. The
    // whole drive folder is then deleted.
    void TearDown() override {
        close_transcript();
        unload_plugin();
        fs::remove_all(drive);
    }

    // The scripted answers (tile values, clicks, message-box answers, typed points) are queued
    // before the command is called by its registered name. The assert requires only that
    // invoke_registered answers true.
    void run(const wchar_t* command, std::vector<std::wstring> answers) {
        use_script(std::move(answers));
        qvlisp::ValuePtr result;
        ASSERT_TRUE(invoke_registered(command, {}, &result));
    }

    // The transcript lines holding `needle`. The transcript is complete once read: run commands first.
    std::vector<std::string> events_with(const std::string& needle) {
        // Several calls in one test are fine once the commands have run, since each reopens the
        // file and scans it from the start.
        close_transcript();
        std::ifstream in(transcript);
        std::vector<std::string> found;
        std::string line;
        while (std::getline(in, line))
            if (line.find(needle) != std::string::npos) found.push_back(line);
        return found;
    }

    // The bytes of the one file in Resultados whose name starts with `prefix`, or "<none>".
    std::string report(const std::string& prefix) {
        for (const auto& entry : fs::directory_iterator(results)) {
            std::string name = entry.path().filename().string();
            // rfind at position 0 is a prefix test. Directory order is unspecified, so a prefix
            // must single out one file.
            if (name.rfind(prefix, 0) == 0 && entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream bytes;
                bytes << in.rdbuf();
                return bytes.str();
            }
        }
        // The marker lets a test tell a report that was never written from one written empty.
        return "<none>";
    }

    // The result of eval_lisp is dropped; the entmake calls below are used only for what they add
    // to the drawing.
    static void lisp(const std::wstring& text) { eval_lisp(text); }

    // An area-kind block definition and inserts of it with description and area attributes.
    static void define_block(const std::wstring& name) {
        // In DXF, block flag 70 = 2 marks a block with attribute definitions, which the two
        // ATTDEFs then supply with tags DESC and AREA.
        lisp(L"(entmake '((0 . \"BLOCK\") (2 . \"" + name + L"\") (70 . 2) (10 0.0 0.0 0.0)))");
        lisp(L"(entmake '((0 . \"ATTDEF\") (10 0.0 0.0 0.0) (40 . 10.0) (1 . \"\") (3 . \"Descrição\") (2 . \"DESC\") (70 . 0)))");
        lisp(L"(entmake '((0 . \"ATTDEF\") (10 0.0 -15.0 0.0) (40 . 10.0) (1 . \"\") (3 . \"Área\") (2 . \"AREA\") (70 . 0)))");
        lisp(L"(entmake '((0 . \"ENDBLK\")))");
    }
    static void insert_block(const std::wstring& name, const std::wstring& what, const std::wstring& area) {
        // Group 66 = 1 says attributes follow the insert, ended by SEQEND; the attribute tags
        // match the ATTDEFs so the command can read description and area.
        lisp(L"(entmake '((0 . \"INSERT\") (2 . \"" + name + L"\") (66 . 1) (10 0.0 0.0 0.0)))");
        lisp(L"(entmake '((0 . \"ATTRIB\") (10 0.0 0.0 0.0) (40 . 10.0) (1 . \"" + what + L"\") (2 . \"DESC\") (70 . 0)))");
        lisp(L"(entmake '((0 . \"ATTRIB\") (10 0.0 -15.0 0.0) (40 . 10.0) (1 . \"" + area + L"\") (2 . \"AREA\") (70 . 0)))");
        lisp(L"(entmake '((0 . \"SEQEND\")))");
    }
};

// A divider of 45 underscores under the water-tank report's heading.
const std::string kRule45(45, '_');

// With only an accept click the dialog keeps its defaults. Report bytes are single-byte with CR LF
// line ends, hence the escaped accented letters. The figures agree with 15 × 4 × 60 = 3600 l plus
// 500 l plus 5000 l, which is 9100 l or 9.10 m3. The one shell event must name the report by its
// C: path, with each backslash doubled by JSON escaping.
TEST_F(Quantities, WaterTankDefaultsWriteTheWholeReportAndOpenIt) {
    run(L"c:dagua", {L"<click accept>"});
    std::string expected = "Caixa D'\xC1gua\r\n"
                           "Utilize fonte mono-espa\xE7" "ada (Fixedsys, Courier, Courier New, etc...)\r\n\r\n"
                           "Volume calculado para :\r\n" +
                           kRule45 + "\r\n"
                           "\r\n\tN\xFAmero de unidades............= 15 unidades"
                           "\r\n\tN\xFAmero de pessoas por unidade = 4 pessoas"
                           "\r\n\tConsumo di\xE1rio por pessoa.....= 60.00 litros/pessoa"
                           "\r\n\tConsumo di\xE1rio geral..........= 500.00 litros/dia"
                           "\r\n\tReserva de inc\xEAndio...........= 5000.00 litros\r\n\r\n"
                           "\r\n\tVolume calculado..............= 9.10 m3\r\n\r\n\r\n";
    EXPECT_EQ(report("Caixa"), expected);
    auto shells = events_with("\"event\":\"shell\"");
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_NE(shells[0].find("\"file\":\"NOTEPAD.EXE\""), std::string::npos) << shells[0];
    EXPECT_NE(shells[0].find("\"params\":\"C:\\\\Quintavelo\\\\Resultados\\\\Caixa D'Água.txt\""), std::string::npos)
        << shells[0];
    EXPECT_NE(shells[0].find("\"show\":3"), std::string::npos) << shells[0];
}

// The first run accepts with 20 units; the second sets 30 and cancels. The report must stay
// byte-identical, only one shell event may exist, and the cancel message must appear once.
TEST_F(Quantities, WaterTankCancelLeavesTheEarlierReport) {
    run(L"c:dagua", {L"<tile nu=20>", L"<click accept>"});
    std::string earlier = report("Caixa");
    ASSERT_NE(earlier.find("= 20 unidades"), std::string::npos);
    run(L"c:dagua", {L"<tile nu=30>", L"<click cancel>"});
    EXPECT_EQ(report("Caixa"), earlier);
    EXPECT_EQ(events_with("\"event\":\"shell\"").size(), 1u);
    EXPECT_EQ(events_with("-> Cancelado...").size(), 1u);
}

// With Resultados deleted the report cannot be written. One message box containing "Erro:" answers
// the scripted ok, nothing is opened, and the folder is not recreated.
TEST_F(Quantities, WaterTankReportThatCannotBeWrittenOpensNothing) {
    fs::remove_all(results);
    run(L"c:dagua", {L"<click accept>", L"<answer ok>"});
    auto boxes = events_with("\"event\":\"msgbox\"");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Erro:"), std::string::npos) << boxes[0];
    EXPECT_TRUE(events_with("\"event\":\"shell\"").empty());
    EXPECT_FALSE(fs::exists(results));
}

// Two counted inserts of 15.500 and 10.250 total 25.750. Descriptions are right-aligned in a
// fixed-width column, and the file ends at the total with no line break. The name prefix is
// matched as UTF-8 bytes, while the contents are single-byte.
TEST_F(Quantities, AreaListingAlignsAndTotalsTheCountedAreas) {
    define_block(L"Telmora_ACONTAR");
    insert_block(L"Telmora_ACONTAR", L"Sala", L"15.500m2");
    insert_block(L"Telmora_ACONTAR", L"Quarto", L"10.250m2");
    run(L"c:larea", {});
    std::string expected = "Utilize fonte mono-espa\xE7" "ada (Fixedsys, Courier, Courier New, etc...\r\n" +
                           std::string(67, '_') +
                           "\r\n\r\n"
                           "\r\n\r\n\r\n2 blocos Brevanta_ACONTAR encontrados\r\n"
                           "\r\n                          Sala    15.500m2"
                           "\r\n                        Quarto    10.250m2"
                           "\r\n\r\n                  \xC1rea total =      25.750";  // the file stops at the total
    EXPECT_EQ(report("\xC3\x81reas"), expected);
    auto shells = events_with("\"event\":\"shell\"");
    ASSERT_EQ(shells.size(), 1u);
    // The path is matched exactly as the command spells it, with a forward slash after C:, escaped
    // backslashes after that, and a lower-case folder name.
    EXPECT_NE(shells[0].find("\"params\":\"C:/Quintavelo\\\\resultados\\\\áreas.txt\""), std::string::npos) << shells[0];
}

// With no counted block the file still gets its heading, but the command shows a warning naming
// other commands instead of opening it; the scripted ok answers that warning.
TEST_F(Quantities, AreaListingWithoutBlocksWarnsInsteadOfOpening) {
    run(L"c:larea", {L"<answer ok>"});
    std::string heading =
        "Utilize fonte mono-espa\xE7" "ada (Fixedsys, Courier, Courier New, etc...\r\n" + std::string(67, '_') + "\r\n\r\n";
    EXPECT_EQ(report("\xC3\x81reas"), heading);
    EXPECT_TRUE(events_with("\"event\":\"shell\"").empty());
    ASSERT_EQ(events_with("Utilize antes um destes comandos").size(), 1u);
}

// Deducted areas come before counted ones. 5000 cm2 is 0.500 m2 at 10000 cm2 to the m2, so the net
// area is 25.750 − 0.500 = 25.250, printed under the 53-underscore rule.
TEST_F(Quantities, NetAreaReportSubtractsTheDeductedAreas) {
    define_block(L"Telmora_ACONTAR");
    define_block(L"Telmora_ADESCONTAR");
    insert_block(L"Telmora_ACONTAR", L"Sala", L"15.500m2");
    insert_block(L"Telmora_ADESCONTAR", L"Pilar", L"5000cm2");
    insert_block(L"Telmora_ACONTAR", L"Quarto", L"10.250m2");
    run(L"c:a_liq", {});
    std::string text = report("TotalAreas");
    std::string rule = std::string(53, '_') + "\r\n\r\n";
    size_t deduct = text.find("Resultado para \xE1reas a descontar\r\n\r\n");
    size_t count = text.find("Resultado para \xE1reas a contar\r\n\r\n");
    ASSERT_NE(deduct, std::string::npos) << text;
    ASSERT_NE(count, std::string::npos) << text;
    EXPECT_LT(deduct, count);
    std::string heading = "Utilize fonte mono-espa\xE7" "ada (Fixedsys, Courier, Courier New, etc...\r\n\r\n"
                          "\xC1rea l\xEDquida = (\xC1reas a contar) - (\xC1reas a descontar)\r\n" +
                          rule;
    EXPECT_EQ(text.compare(0, heading.size(), heading), 0) << text;
    // a text in square centimetres counts in square metres
    EXPECT_NE(text.find("\xC1rea total =       0.500"), std::string::npos) << text;
    EXPECT_NE(text.find("\xC1rea total =      25.750"), std::string::npos) << text;
    EXPECT_NE(text.find(rule + "                \xC1rea l\xEDquida =      25.250\r\n"), std::string::npos) << text;
    EXPECT_EQ(events_with("\"event\":\"shell\"").size(), 1u);
}

// An earlier TotalAreas.txt must survive when no temporary file can be made for its replacement.
// Directories hold the names, so no open for writing can succeed on any of them.
TEST_F(Quantities, AreaReportThatCannotBeWrittenKeepsTheOldOne) {
    define_block(L"Telmora_ACONTAR");
    insert_block(L"Telmora_ACONTAR", L"Sala", L"15.500m2");
    {
        std::ofstream old(results / "TotalAreas.txt", std::ios::binary);
        old << "old report\r\n";
    }
    // the temporary file cannot be made: every name the plug-in would give it is taken
    fs::create_directory(results / "TotalAreas.txt.tmp");
    fs::create_directory(results / ".TotalAreas.txt.tmp");
    for (int i = 1; i < 100; ++i) fs::create_directory(results / (".TotalAreas.txt." + std::to_string(i) + ".tmp"));
    // The scripted ok answers the error box, whose text must mention saída de dados, and nothing
    // may be opened.
    run(L"c:a_bru", {L"<answer ok>"});
    EXPECT_EQ(report("TotalAreas.txt"), "old report\r\n");
    EXPECT_EQ(events_with("saída de dados").size(), 1u);
    EXPECT_TRUE(events_with("\"event\":\"shell\"").empty());
    // nothing of the listing reaches the command line either
    EXPECT_TRUE(events_with("15.500m2\"").empty());
}

// The sheet list of formatos2: names shorter than 5 characters are skipped, 150 names at most,
// and an index past the first two digits still names its own sheet.
TEST_F(Quantities, SheetListKeepsItsRulesAndWholeIndexes) {
    // First run: A4 is shorter than 5 characters and is skipped, leaving three entries (items 0 to
    // 2). Tile value 3 is refused with a "has no item 3" event, and 2 picks Fachada_A3, which
    // exists neither as a file nor as a block, giving the first message box.
    fs::create_directories(drive / "Quintavelo" / "For");
    {
        std::ofstream list(drive / "Quintavelo" / "For" / "Formatos.dat", std::ios::binary);
        list << "Planta_A1\r\nA4\r\nCorte_A2\r\nFachada_A3\r\n";
    }
    // three entries; the third names no drawing and no block
    run(L"c:formatos2", {L"<tile formatos=3>", L"<tile formatos=2>", L"<click accept>", L"<answer ok>"});
    {
        std::ofstream list(drive / "Quintavelo" / "For" / "Formatos.dat", std::ios::binary);
        // 160 names are written but only 150 are kept, so tile value 150 is refused ("items 0 to
        // 149"). Folha_105 is defined as a block first, so choosing 105 inserts it.
        for (int i = 0; i < 160; ++i) list << "Folha_" << i << "\r\n";
    }
    lisp(L"(entmake '((0 . \"BLOCK\") (2 . \"Folha_105\") (70 . 0) (10 0.0 0.0 0.0)))");
    lisp(L"(entmake '((0 . \"LINE\") (10 0.0 0.0 0.0) (11 10.0 0.0 0.0)))");
    lisp(L"(entmake '((0 . \"ENDBLK\")))");
    // The final "0,0" answers the insertion point prompt.
    run(L"c:formatos2", {L"<tile formatos=150>", L"<tile formatos=105>", L"<click accept>", L"0,0"});
    // Third run: with the list file gone, the second message box reports that it cannot be read,
    // and no dialog opens.
    fs::remove(drive / "Quintavelo" / "For" / "Formatos.dat");
    run(L"c:formatos2", {L"<answer ok>"});

    EXPECT_EQ(events_with("has no item 3 (items 0 to 2)").size(), 1u);
    auto boxes = events_with("\"event\":\"msgbox\"");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("Formato não encontrado em"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("Não foi possível ler o arquivo C:\\\\Quintavelo\\\\For\\\\Formatos.dat..."), std::string::npos)
        << boxes[1];
    EXPECT_EQ(events_with("has no item 150 (items 0 to 149)").size(), 1u);
    // unit 1 and scale 50 give a factor of 5
    EXPECT_EQ(events_with("\"args\":[\"_.INSERT\",\"Folha_105\",\"0,0,0\",\"5\",\"5\",\"0\"]").size(), 1u);
    // Each of the first two runs records an open and a close event, and the third records none.
    EXPECT_EQ(events_with("\"dialog\"").size(), 4u);  // two opened, two closed: no dialog without the list
}

}  // namespace
