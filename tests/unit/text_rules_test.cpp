/*
 * Table-driven checks of the host's text rules: wildcard matching with wcmatch, its compiled form
 * WildPattern and a case-folding variant, case mapping of single characters and strings, keyword
 * lists split into full words and abbreviations and matched against typed answers, and the
 * characters a one-line text shows once its %% codes are read. Each parameterised suite sends
 * every row of its Values list through one TEST_P body, so a new row is checked by every assertion
 * in that body. No state is shared between tests.
 */
#include "session/text_rules.h"

#include <gtest/gtest.h>

using namespace qvhost;

namespace {

// One row of the wildcard table: the text, the pattern and whether the whole text is expected to
// match.
struct MatchCase {
    const wchar_t* text;
    const wchar_t* pattern;
    bool expected;
};

class WcmatchTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WcmatchTable, Matches) {
    const MatchCase& c = GetParam();
    // Both strings go through PrintToString so that a failing row can be told apart from its
    // neighbours in the long table.
    EXPECT_EQ(wcmatch(c.text, c.pattern), c.expected) << "text \"" << testing::PrintToString(std::wstring(c.text))
                                                      << "\" pattern " << testing::PrintToString(std::wstring(c.pattern));
    // compiled once for many texts (selection filters): the same answers, and the upper-case
    // reading of the text without a copy
    WildPattern compiled(c.pattern);
    // The compiled pattern must give the same answer as wcmatch on every row, so a mismatch here
    // points at WildPattern rather than at the table.
    EXPECT_EQ(compiled.matches(c.text), c.expected) << "compiled, pattern " << testing::PrintToString(std::wstring(c.pattern));
    // matches_upper is compared with wcmatch on an upper-cased copy, not with c.expected: "Sala 1"
    // against "SALA*" is false as written but true here, because the upper-cased text reads "SALA
    // 1".
    EXPECT_EQ(compiled.matches_upper(c.text), wcmatch(to_upper(std::wstring(c.text)), c.pattern))
        << "upper, text " << testing::PrintToString(std::wstring(c.text));
}

// Each alternative after a comma must match the whole text, not a prefix. "TEX" therefore fails
// against "TEXT,MTEXT", and "" passes against "A," through the empty alternative after the comma.
// A backquote makes the next character literal, so "`*U12" accepts only the text "*U12". A leading
// ~ negates only its own alternative: "C" against "~A,~C" is true through "~A".
INSTANTIATE_TEST_SUITE_P(
    Wildcards, WcmatchTable,
    ::testing::Values(
        // alternatives
        MatchCase{L"TEXT", L"TEXT,MTEXT", true}, MatchCase{L"MTEXT", L"TEXT,MTEXT", true},
        MatchCase{L"ATEXT", L"TEXT,MTEXT", false}, MatchCase{L"TEX", L"TEXT,MTEXT", false},
        // case-sensitive, like the CAD function
        MatchCase{L"text", L"TEXT", false},
        // * as a wildcard and as a literal
        MatchCase{L"*U12", L"*U12", true}, MatchCase{L"XYZU12", L"*U12", true}, MatchCase{L"U12", L"*U12", true},
        MatchCase{L"*U12", L"`*U12", true}, MatchCase{L"XU12", L"`*U12", false}, MatchCase{L"U12", L"`*U12", false},
        // # digit, @ letter (accented too), . non-alphanumeric, ? anything
        MatchCase{L"A1", L"A#", true}, MatchCase{L"AB", L"A#", false}, MatchCase{L"A12", L"A#", false},
        MatchCase{L"Ação", L"@*", true}, MatchCase{L"Ébano", L"@*", true}, MatchCase{L"1abc", L"@*", false},
        MatchCase{L"", L"@*", false}, MatchCase{L"ç", L"@", true}, MatchCase{L"_", L"@", false},
        MatchCase{L"-x", L".?", true}, MatchCase{L" x", L".?", true}, MatchCase{L"ax", L".?", false},
        MatchCase{L"éx", L".?", false}, MatchCase{L"7x", L".?", false}, MatchCase{L"-", L".?", false},
        // negation
        MatchCase{L"planta.dxf", L"~*.dwg", true}, MatchCase{L"planta.dwg", L"~*.dwg", false},
        MatchCase{L"abc", L"~", true}, MatchCase{L"", L"~", false},
        MatchCase{L"~abc", L"`~*", true}, MatchCase{L"abc", L"`~*", false},
        MatchCase{L"a~b", L"a~b", true},  // '~' after the start is a plain character
        // negation applies per alternative
        MatchCase{L"A", L"~A,B", false}, MatchCase{L"B", L"~A,B", true}, MatchCase{L"C", L"~A,~C", true},
        // classes
        MatchCase{L"Bola", L"[A-C]*", true}, MatchCase{L"Dado", L"[A-C]*", false}, MatchCase{L"", L"[A-C]*", false},
        MatchCase{L"Bola", L"[~A]*", true}, MatchCase{L"Abc", L"[~A]*", false},
        MatchCase{L"x", L"[abx-z]", true}, MatchCase{L"c", L"[abx-z]", false},
        MatchCase{L"-", L"[a-]", true}, MatchCase{L"]", L"[]a]", true}, MatchCase{L"b", L"[]a]", false},
        MatchCase{L"m", L"[z-a]", true},  // a reversed range still spans its two ends
        MatchCase{L",", L"[,;]", true},   // a comma inside a class is a member, not a separator
        // escapes
        MatchCase{L",", L"`,", true}, MatchCase{L"", L"`,", false}, MatchCase{L"a,b", L"a`,b", true},
        MatchCase{L"#", L"`#", true}, MatchCase{L"1", L"`#", false}, MatchCase{L"`", L"`", true},
        // empty pattern and empty text
        // a literal prefix and a final star
        MatchCase{L"SALA 10", L"SALA*", true}, MatchCase{L"SALA", L"SALA*", true}, MatchCase{L"SAL", L"SALA*", false},
        MatchCase{L"XSALA", L"SALA*", false}, MatchCase{L"Sala 1", L"SALA*", false}, MatchCase{L"ÇA", L"Ç*", true},
        MatchCase{L"", L"", true}, MatchCase{L"a", L"", false}, MatchCase{L"", L"*", true},
        MatchCase{L"", L"?", false}, MatchCase{L"", L"A,", true},
        // malformed patterns degrade to literals
        MatchCase{L"[ab", L"[ab", true}, MatchCase{L"a", L"[ab", false}, MatchCase{L"[", L"[", true},
        // spaces are ordinary characters
        MatchCase{L"10 x 20 x 3 x 4 x 5 x 6", L"#* x #* x #* x #* x #* x #*", true},
        MatchCase{L"10 x 20 x 3", L"#* x #* x #* x #* x #* x #*", false},
        // a character beyond U+FFFF is one character, whatever the width of wchar_t
        MatchCase{L"a\U0001D11Eb", L"a?b", true}, MatchCase{L"a\U0001D11Eb", L"a??b", false},
        MatchCase{L"\U0001D11E", L"[\U0001D11Ex]", true}, MatchCase{L"\U0001D11F", L"[\U0001D11Ex]", false},
        MatchCase{L"\U0001D11F", L"[\U0001D100-\U0001D1FF]", true}, MatchCase{L"\U0001D11E", L"`\U0001D11E", true},
        MatchCase{L"\U0001D11E1", L".#", true}, MatchCase{L"x\U0001D11E\U0001D11Ey", L"*\U0001D11Ey", true},
        MatchCase{L"\U0001D11E\U0001D11E", L"\U0001D11E*", true}));

// The text is 2000 'a's and the pattern is 200 copies of "*a" followed by "b". With no b in the
// text, every way of placing the stars fails. The test only finishes promptly if failed star
// positions are not retried combinatorially. The second check, with the b appended, shows the
// pattern still matches when it can.
TEST(Wcmatch, BacktrackingStaysFastOnHostilePatterns) {
    std::wstring text(2000, L'a');
    std::wstring pattern;
    for (int i = 0; i < 200; ++i) pattern += L"*a";
    pattern += L"b";
    EXPECT_FALSE(wcmatch(text, pattern));
    EXPECT_TRUE(wcmatch(text + L"b", pattern));
}

// Case folding reaches accented letters and the ends of class ranges: "Texto" matches "[s-u]EXTO"
// because T folds into s–u, while "[a-c]*" stays false.
TEST(Wcmatch, NocaseVariantFoldsAccentedLetters) {
    EXPECT_TRUE(wcmatch_nocase(L"camada_ÁGUA", L"CAMADA_á*"));
    EXPECT_TRUE(wcmatch_nocase(L"Texto", L"[s-u]EXTO"));
    EXPECT_FALSE(wcmatch_nocase(L"Texto", L"[a-c]*"));
}

// Every pair is checked in both directions, so to_upper and to_lower must undo each other on these
// letters. The pairs come from Latin-1, extended Latin, Greek and Cyrillic.
TEST(CaseMapping, LatinAndAccentedPairs) {
    const std::pair<wchar_t, wchar_t> pairs[] = {
        {L'a', L'A'}, {L'z', L'Z'}, {L'á', L'Á'}, {L'ç', L'Ç'}, {L'ã', L'Ã'}, {L'é', L'É'}, {L'õ', L'Õ'},
        {L'ü', L'Ü'}, {L'þ', L'Þ'}, {L'ÿ', L'Ÿ'}, {L'œ', L'Œ'}, {L'š', L'Š'}, {L'ž', L'Ž'}, {L'ł', L'Ł'},
        {L'ā', L'Ā'}, {L'α', L'Α'}, {L'я', L'Я'}, {L'ё', L'Ё'}};
    for (auto [lo, up] : pairs) {
        EXPECT_EQ(to_upper(lo), up) << int(lo);
        EXPECT_EQ(to_lower(up), lo) << int(up);
    }
    // characters without a partner stay as they are
    for (wchar_t c : {L'ß', L'×', L'÷', L'1', L'_', L'µ', L'ı'}) {
        EXPECT_EQ(to_upper(c), c) << int(c);
        EXPECT_EQ(to_lower(c), c) << int(c);
    }
    // The string overloads map character by character: digits, spaces and º pass through, while Ç
    // and Ã are raised.
    EXPECT_EQ(to_upper(std::wstring(L"Ação nº 3")), L"AÇÃO Nº 3");
    EXPECT_EQ(to_lower(std::wstring(L"ÉPOCA ÚNICA")), L"época única");
}

TEST(CaseMapping, SameTextNocase) {
    EXPECT_TRUE(same_text_nocase(L"Fiação", L"FIAÇÃO"));
    EXPECT_TRUE(same_text_nocase(L"REDE_TELEFÔNICA", L"rede_telefônica"));
    EXPECT_TRUE(same_text_nocase(L"", L""));
    // Folding changes case only, so an unaccented spelling never equals an accented one.
    EXPECT_FALSE(same_text_nocase(L"Fiacao", L"Fiação"));  // accents are not stripped
    EXPECT_FALSE(same_text_nocase(L"abc", L"abcd"));
}

// ------------------------------------------------------------------ keywords

TEST(Keywords, AbbreviationsFromCapitals) {
    // The abbreviation is the run of leading capitals of each word. "MEtros" gives "ME" and
    // "Milímetros" gives "M", which is what lets the two be told apart.
    auto kw = parse_keywords(L"Milímetros Centímetros MEtros");
    ASSERT_EQ(kw.size(), 3u);
    EXPECT_EQ(kw[0].full, L"Milímetros");
    EXPECT_EQ(kw[0].abbrev, L"M");
    EXPECT_EQ(kw[1].abbrev, L"C");
    EXPECT_EQ(kw[2].abbrev, L"ME");

    // Runs of spaces before, between and after the words are skipped rather than producing empty
    // keywords.
    auto sn = parse_keywords(L"  Sim   Não ");
    ASSERT_EQ(sn.size(), 2u);
    EXPECT_EQ(sn[0].abbrev, L"S");
    EXPECT_EQ(sn[1].full, L"Não");
    EXPECT_EQ(sn[1].abbrev, L"N");

    // A comma gives an explicit abbreviation (LTYPE,LT gives LT), and a capital inside a word
    // counts (eXit gives X). A word with no capital uses the whole word as its abbreviation (sim
    // stays sim).
    auto mixed = parse_keywords(L"LTYPE,LT eXit sim");
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(mixed[0].full, L"LTYPE");
    EXPECT_EQ(mixed[0].abbrev, L"LT");
    EXPECT_EQ(mixed[1].abbrev, L"X");
    EXPECT_EQ(mixed[2].abbrev, L"sim");
    EXPECT_TRUE(parse_keywords(L"").empty());
}

// One row of the keyword table: the list as typed, the answer, and the full keyword expected back.
struct KwCase {
    const wchar_t* list;
    const wchar_t* answer;
    const wchar_t* expected;  // nullptr: no match
};

class KeywordTable : public ::testing::TestWithParam<KwCase> {};

TEST_P(KeywordTable, Matches) {
    const KwCase& c = GetParam();
    auto got = match_keyword(parse_keywords(c.list), c.answer);
    if (c.expected == nullptr) {
        // The streamed message is only evaluated when the expectation fails, that is when got
        // holds a value, so the dereference is reached only in that case.
        EXPECT_FALSE(got.has_value()) << testing::PrintToString(*got);
    } else {
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.expected);
    }
}

// An answer must be at least the abbreviation and at most the full word, with case ignored but
// accents kept. So "m" picks Milímetros rather than MEtros, "metro" picks MEtros, and
// "centímetrosx", "nao" and "" find nothing. Surrounding spaces and a leading underscore are
// dropped. After "_Yes No", the plain "s" resolves to the global keyword at Sim's position, while
// "_s" has no match among the global words.
INSTANTIATE_TEST_SUITE_P(
    Initget, KeywordTable,
    ::testing::Values(
        KwCase{L"Milímetros Centímetros MEtros", L"me", L"MEtros"},
        KwCase{L"Milímetros Centímetros MEtros", L"m", L"Milímetros"},
        KwCase{L"Milímetros Centímetros MEtros", L"mi", L"Milímetros"},
        KwCase{L"Milímetros Centímetros MEtros", L"MILÍMETROS", L"Milímetros"},
        KwCase{L"Milímetros Centímetros MEtros", L"metro", L"MEtros"},
        KwCase{L"Milímetros Centímetros MEtros", L"c", L"Centímetros"},
        KwCase{L"Milímetros Centímetros MEtros", L"centímetrosx", nullptr},
        KwCase{L"Milímetros Centímetros MEtros", L"x", nullptr},
        KwCase{L"MEtros Milímetros", L"m", L"Milímetros"},  // "m" is too short for MEtros
        KwCase{L"Sim Não", L"n", L"Não"}, KwCase{L"Sim Não", L"não", L"Não"}, KwCase{L"Sim Não", L"NÃO", L"Não"},
        KwCase{L"Sim Não", L"S", L"Sim"}, KwCase{L"Sim Não", L"", nullptr}, KwCase{L"Sim Não", L"  sim ", L"Sim"},
        KwCase{L"Sim Não", L"nao", nullptr},
        KwCase{L"Canto CEntral", L"c", L"Canto"}, KwCase{L"Canto CEntral", L"ce", L"CEntral"},
        KwCase{L"Canto CEntral", L"can", L"Canto"},
        KwCase{L"Circle Line Polyline", L"p", L"Polyline"},
        KwCase{L"LTYPE,LT", L"lt", L"LTYPE"}, KwCase{L"LTYPE,LT", L"lty", L"LTYPE"}, KwCase{L"LTYPE,LT", L"l", nullptr},
        KwCase{L"eXit", L"x", L"eXit"}, KwCase{L"eXit", L"exit", L"eXit"}, KwCase{L"eXit", L"e", nullptr},
        KwCase{L"sim", L"s", nullptr}, KwCase{L"sim", L"SIM", L"sim"},
        // underscored answers and global keywords
        KwCase{L"Sim Não", L"_Sim", L"Sim"},
        KwCase{L"Sim Não _Yes No", L"s", L"Yes"}, KwCase{L"Sim Não _Yes No", L"_n", L"No"},
        KwCase{L"Sim Não _Yes No", L"_s", nullptr}));

// What a one-line text shows of its %% codes, in the SVG picture and in qvcad's view alike.
TEST(ShownCharacters, PercentCodes) {
    // %%d, %%c and %%p show a sign each, %%u shows nothing, and %%065 is read as a decimal
    // character code giving A. Codes with nothing showable, such as 9, come out as a space, a tab
    // is shown as a space, and "%%%" leaves a single percent sign.
    const struct {
        const wchar_t* text;
        std::u32string shown;
    } cases[] = {
        {L"45%%d", U"45\u00B0"},          {L"%%c20", U"\u230020"},       {L"%%p0.5", U"\u00B10.5"},
        {L"%%uSala%%u", U"Sala"},         {L"%%065B", U"AB"},            {L"%%9", U" "},
        {L"%%55296", U" "},               {L"100%", U"100%"},            {L"%%%", U"%"},
        {L"a\tb", U"a b"},                {L"\U0001D11E", U"\U0001D11E"},
    };
    // The failure message carries the input's wchar_t count, which differs by wchar_t width for
    // the row holding a character beyond U+FFFF.
    for (const auto& c : cases) EXPECT_EQ(shown_characters(c.text), c.shown) << std::wstring(c.text).size();
}

}  // namespace
