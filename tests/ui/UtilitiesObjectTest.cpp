/*
 * Checks the factories that build sprites, menu items, notices and particles, along with the rules
 * for picking and fitting theme images. The pure calculations run without an engine. The other
 * tests share a fixture that opens a headless view, points the file lookup at the real images and
 * runs an empty scene. They add a node to that scene, step the driver's clock and then look at the
 * node or count the scene's children to see whether it has removed itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/AppFunc.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSystem.h"
#include "engine/PhysicsBody.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "support/AppTestSupport.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

// The scale is the larger of the two ratios. For 1536 x 2048 they are 1536 / 1280 = 1.2 and 2048 /
// 2272, about 0.9, so the width decides; for 540 x 960 the height wins narrowly, 0.4225 against
// 0.4219.
TEST(CoverFitting, CoversTheAreaWithoutDistortion) {
    struct Case {
        float w, h, iw, ih, scale;
    };
    for (const Case& c : {Case{1280, 1920, 1280, 2272, 1.0f}, Case{1536, 2048, 1280, 2272, 1.2f},
                          Case{540, 960, 1280, 2272, 960.f / 2272}, Case{1000, 500, 100, 100, 10.f},
                          Case{500, 1000, 100, 100, 10.f}}) {
        EXPECT_NEAR(UtilitiesObject::coverScale(c.w, c.h, c.iw, c.ih), c.scale, 1e-5) << c.w << "x" << c.h;
        // Whichever side decides, neither may fall short of the area; the small margin only
        // absorbs float rounding.
        EXPECT_GE(c.iw * UtilitiesObject::coverScale(c.w, c.h, c.iw, c.ih), c.w - 1e-3);
        EXPECT_GE(c.ih * UtilitiesObject::coverScale(c.w, c.h, c.iw, c.ih), c.h - 1e-3);
    }
}

// The index counts from zero and the file names from one, so 11 gives 12. The hours fall into
// blocks of six that start at 3, 9, 15 and 21, and the last block runs over midnight to hour 2.
TEST(ThemeTables, NameTheImagesWithTwoDigitsAndFollowTheHour) {
    EXPECT_EQ(AppFunc::getThemeButton(0), "theme_btn_background01.png");
    EXPECT_EQ(AppFunc::getThemeButton(11), "theme_btn_background12.png");
    EXPECT_EQ(AppFunc::getThemeImage(9), "background_10.png");
    const char* expected[24] = {"04", "04", "04", "01", "01", "01", "01", "01", "01", "02", "02", "02",
                                "02", "02", "02", "03", "03", "03", "03", "03", "03", "04", "04", "04"};
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(AppFunc::getThemeTimeForHour(h), std::string("background_") + expected[h] + ".png") << h;
}

// The view must exist before the scale factor, the scene and any texture are set up, which is why
// SetUp stops at once when createView fails.
class Factories : public FreshStore {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        ASSERT_TRUE(driver.createView());
        // Images are drawn for a design 1280 wide, and the tests place things in a space of 540 x
        // 960.
        Director::getInstance()->setContentScaleFactor(1280.f / 540);
        FileUtils::instance().setSearchPaths({});
        FileUtils::instance().setResourceRoot(std::getenv("KAVO_ASSET_DIR"));
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    HeadlessDriver driver;
    Scene* scene = nullptr;
};

// A stored theme counts from one, so theme 5 shows image index 4. Theme 0 has no image of its own
// and takes the one for the current hour.
TEST_F(Factories, TheBackgroundFollowsTheCurrentTheme) {
    SaveData::saveInt(savekey::kThemeCurrent, 5);
    Sprite* background = UtilitiesObject::getBackgroundSprite(540, 960);
    ASSERT_NE(background->getTexture(), nullptr);
    // The cache hands out one texture for one file name, so equal pointers mean the same image.
    EXPECT_EQ(background->getTexture(),
              Director::getInstance()->getTextureCache().addImage(AppFunc::getThemeImage(4)));
    EXPECT_EQ(background->getPosition(), Vec2(270, 480));
    Size shown = background->getBoundingBox().size;
    EXPECT_GE(shown.width, 540 - 0.01f);
    EXPECT_GE(shown.height, 960 - 0.01f);
    SaveData::saveInt(savekey::kThemeCurrent, 0);
    EXPECT_EQ(UtilitiesObject::getBackgroundSprite(540, 960)->getTexture(),
              Director::getInstance()->getTextureCache().addImage(AppFunc::getThemeTime()));
}

// Both states share one texture and differ only in opacity, 255 against 128. activate runs the
// callback without a touch.
TEST_F(Factories, MenuButtonsShowTheSamePictureAtHalfOpacityWhilePressed) {
    int presses = 0;
    MenuItem* item =
        UtilitiesObject::createMenuItemSprite("btn_close.png", 100, 80, [&](Ref*) { ++presses; });
    EXPECT_EQ(item->getContentSize(), Size(100, 80));
    auto* normal = static_cast<Sprite*>(item->getNormalImage());
    auto* selected = static_cast<Sprite*>(item->getSelectedImage());
    EXPECT_EQ(normal->getTexture(), selected->getTexture());
    EXPECT_EQ(normal->getOpacity(), 255);
    EXPECT_EQ(selected->getOpacity(), 128);
    item->activate();
    EXPECT_EQ(presses, 1);
}

TEST_F(Factories, ResizedSpritesShowTheirDesignSizeAndKeepItWhenTheirImageChanges) {
    Sprite* sprite = UtilitiesObject::createResizeSprite("btn_close.png", 120, 60);
    EXPECT_EQ(sprite->getBoundingBox().size, Size(120, 60));
    // The new image has its own pixel size, so the scale must be worked out again for the sprite
    // to stay at 120 x 60.
    UtilitiesObject::replaceSprite(sprite, "badge.png");
    EXPECT_EQ(sprite->getTexture(), Director::getInstance()->getTextureCache().addImage("badge.png"));
    EXPECT_EQ(sprite->getBoundingBox().size, Size(120, 60));
    Sprite* placed = UtilitiesObject::createResizeSprite("btn_close.png", 120, 60, 30, 40);
    EXPECT_EQ(placed->getPosition(), Vec2(30, 40));
    EXPECT_NEAR(placed->getBoundingBox().size.width, 120, 1e-3);
    Sprite* plain = UtilitiesObject::createColorRectSprite({10, 20, 30}, 50, 25, 5, 6);
    EXPECT_EQ(plain->getTexture(), nullptr);
    // The position is the centre of the rectangle, so its lower-left corner is at 5 - 25 = -20 and
    // 6 - 12.5 = -6.5.
    EXPECT_EQ(plain->getBoundingBox(), Rect(5 - 25, 6 - 12.5f, 50, 25));
    EXPECT_EQ(plain->getColor(), Color3B(10, 20, 30));
}

TEST_F(Factories, RemoveSelfTakesTheSpriteOutOnTheNextStep) {
    Sprite* sprite = UtilitiesObject::createResizeSprite(Color3B::RED, 10, 10);
    scene->addChild(sprite);
    UtilitiesObject::removeSelf(sprite);
    // The removal waits for the next step, so the sprite still has its parent right after the
    // call.
    EXPECT_EQ(sprite->getParent(), scene);
    driver.step();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace

namespace {

// The first notice starts at 0 s and the second at 1 s, so each runs on its own clock. Both are
// there at 2 s, only the second at 4.05 s, and neither at 5.05 s.
TEST_F(Factories, NoticesRiseStayFadeAndRemoveThemselvesEvenWhenTheyOverlap) {
    Label* first = UtilitiesObject::getInfoView("Saved", 400, 100, 270, 480, TextHAlignment::CENTER);
    EXPECT_EQ(first->getTextColor(), Color4B(255, 255, 255, 255));
    EXPECT_TRUE(first->isShadowEnabled());
    // The font size is 0.618 of the height of 100.
    EXPECT_NEAR(first->getSystemFontSize(), 61.8f, 1e-3);
    scene->addChild(first);
    UtilitiesObject::showInfoView(first);
    // The rise starts 25 below the final place: 480 - 25 = 455.
    EXPECT_EQ(first->getPosition(), Vec2(270, 455));
    driver.stepSeconds(1.0f);
    Label* second = UtilitiesObject::getInfoView("Again", 400, 100, 270, 600, TextHAlignment::LEFT);
    scene->addChild(second);
    UtilitiesObject::showInfoView(second);
    driver.stepSeconds(1.0f);
    EXPECT_EQ(first->getPosition(), Vec2(270, 480));
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    driver.stepSeconds(2.05f);  // 4 s after the first
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    driver.stepSeconds(1.0f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// The second argument is the opacity at which the fade stops, so a half-transparent panel does not
// end up solid.
TEST_F(Factories, ABackingPanelFadesUpToItsOwnOpacity) {
    Sprite* panel = UtilitiesObject::createResizeSprite(Color3B::BLACK, 400, 100);
    scene->addChild(panel);
    UtilitiesObject::showInfoView(panel, 128);
    driver.stepSeconds(1.0f);
    EXPECT_EQ(panel->getOpacity(), 128);
}

// The last argument decides whether there is a body at all. The body is static, so the simulation
// does not move the platform, and its contact mask is 1 so that contacts can be reported.
TEST_F(Factories, ThePlatformRectangleCarriesAStaticBoxBody) {
    Sprite* plain = UtilitiesObject::createColorRectSprite(Color3B::GRAY, 100, 300, 50, 150, false);
    EXPECT_EQ(plain->getPhysicsBody(), nullptr);
    Sprite* platform = UtilitiesObject::createColorRectSprite(Color3B::GRAY, 100, 300, 50, 150, true);
    ASSERT_NE(platform->getPhysicsBody(), nullptr);
    EXPECT_FALSE(platform->getPhysicsBody()->isDynamic());
    EXPECT_EQ(platform->getPhysicsBody()->getContactTestBitmask(), 1u);
}

TEST_F(Factories, TheStarBurstIsGoldAtItsPlaceAndGoesAwayByItself) {
    ParticleSystem* burst = UtilitiesView::particlePlayAllStar({270, 480});
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), Vec2(270, 480));
    // Size and speed are design lengths, so they are compared after the same scaling to the
    // window.
    EXPECT_NEAR(burst->getStartSize(), UtilitiesView::fitSize1280(64), 1e-3);
    EXPECT_NEAR(burst->getSpeed(), UtilitiesView::fitSize1280(320), 1e-3);
    EXPECT_NEAR(burst->getEndColor().a, 0.f, 1e-6);
    EXPECT_NEAR(burst->getStartColor().r, 0.988f, 1e-6);
    scene->addChild(burst);
    // Ten seconds in coarse steps of 1/30 s outlast the burst, and the empty scene shows that it
    // removed itself.
    driver.stepSeconds(10.f, 1.f / 30);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
