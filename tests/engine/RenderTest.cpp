#include <gtest/gtest.h>

#include <SDL_image.h>

#include <string>

#include "EngineFixture.h"
#include "engine/DrawNode.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

class Rendering : public EngineFixture {
  protected:
    /// The frame's pixel at a window point (y up), read back through a PNG.
    SDL_Color pixelAt(float x, float y) {
        std::string path = uniqueTempPath("probe.png");
        EXPECT_TRUE(driver.writePng(path));
        SDL_Surface* loaded = IMG_Load(path.c_str());
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        int px = static_cast<int>(x), py = static_cast<int>(960 - y);
        const auto* p = static_cast<const uint8_t*>(rgba->pixels) + py * rgba->pitch + px * 4;
        SDL_Color c{p[0], p[1], p[2], p[3]};
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(loaded);
        return c;
    }

    /// A file name of this test alone: CTest runs tests side by side.
    static std::string uniqueTempPath(const std::string& suffix) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return ::testing::TempDir() + test->test_suite_name() + "_" + test->name() + "_" + suffix;
    }

    /// A 4 x 4 opaque white PNG, by absolute path.
    std::string whiteImage() {
        std::string path = uniqueTempPath("white4.png");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        return path;
    }

    Sprite* rect(float x, float y, float w, float h, Color3B color) {
        Sprite* s = Sprite::create();
        s->setTextureRect({0, 0, w, h});
        s->setPosition(x, y);
        s->setColor(color);
        scene->addChild(s);
        return s;
    }
};

TEST_F(Rendering, TintAndOpacityReachThePixels) {
    rect(100, 100, 50, 50, {255, 0, 0});
    Sprite* half = rect(300, 100, 50, 50, {0, 0, 255});
    half->setOpacity(128);
    SDL_Color red = pixelAt(100, 100);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    SDL_Color blue = pixelAt(300, 100);  // half blue over black
    EXPECT_NEAR(blue.b, 128, 2);
    EXPECT_EQ(blue.r, 0);
}

TEST_F(Rendering, AdditiveBlendingAddsToWhatIsBelow) {
    rect(200, 200, 100, 100, {255, 0, 0});
    Sprite* green = Sprite::create(whiteImage());
    ASSERT_NE(green, nullptr);
    green->setScale(10);
    green->setPosition(200, 200);
    green->setColor({0, 255, 0});
    green->setBlendMode(BlendMode::Additive);
    scene->addChild(green);
    SDL_Color c = pixelAt(200, 200);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 255);
}

TEST_F(Rendering, NodesSharingATextureAndBlendModeDrawInOneCall) {
    driver.drawEveryFrame(true);
    std::string image = whiteImage();
    for (int i = 0; i < 50; ++i) {
        Sprite* s = Sprite::create(image);
        s->setPosition(10.f * i, 100);
        s->setRotation(7.f * i);
        scene->addChild(s);
    }
    driver.step();
    EXPECT_EQ(Director::getInstance()->getDrawCalls(), 1);
    // A plain rectangle in between splits the run into three.
    Sprite* between = Sprite::create();
    between->setTextureRect({0, 0, 5, 5});
    scene->addChild(between);
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::create(image);
        scene->addChild(s);
    }
    driver.step();
    EXPECT_EQ(Director::getInstance()->getDrawCalls(), 3);
    // Drawn last, the rectangle leaves the textured sprites one run again.
    between->setLocalZOrder(5);
    driver.step();
    EXPECT_EQ(Director::getInstance()->getDrawCalls(), 2);
}

TEST_F(Rendering, DrawNodeFillsAConcavePolygonOnlyInsideItsOutline) {
    DrawNode* draw = DrawNode::create();
    // An arrow-head: concave at (200, 250).
    draw->drawPolygon({{100, 100}, {200, 400}, {300, 100}, {200, 250}}, {1, 1, 0, 1}, 0, {});
    draw->drawSegment({50, 600}, {450, 600}, 10, {0, 1, 1, 1});
    scene->addChild(draw);
    EXPECT_EQ(pixelAt(200, 300).r, 255);  // inside the upper part
    EXPECT_EQ(pixelAt(200, 150).r, 0);    // the notch stays empty
    EXPECT_EQ(pixelAt(45, 600).g, 255);   // round cap beyond the end point
    EXPECT_EQ(pixelAt(250, 615).g, 0);    // beyond the radius
}

TEST_F(Rendering, AFullScreenImageMapsEveryPixelToItsPlace) {
    // A background-sized image whose red grows left to right and green bottom to top, drawn over the window.
    std::string path = uniqueTempPath("ramp.png");
    SDL_Surface* ramp = SDL_CreateRGBSurfaceWithFormat(0, 1280, 2272, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < ramp->h; ++y) {
        auto* row = static_cast<uint8_t*>(ramp->pixels) + y * ramp->pitch;
        for (int x = 0; x < ramp->w; ++x) {
            row[4 * x] = static_cast<uint8_t>(x * 255 / (ramp->w - 1));
            row[4 * x + 1] = static_cast<uint8_t>((ramp->h - 1 - y) * 255 / (ramp->h - 1));
            row[4 * x + 2] = 0;
            row[4 * x + 3] = 255;
        }
    }
    IMG_SavePNG(ramp, path.c_str());
    SDL_FreeSurface(ramp);
    Sprite* background = Sprite::create(path);
    ASSERT_NE(background, nullptr);
    background->setScale(540.f / 1280, 960.f / 2272);
    background->setPosition(270, 480);
    scene->addChild(background);
    for (Vec2 at : {Vec2(60, 900), Vec2(480, 60), Vec2(100, 500), Vec2(440, 460), Vec2(270, 480)}) {
        SDL_Color c = pixelAt(at.x, at.y);
        EXPECT_NEAR(c.r, at.x / 540 * 255, 6) << at.x << "," << at.y;
        EXPECT_NEAR(c.g, at.y / 960 * 255, 6) << at.x << "," << at.y;
    }
}

TEST_F(Rendering, ContentScaleFactorMapsImagePixelsToWindowUnits) {
    Director::getInstance()->setContentScaleFactor(2);
    Sprite* s = Sprite::create(whiteImage());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(2, 2));
    Director::getInstance()->setContentScaleFactor(1);
}

TEST_F(Rendering, ASpriteImageReplacedInPlaceKeepsItsPlace) {
    Sprite* s = Sprite::create(whiteImage());
    s->setPosition(50, 60);
    EXPECT_FALSE(s->setTexture("no_such_image.png"));
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    EXPECT_EQ(s->getPosition(), Vec2(50, 60));
    EXPECT_EQ(Sprite::create("no_such_image.png"), nullptr);
}

}  // namespace
