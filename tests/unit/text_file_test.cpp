/*
 * Checks the text helpers a session uses on files. CP1252 text is checked against a table of
 * single bytes and by a round trip of all 256 byte values, and characters with no byte become a
 * replacement character. UTF-8 decoding turns each bad byte into U+FFFD. read_text_lines splits on
 * any mix of CR, LF and CRLF, and reads CP1252 unless a UTF-8 byte order mark is present.
 * write_text_file_atomic writes CP1252 with CRLF after every line, and on failure it keeps the old
 * file and leaves no stray entries, which the tests check by counting what is in a private folder.
 */
#include "session/text_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include <csignal>
#include <sys/resource.h>

#include "qv/cp1252.h"

using namespace qvhost;
namespace fs = std::filesystem;

namespace {

TEST(Cp1252, DecodeTable) {
    const std::pair<unsigned char, wchar_t> table[] = {
        {0x41, L'A'},    {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x85, 0x2026},
        {0x8A, 0x0160},  {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090},
        {0x91, 0x2018},  {0x93, 0x201C}, {0x96, 0x2013}, {0x97, 0x2014}, {0x99, 0x2122}, {0x9C, 0x0153},
        {0x9D, 0x009D},  {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xBA, 0x00BA}, {0xC7, L'Ç'},   {0xE3, L'ã'},
        {0xE7, L'ç'},    {0xFF, L'ÿ'}};
    for (auto [byte, wc] : table) {
        std::string s(1, char(byte));
        EXPECT_EQ(qv_cp1252_decode(s), std::wstring(1, wc)) << int(byte);
        EXPECT_EQ(qv_cp1252_encode(std::wstring(1, wc)), s) << int(byte);
    }
}

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    std::wstring wide = qv_cp1252_decode(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(qv_cp1252_encode(wide), all);
}

TEST(Cp1252, UnrepresentableCharacters) {
    EXPECT_EQ(qv_cp1252_encode(L"Fiação €5"), std::string("Fia\xE7\xE3o \x80" "5"));
    // Characters outside CP1252 become '?' by default, or the character passed as the second
    // argument.
    EXPECT_EQ(qv_cp1252_encode(L"a\u65E5b\u0100"), "a?b?");
    EXPECT_EQ(qv_cp1252_encode(L"\u0080\u2603", '_'), "__");  // U+0080 is not one of the kept undefined bytes
}

TEST(Utf8, DecodeAndEncode) {
    std::wstring text = L"Fiação ✓ 𝄞";
    EXPECT_EQ(decode_utf8(encode_utf8(text)), text);
    EXPECT_EQ(encode_utf8(L"ç"), "\xC3\xA7");
    const std::pair<std::string, std::wstring> bad[] = {
        {"\xC0\xAF", L"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"a\xE3\x81", L"a\uFFFD\uFFFD"},          // truncated
        {"\xF5\x80\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xFF" "b", L"\uFFFDb"}};
    for (const auto& [in, out] : bad) EXPECT_EQ(decode_utf8(in), out);
}

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // A random number and the process id name the folder, so parallel test runs do not share
        // files.
        dir_ = fs::temp_directory_path() / ("qv_text_file_" + std::to_string(rd()) + "_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path put(const std::string& name, const std::string& bytes) {
        fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    static std::string bytes_of(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // This counts every entry in the folder, so a temporary file left by a write makes the count
    // too high.
    size_t entries() const { return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }
    fs::path dir_;
};

TEST_F(TextFileTest, ReadsLineEndsAndEncodings) {
    using Lines = std::vector<std::wstring>;
    // A final line end adds no empty line, but a line end that comes after another one does.
    // Without a byte order mark, bytes are read as CP1252; with one, as UTF-8, where a lone CP1252
    // byte becomes U+FFFD.
    const std::pair<std::string, Lines> cases[] = {
        {"a\r\nb\nc\rd", {L"a", L"b", L"c", L"d"}},
        {"a\r\nb\r\n", {L"a", L"b"}},
        {"a\r\n\r\n", {L"a", L""}},
        {"\n", {L""}},
        {"", {}},
        {"a\n\rb", {L"a", L"", L"b"}},  // LF then CR are two line ends
        {"Fia\xE7\xE3o\r\n\x93x\x94", {L"Fiação", L"\u201Cx\u201D"}},
        {"\xEF\xBB\xBF" "Fia\xC3\xA7\xC3\xA3o\r\nok", {L"Fiação", L"ok"}},
        {"\xEF\xBB\xBF" "a\xE7" "b", {L"a\uFFFDb"}},
    };
    int i = 0;
    for (const auto& [bytes, lines] : cases) {
        auto got = read_text_lines(put("f" + std::to_string(i++) + ".txt", bytes));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, lines) << testing::PrintToString(bytes);
    }
}

TEST_F(TextFileTest, ReadFailsForMissingFileOrFolder) {
    EXPECT_FALSE(read_text_lines(dir_ / "nada.txt").has_value());
    // A folder is rejected just as a missing file is.
    EXPECT_FALSE(read_text_lines(dir_).has_value());
}

TEST_F(TextFileTest, WritesCp1252WithCrLf) {
    fs::path p = dir_ / "out.txt";
    ASSERT_TRUE(write_text_file_atomic(p, {L"Fiação", L"", L"€ 5 日"}));
    // Every line ends in CRLF, including the last and the empty one, and the character with no
    // CP1252 byte becomes '?'.
    EXPECT_EQ(bytes_of(p), std::string("Fia\xE7\xE3o\r\n\r\n\x80 5 ?\r\n"));
    EXPECT_EQ(entries(), 1u);  // no temporary left behind

    // replacing keeps one file with the new content
    ASSERT_TRUE(write_text_file_atomic(p, {L"novo"}));
    EXPECT_EQ(bytes_of(p), "novo\r\n");
    auto back = read_text_lines(p);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, std::vector<std::wstring>{L"novo"});

    // An empty list gives an empty file, not a lone CRLF.
    ASSERT_TRUE(write_text_file_atomic(p, {}));
    EXPECT_EQ(bytes_of(p), "");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(TextFileTest, WriteFailureLeavesNothingBehind) {
    EXPECT_FALSE(write_text_file_atomic(dir_ / "falta" / "out.txt", {L"x"}));
    EXPECT_FALSE(fs::exists(dir_ / "falta"));
    fs::create_directories(dir_ / "pasta");
    EXPECT_FALSE(write_text_file_atomic(dir_ / "pasta", {L"x"}));  // a folder is in the way
    EXPECT_TRUE(fs::is_directory(dir_ / "pasta"));
    fs::path file = put("arquivo", "old");
    EXPECT_FALSE(write_text_file_atomic(file / "sub.txt", {L"x"}));  // parent is a file
    EXPECT_EQ(bytes_of(file), "old");
    // The two entries are the folder and the file made above, so none of the three failed writes
    // left anything, and none created the missing parent.
    EXPECT_EQ(entries(), 2u);
}

TEST_F(TextFileTest, FailedWriteKeepsTheOldFile) {
    // A file size limit makes the write itself fail half way, as a full disk would.
    fs::path p = put("dados.txt", "old\r\n");
    // 200 lines of 100 characters plus CRLF make 20,400 bytes, far past the 1000-byte limit set
    // below.
    std::vector<std::wstring> big(200, std::wstring(100, L'x'));
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which would end the test process. Ignoring it makes
    // the write fail with an error instead.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = write_text_file_atomic(p, big);
    // The limit and the handler are restored at once, before any expectation, so the reads that
    // follow and later tests are not limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(bytes_of(p), "old\r\n");
    EXPECT_EQ(entries(), 1u);
}

}  // namespace
