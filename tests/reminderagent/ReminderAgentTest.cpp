#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "ChildProcess.h"
#include "ReminderTestSupport.h"
#include "host/DesktopHost.h"
#include "host/FileLock.h"
#include "host/ReminderAgent.h"
#include "support/ScopedEnvironment.h"

namespace {

// One day of the game lasts 1.04 s: the seven daily reminders come a second or so apart, each in a second of
// its own (the schedule keeps whole seconds).
constexpr double kTimeScale = 1.2e-5;
constexpr const char* kTimeScaleText = "1.2e-5";

std::int64_t nowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string dailyText(int days) {
    return "Train again after " + std::to_string(days) + " days";
}

// Seconds after planning at which reminder i of a series every `days` days is due.
std::int64_t scaledDelaySeconds(int i, int days) {
    return std::llround((i * days * 86400 - 300) * kTimeScale);
}

// The real agent on a private session bus, in front of a notification server that records every Notify.
class ReminderAgentTest : public ReminderTest {
  protected:
    void SetUp() override {
        ReminderTest::SetUp();
        dataDir = dir + "data";
        std::filesystem::create_directories(dataDir);
        bus = std::make_unique<ChildProcess>(std::vector<std::string>{
            KAVO_DBUS_DAEMON, "--session", "--nofork", "--nopidfile", "--print-address=1"});
        const std::string address = bus->readLine(10000);
        ASSERT_FALSE(address.empty()) << "dbus-daemon gave no address";
        environment.set("DBUS_SESSION_BUS_ADDRESS", address.c_str());
        environment.set(host::DesktopHost::kReminderTimeScaleVariable, kTimeScaleText);
        server =
            std::make_unique<ChildProcess>(std::vector<std::string>{KAVO_NOTIFICATION_SERVER, recordFile()});
        ASSERT_EQ(server->readLine(10000), "ready");
        openGame();
    }
    void TearDown() override {
        waitForWorkers();
        host::setCurrentHost(nullptr);
        stopAgent();
        server.reset();
        bus.reset();
        ReminderTest::TearDown();
    }

    std::string recordFile() const { return dir + "shown.jsonl"; }
    std::string agentLock() const { return dataDir + "/" + host::ReminderAgent::kLockFile; }

    // The game as the player starts it: its desktop host starts the agent from the installed game binary.
    void openGame() {
        auto desktop = std::make_unique<host::DesktopHost>(dataDir);
        desktop->setReminderAgentProgram(KAVO_GAME_BINARY);
        host::setCurrentHost(std::move(desktop));
    }
    void closeGame() {
        waitForWorkers();
        host::setCurrentHost(nullptr);
    }

    bool agentRuns() const { return !host::FileLock::tryAcquire(agentLock()); }

    // Ends the agent this test started, found by the process id in its lock file.
    void stopAgent() {
        if (!agentRuns()) return;
        std::ifstream in(agentLock());
        pid_t pid = 0;
        if (in >> pid && pid > 0) ::kill(pid, SIGTERM);
        for (int i = 0; i < 100 && agentRuns(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    std::vector<nlohmann::json> shown() const {
        std::vector<nlohmann::json> rows;
        std::ifstream in(recordFile());
        for (std::string line; std::getline(in, line);) rows.push_back(nlohmann::json::parse(line));
        return rows;
    }
    std::vector<nlohmann::json> waitForShown(size_t count, int timeoutMs) const {
        const auto until = nowMilliseconds() + timeoutMs;
        auto rows = shown();
        while (rows.size() < count && nowMilliseconds() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            rows = shown();
        }
        return rows;
    }
    static void sleepUntil(std::int64_t epochMs) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::max<std::int64_t>(0, epochMs - nowMilliseconds())));
    }

    // Reminder i of a `days` series planned at `plannedMs` arrived at its time: not before the second it is
    // due in, and soon after.
    static void expectShownOnTime(const nlohmann::json& row, std::int64_t plannedMs, int i, int days) {
        const std::int64_t due = plannedMs + scaledDelaySeconds(i, days) * 1000;
        const std::int64_t at = row["ms"].get<std::int64_t>();
        EXPECT_GE(at, due - 1000) << "reminder " << i << " came early";
        EXPECT_LE(at, due + 1700) << "reminder " << i << " came late";
    }

    std::string dataDir;
    ScopedEnvironment environment;
    std::unique_ptr<ChildProcess> bus;
    std::unique_ptr<ChildProcess> server;
};

TEST_F(ReminderAgentTest, APlanIsShownAtItsTimesAfterTheGameClosedAndACancelStopsTheRest) {
    const auto planned = nowMilliseconds();
    UtilitiesFunc::setAlarmNotification(1);
    closeGame();

    auto rows = waitForShown(3, 8000);
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const auto& row = rows[static_cast<size_t>(i - 1)];
        EXPECT_EQ(row["body"], dailyText(1));
        EXPECT_EQ(row["summary"], "Kavo");
        EXPECT_EQ(row["app"], "Kavo");
        EXPECT_EQ(row["desktop_entry"], "org.kavo.game");
        expectShownOnTime(row, planned, i, 1);
    }

    // The player opens the game again and turns the reminders off: the four still planned never come.
    openGame();
    UtilitiesFunc::setAlarmNotification(0);
    waitForWorkers();
    sleepUntil(planned + (scaledDelaySeconds(5, 1) + 1) * 1000);
    EXPECT_EQ(shown().size(), 3u);
    EXPECT_FALSE(agentRuns()) << "the agent ends when nothing is left to show";
}

TEST_F(ReminderAgentTest, OfQuickSuccessivePlansOnlyTheLastIsShown) {
    const auto planned = nowMilliseconds();
    for (int days : {3, 7, 1}) UtilitiesFunc::setAlarmNotification(days);
    waitForWorkers();

    auto rows = waitForShown(2, 6000);
    ASSERT_EQ(rows.size(), 2u);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[static_cast<size_t>(i - 1)]["body"], dailyText(1));
        expectShownOnTime(rows[static_cast<size_t>(i - 1)], planned, i, 1);
    }
    // One agent serves the directory, however many times the game asked for one: nothing came twice.
    sleepUntil(planned + (scaledDelaySeconds(3, 1) - 1) * 1000);
    EXPECT_EQ(shown().size(), 2u);
}

TEST_F(ReminderAgentTest, ACancelledPlanShowsNothing) {
    // Reminders every three days: the first is due three seconds on, time enough to cancel on a busy machine.
    const auto planned = nowMilliseconds();
    UtilitiesFunc::setAlarmNotification(3);
    waitForWorkers();
    UtilitiesFunc::setAlarmNotification(0);
    closeGame();
    ASSERT_LT(nowMilliseconds(), planned + scaledDelaySeconds(1, 3) * 1000) << "cancelled too late to judge";

    sleepUntil(planned + (scaledDelaySeconds(1, 3) + 1) * 1000);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(agentRuns());
}

TEST_F(ReminderAgentTest, WithoutASessionBusTheGameStartsNoAgent) {
    environment.set("DBUS_SESSION_BUS_ADDRESS", nullptr);
    environment.set("XDG_RUNTIME_DIR", nullptr);
    UtilitiesFunc::setAlarmNotification(1);
    closeGame();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(agentRuns());
    EXPECT_EQ(host::NotificationSchedule(dataDir + "/" + host::ReminderAgent::kScheduleFile).list().size(),
              7u)
        << "the plan waits in the schedule for the agent that the next login starts";
}

}  // namespace
