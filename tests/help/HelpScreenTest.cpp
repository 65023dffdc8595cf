/*
 * Runs the help screen on the headless driver and checks its rows, its text tables, the ways out,
 * what each option row does, the badges and the scrolling. Most tests seed SaveData, open the
 * screen through openHelp, tap a row through tapOption and then look at the nodes, the stored
 * values or the calls a host received. Tests that seed values run initFirstLaunch first, because
 * openHelp runs it itself when it has not been done yet. Nodes are found by name plus tag, where
 * the tag is the row's index in its list, with index 0 for the section header. Effects that take
 * time need frames stepped, and reminder plans also need their workers and file writes to finish
 * before the result is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HelpFixture.h"
#include "engine/BackgroundWrites.h"
#include "host/NotificationSchedule.h"
#include "menus/MainTheme.h"

using namespace engine;

namespace {

class HelpScreen : public HelpFixture {};

// Option and help rows are numbered separately, so the walk maps position 6 to option row 6 and
// position 7 to help row 0. World y grows upward, which is why each row's y must be smaller than
// the previous one.
TEST_F(HelpScreen, ListsTheOptionRowsAboveTheHelpRowsFromTheTop) {
    openHelp();
    ASSERT_NE(help(), nullptr);
    ASSERT_EQ(driver.findAllByName("optionRow").size(), 7u);
    ASSERT_EQ(driver.findAllByName("helpRow").size(), 8u);
    // Walking down the list: seven option rows, then eight help rows, each one row height lower.
    float previous = 1e9f;
    for (int i = 0; i < 15; ++i) {
        Node* row = i < 7 ? tagged("optionRow", i) : tagged("helpRow", i - 7);
        ASSERT_NE(row, nullptr) << i;
        float y = HeadlessDriver::info(row).worldBounds.origin.y;
        // The first row has nothing above it to compare with, so the start value of previous is
        // never used in a check.
        if (i > 0) {
            EXPECT_NEAR(previous - y, UtilitiesView::fitSize1280(200), 0.01f) << i;
        }
        previous = y;
    }
    EXPECT_EQ(help()->list()->getScrolledPercentVertical(), 0.f);
    EXPECT_EQ(rowText("optionRow", 0, "sectionHeader"), localized("InfoOptionTitle"));
    EXPECT_EQ(rowText("helpRow", 0, "sectionHeader"), localized("InfoHelpTitle"));
    // Seven option rows give six buttons, because row 0 is the section header and cannot be
    // tapped.
    EXPECT_EQ(driver.findAllByName("optionButton").size(), 6u) << "help rows are text only";
}

// Compares the texts on screen with the localized table entries for rows 1 and up; the headers at
// index 0 are covered by the test above.
TEST_F(HelpScreen, EachRowShowsTheTextsOfItsTable) {
    openHelp();
    for (int i = 1; i < MainHelp::kOptionRowCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowText("optionRow", i, "optionTitle"), localized(MainHelp::getOptionTitleText(i).c_str()));
        // The reminder row's text depends on the stored interval instead of a fixed table entry,
        // so the ReminderRow tests check it.
        if (i != MainHelp::kAlarm) {
            EXPECT_EQ(rowText("optionRow", i, "optionText"),
                      localized(MainHelp::getOptionInfoText(i).c_str()));
        }
    }
    for (int i = 1; i < MainHelp::kHelpRowCount; ++i) {
        SCOPED_TRACE(i);
        char title[32], text[32];
        // The help keys are built here instead of being taken from MainHelp, so a wrong entry in
        // its table cannot agree with itself. Row 1 gives InfoHelpTitle01 and InfoHelpCont01; the
        // two-digit padding is part of the key.
        std::snprintf(title, sizeof title, "InfoHelpTitle%02d", i);
        std::snprintf(text, sizeof text, "InfoHelpCont%02d", i);
        EXPECT_EQ(rowText("helpRow", i, "helpTitle"), localized(title));
        EXPECT_EQ(rowText("helpRow", i, "helpText"), localized(text));
    }
}

TEST(HelpTables, IndicesOutsideTheTablesGiveEmptyStrings) {
    // The help list has rows 0 to 7, so 8 is the first index past its end. The option list ends at
    // 6, which makes 7 the matching edge in the second loop.
    for (int index : {-1, 8, 100}) {
        EXPECT_EQ(MainHelp::getHelpIconPng(index), "");
        EXPECT_EQ(MainHelp::getHelpTitleText(index), "");
        EXPECT_EQ(MainHelp::getHelpInfoText(index), "");
    }
    for (int index : {-1, 7}) {
        EXPECT_EQ(MainHelp::getOptionIconPng(index), "");
        EXPECT_EQ(MainHelp::getOptionTitleText(index), "");
        EXPECT_EQ(MainHelp::getOptionInfoText(index), "");
    }
}

TEST(HelpTables, EveryRowImageIsAnAsset) {
    std::filesystem::path assets(std::getenv("KAVO_ASSET_DIR"));
    std::vector<std::string> images = {"help_btn_row_arraw_on.png", "help_btn_row_arraw_off.png", "badge.png",
                                       "btn_close.png"};
    // Both loops start at 1, past the section headers. An image added to a table is picked up here
    // without a change to the test, while images that are not in a table have to be listed by hand
    // above.
    for (int i = 1; i < MainHelp::kOptionRowCount; ++i) images.push_back(MainHelp::getOptionIconPng(i));
    for (int i = 1; i < MainHelp::kHelpRowCount; ++i) images.push_back(MainHelp::getHelpIconPng(i));
    for (const std::string& image : images) EXPECT_TRUE(std::filesystem::exists(assets / image)) << image;
}

// ---- Leaving ----

struct LeaveCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and made of
    // characters GoogleTest accepts there.
    const char* name;
    KeyCode key;
    bool leaves;
};

class LeavingHelp : public HelpFixture, public ::testing::WithParamInterface<LeaveCase> {};

// Checks both screens for each key, so a key that closes help without bringing up the menu fails
// too. Enter must leave help in place for the whole time a transition would have taken.
TEST_P(LeavingHelp, BackKeysReturnToTheMenuOtherKeysDoNothing) {
    openHelp();
    driver.pressKey(GetParam().key);
    // The extra tenth of a second carries the driver past the end of the transition, so that the
    // lookups below see the screen that follows.
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    EXPECT_EQ(menu() != nullptr, GetParam().leaves);
    EXPECT_EQ(help() != nullptr, !GetParam().leaves);
}

INSTANTIATE_TEST_SUITE_P(Keys, LeavingHelp,
                         ::testing::Values(LeaveCase{"Back", KeyCode::Back, true},
                                           LeaveCase{"Backspace", KeyCode::Backspace, true},
                                           LeaveCase{"Enter", KeyCode::Enter, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpScreen, TheCloseButtonReturnsToTheMenu) {
    openHelp();
    tapNamed("close");
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    EXPECT_NE(menu(), nullptr);
}

TEST_F(HelpScreen, TheMenusHelpButtonOpensThisScreen) {
    openMenu();
    driver.stepSeconds(0.5f);  // the option buttons fade in
    tapNamed("optionHelp");
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    EXPECT_NE(help(), nullptr);
}

// ---- Option rows ----

TEST_F(HelpScreen, ShareCapturesTheScreenForTheDesktopShareSheet) {
    useDesktopHost();
    openHelp();
    tapOption(MainHelp::kShare);
    // The capture is taken from a drawn frame after the tap, so the share does not exist until
    // more frames have run.
    driver.step(2);
    auto share = desktop->lastShare();
    EXPECT_EQ(share.text, localized("ShareTitle"));  // no run recorded yet
    std::filesystem::path shot(share.imagePath);
    EXPECT_EQ(shot.filename(), "screenshot.jpg");
    ASSERT_TRUE(std::filesystem::exists(shot));
    // Compares the directories themselves and not their spelling: dir is used as a prefix for file
    // names and so ends in a separator, which parent_path drops.
    EXPECT_TRUE(std::filesystem::equivalent(shot.parent_path(), dir));
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

TEST_F(HelpScreen, ShareWhoseCaptureEndsAfterTheScreenIsGoneStillShares) {
    openHelp();
    tapOption(MainHelp::kShare);  // the capture waits for the next drawn frame
    // Leaves the screen directly, while the capture asked for by the tap is still pending. The
    // share must then complete without the screen that started it, and exactly once.
    help()->pushMenuCloseCallback(nullptr);
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    EXPECT_EQ(callsOf("openShareDialog"), 1u);
}

TEST_F(HelpScreen, RateMarksThisVersionRatedAndOpensTheStorePage) {
    openHelp();
    // Written after openHelp, so the row has to read the running version at the time of the tap.
    SaveData::saveString(savekey::kThisVersion, "2.4.1");
    // Shows that the version does not count as rated beforehand; without this, the check after the
    // tap could pass for a tap that did nothing.
    ASSERT_FALSE(UtilitiesFunc::checkSaveRate());
    tapOption(MainHelp::kRate);
    EXPECT_EQ(SaveData::loadString(savekey::kRateVersion), "2.4.1");
    EXPECT_TRUE(UtilitiesFunc::checkSaveRate());
    EXPECT_EQ(callsOf("showOnGooglePlay"), 1u);
    EXPECT_EQ(callsOf("showGooglePlayDeveloper"), 0u);
}

TEST_F(HelpScreen, TheDeveloperRowOpensTheMakersStorePage) {
    openHelp();
    tapOption(MainHelp::kDeveloper);
    EXPECT_EQ(callsOf("showGooglePlayDeveloper"), 1u);
    EXPECT_EQ(callsOf("showOnGooglePlay"), 0u);
}

// Follows one touch through press, drag and release. The press alone must not act, and a release
// after the drag must not act either, since the list has taken the touch over for scrolling.
TEST_F(HelpScreen, ARowActsOnlyWhenTheTouchEndsOnIt) {
    openHelp();
    Node* button = tagged("optionButton", MainHelp::kDeveloper);
    ASSERT_NE(button, nullptr);
    Vec2 at = HeadlessDriver::info(button).worldCenter;
    driver.touchDown(at);
    driver.step();
    EXPECT_EQ(callsOf("showGooglePlayDeveloper"), 0u);
    // World y grows upward, so adding 150 drags the content up and uncovers lower rows. That is
    // why the scrolled percentage ends above 0.
    driver.touchMove({at.x, at.y + 150});  // a drag: the list scrolls, the row lets go
    driver.touchUp({at.x, at.y + 150});
    driver.step();
    EXPECT_EQ(callsOf("showGooglePlayDeveloper"), 0u);
    EXPECT_GT(help()->list()->getScrolledPercentVertical(), 0.f);
}

// Goes through two transitions, from help to the gallery and back, and lets each finish before
// looking at the screen or pressing a key.
TEST_F(HelpScreen, TheThemeRowOpensTheGalleryWhoseBackKeyComesBackHere) {
    openHelp();
    tapOption(MainHelp::kTheme);
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    ASSERT_NE(screen<MainTheme>(), nullptr);
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    EXPECT_NE(help(), nullptr);
}

struct HubCase {
    int clearCount;
    // What is left to reach eleven plays, never below 0: 10 plays leave 1, while 11 and 40 plays
    // both leave 0.
    int missing;  // 0: the hub list opens
};

class HubRow : public HelpFixture, public ::testing::WithParamInterface<HubCase> {};

TEST_P(HubRow, OpensTheHubListFromElevenPlaysAndOtherwiseSaysHowManyAreMissing) {
    // Has to come before the play count is saved; otherwise openHelp would run the first-launch
    // setup after it.
    SaveData::initFirstLaunch();
    SaveData::saveInt(savekey::kGameClearCount, GetParam().clearCount);
    openHelp();
    tapOption(MainHelp::kVantu);
    if (GetParam().missing) {
        // One missing play is worded without the number ("one more run"), more with it.
        std::string expected = GetParam().missing == 1
                                   ? std::string(LocalizedString("InfoVantuNotShowInfoOne", ""))
                                   : formatLocalized("InfoVantuNotShowInfo", GetParam().missing, 11);
        // Keeps the comparison below from passing on two empty texts.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(textOf("vantuNotice"), expected);
        Node* notice = driver.findByName("vantuNotice");
        // The test window is 540 units wide, so 270 is its middle.
        EXPECT_NEAR(HeadlessDriver::info(notice).worldCenter.x, 270, 1);
        driver.stepSeconds(4.5f);
        EXPECT_EQ(driver.findByName("vantuNotice"), nullptr) << "the notice goes away";
        EXPECT_EQ(driver.findByName("vantuNoticePanel"), nullptr);
        EXPECT_NE(help(), nullptr);
    } else {
        EXPECT_EQ(driver.findByName("vantuNotice"), nullptr);
        driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
        // The row leaves help exactly when the catalog can open the hub screen. In a build where
        // that screen is not available, help has to stay, and the test accepts either build.
        EXPECT_EQ(help() == nullptr, ScreenCatalog::isAvailable(ScreenId::VantuCheck));
    }
}

// 10 and 11 sit on both sides of the limit, 0 gives the largest missing number and 40 shows that
// the row stays open well past the limit.
INSTANTIATE_TEST_SUITE_P(ClearCounts, HubRow,
                         ::testing::Values(HubCase{0, 11}, HubCase{10, 1}, HubCase{11, 0}, HubCase{40, 0}));

// ---- Reminder row ----

class ReminderRow : public HelpFixture {
  protected:
    /// What the desktop host's schedule file holds once the writes asked for so far are done.
    std::vector<host::ScheduledNotification> scheduleFile() const {
        // The host writes its schedule in the background, so reading the file without this wait
        // could show an older plan.
        engine::BackgroundWrites::instance().waitUntilDone();
        return host::NotificationSchedule(dir + "notifications.json").list();
    }
    /// The desktop host's file holds exactly the series of `days`, scheduled between `before` and `after`.
    void expectPlanInFile(int days, long before, long after) {
        // The due times are fixed somewhere between the caller's two clock readings, so each is
        // checked against a range and not one value. An interval of 0 days means that reminders
        // are off and the file must hold nothing.
        auto rows = scheduleFile();
        if (days == 0) {
            EXPECT_TRUE(rows.empty());
            return;
        }
        // Stops before the loop can index past the end of a shorter list. It leaves this helper
        // but not the calling test, which goes on with its next check.
        ASSERT_EQ(rows.size(), 7u);
        for (int i = 1; i <= 7; ++i) {
            SCOPED_TRACE(i);
            const auto& row = rows[i - 1];  // soonest first
            EXPECT_EQ(row.key, "NOTIKEY_OMBREL_KAVO_KEY_" + std::to_string(i));
            EXPECT_EQ(row.id, i);
            // Reminder i is due i intervals ahead, less 300 seconds. With 3 days, the second one
            // comes 2 * 3 * 86400 - 300 = 518100 seconds after planning.
            long delay = static_cast<long>(i) * days * 86400 - 300;
            EXPECT_GE(row.due, before + delay);
            EXPECT_LE(row.due, after + delay);
            EXPECT_EQ(row.message, UtilitiesFunc::formatCounted("InfoNotificationLocalMessage", days, days));
        }
    }
    std::string alarmText() const { return rowText("optionRow", MainHelp::kAlarm, "optionText"); }
};

TEST_F(ReminderRow, FourTapsFromOneDayPassThreeSevenAndOffBackToOne) {
    useDesktopHost();
    SaveData::initFirstLaunch();
    SaveData::saveBool(savekey::kAlarmFirst, false);
    openHelp();
    EXPECT_EQ(alarmText(), UtilitiesFunc::formatCounted("InfoNotificationCont", 1, 1));
    // Each pass starts from the value the previous tap stored, so the order of this list is the
    // cycle itself: 1 to 3, 3 to 7, 7 to off, off to 1.
    for (int days : {3, 7, 0, 1}) {
        SCOPED_TRACE(days);
        long before = UtilitiesFunc::getNowSecond();
        tapOption(MainHelp::kAlarm);
        // The tap hands the planning to workers. They must finish first, because the wait in
        // scheduleFile covers just the writes already asked for.
        ASSERT_TRUE(UtilitiesFunc::waitForNotificationWorkers(10000));
        long after = UtilitiesFunc::getNowSecond();
        EXPECT_EQ(SaveData::loadInt(savekey::kOptionAlarm), days);
        EXPECT_EQ(help()->reminderDays(), days);
        EXPECT_EQ(alarmText(),
                  days ? UtilitiesFunc::formatCounted("InfoNotificationCont", days, days) : localized("InfoNotificationOff"));
        expectPlanInFile(days, before, after);
        // The label is looked up again after each tap, before enough time has passed for the fade
        // to end.
        Node* label = tagged("optionRow", MainHelp::kAlarm)->getChildByName("optionText");
        EXPECT_LT(HeadlessDriver::info(label).opacity, 128) << "fading in";
        driver.stepSeconds(0.3f);
        EXPECT_EQ(HeadlessDriver::info(label).opacity, 128) << "the opacity of every row text";
    }
}

// 5 is not a step of the cycle 1, 3, 7, off. The tap must leave it stored and still plan seven
// reminders at five-day steps, the first one 5 * 86400 - 300 = 431700 seconds ahead.
TEST_F(ReminderRow, AStoredValueTheRowNeverWritesStaysAndIsPlanned) {
    useDesktopHost();
    SaveData::initFirstLaunch();
    SaveData::saveBool(savekey::kAlarmFirst, false);
    SaveData::saveInt(savekey::kOptionAlarm, 5);
    openHelp();
    long before = UtilitiesFunc::getNowSecond();
    tapOption(MainHelp::kAlarm);
    ASSERT_TRUE(UtilitiesFunc::waitForNotificationWorkers(10000));
    EXPECT_EQ(SaveData::loadInt(savekey::kOptionAlarm), 5);
    expectPlanInFile(5, before, UtilitiesFunc::getNowSecond());
}

TEST_F(ReminderRow, TurningItOffWithdrawsTheSeriesPlannedAtStartUp) {
    useDesktopHost();
    SaveData::initFirstLaunch();
    SaveData::saveInt(savekey::kOptionAlarm, 7);
    UtilitiesFunc::setNotification(7);
    // The series has to be in the file before the tap, or the empty file at the end would prove
    // nothing.
    ASSERT_EQ(scheduleFile().size(), 7u);
    openHelp();
    tapOption(MainHelp::kAlarm);
    ASSERT_TRUE(UtilitiesFunc::waitForNotificationWorkers(10000));
    EXPECT_TRUE(scheduleFile().empty());
    EXPECT_EQ(alarmText(), localized("InfoNotificationOff"));
}

// ---- Badges ----

struct BadgeCase {
    int clearCount;
    // The theme badge shows one draw for each full 100 stars: 350 gives 3, 250 gives 2 and 99
    // gives none.
    int stars;
    bool rated;
    int newHubTitles;                     // of the six hub titles, this many keep the "new" mark
    int themeBadge, hubBadge, rateBadge;  // 0: none
};

class HelpBadges : public HelpFixture, public ::testing::WithParamInterface<BadgeCase> {
  protected:
    // A badge's number carries the index of its row as its tag. A row without a badge gives an
    // empty string, the same form that the expected lambda gives for 0.
    std::string badgeOn(int row) const {
        Node* number = tagged("badgeCount", row);
        return number ? number->getDescriptionText() : std::string{};
    }
};

TEST_P(HelpBadges, ShowWhatIsWaitingOnlyAfterEnoughPlays) {
    const BadgeCase& c = GetParam();
    SaveData::initFirstLaunch();
    SaveData::saveInt(savekey::kGameClearCount, c.clearCount);
    SaveData::saveInt(savekey::kAllStars, c.stars);
    SaveData::saveString(savekey::kThisVersion, "3.0");
    // A rated version is one where both stored versions match, so an older rated version counts as
    // unrated again.
    SaveData::saveString(savekey::kRateVersion, c.rated ? "3.0" : "2.9");
    const int tags[] = {101, 102, 103, 104, 201, 202};
    // Marks the first newHubTitles tags as new and the rest as already seen. With 3, the tags 101
    // to 103 are new and the hub badge must read 3.
    for (int i = 0; i < 6; ++i)
        VantuUtilities::setSaveData(
            tags[i], i < c.newHubTitles ? VantuUtilities::kMarkNew : VantuUtilities::kMarkInDraw);
    openHelp();
    auto expected = [](int n) { return n ? std::to_string(n) : std::string{}; };
    EXPECT_EQ(badgeOn(MainHelp::kTheme), expected(c.themeBadge));
    EXPECT_EQ(badgeOn(MainHelp::kVantu), expected(c.hubBadge));
    EXPECT_EQ(badgeOn(MainHelp::kRate), expected(c.rateBadge));
    // Each comparison adds 0 or 1, so this is the number of rows that should have a badge.
    // Comparing it with all badge nodes also catches one on a row not checked above.
    size_t badges = (c.themeBadge > 0) + (c.hubBadge > 0) + (c.rateBadge > 0);
    EXPECT_EQ(driver.findAllByName("badge").size(), badges);
    for (Node* badge : driver.findAllByName("badge")) {
        EXPECT_EQ(HeadlessDriver::info(badge).opacity, 255) << "faded in during the screen's fade";
        EXPECT_FLOAT_EQ(badge->getScale(), 1.0f);
    }
}

// The pairs 6 and 7 plays and 10 and 11 plays sit on both sides of the two limits: theme and rate
// badges start at 7 plays, the hub badge at 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpBadges,
    ::testing::Values(BadgeCase{6, 350, false, 6, 0, 0, 0},   // too few plays, whatever is waiting
                      BadgeCase{7, 350, true, 6, 3, 0, 0},    // draws the balance pays for
                      BadgeCase{7, 99, false, 6, 0, 0, 1},    // not one draw; this version unrated
                      BadgeCase{10, 250, false, 6, 2, 0, 1},  // the hub needs eleven plays
                      BadgeCase{11, 0, true, 3, 0, 3, 0},     // new hub titles, links included
                      BadgeCase{11, 1000, false, 0, 10, 0, 1}));

TEST_F(HelpScreen, TheBadgeStartsLargeAndClearThenSettles) {
    SaveData::initFirstLaunch();
    SaveData::saveInt(savekey::kGameClearCount, 7);
    SaveData::saveInt(savekey::kAllStars, 200);
    SaveData::saveString(savekey::kThisVersion, "3.0");
    SaveData::saveString(savekey::kRateVersion, "3.0");
    // Opened directly, because openHelp would run through the fade and the badge would already
    // have settled. One frame is enough to catch it near the start of its animation.
    ScreenCatalog::open(ScreenId::Help);
    driver.step();
    Node* badge = tagged("badge", MainHelp::kTheme);
    ASSERT_NE(badge, nullptr);
    EXPECT_GT(badge->getScale(), 1.2f);
    EXPECT_LT(badge->getOpacity(), 128);
    driver.stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(badge->getScale(), 1.0f);
    EXPECT_EQ(badge->getOpacity(), 255);
}

// ---- Screen shapes ----

TEST_F(HelpScreen, AShortScreenScrollsTheListAndSpringsBackPastItsEnd) {
    openHelp();
    ScrollView* list = help()->list();
    float row = UtilitiesView::fitSize1280(200);
    EXPECT_LT(list->getContentSize().height, 15 * row);
    EXPECT_NEAR(list->getInnerContainerSize().height, 15 * row, 0.01f);
    EXPECT_TRUE(list->isBounceEnabled());
    // The list sits right under the title bar.
    EXPECT_NEAR(list->getPositionY() + list->getContentSize().height, 960 - row, 0.01f);
    Node* lastRow = tagged("helpRow", 7);
    EXPECT_LT(HeadlessDriver::info(lastRow).worldBounds.origin.y, list->getPositionY()) << "out of view";
    list->jumpToPercentVertical(100);
    driver.step();
    EXPECT_NEAR(HeadlessDriver::info(lastRow).worldBounds.origin.y, list->getPositionY(), 0.5f);
    // Pulled further up past the bottom, the list overshoots while held and springs back when let go.
    Vec2 at(270, 300);
    driver.touchDown(at);
    driver.touchMove({270, 400});
    driver.touchMove({270, 500});
    driver.step();
    // The list is already at its end, so this lift of more than 50 units is pure overshoot, and it
    // lasts as long as the finger stays down.
    EXPECT_GT(HeadlessDriver::info(lastRow).worldBounds.origin.y, list->getPositionY() + 50);
    driver.touchUp({270, 500});
    driver.stepSeconds(2.f);
    EXPECT_NEAR(HeadlessDriver::info(lastRow).worldBounds.origin.y, list->getPositionY(), 0.5f);
}

}  // namespace

namespace {

/// A screen tall enough for the whole list (3000 design units under the title bar, above the banner band).
class TallHelpScreen : public ScreenFixture {
  protected:
    // Prepares the store, the assets and the recording host before the view starts on this
    // fixture's own tall driver.
    void SetUp() override {
        FreshStore::SetUp();
        useGameAssets(dir);
        useRecordingHost();
        ASSERT_TRUE(startView(driver));
    }
    // At this width a row is 200 units high, so the height divides into 200 for the title bar, 15
    // * 200 = 3000 for the list and 200 for the banner band.
    HeadlessDriver driver{1280, 3400};
};

TEST_F(TallHelpScreen, ShowsAllFifteenRowsAtOnceAndDoesNotScroll) {
    SaveData::initFirstLaunch();
    ScreenCatalog::open(ScreenId::Help);
    driver.stepSeconds(Director::kTransitionSeconds);
    auto* help = screen<MainHelp>();
    ASSERT_NE(help, nullptr);
    ScrollView* list = help->list();
    EXPECT_FLOAT_EQ(list->getContentSize().height, 3000);
    EXPECT_FLOAT_EQ(list->getPositionY(), 200);  // just above the banner band
    Node* lastRow = nullptr;
    // The tagged helper belongs to HelpFixture, which this fixture does not derive from, so the
    // last row is searched for by hand.
    for (Node* row : driver.findAllByName("helpRow"))
        if (row->getTag() == 7) lastRow = row;
    ASSERT_NE(lastRow, nullptr);
    EXPECT_FLOAT_EQ(HeadlessDriver::info(lastRow).worldBounds.origin.y, 200);
    Vec2 at(640, 1500);
    // An upward drag of 300 units, far enough to show any movement. With content exactly as high
    // as the list, the last row must end where it began.
    driver.touchDown(at);
    driver.touchMove({640, 1800});
    driver.touchUp({640, 1800});
    driver.stepSeconds(1.f);
    EXPECT_FLOAT_EQ(HeadlessDriver::info(lastRow).worldBounds.origin.y, 200) << "nothing to scroll";
}

}  // namespace
