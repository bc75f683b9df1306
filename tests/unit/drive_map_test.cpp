/*
 * Checks how DriveMap turns Windows-style paths into paths under local folders mapped to drive
 * letters, and how it turns local paths back. Each test gets a fresh temporary tree from SetUp.
 * Drive C holds a small project tree and two names that differ only in case. Drive D holds one
 * file, and an unmapped "outside" folder sits beside them. Lookups go through resolve, whose flag
 * tells reading from writing, and to_windows and find_file are checked against the same tree
 * before TearDown deletes it.
 */
#include "session/drive_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

using namespace qvhost;
namespace fs = std::filesystem;

namespace {

class DriveMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // A random number plus the process id gives each run its own folder, so parallel runs do
        // not share or delete each other's files.
        root_ = fs::temp_directory_path() / ("qv_drive_map_" + std::to_string(rd()) + "_" + std::to_string(::getpid()));
        c_ = root_ / "drive_c";
        // Dup/DUP.txt and Dup/Dup.txt differ only in case, so a case-blind lookup has two
        // candidates; the Ações entries check case folding of accented letters.
        for (const fs::path& f :
             {fs::path("Quintavelo/Dat/Comandos.dat"), fs::path("Quintavelo/Dat/qua.txt"),
              fs::path("Quintavelo/blo/Porta.dxf"), fs::path("Quintavelo/blo/Planta.dwg"),
              fs::path("Quintavelo/blo/Planta.dxf"), fs::path(u8"Ações/Relatório.txt"),
              fs::path("Dup/DUP.txt"), fs::path("Dup/Dup.txt")})
            touch(c_ / f);
        touch(root_ / "drive_d" / "X.txt");
        // Lies beside the drive folders but inside none, so the ".." tests can check that a drive
        // path never reaches it.
        touch(root_ / "outside" / "secret.txt");
        // One letter is given in lower case and the other in upper case; the tests use both C: and
        // c:, D: and d:, so letters match without regard to case.
        map_.set(L'c', c_);
        map_.set(L'D', root_ / "drive_d");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(root_, ec);
    }
    static void touch(const fs::path& p) {
        fs::create_directories(p.parent_path());
        // Writes one byte so that each file exists and is a regular file, not a folder.
        std::ofstream(p) << "x";
    }
    // The flag is false for entries that must exist and true for write targets, whose last
    // component may be missing while its folder must exist.
    std::optional<fs::path> read(const std::wstring& p) const { return map_.resolve(p, false); }
    std::optional<fs::path> write(const std::wstring& p) const { return map_.resolve(p, true); }

    fs::path root_, c_;
    DriveMap map_;
};

TEST_F(DriveMapTest, ResolvesIgnoringCaseAndSeparators) {
    const fs::path qua = c_ / "Quintavelo/Dat/qua.txt";
    // Each case pairs a Windows path with the exact on-disk path: mixed, doubled and backslash
    // separators, "." and "..", the drive-relative form C:name, accented names in another case,
    // and trailing slashes that name folders.
    const std::pair<const wchar_t*, fs::path> cases[] = {
        {L"C:/Quintavelo/Dat/Comandos.dat", c_ / "Quintavelo/Dat/Comandos.dat"},
        {L"c:\\QUINTAVELO\\dat\\COMANDOS.DAT", c_ / "Quintavelo/Dat/Comandos.dat"},
        {L"C:/Quintavelo\\Dat/QUA.txt", qua},
        {L"C://Quintavelo//Dat\\\\qua.txt", qua},
        {L"C:/Quintavelo/./Dat/../Dat/qua.txt", qua},
        {L"C:Quintavelo/Dat/qua.txt", qua},
        {L"C:/AÇÕES/relatório.TXT", c_ / fs::path(u8"Ações/Relatório.txt")},
        {L"c:/ações/RELATÓRIO.txt", c_ / fs::path(u8"Ações/Relatório.txt")},
        {L"d:/x.TXT", root_ / "drive_d/X.txt"},
        {L"C:/", c_},
        {L"C:/Quintavelo/Dat/", c_ / "Quintavelo/Dat"},
    };
    for (const auto& [win, local] : cases) {
        auto got = read(win);
        ASSERT_TRUE(got.has_value()) << testing::PrintToString(std::wstring(win));
        EXPECT_EQ(*got, local) << testing::PrintToString(std::wstring(win));
    }
}

TEST_F(DriveMapTest, ExactSpellingWinsThenNameOrder) {
    // When several entries match without case, the exact spelling is taken first. Otherwise the
    // first name in byte order wins, where upper-case D (0x44) comes before lower-case u (0x75).
    EXPECT_EQ(read(L"C:/Dup/Dup.txt"), c_ / "Dup/Dup.txt");
    EXPECT_EQ(read(L"C:/Dup/DUP.txt"), c_ / "Dup/DUP.txt");
    EXPECT_EQ(read(L"C:/Dup/dup.TXT"), c_ / "Dup/DUP.txt");  // "DUP.txt" sorts before "Dup.txt"
}

TEST_F(DriveMapTest, FailsForMissingOrInvalidPaths) {
    // Covers a missing file, a missing folder, the unmapped drive E, empty input, UNC paths in
    // both separator styles, a file used as a folder, and dropped accents, since Acoes must not
    // match Ações.
    for (const wchar_t* bad :
         {L"C:/Quintavelo/Dat/nada.txt", L"C:/Nada/qua.txt", L"E:/x.txt", L"", L"\\\\server\\share\\x.txt",
          L"//server/share/x.txt", L"C:/Quintavelo/Dat/qua.txt/x", L"C:/Acoes/Relatorio.txt"})
        EXPECT_FALSE(read(bad).has_value()) << testing::PrintToString(std::wstring(bad));
}

TEST_F(DriveMapTest, DotDotStaysInsideTheDrive) {
    // ".." at a drive's root stays at that root. The first two paths fail because secret.txt is
    // not in drive C, while the third and fourth climb to C's root and continue there.
    EXPECT_FALSE(read(L"C:/../outside/secret.txt").has_value());
    EXPECT_FALSE(read(L"C:\\..\\..\\outside\\secret.txt").has_value());
    EXPECT_EQ(read(L"C:/../Quintavelo/Dat/qua.txt"), c_ / "Quintavelo/Dat/qua.txt");
    EXPECT_EQ(write(L"C:/../../novo.txt"), c_ / "novo.txt");
}

TEST_F(DriveMapTest, WritingKeepsTheGivenSpellingOfTheLastComponent) {
    EXPECT_EQ(write(L"c:/quintavelo/DAT/Novo Arquivo.txt"), c_ / "Quintavelo/Dat/Novo Arquivo.txt");
    EXPECT_EQ(write(L"C:/ações/Nova.txt"), c_ / fs::path(u8"Ações/Nova.txt"));
    // Writing to a name that matches an existing file case-blindly reuses that file's spelling, so
    // no second file differing only in case is made.
    EXPECT_EQ(write(L"C:/Quintavelo/Dat/QUA.TXT"), c_ / "Quintavelo/Dat/qua.txt");  // an existing file keeps its name
    EXPECT_FALSE(write(L"C:/Quintavelo/Falta/novo.txt").has_value());               // missing folder
    EXPECT_FALSE(write(L"E:/novo.txt").has_value());
}

TEST_F(DriveMapTest, DwgIsServedByDxf) {
    // A .dwg name falls back to a .dxf of the same stem, both for reading and for writing. A real
    // .dwg is preferred, and when neither exists reading fails while writing keeps the .dwg name.
    EXPECT_EQ(read(L"C:/Quintavelo/BLO/porta.dwg"), c_ / "Quintavelo/blo/Porta.dxf");
    EXPECT_EQ(read(L"C:/Quintavelo/blo/PORTA.DWG"), c_ / "Quintavelo/blo/Porta.dxf");
    EXPECT_EQ(write(L"C:/Quintavelo/blo/porta.dwg"), c_ / "Quintavelo/blo/Porta.dxf");
    EXPECT_EQ(read(L"C:/Quintavelo/blo/planta.DWG"), c_ / "Quintavelo/blo/Planta.dwg");  // a real .dwg wins
    EXPECT_FALSE(read(L"C:/Quintavelo/blo/janela.dwg").has_value());
    EXPECT_EQ(write(L"C:/Quintavelo/blo/Janela.dwg"), c_ / "Quintavelo/blo/Janela.dwg");
    EXPECT_FALSE(read(L"C:/Quintavelo/blo/porta.dwgx").has_value());
}

TEST_F(DriveMapTest, RelativeAndLocalAbsolutePaths) {
    // Relative paths start from set_current_dir. From C:/Quintavelo, "../.." is still C:/, so
    // outside/secret.txt is not found and "../../../Quintavelo" comes back into the tree.
    map_.set_current_dir(c_ / "Quintavelo");
    EXPECT_EQ(read(L"dat/QUA.txt"), c_ / "Quintavelo/Dat/qua.txt");
    EXPECT_EQ(read(L"..\\ações\\relatório.txt"), c_ / fs::path(u8"Ações/Relatório.txt"));
    EXPECT_EQ(write(L"Dat/novo.txt"), c_ / "Quintavelo/Dat/novo.txt");
    EXPECT_FALSE(read(L"../../outside/secret.txt").has_value());  // stays on drive C
    EXPECT_EQ(read(L"../../../Quintavelo/Dat/qua.txt"), c_ / "Quintavelo/Dat/qua.txt");
    // outside every drive folder ".." climbs as usual
    map_.set_current_dir(root_ / "outside");
    // From root_/outside, which no drive covers, ".." reaches root_ itself, and x.txt still
    // resolves to X.txt by case.
    EXPECT_EQ(read(L"../drive_d/x.txt"), root_ / "drive_d/X.txt");
    // a rooted path without a drive is a local absolute path
    std::wstring local = (root_ / "OUTSIDE" / "Secret.TXT").wstring();
    EXPECT_EQ(read(local), root_ / "outside/secret.txt");
}

TEST_F(DriveMapTest, ToWindows) {
    // to_windows gives an upper-case letter, forward slashes and the on-disk spelling. It folds
    // "..", and it keeps a final name that does not exist yet.
    EXPECT_EQ(map_.to_windows(c_ / "Quintavelo/Dat/qua.txt"), L"C:/Quintavelo/Dat/qua.txt");
    EXPECT_EQ(map_.to_windows(c_ / fs::path(u8"Ações/Relatório.txt")), L"C:/Ações/Relatório.txt");
    EXPECT_EQ(map_.to_windows(c_ / "Quintavelo/Dat/../blo/Porta.dxf"), L"C:/Quintavelo/blo/Porta.dxf");
    EXPECT_EQ(map_.to_windows(c_ / "Quintavelo/Dat/ainda_nao.txt"), L"C:/Quintavelo/Dat/ainda_nao.txt");
    EXPECT_EQ(map_.to_windows(c_), L"C:/");
    EXPECT_EQ(map_.to_windows(root_ / "drive_d/X.txt"), L"D:/X.txt");
    // not in a drive: the local path itself
    std::wstring outside = map_.to_windows(root_ / "outside/secret.txt");
    EXPECT_EQ(outside, fs::weakly_canonical(root_ / "outside/secret.txt").generic_wstring());
    // the deepest drive wins
    map_.set(L'q', c_ / "Quintavelo");
    EXPECT_EQ(map_.to_windows(c_ / "Quintavelo/Dat/qua.txt"), L"Q:/Dat/qua.txt");
    // and resolve/to_windows agree
    auto p = read(L"q:/DAT/qua.TXT");
    ASSERT_TRUE(p);
    EXPECT_EQ(map_.to_windows(*p), L"Q:/Dat/qua.txt");
}

TEST_F(DriveMapTest, FindFile) {
    // Search folders are Windows paths in mixed case and separators, and Sld does not exist until
    // the file touched further down creates it.
    std::vector<std::wstring> dirs = {L"C:/Quintavelo/Sld", L"C:/Quintavelo/Dat", L"c:\\quintavelo\\BLO"};
    EXPECT_EQ(find_file(map_, L"QUA.TXT", dirs), c_ / "Quintavelo/Dat/qua.txt");
    EXPECT_EQ(find_file(map_, L"porta.dwg", dirs), c_ / "Quintavelo/blo/Porta.dxf");
    EXPECT_FALSE(find_file(map_, L"nada.txt", dirs).has_value());
    EXPECT_FALSE(find_file(map_, L"qua.txt", {}).has_value());
    EXPECT_FALSE(find_file(map_, L"", dirs).has_value());
    // a name with a drive or folder is resolved directly, not through the search folders
    EXPECT_EQ(find_file(map_, L"C:/Quintavelo/Dat/Comandos.dat", {}), c_ / "Quintavelo/Dat/Comandos.dat");
    map_.set_current_dir(c_ / "Quintavelo");
    EXPECT_EQ(find_file(map_, L"Dat/qua.txt", {L"C:/Quintavelo/blo"}), c_ / "Quintavelo/Dat/qua.txt");
    EXPECT_FALSE(find_file(map_, L"blo/qua.txt", dirs).has_value());
    // folders do not count as files
    EXPECT_FALSE(find_file(map_, L"Dat", {L"C:/Quintavelo"}).has_value());
    // earlier search folders win; local folders work too
    touch(c_ / "Quintavelo/Sld/qua.txt");
    // Sld comes first in dirs, so its new qua.txt now wins over the one in Dat.
    EXPECT_EQ(find_file(map_, L"qua.txt", dirs), c_ / "Quintavelo/Sld/qua.txt");
    EXPECT_EQ(find_file(map_, L"secret.txt", {(root_ / "outside").wstring()}), root_ / "outside/secret.txt");
}

}  // namespace
