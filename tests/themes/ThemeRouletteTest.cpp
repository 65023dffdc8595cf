// The roulette on the headless driver: the order of the tiles, the stop that spends the stars, the claim that
// stores the prize, and the cases where there is nothing to pay with or nothing to win.

#include <gtest/gtest.h>

#include <vector>

#include "ThemeFixture.h"
#include "core/AppFunc.h"

using namespace engine;

namespace {

// The fixture's random source makes every interval 0.05 s: three frames.
constexpr int kFramesPerChange = 3;

// In the digits given to storeThemes, 0 is a locked theme, 1 an opened one and 2 the one in use;
// the other two arguments are the stored current theme and the stars. The stop and the claim are
// taps on the same button, so the phase decides what tapAction does.
class ThemeRoulette : public ThemeFixture {
  protected:
    // The screen is looked up on each call rather than kept, so no test holds a pointer across a
    // transition.
    MainGetTheme* roulette() const { return screen<MainGetTheme>(); }
    void nextChange() { driver.step(kFramesPerChange); }
    void tapAction() { tapNamed("rouletteAction"); }
};

// Five tiles from three candidates are enough to see the wrap: the third change goes from tile 10
// back to tile 2. shownTheme is one less than the theme number, which is the index getThemeButton
// expects.
TEST_F(ThemeRoulette, TilesCycleThroughTheLockedThemesInAscendingOrder) {
    storeThemes("2110111011101", 0, 100);
    ASSERT_NE(openRoulette(), nullptr);
    EXPECT_EQ(roulette()->phase(), MainGetTheme::kPhaseSpinning);
    std::vector<int> seen{roulette()->shownTheme()};
    EXPECT_TRUE(tileShows(AppFunc::getThemeButton(seen.back())));
    for (int i = 0; i < 4; ++i) {
        nextChange();
        seen.push_back(roulette()->shownTheme());
        EXPECT_TRUE(tileShows(AppFunc::getThemeButton(seen.back()))) << i;
    }
    // Themes 3, 7, 11 are tiles 2, 6, 10; the one built with the screen is the first.
    EXPECT_EQ(seen, (std::vector<int>{2, 6, 10, 2, 6}));
}

TEST_F(ThemeRoulette, TheStopSpendsOneDrawAndKeepsTheTileShowing) {
    storeThemes("2110111011101", 0, 250);
    ASSERT_NE(openRoulette(), nullptr);
    nextChange();
    tapAction();
    EXPECT_EQ(roulette()->phase(), MainGetTheme::kPhaseStopped);
    // The prize is read before more time passes, so the comparison a second later would catch a
    // tile that still moves.
    int prize = roulette()->shownTheme();
    // The price of 100 is taken at the stop, not at the claim: 250 - 100 = 150.
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 150);
    EXPECT_EQ(textOf("starCount"), "150");
    EXPECT_EQ(textOf("rouletteActionLabel"), localized("GetThemeButtonSelectNew"));
    EXPECT_EQ(driver.findAllByName("boomLight").size(), static_cast<size_t>(MainGetTheme::kRayCount));

    driver.stepSeconds(1.f);
    EXPECT_EQ(roulette()->shownTheme(), prize);
    EXPECT_TRUE(tileShows(AppFunc::getThemeButton(prize)));
    EXPECT_EQ(SaveData::loadString(savekey::kThemeData), "2110111011101") << "nothing won before the claim";
    // With the second stepped above this makes 1 + 2 + 1.618 + 1.618 = 6.236 s since the stop.
    driver.stepSeconds(2 + 1.618f + 1.618f);
    EXPECT_TRUE(driver.findAllByName("boomLight").empty()) << "the rays remove themselves";
}

// The claim rewrites two digits at once: position 2 goes from 2 to 1 and position 7 from 0 to 2.
// The stars go from 130 to 30 because only the stop charges.
TEST_F(ThemeRoulette, TheClaimStoresThePrizeAndTheGalleryShowsItInUse) {
    storeThemes("1120111011101", 2, 130);
    ASSERT_NE(openRoulette(), nullptr);
    nextChange();  // tile 6: theme 7
    tapAction();
    ASSERT_EQ(roulette()->shownTheme(), 6);
    // The second tap is the claim, since the first has already stopped the roulette.
    tapAction();
    EXPECT_EQ(SaveData::loadInt(savekey::kThemeCurrent), 7);
    EXPECT_EQ(SaveData::loadString(savekey::kThemeData), "1110111211101");
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 30);

    // The extra 0.1 s carries the clock past the end of the transition, so the gallery is the
    // screen being asked.
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    ASSERT_NE(screen<MainTheme>(), nullptr);
    EXPECT_TRUE(taggedShown("themeChecked", 7));
    EXPECT_FALSE(taggedShown("themeLocked", 7));
    EXPECT_FALSE(taggedShown("themeChecked", 2));
    EXPECT_FALSE(taggedShown("themeLocked", 2));
    EXPECT_EQ(textOf("starCount"), "30");
    EXPECT_TRUE(sceneShows("background_07.png"));
}

// Position 10 holds the only 0, so the list has one entry and each change wraps to the same tile,
// 9. Exactly 100 stars still pay for the draw and leave 0.
TEST_F(ThemeRoulette, WithOneLockedThemeTheTileNeverChangesAndTheStopWinsIt) {
    storeThemes("2111111111011", 0, 100);
    ASSERT_NE(openRoulette(), nullptr);
    for (int i = 0; i < 5; ++i) {
        nextChange();
        EXPECT_EQ(roulette()->shownTheme(), 9) << i;
    }
    tapAction();
    tapAction();
    EXPECT_EQ(SaveData::loadString(savekey::kThemeData), "1111111111211");
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 0);
}

TEST_F(ThemeRoulette, ATapBeforeTheEntryTransitionDoesNothing) {
    storeThemes("2000000000000", 0, 100);
    Scene* scene = ScreenCatalog::create(ScreenId::GetTheme);
    ASSERT_NE(scene, nullptr);
    // The director does not run this scene, so the test holds its own reference until the release
    // at the end.
    scene->retain();
    auto* layer = dynamic_cast<MainGetTheme*>(scene->getChildren().front());
    ASSERT_NE(layer, nullptr);
    // The callback is called directly because there is no running scene in which to tap the
    // button.
    layer->pushMenuGetThemeCallback(nullptr);
    EXPECT_EQ(layer->phase(), MainGetTheme::kPhaseWaiting);
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 100);
    scene->release();
}

TEST_F(ThemeRoulette, WithoutEnoughStarsTheStopSpendsNothingAndTheSpinGoesOn) {
    storeThemes("2000000000000", 0, 40);
    ASSERT_NE(openRoulette(), nullptr);
    tapAction();
    EXPECT_EQ(roulette()->phase(), MainGetTheme::kPhaseSpinning);
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 40);
    // Twelve themes are locked here, so neighbouring tiles differ and a spin that goes on must
    // show another one.
    int before = roulette()->shownTheme();
    nextChange();
    EXPECT_NE(roulette()->shownTheme(), before);
}

// With no 0 in the data the candidate list is empty: the shown theme is -1, the tile is hidden,
// and both the change and the tap must cope with having no entry to show or win.
TEST_F(ThemeRoulette, WithEveryThemeOpenedThereIsNothingToWinOrPay) {
    storeThemes("2111111111111", 0, 300);
    ASSERT_NE(openRoulette(), nullptr);
    EXPECT_TRUE(roulette()->candidates().empty());
    EXPECT_EQ(roulette()->shownTheme(), -1);
    EXPECT_FALSE(shown("rouletteTile"));
    nextChange();
    tapAction();
    EXPECT_EQ(roulette()->phase(), MainGetTheme::kPhaseSpinning);
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 300);
    EXPECT_EQ(SaveData::loadString(savekey::kThemeData), "2111111111111");
}

// The stop has already stored 100 - 100 = 0 stars, while the theme string waits for the claim.
// Closing between the two therefore loses the prize, and the gallery opens with too few stars for
// a draw.
TEST_F(ThemeRoulette, LeavingAfterTheStopKeepsTheStarsSpentAndTheThemeLocked) {
    storeThemes("2000000000000", 0, 100);
    ASSERT_NE(openRoulette(), nullptr);
    tapAction();
    tapNamed("close");
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    ASSERT_NE(screen<MainTheme>(), nullptr);
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 0);
    EXPECT_EQ(SaveData::loadString(savekey::kThemeData), "2000000000000");
    EXPECT_EQ(screen<MainTheme>()->drawState(), MainTheme::kDrawShort);
}

TEST_F(ThemeRoulette, TheBackKeyDoesNotLeave) {
    storeThemes("2000000000000", 0, 100);
    ASSERT_NE(openRoulette(), nullptr);
    driver.pressKey(KeyCode::Back);
    // The wait is as long as a transition would need, so a screen change begun by the key would
    // have ended by now.
    driver.stepSeconds(Director::kTransitionSeconds + 0.1f);
    EXPECT_NE(roulette(), nullptr);
}

}  // namespace
