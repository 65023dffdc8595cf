/*
 * Plays the card-pairs game by touch and checks card states, faces, vibrations, timing and stored
 * results. The digits are hidden at the start, so most tests first turn every card over and back
 * to learn where each digit lies, then use that map to choose matching or differing cards. Timing
 * decides the outcome: a second card makes a pair when the first already counts as open, so the
 * waits between taps are part of what is tested. Elapsed time is predicted by counting the frames
 * spent on taps and waits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ExerciseFixture.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "exercise/GameScene02.h"
#include "exercise/GameScene03.h"
#include "support/TestDirs.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

constexpr int kCards = GameScene02::kCards;
// A card counts as open 0.1 s after its touch; a whole turn with its settling takes 0.3 s. Frames of 1/60 s.
constexpr int kTurnedMiddle = 7;
// At 60 frames a second 0.1 s is 6 frames and 0.3 s is 18, so the two waits leave a margin of one
// and three frames.
constexpr int kTurnedFully = 21;

// One index k means the same card in `cards`, in `numbers` and in the game's stateAt() and
// valueAt(). The two vectors are empty until openGame() fills them, and the helpers index them
// without a bounds check. `board` stays empty until peekAll() has run.
class CardPairs : public ExerciseFixture {
  protected:
    void openGame() {
        openAndFadeIn(ScreenId::Game02);
        ASSERT_NE(screen<GameScene02>(), nullptr);
        cards = byTag("card");
        numbers = byTag("cardNumber");
        ASSERT_EQ(cards.size(), static_cast<size_t>(kCards));
        ASSERT_EQ(numbers.size(), static_cast<size_t>(kCards));
    }
    // Sorting by tag gives cards and digit labels the same order, whatever order the search finds
    // them in.
    std::vector<Node*> byTag(const std::string& name) const {
        std::vector<Node*> nodes = driver.findAllByName(name);
        std::sort(nodes.begin(), nodes.end(), [](Node* a, Node* b) { return a->getTag() < b->getTag(); });
        return nodes;
    }
    void tapCard(int card) { driver.tapNode(cards[card]); }
    /// The digit a player sees on a card, or "" for a face-down one.
    std::string shownDigit(int card) const { return numbers[card]->getDescriptionText(); }
    bool showsFace(int card) const { return imageOf(card) == texture("game02_btn_orange.png"); }
    bool showsBack(int card) const { return imageOf(card) == texture("game02_btn_gray.png"); }
    // The cast is unchecked and relies on the nodes named "card" being sprites.
    Texture* imageOf(int card) const { return static_cast<Sprite*>(cards[card])->getTexture(); }
    // Faces are compared by texture pointer, which works as long as the cache returns the same
    // object the game got for that file.
    static Texture* texture(const std::string& file) {
        return Director::getInstance()->getTextureCache().addImage(file);
    }
    int state(int card) const { return screen<GameScene02>()->stateAt(card); }

    /// Turns every card over alone and back, as a player learning the board would; fills `board`.
    void peekAll() {
        auto& where = board;
        where.clear();
        // A card is closed again before the next one is touched, so two are never open together
        // and no pair is found. The board ends as it began, all closed and without a vibration.
        // The full waits matter: a touch during a turn would meet a card whose state has not
        // changed yet.
        for (int k = 0; k < kCards; ++k) {
            tapCard(k);
            driver.step(kTurnedFully);
            EXPECT_TRUE(showsFace(k)) << k;
            where[shownDigit(k)].push_back(k);
            tapCard(k);
            driver.step(kTurnedFully);
            EXPECT_TRUE(showsBack(k)) << k;
            EXPECT_EQ(shownDigit(k), "") << k;
        }
        // Callers take the first, second and third entries of the map without checking, so a short
        // map must fail here.
        ASSERT_EQ(where.size(), 10u) << "ten digits seen";
    }
    /// Two cards with different digits, from a peeked board.
    static std::array<int, 2> twoDifferent(const std::map<std::string, std::vector<int>>& where) {
        // The map is sorted by digit, so a full board gives a card showing 0 and a card showing 1.
        // Cards were added in ascending order, so index 0 is the lower-numbered card of the two.
        // At least two digits must be present.
        auto first = where.begin(), second = std::next(first);
        return {first->second[0], second->second[0]};
    }

    std::vector<Node*> cards, numbers;
    std::map<std::string, std::vector<int>> board;  ///< digit -> the cards showing it
};

TEST_F(CardPairs, EveryDigitLiesFaceDownOnExactlyTwoCards) {
    openGame();
    for (int k = 0; k < kCards; ++k) {
        EXPECT_TRUE(showsBack(k)) << k;
        EXPECT_EQ(shownDigit(k), "") << k;
    }
    // Stops the test when peekAll() fails, since an ASSERT inside a helper ends just the helper.
    ASSERT_NO_FATAL_FAILURE(peekAll());
    auto& where = board;
    for (int digit = 0; digit <= 9; ++digit) {
        // Looking up a missing digit with [] inserts an empty list, so the size check below
        // reports 0 instead of the test crashing.
        auto cardsOfDigit = where[std::to_string(digit)];
        ASSERT_EQ(cardsOfDigit.size(), 2u) << digit;
        for (int k : cardsOfDigit) EXPECT_EQ(screen<GameScene02>()->valueAt(k), digit);
    }
    EXPECT_EQ(driver.findByName("counter"), nullptr) << "this game has no counter";
    EXPECT_EQ(driver.findByName("mark"), nullptr) << "nor a right/wrong mark";
}

TEST_F(CardPairs, ACleanPlayStoresTheElapsedTimeWithinOneFrameAndVibratesForEachPair) {
    SaveData::saveInt(savekey::kSceneTag, 2);
    SaveData::saveFloat(savekey::gameScore(5), 33.f);
    // An older result for this same game, which the new time must replace.
    SaveData::saveFloat(savekey::gameScore(2), 77.f);
    openGame();
    int frames = 0;
    auto wait = [&](int n) {
        driver.step(n);
        frames += n;
    };
    ASSERT_NO_FATAL_FAILURE(peekAll());
    auto& where = board;
    // Assigned rather than added, because peekAll() steps the driver without going through wait().
    // With 20 cards this is 20 * 2 * 22 = 880 frames, which count because the timer runs while the
    // player is peeking.
    frames = kCards * 2 * (1 + kTurnedFully);  // each card: tap (one frame), turn, tap, turn
    for (auto& [digit, pair] : where) {
        tapCard(pair[0]);
        ++frames;
        // The first card must count as open before the second is touched, or the pair goes
        // unnoticed.
        wait(kTurnedMiddle);
        tapCard(pair[1]);
        ++frames;
        EXPECT_EQ(shownDigit(pair[1]), digit) << "the second card of a pair shows at once";
        EXPECT_TRUE(showsFace(pair[1]));
        // The last pair ends the game and stops the timer, so frames after it must not be counted.
        // The total is 880 + 10 * 9 for the pairs + 9 * 21 for the waits = 1159 frames, about 19.3
        // s.
        if (digit != where.rbegin()->first) wait(kTurnedFully);
    }
    for (int k = 0; k < kCards; ++k) EXPECT_EQ(state(k), GameScene02::kPaired);
    EXPECT_EQ(vibrations(), 10);
    EXPECT_NEAR(stored(2), frames * HeadlessDriver::kFrame, HeadlessDriver::kFrame + 1e-3f);
    EXPECT_EQ(stored(5), 0.f) << "a single game clears the other results";
    EXPECT_EQ(textOf("timer"), UtilitiesView::getFormatTime(stored(2)));
    driver.step(30);
    EXPECT_EQ(textOf("timer"), UtilitiesView::getFormatTime(stored(2))) << "the timer stops at the end";
    EXPECT_EQ(driver.findAllByName("clear").size(), 5u);
}

TEST_F(CardPairs, TwoCardsTouchedWithinATenthOfASecondBothOpenAndTheirPairGoesUnnoticed) {
    openGame();
    ASSERT_NO_FATAL_FAILURE(peekAll());
    auto& where = board;
    auto pair = where.begin()->second;
    // A card with another digit, so touching it cannot complete the open pair.
    int third = twoDifferent(where)[1];
    tapCard(pair[0]);
    tapCard(pair[1]);  // one frame later: the first does not count as open yet
    driver.step(kTurnedFully);
    // Both cards show the same digit, yet no vibration means they were not matched.
    EXPECT_EQ(vibrations(), 0);
    for (int k : pair) {
        EXPECT_EQ(state(k), GameScene02::kOpen);
        EXPECT_TRUE(showsFace(k));
        EXPECT_EQ(shownDigit(k), where.begin()->first);
    }
    tapCard(third);
    driver.step(kTurnedFully);
    for (int k : pair) {
        EXPECT_EQ(state(k), GameScene02::kClosed) << "the third card closes both";
        EXPECT_TRUE(showsBack(k));
        EXPECT_EQ(shownDigit(k), "");
    }
    EXPECT_EQ(state(third), GameScene02::kOpen);
    EXPECT_TRUE(showsFace(third));
    EXPECT_EQ(vibrations(), 0);
}

TEST_F(CardPairs, AMismatchStaysOpenWithoutVibrationUntilAThirdCard) {
    openGame();
    ASSERT_NO_FATAL_FAILURE(peekAll());
    auto& where = board;
    auto [a, b] = twoDifferent(where);
    // Together with a and b this gives three different digits, 0, 1 and 2 on a full board, so no
    // two of the cards match.
    int c = std::next(where.begin(), 2)->second[0];
    tapCard(a);
    driver.step(kTurnedFully);
    tapCard(b);
    // Far longer than a turn, which shows that mismatched cards do not close by themselves.
    driver.stepSeconds(1.f);
    EXPECT_EQ(state(a), GameScene02::kOpen);
    EXPECT_EQ(state(b), GameScene02::kOpen);
    EXPECT_EQ(vibrations(), 0);
    tapCard(c);
    driver.step(kTurnedFully);
    EXPECT_EQ(state(a), GameScene02::kClosed);
    EXPECT_EQ(state(b), GameScene02::kClosed);
    EXPECT_EQ(state(c), GameScene02::kOpen);
}

TEST_F(CardPairs, AnOpenCardClosesOnTouchAndAPairedCardIgnoresIt) {
    openGame();
    ASSERT_NO_FATAL_FAILURE(peekAll());
    auto& where = board;
    auto pair = where.begin()->second;
    tapCard(pair[0]);
    driver.step(kTurnedMiddle);
    EXPECT_EQ(state(pair[0]), GameScene02::kOpen);
    tapCard(pair[0]);
    EXPECT_EQ(state(pair[0]), GameScene02::kOpen) << "the state changes half-way through the turn";
    // The tap took one frame, and these 7 bring the closing turn past its middle.
    driver.step(kTurnedMiddle);
    EXPECT_EQ(state(pair[0]), GameScene02::kClosed);

    tapCard(pair[0]);
    driver.step(kTurnedFully);
    tapCard(pair[1]);
    // Checked with no step after the tap: the pair is found on the touch itself, not when the
    // second card has finished turning.
    EXPECT_EQ(vibrations(), 1);
    EXPECT_EQ(recorder->callsNamed("openDeviceVibration").back().args, std::vector<std::string>{"true"});
    driver.step(kTurnedFully);
    for (int k : pair) {
        tapCard(k);
        driver.step(kTurnedFully);
        EXPECT_EQ(state(k), GameScene02::kPaired);
        EXPECT_TRUE(showsFace(k));
        EXPECT_EQ(shownDigit(k), where.begin()->first);
    }
    EXPECT_EQ(vibrations(), 1);
}

TEST_F(CardPairs, APairFoundWithVibrationOffReachesTheHostAsOff) {
    SaveData::saveBool(savekey::kPlayVib, false);
    openGame();
    ASSERT_NO_FATAL_FAILURE(peekAll());
    auto pair = board.begin()->second;
    tapCard(pair[0]);
    driver.step(kTurnedMiddle);
    tapCard(pair[1]);
    ASSERT_EQ(vibrations(), 1);
    EXPECT_EQ(recorder->callsNamed("openDeviceVibration").back().args, std::vector<std::string>{"false"});
}

TEST_F(CardPairs, TapsDuringTheFadeDoNothingAndTheTimerWaitsForItsEnd) {
    ScreenCatalog::open(ScreenId::Game02);
    driver.step(5);
    // openGame() would wait for the fade to end, so the cards are collected by hand. `numbers`
    // stays empty here, so shownDigit() must not be called in this test.
    cards = byTag("card");
    ASSERT_EQ(cards.size(), static_cast<size_t>(kCards));
    tapCard(0);
    // 5 frames, one for the tap and these 7 make 13.
    driver.step(kTurnedMiddle);  // still inside the 15 frames of the fade
    EXPECT_EQ(state(0), GameScene02::kClosed);
    EXPECT_TRUE(showsBack(0));
    EXPECT_EQ(textOf("timer"), "0.000 ");
    driver.stepSeconds(0.25f);
    tapCard(0);
    driver.step(kTurnedMiddle);
    EXPECT_EQ(state(0), GameScene02::kOpen);
    EXPECT_NE(textOf("timer"), "0.000 ");
}

TEST_F(CardPairs, TheBackKeyLeavesWithoutStoringEvenWithOnePairLeft) {
    SaveData::saveFloat(savekey::gameScore(2), 42.f);
    openGame();
    ASSERT_NO_FATAL_FAILURE(peekAll());
    auto& where = board;
    // Leaves out the last digit: nine pairs give nine vibrations and the game is still unfinished.
    for (auto it = where.begin(); it != std::prev(where.end()); ++it) {
        tapCard(it->second[0]);
        driver.step(kTurnedMiddle);
        tapCard(it->second[1]);
        driver.step(kTurnedFully);
    }
    EXPECT_EQ(vibrations(), 9);
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(0.5f);
    EXPECT_EQ(stored(2), 42.f);
}

TEST_F(CardPairs, InTheAllGamesRunTheColourWordGameFollowsAndOtherResultsStay) {
    // Tag 0 selects the all-games run, where finishing must leave game 1's result of 30 alone.
    SaveData::saveInt(savekey::kSceneTag, 0);
    SaveData::saveFloat(savekey::gameScore(1), 30.f);
    openGame();
    ASSERT_NO_FATAL_FAILURE(peekAll());
    // No wait follows the second tap, because it completes the pair at once and the next digit can
    // start straight away.
    for (auto& [digit, pair] : board) {
        tapCard(pair[0]);
        driver.step(kTurnedMiddle);
        tapCard(pair[1]);
    }
    EXPECT_GT(stored(2), 0.f);
    EXPECT_EQ(stored(1), 30.f) << "the all-games run keeps the earlier results";
    driver.stepSeconds(1.2f);
    EXPECT_NE(screen<GameScene02>(), nullptr) << "CLEAR plays for 1.382 s first";
    // 1.2 s and 0.3 s make 1.5 s, past the 1.382 s of CLEAR, and the transition time on top lets
    // the fade finish.
    driver.stepSeconds(0.3f + Director::kTransitionSeconds);
    EXPECT_NE(screen<GameScene03>(), nullptr);
}

/// Writes the board in play and at its "CLEAR" moment; run with --gtest_also_run_disabled_tests.
class CardPairsScreenshots : public CardPairs, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
    std::string shot(const std::string& moment) const {
        std::string folder = pictureDir();
        return folder + "game02_" + moment + "_" + GetParam() + ".png";
    }
};

TEST_P(CardPairsScreenshots, DISABLED_InPlayAndAtClear) {
    openGame();
    ASSERT_NO_FATAL_FAILURE(peekAll());
    auto& where = board;
    auto it = where.begin();
    // Pairs the digits 0 to 5 and leaves `it` at 6, so the picture has both finished and face-down
    // cards.
    for (int found = 0; found < 6; ++found, ++it) {
        tapCard(it->second[0]);
        driver.step(kTurnedMiddle);
        tapCard(it->second[1]);
        driver.step(kTurnedFully);
    }
    // Two different digits, 6 and 7, lie open as a mismatch while the picture is taken.
    tapCard(it->second[0]);
    tapCard(std::next(it)->second[0]);
    driver.step(kTurnedFully);
    ASSERT_TRUE(driver.writePng(shot("play")));
    // Touching both again closes them, so the loop below starts from closed cards. Otherwise its
    // first tap would close the 6 instead of opening it.
    tapCard(it->second[0]);
    tapCard(std::next(it)->second[0]);
    driver.step(kTurnedFully);
    for (; it != where.end(); ++it) {
        tapCard(it->second[0]);
        driver.step(kTurnedMiddle);
        tapCard(it->second[1]);
        driver.step(kTurnedFully);
    }
    // The last pair's wait of 21 frames is 0.35 s, so the picture is taken about 0.75 s into
    // CLEAR.
    driver.stepSeconds(0.4f);
    ASSERT_TRUE(driver.writePng(shot("clear")));
}

INSTANTIATE_TEST_SUITE_P(Languages, CardPairsScreenshots, ::testing::Values("en", "ja"));

}  // namespace
