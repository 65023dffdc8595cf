/*
 * Checks a list of planned notifications that lives in a JSON file, where key and id together name
 * a row. Adding, cancelling and removing change that file, and list() is used to read the outcome
 * back. Several threads and two processes write to it at once, and a count of the surviving rows
 * shows whether one writer overwrote another's change. Damaged files and messages with broken
 * UTF-8 must not stop later additions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"
#include "host/NotificationSchedule.h"

namespace {

using host::ScheduledNotification;

// parse() throws on malformed text, so a half-written file fails the test instead of passing as an
// empty value.
nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

class NotificationScheduleTest : public testing::Test {
  protected:
    TempDir dir;
    std::string path = dir.file("notifications.json");
    // Members are initialised in order of declaration: dir, then path, then the schedule that
    // needs the path.
    host::NotificationSchedule schedule{path};
};

TEST_F(NotificationScheduleTest, AddReplacesSameKeyAndIdAndKeepsOthers) {
    ASSERT_TRUE(schedule.add({"KEY_1", 1, "first", 500}));
    ASSERT_TRUE(schedule.add({"KEY_1", 2, "same key, other id", 300}));
    ASSERT_TRUE(schedule.add({"KEY_2", 1, "other key, same id", 400}));
    ASSERT_TRUE(schedule.add({"KEY_1", 1, "replaced", 200}));

    const std::vector<ScheduledNotification> expected = {{"KEY_1", 1, "replaced", 200},
                                                         {"KEY_1", 2, "same key, other id", 300},
                                                         {"KEY_2", 1, "other key, same id", 400}};
    // Three rows remain from four additions, because the last one took the place of the row with
    // the same key and the same id. Sharing just one of the two is not enough to replace a row.
    EXPECT_EQ(schedule.list(), expected);
}

TEST_F(NotificationScheduleTest, CancelRemovesOnlyThatKeyAndId) {
    schedule.add({"KEY_1", 1, "a", 100});
    schedule.add({"KEY_1", 2, "b", 200});
    ASSERT_TRUE(schedule.cancel("KEY_1", 1));
    ASSERT_TRUE(schedule.cancel("KEY_9", 9));  // nothing scheduled under it: still fine

    const std::vector<ScheduledNotification> expected = {{"KEY_1", 2, "b", 200}};
    EXPECT_EQ(schedule.list(), expected);
}

TEST_F(NotificationScheduleTest, FileHoldsTheRowsAndSurvivesANewInstance) {
    schedule.add({"NOTIKEY_1", 1, "脳トレの時間です 🧠", 1700000000});
    const auto json = readJson(path);
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["key"], "NOTIKEY_1");
    EXPECT_EQ(json[0]["id"], 1);
    EXPECT_EQ(json[0]["message"], "脳トレの時間です 🧠");
    EXPECT_EQ(json[0]["due"], 1700000000);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // The second instance has nothing but the path in common with the first, so its row must come
    // from disk.
    host::NotificationSchedule reopened(path);
    EXPECT_EQ(reopened.list().size(), 1u);
}

TEST_F(NotificationScheduleTest, DamagedFileIsKeptAsideAndReplaced) {
    { std::ofstream(path) << "[{\"key\": \"KEY\", \"id\": \"not a number\"}]"; }
    // The file is valid JSON, but its id is text where a number belongs, so this covers a row of
    // the wrong shape and not a parse error.
    EXPECT_TRUE(schedule.list().empty());
    ASSERT_TRUE(schedule.add({"KEY", 1, "fresh", 10}));
    EXPECT_EQ(schedule.list().size(), 1u);
    const auto asides = dir.filesStartingWith("notifications.json.damaged");
    ASSERT_EQ(asides.size(), 1u);
    std::ifstream aside(asides.front());
    const std::string kept((std::istreambuf_iterator<char>(aside)), {});
    // The file set aside must still hold the old text, so that the damaged rows can be looked at
    // later.
    EXPECT_NE(kept.find("not a number"), std::string::npos);
}

TEST_F(NotificationScheduleTest, InvalidUtf8MessageIsStoredReplacedNotLost) {
    ASSERT_TRUE(schedule.add({"KEY", 1, "bad \xFF byte", 10}));
    const auto rows = schedule.list();
    ASSERT_EQ(rows.size(), 1u);
    // The byte FF cannot occur in UTF-8. It comes back as U+FFFD, whose UTF-8 form is EF BF BD,
    // with the text around it unchanged.
    EXPECT_EQ(rows[0].message, "bad \xEF\xBF\xBD byte");
}

TEST_F(NotificationScheduleTest, ConcurrentWritersLoseNothing) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Each thread uses a key of its own, so no addition replaces another thread's row.
                // A missing row therefore means that two read-and-rewrite steps overlapped.
                schedule.add({"KEY_" + std::to_string(t), i, "m", t * 1000 + i});
                if (i % 5 == 4) schedule.cancel("KEY_" + std::to_string(t), i);
            }
        });
    }
    for (auto& thread : threads) thread.join();

    const auto rows = schedule.list();
    // Each thread cancels ids 4, 9, 14, 19 and 24, which leaves 20 of its 25 rows, or 160 for the
    // 8 threads.
    EXPECT_EQ(rows.size(), static_cast<size_t>(kThreads * (kPerThread - kPerThread / 5)));
    EXPECT_EQ(readJson(path).size(), rows.size());
    for (const auto& row : rows) EXPECT_NE(row.id % 5, 4) << row.key << " " << row.id;
}

TEST_F(NotificationScheduleTest, ADeliveredNotificationGoesUnlessItWasPlannedAnew) {
    const ScheduledNotification delivered{"KEY_1", 1, "due", 100};
    schedule.add(delivered);
    schedule.add({"KEY_2", 2, "later", 900});
    ASSERT_TRUE(schedule.removeDelivered(delivered));
    EXPECT_EQ(schedule.list(), (std::vector<ScheduledNotification>{{"KEY_2", 2, "later", 900}}));

    // Planned again between showing and removing: the new plan stays.
    schedule.add({"KEY_1", 1, "due", 100});
    schedule.add({"KEY_1", 1, "due", 500});
    // The row now has due 500 while the delivered one had 100, so key, id and message alone do not
    // make a match. It stays next to the KEY_2 row, which gives two.
    ASSERT_TRUE(schedule.removeDelivered(delivered));
    EXPECT_EQ(schedule.list().size(), 2u);
}

// The game and the reminder agent are two processes writing one file.
TEST_F(NotificationScheduleTest, WritersInTwoProcessesLoseNothing) {
    constexpr int kPerProcess = 60;
    auto addRows = [this](const std::string& key) {
        // Each process opens its own instance after the fork, so the two share the file and no
        // lock or list in memory.
        host::NotificationSchedule own(path);
        for (int i = 0; i < kPerProcess; ++i) own.add({key, i, "m", i});
    };
    const pid_t child = ::fork();
    if (child == 0) {
        // The child must leave through _exit below: returning from here would run the fixture's
        // teardown in the child and delete the directory while the parent is still writing.
        addRows("CHILD");
        ::_exit(0);
    }
    addRows("PARENT");
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent has waited for the child, so both are done writing. Their keys differ, so the 60
    // rows of each add up to 120.
    EXPECT_EQ(schedule.list().size(), static_cast<size_t>(2 * kPerProcess));
}

}  // namespace
