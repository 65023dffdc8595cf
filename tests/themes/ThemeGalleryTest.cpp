// The gallery on the headless driver: tile states from the stored string, choosing a theme, the roulette
// dialog in both draw states, the scroll on entry and the way out.

#include <gtest/gtest.h>

#include "ThemeFixture.h"
#include "engine/Button.h"
#include "engine/ScrollView.h"

using namespace engine;

namespace {

// Opens the theme gallery on a prepared save, taps tiles and dialog buttons, and checks both what
// is shown and what is stored. A save is a string with one digit per theme, 0 for locked, 1 for
// opened and 2 for in use, together with the index of the current theme and the star balance.
// storeThemes() has to run before openGallery(), so that the screen starts from those values.
// After a tap the tests step the driver, since dialog motions and screen changes take time to
// finish.
class ThemeGallery : public ThemeFixture {
  protected:
    // Calls the listener directly, as if a touch had just ended on the tile. This skips hit
    // testing, so tiles scrolled out of view can be chosen as well.
    void tapTile(int index) {
        gallery()->buttonThemeEventListener(tagged("themeTile", index), Button::TouchEventType::ENDED);
        driver.step();
    }
    // Looks the screen up on each call and gives null once another screen has replaced it; several
    // tests use that to tell whether the gallery was left.
    MainTheme* gallery() const { return screen<MainTheme>(); }
    /// Steps through the dialog's motions.
    void settle() { driver.stepSeconds(0.5f); }
};

TEST_F(ThemeGallery, AShortStoredStringIsCompletedStoredAndItsNewSlotsAreLocked) {
    storeThemes("2000000000", 0, 0);
    ASSERT_NE(openGallery(), nullptr);
    // Ten stored digits are filled up to thirteen with zeros, and the longer string is written
    // back. The new slots 10 to 12 therefore show as locked.
    EXPECT_EQ(SaveData::loadString(savekey::kThemeData), "2000000000000");
    for (int i : {10, 11, 12}) EXPECT_TRUE(taggedShown("themeLocked", i)) << i;
}

TEST_F(ThemeGallery, MarksTheThemeInUseAndTheLockedOnes) {
    // Slots 0, 2 and 12 are opened and 5 is in use, so the remaining nine must carry a lock. The
    // digit 2 and the current index both name theme 5.
    storeThemes("1010020000001", 5, 0);
    ASSERT_NE(openGallery(), nullptr);
    for (int i = 0; i < savekey::kThemeSlots; ++i) {
        EXPECT_EQ(taggedShown("themeChecked", i), i == 5) << i;
        EXPECT_EQ(taggedShown("themeLocked", i), i != 0 && i != 2 && i != 5 && i != 12) << i;
    }
}

TEST_F(ThemeGallery, TappingAnOpenedTileStoresItAndItBecomesTheNextScreensBackground) {
    storeThemes("2000001000000", 0, 0);
    ASSERT_NE(openGallery(), nullptr);
    // The picture must be absent at first, or finding it after the tap would prove nothing.
    ASSERT_FALSE(sceneShows("background_06.png"));
    tapTile(6);
    EXPECT_EQ(SaveData::loadInt(savekey::kThemeCurrent), 6);
    // Two digits change together: slot 0 drops from 2 to 1 and slot 6 rises from 1 to 2, so one
    // theme is in use at a time.
    EXPECT_EQ(SaveData::loadString(savekey::kThemeData), "1000002000000");
    EXPECT_TRUE(taggedShown("themeChecked", 6));
    EXPECT_FALSE(taggedShown("themeChecked", 0));
    EXPECT_TRUE(sceneShows("background_06.png")) << "the gallery's own background follows at once";

    openAndFadeIn(ScreenId::MainMenu);
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(sceneShows("background_06.png"));
}

TEST_F(ThemeGallery, APlayersTapOnAVisibleTileChoosesIt) {
    storeThemes("2100000000000", 0, 0);
    ASSERT_NE(openGallery(), nullptr);
    // Lets the scroll on entry come to rest, because this tap goes through the driver to the
    // tile's place on screen and not straight to the listener.
    driver.stepSeconds(1.5f);
    driver.tapNode(tagged("themeTile", 1));
    driver.step();
    EXPECT_EQ(SaveData::loadInt(savekey::kThemeCurrent), 1);
    EXPECT_EQ(gallery()->themeData(), "1200000000000");
}

TEST_F(ThemeGallery, ALockedTileWithSixtyStarsAsksForFortyMoreAndTheActionOnlyPoints) {
    storeThemes("2000000000000", 0, 60);
    ASSERT_NE(openGallery(), nullptr);
    EXPECT_FALSE(shown("themePanel"));
    tapTile(4);
    settle();
    EXPECT_TRUE(gallery()->isThemeDialogShown());
    EXPECT_TRUE(shown("themePanel"));
    EXPECT_TRUE(shown("themeAction"));
    // 60 stars against a price of 100 leave 40 missing, and both numbers go into the message.
    EXPECT_EQ(gallery()->drawState(), MainTheme::kDrawShort);
    EXPECT_EQ(textOf("themeMessage"), formatLocalized("ThemeInfoNoneStar", 40, 100));
    // The comparison above would also pass if formatting lost its arguments on both sides, so the
    // number itself is looked for.
    EXPECT_NE(textOf("themeMessage").find("40"), std::string::npos);
    EXPECT_EQ(textOf("themeActionLabel"), formatLocalized("ThemeButtonNoneStar", 100));

    tapNamed("themeAction");
    // Waits a little longer than a transition lasts, so a wrongly started change of screen would
    // be complete by now.
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    EXPECT_NE(gallery(), nullptr) << "no roulette without the stars";
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 60);
    EXPECT_EQ(SaveData::loadString(savekey::kThemeData), "2000000000000");
}

TEST_F(ThemeGallery, WithEnoughStarsTheDialogLeadsToTheRoulette) {
    // Exactly the price, the lowest balance that must lead on to the roulette.
    storeThemes("2000000000000", 0, 100);
    ASSERT_NE(openGallery(), nullptr);
    tapTile(9);
    settle();
    EXPECT_EQ(textOf("themeMessage"), localized("ThemeInfoBackStar"));
    tapNamed("themeAction");
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    EXPECT_NE(screen<MainGetTheme>(), nullptr);
}

TEST_F(ThemeGallery, WhileTheDialogIsShownTilesIgnoreTouchesAndItsCloseButtonHidesIt) {
    storeThemes("2100000000000", 0, 0);
    ASSERT_NE(openGallery(), nullptr);
    tapTile(3);
    settle();
    // Theme 1 is already opened, so this tap would select it if it got through. The same tap works
    // once the dialog is closed, which shows that the dialog was what held it back.
    tapTile(1);
    EXPECT_EQ(SaveData::loadInt(savekey::kThemeCurrent), 0) << "a tile under the dialog";

    tapNamed("themeDialogClose");
    settle();
    EXPECT_FALSE(gallery()->isThemeDialogShown());
    EXPECT_FALSE(shown("themePanel"));
    EXPECT_FALSE(shown("themeAction"));
    tapTile(1);
    EXPECT_EQ(SaveData::loadInt(savekey::kThemeCurrent), 1);
}

TEST_F(ThemeGallery, OnEntryTheGridScrollsToTheRowOfTheThemeInUse) {
    // The last slot is in use, so the grid has to travel its full length, from 0 to about 100
    // percent.
    storeThemes("1000000000002", 12, 0);
    ASSERT_NE(openGallery(), nullptr);
    auto* grid = dynamic_cast<ScrollView*>(driver.findByName("themeGrid"));
    ASSERT_NE(grid, nullptr);
    // Read right after opening: the grid starts at the top and moves down afterwards, rather than
    // appearing in its final place.
    EXPECT_FLOAT_EQ(grid->getScrolledPercentVertical(), 0);
    driver.stepSeconds(1.5f);
    EXPECT_NEAR(grid->getScrolledPercentVertical(), 100, 0.5);
    EXPECT_TRUE(
        HeadlessDriver::info(tagged("themeTile", 12)).worldBounds.intersectsRect(grid->getWorldRect()));
}

TEST_F(ThemeGallery, TheBackKeyLeavesForTheHelpScreenEvenWithTheDialogShown) {
    storeThemes("2000000000000", 0, 0);
    ASSERT_NE(openGallery(), nullptr);
    tapTile(2);
    settle();
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    // Holds in both situations: with a help screen available the gallery must be gone, and without
    // one it must still be there.
    EXPECT_EQ(gallery() == nullptr, ScreenCatalog::isAvailable(ScreenId::Help));
}

TEST_F(ThemeGallery, WithEveryThemeOpenedNoTileIsLockedAndEachCanBeChosen) {
    storeThemes("1111111111112", 12, 500);
    ASSERT_NE(openGallery(), nullptr);
    for (int i = 0; i < savekey::kThemeSlots; ++i) EXPECT_FALSE(taggedShown("themeLocked", i)) << i;
    // An opened tile is chosen at once without the dialog, even with enough stars for a draw. Slot
    // 8 becomes 2 and slot 12 goes back to 1.
    tapTile(8);
    EXPECT_FALSE(gallery()->isThemeDialogShown());
    EXPECT_EQ(SaveData::loadString(savekey::kThemeData), "1111111121111");
}

}  // namespace
