// Every screen of the catalogue drawn both ways on SDL's software renderer: upright quads as copies and fill
// rectangles, rotated images as rotated copies (what the game now draws there), and all as triangles. The pictures must agree:
// a pixel counts as different when no pixel of the other picture within one pixel of it (edges may round to
// the neighbouring pixel) is within 48 levels in every channel, and at most 1 % of the pixels may differ.
// What remains is filtering: copies of scaled images are filtered as the renderer's scale mode asks, SDL's
// software triangles always take the nearest texel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "support/FramePixels.h"
#include "support/MenuFixture.h"

namespace {

constexpr int kTolerance = 48;
constexpr double kMostDifferingShare = 0.01;
constexpr int kWidth = 540, kHeight = 960;

using QuadPathScreens = MenuFixture;

TEST_F(QuadPathScreens, EveryScreenLooksTheSameDrawnAsCopiesOrAsTriangles) {
    SaveData::initFirstLaunch();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    ASSERT_EQ(renderer->quadPath(), engine::QuadPath::Copy);
    for (const std::string& name : ScreenCatalog::availableNames()) {
        SCOPED_TRACE(name);
        openAndFadeIn(*ScreenCatalog::fromName(name));
        driver.stepSeconds(1);
        std::vector<uint32_t> copies = framePixels(driver, dir + "copies.png");
        renderer->setQuadPath(engine::QuadPath::Geometry);
        std::vector<uint32_t> triangles = framePixels(driver, dir + "triangles.png");
        renderer->setQuadPath(engine::QuadPath::Copy);
        ASSERT_EQ(copies.size(), static_cast<size_t>(kWidth) * kHeight);
        ASSERT_EQ(triangles.size(), copies.size());
        double share = static_cast<double>(unmatchedPixels(copies, triangles, kWidth, kHeight, kTolerance)) /
                       (kWidth * kHeight);
        EXPECT_LE(share, kMostDifferingShare) << name << ": " << share * 100 << " % of the pixels differ";
    }
}

}  // namespace
