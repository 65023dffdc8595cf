/*
 * Plays the colour-word game, where the right answer is the one naming the ink of the question and
 * not the word it spells. The helpers read text and ink from the screen, turn both into colour
 * indexes from 0 to 7 and compare those, so the tests work in whichever language is set. The
 * question must be read afresh before every tap, because an answer deals a new one. Tests then
 * check the counter, the one-second penalty, the mark, the pulsing hint and the stored time, which
 * is predicted by counting frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ExerciseFixture.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "exercise/GameScene03.h"
#include "support/TestDirs.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

constexpr int kColors = GameScene03::kColors;

/// The eight inks a player tells apart, with their names in the test's language.
struct Palette {
    // Compares red, green and blue and ignores alpha. Gives -1 for a colour that is not one of the
    // inks.
    int inkOf(Color4B color) const {
        for (int i = 0; i < kColors; ++i) {
            Color3B ink = GameScene03::getColorInk(i);
            if (ink.r == color.r && ink.g == color.g && ink.b == color.b) return i;
        }
        return -1;
    }
    // Looks the names up through LocalizedString at each call, so the match follows the current
    // language. Gives -1 when no colour has this name.
    int named(const std::string& text) const {
        for (int i = 0; i < kColors; ++i)
            if (text == LocalizedString(GameScene03::getColorText(i), "")) return i;
        return -1;
    }
};

class ColourWords : public ExerciseFixture {
  protected:
    // Finds the four answer nodes once. Later questions change their text and ink, so the tests go
    // on using the same pointers.
    void openGame() {
        openAndFadeIn(ScreenId::Game03);
        ASSERT_NE(screen<GameScene03>(), nullptr);
        answers = driver.findAllByName("answer");
        ASSERT_EQ(answers.size(), static_cast<size_t>(GameScene03::kAnswers));
    }
    Label* label(Node* node) const { return static_cast<Label*>(node); }
    Label* question() const { return label(driver.findByName("question")); }
    /// The answer that names the ink of the question word, found as a player reads the screen.
    Node* rightAnswer() const {
        // If the question is printed in ink 3, the answer whose text names colour 3 is right,
        // whatever colour the question word spells and whatever ink the answer has.
        int ink = palette.inkOf(question()->getTextColor());
        for (Node* a : answers)
            if (palette.named(a->getDescriptionText()) == ink) return a;
        return nullptr;
    }
    // Takes the first answer that is not the right one, so repeated calls on one question give the
    // same node.
    Node* aWrongAnswer() const {
        for (Node* a : answers)
            if (a != rightAnswer()) return a;
        return nullptr;
    }
    void answerRight() {
        Node* right = rightAnswer();
        ASSERT_NE(right, nullptr);
        driver.tapNode(right);
    }
    void answerWrong() { driver.tapNode(aWrongAnswer()); }
    // The timer text has three decimals, so a reading is good to about a millisecond.
    float shownTime() const { return UtilitiesFunc::stof(textOf("timer")); }
    Texture* markImage() const { return static_cast<Sprite*>(driver.findByName("mark"))->getTexture(); }
    static Texture* texture(const std::string& file) {
        return Director::getInstance()->getTextureCache().addImage(file);
    }
    Color3B hintColor() const { return driver.findByName("hint")->getColor(); }
    // All three channels must lie within the tolerance: with 12, a channel of 200 matches 212 but
    // not 213.
    static bool near(Color3B a, Color3B b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    static bool same(Color3B a, Color3B b) { return near(a, b, 0); }

    Palette palette;
    std::vector<Node*> answers;
};

TEST_F(ColourWords, EveryQuestionHasOneRightAnswerAmongDistinctNamesAndInks) {
    openGame();
    // Wrong answers do not move the counter, so the game cannot end during these 120 questions.
    for (int dealt = 0; dealt < 120; ++dealt) {
        SCOPED_TRACE(dealt);
        int ink = palette.inkOf(question()->getTextColor());
        int word = palette.named(question()->getString());
        ASSERT_GE(ink, 0);
        ASSERT_GE(word, 0);
        EXPECT_NE(word, ink) << "the word never names its own ink";
        std::set<int> names, inks;
        int namingTheInk = 0;
        for (Node* a : answers) {
            int name = palette.named(a->getDescriptionText());
            int answerInk = palette.inkOf(label(a)->getTextColor());
            names.insert(name);
            inks.insert(answerInk);
            if (name == ink) {
                ++namingTheInk;
                EXPECT_EQ(answerInk, word) << "the right answer is printed in the ink the word names";
            }
        }
        EXPECT_EQ(namingTheInk, 1);
        EXPECT_EQ(names.size(), 4u);
        EXPECT_EQ(inks.size(), 4u);
        // Four distinct values could still include one -1 for an unknown name or ink, so that is
        // ruled out separately.
        EXPECT_EQ(names.count(-1), 0u);
        EXPECT_EQ(inks.count(-1), 0u);
        answerWrong();  // each wrong answer deals a new question
    }
}

TEST_F(ColourWords, ACleanPlayStoresTheElapsedTimeWithinOneFrame) {
    SaveData::saveInt(savekey::kSceneTag, 3);
    SaveData::saveFloat(savekey::gameScore(1), 21.f);
    openGame();
    int frames = 0;
    for (int n = 1; n <= GameScene03::kTotal; ++n) {
        if (n > 1) {
            // Nine pauses of 3 frames and ten taps make 37 frames, about 0.617 s.
            driver.step(3);
            frames += 3;
        }
        answerRight();
        ++frames;
        // Skipped after the last answer, when the mark gives way to CLEAR.
        if (n < GameScene03::kTotal) {
            EXPECT_EQ(markImage(), texture("img_right.png"));
        }
    }
    EXPECT_EQ(textOf("counter"), "10 / 10");
    EXPECT_EQ(vibrations(), 0);
    EXPECT_NEAR(stored(3), frames * HeadlessDriver::kFrame, HeadlessDriver::kFrame + 1e-4f);
    EXPECT_EQ(stored(1), 0.f) << "a single game clears the other results";
    EXPECT_EQ(textOf("timer"), UtilitiesView::getFormatTime(stored(3)));
    driver.step(3);
    EXPECT_EQ(HeadlessDriver::info(driver.findByName("mark")).opacity, 0) << "the mark leaves room for CLEAR";
    // The last question can still be read and tapped, but the tap must change nothing now.
    answerRight();
    driver.step(60);
    EXPECT_EQ(textOf("timer"), UtilitiesView::getFormatTime(stored(3))) << "finished: no time, no taps";
    EXPECT_EQ(textOf("counter"), "10 / 10");
    EXPECT_EQ(driver.findAllByName("clear").size(), 5u);
}

TEST_F(ColourWords, AWrongAnswerAddsOneSecondVibratesAndDealsANewQuestion) {
    openGame();
    driver.step(30);
    // The expected rise is 1 s and two frames, about 1.033 s. Both readings are rounded to a
    // millisecond, which the tolerance of 0.002 allows for.
    float before = shownTime();
    answerWrong();
    driver.step(1);
    // The tap takes one frame and one more frame is shown after it.
    EXPECT_NEAR(shownTime() - before, GameScene03::kPenalty + 2 * HeadlessDriver::kFrame, 0.002f);
    EXPECT_EQ(vibrations(), 1);
    EXPECT_EQ(recorder->callsNamed("openDeviceVibration").back().args, std::vector<std::string>{"true"});
    EXPECT_EQ(textOf("counter"), "0 / 10");
    EXPECT_EQ(markImage(), texture("img_wrong.png"));
}

TEST_F(ColourWords, FiveWrongAndTenRightAnswersStoreThePlayTimePlusFiveSeconds) {
    SaveData::saveBool(savekey::kPlayVib, false);
    openGame();
    int frames = 0;
    // Nine R and five W: the game stays one answer short, so the last right answer can be timed on
    // its own.
    const std::string plan = "RWRRWWRRRWRRWR";  // never three wrong in a row, so the count also resets
    for (char step : plan) {
        step == 'R' ? answerRight() : answerWrong();
        driver.step(2);
        // One frame for the tap and two for the step. 14 steps make 42 frames, the final tap makes
        // 43, and the stored time is about 0.717 + 5 s.
        frames += 3;
    }
    ASSERT_EQ(textOf("counter"), "9 / 10");
    answerRight();
    ++frames;
    EXPECT_EQ(vibrations(), 5);
    EXPECT_EQ(recorder->callsNamed("openDeviceVibration").back().args, std::vector<std::string>{"false"});
    EXPECT_NEAR(stored(3), frames * HeadlessDriver::kFrame + 5.0f, HeadlessDriver::kFrame + 1e-3f);
}

TEST_F(ColourWords, TheHintPulsesFromTheThirdWrongAnswerInARowUntilARightOne) {
    openGame();
    const Color3B still = UtilitiesColor::info();
    // Watches 80 frames, about 1.33 s, which is longer than one pulse, so a running pulse would
    // show up.
    auto staysStill = [&] {
        for (int i = 0; i < 8; ++i) {
            driver.step(10);
            if (!same(hintColor(), still)) return false;
        }
        return true;
    };
    // Samples every second frame and may miss the exact peak, hence the tolerance of 12. It runs
    // all 80 frames even after a hit, so a second call watches a later stretch and proves that the
    // pulse repeats.
    auto pulses = [&] {  // over one cycle of 1.236 s the hint reaches the theme yellow
        bool reachedYellow = false;
        for (int i = 0; i < 40; ++i) {
            driver.step(2);
            reachedYellow = reachedYellow || near(hintColor(), UtilitiesColor::yellow_normal(), 12);
        }
        return reachedYellow;
    };
    answerWrong();
    answerWrong();
    EXPECT_TRUE(staysStill()) << "two wrong answers leave the hint still";
    // Without this right answer the next wrong one would be the third in a row.
    answerRight();
    answerWrong();
    answerWrong();
    EXPECT_TRUE(staysStill()) << "a right answer starts the count again";
    answerWrong();
    EXPECT_TRUE(pulses()) << "the third wrong answer in a row";
    EXPECT_TRUE(pulses()) << "for ever";
    answerWrong();
    EXPECT_TRUE(pulses()) << "a fourth one keeps it going";
    answerRight();
    // Checked before any further step: the hint must be back in its resting colour as soon as the
    // answer is given.
    EXPECT_TRUE(same(hintColor(), still));
    EXPECT_TRUE(staysStill()) << "a right answer stops it";
}

TEST_F(ColourWords, TapsDuringTheFadeDoNothingAndTheTimerWaitsForItsEnd) {
    ScreenCatalog::open(ScreenId::Game03);
    driver.step(5);
    // openGame() would wait for the fade to end, so the answers are collected by hand.
    answers = driver.findAllByName("answer");
    ASSERT_EQ(answers.size(), 4u);
    // An accepted tap would deal a new question, so an unchanged word shows that both taps were
    // ignored.
    std::string word = question()->getString();
    answerWrong();
    answerRight();
    // 5 frames, two taps and 5 more make 12, still inside the 15-frame fade.
    driver.step(5);
    EXPECT_EQ(textOf("counter"), "0 / 10");
    EXPECT_EQ(textOf("timer"), "0.000 ");
    EXPECT_EQ(vibrations(), 0);
    EXPECT_EQ(question()->getString(), word) << "still the first question";
    driver.stepSeconds(0.25f);
    answerRight();
    EXPECT_EQ(textOf("counter"), "1 / 10");
    EXPECT_NE(textOf("timer"), "0.000 ");
}

TEST_F(ColourWords, TheBackKeyLeavesWithoutStoringAfterNineAnswers) {
    SaveData::saveFloat(savekey::gameScore(3), 42.f);
    openGame();
    for (int n = 1; n <= 9; ++n) answerRight();
    ASSERT_EQ(textOf("counter"), "9 / 10");
    // Backspace must leave the game just as the Back key does.
    driver.pressKey(KeyCode::Backspace);
    driver.stepSeconds(0.5f);
    EXPECT_EQ(stored(3), 42.f);
}

/// Writes the board in play and at its "CLEAR" moment; run with --gtest_also_run_disabled_tests.
class ColourWordsScreenshots : public ColourWords, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
    std::string shot(const std::string& moment) const {
        std::string folder = pictureDir();
        // For example game03_clear_ja.png.
        return folder + "game03_" + moment + "_" + GetParam() + ".png";
    }
};

TEST_P(ColourWordsScreenshots, DISABLED_InPlayAndAtClear) {
    openGame();
    for (int n = 0; n < 4; ++n) answerRight();
    // Three wrong answers in a row, so the hint is pulsing in the picture and the counter stands
    // at 4.
    for (int n = 0; n < 3; ++n) answerWrong();
    driver.stepSeconds(0.9f);
    ASSERT_TRUE(driver.writePng(shot("play")));
    while (textOf("counter") != "10 / 10") answerRight();
    driver.stepSeconds(0.4f);
    ASSERT_TRUE(driver.writePng(shot("clear")));
}

INSTANTIATE_TEST_SUITE_P(Languages, ColourWordsScreenshots, ::testing::Values("en", "ja"));

}  // namespace
