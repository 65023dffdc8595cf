// Drawing only when something can have changed the picture never leaves a stale picture: on every screen of
// the game, what is shown after a stretch without drawing is what a frame drawn then would show.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "support/MenuFixture.h"

namespace {

using engine::Director;
using engine::DrawPolicy;

/// The pixels of the picture as it stands in the renderer's target, without drawing.
std::vector<uint8_t> shownPixels() {
    SDL_Renderer* renderer = Director::getInstance()->getPlatform().renderer();
    SDL_Rect box{};
    SDL_RenderGetViewport(renderer, &box);
    std::vector<uint8_t> pixels(static_cast<size_t>(box.w) * box.h * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), box.w * 4) != 0)
        pixels.clear();
    return pixels;
}

/// The pixels of a frame drawn now, without moving time on.
std::vector<uint8_t> freshlyDrawnPixels() {
    std::vector<uint8_t> pixels;
    auto* director = Director::getInstance();
    director->runAfterNextDraw([&] { pixels = shownPixels(); });
    director->mainLoop(0);
    return pixels;
}

size_t differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t count = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3]) ++count;
    return count;
}

class IdleFrames : public MenuFixture, public ::testing::WithParamInterface<std::string> {
  protected:
    /// Opens the screen with a fresh installation's values and lets its opening motions play.
    void openSettled(const std::string& name) {
        auto id = ScreenCatalog::fromName(name);
        ASSERT_TRUE(id.has_value()) << name;
        if (!SaveData::isFirstLaunchDone()) SaveData::initFirstLaunch();
        Director::getInstance()->setDrawPolicy(DrawPolicy::WhenChanged);
        openAndFadeIn(*id);
        driver.stepSeconds(kSettleSeconds);
    }
    static constexpr float kSettleSeconds = 4;
};

TEST_P(IdleFrames, ThePictureShownAfterAnIdleStretchIsTheOneAFrameWouldDraw) {
    openSettled(GetParam());
    driver.stepSeconds(2);
    std::vector<uint8_t> shown = shownPixels();
    std::vector<uint8_t> drawn = freshlyDrawnPixels();
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown.size(), drawn.size());
    EXPECT_EQ(differingPixels(shown, drawn), 0u) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, IdleFrames, ::testing::ValuesIn(ScreenCatalog::availableNames()),
                         [](const auto& info) { return info.param; });

// The help screen is still once its list has come in: the loop has nothing to draw there.
TEST_F(MenuFixture, TheSettledHelpScreenDrawsNoFrames) {
    if (!SaveData::isFirstLaunchDone()) SaveData::initFirstLaunch();
    auto* director = Director::getInstance();
    director->setDrawPolicy(DrawPolicy::WhenChanged);
    openAndFadeIn(ScreenId::Help);
    driver.stepSeconds(4);
    uint64_t before = director->getDrawnFrames();
    driver.stepSeconds(2);
    EXPECT_EQ(director->getDrawnFrames(), before);
    // A tap changes what can be on screen: the frame after it is drawn.
    driver.tap({5, 5});
    driver.step();
    EXPECT_GT(director->getDrawnFrames(), before);
}

}  // namespace
