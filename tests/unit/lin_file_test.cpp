/*
 * Checks the linetype-definition parser and its lookup. parse_lin turns text lines into
 * LinetypeDef records, each with a name, a description, a numeric pattern and any bracketed
 * complex elements. find_linetype then searches those records by name without regard to case. The
 * tests feed in inline lines and a shipped metric data file read through read_text_lines, then
 * check which definitions survive and what their fields hold.
 */
#include "io/lin_file.h"

#include <gtest/gtest.h>

#include "session/text_file.h"

using namespace qvhost;

namespace {

TEST(LinFile, ParsesDefinitions) {
    // The input mixes a comment, a blank line, padded fields, a lowercase pattern tag and
    // bracketed complex elements, and each star header followed by its pattern line yields one
    // definition.
    auto defs = parse_lin({
        L";; a comment",
        L"*DASHED,Dashed __ __ __",
        L"A,12.7,-6.35",
        L"",
        L"  *Hidden2 , Hidden (.5x) _ _ _  ",
        L"  a, 3.175 , -1.5875 ",
        L"*CONTINUOUS,Solid line ____",
        L"A,",
        L"*DOT",
        L"A,0,-6.35,",  // one trailing comma is tolerated
        L"*GAS,Gas line ---GAS---",
        L"A,.5,-.2,[\"GAS\",STANDARD,S=.1,R=0.0,X=-0.1,Y=-.05],-.25",
        L"*WEIRD,quoted bracket",
        L"A,1,[\"a],b\",STANDARD],-1",
    });
    // Six headers, each with a pattern line, give six definitions; the comment line and the blank
    // line give none.
    ASSERT_EQ(defs.size(), 6u);
    EXPECT_EQ(defs[0].name, L"DASHED");
    EXPECT_EQ(defs[0].description, L"Dashed __ __ __");
    EXPECT_EQ(defs[0].pattern, (std::vector<double>{12.7, -6.35}));
    // Length adds the magnitudes of the elements: 12.7 + |-6.35| = 19.05, so a negative gap counts
    // as positive length.
    EXPECT_DOUBLE_EQ(defs[0].length(), 19.05);

    // Spaces around the name, the description and the numbers are trimmed, and the lowercase a tag
    // is accepted like A.
    EXPECT_EQ(defs[1].name, L"Hidden2");
    EXPECT_EQ(defs[1].description, L"Hidden (.5x) _ _ _");
    EXPECT_EQ(defs[1].pattern, (std::vector<double>{3.175, -1.5875}));

    // A pattern line holding just "A," gives an empty pattern, which the metric-file test also
    // expects for CONTINUOUS.
    EXPECT_EQ(defs[2].name, L"CONTINUOUS");
    EXPECT_TRUE(defs[2].pattern.empty());

    // A header with no comma still parses, with an empty description, and the single trailing
    // comma after -6.35 adds no element.
    EXPECT_EQ(defs[3].name, L"DOT");
    EXPECT_EQ(defs[3].description, L"");
    EXPECT_EQ(defs[3].pattern, (std::vector<double>{0, -6.35}));

    // The bracketed element is kept out of the numeric pattern and stored verbatim in complex, so
    // the pattern is 0.5, -0.2, -0.25 in their original order.
    EXPECT_EQ(defs[4].pattern, (std::vector<double>{0.5, -0.2, -0.25}));
    ASSERT_EQ(defs[4].complex.size(), 1u);
    EXPECT_EQ(defs[4].complex[0], L"[\"GAS\",STANDARD,S=.1,R=0.0,X=-0.1,Y=-.05]");

    // Inside a quoted string a ] or a comma does not end the bracket, so the whole bracket stays
    // one complex element.
    EXPECT_EQ(defs[5].pattern, (std::vector<double>{1, -1}));
    EXPECT_EQ(defs[5].complex, (std::vector<std::wstring>{L"[\"a],b\",STANDARD]"}));
}

TEST(LinFile, MalformedDefinitionsAreDroppedAlone) {
    // Each bad definition is dropped on its own and parsing picks up at the next header; the
    // failures shown are a missing header or pattern, a non-numeric, empty, overflowing or doubly
    // signed element, an unclosed or stray bracket, an empty name and a missing comma after A.
    auto defs = parse_lin({
        L"A,1,-1",                   // pattern without header
        L"*NOPATTERN,never gets one",
        L"*BADNUM,x",
        L"A,1,abc",
        L"*EMPTYELEM,x",
        L"A,1,,-1",
        L"*UNCLOSED,x",
        L"A,1,[\"X\",STANDARD,-1",
        L"*,no name",
        L"A,1,-1",
        L"*STRAY,x",
        L"A,1,]",
        L"*INF,x",
        L"A,1e999,-1",
        L"*NOCOMMA,x",
        L"A1,-1",
        L"*GOOD,survives",
        L"garbage line",
        L"A,5,-5",
        L"*DOUBLESIGN,x",
        L"A,+-1",
        L"A,7,-7",                  // second pattern line for the same header: no header any more
    });
    // Only GOOD survives, and the garbage line between its header and its pattern does not
    // separate them.
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].name, L"GOOD");
    EXPECT_EQ(defs[0].pattern, (std::vector<double>{5, -5}));
    // Empty input gives no definitions.
    EXPECT_TRUE(parse_lin({}).empty());
}

TEST(LinFile, FindIgnoresCase) {
    // HIDDEN and hidden are both kept as separate definitions, so the lookup has to choose between
    // equal names.
    auto defs = parse_lin({L"*Fiação,a", L"A,1,-1", L"*HIDDEN,b", L"A,2,-2", L"*hidden,c", L"A,3,-3"});
    ASSERT_EQ(defs.size(), 3u);
    // Case folding goes beyond ASCII: the lowercase ç and ã in the stored name match the uppercase
    // letters asked for.
    const LinetypeDef* d = find_linetype(defs, L"FIAÇÃO");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->description, L"a");
    d = find_linetype(defs, L"Hidden");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->description, L"b");  // the first of equal names
    // Matching ignores case but still compares whole names, so HIDDEN2 matches neither Hidden nor
    // hidden.
    EXPECT_EQ(find_linetype(defs, L"HIDDEN2"), nullptr);
}

TEST(LinFile, ShippedMetricFileDefinesTheStandardLinetypes) {
    // read_text_lines returns an empty optional when the file cannot be read, so the ASSERT has to
    // come before the dereference.
    auto lines = read_text_lines(std::string(QV_SOURCE_DIR) + "/data/linetypes/ICADISO.LIN");
    ASSERT_TRUE(lines.has_value());
    auto defs = parse_lin(*lines);
    // Every listed name must exist and have a non-empty description, and every name except
    // CONTINUOUS needs at least one dash and one gap.
    for (const wchar_t* name : {L"CONTINUOUS", L"DASHED", L"DASHED2", L"DASHEDX2", L"HIDDEN", L"HIDDEN2", L"HIDDENX2",
                                L"CENTER", L"CENTER2", L"DASHDOT", L"DASHDOT2", L"DOT", L"PHANTOM", L"BORDER",
                                L"DIVIDE"}) {
        const LinetypeDef* d = find_linetype(defs, name);
        ASSERT_NE(d, nullptr) << testing::PrintToString(std::wstring(name));
        EXPECT_FALSE(d->description.empty());
        if (std::wstring(name) == L"CONTINUOUS") {
            EXPECT_TRUE(d->pattern.empty());
            continue;
        }
        ASSERT_GE(d->pattern.size(), 2u);
        EXPECT_GT(d->length(), 1.0);  // millimetres, not inches
        // a pattern starts with a dash (or dot) and alternates with gaps
        for (size_t i = 0; i < d->pattern.size(); ++i)
            EXPECT_EQ(d->pattern[i] < 0, i % 2 == 1) << testing::PrintToString(std::wstring(name)) << " element " << i;
    }
    // the half and double variants scale the base pattern
    EXPECT_DOUBLE_EQ(find_linetype(defs, L"HIDDEN2")->length() * 2, find_linetype(defs, L"HIDDEN")->length());
    // The check compares total lengths in both directions: HIDDEN2 doubled equals HIDDEN, and
    // DASHED doubled equals DASHEDX2.
    EXPECT_DOUBLE_EQ(find_linetype(defs, L"DASHEDX2")->length(), find_linetype(defs, L"DASHED")->length() * 2);
}

}  // namespace
