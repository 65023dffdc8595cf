/*
 * Checks the reminder plans against the exact host calls they produce, in order, as the recording
 * host keeps them. The helpers build expected calls as text records, the form in which the host
 * stores its arguments, so whole call lists compare with one equality. Alarm plans post from a
 * worker thread, so a test waits for the workers before it compares the host's calls; the start-up
 * plan and the reward reminder run on the calling thread and are compared at once. The remaining
 * tests call the planning functions directly for delays, keys and texts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ReminderTestSupport.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"

namespace {

using Call = host::RecordingHost::Call;

// The host records its arguments as strings, so the numbers are converted here; the order message,
// key, delay, id must match the recorded order or every comparison fails.
Call show(const std::string& message, const std::string& key, int delay, int id) {
    return {"showLocalNotification", {message, key, std::to_string(delay), std::to_string(id)}};
}
Call cancel(const std::string& key, int id) {
    return {"cancelLocalNotification", {key, std::to_string(id)}};
}
Call detach() {
    return {"detachCurrentThread", {}};
}

std::string key(int i) {
    return "NOTIKEY_OMBREL_KAVO_KEY_" + std::to_string(i);
}

// The seven withdrawals in ascending order, key and id counting together from 1.
std::vector<Call> cancelSeries() {
    std::vector<Call> calls;
    for (int i = 1; i <= 7; ++i) calls.push_back(cancel(key(i), i));
    return calls;
}

// Each delay is reminder number times days times 86400, less 300 seconds: reminder 7 of the
// three-day plan gives 7 * 3 * 86400 - 300 = 1814100.
TEST_F(ReminderTest, AlarmButtonPlansWithdrawThenPostSevenRemindersFromAWorker) {
    struct Case {
        int days;
        std::vector<int> delays;  // of reminders 1..7
    };
    const std::vector<Case> cases = {
        {1, {86100, 172500, 258900, 345300, 431700, 518100, 604500}},
        {3, {258900, 518100, 777300, 1036500, 1295700, 1554900, 1814100}},
        {7, {604500, 1209300, 1814100, 2418900, 3023700, 3628500, 4233300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        recorder->clear();
        UtilitiesFunc::setAlarmNotification(c.days);
        waitForWorkers();
        // The expected order is strict: all seven withdrawals come before the first post, and the
        // detach is last because the worker leaves the runtime only when it has finished posting.
        std::vector<Call> expected = cancelSeries();
        std::string text = "Train again after " + std::to_string(c.days) + " days";
        for (int i = 1; i <= 7; ++i)
            expected.push_back(show(text, key(i), c.delays[static_cast<size_t>(i - 1)], i));
        expected.push_back(detach());
        EXPECT_EQ(recorder->calls(), expected);
    }
}

TEST_F(ReminderTest, TurningRemindersOffOnlyWithdrawsTheSeries) {
    UtilitiesFunc::setAlarmNotification(7);
    waitForWorkers();
    // The wait above has to come before this clear, or calls of the seven-day plan could still
    // arrive in the emptied record.
    recorder->clear();
    UtilitiesFunc::setAlarmNotification(0);
    waitForWorkers();
    // The equality also rules out a detach call, so with zero days nothing is posted and no thread
    // leaves the runtime.
    EXPECT_EQ(recorder->calls(), cancelSeries());
    EXPECT_TRUE(scheduled().empty());
}

TEST_F(ReminderTest, OnlyTheFirstReminderOfTheFirstPlanCarriesTheWelcomeText) {
    // The flag selects the welcome text and is consumed by the first plan, which is why the later
    // three-day plan has the ordinary text in all seven reminders.
    SaveData::saveBool(savekey::kAlarmFirst, true);
    // Start-up plan on the main thread.
    UtilitiesFunc::cancelNotification();
    UtilitiesFunc::setNotification(1);
    EXPECT_FALSE(SaveData::loadBool(savekey::kAlarmFirst));
    auto shows = recorder->callsNamed("showLocalNotification");
    ASSERT_EQ(shows.size(), 7u);
    EXPECT_EQ(shows[0].args[0], "Welcome! Every 1 days");
    for (size_t i = 1; i < 7; ++i) EXPECT_EQ(shows[i].args[0], "Train again after 1 days") << i;
    EXPECT_TRUE(recorder->callsNamed("detachCurrentThread").empty())
        << "the main thread never leaves the runtime";

    recorder->clear();
    UtilitiesFunc::setAlarmNotification(3);
    waitForWorkers();
    for (const auto& call : recorder->callsNamed("showLocalNotification")) {
        EXPECT_EQ(call.args[0], "Train again after 3 days");
    }
}

TEST_F(ReminderTest, TheWorkerIsHandedTextsPreparedBeforeItStarts) {
    SaveData::saveBool(savekey::kAlarmFirst, true);
    UtilitiesFunc::setAlarmNotification(3);
    // Cleared on the main thread already, before any worker call is awaited.
    EXPECT_FALSE(SaveData::loadBool(savekey::kAlarmFirst));
    // Texts changed now no longer reach the running plan.
    resetLocalizedStringTable();
    // The table is emptied and the language switched while the worker may still be running; had
    // the worker looked up its own texts, they would no longer come from the English table.
    engine::DeviceLanguage::setOverride("xx");
    waitForWorkers();
    auto shows = recorder->callsNamed("showLocalNotification");
    ASSERT_EQ(shows.size(), 7u);
    EXPECT_EQ(shows[0].args[0], "Welcome! Every 3 days");
    EXPECT_EQ(shows[6].args[0], "Train again after 3 days");
}

TEST_F(ReminderTest, PreparedRemindersCarryKeyIdDelayActionAndBadge) {
    auto plan = UtilitiesFunc::getNotificationPlan(3);
    ASSERT_EQ(plan.size(), 7u);
    for (int i = 1; i <= 7; ++i) {
        const auto& n = plan[static_cast<size_t>(i - 1)];
        // Reminder 2 of this plan, for example, is due after 2 * 3 * 86400 - 300 = 518100 seconds;
        // every reminder carries the badge number 1.
        EXPECT_EQ(n, (UtilitiesFunc::Notification{"Train again after 3 days", key(i), i * 3 * 86400 - 300, i,
                                                  "Go", 1}));
    }
    EXPECT_EQ(UtilitiesFunc::getNotificationKey(12), "NOTIKEY_OMBREL_KAVO_KEY_12");
}

TEST_F(ReminderTest, DelaysStayWithinWhatTheHostCanTake) {
    struct Case {
        int index, days, delay;
    };
    // The last three cases are the limits: zero or negative days give 0 instead of a negative
    // delay, and 7 * 1000000 * 86400 is far beyond an int, so the result is held at INT_MAX.
    for (const Case& c :
         {Case{1, 1, 86100}, Case{7, 7, 4233300}, Case{1, 0, 0}, Case{7, 1000000, INT_MAX}, Case{1, -3, 0}}) {
        EXPECT_EQ(UtilitiesFunc::getNotificationDelay(c.index, c.days), c.delay)
            << c.index << " x " << c.days;
    }
}

TEST_F(ReminderTest, AMistranslatedFormatShowsItsKeyInsteadOfFormattingWrongly) {
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the table is reset and read again.
    std::ofstream(dir + "en.lproj/Localizable.strings", std::ios::binary)
        << R"("InfoNotificationLocalMessage" = "Train again in %s";)";
    resetLocalizedStringTable();
    // The format asks for a string where the caller passes a number, so it is not used and the key
    // itself comes back.
    EXPECT_EQ(UtilitiesFunc::getNotificationMessage(3), "InfoNotificationLocalMessage");
}

TEST_F(ReminderTest, TheRewardReminderFiresADayLaterThanTheIntervalLessFiveMinutes) {
    struct Case {
        int interval, delay;
    };
    // An interval of 7 is planned as 8 days: 8 * 86400 - 300 = 690900 seconds.
    for (const Case& c : {Case{0, 86100}, Case{1, 172500}, Case{7, 690900}}) {
        recorder->clear();
        // The reward flow's order: withdraw, then plan with one day more than the interval.
        UtilitiesFunc::cancelRewardStarNotification();
        UtilitiesFunc::setRewardStarNotification(c.interval + 1);
        EXPECT_EQ(recorder->calls(),
                  (std::vector<Call>{
                      cancel("NOTIKEY_OMBREL_KAVO_REWARD_STAR_KEY", 100),
                      show("Stars to collect", "NOTIKEY_OMBREL_KAVO_REWARD_STAR_KEY", c.delay, 100)}))
            << c.interval;
    }
}

TEST_F(ReminderTest, TheRewardReminderLeavesARunningSeriesAlone) {
    UtilitiesFunc::setAlarmNotification(7);
    UtilitiesFunc::setRewardStarNotification(8);
    waitForWorkers();
    auto held = scheduled();
    // Seven series reminders and the reward reminder are held under different keys, so neither
    // plan withdraws the other's.
    EXPECT_EQ(held.size(), 8u);
    EXPECT_TRUE(held.count(key(7)));
    EXPECT_TRUE(held.count("NOTIKEY_OMBREL_KAVO_REWARD_STAR_KEY"));
}

}  // namespace
