/*
 * Checks that a data directory has one holder at a time, using a fresh temporary directory for
 * each test. The lock is taken in the constructor and lasts as long as the object, so scopes and a
 * forked child decide who holds it. A refused lock explains itself through its problem text.
 */
#include "engine/DataDirectoryLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using engine::DataDirectoryLock;

class LockDir : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kavo-lock-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // buffer.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(LockDir, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    {
        DataDirectoryLock first(dir);
        ASSERT_TRUE(first.held()) << first.problem();
        // Both objects live in one process, so a kind of lock that only keeps other processes out
        // would not pass.
        DataDirectoryLock second(dir);
        EXPECT_FALSE(second.held());
        EXPECT_NE(second.problem().find("another copy"), std::string::npos) << second.problem();
    }
    DataDirectoryLock again(dir);
    EXPECT_TRUE(again.held()) << again.problem();
}

TEST_F(LockDir, AKilledHolderLeavesTheDirectoryFree) {
    pid_t child = ::fork();
    if (child == 0) {
        DataDirectoryLock held(dir);
        // Written after the lock is taken, so the parent, which waits for this file, cannot try
        // too early.
        std::ofstream(dir + "/ready") << held.held();
        ::pause();
        ::_exit(0);
    }
    while (!fs::exists(dir + "/ready")) ::usleep(1000);
    EXPECT_FALSE(DataDirectoryLock(dir).held());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // A killed process runs no destructors, so the lock must end with the process itself. The
    // child has been waited for, so it is certainly gone by now.
    EXPECT_TRUE(DataDirectoryLock(dir).held());
}

TEST_F(LockDir, AFileInTheDirectorysPlaceIsNamed) {
    std::ofstream(dir + "/file") << "x";
    DataDirectoryLock lock(dir + "/file");
    EXPECT_FALSE(lock.held());
    EXPECT_NE(lock.problem().find(dir + "/file"), std::string::npos) << lock.problem();
    auto& files = engine::FileUtils::instance();
    files.setWritablePath(dir + "/file");
    EXPECT_NE(files.writableDirectoryProblem().find("not a directory"), std::string::npos);
    files.setWritablePath(dir);
    EXPECT_EQ(files.writableDirectoryProblem(), "");
}

}  // namespace
