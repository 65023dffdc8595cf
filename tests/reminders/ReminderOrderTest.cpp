/*
 * Presses the alarm button hundreds of times in quick succession, so that workers of outdated
 * plans race with newer ones, and checks that the host ends up with just the last plan. The
 * presses go through UtilitiesFunc; the recorder's calls and the resulting schedule are read only
 * after all workers have finished.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "ReminderTestSupport.h"

namespace {

/// The alarm button's step: 0 -> 1 -> 3 -> 7 -> 0.
int nextInterval(int days) {
    switch (days) {
        case 0:
            return 1;
        case 1:
            return 3;
        case 3:
            return 7;
        default:
            return 0;
    }
}

std::map<std::string, std::tuple<std::string, int, int>> seriesOf(int days) {
    std::map<std::string, std::tuple<std::string, int, int>> series;
    if (days == 0) return series;
    for (int i = 1; i <= 7; ++i) {
        // Each reminder is due five minutes before a multiple of the interval: the second one of a
        // three-day series at 2 * 3 * 86400 - 300 = 518100 seconds.
        series["NOTIKEY_OMBREL_KAVO_KEY_" + std::to_string(i)] = {
            "Train again after " + std::to_string(days) + " days", i * days * 86400 - 300, i};
    }
    return series;
}

TEST_F(ReminderTest, QuickPressesWithRacingWorkersLeaveTheHostWithExactlyTheLastPlan) {
    // Starting from 1, these counts end on 1, 3, 7 and 0, so each interval is the last plan once.
    for (int presses : {200, 201, 202, 203}) {
        SCOPED_TRACE(presses);
        recorder->clear();
        int days = 1;
        int workers = 0;
        for (int p = 0; p < presses; ++p) {
            days = nextInterval(days);
            UtilitiesFunc::setAlarmNotification(days);
            // Turning reminders off is expected to start no worker.
            if (days != 0) ++workers;
        }
        waitForWorkers();
        EXPECT_EQ(scheduled(), seriesOf(days)) << "last interval " << days;
        // Every worker ends by leaving the host runtime, stale or not.
        EXPECT_EQ(recorder->callsNamed("detachCurrentThread").size(), static_cast<size_t>(workers));
        // Nothing of an older plan comes after the last plan's withdrawal.
        auto calls = recorder->calls();
        size_t lastCancel = 0;
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].name == "cancelLocalNotification") lastCancel = i;
        }
        std::string text = "Train again after " + std::to_string(days) + " days";
        for (size_t i = lastCancel + 1; i < calls.size(); ++i) {
            if (calls[i].name == "showLocalNotification") {
                EXPECT_EQ(calls[i].args[0], text) << "call " << i;
            }
        }
    }
}

}  // namespace
