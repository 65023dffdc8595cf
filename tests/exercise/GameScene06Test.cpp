/*
 * Plays the rock-paper-scissors game, in which each question shows a hand and an order to win, tie
 * or lose against it. The tests read the question from the screen through the g6 helpers, work out
 * the matching button and tap it, or tap another one on purpose. Scripted draws fix the first
 * question where a test needs a certain one; otherwise the questions are random. Further tests
 * count frames to check the stored time with its penalties, and measure the layout and the text
 * widths in several languages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ExerciseFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "exercise/GameScene06.h"
#include "support/Players.h"
#include "support/TestDirs.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesView.h"

using namespace engine;
namespace g6 = players::game06;

namespace {

// The same numbers serve as raw draws, as values read from the screen and as button positions from
// left to right. The right button is (shown + order + 2) % 3: to win against scissors, (1 + 0 + 2)
// % 3 is 0, rock.
constexpr int kRock = 0, kScissors = 1, kPaper = 2;
constexpr int kWin = 0, kTie = 1, kLose = 2;

class HandSigns : public ExerciseFixture {
  protected:
    void TearDown() override {
        UtilitiesFunc::setRandomSourceForTests(nullptr);
        ExerciseFixture::TearDown();
    }
    /// Makes the first question show `order` and `shown`: the game draws the order first, then the hand.
    static void steerFirstQuestion(int order, int shown) {
        // Has to be in place before the screen opens, since the first question is already drawn by
        // the end of the fade.
        auto queue =
            std::make_shared<std::deque<uint32_t>>(std::deque<uint32_t>{uint32_t(order), uint32_t(shown)});
        // Later draws count up from 0 instead of repeating one value, so that a following
        // question, which must differ in both order and hand, is not fed the same number forever.
        auto counter = std::make_shared<uint32_t>(0);
        UtilitiesFunc::setRandomSourceForTests([queue, counter] {
            if (queue->empty()) return (*counter)++;
            uint32_t next = queue->front();
            queue->pop_front();
            return next;
        });
    }
    void tapRight() {
        Node* right = g6::rightButton(driver);
        // A failure here leaves only this helper; the calling test goes on, but without tapping a
        // null node.
        ASSERT_NE(right, nullptr) << "the question cannot be read";
        driver.tapNode(right);
    }
    /// Taps a hand that does not obey the shown order.
    void tapWrong() {
        int order = g6::shownOrder(driver), shown = g6::shownHand(driver);
        // The helpers give a negative number for a question they cannot read, and no button could
        // be worked out from that.
        ASSERT_GE(order, 0);
        ASSERT_GE(shown, 0);
        // The next button, wrapping from 2 to 0, is never the right one: if paper (2) is right,
        // rock (0) is tapped.
        Node* wrong = g6::button(driver, (g6::answerFor(order, shown) + 1) % 3);
        ASSERT_NE(wrong, nullptr);
        driver.tapNode(wrong);
    }
    std::pair<int, int> question() const { return {g6::shownOrder(driver), g6::shownHand(driver)}; }
};

// The rule as the players' table puts it, row by row.
struct RuleCase {
    int order;
    int shown;
    int right;
};

// Opens a new screen for each of the 27 combinations of order, hand and tapped button, of which 9
// are right.
TEST_F(HandSigns, EachOrderAgainstEachHandHasExactlyOneRightButton) {
    const RuleCase cases[] = {
        {kWin, kRock, kPaper},     {kWin, kScissors, kRock},     {kWin, kPaper, kScissors},
        {kTie, kRock, kRock},      {kTie, kScissors, kScissors}, {kTie, kPaper, kPaper},
        {kLose, kRock, kScissors}, {kLose, kScissors, kPaper},   {kLose, kPaper, kRock},
    };
    for (const RuleCase& c : cases) {
        // Checks the helper against the written table first, because the other tests find their
        // right and wrong buttons through it.
        ASSERT_EQ(g6::answerFor(c.order, c.shown), c.right) << "the test player misreads the rule";
        for (int tapped = 0; tapped < 3; ++tapped) {
            SCOPED_TRACE("order " + std::to_string(c.order) + ", shown " + std::to_string(c.shown) +
                         ", tapped " + std::to_string(tapped));
            steerFirstQuestion(c.order, c.shown);
            openAndFadeIn(ScreenId::Game06);
            ASSERT_EQ(question(), std::make_pair(c.order, c.shown));
            // The screens of all rounds share one vibration count, so only the difference belongs
            // to this tap.
            int vibrationsBefore = vibrations();
            driver.tapNode(g6::button(driver, tapped));
            driver.step();
            bool right = tapped == c.right;
            EXPECT_EQ(textOf("counter"), right ? "1 / 10" : "0 / 10");
            EXPECT_EQ(vibrations() - vibrationsBefore, right ? 0 : 1);
            EXPECT_TRUE(
                players::showsImage(driver.findByName("mark"), right ? "img_right.png" : "img_wrong.png"));
        }
    }
}

TEST_F(HandSigns, TwoQuestionsInARowNeverShareTheirOrderOrTheirHand) {
    openAndFadeIn(ScreenId::Game06);
    auto previous = question();
    // The draws are real, so many rounds are needed to catch a repeat. Nine of the 60 answers are
    // right (3, 10, 17 and so on up to 59), one fewer than would end the game.
    for (int answer = 0; answer < 60; ++answer) {
        if (answer % 7 == 3)
            tapRight();  // a few right answers, far from the ten that end the game
        else
            tapWrong();
        driver.step();
        auto now = question();
        ASSERT_GE(now.first, 0);
        ASSERT_GE(now.second, 0);
        EXPECT_NE(now.first, previous.first) << "answer " << answer;
        EXPECT_NE(now.second, previous.second) << "answer " << answer;
        previous = now;
    }
    EXPECT_EQ(textOf("counter"), "9 / 10");
}

TEST_F(HandSigns, ACleanPlayStoresTheElapsedTimeWithinOneFrame) {
    SaveData::saveInt(savekey::kSceneTag, 6);
    SaveData::saveFloat(savekey::gameScore(2), 99.f);
    openAndFadeIn(ScreenId::Game06);
    // Each tap takes one frame and each of the nine gaps three, which makes 37 frames, or about
    // 0.617 s.
    int frames = 0;
    for (int answer = 1; answer <= 10; ++answer) {
        if (answer > 1) {
            driver.step(3);
            frames += 3;
        }
        tapRight();
        ++frames;
    }
    EXPECT_EQ(textOf("counter"), "10 / 10");
    EXPECT_NEAR(stored(6), frames * HeadlessDriver::kFrame, HeadlessDriver::kFrame + 1e-4f);
    EXPECT_EQ(stored(2), 0.f) << "a single game clears the other results";
    EXPECT_EQ(textOf("timer"), UtilitiesView::getFormatTime(stored(6)));

    // Finished: the timer stands still and taps, right or wrong, change nothing.
    int vibrationsBefore = vibrations();
    // Tapping all three hands covers the right answer and the wrong ones without reading the
    // question.
    for (int hand = 0; hand < 3; ++hand) driver.tapNode(g6::button(driver, hand));
    driver.step(60);
    EXPECT_EQ(textOf("timer"), UtilitiesView::getFormatTime(stored(6)));
    EXPECT_EQ(textOf("counter"), "10 / 10");
    EXPECT_EQ(vibrations(), vibrationsBefore);
    EXPECT_EQ(driver.findAllByName("clear").size(), 5u);
}

// One play and its expected time: 720 frames are 12 s, and three wrong answers at one second each
// make 15 s.
struct PenaltyCase {
    int wrong;
    int playFrames;  // at 60 frames a second
    float stored;
};

class HandSignPenalties : public HandSigns, public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(HandSignPenalties, EachWrongAnswerAddsOneSecondToThePlayTime) {
    const PenaltyCase& c = GetParam();
    openAndFadeIn(ScreenId::Game06);
    ASSERT_EQ(textOf("timer"), "0.000 ") << "play time starts when the fade has ended";
    // Spreads the taps so that they and the gaps fill playFrames exactly, with the remainder of
    // the division going to the first gap. For 3 wrong answers and 720 frames there are 13 taps, a
    // gap of 54 and a first gap of 59: 59 + 12 * 54 + 13 = 720.
    int taps = c.wrong + 10;
    int gap = (c.playFrames - taps) / taps;
    int firstGap = c.playFrames - taps - gap * (taps - 1);
    int wrongLeft = c.wrong;
    for (int tap = 0; tap < taps; ++tap) {
        driver.step(tap == 0 ? firstGap : gap);
        // Wrong taps take the even places until they are used up, so they mix with right ones. The
        // last tap is always the tenth right one, which ends the game at the planned frame.
        if (wrongLeft > 0 && tap % 2 == 0) {
            tapWrong();
            --wrongLeft;
        } else {
            tapRight();
        }
    }
    EXPECT_EQ(textOf("counter"), "10 / 10");
    EXPECT_EQ(vibrations(), c.wrong);
    // Far tighter than one frame (about 0.0167 s), so a single miscounted frame fails the test.
    EXPECT_NEAR(stored(6), c.stored, 1e-3f);
    EXPECT_EQ(textOf("timer"), UtilitiesView::getFormatTime(stored(6)));
}

INSTANTIATE_TEST_SUITE_P(PlayTimes, HandSignPenalties,
                         ::testing::Values(PenaltyCase{3, 720, 15.f}, PenaltyCase{4, 600, 14.f},
                                           PenaltyCase{0, 300, 5.f}));

TEST_F(HandSigns, TapsDuringTheFadeDoNothingAndTheTimerWaitsForItsEnd) {
    ScreenCatalog::open(ScreenId::Game06);
    driver.step(5);
    auto before = question();
    // One of the three hands would be right, so an accepted tap would change the count or the
    // question.
    for (int hand = 0; hand < 3; ++hand) driver.tapNode(g6::button(driver, hand));
    driver.step(3);
    EXPECT_EQ(question(), before);
    EXPECT_EQ(textOf("counter"), "0 / 10");
    EXPECT_EQ(textOf("timer"), "0.000 ");
    EXPECT_EQ(vibrations(), 0);
    driver.stepSeconds(Director::kTransitionSeconds);
    tapRight();
    EXPECT_EQ(textOf("counter"), "1 / 10");
    EXPECT_NE(textOf("timer"), "0.000 ");
}

TEST_F(HandSigns, LeavingBeforeTheLastAnswerKeepsTheOldTime) {
    SaveData::saveFloat(savekey::gameScore(6), 42.f);
    openAndFadeIn(ScreenId::Game06);
    // One right answer short of the end; the time is stored only with the tenth.
    for (int answer = 0; answer < 9; ++answer) {
        tapRight();
        driver.step();
    }
    driver.pressKey(KeyCode::Backspace);
    driver.stepSeconds(0.5f);
    EXPECT_EQ(stored(6), 42.f);
}

TEST_F(HandSigns, TheTimeIsStoredBeforeTheClearLettersAppear) {
    SaveData::saveFloat(savekey::gameScore(6), 42.f);
    openAndFadeIn(ScreenId::Game06);
    players::playGame06(driver);
    // Assertions inside playGame06() end only that helper, so a play that broke off has to be
    // caught here.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(stored(6), 42.f);
    EXPECT_GT(stored(6), 0.f);
    Node* letter = driver.findByName("clear");
    ASSERT_NE(letter, nullptr);
    EXPECT_LT(HeadlessDriver::info(letter).opacity, 255) << "the letters are still rising";
}

TEST_F(HandSigns, TheBoardSitsBetweenTheTimerRowAndTheBottomBand) {
    openAndFadeIn(ScreenId::Game06);
    driver.step(30);  // the question's pop has settled
    // The size of one layout unit in this window. The widths and distances below are given in
    // layout units and multiplied by it.
    float s = UtilitiesView::fitSize1280(1);
    Size window = Director::getInstance()->getVisibleSize();
    float bandTop = UtilitiesView::bannerAdHeight(true) + UtilitiesView::iPhoneX_bottom_height();
    float timerRowBottom = window.height - UtilitiesView::iPhoneX_top_height() - 300 * s;

    float previousX = -1;
    Rect buttons;
    for (int hand = 0; hand < 3; ++hand) {
        Node* button = g6::button(driver, hand);
        ASSERT_NE(button, nullptr) << "no button shows hand " << hand;
        NodeInfo info = HeadlessDriver::info(button);
        EXPECT_GT(info.worldCenter.x, previousX) << "rock, scissors, paper from left to right";
        previousX = info.worldCenter.x;
        EXPECT_NEAR(info.worldBounds.size.width, 400 * s, 0.5f);
        EXPECT_GE(info.worldBounds.minX(), 0.f);
        EXPECT_LE(info.worldBounds.maxX(), window.width);
        EXPECT_GE(info.worldBounds.minY(), bandTop - 0.5f);
        // After the loop this holds the bounds of the last button, paper, and the card is measured
        // against them.
        buttons = info.worldBounds;
    }
    NodeInfo card = HeadlessDriver::info(driver.findByName("shownHand"));
    NodeInfo order = HeadlessDriver::info(driver.findByName("order"));
    EXPECT_GT(card.worldBounds.minY(), buttons.maxY());
    EXPECT_NEAR(card.worldBounds.size.width, 640 * s, 0.5f);
    EXPECT_EQ(card.opacity, 255);
    EXPECT_GE(order.worldBounds.minY(), card.worldBounds.maxY() - 0.5f);
    EXPECT_LE(order.worldBounds.maxY(), timerRowBottom + 0.5f);
}

// The top bar's help line and every order line must be read whole, in every language.
class HandSignTexts : public HandSigns, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
    /// The width of a one-line label's text in window units.
    static float textWidth(const Label& label) {
        float widest = 0;
        for (const LabelLine& line : label.getLines())
            widest = std::max(widest, line.widthPixels / label.getRasterScale());
        return widest;
    }
};

TEST_P(HandSignTexts, TheHelpLineClearsTheCloseButtonAndEachOrderFitsOnOneLine) {
    driver.drawEveryFrame(true);  // labels lay out their text when drawn
    openAndFadeIn(ScreenId::Game06);
    float s = UtilitiesView::fitSize1280(1);
    float width = Director::getInstance()->getVisibleSize().width;

    auto* help = dynamic_cast<Label*>(driver.findByName("help"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getLineCount(), 1) << help->getString();
    // The box leaves 28 units on each side. Going back from its right edge by the text's width
    // gives where the text begins, which must be at least 200 units from the left edge.
    float helpRight = width - 28 * s;  // right-aligned in a box 56 units narrower than the window
    EXPECT_GE(helpRight - textWidth(*help), 200 * s)
        << "\"" << help->getString() << "\" runs under the close button";

    std::set<int> seen;
    // Goes on until all three orders have been read, with 30 questions as the limit. Answering
    // wrongly brings a new question without raising the count, so the game cannot end meanwhile.
    // As neighbouring questions differ in their order, two orders are seen after the first answer.
    for (int answer = 0; answer < 30 && seen.size() < 3; ++answer) {
        auto* order = dynamic_cast<Label*>(driver.findByName("order"));
        ASSERT_NE(order, nullptr);
        int kind = g6::shownOrder(driver);
        ASSERT_GE(kind, 0) << "the order line shows an unknown text: " << order->getString();
        seen.insert(kind);
        EXPECT_EQ(order->getLineCount(), 1) << order->getString();
        EXPECT_LE(textWidth(*order), width) << order->getString();
        tapWrong();
        driver.step();
    }
    EXPECT_EQ(seen.size(), 3u) << "every order came up";
}

INSTANTIATE_TEST_SUITE_P(Languages, HandSignTexts, ::testing::Values("en", "ja", "zh-Hans", "zh-Hant"));

// Pictures of the game in play and at its "CLEAR" moment, for a person to look at. Run with
//   build/tests/kavo_tests_exercise --gtest_also_run_disabled_tests --gtest_filter='*HandSignPictures*'
// and find them in pictures/ of the build tree.
class HandSignPictures : public HandSigns, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
    std::string picture(const std::string& moment) const {
        std::string dir = pictureDir();
        // The language goes into the file name, so that the runs for different languages do not
        // overwrite each other.
        return dir + "game06_" + moment + "_" + GetParam() + ".png";
    }
};

TEST_P(HandSignPictures, DISABLED_WritesPicturesInPlayAndAtClear) {
    openAndFadeIn(ScreenId::Game06);
    for (int answer = 0; answer < 4; ++answer) {
        tapRight();
        driver.step(20);
    }
    tapWrong();
    driver.step(10);  // the wrong mark at its biggest
    EXPECT_TRUE(driver.writePng(picture("play")));
    driver.step(40);
    // With the four above these make ten right answers; the wrong one in between did not take any
    // away.
    for (int answer = 0; answer < 6; ++answer) {
        tapRight();
        driver.step(2);
    }
    driver.stepSeconds(0.8f);  // every letter of "CLEAR" has landed
    EXPECT_TRUE(driver.writePng(picture("clear")));
}

INSTANTIATE_TEST_SUITE_P(Languages, HandSignPictures, ::testing::Values("en", "ja"));

}  // namespace
