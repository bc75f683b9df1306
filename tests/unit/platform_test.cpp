// The operating system's half of replacing a file whole (the Linux and the Windows halves answer
// to the same cases): a writer that fails keeps the old file, no temporary is left, names beyond
// ASCII reach the system unchanged, the reasons for a refusal are the system's.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using qvhost::sys::replace_file;

namespace {

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() /
               ("qv_replace_" + std::to_string(rd()) + "_" + std::to_string(qvhost::sys::process_id()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    static std::string bytes_of(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static auto writes(const std::string& text, bool answer = true) {
        return [=](std::FILE* f) { return std::fwrite(text.data(), 1, text.size(), f) == text.size() && answer; };
    }
    size_t entries() const {
        size_t n = 0;
        for (auto it = fs::directory_iterator(dir_); it != fs::directory_iterator(); ++it) ++n;
        return n;
    }
    fs::path dir_;
};

TEST_F(ReplaceFile, WritesNewAndReplacesOldWithNoTemporaryLeft) {
    // a name beyond ASCII, one character of it beyond U+FFFF (a surrogate pair on Windows)
    fs::path p = dir_ / qvhost::sys::path_from_utf8("Fia\xC3\xA7\xC3\xA3o \xF0\x9D\x84\x9E.dxf");
    std::string reason;
    ASSERT_TRUE(replace_file(p, writes("primeiro"), &reason)) << reason;
    EXPECT_EQ(bytes_of(p), "primeiro");
    ASSERT_TRUE(replace_file(p, writes("segundo, mais longo"), &reason)) << reason;
    EXPECT_EQ(bytes_of(p), "segundo, mais longo");
    ASSERT_TRUE(replace_file(p, writes(""), &reason)) << reason;
    EXPECT_EQ(bytes_of(p), "");
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(qvhost::sys::path_to_utf8(fs::directory_iterator(dir_)->path().filename()),
              "Fia\xC3\xA7\xC3\xA3o \xF0\x9D\x84\x9E.dxf");
}

TEST_F(ReplaceFile, AFailedWriterKeepsTheOldFile) {
    fs::path p = dir_ / "planta.dxf";
    ASSERT_TRUE(replace_file(p, writes("antigo"), nullptr));
    std::string reason;
    EXPECT_FALSE(replace_file(p, writes("metade", false), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(bytes_of(p), "antigo");
    EXPECT_EQ(entries(), 1u);

    // a first write that fails leaves no file at all
    EXPECT_FALSE(replace_file(dir_ / "novo.dxf", writes("x", false), nullptr));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplaceFile, RefusalsGiveTheReason) {
    fs::create_directories(dir_ / "pasta");
    std::string reason;
    EXPECT_FALSE(replace_file(dir_ / "pasta", writes("x"), &reason));  // a folder is in the way
    EXPECT_EQ(reason, std::strerror(EISDIR));
    EXPECT_TRUE(fs::is_directory(dir_ / "pasta"));

    reason.clear();
    EXPECT_FALSE(replace_file(dir_ / "falta" / "a.dxf", writes("x"), &reason));  // no such folder
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(fs::exists(dir_ / "falta"));
    EXPECT_EQ(entries(), 1u);
}

#if !defined(_WIN32)
TEST_F(ReplaceFile, KeepsThePermissionsOfTheFileItReplaces) {
    fs::path p = dir_ / "lista.txt";
    ASSERT_TRUE(replace_file(p, writes("a"), nullptr));
    ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
    ASSERT_TRUE(replace_file(p, writes("b"), nullptr));
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(bytes_of(p), "b");
}
#endif

}  // namespace
