/*
 * Takes a lock file from two places at once, within one process and between a parent and a forked
 * child, and checks who gets it. The lock lasts as long as the returned handle, so resetting the
 * handle is what frees it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "TempDir.h"
#include "host/FileLock.h"

namespace {

TEST(FileLock, OneHolderAtATimeAlsoAcrossProcesses) {
    TempDir dir;
    const auto path = dir.file("some.lock");
    auto held = host::FileLock::acquire(path);
    ASSERT_TRUE(held);
    EXPECT_FALSE(host::FileLock::tryAcquire(path)) << "a second holder in the same process";

    // A child process can neither take it nor, once it is let go, fail to.
    auto childCanTake = [&] {
        const pid_t child = ::fork();
        // The exit status carries the answer back, 0 for taken. _exit ends the copy at once,
        // without the static destructors and test reporting that belong to the parent.
        if (child == 0) ::_exit(host::FileLock::tryAcquire(path) ? 0 : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(childCanTake());
    held.reset();
    EXPECT_TRUE(childCanTake());
    EXPECT_TRUE(host::FileLock::tryAcquire(path));
}

TEST(FileLock, TheNoteReplacesTheFileText) {
    TempDir dir;
    const auto path = dir.file("agent.lock");
    auto lock = host::FileLock::tryAcquire(path);
    ASSERT_TRUE(lock);
    // The longer note goes first on purpose: overwriting without truncating would leave
    // "42\n456\n".
    lock->writeNote("123456\n");
    lock->writeNote("42\n");
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "42\n");
}

TEST(FileLock, AnUnopenableLockFileIsNoLock) {
    EXPECT_FALSE(host::FileLock::tryAcquire("/nonexistent-dir/x.lock"));
    EXPECT_FALSE(host::FileLock::acquire("/nonexistent-dir/x.lock"));
}

}  // namespace
