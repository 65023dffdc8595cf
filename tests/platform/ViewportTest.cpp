// The game's picture in windows of any shape: where it sits, and where a window pixel lands in game units.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Viewport.h"

namespace {

using namespace engine;

// Checks how the game's picture is fitted into a window and how window pixels map back to game
// units. The first two tests feed tables of sizes and points to Viewport alone; ResizedWindow then
// sends touches and a drawn frame through the director in a window twice as wide as the game. The
// last test reads the engine's source text to see which files include SDL. Boxes are in window
// pixels with y down, units have y up.
struct FitCase {
    const char* name;
    Size drawable;
    PixelBox box;
    bool letterbox;
};

// The game laid out for 540 x 960 units.
constexpr Size kGame{540, 960};

// The smaller of the two ratios sets the scale. For 1920 x 1080 it is 1080 / 960 = 1.125, so the
// width is 607.5, rounded to 608, and (1920 - 608) / 2 = 656 pixels remain on each side. An empty
// drawable gives an empty box and no letterbox.
TEST(Viewport, ThePictureIsCentredAndScaledToFit) {
    const FitCase cases[] = {
        {"the window it was laid out for", {540, 960}, {0, 0, 540, 960}, false},
        {"twice as dense", {1080, 1920}, {0, 0, 1080, 1920}, false},
        {"landscape: bars left and right", {1920, 1080}, {656, 0, 608, 1080}, true},
        {"square", {800, 800}, {175, 0, 450, 800}, true},
        {"taller than the game: bars above and below", {540, 1200}, {0, 120, 540, 960}, true},
        {"odd leftover: the extra pixel goes right", {541, 960}, {0, 0, 540, 960}, true},
        {"empty drawable", {0, 0}, {0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        Viewport view = Viewport::fit(kGame, c.drawable);
        EXPECT_EQ(view.box(), c.box) << c.name;
        EXPECT_EQ(view.hasLetterbox(), c.letterbox) << c.name;
    }
}

// The units are compared only when onPicture is true, so points on the bars leave them empty.
struct PointCase {
    const char* name;
    Size drawable;
    Vec2 pixel;
    bool onPicture;
    Vec2 units;
};

// Pixel rows count down from the top and units up from the bottom: row 60 of the unscaled game is
// 960 - 60 = 900. The box's right edge is exclusive, so with 656 + 608 = 1264 that column already
// belongs to the bar.
TEST(Viewport, WindowPixelsBecomeGameUnitsWithYUp) {
    const PointCase cases[] = {
        {"top left of the unscaled game", {540, 960}, {0, 0}, true, {0, 960}},
        {"a point of the unscaled game", {540, 960}, {40, 60}, true, {40, 900}},
        {"centre of a landscape window", {1920, 1080}, {960, 540}, true, {270, 480}},
        {"left edge of the picture in a landscape window", {1920, 1080}, {656, 1080 - 1}, true,
         {0, 960.f / 1080}},
        {"left bar of a landscape window", {1920, 1080}, {100, 540}, false, {}},
        {"right bar of a landscape window", {1920, 1080}, {1264, 540}, false, {}},
        {"bar above the game in a tall window", {540, 1200}, {270, 60}, false, {}},
        {"bottom of the game in a tall window", {540, 1200}, {270, 1080 - 1}, true, {270, 1}},
        {"a dense screen", {1080, 1920}, {108, 192}, true, {54, 864}},
    };
    for (const auto& c : cases) {
        Viewport view = Viewport::fit(kGame, c.drawable);
        EXPECT_EQ(view.contains(c.pixel), c.onPicture) << c.name;
        if (!c.onPicture) continue;
        Vec2 units = view.toUnits(c.pixel);
        EXPECT_NEAR(units.x, c.units.x, 1e-3) << c.name;
        EXPECT_NEAR(units.y, c.units.y, 1e-3) << c.name;
    }
}

/// A resized headless window: touches through the platform's entry point, and what the frame shows.
class ResizedWindow : public ::testing::Test {
  protected:
    // The scene is laid out at 540 x 960 before the window grows to 1080 x 960, and the director
    // is told of the change by a direct call. The scale stays 1, so the picture covers columns 270
    // to 809.
    void SetUp() override {
        ASSERT_TRUE(driver.createView());
        auto* director = Director::getInstance();
        scene = Scene::create();
        director->runWithScene(scene);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* t, Event*) {
            touches.push_back(t->getLocation());
            // Returning true claims the touch for this listener.
            return true;
        };
        director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
        SDL_SetWindowSize(director->getPlatform().window(), 1080, 960);
        director->onViewChanged();
    }
    HeadlessDriver driver{540, 960};
    Scene* scene = nullptr;
    std::vector<Vec2> touches;
};

TEST_F(ResizedWindow, TouchesOnTheBarsReachNobodyAndTheRestLandInGameUnits) {
    auto* director = Director::getInstance();
    ASSERT_EQ(director->getPlatform().drawableSize(), Size(1080, 960));
    EXPECT_EQ(director->getWinSize(), Size(540, 960));  // laid out once, for the size it started with
    // One press on the left bar, one on the right bar and one on the picture. Each is ended before
    // the next begins, since all three use pointer id 1.
    for (Vec2 pixel : {Vec2(100, 500), Vec2(1000, 500), Vec2(400, 60)}) {
        director->onPointer(EventDispatcher::TouchPhase::Began, 1, pixel);
        director->onPointer(EventDispatcher::TouchPhase::Ended, 1, pixel);
    }
    ASSERT_EQ(touches.size(), 1u);
    // The left bar's 270 pixels come off x, and y is flipped: 960 - 60 = 900.
    EXPECT_EQ(touches[0], Vec2(400 - 270, 900));
}

TEST_F(ResizedWindow, TheBarsShowTheLetterboxColourAndThePictureItsOwn) {
    auto* director = Director::getInstance();
    director->setLetterboxColor({10, 120, 200});
    SDL_Renderer* renderer = director->getPlatform().renderer();
    std::vector<uint8_t> row(1080 * 4);
    // The pixels are read right after drawing, while the finished frame is still in the render
    // target.
    director->runAfterNextDraw([&] {
        // SDL clips a read to the current viewport, so the viewport is widened to the whole target
        // first; otherwise the bars would be missing from the row.
        SDL_RenderSetViewport(renderer, nullptr);
        SDL_Rect line{0, 480, 1080, 1};
        ASSERT_EQ(SDL_RenderReadPixels(renderer, &line, SDL_PIXELFORMAT_RGBA32, row.data(), 1080 * 4), 0);
    });
    // The callback runs within this call, so the row is filled before the checks below read it.
    director->mainLoop(0);
    auto pixel = [&](int x) { return std::vector<int>{row[x * 4], row[x * 4 + 1], row[x * 4 + 2]}; };
    EXPECT_EQ(pixel(0), (std::vector<int>{10, 120, 200}));
    // 269 and 270 are the last bar column and the first picture column, 809 and 810 the same on
    // the right, so a box off by one pixel fails.
    EXPECT_EQ(pixel(269), (std::vector<int>{10, 120, 200}));
    EXPECT_EQ(pixel(270), (std::vector<int>{0, 0, 0}));  // the empty scene draws nothing over black
    EXPECT_EQ(pixel(809), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(810), (std::vector<int>{10, 120, 200}));
    EXPECT_FLOAT_EQ(director->getPixelDensity(), 1);
}

// Engine headers see SDL's types through one header only, and the Director not at all.
TEST(PlatformSources, EngineHeadersSeeSdlOnlyThroughOneHeader) {
    // The variable names the root of the source tree; the test fails, rather than skips, when it
    // is not set.
    const char* source = std::getenv("KAVO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path engine = std::filesystem::path(source) / "src" / "engine";
    ASSERT_TRUE(std::filesystem::is_directory(engine)) << engine;
    // Matches an angle-bracket include whose path starts with SDL, such as <SDL.h> or
    // <SDL_image.h>.
    const std::regex sdlInclude(R"(#include\s*<SDL)");
    for (const auto& file : std::filesystem::recursive_directory_iterator(engine)) {
        auto path = file.path();
        if (!file.is_regular_file()) continue;
        bool header = path.extension() == ".h";
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        bool includesSdl = std::regex_search(text, sdlInclude);
        if (path.filename() == "SdlTypes.h") {
            // The one allowed header must match, which also shows that the pattern still finds
            // such includes.
            EXPECT_TRUE(includesSdl);
        } else if (header) {
            EXPECT_FALSE(includesSdl) << path;
        }
        // The director's two files are held to more than other sources: they may include neither
        // SDL itself nor the header that passes its types on. Other .cpp files may include SDL
        // freely.
        if (path.filename() == "Director.cpp" || path.filename() == "Director.h") {
            EXPECT_FALSE(includesSdl || text.find("engine/platform/SdlTypes.h") != std::string::npos) << path;
        }
    }
}

}  // namespace
