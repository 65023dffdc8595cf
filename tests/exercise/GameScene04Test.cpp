/*
 * Plays the time-estimation game through a headless driver and checks what the player sees and
 * what gets stored. A scripted random source decides the targets, the driver moves the game on
 * frame by frame, and labels found by name are read back as text. The source has to be set before
 * the screen opens, because the first target is drawn by then. Expected times are summed frame by
 * frame like the game's own clock, so results can be compared as exact strings. The opacity and
 * deviation rules are also checked as plain functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ExerciseFixture.h"
#include "engine/Label.h"
#include "exercise/GameScene04.h"
#include "exercise/GameScene05.h"
#include "support/TestDirs.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

/// iRandom(10, 19) gives the target index 10 + r % 10, so r = 2 * target - 10 picks a target.
uint32_t drawFor(float target) {
    // 6.0 becomes 12 and then draw 2; 9.5 becomes 19 and then draw 9. Targets must lie between 5.0
    // and 9.5: below that the unsigned subtraction wraps around, and above it the remainder folds
    // the target back into the range.
    return static_cast<uint32_t>(std::lround(2 * target)) - 10;
}

// Order of a play: fix the targets, open the screen, tap once to start the clock, then call
// stopAfter() per trial. Every stop before the last also starts the next trial.
class TimeEstimation : public ExerciseFixture {
  protected:
    void TearDown() override {
        // The scripted source is set through a static call and would outlive this fixture, so a
        // later test would draw from this test's list.
        UtilitiesFunc::setRandomSourceForTests(nullptr);
        ExerciseFixture::TearDown();
    }
    /// The raw draws of the random source, in order (0 when they run out).
    void fixDraws(std::vector<uint32_t> values) {
        // Held by a shared pointer so that copies of the lambda drain the same queue, and so that
        // the lambda can pop from it without being mutable.
        auto draws = std::make_shared<std::deque<uint32_t>>(values.begin(), values.end());
        UtilitiesFunc::setRandomSourceForTests([draws] {
            if (draws->empty()) return 0u;
            uint32_t r = draws->front();
            draws->pop_front();
            return r;
        });
    }
    /// The targets of the coming trials, in order.
    void fixTargets(const std::vector<float>& targets) {
        std::vector<uint32_t> draws;
        for (float t : targets) draws.push_back(drawFor(t));
        fixDraws(draws);
    }
    void tapButton() { driver.tapNode(driver.findByName("button")); }
    /// The target as the player reads it.
    float shownTarget() const { return std::stof(textOf("target")); }
    Label* clock() const { return static_cast<Label*>(driver.findByName("clock")); }
    /// Lets the running clock go on for `frames` frames and stops it with a tap (whose frame counts too);
    /// returns the clock's value at the stop, summed the way the game sums frames.
    float stopAfter(int frames) {
        driver.step(frames);
        tapButton();
        float clock = 0;
        // Makes frames + 1 additions, the last for the tap's own frame. A multiplication could
        // round differently and change the last digit shown.
        for (int i = 0; i <= frames; ++i) clock += HeadlessDriver::kFrame;
        return clock;
    }
};

// In the first trial 300 frames and the tap's one make 301, or 5.017 s, which is 16.4 % off the
// target 6.0. The stored score is the plain sum of the five percentages, not their average.
TEST_F(TimeEstimation, FiveStopsStoreTheSumOfTheirDeviationsInPercent) {
    SaveData::saveInt(savekey::kSceneTag, 4);
    SaveData::saveFloat(savekey::gameScore(1), 33.f);
    fixTargets({6.0f, 9.5f, 5.0f, 8.5f, 7.0f});
    openAndFadeIn(ScreenId::Game04);
    tapButton();  // starts the first trial
    const int frames[GameScene04::kTrials] = {300, 420, 250, 555, 480};
    float sum = 0;
    for (int trial = 0; trial < GameScene04::kTrials; ++trial) {
        // Read before the stop, because the stopping tap already puts the next trial's target on
        // show.
        float target = shownTarget();
        float clock = stopAfter(frames[trial]);
        float deviation = std::fabs(clock / target - 1) * 100;
        sum += deviation;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.3f/%.1f <\u00b1%.1f%%>", clock, target, deviation);
        EXPECT_EQ(textOf("result"), expected) << trial;
        EXPECT_EQ(textOf("counter"), std::to_string(trial + 1) + " / 5");
    }
    EXPECT_NEAR(stored(4), sum, 1e-3f);
    EXPECT_EQ(stored(1), 0.f) << "a single game clears the other results";
    EXPECT_EQ(vibrations(), 5) << "every stop vibrates, the start does not";

    std::string lastClock = clock()->getString();
    std::string lastResult = textOf("result");
    driver.stepSeconds(0.5f);
    EXPECT_EQ(clock()->getString(), lastClock) << "the clock stops with the fifth trial";
    EXPECT_EQ(clock()->getOpacity(), 255) << "and shows the last time";
    tapButton();
    EXPECT_EQ(textOf("result"), lastResult);
    EXPECT_EQ(vibrations(), 5);
    EXPECT_EQ(driver.findAllByName("clear").size(), 5u);
    EXPECT_NEAR(stored(4), sum, 1e-3f);
}

TEST_F(TimeEstimation, AStopAtEightPointFourOnTargetEightIsFivePercentOff) {
    fixTargets({8.0f});
    openAndFadeIn(ScreenId::Game04);
    EXPECT_EQ(textOf("target"), "8.0");
    tapButton();
    stopAfter(503);  // 504 frames in all: 8.400 s
    EXPECT_EQ(textOf("result"), "8.400/8.0 <\u00b15.0%>");
    EXPECT_EQ(textOf("counter"), "1 / 5");
}

TEST_F(TimeEstimation, TheFirstTouchOnlyStartsTheClockAndTheNextTrialFollowsAtOnce) {
    fixTargets({5.0f, 7.5f});
    openAndFadeIn(ScreenId::Game04);
    driver.stepSeconds(1.f);
    EXPECT_EQ(clock()->getString(), "0.000 ") << "the clock waits for the first touch";
    EXPECT_EQ(textOf("result"), "Tap to start the clock");
    EXPECT_EQ(textOf("hint"), "Tap again at the target!");

    tapButton();
    auto* game = screen<GameScene04>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->trialState(), GameScene04::TrialState::Running);
    EXPECT_EQ(textOf("counter"), "0 / 5");
    EXPECT_EQ(vibrations(), 0);
    driver.stepSeconds(0.5f);
    EXPECT_EQ(driver.findByName("result")->getOpacity(), 0) << "the start text fades out";
    EXPECT_NE(clock()->getString(), "0.000 ");

    stopAfter(60);
    EXPECT_EQ(textOf("target"), "7.5");
    EXPECT_EQ(clock()->getString(), "0.000 ");
    // The stop has set the clock back to zero within its own frame, so the second trial counts
    // exactly these 30 frames, or 0.5 s.
    driver.step(30);
    EXPECT_EQ(clock()->getString(), UtilitiesView::getFormatTime(30 * HeadlessDriver::kFrame))
        << "the second trial runs without another start touch";
}

// A moment in the trial. It has two parts because the fade-out scales with the target while the
// return takes one second for any target. With target 5.0, {2.0, 0.5} is 10.5 s, or 630 frames.
struct OpacityCase {
    float atTargets;    // time into the trial in targets ...
    float plusSeconds;  // ... plus seconds
    int opacity;
};
std::ostream& operator<<(std::ostream& out, const OpacityCase& c) {
    return out << c.atTargets << " targets + " << c.plusSeconds << " s";
}

class ClockOpacity : public TimeEstimation, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(ClockOpacity, FadesOutOfSightAndReturnsLongAfterTheTarget) {
    const OpacityCase& c = GetParam();
    fixTargets({5.0f});
    openAndFadeIn(ScreenId::Game04);
    tapButton();
    int frames = static_cast<int>(std::lround((c.atTargets * 5.0f + c.plusSeconds) * 60));
    driver.step(frames);
    EXPECT_EQ(clock()->getOpacity(), c.opacity) << "after " << frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(Trial, ClockOpacity,
                         ::testing::Values(OpacityCase{0.2f, 0, 127}, OpacityCase{0.4f, 0, 0},
                                           OpacityCase{1.0f, 0, 0}, OpacityCase{1.5f, 0, 0},
                                           OpacityCase{2.0f, 0, 0}, OpacityCase{2.0f, 0.5f, 127},
                                           OpacityCase{2.0f, 1.1f, 255}, OpacityCase{2.0f, 3.0f, 255}));

TEST(ClockOpacityRule, FallsThenHidesUntilTwiceTheTargetThenRisesWithinASecond) {
    EXPECT_EQ(GameScene04::clockOpacity(0, 9.5f), 255);
    EXPECT_EQ(GameScene04::clockOpacity(0.2f * 9.5f, 9.5f), 127);
    int previous = 256;
    // For target 5 the fall takes 2 s, about 1.3 opacity steps per 0.01 s, so even the
    // whole-number value drops every time. The rise is compared only from 10.01 s on, since the
    // first value after 10 s may still be cut to 0.
    for (float t = 0; t < 40; t += 0.01f) {
        int o = GameScene04::clockOpacity(t, 5);
        if (t < 2) {
            EXPECT_LT(o, previous) << t;
        } else if (t < 10) {
            EXPECT_EQ(o, 0) << t;
        } else if (t > 10.01f && t < 11) {
            EXPECT_GT(o, previous) << t;
        } else if (t > 11) {
            EXPECT_EQ(o, 255) << t;
        }
        previous = o;
    }
}

// 7.6 / 8.0 is 0.95 and 8.4 / 8.0 is 1.05, so both are 5 % off. There is no cap at 100: 15 s on a
// target of 5 s gives 200 %.
TEST(DeviationRule, IsThePercentOffTheTargetEitherWay) {
    EXPECT_NEAR(GameScene04::deviationPercent(8.4f, 8.0f), 5.0f, 1e-4f);
    EXPECT_NEAR(GameScene04::deviationPercent(7.6f, 8.0f), 5.0f, 1e-4f);
    EXPECT_EQ(GameScene04::deviationPercent(6.5f, 6.5f), 0.f);
    EXPECT_NEAR(GameScene04::deviationPercent(15.f, 5.f), 200.f, 1e-3f);
}

TEST_F(TimeEstimation, TargetsRunFromFiveToNineAndAHalfInHalfSeconds) {
    // The remainder by 10 counts half seconds above 5.0: 0 gives 5.0, 9 gives 9.5, 10 starts over
    // at 5.0 and 13 gives 6.5. Three stops show four targets, as the first is visible before the
    // start.
    fixDraws({0, 9, 10, 13});
    openAndFadeIn(ScreenId::Game04);
    std::vector<std::string> shown{textOf("target")};
    tapButton();
    for (int trial = 0; trial < 3; ++trial) {
        stopAfter(60);
        shown.push_back(textOf("target"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5.0", "9.5", "5.0", "6.5"}));
}

TEST_F(TimeEstimation, TapsDuringTheFadeDoNothing) {
    // Opened without openAndFadeIn(), so that the tap lands while the transition is still running.
    ScreenCatalog::open(ScreenId::Game04);
    driver.step(5);
    tapButton();
    driver.step(5);
    EXPECT_EQ(clock()->getString(), "0.000 ");
    driver.stepSeconds(0.25f);
    driver.stepSeconds(1.f);
    EXPECT_EQ(clock()->getString(), "0.000 ") << "the touch during the fade started nothing";
    auto* game = screen<GameScene04>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->trialState(), GameScene04::TrialState::Waiting);
}

TEST_F(TimeEstimation, TheBackKeyLeavesWithoutStoring) {
    SaveData::saveFloat(savekey::gameScore(4), 42.f);
    openAndFadeIn(ScreenId::Game04);
    tapButton();
    // One trial short of the end, so there is no complete sum to store.
    for (int trial = 0; trial < 4; ++trial) stopAfter(300);
    EXPECT_EQ(textOf("counter"), "4 / 5");
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(0.5f);
    EXPECT_EQ(stored(4), 42.f);
}

TEST_F(TimeEstimation, InTheAllGamesRunTheArithmeticGameFollows) {
    SaveData::saveInt(savekey::kSceneTag, 0);
    SaveData::saveFloat(savekey::gameScore(1), 33.f);
    openAndFadeIn(ScreenId::Game04);
    tapButton();
    // 301 frames are 5.017 s, which misses every half-second target, even 5.0 by 0.3 %. The sum is
    // therefore above zero whatever the real random source draws.
    for (int trial = 0; trial < GameScene04::kTrials; ++trial) stopAfter(300);
    EXPECT_GT(stored(4), 0.f);
    EXPECT_EQ(stored(1), 33.f) << "the all-games run keeps the other results";
    driver.stepSeconds(1.382f + Director::kTransitionSeconds + 0.1f);
    EXPECT_NE(screen<GameScene05>(), nullptr);
}

/// Writes the game in play and at its "CLEAR" moment; run with --gtest_also_run_disabled_tests.
class TimeEstimationScreens : public TimeEstimation, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
};

TEST_P(TimeEstimationScreens, DISABLED_WriteScreenshots) {
    std::filesystem::path dir = pictureDir();
    std::string prefix = (dir / ("game04_" + std::string(GetParam()))).string();
    fixTargets({8.0f, 6.5f, 5.0f, 9.5f, 7.0f, 7.0f});
    openAndFadeIn(ScreenId::Game04);
    driver.stepSeconds(0.5f);
    ASSERT_TRUE(driver.writePng(prefix + "_start.png"));
    tapButton();
    stopAfter(503);
    // Only 0.2 s into a trial with target 6.5, the clock is still far from faded out.
    driver.step(12);
    ASSERT_TRUE(driver.writePng(prefix + "_play.png"));
    for (int trial = 1; trial < GameScene04::kTrials; ++trial) stopAfter(400);
    driver.stepSeconds(0.8f);
    ASSERT_TRUE(driver.writePng(prefix + "_clear.png"));
}

INSTANTIATE_TEST_SUITE_P(Languages, TimeEstimationScreens, ::testing::Values("en", "ja"));

}  // namespace
