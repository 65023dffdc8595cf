#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "HelpFixture.h"
#include "support/TestDirs.h"

using namespace engine;

namespace {

/// The help screen in one of the four languages, with every badge shown.
class HelpTexts : public HelpFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
    void SetUp() override {
        HelpFixture::SetUp();
        driver.drawEveryFrame(true);  // labels lay out their text when drawn
        SaveData::initFirstLaunch();
        SaveData::saveInt(savekey::kGameClearCount, 11);
        SaveData::saveInt(savekey::kAllStars, 320);
    }
    /// The widest line of a label in window units.
    static float widest(const Label* label) {
        float w = 0;
        for (const LabelLine& line : label->getLines())
            w = std::max(w, line.widthPixels / label->getRasterScale());
        return w;
    }
    /// Every label named `name` shows a text of the table on one line no wider than `room` window units.
    void expectReadable(const std::string& name, float room) {
        auto nodes = driver.findAllByName(name);
        ASSERT_FALSE(nodes.empty()) << name;
        for (Node* node : nodes) {
            auto* label = dynamic_cast<Label*>(node);
            ASSERT_NE(label, nullptr) << name;
            std::string text = label->getString();
            EXPECT_FALSE(text.empty()) << name;
            EXPECT_EQ(text.rfind("Info", 0), std::string::npos) << name << ": a key is shown: " << text;
            EXPECT_EQ(label->getLineCount(), 1) << name << ": \"" << text << "\"";
            EXPECT_LE(widest(label), room) << name << ": \"" << text << "\"";
        }
    }
};

TEST_P(HelpTexts, EveryRowTextIsTranslatedAndFitsBesideItsIconAndBadge) {
    openHelp();
    float s = UtilitiesView::fitSize1280(1), w = 540;
    float helpRoom = w - 200 * s;              // from its start to the right edge
    float optionText = w - 200 * s - 232 * s;  // and clear of the badge and the arrow
    expectReadable("title", w - 200 * s * 2);  // clear of the close button on both sides
    expectReadable("sectionHeader", w);
    expectReadable("optionTitle", optionText);
    expectReadable("optionText", optionText);
    expectReadable("helpTitle", helpRoom);
    expectReadable("helpText", helpRoom - 40 * s);
    expectReadable("badgeCount", 64 * s);
    for (int days : {3, 7, 0, 1}) {
        tapOption(MainHelp::kAlarm);
        expectReadable("optionText", optionText);
        std::string reminder = rowText("optionRow", MainHelp::kAlarm, "optionText");
        EXPECT_EQ(reminder.find('%'), std::string::npos) << reminder;
        if (days > 1) {  // one day is worded without the number ("Every day")
            EXPECT_NE(reminder.find(std::to_string(days)), std::string::npos) << reminder;
        }
    }
}

TEST_P(HelpTexts, TheHubNoticeFitsOnOneLine) {
    SaveData::saveInt(savekey::kGameClearCount, 3);
    openHelp();
    tapOption(MainHelp::kVantu);
    driver.step();
    auto* notice = dynamic_cast<Label*>(driver.findByName("vantuNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getLineCount(), 1) << notice->getString();
    std::string text = notice->getString();
    EXPECT_EQ(text.find('%'), std::string::npos) << text;
    EXPECT_NE(text.find('8'), std::string::npos) << text << ": the plays still missing";
    EXPECT_NE(text.find("11"), std::string::npos) << text << ": the plays needed";
    EXPECT_LE(widest(notice), 540.f) << notice->getString();
}

/// Pictures to look at: pictures/help_<view>_<language>.png (run with
/// --gtest_also_run_disabled_tests).
TEST_P(HelpTexts, DISABLED_WriteScreenshots) {
    std::filesystem::path out = pictureDir();
    auto file = [&](const std::string& what) {
        return (out / ("help_" + what + "_" + GetParam() + ".png")).string();
    };
    SaveData::saveString(savekey::kThisVersion, "3.0");
    SaveData::saveInt(savekey::kGameClearCount, 8);
    openHelp();
    driver.stepSeconds(0.5f);
    ASSERT_TRUE(driver.writePng(file("top")));
    Vec2 share = HeadlessDriver::info(tagged("optionButton", MainHelp::kShare)).worldCenter;
    driver.touchDown(share);
    driver.step();
    ASSERT_TRUE(driver.writePng(file("pressed")));
    driver.touchMove({share.x, share.y - 100});  // let go by dragging: nothing is shared
    driver.touchUp({share.x, share.y - 100});
    help()->list()->jumpToPercentVertical(0);
    tapOption(MainHelp::kVantu);
    driver.stepSeconds(0.8f);
    ASSERT_TRUE(driver.writePng(file("notice")));
    help()->list()->jumpToPercentVertical(100);
    driver.step();
    ASSERT_TRUE(driver.writePng(file("bottom")));
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpTexts, ::testing::Values("en", "ja", "zh-Hans", "zh-Hant"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
