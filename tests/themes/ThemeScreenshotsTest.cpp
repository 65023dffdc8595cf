// Pictures of the gallery and the roulette for people to look at (run with --gtest_also_run_disabled_tests):
// pictures/theme_<what>_<lang>.png in the build tree.

#include "ThemeFixture.h"
#include "engine/Button.h"

namespace {

// The parameter is the language code. It sets the language of the fixture and also ends up in the
// file name, so the runs do not overwrite each other's pictures.
class ThemeScreenshots : public ThemeFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
    std::string shot(const std::string& what) const {
        return screenshotDir() + "theme_" + what + "_" + GetParam() + ".png";
    }
};

TEST_P(ThemeScreenshots, DISABLED_GalleryDialogsAndRoulette) {
    // Theme 6 is locked and 60 stars are below the price of 100, so its dialog is the one for too
    // few stars.
    storeThemes("1101020000100", 5, 60);
    ASSERT_NE(openGallery(), nullptr);
    driver.stepSeconds(1.5f);
    ASSERT_TRUE(driver.writePng(shot("gallery")));

    // The listener is called with ENDED directly, which opens the dialog wherever the tile stands
    // in the scrolled list.
    screen<MainTheme>()->buttonThemeEventListener(tagged("themeTile", 6),
                                                  engine::Button::TouchEventType::ENDED);
    driver.stepSeconds(0.6f);
    ASSERT_TRUE(driver.writePng(shot("dialog_short")));

    // With 260 stars the same tile leads to the dialog that offers the draw; the gallery is opened
    // anew after the store is changed.
    storeThemes("1101020000100", 5, 260);
    ASSERT_NE(openGallery(), nullptr);
    screen<MainTheme>()->buttonThemeEventListener(tagged("themeTile", 6),
                                                  engine::Button::TouchEventType::ENDED);
    driver.stepSeconds(0.6f);
    ASSERT_TRUE(driver.writePng(shot("dialog_ready")));

    tapNamed("themeAction");
    driver.stepSeconds(engine::Director::kTransitionSeconds + 0.3f);
    ASSERT_NE(screen<MainGetTheme>(), nullptr);
    ASSERT_TRUE(driver.writePng(shot("roulette_spinning")));
    UtilitiesFunc::setRandomSourceForTests(nullptr);  // rays spread as a player sees them
    tapNamed("rouletteAction");
    driver.stepSeconds(2.2f);
    ASSERT_TRUE(driver.writePng(shot("roulette_stopped")));
}

INSTANTIATE_TEST_SUITE_P(Languages, ThemeScreenshots, ::testing::Values("en", "ja"));

}  // namespace
