/*
 * Opens the main menu without a window, taps its buttons and presses keys through a driver, then
 * checks three kinds of result: the saved options, the calls a recorder noted for the host, and
 * the nodes on the screen. Saved values that the menu should start from are written before
 * openMenu(), and time is stepped by hand so that fades and slides have ended before a check. The
 * parameterised suites keep their rules as tables of start values and expected results. The
 * reminder tests use the desktop host instead and read back the schedule file it writes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/AudioPlayer.h"
#include "engine/BackgroundWrites.h"
#include "exercise/GameScene01.h"
#include "exercise/GameScene02.h"
#include "exercise/GameScene03.h"
#include "exercise/GameScene04.h"
#include "exercise/GameScene05.h"
#include "exercise/GameScene06.h"
#include "hub/VantuUtilities.h"
#include "support/MenuFixture.h"

using namespace engine;

namespace {

// Seconds to step after a key or button opens or closes the exit dialog, so that checks see it at
// rest and not halfway through its motion.
constexpr float kDialogMotion = 0.25f;

class MainMenuTest : public MenuFixture {};

// ---- Mode buttons ----

struct ModeCase {
    // The tag is both the number the button saves and the key by which the test finds that button.
    int tag;
    ScreenId opens;
};

// Runs once for each tag with a menu of its own, since a tap that works leaves the menu.
class ModeButtons : public MenuFixture, public ::testing::WithParamInterface<ModeCase> {
  protected:
    // Turns a ScreenId into a check of the running scene's type. A new ScreenId used in the table
    // needs its own case here, or it falls to the weaker default, which passes for whatever screen
    // replaced the menu.
    bool showsScreen(ScreenId id) const {
        switch (id) {
            case ScreenId::Game01:
                return screen<GameScene01>() != nullptr;
            case ScreenId::Game02:
                return screen<GameScene02>() != nullptr;
            case ScreenId::Game03:
                return screen<GameScene03>() != nullptr;
            case ScreenId::Game04:
                return screen<GameScene04>() != nullptr;
            case ScreenId::Game05:
                return screen<GameScene05>() != nullptr;
            case ScreenId::Game06:
                return screen<GameScene06>() != nullptr;
            default:
                return menu() == nullptr;  // a screen this test cannot name: at least the menu is gone
        }
    }
};

// Taps the real button with the given tag, waits for the screen change to end, and compares the
// saved tag and the running screen with the table.
TEST_P(ModeButtons, StoreTheirTagAndOpenTheirScreen) {
    const ModeCase& c = GetParam();
    openMenu();
    // No button in the table has the tag 99, so a match further down proves that the tap wrote the
    // value. Without it, tag 0 could pass on a zero that was there before.
    SaveData::saveInt(savekey::kSceneTag, 99);
    Node* button = modeButton(c.tag);
    ASSERT_NE(button, nullptr);
    driver.tapNode(button);
    // The extra tenth of a second carries the clock past the end of the transition, so the old
    // screen is no longer the running one when it is checked.
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    EXPECT_EQ(SaveData::loadInt(savekey::kSceneTag), c.tag);
    // The tag must be saved either way, but the screen opens only if the catalog has it. The same
    // table therefore holds for builds with different sets of screens.
    if (ScreenCatalog::isAvailable(c.opens)) {
        EXPECT_TRUE(showsScreen(c.opens)) << "tag " << c.tag;
    } else {
        EXPECT_NE(menu(), nullptr) << "tag " << c.tag << ": a screen not in this build opens nothing";
    }
}

// Tags 0 and 1 open the same screen, so the saved tag is what tells them apart. Tag 7 opens the
// result screen, which showsScreen() checks just by the menu being gone.
INSTANTIATE_TEST_SUITE_P(EightTags, ModeButtons,
                         ::testing::Values(ModeCase{0, ScreenId::Game01}, ModeCase{1, ScreenId::Game01},
                                           ModeCase{2, ScreenId::Game02}, ModeCase{3, ScreenId::Game03},
                                           ModeCase{4, ScreenId::Game04}, ModeCase{5, ScreenId::Game05},
                                           ModeCase{6, ScreenId::Game06}, ModeCase{7, ScreenId::Result}));

// The table of buttons ends at tag 7, so a bare node with tag 8 is handed straight to the
// callback. The tag is saved before or without a screen being found for it, and the menu stays.
TEST_F(MainMenuTest, ATagAboveSevenIsStoredAndOpensNothing) {
    openMenu();
    Node* sender = Node::create();
    sender->setTag(8);
    menu()->pushMenuButtonCallback(sender);
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    EXPECT_EQ(SaveData::loadInt(savekey::kSceneTag), 8);
    EXPECT_NE(menu(), nullptr);
}

// Tags outside 0 to 7, here -3 and 12, get the same text key as tag 0, so a wrong tag still yields
// a usable key.
TEST(MainMenuTables, ButtonImagesAndTextsFollowTheSceneTags) {
    EXPECT_EQ(MainMenu::getButtonPng(0), "main_btn_rainbow.png");
    EXPECT_EQ(MainMenu::getButtonPng(4), "main_btn_green.png");
    EXPECT_EQ(MainMenu::getButtonPng(7), "main_btn_pink.png");
    EXPECT_EQ(MainMenu::getButtonText(6), "Menu06");
    EXPECT_EQ(MainMenu::getButtonText(7), "MenuRank");
    EXPECT_EQ(MainMenu::getButtonText(0), "MenuAll");
    EXPECT_EQ(MainMenu::getButtonText(-3), "MenuAll");
    EXPECT_EQ(MainMenu::getButtonText(12), "MenuAll");
}

// ---- Sound and vibration ----

struct SoundCase {
    // The two options are saved separately, so they can start out different from each other.
    bool music, effects;
};

class SoundButton : public MenuFixture, public ::testing::WithParamInterface<SoundCase> {};

// The new state of both options is the opposite of the music option, whatever the effects were.
// From music on and effects off, the first tap turns both off and the second turns both on.
TEST_P(SoundButton, SwitchesMusicAndEffectsTogether) {
    SaveData::initFirstLaunch();
    SaveData::saveBool(savekey::kPlayBgm, GetParam().music);
    SaveData::saveBool(savekey::kPlaySe, GetParam().effects);
    openMenu();
    driver.step();
    bool expected = !GetParam().music;
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        // Picks the button that shows before this tap. With music on at the start, that is soundOn
        // for tap 0 and soundOff for tap 1; with music off at the start, the order is reversed.
        tapNamed(GetParam().music == (tap == 0) ? "soundOn" : "soundOff");
        EXPECT_EQ(SaveData::loadBool(savekey::kPlayBgm), expected);
        EXPECT_EQ(SaveData::loadBool(savekey::kPlaySe), expected);
        EXPECT_EQ(shown("soundOn"), expected);
        EXPECT_EQ(shown("soundOff"), !expected);
        // On a machine where audio is not available the playing state says nothing, so there the
        // saved options and the buttons are the whole check.
        if (AudioPlayer::instance().isAvailable()) {
            EXPECT_EQ(AudioPlayer::instance().isBackgroundMusicPlaying(), expected);
        }
        expected = !expected;
    }
}

// The two mixed states matter most: they would fail if each option were flipped on its own,
// because the options would then stay different.
INSTANTIATE_TEST_SUITE_P(StartingStates, SoundButton,
                         ::testing::Values(SoundCase{true, false}, SoundCase{true, true},
                                           SoundCase{false, true}, SoundCase{false, false}));

// The two buttons take turns: tapping the one that shows saves the new value, hides it and shows
// the other.
TEST_F(MainMenuTest, VibrationTogglesItsOptionAndCallsTheHost) {
    openMenu();
    driver.step();
    ASSERT_TRUE(shown("vibOn"));
    EXPECT_FALSE(shown("vibOff"));
    tapNamed("vibOn");
    EXPECT_FALSE(SaveData::loadBool(savekey::kPlayVib));
    EXPECT_TRUE(shown("vibOff"));
    EXPECT_FALSE(shown("vibOn"));
    tapNamed("vibOff");
    EXPECT_TRUE(SaveData::loadBool(savekey::kPlayVib));
    // The host gets the new value as text, one call per tap and in the order of the taps.
    auto calls = recorder->callsNamed("openDeviceVibration");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"false"});
    EXPECT_EQ(calls[1].args, std::vector<std::string>{"true"});
}

// Right after openMenu() the buttons are still fully transparent. Tests that depend on them being
// visible first step about half a second.
TEST_F(MainMenuTest, OptionButtonsFadeInAfterTheFade) {
    openMenu();
    EXPECT_EQ(driver.findByName("optionHelp")->getOpacity(), 0);
    driver.stepSeconds(0.5f);
    for (const char* name : {"optionShare", "optionRank", "optionRate", "soundOn", "vibOn", "optionHelp"})
        EXPECT_EQ(HeadlessDriver::info(driver.findByName(name)).opacity, 255) << name;
}

// ---- Leaderboard, rate, help, share, reward video ----

TEST_F(MainMenuTest, LeaderboardShowsThePointBoard) {
    openMenu();
    tapNamed("optionRank");
    auto calls = recorder->callsNamed("showLearderBoard");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"kavo_leaderboard_point"});
}

TEST_F(MainMenuTest, RateMarksThisVersionRatedAndOpensTheStore) {
    SaveData::initFirstLaunch();
    // The version has to be saved before the tap, because the tap copies it into the rated
    // version. The player counts as rated once the two match.
    SaveData::saveString(savekey::kThisVersion, "2.1.0");
    openMenu();
    tapNamed("optionRate");
    EXPECT_EQ(SaveData::loadString(savekey::kRateVersion), "2.1.0");
    EXPECT_TRUE(UtilitiesFunc::checkSaveRate());
    EXPECT_EQ(callsOf("showOnGooglePlay"), 1u);
}

TEST_F(MainMenuTest, HelpOpensTheHelpScreenOnlyOnceItIsInTheBuild) {
    openMenu();
    tapNamed("optionHelp");
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    // Compares two truths instead of expecting one: with the help screen in the build the menu
    // must be gone, and without it the menu must still be there.
    EXPECT_EQ(menu() == nullptr, ScreenCatalog::isAvailable(ScreenId::Help));
}

TEST_F(MainMenuTest, ShareCapturesTheScreenAndHandsItsPathToTheHost) {
    openMenu();
    tapNamed("optionShare");
    // The capture is taken from a drawn frame, so the host call comes after the tap and needs
    // frames to be stepped first.
    driver.step(2);
    auto calls = recorder->callsNamed("openShareDialog");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], localized("ShareTitle"));  // nothing recorded yet
    std::filesystem::path shot(calls[0].args[1]);
    EXPECT_EQ(shot.filename(), "screenshot.jpg");
    // Asks the file system whether both paths lead to the same directory, so a trailing slash or
    // another spelling of the path does not matter.
    EXPECT_TRUE(std::filesystem::equivalent(shot.parent_path(), dir));
    // file_size() throws if the file does not exist, so this line fails for a missing picture as
    // well as for an empty one.
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

TEST_F(MainMenuTest, ShareWhoseCaptureEndsAfterTheMenuIsGoneStillShares) {
    openMenu();
    tapNamed("optionShare");  // the capture waits for the next drawn frame
    Node* button = modeButton(1);
    // Calls the callback directly and steps no frame in between here, so that leaving the menu
    // starts while the capture is still waiting.
    menu()->pushMenuButtonCallback(button);
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    // Exactly one share is expected: the capture must not depend on the menu still existing, nor
    // be reported twice.
    EXPECT_EQ(callsOf("openShareDialog"), 1u);
}

// One row of the rule: whether a reward is due, whether a video is already loaded, and how many
// load calls opening the menu should cause.
struct RewardCase {
    bool due;
    bool videoReady;
    size_t loads;
};

class RewardVideo : public MenuFixture, public ::testing::WithParamInterface<RewardCase> {};

// No button is tapped: the decision to load falls while the menu opens, so the start time and the
// ready flag must be set before openMenu().
TEST_P(RewardVideo, IsLoadedOnlyWhenARewardIsDueAndNoneIsReady) {
    SaveData::initFirstLaunch();
    if (!GetParam().due)
        SaveData::saveFloat(savekey::kRewardStarTime, static_cast<float>(UtilitiesFunc::getNowSecond()));
    // The recorder plays the host's part and gives this answer when asked whether a video is
    // ready.
    recorder->setRewardVideoReady(GetParam().videoReady);
    openMenu();
    EXPECT_EQ(callsOf("loadAdmobRewardAd"), GetParam().loads);
}

// A load needs both conditions. With a reward due, a ready video brings the count from 1 to 0;
// with none due, the count is 0 even though no video is ready.
INSTANTIATE_TEST_SUITE_P(States, RewardVideo,
                         ::testing::Values(RewardCase{true, false, 1}, RewardCase{true, true, 0},
                                           RewardCase{false, false, 0}));

// ---- Exit dialog ----

TEST_F(MainMenuTest, BackKeyOpensAndClosesTheDialogAndModeButtonsWaitMeanwhile) {
    openMenu();
    EXPECT_FALSE(shown("exitDialog"));
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(kDialogMotion);
    EXPECT_TRUE(menu()->isShowExitDialog());
    EXPECT_TRUE(shown("exitDialog"));
    // 240 is the opacity at which the dialog comes to rest, so this also shows that the fade has
    // ended within kDialogMotion.
    EXPECT_EQ(HeadlessDriver::info(driver.findByName("exitDialog")).opacity, 240);

    // 42 is no mode button's tag. If it is still saved after the tap, the button did not even
    // store its tag, let alone change the screen.
    SaveData::saveInt(savekey::kSceneTag, 42);
    driver.tapNode(modeButton(1));
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    ASSERT_NE(menu(), nullptr) << "a mode button left the menu while the dialog was open";
    EXPECT_EQ(SaveData::loadInt(savekey::kSceneTag), 42);

    // Backspace works like the back key, here closing what Back opened. KeyCode::Other further
    // down stands for a key that must leave the dialog alone.
    driver.pressKey(KeyCode::Backspace);
    driver.stepSeconds(kDialogMotion);
    EXPECT_FALSE(menu()->isShowExitDialog());
    EXPECT_FALSE(shown("exitDialog"));
    driver.pressKey(KeyCode::Other);
    driver.stepSeconds(kDialogMotion);
    EXPECT_FALSE(shown("exitDialog"));
}

TEST_F(MainMenuTest, OptionButtonsDoNothingWhileTheDialogIsOpen) {
    openMenu();
    // Lets the option buttons finish fading in first, so that a tap without effect can be put down
    // to the dialog and not to the fade.
    driver.stepSeconds(0.5f);
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(kDialogMotion);
    // Opening the menu can itself call the host, for example to load a reward video. Clearing the
    // record here leaves just what the taps cause.
    recorder->clear();
    for (const char* name : {"optionShare", "optionRank", "optionRate", "soundOn", "vibOn", "optionHelp"})
        tapNamed(name);
    // Long enough for the help screen to have replaced the menu if its button had worked.
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_TRUE(SaveData::loadBool(savekey::kPlayBgm));
    EXPECT_TRUE(SaveData::loadBool(savekey::kPlayVib));
    // "0" is the value that stands for a version not yet rated, so the rate button has saved
    // nothing.
    EXPECT_EQ(SaveData::loadString(savekey::kRateVersion), "0");
    EXPECT_NE(menu(), nullptr);
}

// Each press flips the state even while the last motion is still running. Three quick presses from
// closed give open, closed, open; three more from open give closed, open, closed. Both the flag
// and the visible dialog must end there.
TEST_F(MainMenuTest, QuickBackKeysEndInTheStateOfTheLastPress) {
    openMenu();
    for (int presses = 1; presses <= 3; ++presses) {
        driver.pressKey(KeyCode::Back);
        driver.step(2);  // well inside the 0.25 s motion
    }
    // Gives the last motion time to end, so that a leftover step of an earlier one, such as hiding
    // the dialog, would show up in the checks.
    driver.stepSeconds(0.5f);
    EXPECT_TRUE(menu()->isShowExitDialog());
    EXPECT_TRUE(shown("exitDialog"));
    driver.pressKey(KeyCode::Back);
    driver.step(2);
    driver.pressKey(KeyCode::Back);
    driver.step(2);
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(0.5f);
    EXPECT_FALSE(menu()->isShowExitDialog());
    EXPECT_FALSE(shown("exitDialog"));
}

// Both answers close the dialog, but just the yes button calls the host, and it does so once.
TEST_F(MainMenuTest, NoClosesTheDialogAndYesQuitsThroughTheHost) {
    openMenu();
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(kDialogMotion);
    tapNamed("exitNo");
    driver.stepSeconds(kDialogMotion);
    EXPECT_FALSE(shown("exitDialog"));
    EXPECT_EQ(callsOf("androidExitApp"), 0u);

    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(kDialogMotion);
    tapNamed("exitYes");
    EXPECT_EQ(callsOf("androidExitApp"), 1u);
    EXPECT_FALSE(menu()->isShowExitDialog());
}

TEST_F(MainMenuTest, DialogButtonsCannotBeTouchedWhileTheDialogIsHidden) {
    // A touch where a hidden dialog button lies may reach the mode button under it: each button gets a fresh
    // menu.
    openMenu();
    tapNamed("exitYes");
    EXPECT_EQ(callsOf("androidExitApp"), 0u);
    openMenu();
    tapNamed("exitAlarm");
    // Still 1, the value of a fresh installation. A tap that reached the hidden button would have
    // moved the option on to 3.
    EXPECT_EQ(SaveData::loadInt(savekey::kOptionAlarm), 1);
}

// ---- Reminder option ----

class ReminderOption : public MenuFixture {
  protected:
    /// What the desktop host's schedule file holds once the writes asked for so far are done.
    std::vector<host::ScheduledNotification> scheduleFile() const {
        // The host writes the file in the background. Reading before those writes are done could
        // give the schedule from before the tap.
        engine::BackgroundWrites::instance().waitUntilDone();
        return host::NotificationSchedule(dir + "notifications.json").list();
    }
    // Checks the plan for a reminder every `days` days: none for 0, otherwise seven. Reminder i is
    // due i * days days after the tap, less 300 seconds. For days 3 and i 2 that is 2 * 3 * 86400
    // - 300 = 518100 seconds. `before` and `after` enclose the tap, because the exact second at
    // which the plan was made is not known.
    void expectPlanInFile(int days, long before, long after, bool firstText) {
        auto rows = scheduleFile();
        if (days == 0) {
            EXPECT_TRUE(rows.empty());
            return;
        }
        // An assert, not an expectation: the loop below indexes seven rows and would read past the
        // end of a shorter list.
        ASSERT_EQ(rows.size(), 7u);
        for (int i = 1; i <= 7; ++i) {
            const auto& row = rows[i - 1];  // soonest first, so reminder i is row i - 1
            SCOPED_TRACE(i);
            EXPECT_EQ(row.key, "NOTIKEY_OMBREL_KAVO_KEY_" + std::to_string(i));
            EXPECT_EQ(row.id, i);
            long delay = static_cast<long>(i) * days * 86400 - 300;
            EXPECT_GE(row.due, before + delay);
            EXPECT_LE(row.due, after + delay);
            // The greeting replaces the usual text in the first reminder alone, and just while
            // firstText holds.
            const char* key =
                (i == 1 && firstText) ? "InfoNotificationLocalMessageFirst" : "InfoNotificationLocalMessage";
            EXPECT_EQ(row.message, UtilitiesFunc::formatCounted(key, days, days));
        }
    }
};

// Starts from off and taps through 1, 3, 7, off and 1 again, so the step from the end back to the
// start is covered too. After each tap the saved option, the menu's own value, the label and the
// file must agree.
TEST_F(ReminderOption, CyclesOneThreeSevenOffAndTheScheduleFileFollows) {
    useDesktopHost();
    SaveData::initFirstLaunch();
    SaveData::saveInt(savekey::kOptionAlarm, 0);
    openMenu();
    EXPECT_EQ(textOf("alarmLabel"), localized("InfoNotificationOff"));
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(kDialogMotion);
    bool firstText = true;  // a fresh installation's first reminder greets the player
    for (int days : {1, 3, 7, 0, 1}) {
        SCOPED_TRACE(days);
        long before = UtilitiesFunc::getNowSecond();
        tapNamed("exitAlarm");
        // The planning runs on worker threads. They must be finished before the file is read and
        // before `after` is taken, or a reminder could be due later than the range allows.
        ASSERT_TRUE(UtilitiesFunc::waitForNotificationWorkers(10000));
        long after = UtilitiesFunc::getNowSecond();
        EXPECT_EQ(SaveData::loadInt(savekey::kOptionAlarm), days);
        EXPECT_EQ(menu()->reminderDays(), days);
        EXPECT_EQ(textOf("alarmLabel"),
                  days ? UtilitiesFunc::formatCounted("InfoNotificationCont", days, days) : localized("InfoNotificationOff"));
        expectPlanInFile(days, before, after, firstText);
        // The first plan that holds reminders uses up the greeting, so the 1 at the end of the
        // list expects the usual text where the 1 at its start expected the greeting.
        if (days) firstText = false;
        driver.stepSeconds(0.3f);
        EXPECT_EQ(HeadlessDriver::info(driver.findByName("alarmLabel")).opacity, 240)
            << "faded in with the dialog";
    }
}

// 5 is not in the cycle 1, 3, 7, off. A tap keeps it and still plans by it: the first reminder is
// due 5 * 86400 - 300 = 431700 seconds after the tap.
TEST_F(ReminderOption, AStoredValueTheButtonNeverWritesStaysAndIsPlanned) {
    useDesktopHost();
    SaveData::initFirstLaunch();
    // Marks the greeting as already used, which is why the plan below is checked with firstText
    // false.
    SaveData::saveBool(savekey::kAlarmFirst, false);
    SaveData::saveInt(savekey::kOptionAlarm, 5);
    openMenu();
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(kDialogMotion);
    long before = UtilitiesFunc::getNowSecond();
    tapNamed("exitAlarm");
    ASSERT_TRUE(UtilitiesFunc::waitForNotificationWorkers(10000));
    EXPECT_EQ(SaveData::loadInt(savekey::kOptionAlarm), 5);
    expectPlanInFile(5, before, UtilitiesFunc::getNowSecond(), false);
}

TEST_F(MainMenuTest, AFreshInstallationReadsOneDayAndShowsNeitherBadgeNorStrip) {
    openMenu();
    // Longer than the badge and strip tests wait for theirs to appear, so a missing one here is
    // not merely late.
    driver.stepSeconds(1.5f);
    EXPECT_EQ(textOf("alarmLabel"), UtilitiesFunc::formatCounted("InfoNotificationCont", 1, 1));
    EXPECT_EQ(driver.findByName("badge"), nullptr);
    EXPECT_FALSE(shown("vantuStrip"));
}

// ---- Badge ----

struct BadgeCase {
    // Start values of one badge rule and the number the badge should show for them.
    int clearCount;
    int stars;
    bool rated;
    bool newHubTitles;
    int expected;  // 0: no badge
};

class Badge : public MenuFixture, public ::testing::WithParamInterface<BadgeCase> {};

// Saves the start values before the menu opens, then looks for the badge once it has had time to
// appear.
TEST_P(Badge, CountsStarsRatingAndNewHubTitles) {
    const BadgeCase& c = GetParam();
    SaveData::initFirstLaunch();
    SaveData::saveInt(savekey::kGameClearCount, c.clearCount);
    SaveData::saveInt(savekey::kAllStars, c.stars);
    SaveData::saveString(savekey::kThisVersion, "1.0.0");
    // Rated means that the rated version equals this version, so "0" counts as not rated.
    SaveData::saveString(savekey::kRateVersion, c.rated ? "1.0.0" : "0");
    // After a first launch the hub's titles count as new. Giving each stage another mark takes
    // away the point they would add.
    if (!c.newHubTitles)
        for (int tag : VantuUtilities::getAllStageTags())
            VantuUtilities::setSaveData(tag, VantuUtilities::kMarkInDraw);
    openMenu();
    driver.stepSeconds(0.6f);
    // With nothing to count, the badge nodes do not exist at all; a hidden badge or one showing 0
    // would fail.
    if (c.expected == 0) {
        EXPECT_EQ(driver.findByName("badge"), nullptr);
        EXPECT_EQ(driver.findByName("badgeCount"), nullptr);
        return;
    }
    ASSERT_NE(driver.findByName("badge"), nullptr);
    EXPECT_EQ(textOf("badgeCount"), std::to_string(c.expected));
    EXPECT_EQ(HeadlessDriver::info(driver.findByName("badgeCount")).opacity, 255);
    Vec2 help = HeadlessDriver::info(driver.findByName("optionHelp")).worldCenter;
    Vec2 badge = HeadlessDriver::info(driver.findByName("badge")).worldCenter;
    // The badge belongs at the upper right of the help button; y grows upwards.
    EXPECT_GT(badge.x, help.x);
    EXPECT_GT(badge.y, help.y);
}

// Each full hundred stars counts 1, a missing rating 1 and new hub titles 1. So 7 clears with 250
// stars give 2, then 3 when not rated, then 4 with new titles. Up to six clears the result is 0
// whatever else is waiting.
INSTANTIATE_TEST_SUITE_P(Rules, Badge,
                         ::testing::Values(BadgeCase{0, 950, false, true, 0},  // a fresh player sees no badge
                                           BadgeCase{6, 950, false, true, 0},  // at most six clears: none
                                           BadgeCase{7, 250, true, false, 2},  // stars in hundreds
                                           BadgeCase{7, 250, false, false, 3},  // not rated this version
                                           BadgeCase{7, 250, false, true, 4},   // and new hub titles
                                           BadgeCase{7, 99, true, false, 0},    // nothing waiting
                                           BadgeCase{7, 99, true, true, 1}));

// Checks the same rule without a menu. Three new titles add 1 and not 3: 250 stars, not rated and
// three titles make 2 + 1 + 1 = 4.
TEST(BadgeRule, IsThatOfTheMenu) {
    EXPECT_EQ(MainMenu::badgeCount(7, 250, true, 0), 2);
    EXPECT_EQ(MainMenu::badgeCount(7, 250, false, 3), 4);
    EXPECT_EQ(MainMenu::badgeCount(6, 10000, false, 4), 0);
}

// ---- Hub strip ----

struct StripCase {
    // A stage of -1 means that the player has dismissed the strip; the other values name the
    // featured stage.
    int clearCount;
    int stage;
    bool slidesIn;
};

class HubStrip : public MenuFixture, public ::testing::WithParamInterface<StripCase> {};

// Both values are saved before the menu opens, and one second is enough for the slide to end. The
// strip's place is checked as well as its visibility.
TEST_P(HubStrip, SlidesInAfterTenClearsUnlessDismissed) {
    SaveData::initFirstLaunch();
    SaveData::saveInt(savekey::kGameClearCount, GetParam().clearCount);
    SaveData::saveInt(savekey::kVantuCurrentStage, GetParam().stage);
    openMenu();
    driver.stepSeconds(1.f);
    EXPECT_EQ(shown("vantuButton"), GetParam().slidesIn);
    Rect strip = HeadlessDriver::info(driver.findByName("vantuButton")).worldBounds;
    float height = Director::getInstance()->getVisibleSize().height;
    if (GetParam().slidesIn) {
        // In place, the strip lies wholly below the top edge of the screen and wholly above the
        // button with tag 0.
        EXPECT_LE(strip.maxY(), height);
        EXPECT_GT(strip.minY(), HeadlessDriver::info(modeButton(0)).worldBounds.maxY())
            << "over a mode button";
        EXPECT_EQ(textOf("vantuTitle"), localized("MenuVantuTitle"));
    } else {
        EXPECT_GE(strip.minY(), height) << "the strip stays above the screen";
    }
}

// The limit lies between 10 and 11 clears. The last row has enough clears but a dismissed strip,
// so it stays out.
INSTANTIATE_TEST_SUITE_P(Rules, HubStrip,
                         ::testing::Values(StripCase{0, 101, false}, StripCase{10, 101, false},
                                           StripCase{11, 101, true}, StripCase{11, 104, true},
                                           StripCase{11, -1, false}));

// Closing the strip saves -1, which is what keeps it away on later visits, and shows a notice that
// is gone again within five seconds.
TEST_F(MainMenuTest, DismissingTheStripStopsFeaturingAndShowsANotice) {
    SaveData::initFirstLaunch();
    SaveData::saveInt(savekey::kGameClearCount, 11);
    SaveData::saveInt(savekey::kVantuCurrentStage, 102);
    openMenu();
    driver.stepSeconds(1.f);
    tapNamed("vantuClose");
    EXPECT_EQ(SaveData::loadInt(savekey::kVantuCurrentStage), -1);
    EXPECT_EQ(menu()->featuredStage(), -1);
    driver.stepSeconds(1.f);
    EXPECT_FALSE(shown("vantuButton"));
    EXPECT_TRUE(shown("vantuHideInfo"));
    EXPECT_EQ(textOf("vantuHideInfo"), localized("MenuVantuHideInfo"));
    driver.stepSeconds(4.f);
    EXPECT_EQ(driver.findByName("vantuHideInfo"), nullptr) << "the notice removes itself";
    EXPECT_EQ(driver.findByName("vantuHideInfoPanel"), nullptr);

    // The next visit to the menu does not bring it back.
    openAndFadeIn(ScreenId::MainMenu);
    driver.stepSeconds(1.f);
    EXPECT_FALSE(shown("vantuButton"));
}

// Stage 103 stays saved: the close button obeys the open dialog just as the mode and option
// buttons do.
TEST_F(MainMenuTest, TheStripCannotBeDismissedWhileTheDialogIsOpen) {
    SaveData::initFirstLaunch();
    SaveData::saveInt(savekey::kGameClearCount, 11);
    SaveData::saveInt(savekey::kVantuCurrentStage, 103);
    openMenu();
    driver.stepSeconds(1.f);
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(kDialogMotion);
    tapNamed("vantuClose");
    EXPECT_EQ(SaveData::loadInt(savekey::kVantuCurrentStage), 103);
}

}  // namespace
