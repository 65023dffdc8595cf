/*
 * Checks that the menu's texts fit their boxes on one line in each of four languages, by measuring
 * the lines that the labels laid out. The fixture draws each frame, because a label has no lines
 * to measure before that. Saved values are set before the menu opens so that the badge and the hub
 * strip show as well. A second test, which does not run by default, walks through the same states
 * and writes pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/Label.h"
#include "support/MenuFixture.h"
#include "support/TestDirs.h"

using namespace engine;

namespace {

/// The menu in one of the four languages.
class MenuTexts : public MenuFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    // Gives the fixture the language of this run, so the same test bodies serve each language in
    // the list.
    std::string language() const override { return GetParam(); }
    void SetUp() override {
        MenuFixture::SetUp();
        driver.drawEveryFrame(true);  // labels lay out their text when drawn
    }
    /// The label named `name` fits its box on one line.
    void expectFits(const std::string& name) {
        // Measures each node that has the name. If there is none, the loop passes without checking
        // anything, so a caller must make sure by other means that the labels exist.
        for (Node* node : driver.findAllByName(name)) {
            auto* label = dynamic_cast<Label*>(node);
            ASSERT_NE(label, nullptr) << name;
            float widest = 0;
            // Line widths are in raster pixels and the box is in layout units. Dividing by the
            // raster scale makes them comparable: 300 pixels at scale 2 take up 150 units.
            for (const LabelLine& line : label->getLines())
                widest = std::max(widest, line.widthPixels / label->getRasterScale());
            EXPECT_EQ(label->getLineCount(), 1) << name << ": \"" << label->getString() << "\"";
            EXPECT_LE(widest, label->getDimensions().width) << name << ": \"" << label->getString() << "\"";
        }
    }
    /// Featured puzzle and badge on, so that every part of the menu shows.
    void withEverythingShown() {
        SaveData::initFirstLaunch();
        // 11 clears are enough for both the badge, which needs 7, and the strip, which needs 11.
        SaveData::saveInt(savekey::kGameClearCount, 11);
        SaveData::saveInt(savekey::kAllStars, 320);
        SaveData::saveInt(savekey::kVantuCurrentStage, 101);
    }
};

TEST_P(MenuTexts, EveryMenuTextFitsItsBoxOnOneLine) {
    withEverythingShown();
    openMenu();
    driver.stepSeconds(1.f);
    // Guards expectFits(), which would pass for a name that no node has.
    ASSERT_EQ(driver.findAllByName("modeLabel").size(), 8u);
    for (const char* name : {"modeLabel", "vantuTitle", "exitTitle", "exitAnswer", "badgeCount"})
        expectFits(name);
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(0.3f);
    // Each text is measured before the tap that replaces it, starting with the 1 day of a fresh
    // installation. The check after the loop covers the text of the last tap.
    for (int step = 0; step < 4; ++step) {  // 3, 7, off and 1 day
        SCOPED_TRACE(textOf("alarmLabel"));
        expectFits("alarmLabel");
        tapNamed("exitAlarm");
        driver.step();
    }
    expectFits("alarmLabel");
    // The strip's close button does nothing while the dialog is open, so the dialog has to go
    // first.
    tapNamed("exitNo");
    driver.stepSeconds(0.3f);
    tapNamed("vantuClose");
    driver.stepSeconds(0.5f);
    expectFits("vantuHideInfo");
}

/// Pictures to look at: pictures/menus_<screen>_<language>.png.
TEST_P(MenuTexts, DISABLED_WriteScreenshots) {
    std::filesystem::path dir = pictureDir();
    // Builds the file name from the state and the language, such as menus_exit_ja.png, so runs in
    // different languages do not overwrite each other's pictures.
    auto file = [&](const std::string& what) {
        return (dir / ("menus_" + what + "_" + GetParam() + ".png")).string();
    };
    openAndFadeIn(ScreenId::Splash);
    driver.stepSeconds(0.7f);
    ASSERT_TRUE(driver.writePng(file("splash")));
    withEverythingShown();
    openMenu();
    driver.stepSeconds(1.f);
    ASSERT_TRUE(driver.writePng(file("menu")));
    driver.pressKey(KeyCode::Back);
    driver.stepSeconds(0.3f);
    ASSERT_TRUE(driver.writePng(file("exit")));
    tapNamed("exitNo");
    driver.stepSeconds(0.3f);
    tapNamed("vantuClose");
    driver.stepSeconds(1.f);
    ASSERT_TRUE(driver.writePng(file("dismissed")));
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuTexts, ::testing::Values("en", "ja", "zh-Hans", "zh-Hant"));

}  // namespace
