#include <gtest/gtest.h>

#include "ExerciseFixture.h"
#include "menus/MainMenu.h"
#include "results/ResultScene.h"
#include "support/Players.h"

using namespace engine;

namespace {

class SingleGameFlow : public ExerciseFixture, public ::testing::WithParamInterface<int> {};

// Each exercise played alone (scene tag 1-6) ends on the result screen after its "CLEAR" wait.
TEST_P(SingleGameFlow, AGamePlayedAloneEndsOnTheResultScreen) {
    const int game = GetParam();
    SaveData::saveInt(savekey::kSceneTag, game);
    openAndFadeIn(ScreenCatalog::game(game));
    players::playerFor(game)(driver);
    ASSERT_FALSE(HasFatalFailure());
    driver.stepSeconds(1.3f);
    EXPECT_EQ(screen<ResultScene>(), nullptr) << "not before the 1.382 s wait";
    driver.stepSeconds(0.1f + Director::kTransitionSeconds);
    EXPECT_NE(screen<ResultScene>(), nullptr);
    EXPECT_GT(stored(game), 0.f);
}

// The back key leaves every exercise for the main menu.
TEST_P(SingleGameFlow, TheBackKeyLeavesForTheMainMenu) {
    const int game = GetParam();
    SaveData::saveInt(savekey::kSceneTag, game);
    openAndFadeIn(ScreenCatalog::game(game));
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(Director::kTransitionSeconds + 0.05f);
    EXPECT_NE(screen<MainMenu>(), nullptr);
    EXPECT_EQ(stored(game), 0.f);
}

INSTANTIATE_TEST_SUITE_P(Games, SingleGameFlow, ::testing::Range(1, 7));

}  // namespace
