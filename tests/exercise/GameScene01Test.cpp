/*
 * Plays the number board by tapping the digits shown on screen, and checks the counter, the timer,
 * the vibration calls and the stored result. Tests open the game through the fixture, which waits
 * for the fade, except the one that taps during the fade itself. A tap costs one frame, so elapsed
 * time is predicted by counting frames. The picture tests at the end reuse the same taps and write
 * PNG files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "ExerciseFixture.h"
#include "engine/EventDispatcher.h"
#include "exercise/GameScene01.h"
#include "support/TestDirs.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

class NumberOrder : public ExerciseFixture {
  protected:
    /// Taps the cell showing `number`, as a player reads the board.
    void tapNumber(int number) {
        Node* label = shownText(std::to_string(number));
        // A failed ASSERT returns from this helper but not from the test that called it.
        ASSERT_NE(label, nullptr) << number;
        // Makes sure the text found is a board cell and not another label showing the same digits.
        ASSERT_EQ(label->getName(), "number");
        driver.tapNode(label);
    }
};

TEST_F(NumberOrder, EveryNumberIsOnTheBoardOnce) {
    openAndFadeIn(ScreenId::Game01);
    auto* game = screen<GameScene01>();
    ASSERT_NE(game, nullptr);
    std::set<int> numbers;
    for (int k = 0; k < GameScene01::kCells; ++k) numbers.insert(game->numberAt(k));
    // Distinct integers that number 25, with least 1 and greatest 25, can be nothing but 1 to 25,
    // so these three checks fix the whole set.
    EXPECT_EQ(numbers.size(), 25u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 25);
    EXPECT_EQ(driver.findAllByName("number").size(), 25u);
}

TEST_F(NumberOrder, ACleanPlayStoresTheElapsedTimeWithinOneFrame) {
    // A tag of 1 plays this game alone, while 0 means the all-games run. Game 4's 99 is there so
    // that its reset to 0 can be seen.
    SaveData::saveInt(savekey::kSceneTag, 1);
    SaveData::saveFloat(savekey::gameScore(4), 99.f);
    openAndFadeIn(ScreenId::Game01);
    int frames = 0;
    for (int n = 1; n <= 25; ++n) {
        if (n > 1) {
            driver.step(2);
            frames += 2;
        }
        tapNumber(n);  // one frame between touch down and the release that counts
        ++frames;
    }
    EXPECT_EQ(textOf("counter"), "25 / 25");
    // 25 taps of one frame and 24 pauses of two make 73 frames, about 1.217 s at 60 frames a
    // second.
    float expected = frames * HeadlessDriver::kFrame;
    EXPECT_NEAR(stored(1), expected, HeadlessDriver::kFrame + 1e-4f);
    EXPECT_EQ(stored(4), 0.f) << "a single game clears the other results";
    EXPECT_EQ(textOf("timer"), UtilitiesView::getFormatTime(stored(1)));
    driver.step(60);  // finished: the timer no longer runs and taps are ignored
    EXPECT_EQ(textOf("timer"), UtilitiesView::getFormatTime(stored(1)));
    EXPECT_EQ(driver.findAllByName("clear").size(), 5u);
}

TEST_F(NumberOrder, WrongTouchesOnlyVibrate) {
    openAndFadeIn(ScreenId::Game01);
    // 1 is due first, so 25 is wrong.
    tapNumber(25);
    EXPECT_EQ(vibrations(), 1);
    EXPECT_EQ(textOf("counter"), "0 / 25");
    tapNumber(1);
    tapNumber(2);
    // By now 3 is due, so the second tap on 2 is wrong and the counter stays at 2.
    tapNumber(2);
    EXPECT_EQ(vibrations(), 2);
    EXPECT_EQ(textOf("counter"), "2 / 25");
    EXPECT_EQ(recorder->callsNamed("openDeviceVibration").back().args, std::vector<std::string>{"true"});
}

TEST_F(NumberOrder, VibrationOffStillReachesTheHostAsOff) {
    SaveData::saveBool(savekey::kPlayVib, false);
    openAndFadeIn(ScreenId::Game01);
    tapNumber(7);
    EXPECT_EQ(recorder->callsNamed("openDeviceVibration").back().args, std::vector<std::string>{"false"});
}

TEST_F(NumberOrder, TapsDuringTheFadeDoNothingAndTheTimerWaitsForItsEnd) {
    ScreenCatalog::open(ScreenId::Game01);
    // 5 frames, one for the tap and 5 more make 11, still inside the 15-frame fade. The 0.25 s
    // further down adds 15 and passes its end.
    driver.step(5);
    tapNumber(1);
    driver.step(5);
    EXPECT_EQ(textOf("counter"), "0 / 25");
    EXPECT_EQ(textOf("timer"), "0.000 ");
    driver.stepSeconds(0.25f);
    tapNumber(1);
    EXPECT_EQ(textOf("counter"), "1 / 25");
    EXPECT_NE(textOf("timer"), "0.000 ");
}

TEST_F(NumberOrder, TheBackKeyLeavesWithoutStoring) {
    SaveData::saveFloat(savekey::gameScore(1), 42.f);
    openAndFadeIn(ScreenId::Game01);
    // Stops one number short of finishing, so the older 42 must survive.
    for (int n = 1; n <= 24; ++n) tapNumber(n);
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(0.5f);
    EXPECT_EQ(stored(1), 42.f);
}

}  // namespace

namespace {

// Pictures of the game in play and at its "CLEAR" moment, for a person to look at. Run with
//   build/tests/kavo_tests_exercise --gtest_also_run_disabled_tests --gtest_filter='*NumberOrderPictures*'
// and find them in pictures/ of the build tree.
class NumberOrderPictures : public NumberOrder, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
    std::string picture(const std::string& moment) const {
        std::string dir = pictureDir();
        // For example game01_play_en.png, so the languages do not overwrite each other's pictures.
        return dir + "game01_" + moment + "_" + GetParam() + ".png";
    }
};

TEST_P(NumberOrderPictures, DISABLED_WritesPicturesInPlayAndAtClear) {
    openAndFadeIn(ScreenId::Game01);
    for (int n = 1; n <= 7; ++n) tapNumber(n);
    driver.step(8);  // the last number's glow at its brightest
    EXPECT_TRUE(driver.writePng(picture("play")));
    for (int n = 8; n <= 25; ++n) tapNumber(n);
    driver.stepSeconds(0.8f);  // every letter of "CLEAR" has landed
    EXPECT_TRUE(driver.writePng(picture("clear")));
}

INSTANTIATE_TEST_SUITE_P(Languages, NumberOrderPictures, ::testing::Values("en", "ja"));

}  // namespace
