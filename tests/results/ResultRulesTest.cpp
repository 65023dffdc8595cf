// The result screen's rules on their own: the countdown text, the every-seventh-run rating rule, the
// four-hour reward rule, the share row's places and keeping each game's ten fastest runs.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "results/ResultHistoryList.h"
#include "results/RunRecorder.h"
#include "support/ResultFixture.h"

namespace {

struct TimerCase {
    int seconds;
    const char* text;
};

class RewardTimer : public ::testing::TestWithParam<TimerCase> {};

TEST_P(RewardTimer, WritesHoursMinutesAndSecondsWithTwoDigitsAtLeast) {
    EXPECT_EQ(ResultScene::formatRewardTimer(GetParam().seconds), GetParam().text);
}

// Hours are padded to two digits but not cut: 360000 s is 100 hours and takes three. 3661 s is one
// hour, one minute and one second.
INSTANTIATE_TEST_SUITE_P(Countdown, RewardTimer,
                         ::testing::Values(TimerCase{14400, "04:00:00"}, TimerCase{3661, "01:01:01"},
                                           TimerCase{360000, "100:00:00"}, TimerCase{0, "00:00:00"},
                                           TimerCase{59, "00:00:59"}, TimerCase{600, "00:10:00"},
                                           TimerCase{36000 + 9 * 60 + 10, "10:09:10"}));

// A true fromResult is the case of opening from the menu, as the failure text prints it, and then
// suppresses the prompt. The count includes the run just recorded.
struct RateCase {
    bool fromResult;
    bool versionRated;
    int clearCount;
    bool prompt;
};

class RatePrompt : public ::testing::TestWithParam<RateCase> {};

TEST_P(RatePrompt, ComesOnEverySeventhRecordedRunUntilTheVersionIsRated) {
    const RateCase& c = GetParam();
    EXPECT_EQ(ResultScene::checkRateDialog(c.fromResult, c.versionRated, c.clearCount), c.prompt)
        << "from menu " << c.fromResult << ", rated " << c.versionRated << ", count " << c.clearCount;
}

// The counts 6 and 8 bracket the multiple of seven; the last three cases show that a rated version
// or the menu wins over a matching count.
INSTANTIATE_TEST_SUITE_P(Rule, RatePrompt,
                         ::testing::Values(RateCase{false, false, 7, true}, RateCase{false, false, 14, true},
                                           RateCase{false, false, 21, true}, RateCase{false, false, 8, false},
                                           RateCase{false, false, 6, false}, RateCase{false, false, 1, false},
                                           RateCase{false, true, 7, false}, RateCase{true, false, 7, false},
                                           RateCase{true, false, 14, false}));

class RewardDue : public FreshStore {};

TEST_F(RewardDue, FourHoursAfterThePaymentAsStoredTheRewardIsDueAgain) {
    // A float holds present-day epoch seconds in steps of 128: measure from the second it really stores.
    const long paid = static_cast<long>(static_cast<float>(UtilitiesFunc::getNowSecond()));
    SaveData::saveFloat(savekey::kRewardStarTime, static_cast<float>(paid));
    struct Case {
        long after;
        bool due;
    };
    // The limit is inclusive: 4 * 3600 = 14400 seconds is due, one second less is not.
    for (Case c :
         {Case{0, false}, Case{3600, false}, Case{14399, false}, Case{14400, true}, Case{86400, true}})
        EXPECT_EQ(UtilitiesFunc::checkRewardStarTime(paid + c.after), c.due)
            << c.after << " s after the payment";
}

TEST_F(RewardDue, AFreshInstallIsDue) {
    // Called without a time it judges the present moment; with no payment stored there is nothing
    // to wait for.
    EXPECT_TRUE(UtilitiesFunc::checkRewardStarTime());
}

// The row is centred whatever its number of buttons: two around a middle of 640 stand at 640 - 80
// and 640 + 80, and a single one stands at 640. At scale 0.5 in a width of 541 the first is at
// 270.5 - 40 = 230.5, cut to 230.
TEST(ShareRow, TwoButtonsSitEightyDesignUnitsEitherSideOfTheMiddle) {
    EXPECT_EQ(ResultScene::getShareButtonX(0, 2, 1280, 1), 560);
    EXPECT_EQ(ResultScene::getShareButtonX(1, 2, 1280, 1), 720);
    EXPECT_EQ(ResultScene::getShareButtonX(0, 1, 1280, 1), 640);
    // Places are whole window units.
    EXPECT_EQ(ResultScene::getShareButtonX(0, 2, 541, 0.5f), std::trunc(270.5f - 40.f));
}

TEST(HistoryRow, DateAndStarImage) {
    EXPECT_EQ(ResultHistoryList::getRowDate("20261220093015"), "2026/12/20");
    // Seven characters are too few for year, month and day, so the text comes back unchanged
    // instead of being cut wrongly.
    EXPECT_EQ(ResultHistoryList::getRowDate("2026122"), "2026122");
    EXPECT_EQ(ResultHistoryList::getRowDate(""), "");
    for (int stars = 0; stars <= 5; ++stars)
        EXPECT_EQ(ResultHistoryList::getKavoRowStarsPng(stars),
                  "result_kavo_stars_" + std::to_string(stars) + ".png");
    // Numbers outside 0 to 5 fall back to the image without stars, so no file name is made that
    // has no star count behind it.
    EXPECT_EQ(ResultHistoryList::getKavoRowStarsPng(6), "result_kavo_stars_0.png");
    EXPECT_EQ(ResultHistoryList::getKavoRowStarsPng(-1), "result_kavo_stars_0.png");
}

// Ids are given as 100 plus the position in times, so keptIds can be read off the times: position
// 2 is id 102.
struct TrimCase {
    const char* name;
    int game;
    std::vector<float> times;  // stored runs of the game, in id order
    std::vector<int> keptIds;  // fastest first
};

// Runs the trim on an open result database once per case.
class Trimming : public OpenResultDb, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(Trimming, KeepsTheTenFastestRunsOfTheGame) {
    const TrimCase& c = GetParam();
    for (size_t k = 0; k < c.times.size(); ++k) {
        float t[6] = {};
        // Only the time of the game played is set; game 4 writes t[3] and the other five stay 0.
        t[c.game - 1] = c.times[k];
        ASSERT_TRUE(
            db->insertData(100 + static_cast<int>(k), "", c.game, t[0], t[1], t[2], t[3], t[4], t[5], "x"));
    }
    // Runs of other games and all-games runs are never touched.
    ASSERT_TRUE(db->insertData(900, "", 0, 1, 1, 1, 1, 1, 1, "x"));
    // The remainder picks a different game for any of the six: game 4 gives 5 and game 6 wraps to
    // 1.
    ASSERT_TRUE(db->insertData(901, "", c.game % 6 + 1, 50, 50, 50, 50, 50, 50, "x"));

    std::vector<SqlMgr::Score> kept = RunRecorder::trimGameHistory(c.game, RunRecorder::kHistoryRows);
    std::vector<int> ids;
    // Read back from the database, so the test sees what is stored and not just what the trim
    // returned.
    for (const SqlMgr::Score& s : db->selectDataByGameId(c.game)) ids.push_back(s.id);
    EXPECT_EQ(ids, c.keptIds);
    EXPECT_EQ(kept.size(), c.keptIds.size());
    EXPECT_EQ(db->selectDataByGameId(0).size(), 1u);
    EXPECT_EQ(db->selectDataByGameId(c.game % 6 + 1).size(), 1u);
}

// In the first case the times 12 and 11 have the ids 101 and 103, and these are the two dropped;
// the fastest, 1 s at id 102, leads. In the last case the newest run, 0.5 s at id 110, comes first
// and pushes out the 10 s run at id 109.
INSTANTIATE_TEST_SUITE_P(Histories, Trimming,
                         ::testing::Values(TrimCase{"TwelveRunsLoseTheTwoSlowest",
                                                    4,
                                                    {5, 12, 1, 11, 2, 10, 3, 9, 4, 8, 6, 7},
                                                    {102, 104, 106, 108, 100, 110, 111, 109, 107, 105}},
                                           TrimCase{"TenRunsStay",
                                                    1,
                                                    {10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
                                                    {109, 108, 107, 106, 105, 104, 103, 102, 101, 100}},
                                           TrimCase{"ThreeRunsStay", 6, {3, 1, 2}, {101, 102, 100}},
                                           TrimCase{"NoRuns", 2, {}, {}},
                                           TrimCase{"ElevenRunsLoseTheSlowest",
                                                    3,
                                                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0.5f},
                                                    {110, 100, 101, 102, 103, 104, 105, 106, 107, 108}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A database that takes the delete without removing the row (here a trigger ignores it) must not keep the
// trim asking for ever: the extra rows stay.
TEST_F(OpenResultDb, TrimmingStopsWhenADeleteRemovesNothing) {
    // Two runs more than the limit, at 10 to 21 s, so the trim has something to delete.
    for (int k = 0; k < 12; ++k) ASSERT_TRUE(db->insertData(100 + k, "", 2, 0, 10.f + k, 0, 0, 0, 0, "x"));
    // A second connection adds the trigger. Triggers are part of the database file, so it also
    // applies to deletes made through db.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(SqlMgr::databasePath().c_str(), &other), SQLITE_OK);
    // RAISE(IGNORE) before a delete skips that row without an error, so the statement reports
    // success while the row stays.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER keep_runs BEFORE DELETE ON tab_score BEGIN SELECT RAISE(IGNORE); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    // Shared with the thread, because a trim that doesn't end would outlive this function and its
    // locals.
    auto kept = std::make_shared<std::promise<size_t>>();
    std::future<size_t> result = kept->get_future();
    // A detached thread lets the wait below time out; a future from std::async would block in its
    // destructor until the trim returned.
    std::thread([kept] { kept->set_value(RunRecorder::trimGameHistory(2, RunRecorder::kHistoryRows).size()); })
        .detach();
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // The trim never returns: nothing else can be checked, and the thread cannot be stopped.
        std::fprintf(stderr, "trimGameHistory still running after 20 s: the trim never ends\n");
        // Ends the process without running static destructors, which the thread still at work
        // could otherwise meet half destroyed.
        std::_Exit(1);
    }
    // All twelve runs are returned and stored: the trim gave up after a delete without effect.
    EXPECT_EQ(result.get(), 12u);
    EXPECT_EQ(db->selectDataByGameId(2).size(), 12u);
}

}  // namespace
