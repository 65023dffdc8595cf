/*
 * Checks the view helpers: the scaling of design lengths to the window, the bands for safe areas,
 * the choice of font, the time text and the animation presets. The metrics depend on the current
 * view and host, so those tests build a driver for each window size and install a host where
 * insets matter. The presets act on one node in a running scene and are checked by stepping the
 * clock to chosen moments. Settings that outlive a test, such as the host and the language
 * override, are put back at its end.
 */
#include <gtest/gtest.h>

#include "engine/DeviceLanguage.h"
#include "engine/Director.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "host/RecordingHost.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

// phone is expected only for windows clearly taller than 2:3.
struct WindowCase {
    int w, h;
    float fit1280of900;  // fitSize1280(900)
    bool phone;
    // GoogleTest finds this function by its name and argument and uses it to print a case, so a
    // failure shows the window size instead of raw bytes.
    friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }
};

class Metrics : public ::testing::TestWithParam<WindowCase> {};

// A length is scaled by the smaller of width / 1280 and height / 1920. fitSizeReal1280 uses the
// width alone, so 1280 gives the full width in each window.
TEST_P(Metrics, DesignLengthsScaleByTheNarrowerRule) {
    const WindowCase& c = GetParam();
    HeadlessDriver driver(c.w, c.h);
    ASSERT_TRUE(driver.createView());
    EXPECT_NEAR(UtilitiesView::fitSize1280(900), c.fit1280of900, 0.01f);
    EXPECT_NEAR(UtilitiesView::fitSizeReal1280(1280), static_cast<float>(c.w), 0.01f);
    EXPECT_EQ(UtilitiesView::isPhoneScale(), c.phone);
    // The title height is 200 design units, taken here as a share of the 900 already known.
    EXPECT_NEAR(UtilitiesView::gameTitleHeight(), c.fit1280of900 * 200 / 900, 0.01f);
    EXPECT_EQ(UtilitiesView::bannerAdHeight(false), 0.f);
    EXPECT_EQ(UtilitiesView::iPhoneX_top_height(), 0.f);
}

// For 1536 x 2048 the width would give 1080 and the height 2048 * 900 / 1920 = 960, so 960 counts.
// For 540 x 960 the width gives 379.6875 and the height 450, so the width counts.
INSTANTIATE_TEST_SUITE_P(Windows, Metrics,
                         ::testing::Values(WindowCase{1280, 1920, 900, false},     // 2:3: both rules agree
                                           WindowCase{1280, 2560, 900, true},      // tall: width rules
                                           WindowCase{1536, 2048, 960, false},     // 3:4: height limits
                                           WindowCase{540, 960, 379.6875f, true},  // 9:16 phone
                                           WindowCase{1280, 1707, 800.15625f,
                                                      false}));  // nearly 3:4: the height limits

// A host whose screen has the given safe-area insets (shares of the view's height).
class InsetHost : public host::RecordingHost {
  public:
    explicit InsetHost(SafeAreaInsets insets) : insets_(insets) {}
    SafeAreaInsets safeAreaInsets() override { return insets_; }

  private:
    SafeAreaInsets insets_;
};

// The bands are the design's heights where the screen has an inset, or the inset itself where it is deeper.
TEST(SafeArea, BandsCoverTheHostsInsets) {
    struct Case {
        const char* name;
        host::HostBridge::SafeAreaInsets insets;
        float top, bottom;  // band heights in a 540x960 window
    };
    constexpr float kS = 540.f / 1280;  // fitSize1280's factor
    // In a window 960 high the shallow inset is 9.6, less than the design's band of 132 * 0.421875
    // = 55.69, so the band counts. The deep inset is 96 and replaces it. An inset of zero gives no
    // band, and top and bottom are decided separately.
    for (const Case& c : {Case{"none", {0, 0}, 0, 0},
                          Case{"shallow: the design's bands", {0.01f, 0.01f}, 132 * kS, 102 * kS},
                          Case{"a deep notch: its depth", {0.1f, 0.05f}, 96, 48},
                          Case{"top only", {0.02f, 0}, 132 * kS, 0}}) {
        // The host takes effect before the view is made, and each round replaces the one before.
        host::setCurrentHost(std::make_unique<InsetHost>(c.insets));
        HeadlessDriver driver(540, 960);
        ASSERT_TRUE(driver.createView());
        EXPECT_NEAR(UtilitiesView::iPhoneX_top_height(), c.top, 0.01f) << c.name;
        EXPECT_NEAR(UtilitiesView::iPhoneX_bottom_height(), c.bottom, 0.01f) << c.name;
        EXPECT_EQ(UtilitiesView::is_iPhoneX_scale_top(), c.top > 0) << c.name;
    }
    // This drops the test host, so later tests do not see its insets.
    host::setCurrentHost(nullptr);
}

// Both Chinese locales share one font, and a language without its own entry, such as German, gets
// the same font as English. Numbers use that font in each language.
TEST(Fonts, FollowTheDeviceLanguage) {
    struct Case {
        const char* locale;
        const char* font;
    };
    for (const Case& c : {Case{"ja_JP", "fonts/MTLmr3m.ttf"}, Case{"zh_CN", "fonts/youyuan.ttf"},
                          Case{"zh_TW", "fonts/youyuan.ttf"}, Case{"en_US", "fonts/ArialRoundedBold.ttf"},
                          Case{"de_DE", "fonts/ArialRoundedBold.ttf"}}) {
        DeviceLanguage::setOverride(c.locale);
        EXPECT_EQ(UtilitiesView::getCustomFont(), c.font) << c.locale;
        EXPECT_EQ(UtilitiesView::getNumberFont(), "fonts/ArialRoundedBold.ttf");
    }
    // The override is global and would otherwise leak into later tests.
    DeviceLanguage::setOverride("");
}

// The value is rounded, not cut: 3.14159 becomes 3.142. Missing decimals are filled with zeros,
// and the blank at the end is part of the text.
TEST(TimeText, ThreeDecimalsAndABlank) {
    EXPECT_EQ(UtilitiesView::getFormatTime(3.14159f), "3.142 ");
    EXPECT_EQ(UtilitiesView::getFormatTime(12.5f), "12.500 ");
    EXPECT_EQ(UtilitiesView::getFormatTime(0.f), "0.000 ");
}

// The node has a position away from the origin, so a preset that moves it and fails to bring it
// back is noticed.
class Presets : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(driver.createView());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        node->setPosition(100, 200);
        scene->addChild(node);
    }
    HeadlessDriver driver;
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// The node starts transparent, overshoots to 1.2 and is back at scale 1 after 0.375 s. At 1/120 s
// the peak falls on a whole frame, the fifteenth.
TEST_F(Presets, PopPeaksAtTheEighthOfASecondAndSettlesOpaque) {
    UtilitiesView::popupOnAnime(node);
    EXPECT_EQ(node->getOpacity(), 0);
    driver.stepSeconds(0.125f, 1.f / 120);
    EXPECT_NEAR(node->getScale(), 1.2f, 0.01f);
    driver.stepSeconds(0.25f, 1.f / 120);
    EXPECT_NEAR(node->getScale(), 1.0f, 1e-4);
    EXPECT_EQ(node->getOpacity(), 255);
}

// Unlike the call without a peak, this one does not set the opacity to 0 first: it starts from 100
// and still ends at 255.
TEST_F(Presets, PopWithAPeakKeepsTheOpacity) {
    node->setOpacity(100);
    UtilitiesView::popupOnAnime(node, 1.618f);
    EXPECT_EQ(node->getOpacity(), 100);
    driver.stepSeconds(0.125f, 1.f / 120);
    EXPECT_NEAR(node->getScale(), 1.618f, 0.01f);
    driver.stepSeconds(0.25f);
    EXPECT_EQ(node->getOpacity(), 255);
}

// Fading out neither hides nor removes the node. That is why a later pop can bring it back without
// setting it visible, and it must also undo the scale of 0.5.
TEST_F(Presets, FadeOutLeavesTheNodeVisibleAtZeroAndAPopBringsItBack) {
    UtilitiesView::fadeOutAnime(node, 0.5f);
    driver.stepSeconds(0.25f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getScale(), 0.5f, 1e-4);
    EXPECT_EQ(node->getParent(), scene);
    UtilitiesView::popupOnAnime(node);
    driver.stepSeconds(0.375f);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_NEAR(node->getScale(), 1.f, 1e-4);
}

// The given scale applies at once, before the first step.
TEST_F(Presets, FadeInGrowsFromItsScale) {
    UtilitiesView::fadeInAnime(node, 0.382f);
    EXPECT_NEAR(node->getScale(), 0.382f, 1e-6);
    driver.stepSeconds(0.25f);
    EXPECT_NEAR(node->getScale(), 1.f, 1e-4);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(Presets, HideLeavesTheNodeHiddenInPlaceAndShowCancelsAHide) {
    UtilitiesView::hideView(node, 0.125f, 0);
    driver.stepSeconds(0.125f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getPosition(), Vec2(100, 200));
    UtilitiesView::hideView(node, 0.25f, 0.1f);
    // Only 0.15 s pass, less than the 0.25 s given to the hide, so it is still under way when
    // showView is called. If it went on, the node would end up hidden.
    driver.stepSeconds(0.15f);
    UtilitiesView::showView(node, 128, 0.25f, 0, 0, -64);
    // The offset of -64 is the starting point, 200 - 64 = 136, and the node then moves to its own
    // place.
    EXPECT_EQ(node->getPosition(), Vec2(100, 136));
    driver.stepSeconds(0.125f, 1.f / 120);
    // Halfway through the time the remaining distance is 64 * (1 - 0.7071), about 18.7, so the
    // node stands near 181.3.
    EXPECT_NEAR(node->getPositionY(), 200 - 64 * (1 - std::sqrt(0.5f)), 0.5f);  // ease-out rate 2
    driver.stepSeconds(0.5f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 128);
    EXPECT_EQ(node->getPosition(), Vec2(100, 200));
}

}  // namespace
