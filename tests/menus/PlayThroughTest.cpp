#include <gtest/gtest.h>

#include <sys/resource.h>

#include "exercise/GameScene01.h"
#include "results/ResultScene.h"
#include "support/MenuFixture.h"
#include "support/Players.h"

using namespace engine;

namespace {

class PlayThrough : public MenuFixture {};

/// Peak resident memory of this process so far, in MB.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A whole run as a player makes it: splash, menu, the all-games button, the six exercises, the screen after
// them, and back to the menu, within the memory the game may take.
TEST_F(PlayThrough, TheAllGamesRunFromTheSplashToTheMenuAgain) {
    openAndFadeIn(ScreenId::Splash);
    tapNamed("logo");
    driver.stepSeconds(Director::kTransitionSeconds + 0.5f);
    ASSERT_NE(menu(), nullptr);
    Node* all = modeButton(0);
    ASSERT_NE(all, nullptr);
    driver.tapNode(all);
    driver.stepSeconds(Director::kTransitionSeconds + 0.05f);
    ASSERT_NE(screen<GameScene01>(), nullptr);
    EXPECT_EQ(SaveData::loadInt(savekey::kSceneTag), 0);

    for (int game = 1; game <= 6; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        players::Player play = players::playerFor(game);
        ASSERT_NE(play, nullptr);
        play(driver);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_GT(SaveData::loadFloat(savekey::gameScore(game)), 0.f);
        driver.stepSeconds(1.382f + Director::kTransitionSeconds + 0.1f);  // "CLEAR", then the next screen
    }
    for (int game = 1; game <= 6; ++game)
        EXPECT_GT(SaveData::loadFloat(savekey::gameScore(game)), 0.f) << game;
    ASSERT_NE(screen<ResultScene>(), nullptr) << "game 6 ends on the result screen";
    driver.stepSeconds(8.f);  // stars, chart and their motions
    tapNamed("close");
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    EXPECT_NE(menu(), nullptr) << "the result screen closes to the menu";
    std::printf("peak memory of the play-through: %.1f MB\n", peakMegabytes());
#ifndef KAVO_SANITIZED
    EXPECT_LE(peakMegabytes(), 60.0);
#endif
}

}  // namespace
