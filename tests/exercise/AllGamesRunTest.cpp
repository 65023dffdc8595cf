#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <string>

#include "ExerciseFixture.h"
#include "core/AppFunc.h"
#include "support/Players.h"

using namespace engine;

namespace {

constexpr int kGames = 6;
/// Results of an earlier run, different for each game, that the run must overwrite one by one.
float olderResult(int game) {
    return 100.f + game;
}
/// How long a finished game waits before it opens the next screen, plus the fade into it.
constexpr float kHandOverSeconds = 1.382f + Director::kTransitionSeconds + 0.1f;

class AllGamesRun : public ExerciseFixture {
  protected:
    void SetUp() override {
        ExerciseFixture::SetUp();
        SaveData::saveInt(savekey::kSceneTag, 0);
        for (int game = 1; game <= kGames; ++game) {
            SaveData::saveFloat(savekey::gameScore(game), olderResult(game));
            expected[game] = olderResult(game);
        }
    }
    /// True when the running screen is game `game`, as its help line tells the player.
    bool showsGame(int game) const {
        std::string key = "InfoHelpCont0" + std::to_string(game);
        return textOf("help") == LocalizedString(key.c_str(), key.c_str());
    }
    /// Brings game `game` on screen: the previous game handed over to it, or (when a game between them is not
    /// in this build) it is opened directly, still in the all-games run.
    void reach(int game) {
        if (!showsGame(game)) openAndFadeIn(ScreenCatalog::game(game));
        ASSERT_TRUE(showsGame(game)) << "game " << game << " is not on screen";
    }
    /// Plays game `game` cleanly with its player and checks that only its own result changed.
    void playAndCheckResults(int game) {
        players::Player player = players::playerFor(game);
        ASSERT_NE(player, nullptr) << "game " << game
                                   << " is in the build but Players.h has no player for it";
        player(driver);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_GT(stored(game), 0.f) << "game " << game;
        EXPECT_NE(stored(game), olderResult(game)) << "game " << game << " did not store its result";
        expected[game] = stored(game);
        for (int other = 1; other <= kGames; ++other)
            EXPECT_EQ(stored(other), expected[other])
                << "game " << other << "'s result changed in game " << game;
    }
    void reportSkipped(const std::string& skipped) const {
        if (!skipped.empty()) std::cout << "[ SKIPPED  ] games not in this build:" << skipped << "\n";
    }

    std::array<float, kGames + 1> expected{};
};

TEST_F(AllGamesRun, EveryGameInTheBuildKeepsItsResultAndHandsOverToTheNext) {
    ASSERT_TRUE(ScreenCatalog::isAvailable(ScreenId::Game01));
    openAndFadeIn(ScreenId::Game01);
    std::string skipped;
    for (int game = 1; game <= kGames; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        if (!ScreenCatalog::isAvailable(ScreenCatalog::game(game))) {
            skipped += " " + std::to_string(game);
            continue;
        }
        reach(game);
        if (HasFatalFailure()) return;
        playAndCheckResults(game);
        if (HasFatalFailure()) return;

        Scene* finished = Director::getInstance()->getRunningScene();
        driver.stepSeconds(kHandOverSeconds);
        Scene* now = Director::getInstance()->getRunningScene();
        bool last = game == kGames;
        if (!last && ScreenCatalog::isAvailable(ScreenCatalog::game(game + 1)))
            EXPECT_TRUE(showsGame(game + 1)) << "game " << game << " did not open the next game";
        else if (last && ScreenCatalog::isAvailable(ScreenId::Result))
            EXPECT_NE(now, finished) << "the last game did not open the result screen";
        else
            EXPECT_EQ(now, finished) << "game " << game << " opened a screen the run does not go to";
        for (int any = 1; any <= kGames; ++any)
            EXPECT_EQ(stored(any), expected[any]) << "after the hand-over";
    }
    EXPECT_TRUE(AppFunc::checkGameSceneTag(0)) << "the run keeps its scene tag to the end";
    reportSkipped(skipped);
}

TEST_F(AllGamesRun, LeavingTheSecondGameKeepsTheFirstGamesNewResultAndTheOlderRest) {
    int second = 2;
    while (second <= kGames && !ScreenCatalog::isAvailable(ScreenCatalog::game(second))) ++second;
    ASSERT_LE(second, kGames) << "no second game in this build";
    openAndFadeIn(ScreenId::Game01);
    playAndCheckResults(1);
    if (HasFatalFailure()) return;
    driver.stepSeconds(kHandOverSeconds);
    reach(second);
    if (HasFatalFailure()) return;
    driver.step(10);
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(0.5f);
    for (int game = 1; game <= kGames; ++game) EXPECT_EQ(stored(game), expected[game]) << "game " << game;
    EXPECT_NE(stored(1), olderResult(1));
}

}  // namespace
