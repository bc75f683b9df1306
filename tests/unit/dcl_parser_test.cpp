// The DCL language: good files, broken files (with the line in the message), prototypes,
// @include and the text encodings of dialog files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "dcl/dcl.h"

namespace {

namespace fs = std::filesystem;

// Depth-first: the tile itself is checked before its children, which are searched in order, so the
// first match in that order is returned; nullptr when no tile in the tree has that key.
const qvdcl::TileDef* find_key(const qvdcl::TileDef& t, const std::wstring& key) {
    if (const qvdcl::Attr* a = t.attr(L"key"); a && a->text == key) return &t;
    for (const qvdcl::TileDef& c : t.children) {
        if (const qvdcl::TileDef* f = find_key(c, key)) return f;
    }
    return nullptr;
}

// Files on a drive C: that lives in a temporary folder.
class DclFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the process id and the test, so different tests and processes
        // use different folders; resolve below maps C: paths onto it.
        root_ = fs::temp_directory_path() / ("qv_dcl_parser_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Dlg");
        qvdcl::io().resolve = [this](const std::wstring& path) -> std::optional<fs::path> {
            std::wstring p = path;
            // Backslashes become slashes first, so both separators resolve alike; a path shorter
            // than three characters, not starting with C:/ or c:/, or whose local file is missing
            // is not resolved; C:/Dlg/main.dcl maps to root_/Dlg/main.dcl.
            for (wchar_t& c : p) c = c == L'\\' ? L'/' : c;
            if (p.size() < 3 || (p.compare(0, 3, L"C:/") != 0 && p.compare(0, 3, L"c:/") != 0)) return std::nullopt;
            fs::path local = root_ / fs::path(p.substr(3));
            if (!fs::exists(local)) return std::nullopt;
            return local;
        };
    }
    void TearDown() override {
        // The resolve callback captures this, so it is reset before the fixture goes; remove_all
        // takes an error_code so that a failed cleanup does not throw.
        qvdcl::reset_io();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void write(const std::string& name, const std::string& bytes) {
        // Binary mode writes the bytes unchanged, which the encoding test relies on.
        std::ofstream out(root_ / name, std::ios::binary);
        out << bytes;
    }
    fs::path root_;
};

// ---------------------------------------------------------------- broken files
struct Broken {
    // One refused file: a label for the trace, its text, the line the error must name and a piece
    // of the message.
    const char* what;
    const wchar_t* text;
    int line;
    const wchar_t* message_part;
};

const Broken kBroken[] = {
    {"missing semicolon", L"d : dialog {\n  label = \"x\"\n}\n", 3, L"expected ';'"},
    {"string not closed", L"d : dialog {\n  label = \"x;\n}\n", 2, L"string not closed"},
    {"comment not closed", L"// fine\n/* opened\n and never\n", 2, L"never closed"},
    {"unknown prototype", L"d : dialog {\n\n  : botao { key = \"a\"; }\n}\n", 3, L"unknown tile 'botao'"},
    {"unknown reference", L"d : dialog {\n  ok_canceled;\n}\n", 2, L"unknown tile 'ok_canceled'"},
    {"brace never closed", L"d : dialog {\n  : row {\n    : button { key = \"a\"; }\n  }\n", 5, L"never closed"},
    {"stray equals at top", L"\n= 3;\n", 2, L"expected a definition"},
    {"attribute at top", L"label = \"x\";\n", 1, L"expected ':'"},
    {"value missing", L"d : dialog {\n  label = ;\n}\n", 2, L"a value for 'label'"},
    {"name without colon", L"d dialog { }\n", 1, L"expected ':'"},
    {"tiles inside a button", L"d : dialog {\n  : button {\n    : text { label = \"x\"; }\n  }\n}\n", 2,
     L"cannot hold other tiles"},
    {"dialog inside a dialog", L"a : dialog { }\nb : dialog {\n  a;\n}\n", 3, L"dialog cannot be placed"},
    {"prototype cycle", L"a : b { }\nb : a { }\n", 1, L"refers to itself"},
    {"boolean expected", L"d : dialog {\n  : button {\n    fixed_width = 3;\n  }\n}\n", 3, L"true or false"},
    {"number expected", L"d : dialog {\n  : image { width = \"30\"; }\n}\n", 2, L"takes a number"},
    {"string expected", L"d : dialog {\n  : button { key = accept; }\n}\n", 2, L"quoted string"},
    {"bad alignment", L"d : dialog {\n  : button { alignment = middle; }\n}\n", 2, L"alignment"},
    {"unknown directive", L"@import \"x.dcl\"\n", 1, L"unknown directive"},
    {"malformed number", L"d : dialog {\n  width = 12abc;\n}\n", 2, L"malformed number"},
    {"control character", L"d : dialog {\n\x01\n}\n", 2, L"control character"},
    {"include without name", L"@include base;\n", 1, L"quoted file name"},
};

TEST(DclParser, BrokenFilesNameFileAndLine) {
    for (const Broken& b : kBroken) {
        SCOPED_TRACE(b.what);
        qvdcl::LoadResult r = qvdcl::parse_dcl(b.text, L"C:/Quintavelo/Dlg/x.dcl");
        ASSERT_EQ(r.module, nullptr);
        EXPECT_EQ(r.error_line, b.line);
        EXPECT_EQ(r.error_file, L"C:/Quintavelo/Dlg/x.dcl");
        EXPECT_NE(r.message.find(b.message_part), std::wstring::npos) << qvhost::to_utf8(r.error);
        // rfind from position 0 tests for a prefix: the full error must begin with the file name
        // and the line.
        EXPECT_EQ(r.error.rfind(L"C:/Quintavelo/Dlg/x.dcl, line " + std::to_wstring(b.line) + L": ", 0), 0u)
            << qvhost::to_utf8(r.error);
    }
}

// Every cut of a good file is either still good or refused with a line inside the file.
TEST(DclParser, TruncatedFilesNeverCrash) {
    const std::wstring good =
        L"/* header */ setup : dialog { label = \"Unidades\"; // title\n"
        L"  : boxed_radio_column { label = \"Unidade\"; key = \"u\";\n"
        L"    : radio_button { key = \"10.0\"; label = \"Mil\\u00edmetros\"; value = \"1\"; }\n"
        L"    : radio_button { key = \"1.0\"; label = \"Cent\"; }\n  }\n"
        L"  : edit_box { key = \"prof\"; edit_width = 6; width = 12.5; }\n  ok_cancel;\n}\n";
    // A text with k newlines has k+1 lines, the last possibly empty, so an error reported at the
    // very end is still within range.
    int lines = 1 + int(std::count(good.begin(), good.end(), L'\n'));
    // n runs from 0 to the full size, covering the empty text and the whole file; a cut may be
    // accepted, and only a refusal must name a line within the file.
    for (size_t n = 0; n <= good.size(); ++n) {
        qvdcl::LoadResult r = qvdcl::parse_dcl(good.substr(0, n), L"t.dcl");
        if (!r.module) {
            EXPECT_GE(r.error_line, 1);
            EXPECT_LE(r.error_line, lines);
        }
    }
    EXPECT_NE(qvdcl::parse_dcl(good, L"t.dcl").module, nullptr);
}

TEST(DclParser, HostileNestingAndExpansionAreRefused) {
    std::wstring deep = L"d : dialog {\n";
    // The 200 rows are opened and never closed; the refusal must name the depth, not the missing
    // braces.
    for (int i = 0; i < 200; ++i) deep += L": row {\n";
    qvdcl::LoadResult r = qvdcl::parse_dcl(deep, L"deep.dcl");
    ASSERT_EQ(r.module, nullptr);
    EXPECT_NE(r.message.find(L"nested too deeply"), std::wstring::npos);

    // Each level doubles the tiles: 2^20 spacers would be built without a bound.
    std::wstring wide = L"t0 : spacer { }\n";
    // Each t_i holds two t_(i-1), so t20 expands to 2^20 = 1,048,576 spacers; none of them is
    // placed in a dialog, yet the file is refused for its size.
    for (int i = 1; i <= 20; ++i) {
        wide += L"t" + std::to_wstring(i) + L" : column { t" + std::to_wstring(i - 1) + L"; t" +
                std::to_wstring(i - 1) + L"; }\n";
    }
    r = qvdcl::parse_dcl(wide, L"wide.dcl");
    ASSERT_EQ(r.module, nullptr);
    EXPECT_NE(r.message.find(L"too large"), std::wstring::npos);
}

// --------------------------------------------------------------------- good files
TEST(DclParser, AttributesOfEveryType) {
    qvdcl::LoadResult r = qvdcl::parse_dcl(
        L"// line comment\n"
        L"d : dialog { /* block\n comment */ label = \"Tab\\there \\\"q\\\" back\\\\slash\\nnew\";\n"
        L"  : edit_box { key = \"Sala 1.ção/x\"; width = 20; aspect_ratio = 1.5; height = -2; is_enabled = FALSE;\n"
        L"               alignment = centered; meu_atributo = \"livre\"; cor = dialog_line; action = \"(done_dialog 2)\"; }\n"
        L"}\n",
        L"a.dcl");
    ASSERT_NE(r.module, nullptr) << qvhost::to_utf8(r.error);
    const qvdcl::TileDef* d = r.module->find(L"d");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, L"dialog");
    // The escapes for tab, quote, backslash and newline in the label are decoded to those
    // characters.
    EXPECT_EQ(d->attr(L"label")->text, L"Tab\there \"q\" back\\slash\nnew");
    const qvdcl::TileDef* e = find_key(*d, L"Sala 1.ção/x");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, L"edit_box");
    EXPECT_EQ(e->line, 4);
    struct Expect {
        const wchar_t* name;
        qvdcl::Attr::Type type;
        const wchar_t* text;
    } expected[] = {
        {L"width", qvdcl::Attr::Integer, L"20"},       {L"aspect_ratio", qvdcl::Attr::Real, L"1.5"},
        {L"height", qvdcl::Attr::Integer, L"-2"},      {L"is_enabled", qvdcl::Attr::Bool, L"false"},
        {L"alignment", qvdcl::Attr::Keyword, L"centered"}, {L"meu_atributo", qvdcl::Attr::String, L"livre"},
        {L"cor", qvdcl::Attr::Keyword, L"dialog_line"}, {L"action", qvdcl::Attr::String, L"(done_dialog 2)"},
    };
    // Integers keep their sign, FALSE is stored as lower-case false, and attributes that no tile
    // defines get a type from their value: a quoted string or a bare keyword.
    for (const Expect& x : expected) {
        SCOPED_TRACE(qvhost::to_utf8(x.name));
        const qvdcl::Attr* a = e->attr(x.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->type, x.type);
        EXPECT_EQ(a->text, x.text);
    }
    // Only d is a dialog; the edit_box is not listed.
    EXPECT_EQ(r.module->dialogs, std::vector<std::wstring>{L"d"});
    // Names of tiles and of attributes may hold non-ASCII letters.
    r = qvdcl::parse_dcl(L"configuração : dialog { ação_própria = 1; }", L"b.dcl");
    ASSERT_NE(r.module, nullptr) << qvhost::to_utf8(r.error);
    EXPECT_NE(r.module->find(L"configuração")->attr(L"ação_própria"), nullptr);
}

TEST(DclParser, PrototypesAndInheritance) {
    qvdcl::LoadResult r = qvdcl::parse_dcl(
        L"d : dialog {\n"
        L"  : botao_unidade { key = \"mm\"; label = \"Milímetros\"; }\n"  // used before it is defined
        L"  : botao_unidade : largo { key = \"cm\"; }\n"                  // two prototypes
        L"  grupo;\n"
        L"  ok_cancel_help_errtile;\n"
        L"}\n"
        L"botao_unidade : radio_button { width = 12; label = \"?\"; is_tab_stop = true; }\n"
        L"largo : button { width = 30; fixed_width = true; }\n"
        L"grupo : boxed_column { label = \"G\"; : text { key = \"t1\"; } }\n",
        L"p.dcl");
    ASSERT_NE(r.module, nullptr) << qvhost::to_utf8(r.error);
    const qvdcl::TileDef& d = *r.module->find(L"d");
    const qvdcl::TileDef* mm = find_key(d, L"mm");
    ASSERT_NE(mm, nullptr);
    EXPECT_EQ(mm->kind, L"radio_button");
    EXPECT_EQ(mm->attr(L"width")->text, L"12");
    // mm's own label replaces the prototype's ?, while width 12 comes from a prototype defined
    // after its use.
    EXPECT_EQ(mm->attr(L"label")->text, L"Milímetros");
    const qvdcl::TileDef* cm = find_key(d, L"cm");
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->kind, L"radio_button");           // the first prototype gives the kind
    EXPECT_EQ(cm->attr(L"width")->text, L"30");       // a later prototype overrides an earlier one
    // cm sets no label, so it keeps the ? of its first prototype.
    EXPECT_EQ(cm->attr(L"label")->text, L"?");
    EXPECT_NE(cm->attr(L"fixed_width"), nullptr);
    const qvdcl::TileDef* t1 = find_key(d, L"t1");
    ASSERT_NE(t1, nullptr);
    // The four keys come from ok_cancel_help_errtile, expanded in place together with their
    // attributes.
    for (const wchar_t* key : {L"accept", L"cancel", L"help", L"error"}) {
        EXPECT_NE(find_key(d, key), nullptr) << qvhost::to_utf8(key);
    }
    EXPECT_TRUE(find_key(d, L"cancel")->attr(L"is_cancel") != nullptr);
    EXPECT_EQ(find_key(d, L"accept")->attr(L"is_default")->text, L"true");
}

TEST(DclParser, StandardDefinitions) {
    // Even an empty file yields a module that holds the standard definitions.
    qvdcl::LoadResult r = qvdcl::parse_dcl(L"", L"empty.dcl");
    ASSERT_NE(r.module, nullptr);
    struct Std {
        const wchar_t* name;
        std::vector<const wchar_t*> keys;
    } table[] = {
        {L"ok_only", {L"accept"}},
        {L"ok_cancel", {L"accept", L"cancel"}},
        {L"ok_cancel_help", {L"accept", L"cancel", L"help"}},
        {L"ok_cancel_help_errtile", {L"accept", L"cancel", L"help", L"error"}},
        {L"errtile", {L"error"}},
    };
    for (const Std& s : table) {
        const qvdcl::TileDef* d = r.module->find(s.name);
        ASSERT_NE(d, nullptr) << qvhost::to_utf8(s.name);
        for (const wchar_t* key : s.keys) EXPECT_NE(find_key(*d, key), nullptr) << qvhost::to_utf8(key);
    }
    for (const wchar_t* name : {L"spacer", L"spacer_0", L"spacer_1", L"default_button", L"retirement_button",
                                L"text_part", L"paragraph", L"concatenation", L"boxed_radio_row", L"slider"}) {
        // Each name may be either a definition in the module or a primitive kind; either one
        // passes.
        EXPECT_TRUE(r.module->find(name) || qvdcl::is_primitive_kind(name)) << qvhost::to_utf8(name);
    }
    EXPECT_EQ(r.module->find(L"spacer_1")->attr(L"width")->text, L"1");
    // Files may replace a standard definition for themselves.
    r = qvdcl::parse_dcl(L"ok_cancel : row { : button { key = \"sim\"; } }", L"own.dcl");
    ASSERT_NE(r.module, nullptr);
    // The module's ok_cancel is the file's own, so the key sim is found in it.
    EXPECT_NE(find_key(*r.module->find(L"ok_cancel"), L"sim"), nullptr);
}

// ------------------------------------------------------------------ files
TEST_F(DclFiles, IncludeRelativeToTheIncludingFile) {
    write("Dlg/comum.dcl", "botao_largo : button { width = 20; }\nhelper : dialog { label = \"H\"; ok_only; }\n");
    write("Dlg/main.dcl", "@include \"comum.dcl\"\nd : dialog {\n  : botao_largo { key = \"b\"; }\n}\n");
    // The name in @include resolves next to the including file, so comum.dcl becomes
    // C:/Dlg/comum.dcl.
    qvdcl::LoadResult r = qvdcl::load_dcl_file(L"C:/Dlg/main.dcl");
    ASSERT_NE(r.module, nullptr) << qvhost::to_utf8(r.error);
    const qvdcl::TileDef* b = find_key(*r.module->find(L"d"), L"b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->attr(L"width")->text, L"20");
    EXPECT_NE(r.module->find(L"helper"), nullptr);  // included dialogs can be opened too
}

TEST_F(DclFiles, IncludeFailures) {
    write("Dlg/broken.dcl", "x : button {\n  key = \"a\"\n}\n");
    write("Dlg/a.dcl", "\n@include \"broken.dcl\"\n");
    write("Dlg/missing.dcl", "d : dialog { }\n\n@include \"nao_existe.dcl\"\n");
    // The file includes itself by a full path written in other letter case; the expected error
    // says it includes itself, not that a file is missing.
    write("Dlg/self.dcl", "@include \"C:/Dlg/SELF.dcl\"\n");
    struct Case {
        const wchar_t* file;
        const wchar_t* error_file;
        int line;
        const wchar_t* part;
    } cases[] = {
        {L"C:/Dlg/a.dcl", L"C:/Dlg/broken.dcl", 3, L"expected ';'"},  // the error is in the included file
        {L"C:/Dlg/missing.dcl", L"C:/Dlg/missing.dcl", 3, L"nao_existe.dcl"},
        {L"C:/Dlg/self.dcl", L"C:/Dlg/self.dcl", 1, L"includes itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qvhost::to_utf8(c.file));
        qvdcl::LoadResult r = qvdcl::load_dcl_file(c.file);
        ASSERT_EQ(r.module, nullptr);
        // not_found is false for all three and true when the top file itself is missing, as
        // none.dcl below shows.
        EXPECT_FALSE(r.not_found);
        EXPECT_EQ(r.error_file, c.error_file);
        EXPECT_EQ(r.error_line, c.line);
        EXPECT_NE(r.message.find(c.part), std::wstring::npos) << qvhost::to_utf8(r.error);
    }
    qvdcl::LoadResult r = qvdcl::load_dcl_file(L"C:/Dlg/none.dcl");
    EXPECT_EQ(r.module, nullptr);
    EXPECT_TRUE(r.not_found);
}

TEST_F(DclFiles, WindowsLatinAndUtf8WithMark) {
    // "Opção €" in Windows-1252, and the same text in UTF-8 after a byte-order mark.
    write("Dlg/w.dcl", "d : dialog { label = \"Op\xE7\xE3o \x80\"; : button { key = \"n\xBA\"; } }\n");
    write("Dlg/u.dcl", "\xEF\xBB\xBF" "d : dialog { label = \"Op\xC3\xA7\xC3\xA3o \xE2\x82\xAC\"; : button { key = \"n\xC2\xBA\"; } }\n");
    // Both files must yield the same label and key; only the byte-order mark and the byte encoding
    // differ.
    for (const wchar_t* file : {L"C:/Dlg/w.dcl", L"C:/Dlg/u.dcl"}) {
        SCOPED_TRACE(qvhost::to_utf8(file));
        qvdcl::LoadResult r = qvdcl::load_dcl_file(file);
        ASSERT_NE(r.module, nullptr) << qvhost::to_utf8(r.error);
        const qvdcl::TileDef* d = r.module->find(L"d");
        EXPECT_EQ(d->attr(L"label")->text, L"Opção €");
        EXPECT_NE(find_key(*d, L"nº"), nullptr);
    }
    // The decoder can be called on bytes directly; here two bytes that are not valid UTF-8 map to
    // U+201C and U+201D.
    EXPECT_EQ(qvdcl::decode_dcl_bytes("\x93" "a" "\x94"), L"\u201Ca\u201D");
}

}  // namespace
