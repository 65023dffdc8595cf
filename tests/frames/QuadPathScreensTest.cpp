// Every screen of the catalogue drawn both ways on SDL's software renderer: upright quads as copies and fill
// rectangles (what the game now draws there) and as triangles (what it drew before). The pictures must agree:
// a pixel counts as different when no pixel of the other picture within one pixel of it (edges may round to
// the neighbouring pixel) is within 48 levels in every channel, and at most 1 % of the pixels may differ.
// What remains is filtering: copies of scaled images are filtered as the renderer's scale mode asks, SDL's
// software triangles always take the nearest texel.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/platform/Platform.h"
#include "support/MenuFixture.h"

namespace {

constexpr int kTolerance = 48;
constexpr double kMostDifferingShare = 0.01;
constexpr int kWidth = 540, kHeight = 960;

class QuadPathScreens : public MenuFixture {
  protected:
    /// Every pixel of a frame drawn now without advancing time, as ARGB.
    std::vector<uint32_t> frame() {
        std::vector<uint32_t> pixels;
        auto* director = engine::Director::getInstance();
        director->runAfterNextDraw([&] {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(director->getPlatform().renderer(), &w, &h);
            pixels.resize(static_cast<size_t>(w) * h);
            SDL_RenderReadPixels(director->getPlatform().renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                 pixels.data(), w * 4);
        });
        EXPECT_TRUE(driver.writePng(dir + "frame.png"));
        return pixels;
    }
};

bool near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            kTolerance)
            return false;
    return true;
}

/// The share of pixels of `a` with no pixel of `b` near them in colour within one pixel.
double differingShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    matched = nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight &&
                              near(a[static_cast<size_t>(y) * kWidth + x],
                                   b[static_cast<size_t>(ny) * kWidth + nx]);
                }
            differing += !matched;
        }
    return static_cast<double>(differing) / (kWidth * kHeight);
}

TEST_F(QuadPathScreens, EveryScreenLooksTheSameDrawnAsCopiesOrAsTriangles) {
    SaveData::initFirstLaunch();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    ASSERT_EQ(renderer->quadPath(), engine::QuadPath::Copy);
    for (const std::string& name : ScreenCatalog::availableNames()) {
        SCOPED_TRACE(name);
        openAndFadeIn(*ScreenCatalog::fromName(name));
        driver.stepSeconds(1);
        std::vector<uint32_t> copies = frame();
        renderer->setQuadPath(engine::QuadPath::Geometry);
        std::vector<uint32_t> triangles = frame();
        renderer->setQuadPath(engine::QuadPath::Copy);
        ASSERT_EQ(copies.size(), static_cast<size_t>(kWidth) * kHeight);
        ASSERT_EQ(triangles.size(), copies.size());
        double share = differingShare(copies, triangles);
        EXPECT_LE(share, kMostDifferingShare) << name << ": " << share * 100 << " % of the pixels differ";
    }
}

}  // namespace
