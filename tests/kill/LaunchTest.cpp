// Starts that cannot work say why and end with a non-zero status instead of running somewhere unexpected.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestDirs.h"
#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;

// Starts the game as a separate process under conditions that must stop it, then checks for a
// non-zero exit status and a telling phrase in its captured error output. The tests share one
// pattern: prepare a fresh directory, launch, wait for the end, read the stderr file. The last
// test runs several copies on one data directory to show that a refusal lasts no longer than the
// copy holding it.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The arguments come from a function because the test directory is known only once the test runs;
// the lambdas capture nothing, so they convert to this plain pointer.
struct RefusedCase {
    const char* name;
    std::vector<std::string> (*args)(const std::string& dir);
    const char* says;
};

class RefusedStart : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedStart, SaysWhyAndExitsWithAnError) {
    std::string dir = freshTestDir("launch");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game starts.
    std::ofstream(dir + "file") << "not a directory";
    GameProcess game(GetParam().args(dir), dir + "stderr");
    ASSERT_TRUE(game.started());
    EXPECT_NE(game.wait(), 0);
    EXPECT_NE(readAll(dir + "stderr").find(GetParam().says), std::string::npos) << readAll(dir + "stderr");
}

INSTANTIATE_TEST_SUITE_P(
    Places, RefusedStart,
    ::testing::Values(
        RefusedCase{"DataDirectoryIsAFile",
                    [](const std::string& dir) {
                        return std::vector<std::string>{"--data-dir", dir + "file", "--quit-after-frames", "2"};
                    },
                    "not a directory"},
        RefusedCase{"DataDirectoryBelowAFile",
                    [](const std::string& dir) {
                        return std::vector<std::string>{"--data-dir", dir + "file/kavo", "--quit-after-frames",
                                                        "2"};
                    },
                    "data directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefusedStartWithoutAssets, SaysWhyAndExitsWithAnError) {
    std::string dir = freshTestDir("launch");
    ::setenv("KAVO_ASSET_DIR", (dir + "no-assets").c_str(), 1);
    // The variable is set around this launch alone, so later launches from this test process do
    // not inherit it.
    GameProcess game({"--data-dir", dir + "data", "--quit-after-frames", "2"}, dir + "stderr");
    ::unsetenv("KAVO_ASSET_DIR");
    ASSERT_TRUE(game.started());
    EXPECT_NE(game.wait(), 0);
    EXPECT_NE(readAll(dir + "stderr").find("assets"), std::string::npos) << readAll(dir + "stderr");
}

TEST(SecondCopy, IsRefusedWhileTheFirstRunsAndStartsOnceItHasEnded) {
    std::string dir = freshTestDir("launch");
    GameProcess first({"--data-dir", dir + "data", "--quit-after-frames", "100000"});
    ASSERT_TRUE(first.started());
    // Waits at most 500 x 10 ms = 5 s for the settings file, the sign that the first copy is
    // already using the directory.
    for (int i = 0; i < 500 && !fs::exists(dir + "data/settings.json"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    GameProcess second({"--data-dir", dir + "data", "--quit-after-frames", "2"}, dir + "stderr");
    EXPECT_NE(second.wait(), 0);
    EXPECT_NE(readAll(dir + "stderr").find("another copy"), std::string::npos) << readAll(dir + "stderr");
    EXPECT_TRUE(first.kill());  // it was running all along, untroubled
    GameProcess third({"--data-dir", dir + "data", "--quit-after-frames", "2"});
    EXPECT_EQ(third.wait(), 0);
}

}  // namespace
