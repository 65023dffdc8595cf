/*
 * Checks how FileUtils turns names into paths, reads files and picks its writable and resource
 * directories. The fixture builds a throwaway tree and points the shared FileUtils instance at it,
 * so each test starts with an empty search list and states its own. The look-up tests write files
 * whose bytes name the folder they lie in, so the content read back tells which copy was found.
 * The default writable path and the resource root are checked through static functions, from
 * tables of cases.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "support/ScopedEnvironment.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;

// Runs each test on a fresh resource root in a temporary directory and puts the shared FileUtils back.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, and
        // afterwards it holds the name of the directory made.
        std::string pattern = (fs::temp_directory_path() / "kavo-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        root_ = dir_ / "res";
        fs::create_directory(root_);
        // The old settings have to be read before the two setters below replace them, since
        // TearDown puts back exactly these values.
        savedRoot_ = files().resourceRoot();
        savedSearchPaths_ = files().searchPaths();
        files().setResourceRoot(root_.string());
        files().setSearchPaths({});
    }
    void TearDown() override {
        files().setResourceRoot(savedRoot_);
        files().setSearchPaths(savedSearchPaths_);
        files().setWritablePath("");
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static FileUtils& files() { return FileUtils::instance(); }
    // Writes `bytes` to `path`, creating its directories.
    static void writeFile(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete when the function returns. Binary mode keeps line ends as given.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path dir_;
    fs::path root_;
    std::string savedRoot_;
    std::vector<std::string> savedSearchPaths_;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderBeforeTheRoot) {
    // a.txt lies in all three places, b.txt only in the second folder and the root has the only
    // c.txt, so each name stops at a different step of the search.
    writeFile(root_ / "a.txt", "root");
    writeFile(root_ / "c.txt", "root");
    writeFile(root_ / "first/a.txt", "first");
    writeFile(root_ / "second/a.txt", "second");
    writeFile(root_ / "second/b.txt", "second");
    files().addSearchPath("first");
    files().addSearchPath("second/");

    EXPECT_EQ(files().fullPathForFilename("a.txt"), (root_ / "first/a.txt").string());
    EXPECT_EQ(files().fullPathForFilename("b.txt"), (root_ / "second/b.txt").string());
    EXPECT_EQ(files().fullPathForFilename("c.txt"), (root_ / "c.txt").string());
    EXPECT_EQ(files().readWholeFile("a.txt"), "first");

    // The same name was looked up under the old order, so an answer remembered across the change
    // would show here as "first".
    files().setSearchPaths({"second", "first"});
    EXPECT_EQ(files().readWholeFile("a.txt"), "second");
    files().setSearchPaths({});
    EXPECT_EQ(files().readWholeFile("a.txt"), "root");
}

TEST_F(FileUtilsTest, NamesWithFoldersResolveBelowEachSearchPath) {
    writeFile(root_ / "en.lproj/sub/x.png", "en");
    files().addSearchPath("en.lproj");
    EXPECT_EQ(files().fullPathForFilename("sub/x.png"), (root_ / "en.lproj/sub/x.png").string());
}

// Paths are stored with a closing slash and compared in that form: "first" equals the stored
// "first/" and is dropped. Setting {"b", "a", "b/"} likewise leaves two entries, with b still in
// front.
TEST_F(FileUtilsTest, AddingASearchPathAgainKeepsItsFirstPlace) {
    files().addSearchPath("first/");
    files().addSearchPath("second");
    files().addSearchPath("first");
    EXPECT_EQ(files().searchPaths(), (std::vector<std::string>{"first/", "second/"}));
    files().setSearchPaths({"b", "a", "b/"});
    EXPECT_EQ(files().searchPaths(), (std::vector<std::string>{"b/", "a/"}));
}

TEST_F(FileUtilsTest, AbsoluteSearchPathIsNotTakenBelowTheRoot) {
    const fs::path outside = dir_ / "outside";
    writeFile(outside / "o.txt", "outside");
    files().addSearchPath(outside.string());
    EXPECT_EQ(files().fullPathForFilename("o.txt"), (outside / "o.txt").string());
}

TEST_F(FileUtilsTest, EmptySearchPathStandsForTheRoot) {
    // The root is otherwise tried last. Here it has an entry ahead of "later", so its copy must
    // win although both exist.
    writeFile(root_ / "a.txt", "root");
    writeFile(root_ / "later/a.txt", "later");
    files().setSearchPaths({"", "later"});
    EXPECT_EQ(files().readWholeFile("a.txt"), "root");
}

TEST_F(FileUtilsTest, AbsoluteNamesAreUsedAsTheyAre) {
    const fs::path outside = dir_ / "outside/abs.txt";
    writeFile(outside, "abs");
    // A decoy: relative_path() drops the leading slash, so this file sits exactly where a plain
    // joining of search path and absolute name would look.
    writeFile(root_ / "first" / outside.relative_path(), "must not be found");
    files().addSearchPath("first");

    EXPECT_EQ(files().fullPathForFilename(outside.string()), outside.string());
    EXPECT_EQ(files().readWholeFile(outside.string()), "abs");
    // An absolute name still has to be an existing file: a missing one and a directory both give
    // an empty path.
    EXPECT_EQ(files().fullPathForFilename((dir_ / "outside/none.txt").string()), "");
    EXPECT_EQ(files().fullPathForFilename((dir_ / "outside").string()), "");
}

TEST_F(FileUtilsTest, MissingFilesAndFoldersAreNotFound) {
    fs::create_directories(root_ / "first/folder");
    files().addSearchPath("first");
    // "folder" is a directory below the search path and "first" one below the root. Both exist on
    // disk, so a check for mere existence would wrongly accept them.
    for (const std::string name : {"none.txt", "folder", "first", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files().fullPathForFilename(name), "");
        EXPECT_FALSE(files().isFileExist(name));
        EXPECT_EQ(files().readWholeFile(name), std::nullopt);
    }
}

TEST_F(FileUtilsTest, ReadWholeFileKeepsEveryByte) {
    std::string bytes;
    for (int round = 0; round < 3; ++round)
        for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
    // The s suffix keeps the two closing zero bytes, which a plain C string would lose. With the
    // three rounds of 256 values this makes 773 bytes, among them line ends and 0x1A, which text
    // modes may alter.
    bytes += "\r\n\x1a\0\0"s;
    writeFile(root_ / "blob.bin", bytes);
    writeFile(root_ / "empty.bin", "");

    EXPECT_EQ(files().readWholeFile("blob.bin"), bytes);
    EXPECT_TRUE(files().isFileExist("empty.bin"));
    // An empty file gives an empty string, while nullopt is kept for files that are not found.
    EXPECT_EQ(files().readWholeFile("empty.bin"), "");
}

struct WritableCase {
    const char* name;
    const char* kavoDataDir;
    const char* xdgDataHome;
    const char* home;
    // Has no closing slash: defaultWritablePath() returns the bare path, and writablePath() is
    // where the slash appears. It is a std::string because some rows compute it from
    // accountHome().
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WritableCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const WritableCase& c, std::ostream* os) {
    *os << c.name;
}

// The home directory of the account running the tests, as the password database has it.
std::string accountHome() {
    // The look-up goes by user id and does not read HOME, so the expected value holds while a test
    // changes that variable. It gives null for an id without an entry.
    const passwd* account = ::getpwuid(::getuid());
    return account ? account->pw_dir : "";
}

// Has no directory tree, as its cases only call a static function that returns a path.
class FileUtilsWritablePathTest : public ::testing::TestWithParam<WritableCase> {};

TEST_P(FileUtilsWritablePathTest, DefaultFollowsTheEnvironment) {
    const WritableCase& c = GetParam();
    ScopedEnvironment environment;
    // All three variables are set for each row, so that nothing from the shell running the tests
    // decides the result.
    environment.set("KAVO_DATA_DIR", c.kavoDataDir);
    environment.set("XDG_DATA_HOME", c.xdgDataHome);
    environment.set("HOME", c.home);
    EXPECT_EQ(FileUtils::defaultWritablePath(), c.expected);
}

// The rows follow the order of preference: KAVO_DATA_DIR is taken as it stands, XDG_DATA_HOME
// gains "/kavo", HOME gains "/.local/share/kavo", and last comes the account's home. The lambda
// turns each name into part of the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, FileUtilsWritablePathTest,
    ::testing::Values(WritableCase{"KavoDataDirWins", "/d/kavo-data", "/x", "/h", "/d/kavo-data"},
                      WritableCase{"XdgDataHome", nullptr, "/x/share", "/h", "/x/share/kavo"},
                      WritableCase{"EmptyKavoDataDirIgnored", "", "/x", "/h", "/x/kavo"},
                      WritableCase{"Home", nullptr, nullptr, "/home/player",
                                   "/home/player/.local/share/kavo"},
                      WritableCase{"EmptyXdgIgnored", nullptr, "", "/h", "/h/.local/share/kavo"},
                      // Relative XDG paths are invalid and must be ignored, or the data would move with the
                      // working directory.
                      WritableCase{"RelativeXdgIgnored", nullptr, "rel/share", "/h", "/h/.local/share/kavo"},
                      // Without a usable HOME the data must not land in whatever the working directory is.
                      WritableCase{"NoHomeUsesTheAccountsHome", nullptr, nullptr, nullptr,
                                   accountHome() + "/.local/share/kavo"},
                      WritableCase{"RelativeHomeIgnored", nullptr, nullptr, "rel",
                                   accountHome() + "/.local/share/kavo"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithASlash) {
    // Neither of the two levels exists yet, so the parent has to be created as well.
    const fs::path chosen = dir_ / "chosen/deeper";
    files().setWritablePath(chosen.string());
    EXPECT_EQ(files().writablePath(), chosen.string() + "/");
    EXPECT_TRUE(fs::is_directory(chosen));
}

TEST_F(FileUtilsTest, WritablePathDefaultsToTheEnvironment) {
    ScopedEnvironment environment;
    const fs::path data = dir_ / "data";
    // Set before the writable path is reset, so the test holds whether the default is worked out
    // at the reset or at the first read.
    environment.set("KAVO_DATA_DIR", data.c_str());
    files().setWritablePath("");
    EXPECT_EQ(files().writablePath(), data.string() + "/");
    EXPECT_TRUE(fs::is_directory(data));
}

// Where the executable's resources are: in the build tree, in an installed (or merely unpacked) package, and
// for the tools one folder down in the build tree.
TEST_F(FileUtilsTest, ResourcesAreFoundRelativeToTheExecutable) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;  // made below the case's tree
        std::string binaryDir;             // relative to the case's tree
        std::string expected;              // relative to the case's tree
    };
    // The expected paths keep their "..", because the comparison is on text and resourceRootFor()
    // is not expected to tidy what it returns.
    const std::vector<Case> cases = {
        {"build tree", {"build/assets", "build/tools"}, "build/", "build/assets"},
        {"installed package",
         {"usr/games", "usr/share/games/kavo"},
         "usr/games/",
         "usr/games/../share/games/kavo"},
        {"build tree tool", {"build/assets", "build/tools"}, "build/tools/", "build/tools/../assets"},
        {"both beside: the build tree's own wins",
         {"x/bin/assets", "x/share/games/kavo"},
         "x/bin/",
         "x/bin/assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name doubles as its folder, so no case can find the folders made for another.
        const fs::path tree = dir_ / c.name;
        for (const auto& folder : c.folders) fs::create_directories(tree / folder);
        EXPECT_EQ(FileUtils::resourceRootFor((tree / c.binaryDir).string()), (tree / c.expected).string());
    }
}

}  // namespace
}  // namespace engine
