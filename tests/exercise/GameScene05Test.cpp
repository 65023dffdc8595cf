/*
 * Plays the mental arithmetic game by tapping its number pad and checks the count, marks, timer,
 * vibrations and stored time. Tests either script the random source, to know the task in advance,
 * or leave it real and let solve() work out the answer from the task text on screen. A script is a
 * flat list with three draws per task: the operation first, then two operands. Each key press
 * costs one frame of play time, so tests that check the time count their presses. The task
 * generator is also run by itself, thousands of times, to check its ranges.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ExerciseFixture.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "exercise/GameScene05.h"
#include "support/Players.h"
#include "support/TestDirs.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

/// Feeds the random source a fixed list of raw draws (0 once it runs out); with no list the source is real.
void fixDraws(std::vector<uint32_t> values) {
    // The lambda's copies share this queue through the pointer. Once it is empty, draws of 0 make
    // every further task 10 + 10.
    auto draws = std::make_shared<std::deque<uint32_t>>(values.begin(), values.end());
    UtilitiesFunc::setRandomSourceForTests([draws] {
        if (draws->empty()) return 0u;
        uint32_t r = draws->front();
        draws->pop_front();
        return r;
    });
}

using players::game05::solve;

// Types answers the way a player does, key by key. Every test ends with the real random source
// back in place, so no script reaches the next one.
class MentalArithmetic : public ExerciseFixture {
  protected:
    void TearDown() override {
        UtilitiesFunc::setRandomSourceForTests(nullptr);
        ExerciseFixture::TearDown();
    }
    /// Taps the key whose caption reads `caption`.
    void press(const std::string& caption) {
        Node* key = players::game05::key(driver, caption);
        // A failed assertion leaves only press(), not the test that called it, but it keeps the
        // missing key from being tapped.
        ASSERT_NE(key, nullptr) << "no key " << caption;
        driver.tapNode(key);
    }
    /// Types a number digit by digit.
    void type(int value) {
        // Works for values from 0 up; a minus sign would be looked up as a key, and the pad has
        // none.
        for (char digit : std::to_string(value)) press(std::string(1, digit));
    }
    /// Types `value` and confirms it; each key press takes the tap's one frame.
    void answer(int value) {
        type(value);
        press("OK");
    }
    // One frame per digit and one for OK, so 109 takes 4 frames.
    int frameCountOf(int value) const { return static_cast<int>(std::to_string(value).size()) + 1; }
    std::string task() const { return textOf("task"); }
    bool markShows(const char* image) const {
        auto* mark = static_cast<Sprite*>(driver.findByName("mark"));
        auto& cache = Director::getInstance()->getTextureCache();
        // Compares textures by identity, which relies on the cache giving the same texture for the
        // same image name. The opacity counts too, because the mark node exists, fully
        // transparent, before the first answer.
        return mark->getTexture() == cache.addImage(image) && mark->getOpacity() > 0;
    }
};

TEST_F(MentalArithmetic, KeysReadZeroOkClearThenOneToNineFromTheBottomUp) {
    openAndFadeIn(ScreenId::Game05);
    const char* rows[4][3] = {{"0", "OK", "C"}, {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}};
    std::vector<Node*> captions = driver.findAllByName("caption");
    ASSERT_EQ(captions.size(), 12u);
    // Looks a key up by its caption on each call. The loops assert that a caption exists before
    // using it, and the neighbours they compare with, to the left and below, were checked in
    // earlier rounds.
    auto at = [&](int row, int column) {
        return HeadlessDriver::info(shownText(rows[row][column])).worldCenter;
    };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            ASSERT_NE(shownText(rows[row][column]), nullptr) << rows[row][column];
            if (column > 0) {
                EXPECT_GT(at(row, column).x, at(row, column - 1).x);
                EXPECT_FLOAT_EQ(at(row, column).y, at(row, column - 1).y);
            }
            if (row > 0) {
                EXPECT_GT(at(row, column).y, at(row - 1, column).y);
                EXPECT_FLOAT_EQ(at(row, column).x, at(row - 1, column).x);
            }
        }
    }
    Vec2 task = HeadlessDriver::info(driver.findByName("task")).worldCenter;
    EXPECT_GT(task.y, at(3, 1).y) << "the task sits above the pad";
}

struct PlayCase {
    int wrongAnswers;
};
std::ostream& operator<<(std::ostream& out, const PlayCase& c) {
    return out << c.wrongAnswers << " wrong";
}

class MentalArithmeticPlay : public MentalArithmetic, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(MentalArithmeticPlay, TenRightAnswersStoreTheTimeAndWrongOnesCostNoTime) {
    SaveData::saveInt(savekey::kSceneTag, 5);
    SaveData::saveFloat(savekey::gameScore(2), 12.f);
    openAndFadeIn(ScreenId::Game05);
    int frames = 0;
    for (int wrong = 0; wrong < GetParam().wrongAnswers; ++wrong) {
        std::string before = task();
        // One above the right answer is wrong for every task, and it is never negative, so the pad
        // can type it.
        int value = solve(before) + 1;
        answer(value);
        driver.step(6);
        frames += frameCountOf(value) + 6;
        EXPECT_EQ(textOf("counter"), "0 / 10");
        EXPECT_EQ(vibrations(), wrong + 1);
        EXPECT_TRUE(markShows("img_wrong.png"));
        // A new task is drawn at random and may repeat the old one; the scripted test below checks the draw.
        EXPECT_EQ(textOf("typed"), "") << "a wrong answer starts a new, empty task";
    }
    for (int right = 1; right <= GameScene05::kRightAnswers; ++right) {
        int value = solve(task());
        answer(value);
        frames += frameCountOf(value);
        EXPECT_EQ(textOf("counter"), std::to_string(right) + " / 10");
        if (right < GameScene05::kRightAnswers) {
            EXPECT_EQ(textOf("typed"), "") << "a new task starts empty";
            driver.step(6);
            frames += 6;
            EXPECT_TRUE(markShows("img_right.png"));
        }
    }
    EXPECT_EQ(vibrations(), GetParam().wrongAnswers);
    // The sum includes the frames spent on wrong answers but nothing extra for them. One frame of
    // tolerance covers the edges of the timed span.
    EXPECT_NEAR(stored(5), frames * HeadlessDriver::kFrame, HeadlessDriver::kFrame + 1e-4f);
    EXPECT_EQ(stored(2), 0.f) << "a single game clears the other results";
    EXPECT_EQ(textOf("timer"), UtilitiesView::getFormatTime(stored(5)));
    // The finished game must ignore even the right answer to its last task, and an extra second
    // must not move the timer.
    std::string lastTask = task();
    driver.step(60);
    answer(solve(lastTask));
    EXPECT_EQ(textOf("timer"), UtilitiesView::getFormatTime(stored(5))) << "finished: nothing runs any more";
    EXPECT_EQ(textOf("counter"), "10 / 10");
    EXPECT_EQ(driver.findAllByName("clear").size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Plays, MentalArithmeticPlay, ::testing::Values(PlayCase{0}, PlayCase{3}));

// Equal operands make 0 the right answer. If an empty input were read as 0, the first OK would
// count as right, so this task tells "nothing typed" from "zero typed".
TEST_F(MentalArithmetic, OkWithNothingTypedDoesNothingButZeroCanBeTheAnswer) {
    fixDraws({1, 5, 5});  // a subtraction of two equal numbers: 15 - 15
    openAndFadeIn(ScreenId::Game05);
    ASSERT_EQ(task(), "15 - 15 = ");
    press("OK");
    driver.step(30);
    EXPECT_EQ(task(), "15 - 15 = ");
    EXPECT_EQ(textOf("counter"), "0 / 10");
    EXPECT_EQ(vibrations(), 0);
    EXPECT_EQ(driver.findByName("mark")->getOpacity(), 0);
    answer(0);
    driver.step(6);
    EXPECT_EQ(textOf("counter"), "1 / 10");
    EXPECT_TRUE(markShows("img_right.png"));
}

TEST_F(MentalArithmetic, AWrongAnswerKeepsTheCountShowsTheWrongMarkAndReplacesTheTask) {
    fixDraws({0, 10, 20, /* next: */ 2, 3, 9});  // 20 + 30, then 13 × 19
    openAndFadeIn(ScreenId::Game05);
    ASSERT_EQ(task(), "20 + 30 = ");
    // One short of 50. The wrong answer uses up this task, and the next three draws make the new
    // one.
    answer(49);
    driver.step(6);
    EXPECT_EQ(textOf("counter"), "0 / 10");
    EXPECT_EQ(vibrations(), 1);
    EXPECT_TRUE(markShows("img_wrong.png"));
    EXPECT_EQ(task(), "13 \u00d7 19 = ");
    EXPECT_EQ(textOf("typed"), "");
}

// The limit looks at the value before the new digit: 1234 is below 10000 and takes the 5, while
// 12345 is not and drops the 6. The largest value is thus 99999. Leading zeros vanish because a
// number is kept, and C leaves a visible 0, not an empty field.
TEST_F(MentalArithmetic, TypingTakesDigitsWhileTheValueIsBelowTenThousand) {
    openAndFadeIn(ScreenId::Game05);
    struct Case {
        std::vector<std::string> keys;
        std::string shown;
    };
    const Case cases[] = {
        {{"1", "2", "3", "4"}, "1234"},
        {{"1", "2", "3", "4", "5"}, "12345"},
        {{"1", "2", "3", "4", "5", "6", "7"}, "12345"},
        {{"9", "9", "9", "9", "9", "9"}, "99999"},
        {{"0", "0", "7"}, "7"},
        {{"4", "2", "C"}, "0"},
        {{"4", "2", "C", "8"}, "8"},
    };
    for (const Case& c : cases) {
        // All cases share one screen, so each has to clear what the previous one typed.
        press("C");
        for (const std::string& key : c.keys) press(key);
        EXPECT_EQ(textOf("typed"), c.shown);
        auto* game = screen<GameScene05>();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(std::to_string(game->typedValue()), c.shown);
    }
    EXPECT_EQ(vibrations(), 0);
}

TEST_F(MentalArithmetic, TheTypedValueFlashesFromDimToHalfOnEveryKey) {
    openAndFadeIn(ScreenId::Game05);
    Node* typed = driver.findByName("typed");
    // Touches directly instead of using press(), whose tap takes a frame and would let the flash
    // move on before its first value is read.
    driver.touchDown(HeadlessDriver::info(shownText("7")).worldCenter);
    driver.touchUp(HeadlessDriver::info(shownText("7")).worldCenter);
    EXPECT_EQ(typed->getOpacity(), 64);
    driver.stepSeconds(0.2f);
    EXPECT_EQ(typed->getOpacity(), 128);
}

// Operations 0 to 3 are addition, subtraction, multiplication and division. The first three add 10
// to each operand draw. Division adds 2 to each and draws the quotient and the divisor: {3, 27, 7}
// gives 29 and 9, and the first number shown is their product, 261.
struct TaskCase {
    std::vector<uint32_t> draws;
    std::string shown;
    int answer;
};
std::ostream& operator<<(std::ostream& out, const TaskCase& c) {
    return out << c.shown;
}

class TaskRules : public MentalArithmetic, public ::testing::WithParamInterface<TaskCase> {};

TEST_P(TaskRules, TheTaskIsShownAsDrawn) {
    fixDraws(GetParam().draws);
    openAndFadeIn(ScreenId::Game05);
    EXPECT_EQ(task(), GetParam().shown);
    auto* game = screen<GameScene05>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->task().answer, GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, TaskRules,
    ::testing::Values(TaskCase{{0, 0, 89}, "10 + 99 = ", 109},      // addition at its bounds
                      TaskCase{{1, 10, 40}, "50 - 20 = ", 30},      // a smaller first operand is swapped
                      TaskCase{{1, 89, 0}, "99 - 10 = ", 89},       // the largest difference
                      TaskCase{{2, 9, 0}, "19 \u00d7 10 = ", 190},  // multiplication of 10..19
                      TaskCase{{3, 27, 7}, "261 \u00f7 9 = ", 29},  // the largest division
                      TaskCase{{3, 0, 0}, "4 \u00f7 2 = ", 2},      // the smallest division
                      TaskCase{{1, 4, 4}, "14 - 14 = ", 0}));       // equal operands give 0

TEST(TaskGeneration, EveryTaskStaysInItsRangesAndDivisionsComeOutEven) {
    // There is no fixture here to reset the source, so the test makes sure itself that the draws
    // are real.
    UtilitiesFunc::setRandomSourceForTests(nullptr);
    int seen[4] = {};
    for (int i = 0; i < 4000; ++i) {
        GameScene05::Task t = GameScene05::makeTask();
        ASSERT_GE(t.operation, 0);
        // These two checks must end the test on failure, because the operation is used as an index
        // into seen right after.
        ASSERT_LE(t.operation, 3);
        ++seen[t.operation];
        switch (t.operation) {
            case 0:
                EXPECT_EQ(t.answer, t.first + t.second);
                EXPECT_TRUE(t.first >= 10 && t.first <= 99 && t.second >= 10 && t.second <= 99);
                break;
            case 1:
                EXPECT_EQ(t.answer, t.first - t.second);
                EXPECT_TRUE(t.answer >= 0 && t.answer <= 89) << t.answer;
                break;
            case 2:
                EXPECT_EQ(t.answer, t.first * t.second);
                EXPECT_TRUE(t.first >= 10 && t.first <= 19 && t.second >= 10 && t.second <= 19);
                break;
            case 3:
                EXPECT_EQ(t.first % t.second, 0);
                EXPECT_EQ(t.first / t.second, t.answer);
                EXPECT_TRUE(t.answer >= 2 && t.answer <= 29 && t.second >= 2 && t.second <= 9);
                EXPECT_LE(t.first, 261);
                break;
        }
    }
    // About 1000 of the 4000 tasks are expected per operation, with a standard deviation of about
    // 27, so chance alone practically never falls below 800.
    for (int n : seen) EXPECT_GT(n, 800) << "each operation comes up about a quarter of the time";
}

TEST_F(MentalArithmetic, TapsDuringTheFadeDoNothingAndTheTimerWaitsForItsEnd) {
    ScreenCatalog::open(ScreenId::Game05);
    driver.step(5);
    // These keys fall inside the transition. They must be dropped, not saved up: after the fade
    // the field holds just the 4 pressed then.
    press("4");
    press("OK");
    driver.step(5);
    EXPECT_EQ(textOf("typed"), "");
    EXPECT_EQ(textOf("timer"), "0.000 ");
    driver.stepSeconds(0.25f);
    press("4");
    EXPECT_EQ(textOf("typed"), "4");
    EXPECT_NE(textOf("timer"), "0.000 ");
}

TEST_F(MentalArithmetic, TheBackKeyLeavesWithoutStoring) {
    SaveData::saveFloat(savekey::gameScore(5), 42.f);
    openAndFadeIn(ScreenId::Game05);
    // Nine of the ten right answers, so the game has no time to store yet.
    for (int right = 0; right < 9; ++right) answer(solve(task()));
    EXPECT_EQ(textOf("counter"), "9 / 10");
    driver.pressKey(KeyCode::Backspace);
    driver.stepSeconds(0.5f);
    EXPECT_EQ(stored(5), 42.f);
}

/// Writes the game in play and at its "CLEAR" moment; run with --gtest_also_run_disabled_tests.
class MentalArithmeticScreens : public MentalArithmetic, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
};

TEST_P(MentalArithmeticScreens, DISABLED_WriteScreenshots) {
    std::filesystem::path dir = pictureDir();
    std::string prefix = (dir / ("game05_" + std::string(GetParam()))).string();
    fixDraws({3, 10, 5, /* next: */ 2, 3, 9});  // 84 ÷ 7, then 13 × 19
    openAndFadeIn(ScreenId::Game05);
    answer(12);
    driver.stepSeconds(0.5f);
    // The first two digits of 247, left unconfirmed so that the picture shows an answer being
    // typed.
    type(24);
    driver.stepSeconds(0.2f);
    ASSERT_TRUE(driver.writePng(prefix + "_play.png"));
    // Real draws vary the remaining tasks. The loop watches the counter instead of counting
    // rounds: the 24 is still in the field, so typing 247 makes it 24247, a wrong answer that
    // brings a new task without raising the count.
    UtilitiesFunc::setRandomSourceForTests(nullptr);
    while (textOf("counter") != "10 / 10") answer(solve(task()));
    driver.stepSeconds(0.8f);
    ASSERT_TRUE(driver.writePng(prefix + "_clear.png"));
}

INSTANTIATE_TEST_SUITE_P(Languages, MentalArithmeticScreens, ::testing::Values("en", "ja"));

}  // namespace
