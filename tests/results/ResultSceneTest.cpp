// The result screen end to end on the headless driver: what a run leaves in the store and the database, what
// the screen shows and how it animates, tabs, replay, star hint, sharing and the rating prompt.

#include "engine/DrawNode.h"
#include "engine/ScrollView.h"
#include "exercise/GameScene01.h"
#include "exercise/GameScene03.h"
#include "results/ResultHistoryList.h"
#include "results/ResultRadarChart.h"
#include "support/Players.h"
#include "support/ResultFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

using engine::HeadlessDriver;
using engine::Node;

namespace {

constexpr float kTimeUnit = 0.618f;
// One time per game, in order from game 1 to game 6. A run at exactly these times has the full
// rate in every game and earns five stars.
const std::vector<float> kReferenceTimes = {15, 20, 15, 30, 50, 15};

/// Seconds until the chart of a run with `stars` has finished growing, and a little more.
float chartEnd(int stars) {
    // Four stars give 0.618 * 6 + 0.1 = 3.808 seconds; no stars still take two time units.
    return kTimeUnit * static_cast<float>(stars + 2) + 0.1f;
}

class ResultScreen : public ResultFixture {};

TEST_F(ResultScreen, ASingleGameIsRecordedCountedAndPaidInStars) {
    SaveData::saveInt(savekey::kAllStars, 5);
    storeRun(1, {18.f});
    // Taken before the screen opens, since the run's id is the second in which it is recorded.
    long before = UtilitiesFunc::getNowSecond();
    ResultScene* result = openResult();
    ASSERT_NE(result, nullptr);

    std::vector<SqlMgr::Score> rows = runsOf(1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GE(rows[0].id, before);
    EXPECT_EQ(rows[0].gameId, 1);
    EXPECT_FLOAT_EQ(rows[0].game01, 18.f);
    // Zero in the other five columns marks games that were not played.
    EXPECT_EQ(rows[0].game02 + rows[0].game03 + rows[0].game04 + rows[0].game05 + rows[0].game06, 0.f);
    EXPECT_EQ(rows[0].update, UtilitiesFunc::getYYYYMMDDhhmmss(rows[0].id));
    EXPECT_EQ(SaveData::loadInt(savekey::kGameClearCount), 1);
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 5 + 4) << "18 s in game 1 earns four stars";
    // The store is credited when the screen opens, before any star has flown; the label catches up
    // later, so the two differ here on purpose.
    EXPECT_EQ(textOf("starCounter"), "5") << "the counter counts up as the stars fly in";
    EXPECT_TRUE(recorder->callsNamed("sendLearderBoard").empty()) << "a single game posts nothing";
    EXPECT_EQ(textOf("title"), "This result");

    driver.stepSeconds(chartEnd(4) + 1.5f);
    // Five places are shown whatever the result, and four of them get a star.
    EXPECT_EQ(shownNamed("starIcon").size(), 4u);
    EXPECT_EQ(shownNamed("starBase").size(), 5u);
    EXPECT_EQ(textOf("starCounter"), "9");
    EXPECT_EQ(textOf("ageTitle"), "Numbers");
    EXPECT_EQ(textOf("ageNumber"), "18.000");
    // 18 s is 0.2 of the 15 s reference too slow, and half of that is lost from the rate: 1 - 0.1
    // = 0.9, shown as 90 points.
    EXPECT_EQ(textOf("agePoint"), "90/100");
    for (const char* text : {"ageTitle", "ageNumber", "agePoint"}) EXPECT_TRUE(isShown(text)) << text;
    EXPECT_TRUE(isShown("replay"));
    EXPECT_EQ(textOf("replayText"), "Numbers");
    EXPECT_TRUE(driver.findAllByName("flyingStar").empty()) << "arrived stars remove themselves";
}

// The "Play again" caption comes down into its place from a quarter of its height above, after the button.
TEST_F(ResultScreen, TheReplayCaptionSlidesDownIntoItsPlace) {
    storeRun(1, {18.f});
    ASSERT_NE(openResult(), nullptr);
    Node* caption = driver.findByName("replayCaption");
    ASSERT_NE(caption, nullptr);
    // The resting place is read before any further frame, so the slide can be measured against it.
    const float rest = caption->getPositionY();
    const float quarter = caption->getContentSize().height / 4;
    ASSERT_GT(quarter, 0.f);
    // The huge start value lets the first visible frame pass the downward check.
    float highest = rest, previous = 1e9f;
    bool seen = false;
    for (float t = 0; t < chartEnd(4) + 1.5f; t += HeadlessDriver::kFrame) {
        driver.step();
        // Frames before the caption appears say nothing about the slide.
        if (!caption->isVisible()) continue;
        float y = caption->getPositionY();
        // The first visible frame must already be at the raised start; a frame at rest before it
        // would show as a jump.
        if (!seen) {
            EXPECT_NEAR(y, rest + quarter, 0.01f) << "where the slide starts";
        }
        seen = true;
        EXPECT_LE(y, previous + 0.001f) << "it only moves down";
        highest = std::max(highest, y);
        previous = y;
    }
    // Without this, a caption that stayed hidden would pass the loop with nothing checked.
    ASSERT_TRUE(seen) << "the caption never showed";
    EXPECT_NEAR(highest, rest + quarter, 0.01f);
    EXPECT_FLOAT_EQ(caption->getPositionY(), rest);
    EXPECT_EQ(caption->getOpacity(), 255);
}

TEST_F(ResultScreen, ThePlayedNumberGameArrivesOnTheResultScreen) {
    SaveData::saveInt(savekey::kSceneTag, 1);
    ScreenCatalog::open(ScreenId::Game01);
    driver.stepSeconds(engine::Director::kTransitionSeconds + HeadlessDriver::kFrame);
    ASSERT_NE(screen<GameScene01>(), nullptr);
    players::playGame01(driver);
    // A fatal assertion inside the helper returns only from the helper, so the test has to stop
    // itself here.
    ASSERT_FALSE(HasFatalFailure());
    driver.stepSeconds(1.382f + 1.f + engine::Director::kTransitionSeconds);
    ResultScene* result = screen<ResultScene>();
    ASSERT_NE(result, nullptr) << "the game hands over to the result screen";

    // The played time differs between runs of the test, so the expected stars and chart are
    // derived from the score the game stored.
    float played = SaveData::loadFloat(savekey::gameScore(1));
    ASSERT_GT(played, 0.f);
    std::vector<SqlMgr::Score> rows = runsOf(1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FLOAT_EQ(rows[0].game01, played);
    int stars = result->evaluation().stars();
    // 15 is the reference time of game 1, the first entry of kReferenceTimes.
    EXPECT_EQ(stars, ScoreEvaluation::getResultStars(UtilitiesFunc::getScoreRate(played, 15)));
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), stars);
    driver.stepSeconds(chartEnd(stars));
    // Fractions are indexed from 0, so game 1 is the first vertex; once grown it stands at the
    // fraction its rate gives.
    EXPECT_FLOAT_EQ(result->chart()->drawnFractions()[0],
                    ScoreEvaluation::getPolygonRate(result->evaluation().rate(0)));
    EXPECT_EQ(shownNamed("starIcon").size(), static_cast<size_t>(stars));
}

// Twelve stored runs and the new one make 13, already above the ten that a single game keeps, so
// any trimming would show.
TEST_F(ResultScreen, AnAllGamesRunPostsItsPointsAndItsListOnlyGrows) {
    std::string earlier;
    for (int i = 0; i < 12; ++i)
        earlier += std::to_string(1000 + i) + ",,0,20,25,20,40,60,20,20250101000000;";
    db->openSql();
    db->importVersionSaveDatas(earlier);
    db->closeSql();
    storeRun(0, kReferenceTimes);
    ResultScene* result = openResult();
    ASSERT_NE(result, nullptr);

    EXPECT_EQ(runsOf(0).size(), 13u) << "all-games runs are never trimmed";
    std::vector<host::RecordingHost::Call> posts = recorder->callsNamed("sendLearderBoard");
    // The size is asserted first, since the first post is read right after.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].args, (std::vector<std::string>{"kavo_leaderboard_point", "799"}));
    EXPECT_EQ(result->evaluation().stars(), 5);
    EXPECT_EQ(textOf("ageTitle"), "Brain age");
    EXPECT_EQ(textOf("ageNumber"), "Age 18");
    EXPECT_EQ(textOf("agePoint"), "799 / 999 pt");
    EXPECT_EQ(textOf("replayText"), "All Games");
    // Five stars make the longest chart: 0.618 * 7 = 4.326 seconds.
    EXPECT_FLOAT_EQ(result->chartDuration(), kTimeUnit * 7);
}

TEST_F(ResultScreen, FromTheMenuItShowsTheLastResultAndRecordsNothing) {
    insertRuns({{1500, "", 0, 15, 20, 15, 30, 50, 15, "20260101120000"}});
    SaveData::saveInt(savekey::kAllStars, 30);
    // One short of seven: had this opening counted as a run, the rating prompt would come up, so
    // its absence below means something.
    SaveData::saveInt(savekey::kGameClearCount, 6);
    storeRun(7, kReferenceTimes);
    ResultScene* result = openResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(textOf("title"), "Last result");
    EXPECT_EQ(result->evaluation().stars(), 5);

    // Flying stars remove themselves on arrival, so every frame is looked at; a single check at
    // the end would miss them.
    bool flew = false;
    for (float t = 0; t < chartEnd(5) + 3.f; t += HeadlessDriver::kFrame) {
        driver.step();
        flew = flew || !driver.findAllByName("flyingStar").empty();
    }
    EXPECT_FALSE(flew) << "no star flies to the counter";
    EXPECT_EQ(shownNamed("starIcon").size(), 5u) << "the stars still show";
    // The inserted run is still the only one.
    EXPECT_EQ(allRuns().size(), 1u);
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 30);
    EXPECT_EQ(SaveData::loadInt(savekey::kGameClearCount), 6);
    EXPECT_EQ(textOf("starCounter"), "30");
    EXPECT_TRUE(recorder->callsNamed("sendLearderBoard").empty());
    EXPECT_FALSE(isShown("rateQuestion")) << "the prompt never opens from the menu";
}

TEST_F(ResultScreen, ARunInTheSameSecondIsRefusedButStarsAndCountStillFollow) {
    // Take every second the screen may record in.
    long now = UtilitiesFunc::getNowSecond();
    std::vector<SqlMgr::Score> taken;
    // A run's id is its second, so runs at five successive seconds leave the new run no free id
    // even if the clock moves on while the screen opens.
    for (long id = now - 1; id <= now + 3; ++id)
        taken.push_back({static_cast<int>(id), "", 2, 0, 30, 0, 0, 0, 0,
                         UtilitiesFunc::getYYYYMMDDhhmmss(static_cast<int>(id))});
    insertRuns(taken);
    storeRun(2, {0, 25});
    ASSERT_NE(openResult(), nullptr);
    std::vector<SqlMgr::Score> rows = runsOf(2);
    EXPECT_EQ(rows.size(), taken.size());
    // Every row keeps its 30 s, so the 25 s run neither was added nor replaced one.
    for (const SqlMgr::Score& row : rows) EXPECT_FLOAT_EQ(row.game02, 30.f);
    EXPECT_EQ(SaveData::loadInt(savekey::kGameClearCount), 1);
    // 25 s is a quarter over the 20 s reference, which costs half of 0.25 and leaves 0.875.
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 4) << "25 s in game 2 (rate 0.875) earns four stars";
}

TEST_F(ResultScreen, TheChartGrowsAtOneSpeedAndEndsAtEveryGamesRadius) {
    // Three games at their reference and three at three times it: a mean rate of 0.5, two stars, and a chart
    // that ends before a full-radius vertex could have grown to it.
    storeRun(0, {15, 20, 15, 90, 150, 45});
    ResultScene* result = openResult();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->evaluation().stars(), 2);
    driver.stepSeconds(1.f - HeadlessDriver::kFrame);
    // How far a vertex can have grown by now at the common speed, whatever its final radius.
    float grown = result->chartClock() / ResultRadarChart::kFullGrowthSeconds;
    const auto& halfway = result->chart()->drawnFractions();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(halfway[i], grown, 0.02f) << "game " << i + 1;
    // Three times the reference is a rate of 0, yet the vertex is drawn at a tenth, so the shape
    // doesn't collapse to the middle. At the common speed it has reached that by now and waits.
    for (int i = 3; i < 6; ++i) EXPECT_FLOAT_EQ(halfway[i], 0.1f) << "game " << i + 1 << " stops at a tenth";
    EXPECT_FALSE(isShown("ageNumber")) << "the panel texts wait for the chart";

    driver.stepSeconds(chartEnd(2));
    const auto& final = result->chart()->drawnFractions();
    // Two stars end the chart after 0.618 * 4 = 2.472 s, too early for growth alone to fill the
    // radius, so the last update must set the final shape.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(final[i], 1.f) << "game " << i + 1;
    EXPECT_GE(result->chartClock(), result->chartDuration());
    // Ten more frames must leave the clock as it is.
    float stopped = result->chartClock();
    driver.step(10);
    EXPECT_EQ(result->chartClock(), stopped) << "the update ends with the chart";
    EXPECT_TRUE(isShown("ageTitle"));
    EXPECT_GT(result->chart()->values()->triangleCount(), 0u);
}

TEST_F(ResultScreen, WithNothingPlayedThePanelIsEmptyAndThereIsNoReplay) {
    // Tag 7 with no times and no stored runs leaves the screen nothing to rate.
    storeRun(7, {});
    ResultScene* result = openResult();
    ASSERT_NE(result, nullptr);
    driver.stepSeconds(chartEnd(0) + 1.f);
    // Zero stars still give a duration of two units, 1.236 s.
    EXPECT_EQ(result->chartDuration(), kTimeUnit * 2);
    EXPECT_TRUE(shownNamed("starIcon").empty());
    EXPECT_EQ(textOf("ageNumber"), "");
    EXPECT_FALSE(isShown("replay"));
}

TEST_F(ResultScreen, TabsShowOneHistoryListFilledFastestFirst) {
    // Stored in the order 21.5, 12.25 and 40 s, so neither ids nor dates match the order by time,
    // and a list sorted by either would fail.
    insertRuns({{2001, "", 3, 0, 0, 21.5f, 0, 0, 0, "20261220101010"},
                {2002, "", 3, 0, 0, 12.25f, 0, 0, 0, "20261221101010"},
                {2003, "", 3, 0, 0, 40.f, 0, 0, 0, "20261222101010"}});
    storeRun(7, {});
    ResultScene* result = openResult();
    ASSERT_NE(result, nullptr);
    driver.tapNode(tabButton(3));
    driver.step();
    EXPECT_EQ(result->currentTab(), 3);
    EXPECT_EQ(textOf("title"), "Colors");
    EXPECT_FALSE(HeadlessDriver::info(driver.findByName("resultPanel")).visible);
    EXPECT_TRUE(HeadlessDriver::info(driver.findByName("history3")).visible);
    EXPECT_FALSE(HeadlessDriver::info(driver.findByName("history2")).visible);
    EXPECT_FALSE(result->historyList(3)->scrollView()->isTouchEnabled()) << "three rows fit: no scrolling";

    const char* expected[][3] = {{"No.1", "12.250 ", "2026/12/21"},
                                 {"No.2", "21.500 ", "2026/12/20"},
                                 {"No.3", "40.000 ", "2026/12/22"}};
    // y grows upwards, so each rank has to lie lower than the one before; the start value lets the
    // first pass.
    float lastY = 1e9f;
    for (auto& row : expected) {
        for (const char* text : row) ASSERT_NE(shownText(text), nullptr) << text;
        float y = HeadlessDriver::info(shownText(row[0])).worldCenter.y;
        EXPECT_LT(y, lastY) << row[0] << " is below the one before";
        lastY = y;
    }
    // The placeholder is gone, so choosing the tab filled the rows.
    EXPECT_EQ(shownText("Row=0"), nullptr) << "a selected list shows its records";

    driver.tapNode(tabButton(ResultScene::kResultTab));
    driver.step();
    EXPECT_TRUE(HeadlessDriver::info(driver.findByName("resultPanel")).visible);
    EXPECT_FALSE(HeadlessDriver::info(driver.findByName("historyPanel")).visible);
    EXPECT_EQ(textOf("title"), "Last result");
}

// The histories are read when a history tab is first chosen, not while the screen opens; by then the run
// just recorded has been committed on the writer thread, and the list shows it.
TEST_F(ResultScreen, TheHistoriesAreReadWhenATabIsFirstChosenWithTheRunJustRecorded) {
    storeRun(3, {0, 0, 19.5f});
    ResultScene* result = openResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->historyList(3), nullptr);
    driver.tapNode(tabButton(3));
    driver.step();
    ASSERT_NE(result->historyList(3), nullptr);
    ASSERT_EQ(result->historyList(3)->rowCount(), 1);
    EXPECT_FLOAT_EQ(result->historyList(3)->records()[0].game03, 19.5f);
    // List 0 exists although only tab 3 was chosen: the first choice makes the other lists too,
    // and this one is empty because a single game isn't an all-games run.
    EXPECT_EQ(result->historyList(0)->rowCount(), 0);
}

TEST_F(ResultScreen, AnEmptyHistoryShowsAnEmptyPanel) {
    storeRun(7, {});
    ResultScene* result = openResult();
    ASSERT_NE(result, nullptr);
    // Chosen by a direct call in place of a tap.
    result->setButtonClicked(5);
    driver.step();
    EXPECT_EQ(result->historyList(5)->rowCount(), 0);
    EXPECT_EQ(result->historyList(5)->rowNodeCount(), 0);
    // The view shrinks to its rows, so with none it has no height.
    EXPECT_EQ(result->historyList(5)->scrollView()->getContentSize().height, 0.f);
}

// A scene tag and times to open the screen with, then the tag the replay must store and which of
// the two games must open.
struct ReplayCase {
    int sceneTag;
    std::vector<float> times;
    int storedTag;
    bool opensGame03;
};

class Replay : public ResultFixture, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(Replay, StartsTheAllGamesRunOrTheFirstPlayedGame) {
    storeRun(GetParam().sceneTag, GetParam().times);
    ASSERT_NE(openResult(), nullptr);
    // The five-star chart is the longest, so this wait covers every case whatever its stars.
    driver.stepSeconds(chartEnd(5) + 1.f);
    driver.tapNode(driver.findByName("replay"));
    driver.stepSeconds(engine::Director::kTransitionSeconds + HeadlessDriver::kFrame);
    // The stored tag tells the game what is being played: 0 keeps an all-games run going from game
    // 1, while 1 or 3 is a single game.
    EXPECT_EQ(SaveData::loadInt(savekey::kSceneTag), GetParam().storedTag);
    if (GetParam().opensGame03)
        EXPECT_NE(screen<GameScene03>(), nullptr);
    else
        EXPECT_NE(screen<GameScene01>(), nullptr);
}

// The third case comes from the menu with only game 3 played: tag 7 is replaced by 3, the first
// game with a time.
INSTANTIATE_TEST_SUITE_P(Runs, Replay,
                         ::testing::Values(ReplayCase{0, kReferenceTimes, 0, false},
                                           ReplayCase{3, {0, 0, 17.f}, 3, true},
                                           ReplayCase{7, {0, 0, 17.f}, 3, true},
                                           ReplayCase{1, {16.f}, 1, false}));

TEST_F(ResultScreen, TheStarButtonShowsWhatStarsAreFor) {
    storeRun(7, {});
    ASSERT_NE(openResult(), nullptr);
    driver.tapNode(driver.findByName("starButton"));
    // Half a second lets the hint appear in full before its text is read.
    driver.stepSeconds(0.5f);
    EXPECT_EQ(textOf("starHint"), "Stars open new backgrounds in the theme roulette");
    EXPECT_TRUE(isShown("starHint"));
    driver.stepSeconds(4.f);
    // The node is gone from the tree, not just hidden.
    EXPECT_EQ(driver.findByName("starHint"), nullptr) << "the hint goes away by itself";
}

TEST_F(ResultScreen, SharingCapturesTheScreenAndHandsItToTheShareSheet) {
    storeRun(4, {0, 0, 0, 12.5f});
    ResultScene* result = openResult();
    ASSERT_NE(result, nullptr);
    // Kept before the tap, so the shared text can be compared with what the screen had composed.
    std::string message = result->shareMessage();
    EXPECT_EQ(message, UtilitiesFunc::getGameShareMessage()) << "composed from the run just recorded";
    std::string file = engine::FileUtils::instance().writablePath() + "screenshot.jpg";
    // A screenshot left by an earlier test would satisfy the existence check below.
    std::filesystem::remove(file);
    driver.tapNode(driver.findByName("shareDialog"));
    // The capture isn't finished within the tap itself; it gets three frames to write the file and
    // pass it on.
    driver.step(3);
    std::vector<host::RecordingHost::Call> shares = recorder->callsNamed("openShareDialog");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].args, (std::vector<std::string>{message, file}));
    ASSERT_TRUE(std::filesystem::exists(file));
    // An empty or broken-off image would be smaller.
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

class RatingPrompt : public ResultFixture {
  protected:
    // Opening the screen adds one to the count, so a count of 6 before makes this the seventh run.
    // 50 s is the reference of game 5 and earns five stars, which is why the tests wait for
    // chartEnd(5).
    ResultScene* openSeventhRun(int countBefore) {
        SaveData::saveString(savekey::kThisVersion, "2.1");
        SaveData::saveInt(savekey::kGameClearCount, countBefore);
        storeRun(5, {0, 0, 0, 0, 50.f});
        return openResult();
    }
};

TEST_F(RatingPrompt, OpensAfterTheChartOnTheSeventhRunAndTheVersionButtonEndsIt) {
    ResultScene* result = openSeventhRun(6);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->clearCount(), 7);
    // The chart lasts 4.326 s and the prompt follows 1.146 s later, at 5.472 s. This step ends at
    // 5.426 s, just before it, and the next one at 6.026 s, after it.
    driver.stepSeconds(chartEnd(5) + 1.f);
    EXPECT_FALSE(isShown("rateQuestion")) << "it waits 1.146 s after the chart";
    driver.stepSeconds(0.6f);
    EXPECT_TRUE(isShown("rateQuestion"));
    driver.tapNode(driver.findByName("rateVersion"));
    driver.stepSeconds(0.5f);
    EXPECT_FALSE(isShown("rateQuestion"));
    EXPECT_EQ(SaveData::loadString(savekey::kRateVersion), "2.1");
    // This button only marks the version as rated; the store page stays closed.
    EXPECT_TRUE(recorder->callsNamed("showOnGooglePlay").empty());
    EXPECT_TRUE(UtilitiesFunc::checkSaveRate());
}

TEST_F(RatingPrompt, LaterClosesItWithoutMarkingTheVersion) {
    // 13 before makes the fourteenth run, the second multiple of seven.
    ASSERT_NE(openSeventhRun(13), nullptr);
    driver.stepSeconds(chartEnd(5) + 1.7f);
    ASSERT_TRUE(isShown("rateQuestion"));
    driver.tapNode(driver.findByName("rateLater"));
    driver.stepSeconds(0.5f);
    EXPECT_FALSE(isShown("rateQuestion"));
    // "0" stands for no version rated, so the prompt may come again after seven more runs.
    EXPECT_EQ(SaveData::loadString(savekey::kRateVersion), "0");
}

TEST_F(RatingPrompt, DoesNotOpenOnTheEighthRun) {
    // Seven before makes the eighth run, and the wait goes well past the moment the prompt would
    // open.
    ASSERT_NE(openSeventhRun(7), nullptr);
    driver.stepSeconds(chartEnd(5) + 3.f);
    EXPECT_FALSE(isShown("rateQuestion"));
}

TEST_F(RatingPrompt, OpensWhenTheHostNeverReportedAVersion) {
    // The twenty-first run, set up without openSeventhRun so that no version is stored; a missing
    // version must not be taken for a rated one.
    SaveData::saveInt(savekey::kGameClearCount, 20);
    storeRun(5, {0, 0, 0, 0, 50.f});
    ASSERT_NE(openResult(), nullptr);
    driver.stepSeconds(chartEnd(5) + 1.7f);
    EXPECT_TRUE(isShown("rateQuestion"));
}

TEST_F(RatingPrompt, TheRateButtonOpensTheStoreAndMarksTheVersion) {
    ASSERT_NE(openSeventhRun(6), nullptr);
    // The prompt is already open at this point, so the test also shows that rating from the share
    // row closes it.
    driver.stepSeconds(chartEnd(5) + 1.7f);
    driver.tapNode(driver.findByName("shareRate"));
    driver.stepSeconds(0.5f);
    EXPECT_EQ(recorder->callsNamed("showOnGooglePlay").size(), 1u);
    EXPECT_EQ(SaveData::loadString(savekey::kRateVersion), "2.1");
    EXPECT_FALSE(isShown("rateQuestion"));
}

// A long history of one game (imports are never trimmed) is cut to its ten fastest runs in one statement,
// before the first frame, without the screen stalling.
TEST_F(ResultScreen, ALongHistoryOfOneGameIsTrimmedAtOnce) {
    constexpr int kStored = 3000;
    std::string text;
    // 7919 and 3000 have no common factor, so the remainder takes each value from 0 to 2999 once:
    // the times 20.00 to 49.99 occur once each, out of id order. Run 1 gets 7919 % 3000 = 1919 and
    // so 39.19 s.
    for (int k = 0; k < kStored; ++k)  // ids 1000.., times 20.00 s and up, shuffled
        text += std::to_string(1000 + k) + ",,0,0,0," + std::to_string(20 + (k * 7919 % kStored) * 0.01) +
                ",0,0,0,u;";
    text += "4990,,0,0,0,20,0,0,0,u";  // the same time as the fastest: the earlier stored stays first
    db->importVersionSaveDatas(text);
    // The import gives game id 0; these runs belong to game 3.
    db->openSql();
    // Confirms the import before the ids are changed; the last record counts although no semicolon
    // ends it.
    ASSERT_EQ(db->selectDataByGameId(0).size(), static_cast<size_t>(kStored + 1));
    db->closeSql();
    // A connection of its own changes the game id of every row at once; the times already stand in
    // the column of game 3.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(SqlMgr::databasePath().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "update tab_score set columu_game_id = 3", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    storeRun(3, {0, 0, 19.5f});
    // Only the opening is timed; the import above and the waits below would hide a stall.
    auto start = std::chrono::steady_clock::now();
    ASSERT_NE(openResult(), nullptr);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    driver.tapNode(tabButton(3));
    driver.step();
    // The list is limited to ten rows even if the database still holds more at this moment.
    EXPECT_EQ(screen<ResultScene>()->historyList(3)->rowCount(), 10);  // what the trim keeps
    // The trim of so long a history may still be running on its own thread.
    std::vector<SqlMgr::Score> kept = runsOf(3);
    // Asks again every 20 ms, ends as soon as ten or fewer are left and gives up after 20 s, so a
    // stuck trim fails the next line instead of hanging the test.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         kept.size() > 10 && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(20)))
        kept = runsOf(3);
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_FLOAT_EQ(kept[0].game03, 19.5f);
    EXPECT_FLOAT_EQ(kept[1].game03, 20.f);
    EXPECT_EQ(kept[2].id, 4990);  // equal times: in the order they were stored
    // After 19.5 and the two runs at 20.00 come 20.01 to 20.07, which fills the ten places.
    EXPECT_FLOAT_EQ(kept[9].game03, 20.07f);
    // The fade alone takes no wall time here; a trim row by row took seconds for this history.
    EXPECT_LT(seconds, 1.5);
}

}  // namespace
