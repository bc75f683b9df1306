// Block library commands driven through the host: the slides their dialogs preview (read from
// the open dialog while the user acts), the agreement of built-in tables with the installed
// catalogue data, and list files that are missing, empty, too long or full of odd bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/plugin_host.h"
#include "session/session.h"
#include "frontend/script.h"
#include "commands/engine.h"
#include "db/drawing.h"
#include "dcl/dcl.h"

using namespace qvhost;
namespace fs = std::filesystem;

namespace {

// Installed data lives under the build directory given by QV_BINARY_DIR. Tests that check real
// catalogue files point drive C at it.
const fs::path kInstalled = fs::path(QV_BINARY_DIR) / "drive_c";

// What the user saw while a dialog was open: "<look KEY>" records an image tile's slides,
// "<items KEY>" a list tile's items; both lines are only seen by the test.
struct Seen {
    // One entry per "<look KEY>" line seen while a dialog was open. Each entry holds only the
    // Slide operations, in drawing order.
    std::vector<std::vector<std::wstring>> slides;  // per look, the slide names drawn in the tile
    // The same looks, with every image operation kept, so fills and frame vectors can be checked.
    std::vector<std::vector<qvdcl::ImageOp>> images;
    // One entry per "<items KEY>" line, with the list tile's items at that moment.
    std::vector<std::vector<std::wstring>> items;
};

class Libraries : public ::testing::Test {
protected:
    fs::path drive, transcript;
    Seen seen;

    void SetUp() override {
        // Each test works in its own temporary drive named after the test. Leftovers from an
        // earlier run are removed first.
        drive = fs::temp_directory_path() /
                ("qv_lib_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(drive);
        fs::create_directories(drive / "Quintavelo" / "Dlg");
        // Only the dialog files are copied, so list and drawing files exist only where a test
        // writes them.
        for (const char* dcl : {"Telmora-001.dcl", "Telmora-003.dcl", "Telmora-008.dcl", "Telmora-013.dcl",
                                "Telmora-019.dcl", "Telmora-021.dcl"})
            fs::copy_file(kInstalled / "Quintavelo" / "Dlg" / dcl, drive / "Quintavelo" / "Dlg" / dcl);
        // The transcript records events such as message boxes, dialogs and commands, one JSON
        // object a line.
        transcript = drive / "t.jsonl";
        replace_drawing(std::make_unique<qvdb::Drawing>());
        set_drive(L'C', drive);
        register_builtin_commands();
        std::string error;
        // SetUp stops the test when the plug-in cannot load, since no command below can run
        // without it.
        ASSERT_TRUE(load_plugin(fs::path(QV_BINARY_DIR) / "libquintavelo.so", &error)) << error;
        ASSERT_TRUE(open_transcript(transcript));
        // Wraps the input source. Lines that look() consumes are handled here and the loop reads
        // on, so several look lines in a row pass before the next real answer. End of input
        // returns as nullopt.
        qvdcl::io().next_line = [this](const std::wstring& prompt) -> std::optional<std::wstring> {
            for (;;) {
                std::optional<std::wstring> line = next_input_line(prompt);
                if (!line || !look(*line)) return line;
            }
        };
    }
    // Undoes SetUp in reverse: the input hook capturing `this` is reset before the plug-in is
    // unloaded and the drive deleted.
    void TearDown() override {
        qvdcl::reset_io();
        close_transcript();
        unload_plugin();
        fs::remove_all(drive);
    }

    // Parses "<look KEY>" or "<items KEY>". substr skips the 6- or 7-character prefix and pop_back
    // drops the closing '>', so "<look i1>" gives "i1". With no dialog open the line is swallowed
    // and nothing is recorded. Otherwise the last running dialog is read.
    bool look(const std::wstring& line) {
        bool image = line.rfind(L"<look ", 0) == 0, list = line.rfind(L"<items ", 0) == 0;
        if (!image && !list) return false;
        std::wstring key = line.substr(image ? 6 : 7);
        key.pop_back();
        auto open = qvdcl::running_dialogs();
        if (open.empty()) return true;
        if (list) {
            seen.items.push_back(qvdcl::list_items(open.back(), key));
            return true;
        }
        auto ops = qvdcl::image_content(open.back(), key);
        std::vector<std::wstring> slides;
        for (const auto& op : ops)
            if (op.kind == qvdcl::ImageOp::Slide) slides.push_back(op.slide);
        seen.slides.push_back(slides);
        seen.images.push_back(ops);
        return true;
    }

    void use_installed_drive() { set_drive(L'C', kInstalled); }

    // Queues the answers as the script, then invokes the command by its registered name. An ASSERT
    // here returns only from this helper, so the test goes on after a failed call.
    void run(const wchar_t* command, std::vector<std::wstring> answers) {
        use_script(std::move(answers));
        qvlisp::ValuePtr result;
        ASSERT_TRUE(invoke_registered(command, {}, &result));
    }

    // Writes bytes verbatim in binary mode, keeping "\r\n" and any odd bytes, and creates the
    // folders first.
    void write(const fs::path& relative, const std::string& bytes) {
        fs::create_directories((drive / relative).parent_path());
        std::ofstream out(drive / relative, std::ios::binary);
        out << bytes;
    }

    std::string read_installed(const fs::path& relative) {
        std::ifstream in(kInstalled / relative, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Transcript lines holding `needle`; closes the transcript, so run the commands first.
    std::vector<std::string> events_with(const std::string& needle) {
        close_transcript();
        std::ifstream in(transcript);
        std::vector<std::string> found;
        std::string line;
        while (std::getline(in, line))
            if (line.find(needle) != std::string::npos) found.push_back(line);
        return found;
    }

    // Points drive C at the installed tree as a side effect and leaves it there. A path counts as
    // installed when it resolves on that drive.
    static bool installed(const std::wstring& windows_path) {
        set_drive(L'C', kInstalled);
        return resolve_path(windows_path, false).has_value();
    }
};

// ------------------------------------------------------------------ previews

TEST_F(Libraries, EachDialogPreviewsTheSlideOfTheChosenEntryAndTheSlideIsInstalled) {
    use_installed_drive();
    struct Case {
        const wchar_t* command;
        std::vector<std::wstring> acts;
        const wchar_t* image;
        const wchar_t* slide;
    } cases[] = {
        {L"c:arvores", {L"<tile lista=11>"}, L"i1", L"C:/Quintavelo/Sld/ARV-11.sld"},
        {L"c:celite", {L"<tile pastas=6>", L"<tile dwg=2>"}, L"i1", L"C:/Quintavelo/Bib/Celite/Sld/S_62.sld"},
        {L"c:ideal", {L"<tile pastas=5>", L"<tile dwg=2>"}, L"i1", L"C:/Quintavelo/Bib/Ideal_Standard/Sld/S_52.sld"},
        {L"c:sasazaki", {L"<tile lista=1>"}, L"i1", L"C:/Quintavelo/Sld/Sas/JC2-1210 Janela correr.sld"},
        {L"c:eternit", {L"<tile lista=1>"}, L"i1", L"C:/Quintavelo/Bib/Eternit/Sld/TO6-183.sld"},
        {L"c:deca", {L"<tile pasta=4>", L"<tile subpasta=1>", L"<tile blocos=0>"}, L"i",
         L"C:/Quintavelo\\deca\\slides\\P.41.17.sld"},
        {L"c:giroflex", {L"<tile l3=6>"}, L"i", L"C:/Quintavelo/GiroFlex/Slides/Mesa Reunião 240x110.sld"},
        {L"c:im10", {}, L"12", L"C:\\Quintavelo\\Sld\\Arv-11.sld"},
    };
    // Each case makes its choices, looks at the image tile once, then cancels, so exactly one look
    // is recorded.
    for (const Case& c : cases) {
        seen = Seen{};
        std::vector<std::wstring> script = c.acts;
        script.push_back(std::wstring(L"<look ") + c.image + L">");
        script.push_back(L"<click cancel>");
        run(c.command, script);
        ASSERT_EQ(seen.slides.size(), 1u) << to_utf8(c.command);
        ASSERT_EQ(seen.slides[0].size(), 1u) << to_utf8(c.command);
        EXPECT_EQ(seen.slides[0][0], c.slide) << to_utf8(c.command);
        // cleared with colour 188 under the slide, framed in colour 1 over it
        const auto& ops = seen.images[0];
        // The final six operations are a fill, the slide, and four frame vectors. The slide sits
        // at ops.size() - 5, between the fill and the frame.
        ASSERT_GE(ops.size(), 6u);
        EXPECT_EQ(ops[ops.size() - 6].kind, qvdcl::ImageOp::Fill);
        EXPECT_EQ(ops[ops.size() - 6].color, 188);
        for (size_t i = ops.size() - 4; i < ops.size(); ++i) {
            EXPECT_EQ(ops[i].kind, qvdcl::ImageOp::Vector);
            EXPECT_EQ(ops[i].color, 1);
        }
        // Slide paths mix '/' and '\\' as the commands build them, and must still resolve on the
        // installed drive.
        EXPECT_TRUE(installed(c.slide)) << to_utf8(c.slide);
    }
}

// The fill covers the tile from x 0 with w 239 and h 207. The four frame vectors lie 2 in from its
// edges, from (2,2) to (237,205), with the right edge running down to 206.
TEST_F(Libraries, CatalogueBrowserFramesItsPreviewAsDrawnOnScreen) {
    use_installed_drive();
    run(L"c:banhos", {L"<tile lista=3>", L"<look i1>", L"<click cancel>"});
    ASSERT_EQ(seen.images.size(), 1u);
    const auto& ops = seen.images[0];
    ASSERT_GE(ops.size(), 6u);
    const qvdcl::ImageOp* last = &ops[ops.size() - 6];
    EXPECT_EQ(last[0].x, 0);
    EXPECT_EQ(last[0].w, 239);
    EXPECT_EQ(last[0].h, 207);
    EXPECT_EQ(last[1].slide, L"C:/Quintavelo/Sld/BAN-3.sld");
    int frame[4][4] = {{2, 2, 2, 205}, {2, 2, 237, 2}, {237, 2, 237, 206}, {2, 205, 237, 205}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(last[2 + i].x, frame[i][0]);
        EXPECT_EQ(last[2 + i].y, frame[i][1]);
        EXPECT_EQ(last[2 + i].w, frame[i][2]);
        EXPECT_EQ(last[2 + i].h, frame[i][3]);
    }
}

// The page table built into im10 against the installed slides and drawings: every page, every
// image tile; only the placeholders have none.
TEST_F(Libraries, PagedCatalogueHasASlideAndADrawingForEveryEntryButThePlaceholders) {
    use_installed_drive();
    std::vector<std::wstring> script;
    // Reads the list on each of the 26 pages and clicks next between them, 25 times.
    for (int page = 0; page < 26; ++page) {
        script.push_back(L"<items lista>");
        if (page < 25) script.push_back(L"<click proximo>");
    }
    script.push_back(L"<click cancel>");
    run(L"c:im10", script);
    // 26 pages of 20 names make 520. Name 39 is the last entry of the second page, and name 500 is
    // on the last page.
    ASSERT_EQ(seen.items.size(), 26u);
    std::vector<std::wstring> names;
    for (const auto& page : seen.items) {
        ASSERT_EQ(page.size(), 20u);
        names.insert(names.end(), page.begin(), page.end());
    }
    EXPECT_EQ(names[0], L"Arv-0");
    EXPECT_EQ(names[39], L"Ban-10");
    EXPECT_EQ(names[500], L"Cam-19");
    int placeholders = 0;
    for (const std::wstring& name : names) {
        if (name == L"_NULO_") {
            ++placeholders;
            continue;
        }
        EXPECT_TRUE(installed(L"C:\\Quintavelo\\Sld\\" + name + L".sld")) << to_utf8(name);
        // The drawing's folder is the first three letters of the name, so "Ban-10" is looked for
        // in folder "Ban".
        EXPECT_TRUE(installed(L"C:/Quintavelo/Bib\\" + name.substr(0, 3) + L"\\" + name + L".dwg")) << to_utf8(name);
    }
    EXPECT_EQ(placeholders, 5);
}

// The Celite and Ideal Standard products built into the plug-in against the installed files:
// each series' products have their slide S_<series><product> and a drawing of their name.
TEST_F(Libraries, ManufacturerTablesAgreeWithTheInstalledDrawingsAndSlides) {
    use_installed_drive();
    struct Maker {
        const wchar_t* command;
        int series;
        const wchar_t* folder;
    } makers[] = {{L"c:celite", 14, L"C:/Quintavelo/Bib/Celite/"}, {L"c:ideal", 12, L"C:/Quintavelo/Bib/Ideal_Standard/"}};
    for (const Maker& m : makers) {
        seen = Seen{};
        std::vector<std::wstring> script;
        // For each series, selects its tile and reads the product list, then reads the series list
        // last. items therefore holds one list per series plus the series list.
        for (int s = 0; s < m.series; ++s) {
            script.push_back(L"<tile pastas=" + std::to_wstring(s) + L">");
            script.push_back(L"<items dwg>");
        }
        script.push_back(L"<items pastas>");
        script.push_back(L"<click cancel>");
        run(m.command, script);
        ASSERT_EQ(seen.items.size(), size_t(m.series) + 1);
        EXPECT_EQ(seen.items.back().size(), size_t(m.series)) << "the dialog file lists every series";
        size_t products = 0;
        for (int s = 0; s < m.series; ++s) {
            EXPECT_FALSE(seen.items[s].empty());
            for (size_t p = 0; p < seen.items[s].size(); ++p, ++products) {
                // The slide name joins the series index and the product index with no separator.
                // Series 6, product 2 gives S_62, the slide the preview test expects.
                std::wstring slide = std::wstring(m.folder) + L"Sld/S_" + std::to_wstring(s) + std::to_wstring(p) + L".sld";
                EXPECT_TRUE(installed(slide)) << to_utf8(slide);
                bool drawing = false;
                // The drawing may sit in any folder below the maker's folder; only a file named
                // after the product with ".dxf" counts.
                for (const auto& e : fs::recursive_directory_iterator(*resolve_path(m.folder, false)))
                    if (e.path().filename() == fs::path(to_utf8(seen.items[s][p] + L".dxf"))) drawing = true;
                EXPECT_TRUE(drawing) << to_utf8(seen.items[s][p]);
            }
        }
        // Totals over all series: 61 products for the first table and 54 for the second.
        EXPECT_EQ(products, m.series == 14 ? 61u : 54u);
    }
}

// ----------------------------------------------------------------- list files

TEST_F(Libraries, CatalogueListKeepsOneEntryALineAndSkipsCommentsAndOddBytes) {
    // The file holds a '*' header line, an empty line, 60 'a's, a ';' comment, a line with a
    // leading space, a single-byte line, a line of odd bytes, UTF-8 bytes, and a last line without
    // a break. Only four entries survive: the 'a's cut to 50, the two byte lines read one byte to
    // one character, and the unterminated last line.
    std::string sixty(60, 'a');
    write("Quintavelo/Dat/ban.txt", "*Banheiros\r\n\r\n" + sixty + "\r\n;comentario\r\n abc\r\n\xC1gua\r\n"
                                    "\x80\x9D\xFF lixo\r\n\xC3\x81gua em UTF-8\r\nfim sem quebra");
    // The drive is the temporary one, yet picking entry 3 still previews BAN-3, so the slide
    // follows the index, not the text of the list.
    run(L"c:banhos", {L"<items lista>", L"<tile lista=3>", L"<look i1>", L"<click cancel>"});
    ASSERT_EQ(seen.items.size(), 1u);
    std::vector<std::wstring> expected = {std::wstring(50, L'a'), L"Água", L"Ã\u0081gua em UTF-8", L"fim sem quebra"};
    EXPECT_EQ(seen.items[0], expected);
    ASSERT_EQ(seen.slides.size(), 1u);
    EXPECT_EQ(seen.slides[0], std::vector<std::wstring>{L"C:/Quintavelo/Sld/BAN-3.sld"});
}

TEST_F(Libraries, CatalogueListFailures) {
    // missing: the box, no dialog
    run(L"c:cozinhas", {});
    // empty: an empty list, and OK asks for a choice
    write("Quintavelo/Dat/qua.txt", "");
    // The empty list is accepted with no choice. The box is answered and the dialog cancelled, so
    // items records one empty list.
    run(L"c:quartos", {L"<items lista>", L"<click accept>", L"<answer ok>", L"<click cancel>"});
    ASSERT_EQ(seen.items.size(), 1u);
    EXPECT_TRUE(seen.items[0].empty());
    // more entries than can be named: the first 1000, and the user is told
    std::string many;
    // 1005 entries exceed the limit, so the list keeps "Entrada 0" through "Entrada 999" and a
    // message says so.
    for (int i = 0; i < 1005; ++i) many += "Entrada " + std::to_string(i) + "\r\n";
    write("Quintavelo/Dat/mov.txt", many);
    run(L"c:moveis", {L"<items lista>", L"<click cancel>"});
    // `seen` builds up across runs within a test; index 1 is the third command's list, since the
    // first showed no dialog.
    ASSERT_EQ(seen.items.size(), 2u);
    ASSERT_EQ(seen.items[1].size(), 1000u);
    EXPECT_EQ(seen.items[1].back(), L"Entrada 999");
    // bytes with zeros in them do not upset anything
    write("Quintavelo/Dat/est.txt", std::string("Sof\xE1\0\x01\x02\r\n\0\0\0\r\nPoltrona\r\n", 22));
    run(L"c:estar", {L"<items lista>", L"<click cancel>"});
    ASSERT_EQ(seen.items.size(), 3u);
    EXPECT_EQ(seen.items[2].size(), 2u);

    EXPECT_EQ(events_with("Erro:\\n\\n\\tArquivo de dados não foi encontrado!").size(), 1u);
    EXPECT_EQ(events_with("Você ainda não selecionou um bloco para inserir").size(), 1u);
    EXPECT_EQ(events_with("somente as 1000 primeiras entradas").size(), 1u);
    // No leak event may appear in the whole transcript after these runs.
    EXPECT_TRUE(events_with("\"event\":\"leak\"").empty());
}

TEST_F(Libraries, SasazakiAndEternitListsAreBoundedAndCarryNoLineEnds) {
    std::string frames = "; esquadrias\r\n";
    // 700 long lines follow one comment line; only the first 625 are kept, and the user is told.
    for (int i = 0; i < 700; ++i) frames += "J" + std::to_string(i) + " Janela de correr muito comprida\r\n";
    write("Quintavelo/Dat/Esq.txt", frames);
    write("Quintavelo/Dat/Ete.txt", "; produtos\r\nCXA-1\r\nTO6-183\r\nCUMEEIRA-LONGA\r\n");
    run(L"c:sasazaki", {L"<items lista>", L"<click cancel>"});
    // Picks entry 0, looks at its preview and accepts. No drawing for it exists on the temporary
    // drive, so an error box follows instead of an insertion.
    run(L"c:eternit", {L"<items lista>", L"<tile lista=0>", L"<look i1>", L"<click accept>"});
    ASSERT_EQ(seen.items.size(), 2u);
    ASSERT_EQ(seen.items[0].size(), 625u);
    // Entries are cut to 24 characters: "J0 Janela de correr muit" is exactly 24.
    EXPECT_EQ(seen.items[0][0], L"J0 Janela de correr muit");
    // The second list cuts entries to 7 characters, so "CUMEEIRA-LONGA" becomes "CUMEEIR".
    EXPECT_EQ(seen.items[1], (std::vector<std::wstring>{L"CXA-1", L"TO6-183", L"CUMEEIR"}));
    ASSERT_EQ(seen.slides.size(), 1u);
    EXPECT_EQ(seen.slides[0], std::vector<std::wstring>{L"C:/Quintavelo/Bib/Eternit/Sld/CXA-1.sld"});
    // the drawing is missing here: the box names no line end, nothing is asked
    EXPECT_EQ(events_with("Erro:\\n\\n\\tBloco inexistente e bloco externo não encontrado!\"").size(), 1u);
    EXPECT_EQ(events_with("somente as 625 primeiras entradas").size(), 1u);
    // With the drawing missing, no insertion point is asked for.
    EXPECT_TRUE(events_with("Ponto de inserção do bloco").empty());
}

// No list files exist on the temporary drive. Two commands report the missing file, one reports an
// unreadable one, and none opens a dialog.
TEST_F(Libraries, MissingListFilesOfTheManufacturers) {
    run(L"c:sasazaki", {});
    run(L"c:eternit", {});
    run(L"c:giroflex", {});
    EXPECT_EQ(events_with("Erro: Arquivo necessário para esta rotina não foi encontrado!").size(), 2u);
    EXPECT_EQ(events_with("Erro:\\n\\n\\tO arquivo de dados não pôde ser lido...").size(), 1u);
    EXPECT_TRUE(events_with("\"event\":\"dialog\"").empty());
}

TEST_F(Libraries, DecaListsAreBoundedByTheirTablesAndTheirFirstThirtyLines) {
    // Hydra has one product line; a Lista.txt of two lines names one more than the table
    write("Quintavelo/Deca/Hydra/Lista.txt", "Hydra\r\nHydra Duo\r\n");
    std::string products = "; comentário\r\n";
    for (int i = 1; i < 40; ++i) products += (i % 10 == 0 ? ";" : "") + std::string("Prod.") + std::to_string(i) + "\r\n";
    write("Quintavelo/Deca/Dat/30.dat", products);
    run(L"c:deca", {L"<tile pasta=3>", L"<items subpasta>", L"<tile subpasta=0>", L"<items blocos>",
                    L"<tile subpasta=1>", L"<answer ok>", L"<items blocos>", L"<click accept>"});
    ASSERT_EQ(seen.items.size(), 3u);
    EXPECT_EQ(seen.items[0], (std::vector<std::wstring>{L"Hydra", L"Hydra Duo"}));
    // lines 2 to 30 of the file, less the comment at line 11 and 21: products 1 to 29 without 10 and 20
    ASSERT_EQ(seen.items[1].size(), 27u);
    EXPECT_EQ(seen.items[1].front(), L"Prod.1");
    EXPECT_EQ(seen.items[1].back(), L"Prod.29");
    // After the refused line the product list shows only a prompt entry.
    EXPECT_EQ(seen.items[2], std::vector<std::wstring>{L"Selecione linha"});
    EXPECT_EQ(events_with("Esta linha de produtos não consta da tabela de pastas da rotina").size(), 1u);
    EXPECT_EQ(events_with("-> Bloco não selecionado...").size(), 1u);
}

TEST_F(Libraries, DecaGroupWithoutItsListKeepsTheLinesShown) {
    write("Quintavelo/Deca/Banhos/Lista.txt", "Barras Deslizantes\r\nMisturadores\r\n");
    // Group 0 has no list file on this drive, so its box is answered. The lines shown for group 1
    // stay in the list.
    run(L"c:deca", {L"<tile pasta=0>", L"<tile pasta=1>", L"<answer ok>", L"<items subpasta>", L"<click cancel>"});
    ASSERT_EQ(seen.items.size(), 1u);
    EXPECT_EQ(seen.items[0], (std::vector<std::wstring>{L"Barras Deslizantes", L"Misturadores"}));
    EXPECT_EQ(events_with("Erro:\\n\\n\\tNão foi possível ler o arquivo de dados...").size(), 1u);
}

TEST_F(Libraries, GiroflexListsSkipCommentsAndKeepEmptyLines) {
    // Entries are cut to 34 characters: "Cadeira com um nome longo demais p" is 34. The empty line
    // stays as an empty entry, while the ';' line is dropped.
    write("Quintavelo/Giroflex/G1.txt", ";cadeiras\r\nCadeira 3030\r\n\r\nCadeira com um nome longo demais para a lista\r\n");
    write("Quintavelo/Giroflex/G3.txt", "Mesa 120\r\n");
    run(L"c:giroflex", {L"<items l1>", L"<items l2>", L"<items l3>", L"<click cancel>"});
    ASSERT_EQ(seen.items.size(), 3u);
    EXPECT_EQ(seen.items[0], (std::vector<std::wstring>{L"Cadeira 3030", L"", L"Cadeira com um nome longo demais p"}));
    // The second list's file is absent, which leaves that list empty without any box.
    EXPECT_TRUE(seen.items[1].empty());
    EXPECT_EQ(seen.items[2], std::vector<std::wstring>{L"Mesa 120"});
}

// Lists of the dialog file longer than the plug-in's tables: the choice is refused, not read
// past the table's end.
TEST_F(Libraries, DialogListsLongerThanTheBuiltInTablesAreRefused) {
    // Edits the first match in the installed dialog file and writes the result over the copy on
    // the temporary drive. The ASSERT inside the lambda returns only from the lambda.
    auto patch = [&](const char* file, const std::string& from, const std::string& to) {
        std::string text = read_installed(fs::path("Quintavelo") / "Dlg" / file);
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        write(fs::path("Quintavelo") / "Dlg" / file, text);
    };
    // Each list gains one entry past the end of the plug-in's table.
    patch("Telmora-003.dcl", "Turca\\nVersato\"", "Turca\\nVersato\\nNova\"");
    patch("Telmora-013.dcl", "DN 250  (25 cm)\"", "DN 250  (25 cm)\\nDN 300  (30 cm)\"");
    // Series index 14 is one past the 14 built-in series, so the choice is refused and the product
    // list stays empty. Accepting without a block gives the second box.
    run(L"c:celite", {L"<tile pastas=14>", L"<answer ok>", L"<items dwg>", L"<click accept>", L"<answer ok>",
                      L"<click cancel>"});
    ASSERT_EQ(seen.items.size(), 1u);
    EXPECT_TRUE(seen.items[0].empty());
    // The pipe drawing is copied so the pipe command can insert it after its refused choice.
    write("Quintavelo/Ti/Dwg/Tubo_Tigre.dxf", read_installed("Quintavelo/Ti/Dwg/Tubo_Tigre.dxf"));
    // Size 2 is chosen, then size 7, which the table lacks. After the box the command keeps size
    // 2, takes the two points, and an empty answer ends it.
    run(L"c:tu", {L"<tile 3=2>", L"<tile 3=7>", L"<answer ok>", L"<click accept>", L"0,0", L"100,0", L""});
    EXPECT_EQ(events_with("Esta série não consta da tabela de produtos da rotina").size(), 1u);
    EXPECT_EQ(events_with("Você deve selecionar um bloco antes de prosseguir").size(), 1u);
    EXPECT_EQ(events_with("Diâmetro não previsto na tabela da rotina").size(), 1u);
    // the pipe keeps the last size the table has: index 2, 7.55 cm
    auto inserts = events_with("\"args\":[\"_.INSERT\"");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_NE(inserts[0].find("\"100\",\"7.55\",\"0\""), std::string::npos) << inserts[0];
}

TEST_F(Libraries, MissingDialogFilesAndPipeDrawing) {
    // Two dialog files are removed. The first two commands fail to load their dialogs, and the
    // pipe command finds its dialog but not its drawing.
    fs::remove(drive / "Quintavelo" / "Dlg" / "Telmora-008.dcl");
    fs::remove(drive / "Quintavelo" / "Dlg" / "Telmora-019.dcl");
    run(L"c:deca", {});
    run(L"c:im10", {});
    run(L"c:tu", {});
    auto boxes = events_with("\"event\":\"msgbox\"");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].find("Erro:\\n\\n\\n\\tNão foi possível carregar o arquivo dcl desta rotina..."), std::string::npos);
    // Both dialog-load boxes carry the same text but different flags, which the test tells apart.
    EXPECT_NE(boxes[0].find("\"flags\":270352"), std::string::npos) << "error box";
    EXPECT_NE(boxes[1].find("Erro:\\n\\n\\n\\tNão foi possível carregar o arquivo dcl desta rotina..."), std::string::npos);
    EXPECT_NE(boxes[1].find("\"flags\":262192"), std::string::npos) << "warning box";
    // The third box comes from the pipe command, since its drawing was never written to this
    // drive.
    EXPECT_NE(boxes[2].find("Erro:\\n\\n\\tBloco Tubo_Tigre não foi encontrado...\\t"), std::string::npos);
}

}  // namespace
