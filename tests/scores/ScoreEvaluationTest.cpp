/*
 * Pins the scoring arithmetic from a single time up to the texts of the result panel. A time is
 * compared with its game's reference to give a rate and a point rate; ScoreEvaluation sums these
 * over six games and derives stars, age, points and chart radii. Complete runs are also scored as
 * stored rows, which must agree with the live evaluation. A time of 0 means not played throughout,
 * and games are numbered from 1 while the arrays start at 0.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ScoresTestSupport.h"
#include "core/SaveData.h"
#include "results/ScoreEvaluation.h"
#include "ui/UtilitiesFunc.h"

namespace {

using Times = std::array<float, 6>;

// Seconds for games 1 to 6, in that order. The expected numbers below are worked out from these,
// so a changed reference in getGameBestScore needs new expectations here too.
constexpr Times kReference = {15, 20, 15, 30, 50, 15};

Times scaled(float factor) {
    Times t{};
    for (int i = 0; i < 6; ++i) t[i] = kReference[i] * factor;
    return t;
}

// Game 0 marks the row as an all-games run, whose six time columns are all in use.
SqlMgr::Score rowOf(const Times& t) {
    return {1, "", 0, t[0], t[1], t[2], t[3], t[4], t[5], "20250101000000"};
}

// Between the two ends the rate is 1 - (time - reference) / (2 * reference): 18 s against 15 s
// gives 1 - 3 / 30 = 0.9. Faster times stay at 1 and slower ones at 0, while a time of 0 rates 0
// instead of counting as infinitely fast.
TEST(ScoreRates, RateFallsFromOneAtTheReferenceToZeroAtThreeTimesIt) {
    struct Case {
        float time, reference, rate;
    };
    for (const Case& c : {Case{0, 15, 0}, Case{5, 15, 1}, Case{15, 15, 1}, Case{18, 15, 0.9f},
                          Case{22.5f, 15, 0.75f}, Case{30, 15, 0.5f}, Case{44.99f, 15, 0.000333f},
                          Case{45, 15, 0}, Case{90, 15, 0}, Case{40, 20, 0.5f}, Case{75, 50, 0.75f}}) {
        EXPECT_NEAR(UtilitiesFunc::getScoreRate(c.time, c.reference), c.rate, 1e-5f)
            << c.time << " vs " << c.reference;
    }
}

// The slope is gentler here, 1 - (time - base) / (5 * base): 18 s on a base of 7.5 s gives 1 -
// 10.5 / 37.5 = 0.72. In whole runs the base is half the game's reference, so points still reward
// times faster than the reference.
TEST(ScoreRates, PointRateFallsFromOneAtTheBaseToZeroAtSixTimesIt) {
    struct Case {
        float time, base, rate;
    };
    for (const Case& c :
         {Case{0, 7.5f, 0}, Case{3, 7.5f, 1}, Case{7.5f, 7.5f, 1}, Case{15, 7.5f, 0.8f},
          Case{18, 7.5f, 0.72f}, Case{30, 7.5f, 0.4f}, Case{45, 7.5f, 0}, Case{60, 7.5f, 0}}) {
        EXPECT_NEAR(UtilitiesFunc::getPointRate(c.time, c.base), c.rate, 1e-5f) << c.time << " vs " << c.base;
    }
}

TEST(ScoreRates, ReferenceTimesAndRowTimesExistOnlyForGamesOneToSix) {
    SqlMgr::Score row{1, "", 0, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, ""};
    for (int game = 1; game <= 6; ++game) {
        EXPECT_EQ(UtilitiesFunc::getGameBestScore(game), kReference[game - 1]) << game;
        EXPECT_FLOAT_EQ(UtilitiesFunc::getRowScore(row, game), game + 0.5f) << game;
    }
    for (int game : {-1, 0, 7}) {
        EXPECT_EQ(UtilitiesFunc::getGameBestScore(game), 0) << game;
        EXPECT_EQ(UtilitiesFunc::getRowScore(row, game), 0.f) << game;
    }
}

TEST(ScoreRates, StarsStepAtFiveTimesTheRate) {
    struct Case {
        float rate;
        int stars;
    };
    // The pairs sit on both sides of the steps at 0.3, 0.6, 0.8 and 1; a rate exactly on a step
    // gets the higher count. Any tested rate above 0 earns one star, however small.
    for (const Case& c : {Case{0, 0}, Case{0.001f, 1}, Case{0.2999f, 1}, Case{0.3f, 2}, Case{0.5f, 2},
                          Case{0.5999f, 2}, Case{0.6f, 3}, Case{0.7999f, 3}, Case{0.8f, 4}, Case{0.9f, 4},
                          Case{0.9999f, 4}, Case{1, 5}, Case{1.2f, 5}}) {
        EXPECT_EQ(ScoreEvaluation::getResultStars(c.rate), c.stars) << c.rate;
    }
}

TEST(ScoreRates, ChartRadiusNeverFallsBelowATenth) {
    struct Case {
        float rate, radius;
    };
    // The radius is 0.9 * rate * rate + 0.1, so 0.5 gives 0.225 + 0.1 = 0.325.
    for (const Case& c : {Case{0, 0.1f}, Case{0.5f, 0.325f}, Case{0.9f, 0.829f}, Case{1, 1}})
        EXPECT_NEAR(ScoreEvaluation::getPolygonRate(c.rate), c.radius, 1e-6f) << c.rate;
}

TEST(ScoreRates, AgeAndPointsTruncateTowardZero) {
    // The sum runs from 0 to 6, one rate per game. A sum of 1 gives 51.33 and 166.5, cut to 51 and
    // 166; rounding would give 167 points.
    struct Case {
        float sum;
        int age, points;
    };
    // age = 58 - 40 x / 6, points = 999 x / 6
    for (const Case& c : {Case{0, 58, 0}, Case{1, 51, 166}, Case{2.4f, 42, 399}, Case{3, 38, 499},
                          Case{4.8f, 26, 799}, Case{5.99f, 18, 997}, Case{6, 18, 999}}) {
        EXPECT_EQ(UtilitiesFunc::getResultAllAge(c.sum), c.age) << c.sum;
        EXPECT_EQ(UtilitiesFunc::getResultAllPoint(c.sum), c.points) << c.sum;
    }
}

// Whole runs of six results, evaluated as the result screen does and as a stored all-games row.
TEST(RunEvaluation, CompleteRunsGiveTheirStarsAgeAndPoints) {
    struct Case {
        const char* name;
        Times times;
        float rateSum, pointSum;
        int stars, age, points;
    };
    // Stars use the mean rate. The mixed run has rates 1, 0.5, 0, 1, 0.5, 1, so 4 / 6 = 0.67 earns
    // three stars, and its age is 58 - 26.67 = 31.33, cut to 31. Its point rates add up to 3.4, or
    // 566 points. Three times the reference rates 0 everywhere yet is still a complete run,
    // because completeness depends on the times and not on the rates.
    const Case cases[] = {
        {"at the reference", scaled(1), 6, 4.8f, 5, 18, 799},
        {"at half the reference", scaled(0.5f), 6, 6, 5, 18, 999},
        {"at twice the reference", scaled(2), 3, 2.4f, 2, 38, 399},
        {"at three times the reference", scaled(3), 0, 0, 0, 58, 0},
        {"mixed", {15, 40, 45, 30, 100, 7.5f}, 4, 3.4f, 3, 31, 566},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreEvaluation run(c.times);
        EXPECT_TRUE(run.isAllScore());
        EXPECT_FALSE(run.isNoneScore());
        EXPECT_NEAR(run.rateSum(), c.rateSum, 1e-5f);
        EXPECT_NEAR(run.pointSum(), c.pointSum, 1e-5f);
        EXPECT_EQ(run.stars(), c.stars);
        EXPECT_EQ(UtilitiesFunc::getResultAllAge(run.rateSum()), c.age);
        EXPECT_EQ(UtilitiesFunc::getResultAllPoint(run.pointSum()), c.points);
        // A history row of the same run gives the same numbers.
        EXPECT_NEAR(UtilitiesFunc::getGameAllRate(rowOf(c.times)), c.rateSum, 1e-5f);
        EXPECT_NEAR(UtilitiesFunc::getPointAllRate(rowOf(c.times)), c.pointSum, 1e-5f);
    }
}

TEST(RunEvaluation, EachGameKeepsItsRatePointRateAndRadius) {
    ScoreEvaluation run({15, 40, 45, 30, 100, 7.5f});
    const float rates[] = {1, 0.5f, 0, 1, 0.5f, 1};
    const float pointRates[] = {0.8f, 0.4f, 0, 0.8f, 0.4f, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(run.rate(i), rates[i], 1e-6f) << i;
        EXPECT_NEAR(run.pointRate(i), pointRates[i], 1e-6f) << i;
        EXPECT_NEAR(run.radius(i), 0.9f * rates[i] * rates[i] + 0.1f, 1e-6f) << i;
    }
}

TEST(RunEvaluation, ASingleGameIsRatedByItsOwnRate) {
    struct Case {
        int game;
        float time;
        int stars;
    };
    // The rate is not spread over six games: 48 s in game 4 rates 1 - 18 / 60 = 0.7 and earns
    // three stars. Game 5 at 149 s is one second short of zero, and its rate of 0.01 still earns
    // one.
    for (const Case& c :
         {Case{1, 18, 4}, Case{1, 15, 5}, Case{3, 45, 0}, Case{4, 48, 3}, Case{6, 24, 3}, Case{5, 149, 1}}) {
        Times times{};
        times[c.game - 1] = c.time;
        ScoreEvaluation run(times);
        EXPECT_FALSE(run.isAllScore());
        EXPECT_FALSE(run.isNoneScore());
        EXPECT_EQ(run.firstPlayedGame(), c.game);
        EXPECT_EQ(run.stars(), c.stars) << "game " << c.game << " in " << c.time;
    }
}

TEST(RunEvaluation, ARateOfZeroStillDrawsATenthOfTheChart) {
    // Game 3 was played but rates 0, the others were not played; both cases keep the minimum
    // radius.
    ScoreEvaluation run({0, 0, 45, 0, 0, 0});
    EXPECT_EQ(run.stars(), 0);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(run.radius(i), 0.1f) << i;
}

TEST(RunEvaluation, NothingPlayedGivesNoStarsAndEmptyTexts) {
    ScoreEvaluation run(Times{});
    EXPECT_TRUE(run.isNoneScore());
    EXPECT_FALSE(run.isAllScore());
    EXPECT_EQ(run.firstPlayedGame(), 0);
    EXPECT_EQ(run.stars(), 0);
    EXPECT_EQ(run.getResultAgeTitle(), "");
    EXPECT_EQ(run.getResultAgeNumber(), "");
    EXPECT_EQ(run.getResultAgePoint(), "");
}

TEST(RunEvaluation, SettingsKeysExistForGamesOneToSix) {
    EXPECT_EQ(ScoreEvaluation::getGameUdKey(1), "UDKEY_GAME01_SCORE");
    EXPECT_EQ(ScoreEvaluation::getGameUdKey(6), "UDKEY_GAME06_SCORE");
    EXPECT_EQ(ScoreEvaluation::getGameUdKey(0), "");
    EXPECT_EQ(ScoreEvaluation::getGameUdKey(7), "");
}

class StoredRun : public ScoreDir {};

TEST_F(StoredRun, TheCurrentRunIsReadFromTheSixResultKeys) {
    const Times times = {12.5f, 0, 31, 0, 0, 9.25f};
    for (int g = 1; g <= 6; ++g) SaveData::saveFloat(ScoreEvaluation::getGameUdKey(g), times[g - 1]);
    ScoreEvaluation run = ScoreEvaluation::fromSettings();
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(run.time(i), times[i]) << i;
    // Games 1, 3 and 6 have times, and the lowest number wins.
    EXPECT_EQ(run.firstPlayedGame(), 1);
}

class PanelTexts : public OwnStringTable {
  protected:
    void SetUp() override {
        OwnStringTable::SetUp();
        // Menu02 is left out on purpose: the title test relies on it being missing.
        writeTable(
            "\"MenuRankAgeTxt\" = \"Brain age\";\n\"MenuRankAgeNum\" = \"%d years\";\n"
            "\"MenuRankPoint\" = \"%d of %d\";\n\"Menu01\" = \"Numbers\";\n\"Menu04\" = \"Clock\";\n"
            "\"MenuRank\" = \"Results\";\n\"MenuAll\" = \"All games\";\n");
    }
};

TEST_F(PanelTexts, ACompleteRunShowsAgeAndPoints) {
    ScoreEvaluation run(scaled(1));
    EXPECT_EQ(run.getResultAgeTitle(), "Brain age");
    EXPECT_EQ(run.getResultAgeNumber(), "18 years");
    EXPECT_EQ(run.getResultAgePoint(), "799 of 999");
}

TEST_F(PanelTexts, ASingleGameShowsItsTimeAndRateOutOfAHundred) {
    struct Case {
        Times times;
        const char *title, *number, *point;
    };
    // 41.25 s against 30 s rates 0.8125, shown as 81. At 95 s the rate is 0, but the time is still
    // shown because the game was played.
    for (const Case& c : {Case{{18, 0, 0, 0, 0, 0}, "Numbers", "18.000", "90/100"},
                          Case{{0, 0, 0, 41.25f, 0, 0}, "Clock", "41.250", "81/100"},
                          Case{{0, 0, 0, 95, 0, 0}, "Clock", "95.000", "0/100"}}) {
        ScoreEvaluation run(c.times);
        EXPECT_EQ(run.getResultAgeTitle(), c.title);
        EXPECT_EQ(run.getResultAgeNumber(), c.number);
        EXPECT_EQ(run.getResultAgePoint(), c.point);
    }
}

TEST_F(PanelTexts, GameTitlesFallBackToTheAllGamesTitle) {
    EXPECT_EQ(UtilitiesFunc::getGameTitle(1), "Numbers");
    EXPECT_EQ(UtilitiesFunc::getGameTitle(4), "Clock");
    EXPECT_EQ(UtilitiesFunc::getGameTitle(2), "Menu02");  // missing text shows its key
    // Number 7 has a title of its own, the one for the results; numbers outside 1 to 7 get the
    // all-games title.
    EXPECT_EQ(UtilitiesFunc::getGameTitle(7), "Results");
    for (int n : {-1, 0, 8}) EXPECT_EQ(UtilitiesFunc::getGameTitle(n), "All games") << n;
}

}  // namespace
