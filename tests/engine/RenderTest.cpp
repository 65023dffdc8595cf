#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Button.h"
#include "engine/DrawNode.h"
#include "engine/Layer.h"
#include "engine/Layout.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/platform/Platform.h"
#include "support/FramePixels.h"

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

    /// The colours of quartersImage(): top left, top right, bottom left, bottom right.
    static constexpr SDL_Color kQuarterColours[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

    /// A `side` x `side` PNG of four coloured quarters, by absolute path: it shows mirroring as well as
    /// placement.
    std::string quartersImage(int side = 4) {
        std::string path = uniqueTempPath("quarters.png");
        SDL_Surface* quarters = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
        int half = side / 2;
        const SDL_Rect parts[4] = {{0, 0, half, half}, {half, 0, half, half}, {0, half, half, half},
                                   {half, half, half, half}};
        for (int i = 0; i < 4; ++i) {
            const SDL_Color& c = kQuarterColours[i];
            SDL_FillRect(quarters, &parts[i], SDL_MapRGBA(quarters->format, c.r, c.g, c.b, c.a));
        }
        IMG_SavePNG(quarters, path.c_str());
        SDL_FreeSurface(quarters);
        return path;
    }

    /// A sprite of the image at `path` in the scene, scaled, flipped and faded. SDL's software triangles
    /// always sample the nearest texel; so that comparisons with them show placement, mirroring and tint
    /// rather than filtering, its copies sample the nearest texel too.
    Sprite* nearestSprite(const std::string& path, float scaleX, float scaleY, bool flipX, bool flipY,
                          uint8_t opacity) {
        Sprite* s = Sprite::create(path);
        if (!s) return nullptr;
        SDL_SetTextureScaleMode(s->getTexture()->sdl(), SDL_ScaleModeNearest);
        s->setScale(scaleX, scaleY);
        s->setFlippedX(flipX);
        s->setFlippedY(flipY);
        s->setOpacity(opacity);
        scene->addChild(s);
        return s;
    }

    /// The frame drawn the software renderer's way (upright quads as copies) and again all as triangles.
    std::pair<std::vector<uint32_t>, std::vector<uint32_t>> drawnBothWays() {
        Renderer* renderer = Director::getInstance()->getRenderer();
        std::vector<uint32_t> copies = framePixels(driver, uniqueTempPath("copy.png"));
        renderer->setQuadPath(QuadPath::Geometry);
        std::vector<uint32_t> triangles = framePixels(driver, uniqueTempPath("geometry.png"));
        renderer->setQuadPath(QuadPath::Copy);
        return {std::move(copies), std::move(triangles)};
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

// A clip that leaves nothing (a zero-sized area, or two that do not overlap) hides everything under it;
// SDL would take an empty clip rectangle for no clipping at all.
TEST_F(Rendering, AClipThatLeavesNothingDrawsNothing) {
    struct Case {
        const char* name;
        Size outer, inner;  // the inner clip sits 300 units right of the outer one
    };
    for (const Case& c : {Case{"a zero-sized clip", {0, 0}, {400, 400}},
                          Case{"two clips that do not overlap", {200, 200}, {200, 200}}}) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Layout* outer = Layout::create(c.outer);
        outer->setClippingEnabled(true);
        outer->setPosition(50, 50);
        scene->addChild(outer);
        Layout* inner = Layout::create(c.inner);
        inner->setClippingEnabled(true);
        inner->setPosition(300, 0);
        outer->addChild(inner);
        Sprite* fill = Sprite::create();
        fill->setTextureRect({0, 0, 2000, 2000});
        fill->setColor({255, 0, 0});
        inner->addChild(fill);
        for (Vec2 at : {Vec2{60, 60}, Vec2{400, 100}, Vec2{270, 480}}) {
            SDL_Color seen = pixelAt(at.x, at.y);
            EXPECT_EQ(seen.r, 0) << at.x << ", " << at.y;
        }
    }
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
    // Each image in a texture of its own: an atlas page would take the plain rectangle into its run.
    Director::getInstance()->getTextureCache().setAtlasEnabled(false);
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

TEST_F(Rendering, TextureSwitchesCountOnlyRunsWhoseTextureChanges) {
    driver.drawEveryFrame(true);
    Director::getInstance()->getTextureCache().setAtlasEnabled(false);
    std::string image = whiteImage();
    // image, image (one run), plain, image again with additive blending (same texture, other run), image.
    Sprite* first = Sprite::create(image);
    scene->addChild(first);
    scene->addChild(Sprite::create(image));
    rect(10, 10, 5, 5, {255, 0, 0});
    Sprite* added = Sprite::create(image);
    added->setBlendMode(BlendMode::Additive);
    scene->addChild(added);
    scene->addChild(Sprite::create(image));
    driver.step();
    Renderer* renderer = Director::getInstance()->getRenderer();
    EXPECT_EQ(renderer->drawCalls(), 4);
    EXPECT_EQ(renderer->textureSwitches(), 3) << "to the image, to no texture, back to the image and no more";
}

/// Pixels where some channel differs by more than `tolerance`.
int differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance) {
    int count = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            int d = static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF);
            if (std::abs(d) > tolerance) {
                ++count;
                break;
            }
        }
    return count;
}

TEST_F(Rendering, UprightQuadsDrawnAsCopiesMatchTheirTriangles) {
    std::string path = quartersImage();
    const SDL_Color* colours = kQuarterColours;
    struct Case {
        const char* what;
        float scaleX, scaleY;
        bool flipX, flipY;
        uint8_t opacity;
        Color3B tint;
    };
    const Case cases[] = {
        {"plain", 20, 20, false, false, 255, {255, 255, 255}},
        {"mirrored by a negative scale", -20, 20, false, false, 255, {255, 255, 255}},
        {"upside down by a negative scale", 20, -20, false, false, 255, {255, 255, 255}},
        {"flipped sprite", 20, 20, true, true, 255, {255, 255, 255}},
        {"flipped and mirrored", -20, 20, true, false, 255, {255, 255, 255}},
        {"tinted and faded", 20, 20, false, false, 128, {255, 128, 0}},
    };
    Renderer* renderer = Director::getInstance()->getRenderer();
    ASSERT_EQ(renderer->quadPath(), QuadPath::Copy) << "the headless view uses SDL's software renderer";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        rect(270, 700, 200, 100, {30, 200, 90})->setOpacity(c.opacity);
        Sprite* s = nearestSprite(path, c.scaleX, c.scaleY, c.flipX, c.flipY, c.opacity);
        ASSERT_NE(s, nullptr);
        s->setColor(c.tint);
        s->setPosition(270, 480);
        auto [copies, triangles] = drawnBothWays();
        ASSERT_EQ(copies.size(), 540u * 960u);
        ASSERT_EQ(triangles.size(), copies.size());
        // The sprite covers pixels 230..309 x 440..519. Inside, the copies show each quarter exactly where it
        // belongs (SDL's triangles may drift by a few texels there); outside, both paths agree to the pixel.
        bool mirrorX = (c.scaleX < 0) != c.flipX, mirrorY = (c.scaleY < 0) != c.flipY;
        int wrongInside = 0, differentOutside = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x) {
                size_t i = static_cast<size_t>(y) * 540 + x;
                if (x < 230 || x >= 310 || y < 440 || y >= 520) {
                    differentOutside += copies[i] != triangles[i];
                    continue;
                }
                int column = (x < 270) != mirrorX ? 0 : 1, row = (y < 480) != mirrorY ? 0 : 1;
                SDL_Color want = colours[row * 2 + column];
                auto shown = [&](uint8_t channel, uint8_t tint) { return channel * tint / 255 * c.opacity / 255; };
                uint32_t got = copies[i];
                if (std::abs(static_cast<int>((got >> 16) & 0xFF) - shown(want.r, c.tint.r)) > 2 ||
                    std::abs(static_cast<int>((got >> 8) & 0xFF) - shown(want.g, c.tint.g)) > 2 ||
                    std::abs(static_cast<int>(got & 0xFF) - shown(want.b, c.tint.b)) > 2)
                    ++wrongInside;
            }
        EXPECT_EQ(wrongInside, 0);
        // The rectangle's edges may round to the neighbouring pixel row or column.
        EXPECT_LE(differentOutside, 2 * (200 + 100)) << "pixels of the rectangle that differ";
        EXPECT_EQ(differingPixels(copies, framePixels(driver, uniqueTempPath("again.png")), 0), 0)
            << "the same frame drawn again gives the same pixels";
    }
}

// Rotated images drawn as SDL's rotated copies land where their triangles do, turned the same way and
// mirrored alike; only edge pixels may round to a neighbour. The image is large enough that the drift of
// SDL's triangle mapping stays within a pixel.
TEST_F(Rendering, RotatedImagesDrawnAsCopiesMatchTheirTriangles) {
    std::string path = quartersImage(64);
    struct Case {
        const char* what;
        float rotation, scaleX, scaleY;
        bool flipX, flipY;
        uint8_t opacity;
    };
    const Case cases[] = {
        {"a little clockwise", 20, 1.25f, 1.25f, false, false, 255},
        {"past a right angle anticlockwise", -110, 1.25f, 1.25f, false, false, 255},
        {"stretched", 200, 1.9f, 0.75f, false, false, 255},
        {"mirrored by a negative scale", 35, -1.25f, 1.25f, false, false, 255},
        {"upside down by a negative scale", 35, 1.25f, -1.25f, false, false, 255},
        {"flipped sprite", 60, 1.25f, 1.25f, true, false, 255},
        {"flipped both ways and faded", 60, 1.25f, 1.25f, true, true, 128},
    };
    Renderer* renderer = Director::getInstance()->getRenderer();
    ASSERT_EQ(renderer->quadPath(), QuadPath::Copy) << "the headless view uses SDL's software renderer";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        Sprite* s = nearestSprite(path, c.scaleX, c.scaleY, c.flipX, c.flipY, c.opacity);
        ASSERT_NE(s, nullptr);
        s->setRotation(c.rotation);
        s->setPosition(270.4f, 480.7f);
        auto [copies, triangles] = drawnBothWays();
        ASSERT_EQ(copies.size(), 540u * 960u);
        ASSERT_EQ(triangles.size(), copies.size());
        // A quarter turned or mirrored the wrong way shows thousands of pixels in another colour; the
        // outline is about 500 pixels long.
        EXPECT_LE(unmatchedPixels(copies, triangles, 540, 960, 8), 100u);
        EXPECT_LE(unmatchedPixels(triangles, copies, 540, 960, 8), 100u);
    }
}

// A stretched nine-slice image at a fractional place and size, drawn as copies: each cell's edges fall
// between pixels, and a cell rounded down would leave a column or row of the background showing through.
TEST_F(Rendering, ANineSliceImageAtAFractionalPlaceLeavesNoGapBetweenItsCells) {
    Button* button = Button::create(whiteImage());
    ASSERT_NE(button, nullptr);
    button->setScale9Enabled(true);
    button->setContentSize({101.4f, 57.7f});
    button->setPosition(200.3f, 300.6f);
    scene->addChild(button);
    std::vector<uint32_t> pixels = framePixels(driver, uniqueTempPath("button.png"));
    ASSERT_EQ(pixels.size(), 540u * 960u);
    // Window rows count from the top; the button spans x 149.6..251.0 and y 630.55..688.25 of them. Its
    // pixels one in from the edges must all be white.
    int gaps = 0;
    for (int y = 632; y <= 687; ++y)
        for (int x = 151; x <= 249; ++x) gaps += (pixels[static_cast<size_t>(y) * 540 + x] & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(gaps, 0) << "pixels inside the button that show the background";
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
