// Text beyond U+FFFF through every conversion of the host, with wchar_t of either width (a
// surrogate pair on Windows, one unit on Linux): the literals below are whichever the compiler
// makes, the bytes are fixed.
#include <gtest/gtest.h>

#include "session/session.h"
#include "session/text_file.h"
#include "qv/cp1252.h"
#include "qv/wide.h"

using namespace qvhost;

namespace {

const std::string kClefUtf8 = "\xF0\x9D\x84\x9E";  // U+1D11E

TEST(WideText, CodePointsBeyondTheBasicPlane) {
    std::wstring built;
    qv_wide_append(built, 0x1D11E);
    EXPECT_EQ(built, std::wstring(L"𝄞"));
    EXPECT_EQ(built.size(), sizeof(wchar_t) == 2 ? 2u : 1u);
    size_t i = 0;
    EXPECT_EQ(qv_wide_next(built, i), char32_t(0x1D11E));
    EXPECT_EQ(i, built.size());
    EXPECT_EQ(qv_wide_length(L"a𝄞ç"), 3u);
    // a unit that is no character reads and writes as U+FFFD
    std::wstring lone(1, wchar_t(0xD834));
    i = 0;
    EXPECT_EQ(qv_wide_next(lone + L"x", i), char32_t(0xFFFD));
    std::wstring out;
    qv_wide_append(out, 0x110000);
    EXPECT_EQ(out, L"\uFFFD");
}

TEST(WideText, FixedBuffersTakeWholeCharacters) {
    const std::wstring text = L"a𝄞b";  // a, the clef (two units on Windows), b
    const size_t clef = sizeof(wchar_t) == 2 ? 2 : 1;
    // {units the buffer has room for, units it takes}
    const std::pair<size_t, size_t> cases[] = {
        {0, 0}, {1, 1}, {2, clef == 2 ? 1 : 2}, {1 + clef, 1 + clef}, {2 + clef, 2 + clef}, {99, 2 + clef}};
    for (auto [room, kept] : cases) EXPECT_EQ(qv_wide_cut(text, room), kept) << room;
    // a lone high surrogate at the end is no pair: kept as it is
    const std::wstring lone = std::wstring(L"a") + wchar_t(0xD834) + L"b";
    EXPECT_EQ(qv_wide_cut(lone, 2), 2u);
}

TEST(WideText, Conversions) {
    const std::wstring text = L"a𝄞b";
    const std::string utf8 = "a" + kClefUtf8 + "b";
    EXPECT_EQ(encode_utf8(text), utf8);
    EXPECT_EQ(decode_utf8(utf8), text);
    EXPECT_EQ(to_utf8(text), utf8);
    EXPECT_EQ(from_utf8(utf8), text);
    EXPECT_EQ(json_quote(text), "\"" + utf8 + "\"");
    // Windows-1252 has no such character: one replacement for it, not one for each half
    EXPECT_EQ(qv_cp1252_encode(text), "a?b");
    EXPECT_EQ(qv_cp1252_encode(L"€𝄞", '_'), "\x80_");
}

TEST(WideText, LoneSurrogatesBecomeReplacementCharacters) {
    // the transcript and the files stay valid UTF-8 whatever a plug-in hands over
    const std::wstring lone = std::wstring(L"x") + wchar_t(0xDC00) + L"y";
    const std::string replaced = "x\xEF\xBF\xBDy";
    EXPECT_EQ(encode_utf8(lone), replaced);
    EXPECT_EQ(json_quote(lone), "\"" + replaced + "\"");
    EXPECT_EQ(qv_cp1252_encode(lone), "x?y");
}

}  // namespace
