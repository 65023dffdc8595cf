// Pictures of the hub screens for people to look at (run with --gtest_also_run_disabled_tests):
// pictures/hub_<what>_<lang>.png in the build tree.

#include "engine/Layer.h"
#include "engine/ScrollView.h"
#include "hub/VantuCheck.h"
#include "hub/VantuResult.h"
#include "support/HubScreenFixture.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"

namespace {

// Each test runs once per language parameter. The same string answers language() and ends the
// picture's name, so the pictures of two languages do not overwrite each other.
class HubScreenshots : public HubScreenFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string language() const override { return GetParam(); }
    std::string shot(const std::string& what) const {
        // The directory is joined without a separator, so screenshotDir() has to end in one. With
        // the parameter "ja", shot("list") ends in hub_list_ja.png.
        return screenshotDir() + "hub_" + what + "_" + GetParam() + ".png";
    }
    void tapNamedIn(const engine::Node* root, const std::string& name) {
        // A failed ASSERT in this void helper returns from the helper only; the calling test goes
        // on with its next line.
        engine::Node* node = descendant(root, name);
        ASSERT_NE(node, nullptr) << name;
        driver->tapNode(node);
        driver->step();
    }
};

TEST_P(HubScreenshots, DISABLED_TheListItsDialogAndTheScrolledEnd) {
    // Stored before the screen opens, because the check boxes take their images from the marks
    // while the screen is built. The picture then has an unchecked box among checked ones.
    VantuUtilities::setSaveData(102, VantuUtilities::kMarkLeftOut);
    openAndFadeIn(ScreenId::VantuCheck);
    auto* check = screen<VantuCheck>();
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(driver->writePng(shot("list")));
    check->list()->jumpToPercentVertical(100);
    driver->step();
    ASSERT_TRUE(driver->writePng(shot("list_end")));
    // Back to the top before a row's info button is tapped, since a tap needs its target in view.
    check->list()->jumpToPercentVertical(0);
    driver->step();
    tapNamedIn(check, "vantuInfoButton");
    driver->stepSeconds(0.5f);
    ASSERT_TRUE(driver->writePng(shot("download_dialog")));
}

TEST_P(HubScreenshots, DISABLED_TheResultLayerDuringPlayAfterTheGameAndItsHelp) {
    long now = UtilitiesFunc::getNowSecond();
    // Six plays with 1, 2, 3, 4, 5 and 1 stars, 5000 to 30000 seconds old, so the history picture
    // has rows of differing age and star count.
    for (long i = 0; i < 6; ++i)
        VantuUtilities::recordVantuPlay(101, 1 + static_cast<int>(i % 5), now - 5000 * (i + 1));
    auto* scene = engine::Scene::create();
    // A light stand-in for the puzzle's own board under the layer.
    scene->addChild(engine::LayerColor::create(engine::Color4B(UtilitiesColor::base(), 255)));
    VantuResult* result = VantuResult::create();
    result->setGame(101);
    scene->addChild(result, 200);
    engine::Director::getInstance()->replaceScene(scene);
    stepThroughFade();
    result->showLabelTime(true);
    result->showLabelIndex(true);
    result->setLabelTime(42.25f);
    result->setClearIndex(36);
    result->setLabelIndex(12);
    ASSERT_TRUE(driver->writePng(shot("result_play")));
    tapNamedIn(result, "vantuHelp");
    driver->stepSeconds(0.5f);
    ASSERT_TRUE(driver->writePng(shot("help_dialog")));
    tapNamedIn(result, "dialogClose");
    driver->step(2);
    result->setGameStar(4);
    result->setGameOver();
    // More stars delay the history and the buttons. With 4 stars they have settled after about 5
    // seconds, so 6 shows the finished view.
    driver->stepSeconds(6);
    ASSERT_TRUE(driver->writePng(shot("result_over")));
}

INSTANTIATE_TEST_SUITE_P(Languages, HubScreenshots, ::testing::Values("en", "ja"));

}  // namespace

namespace {

// A plain fixture without a language parameter, which is why its tests write the "en" in the
// picture names by hand.
class HubTabletScreenshots : public HubScreenFixture {
  protected:
    engine::Size viewSize() const override { return {768, 1024}; }
};

TEST_F(HubTabletScreenshots, DISABLED_TheListAndTheResultInTabletShape) {
    openAndFadeIn(ScreenId::VantuCheck);
    ASSERT_TRUE(driver->writePng(screenshotDir() + "hub_list_tablet_en.png"));
    auto* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(UtilitiesColor::base(), 255)));
    VantuResult* result = VantuResult::create();
    result->setGame(103);
    scene->addChild(result, 200);
    engine::Director::getInstance()->replaceScene(scene);
    stepThroughFade();
    result->setGameStar(2);
    result->setGameOver();
    driver->stepSeconds(5);
    ASSERT_TRUE(driver->writePng(screenshotDir() + "hub_result_tablet_en.png"));
}

}  // namespace
