#pragma once
// A headless engine with an empty running scene, the Debian fonts the text tests use, and frame read-back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/HeadlessDriver.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Scene.h"

namespace fonts {
inline const std::string kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kJapanese = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";
inline const std::string kChinese = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
}  // namespace fonts

/// Window-unit bounds (y up) of the pixels that match, and how many matched.
struct Ink {
    int count = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    float midX() const { return (minX + maxX) / 2; }
    float midY() const { return (minY + maxY) / 2; }
};

class TextFixture : public ::testing::Test {
  protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    void SetUp() override {
        ASSERT_TRUE(driver.createView());
        driver.drawEveryFrame(true);  // rasterising happens while drawing: these tests count it
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }

    /// A label added to the scene at `position`.
    engine::Label* addLabel(const std::string& text, const std::string& font, float size,
                            engine::Size box = {}, engine::Vec2 position = {270, 480}) {
        engine::Label* label = engine::Label::createWithTTF(text, font, size, box);
        label->setPosition(position);
        scene->addChild(label);
        return label;
    }

    /// The current frame, drawn and read back through a PNG file.
    std::unique_ptr<engine::Image> frame() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised tests have '/' in their names; CTest runs tests side by side, so each needs its own
        // file.
        std::string name = std::string(test->test_suite_name()) + "_" + test->name() + "_frame.png";
        std::replace(name.begin(), name.end(), '/', '_');
        std::string path = ::testing::TempDir() + name;
        EXPECT_TRUE(driver.writePng(path));
        return engine::Image::fromFile(path);
    }

    /// Bounds of the frame's pixels inside `region` (window units; empty: everywhere) for which
    /// `match(r, g, b)` holds.
    static Ink inkOf(const engine::Image& image, const std::function<bool(int, int, int)>& match,
                     engine::Rect region = {}) {
        Ink ink;
        bool everywhere = region.size.width <= 0 || region.size.height <= 0;
        for (int row = 0; row < image.height(); ++row) {
            const uint8_t* p = image.pixels() + static_cast<size_t>(row) * image.pitch();
            for (int col = 0; col < image.width(); ++col, p += 4) {
                float x = static_cast<float>(col), y = static_cast<float>(image.height() - 1 - row);
                if (!everywhere && !region.containsPoint({x + 0.5f, y + 0.5f})) continue;
                if (!match(p[0], p[1], p[2])) continue;
                ink.minX = ink.count ? std::min(ink.minX, x) : x;
                ink.maxX = ink.count ? std::max(ink.maxX, x + 1) : x + 1;
                ink.minY = ink.count ? std::min(ink.minY, y) : y;
                ink.maxY = ink.count ? std::max(ink.maxY, y + 1) : y + 1;
                ++ink.count;
            }
        }
        return ink;
    }

    /// Bounds of bright (text-white) pixels.
    static Ink whiteInk(const engine::Image& image) {
        return inkOf(image, [](int r, int g, int b) { return r > 128 && g > 128 && b > 128; });
    }

    engine::HeadlessDriver driver{kWidth, kHeight};
    engine::Scene* scene = nullptr;
};
