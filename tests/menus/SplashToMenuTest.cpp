/*
 * Runs the start of the game from the splash to the menu, by waiting and by touch, and checks what
 * a start writes to the saved data and which host calls it makes. The tests open the splash
 * through startGame, step the time with the driver, then read SaveData, the recorded calls and the
 * running screen. Cases about a later start first put saved values in place, since a first start
 * writes its own.
 */
#include <gtest/gtest.h>

#include "app/MainSplash.h"
#include "exercise/GameScene01.h"
#include "hub/VantuUtilities.h"
#include "support/MenuFixture.h"
#include "support/Players.h"

using namespace engine;

namespace {

class SplashToMenu : public MenuFixture {
  protected:
    /// Opens the splash as the game does at start-up and steps through the fade into it.
    void startGame() { openAndFadeIn(ScreenId::Splash); }
    // Counts from the last clearing of the recorder, so a test that starts twice has to clear it
    // in between.
    size_t reminderPosts() const { return callsOf("showLocalNotification"); }
};

TEST_F(SplashToMenu, TheFirstStartWritesTheFirstLaunchValuesBeforeTheMenuOpens) {
    // The fixture must begin without saved data, otherwise the values below would not show what a
    // first start writes.
    ASSERT_FALSE(SaveData::isFirstLaunchDone());
    startGame();
    ASSERT_NE(screen<MainSplash>(), nullptr);
    EXPECT_TRUE(SaveData::isFirstLaunchDone());
    EXPECT_TRUE(SaveData::loadBool(savekey::kPlayBgm));
    EXPECT_EQ(SaveData::loadInt(savekey::kOptionAlarm), 1);
    EXPECT_EQ(callsOf("loadKavoDatas"), 1u);
    EXPECT_EQ(callsOf("getAppVersionName"), 1u);
    int stage = SaveData::loadInt(savekey::kVantuCurrentStage);
    EXPECT_TRUE(VantuUtilities::isStageTag(stage)) << "every puzzle is new, so one is featured: " << stage;
    EXPECT_EQ(reminderPosts(), 7u) << "the reminder series is planned at start-up";
    EXPECT_FALSE(SaveData::loadBool(savekey::kAlarmFirst)) << "the first reminder carries the greeting";
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(SplashToMenu, TheIntroEndsInTheMenuAfterItsTime) {
    startGame();
    driver.stepSeconds(MainSplash::kIntroSeconds - 0.1f);
    EXPECT_NE(screen<MainSplash>(), nullptr) << "the intro is still running";
    // The remaining 0.1 s ends the intro, the fade follows, and 0.05 s is left as a margin.
    driver.stepSeconds(0.1f + Director::kTransitionSeconds + 0.05f);
    EXPECT_NE(menu(), nullptr);
}

TEST_F(SplashToMenu, ATouchOnTheLogoOpensTheMenuAtOnce) {
    startGame();
    driver.stepSeconds(0.2f);
    tapNamed("logo");
    driver.stepSeconds(Director::kTransitionSeconds + 0.05f);
    EXPECT_NE(menu(), nullptr);
}

// A touch just before the intro ends starts the fade; the intro's own end, which then comes during the fade,
// must not open the menu a second time.
TEST_F(SplashToMenu, ATouchJustBeforeTheIntroEndsOpensTheMenuOnce) {
    for (float early : {0.2f, 0.1f, 0.05f}) {
        SCOPED_TRACE(early);
        startGame();
        driver.stepSeconds(MainSplash::kIntroSeconds - early);
        ASSERT_NE(screen<MainSplash>(), nullptr);
        tapNamed("logo");
        // Taken during the fade, when the Director already reports the incoming menu; a second
        // opening would put another scene in its place.
        Scene* opened = Director::getInstance()->getRunningScene();
        // The largest lead is 0.2 s, so this step passes the intro's own end in all three rounds.
        driver.stepSeconds(Director::kTransitionSeconds + 0.2f);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), opened) << "the menu was opened again";
        EXPECT_FALSE(Director::getInstance()->isInTransition());
        EXPECT_NE(menu(), nullptr);
    }
}

TEST_F(SplashToMenu, ALaterStartLeavesTheValuesAloneAndReplansTheChosenInterval) {
    startGame();
    MainSplash::setVersionSaveDatas("");  // the host's answer: no earlier installation
    SaveData::saveInt(savekey::kAllStars, 57);
    SaveData::saveBool(savekey::kPlayBgm, false);
    SaveData::saveInt(savekey::kOptionAlarm, 3);
    // Drops the calls of the first start, so the counts below belong to the second one alone.
    recorder->clear();
    startGame();
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 57);
    EXPECT_FALSE(SaveData::loadBool(savekey::kPlayBgm));
    EXPECT_EQ(callsOf("loadKavoDatas"), 0u);
    auto posts = recorder->callsNamed("showLocalNotification");
    ASSERT_EQ(posts.size(), 7u);
    // Index 2 is the third reminder: three intervals of 3 days make 777600 seconds, and less 300
    // that is 777300.
    EXPECT_EQ(posts[2].args[2], std::to_string(3 * 3 * 86400 - 300));
    EXPECT_EQ(posts[0].args[0], formatLocalized("InfoNotificationLocalMessage", 3));
    EXPECT_EQ(callsOf("cancelLocalNotification"), 7u);
}

TEST_F(SplashToMenu, RemindersOffAreLeftAloneAtStartUp) {
    // Marks the first launch as done, so the start keeps the 0 stored next instead of writing the
    // first-launch value 1.
    SaveData::initFirstLaunch();
    SaveData::saveInt(savekey::kOptionAlarm, 0);
    startGame();
    EXPECT_EQ(reminderPosts(), 0u);
    EXPECT_EQ(callsOf("cancelLocalNotification"), 0u);
}

TEST_F(SplashToMenu, NoPuzzleInTheDrawFeaturesNone) {
    SaveData::initFirstLaunch();
    for (int tag : VantuUtilities::getAllStageTags())
        VantuUtilities::setSaveData(tag, VantuUtilities::kMarkLeftOut);
    // A stage stored beforehand shows that the start replaces it with -1 and does not merely leave
    // it unset.
    SaveData::saveInt(savekey::kVantuCurrentStage, 101);
    startGame();
    EXPECT_EQ(SaveData::loadInt(savekey::kVantuCurrentStage), -1);
}

TEST_F(SplashToMenu, APlayerGoesFromTheSplashThroughTheMenuToGameOneAndBack) {
    startGame();
    tapNamed("logo");
    driver.stepSeconds(Director::kTransitionSeconds + 0.5f);
    ASSERT_NE(menu(), nullptr);
    Node* numbers = nullptr;
    // Other nodes may show the same text, so the name picks out the label on the mode button.
    for (Node* n : driver.findAllByText(localized("Menu01")))
        if (n->getName() == "modeLabel") numbers = n;
    ASSERT_NE(numbers, nullptr);
    driver.tapNode(numbers);  // the label lies on its button; the touch reaches the button
    driver.stepSeconds(Director::kTransitionSeconds + 0.05f);
    ASSERT_NE(screen<GameScene01>(), nullptr);
    // Starting a single game stores its own number, while the all-games button stores 0.
    EXPECT_EQ(SaveData::loadInt(savekey::kSceneTag), 1);

    players::playGame01(driver);
    // A failed ASSERT inside the helper only returns from the helper, so the test has to stop here
    // itself.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(SaveData::loadFloat(savekey::gameScore(1)), 0.f);

    tapNamed("close");
    driver.stepSeconds(Director::kTransitionSeconds + 0.05f);
    ASSERT_NE(menu(), nullptr);
    EXPECT_GT(SaveData::loadFloat(savekey::gameScore(1)), 0.f) << "the result stays stored";
}

}  // namespace
