#pragma once
// A headless engine with an empty running scene, a folder of generated test images and frame read-back.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include <unistd.h>
#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/platform/Platform.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

/// One drawn frame's pixels, addressed in window units (y up).
class Frame {
  public:
    Frame(int width, int height, float pixelsPerUnit, std::vector<uint8_t> rgba)
        : width_(width), height_(height), ppu_(pixelsPerUnit), rgba_(std::move(rgba)) {}
    /// The colour at a window point.
    engine::Color4B at(float x, float y) const {
        int px = static_cast<int>(x * ppu_), py = height_ - 1 - static_cast<int>(y * ppu_);
        if (px < 0 || py < 0 || px >= width_ || py >= height_) return {0, 0, 0, 0};
        const uint8_t* p = &rgba_[(static_cast<size_t>(py) * width_ + px) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

  private:
    int width_, height_;
    float ppu_;
    std::vector<uint8_t> rgba_;
};

/// Rough colour names for pixel checks (filtering blurs edges, so tests sample away from them).
inline std::string colourName(engine::Color4B c) {
    auto high = [](uint8_t v) { return v > 180; };
    auto low = [](uint8_t v) { return v < 70; };
    if (high(c.r) && low(c.g) && low(c.b)) return "red";
    if (low(c.r) && high(c.g) && low(c.b)) return "green";
    if (low(c.r) && low(c.g) && high(c.b)) return "blue";
    if (high(c.r) && high(c.g) && high(c.b)) return "white";
    if (low(c.r) && low(c.g) && low(c.b)) return "black";
    return "mixed";
}

class WidgetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(driver.createView());
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // CTest runs tests side by side, each in its own process: the folder is this process's alone.
        imageDir = std::filesystem::path(::testing::TempDir()) / ("widgets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(imageDir);
        engine::FileUtils::instance().addSearchPath(imageDir.string());
    }

    void TearDown() override {
        engine::FileUtils::instance().setSearchPaths({});
        std::filesystem::remove_all(imageDir);
    }

    /// Writes a PNG of `w` x `h` pixels whose colour at (x, y) (y from the top) is `paint(x, y)`; returns its
    /// name.
    std::string makeImage(const std::string& name, int w, int h,
                          const std::function<engine::Color4B(int, int)>& paint) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        EXPECT_NE(surface, nullptr);
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < w; ++x) {
                engine::Color4B c = paint(x, y);
                uint8_t* p = row + x * 4;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        }
        EXPECT_EQ(IMG_SavePNG(surface, (imageDir / name).string().c_str()), 0);
        SDL_FreeSurface(surface);
        return name;
    }

    /// A one-colour image.
    std::string makeSolidImage(const std::string& name, int w, int h, engine::Color4B colour) {
        return makeImage(name, w, h, [colour](int, int) { return colour; });
    }

    /// Draws the current state (without advancing time) and reads it back.
    Frame grab() {
        auto* director = engine::Director::getInstance();
        SDL_Renderer* renderer = director->getPlatform().renderer();
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        director->runAfterNextDraw([&] {
            SDL_GetRendererOutputSize(renderer, &w, &h);
            pixels.resize(static_cast<size_t>(w) * h * 4);
            EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4),
                      0);
        });
        director->mainLoop(0);
        return Frame(w, h, director->getRenderer()->pixelsPerUnit(), std::move(pixels));
    }

    engine::HeadlessDriver driver{540, 960};
    engine::Scene* scene = nullptr;
    std::filesystem::path imageDir;
};
