// Atlas pages, the texture cache's budget and its choice of image size, large images taken while a worker decodes
// them, and clipping that keeps runs whole.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/ImagePrefetcher.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TextureAtlas.h"
#include "engine/platform/Platform.h"

using namespace engine;

namespace {

// The label tests load this font by absolute path, so they need it installed there on the machine
// that runs them.
const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The caller owns the surface and must free it with SDL_FreeSurface. RGBA32 lays the bytes out as
// R, G, B, A on any byte order, and SDL_MapRGBA packs the colour to match the surface's format.
SDL_Surface* filled(int w, int h, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return s;
}

class Atlas : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The folder carries the running test's name, so images one test writes are not picked up
        // by another. It ends in a slash because file names are appended to it directly.
        dir_ = ::testing::TempDir() + "atlas_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        // Creating the subfolder creates dir_ itself on the way. Both subfolders must exist before
        // png() is given a name such as "half/badge.png".
        std::filesystem::create_directories(dir_ + "half");
        std::filesystem::create_directories(dir_ + "quarter");
    }

    /// Writes a w x h PNG of one colour under the test's folder; returns its absolute path.
    std::string png(const std::string& name, int w, int h, SDL_Color c) {
        SDL_Surface* s = filled(w, h, c);
        std::string path = dir_ + name;
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        return path;
    }

    /// Every pixel of the next frame as ARGB.
    std::vector<uint32_t> frame() {
        std::vector<uint32_t> pixels;
        Director* director = Director::getInstance();
        // The callback writes into a local by reference, so it has to run before this function
        // returns; the step below draws the frame that triggers it.
        director->runAfterNextDraw([&] {
            // The vector's size and the pitch of 540 * 4 bytes both rest on a 540 x 960 window and
            // must change with it. Row 0 is the top of the window.
            pixels.resize(540u * 960u);
            SDL_RenderReadPixels(director->getPlatform().renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                 540 * 4);
        });
        driver.drawEveryFrame(true);
        driver.step();
        return pixels;
    }

    TextureCache& cache() { return Director::getInstance()->getTextureCache(); }
    std::string dir_;
};

// Packs 120 rasters, frees half and packs those sizes again, checking each new region against the
// ones still held. The fixed seed repeats the same sizes from run to run, so a failure can be
// reproduced.
TEST_F(Atlas, SlotsStayInsideTheirPageApartFromEachOtherAndFreedOnesAreReused) {
    TextureAtlas atlas(Director::getInstance()->getPlatform().renderer());
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(1, 300);
    struct Placed {
        TextureAtlas::Region region;
        SDL_Rect padded;
    };
    // The regions currently held. Each new one is compared with these, so an entry must leave the
    // list once its slot is released, or a rightly reused slot would be reported as an overlap.
    std::vector<Placed> placed;
    // Adds one raster and checks where it landed. A failed ASSERT_TRUE leaves just this lambda,
    // not the test, and it keeps the checks below from reading an empty region.
    auto addOne = [&](int w, int h) {
        SDL_Surface* s = filled(w, h, {255, 0, 0, 255});
        auto region = atlas.add(s, TextureAtlas::Growth::NewPage);
        SDL_FreeSurface(s);
        ASSERT_TRUE(region) << w << "x" << h;
        const SDL_Rect& slot = region->slot;
        EXPECT_GE(slot.w, w);
        EXPECT_GE(slot.h, h);
        // The slot grown by its margin on all four sides. With a margin of 1, a slot 10 wide at x
        // = 1 would claim x from 0 up to 12. Because the grown rectangles may touch but not
        // overlap, two slots on a page stay at least twice the margin apart.
        SDL_Rect padded{slot.x - TextureAtlas::kPadding, slot.y - TextureAtlas::kPadding,
                        slot.w + 2 * TextureAtlas::kPadding, slot.h + 2 * TextureAtlas::kPadding};
        EXPECT_GE(padded.x, 0);
        EXPECT_GE(padded.y, 0);
        EXPECT_LE(padded.x + padded.w, TextureAtlas::kPagePixels);
        EXPECT_LE(padded.y + padded.h, TextureAtlas::kPagePixels);
        EXPECT_FALSE(SDL_HasIntersection(&padded, &TextureAtlas::kSolidBlock)) << "the white block stays white";
        for (const Placed& other : placed) {
            // Positions are relative to a page, so equal coordinates on different pages are no
            // conflict.
            if (other.region.page != region->page) continue;
            EXPECT_FALSE(SDL_HasIntersection(&padded, &other.padded)) << "two regions overlap";
        }
        placed.push_back({*region, padded});
    };
    std::vector<std::pair<int, int>> sizes;
    // Widths run from 1 to 300 and heights from 1 to 76, as 300 / 4 + 1 is 76. The added 1 keeps a
    // small draw from giving a height of zero.
    for (int i = 0; i < 120; ++i) sizes.emplace_back(side(random), side(random) / 4 + 1);
    for (auto [w, h] : sizes) addOne(w, h);
    size_t pages = atlas.pageCount();
    EXPECT_EQ(atlas.liveRegions(), 120);
    // Give back every other region and pack the same sizes again: they fit where the others were.
    for (size_t i = 0; i < placed.size(); i += 2) placed[i].region.page->release(placed[i].region.slot);
    std::erase_if(placed, [&, i = size_t{0}](const Placed&) mutable { return (i++ % 2) == 0; });
    EXPECT_EQ(atlas.liveRegions(), 60);
    // Walks the same even indices that were released, so the 60 sizes asked for are exactly those
    // given back. The page count must then stay as it was.
    for (size_t i = 0; i < sizes.size(); i += 2) addOne(sizes[i].first, sizes[i].second);
    EXPECT_EQ(atlas.pageCount(), pages);
    EXPECT_EQ(atlas.liveRegions(), 120);
}

// Space freed as many low shelves has to become usable for a raster taller than any one of them.
TEST_F(Atlas, RowsEmptiedByLowRastersTakeATallOneOnTheSamePage) {
    TextureAtlas atlas(Director::getInstance()->getPlatform().renderer());
    SDL_Surface* low = filled(100, 10, {255, 0, 0, 255});
    // The first add may open a page; the loop after it may use only pages already held, so it ends
    // when that one page refuses another 100 x 10 raster.
    std::vector<TextureAtlas::Region> regions{*atlas.add(low, TextureAtlas::Growth::NewPage)};
    while (auto region = atlas.add(low, TextureAtlas::Growth::PagesHeld)) regions.push_back(*region);
    SDL_FreeSurface(low);
    ASSERT_GT(regions.size(), 1000u) << "the first page fills with low shelves";
    // One region near the top stays, so the emptied shelves below it cannot simply be handed back.
    for (size_t i = 0; i + 1 < regions.size(); ++i) regions[i].page->release(regions[i].slot);
    // At 300 high this cannot go into a shelf made for rasters 10 high, so it fits only if emptied
    // neighbours are joined. PagesHeld rules out the easy answer of opening a second page.
    SDL_Surface* tall = filled(400, 300, {0, 0, 255, 255});
    auto region = atlas.add(tall, TextureAtlas::Growth::PagesHeld);
    SDL_FreeSurface(tall);
    ASSERT_TRUE(region) << "a nearly empty page takes the raster";
    EXPECT_EQ(region->page, regions.back().page);
    EXPECT_EQ(atlas.pageCount(), 1u);
}

TEST_F(Atlas, OnlyRastersSmallEnoughArePacked) {
    struct Case {
        int w, h;
        bool packed;
    };
    // 512 x 256 and 512 x 257 mark the two sides of a limit. 2047 x 1 is refused although it has
    // far fewer pixels than 1000 x 60, so area alone does not decide, and an empty raster is
    // refused as well.
    const Case cases[] = {{1, 1, true},      {320, 200, true},   {1000, 60, true}, {512, 256, true},
                          {512, 257, false}, {640, 1136, false}, {2047, 1, false}, {0, 10, false}};
    for (const Case& c : cases)
        EXPECT_EQ(TextureAtlas::fits(c.w, c.h), c.packed) << c.w << "x" << c.h;
}

TEST_F(Atlas, ImagesTextAndPlainColourDrawInOneCallAndLookAsWhenUnpacked) {
    std::string red = png("red.png", 40, 30, {220, 30, 30, 255});
    std::string blue = png("blue.png", 24, 24, {30, 30, 220, 160});
    // Builds the same scene for both passes, clearing the previous one first. It mixes a scaled
    // image, text, a sprite with no image, a translucent rotated image and a drawn dot, so several
    // kinds of drawing have to share one run.
    auto build = [&] {
        scene->removeAllChildren();
        Sprite* a = Sprite::create(red);
        a->setPosition(100, 800);
        a->setScale(3.3f);
        scene->addChild(a);
        Label* label = Label::createWithTTF("Packed 123", kFont, 30);
        label->setPosition(270, 700);
        scene->addChild(label);
        Sprite* plain = Sprite::create();
        plain->setTextureRect({0, 0, 200, 50});
        plain->setColor({40, 200, 90});
        plain->setPosition(270, 600);
        scene->addChild(plain);
        Sprite* b = Sprite::create(blue);
        b->setPosition(300, 400);
        b->setScale(4);
        b->setRotation(30);
        scene->addChild(b);
        DrawNode* dots = DrawNode::create();
        dots->drawDot({100, 200}, 30, {1, 1, 0, 1});
        scene->addChild(dots);
    };
    build();
    std::vector<uint32_t> packed = frame();
    EXPECT_EQ(Director::getInstance()->getDrawCalls(), 1);
    // The plain sprite and the dot take no region of their own, which leaves the two images and
    // the label.
    EXPECT_EQ(cache().atlas().liveRegions(), 3) << "two images and the text";
    // Emptied before the atlas is turned off, so the second build loads its images afresh instead
    // of finding the packed ones in the cache.
    cache().removeAllTextures();
    cache().setAtlasEnabled(false);
    build();
    std::vector<uint32_t> unpacked = frame();
    EXPECT_GT(Director::getInstance()->getDrawCalls(), 1);
    ASSERT_EQ(packed.size(), unpacked.size());
    int differing = 0;
    for (size_t i = 0; i < packed.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            int d = static_cast<int>((packed[i] >> shift) & 0xFF) - static_cast<int>((unpacked[i] >> shift) & 0xFF);
            // Packed and unpacked drawing may round or filter slightly differently, so a channel
            // may be off by up to 8 of 255. The break counts a pixel once however many of its
            // channels differ.
            if (std::abs(d) > 8) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(Atlas, ACountingLabelRewritesItsSlotAndLeavesNoneBehind) {
    Label* label = Label::createWithTTF("0", kFont, 40);
    scene->addChild(label);
    driver.drawEveryFrame(true);
    driver.step();
    const TextureAtlas& atlas = cache().atlas();
    // The baseline is taken after the first draw, when the label already has its slot.
    int live = atlas.liveRegions();
    for (int i = 1; i <= 300; ++i) {
        // Gives 37, 74, 111 and so on, wrapping from 999 to 36. As 37 and 1000 share no factor, no
        // text repeats within the 300 steps, so each one needs a new rendering: 300 of them plus
        // the first "0" make the 301 expected below. The text also changes between two and three
        // digits, so its width varies.
        label->setString(std::to_string(i * 37 % 1000));
        driver.step();
    }
    EXPECT_EQ(atlas.liveRegions(), live);
    EXPECT_EQ(atlas.pageCount(), 1u);
    EXPECT_EQ(label->getRenderCount(), 301);
}

TEST_F(Atlas, TheCacheKeepsUnusedImagesWithinItsBudgetDroppingTheLeastRecentlyUsedFirst) {
    // 200 x 200 is too large for the budget's arithmetic to be lost in rounding: 160,000 bytes each.
    std::string a = png("a.png", 200, 200, {255, 0, 0, 255}), b = png("b.png", 200, 200, {0, 255, 0, 255}),
                c = png("c.png", 200, 200, {0, 0, 255, 255}), held = png("held.png", 200, 200, {9, 9, 9, 255});
    for (const std::string& path : {a, b, c}) ASSERT_NE(cache().addImage(path), nullptr);
    Sprite* shown = Sprite::create(held);
    scene->addChild(shown);
    driver.step();  // the autorelease pool lets go of the new textures
    ASSERT_NE(cache().addImage(a), nullptr);  // a is now the most recently used
    // Room for two of the three unused images, which total 480,000 bytes. The last uses ran b, c,
    // a, so dropping b alone is enough. The image on screen does not count against the budget, or
    // a second one would have to go.
    cache().setBudgetBytes(2 * 160000);
    cache().removeUnusedTextures();
    EXPECT_NE(cache().getTextureForKey(a), nullptr);
    EXPECT_EQ(cache().getTextureForKey(b), nullptr) << "least recently used";
    EXPECT_NE(cache().getTextureForKey(c), nullptr);
    // A budget of zero leaves no room for unused images, so what survives does so because
    // something still holds it.
    cache().setBudgetBytes(0);
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureForKey(a), nullptr);
    EXPECT_EQ(cache().getTextureForKey(c), nullptr);
    EXPECT_EQ(cache().getTextureForKey(held), shown->getTexture()) << "a texture in use stays";
    EXPECT_EQ(cache().unusedBytes(), 0u);
}

TEST_F(Atlas, TheSmallestCopyAtLeastAsLargeAsShownIsLoadedAtTheSameContentSize) {
    png("badge.png", 400, 200, {255, 0, 0, 255});
    png("half/badge.png", 200, 100, {0, 255, 0, 255});
    png("quarter/badge.png", 100, 50, {0, 0, 255, 255});
    png("plain.png", 400, 200, {255, 255, 0, 255});
    // Lets the bare names below resolve to this test's folder.
    FileUtils::instance().addSearchPath(dir_);
    struct Case {
        const char* name;
        float shown;  // screen pixels per full-size pixel
        const char* file;
        float scale;
    };
    // Judged on the 400 wide badge: at 0.51 it covers 204 pixels, more than the 200 of the half
    // copy, so the full image is used; at 0.5 the half copy is exactly enough. At 540 / 1280 it
    // covers 168.75, too much for the quarter copy's 100. At 0.1 the quarter copy is the smallest
    // there is, and plain.png has no smaller copies to choose.
    const Case cases[] = {
        {"badge.png", 1.0f, "badge.png", 1},           {"badge.png", 0.51f, "badge.png", 1},
        {"badge.png", 0.5f, "half/badge.png", 0.5f},    {"badge.png", 540 / 1280.f, "half/badge.png", 0.5f},
        {"badge.png", 0.25f, "quarter/badge.png", 0.25f}, {"badge.png", 0.1f, "quarter/badge.png", 0.25f},
        {"plain.png", 0.25f, "plain.png", 1},
    };
    for (const Case& c : cases) {
        auto [path, scale] = TextureCache::variantFor(c.name, c.shown);
        EXPECT_EQ(path, dir_ + c.file) << c.name << " at " << c.shown;
        // Exact comparison is sound here because 1, 0.5 and 0.25 are represented exactly as
        // floats.
        EXPECT_EQ(scale, c.scale) << c.name << " at " << c.shown;
    }
    // At 540 wide the half-size copy is drawn, yet the sprite is as large as the full-size image would be.
    Director::getInstance()->setContentScaleFactor(1280 / 540.f);
    Sprite* sprite = Sprite::create("badge.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 200);
    // 400 / (1280 / 540) is 168.75, worked out from the full image's width although the loaded
    // texture is 200 wide. Layout therefore does not depend on which copy was chosen.
    EXPECT_NEAR(sprite->getContentSize().width, 400 / (1280 / 540.f), 1e-3);
    EXPECT_NEAR(sprite->getContentSize().height, 200 / (1280 / 540.f), 1e-3);
}

// One draw call for sprites inside and outside the clip shows that the clip is applied to the
// geometry; changing the renderer's clip between them would split the run.
TEST_F(Atlas, AClipCutsTrianglesWithoutEndingTheRun) {
    std::string white = png("white.png", 16, 16, {255, 255, 255, 255});
    Sprite* outside = Sprite::create(white);
    outside->setPosition(50, 50);
    scene->addChild(outside);
    // Covers x from 170 to 370 and y from 380 to 580, which is what the probes below are measured
    // against.
    Layout* box = Layout::create({200, 200});
    box->setPosition(170, 380);
    box->setClippingEnabled(true);
    scene->addChild(box);
    // Rotated, so drawn as triangles, and reaching well past the box on every side.
    Sprite* big = Sprite::create(white);
    // 16 pixels times 30 is a 480 square centred on the box. Even turned by 20 degrees it covers
    // all four corners, so black outside the box can come only from clipping.
    big->setScale(30);
    big->setRotation(20);
    big->setColor({255, 0, 0});
    big->setPosition(100, 100);
    box->addChild(big);
    std::vector<uint32_t> pixels = frame();
    EXPECT_EQ(Director::getInstance()->getDrawCalls(), 1);
    // Scene y grows upwards while the frame's rows run downwards, so yUp 480 is row 479. The mask
    // drops alpha, leaving 0xRRGGBB.
    auto at = [&](int x, int yUp) { return pixels[static_cast<size_t>(959 - yUp) * 540 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(270, 480), 0xFF0000u) << "inside the box";
    EXPECT_EQ(at(172, 382), 0xFF0000u) << "just inside a corner";
    EXPECT_EQ(at(165, 480), 0u) << "left of the box";
    EXPECT_EQ(at(375, 480), 0u) << "right of the box";
    EXPECT_EQ(at(270, 375), 0u) << "below the box";
    EXPECT_EQ(at(270, 585), 0u) << "above the box";
    EXPECT_EQ(at(50, 50), 0xFFFFFFu) << "outside the clip, the same run";
}

TEST_F(Atlas, ATintedImageDrawsAsTheImageGivenThatColourAndOpacityAndCachesTheImageItself) {
    // Channels that do not divide evenly, so that a rounding unlike the renderer's shows.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 60, 40, 32, SDL_PIXELFORMAT_RGBA32);
    // The largest values, 59 * 4 + 7 = 243 and 39 * 6 + 3 = 237, still fit a byte. The right half
    // is translucent, so the tint's opacity is also combined with alpha the image already has.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            static_cast<Uint32*>(s->pixels)[y * 60 + x] = SDL_MapRGBA(
                s->format, static_cast<Uint8>(x * 4 + 7), static_cast<Uint8>(y * 6 + 3), 201, x < 30 ? 255 : 173);
    std::string path = dir_ + "gradient.png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    const Color4B tint(Color3B{90, 200, 33}, 128);
    // Run upright and turned, since a rotated sprite is drawn as triangles and may round
    // differently.
    for (float rotation : {0.f, 30.f}) {
        // Draws the image either tinted in its own pixels or tinted by the sprite's colour and
        // opacity. The cache is emptied each time, so neither pass can reuse what the other
        // loaded.
        auto draw = [&](bool tinted) {
            scene->removeAllChildren();
            cache().removeAllTextures();
            Sprite* sprite = tinted ? Sprite::createWithTexture(cache().addTintedImage(path, tint)) : Sprite::create(path);
            if (!tinted) {
                sprite->setColor({tint.r, tint.g, tint.b});
                sprite->setOpacity(tint.a);
            }
            sprite->setPosition(270, 480);
            sprite->setScale(3);
            sprite->setRotation(rotation);
            scene->addChild(sprite);
            return frame();
        };
        // The order matters: the tinted pass runs last and starts from an empty cache, so finding
        // the plain image afterwards shows that loading the tinted one cached it too.
        std::vector<uint32_t> modulated = draw(false), tinted = draw(true);
        EXPECT_NE(cache().getTextureForKey(path), nullptr) << "the untinted image, from the same decoding";
        int differing = 0, drawn = 0;
        for (size_t i = 0; i < tinted.size(); ++i) {
            if ((tinted[i] & 0xFFFFFF) != 0) ++drawn;
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((tinted[i] >> shift) & 0xFF) -
                             static_cast<int>((modulated[i] >> shift) & 0xFF)) > 1) {
                    ++differing;
                    break;
                }
        }
        // At scale 3 the image covers 180 x 120 = 21,600 pixels. Asking for more than half of them
        // to be non-black keeps two blank frames from passing as equal.
        EXPECT_GT(drawn, 60 * 40 * 9 / 2) << "rotated " << rotation;
        EXPECT_EQ(differing, 0) << "rotated " << rotation;
    }
    EXPECT_EQ(cache().addTintedImage(dir_ + "missing.png", tint), nullptr);
}

TEST_F(Atlas, PrefetchedImagesAreDecodedAheadAndTakenOnceAsTheImagesThemselves) {
    std::vector<std::string> files;
    // Each file has its own width, 30 to 37, so the loop below would notice an image handed out
    // under the wrong name.
    for (int i = 0; i < 8; ++i)
        files.push_back(png(std::to_string(i) + ".png", 30 + i, 20, {static_cast<Uint8>(i * 30), 0, 0, 255}));
    std::string missing = dir_ + "missing.png";
    files.push_back(missing);
    cache().prefetch(files);
    // An image counts as pending until it is taken, not until it is decoded, so this number does
    // not depend on how fast the workers are.
    EXPECT_EQ(cache().prefetchesPending(), 8u) << "a file that is not there is not queued";
    for (int i = 0; i < 8; ++i) {
        Texture* texture = cache().addImage(files[i]);
        ASSERT_NE(texture, nullptr) << files[i];
        EXPECT_EQ(texture->getPixelsWide(), 30 + i);
    }
    EXPECT_EQ(cache().prefetchesPending(), 0u) << "each decoded image is taken by the texture made of it";
    EXPECT_EQ(cache().addImage(missing), nullptr);
    cache().prefetch(files);
    EXPECT_EQ(cache().prefetchesPending(), 0u) << "cached images are not decoded again";
}

// A picture too large for the atlas, red in its top half and noise below (slow enough to decode that a worker
// can be caught at it).
std::string writeLargeRedOverNoise(const std::string& path) {
    // 2000 a side is far beyond what TextureAtlas::fits accepts, so the image gets a texture of
    // its own.
    const int side = 2000;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    // Noise hardly compresses, so the file stays big and slow to decode; the fixed seed gives the
    // same file each time.
    std::mt19937 noise(7);
    for (int y = 0; y < side; ++y) {
        // Rows are stepped by the pitch, which is in bytes, hence the byte pointer before the cast
        // to pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < side; ++x)
            row[x] = y < side / 2 ? SDL_MapRGBA(s->format, 230, 20, 20, 255) : (noise() | 0xFF000000u);
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

/// Flips bytes near the end of a file, past its header.
void damageTail(const std::string& path) {
    std::uintmax_t size = std::filesystem::file_size(path);
    // "r+b" overwrites in place without truncating, so the file keeps its length and the header
    // still gives the picture's size. Nine tenths of the way in lies the compressed noise, so it
    // is the pixel data that gets damaged.
    FILE* f = std::fopen(path.c_str(), "r+b");
    std::fseek(f, static_cast<long>(size * 9 / 10), SEEK_SET);
    for (int i = 0; i < 64; ++i) std::fputc(0x5A, f);
    std::fclose(f);
}

/// A cache of its own, so that the test can see what its prefetcher is decoding.
class WhileDecoding : public Atlas {
  protected:
    void SetUp() override {
        Atlas::SetUp();
        auto owned = std::make_unique<ImagePrefetcher>();
        // Borrowed before ownership moves into the cache. The pointer stays valid until own is
        // reset and must not be used after that.
        prefetcher = owned.get();
        own.emplace(Director::getInstance()->getPlatform().renderer(), std::move(owned));
    }
    void TearDown() override {
        // Sprites holding this cache's textures go first, then the cache with its prefetcher, and
        // the base fixture last, because the cache was built on the director's renderer.
        scene->removeAllChildren();
        own.reset();
        Atlas::TearDown();
    }

    /// Requests `path` and returns once a worker has read its header and is decoding its pixels.
    void startDecoding(const std::string& path) {
        prefetcher->request(path);
        // The deadline turns a worker that never reaches the image into a failed test instead of
        // an endless wait.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!prefetcher->sizeWhileDecoding(path) && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        // Asks once more because the loop also ends on the deadline. A failure here returns from
        // this helper only; the calling test carries on.
        ASSERT_TRUE(prefetcher->sizeWhileDecoding(path)) << "the worker was not caught decoding " << path;
    }

    /// Shows `texture` over the whole window and returns the frame's pixel at the window's centre of its
    /// top half.
    uint32_t drawnOverWindow(Texture* texture) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        // Stretches the picture to exactly 540 x 960, whatever its own proportions.
        sprite->setScale(540.0f / texture->getContentSize().width, 960.0f / texture->getContentSize().height);
        sprite->setPosition(270, 480);
        scene->addChild(sprite);
        // Row 240 is a quarter of the way down, which is row 500 of the 2000 in the source
        // picture, well inside the red half. Calling frame() is also what makes the texture take
        // its pixels.
        return frame()[240u * 540u + 270u] & 0xFFFFFFu;
    }

    ImagePrefetcher* prefetcher = nullptr;
    // Optional so that it can be built once the director exists and destroyed at a chosen point in
    // TearDown.
    std::optional<TextureCache> own;
};

TEST_F(WhileDecoding, ALargeImageIsGivenAtOnceAtItsSizeAndTakesItsPixelsWhenFirstDrawn) {
    std::string path = writeLargeRedOverNoise(dir_ + "large.png");
    startDecoding(path);
    // Must come while the worker is still decoding, which is why startDecoding goes first. The
    // size can be given already because the header has been read.
    Texture* texture = own->addImage(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 2000);
    EXPECT_EQ(texture->getPixelsHigh(), 2000);
    EXPECT_EQ(prefetcher->pending(), 1u) << "its pixels are still the worker's";
    EXPECT_EQ(own->addImage(path), texture) << "asked again while decoding, the same texture";
    // 0xE61414 is the red written to the file: 230, 20, 20.
    EXPECT_EQ(drawnOverWindow(texture), 0xE61414u);
    EXPECT_EQ(prefetcher->pending(), 0u) << "drawing took the decoded pixels";
}

TEST_F(WhileDecoding, ATintedCopyLeavesTheDecodingToTheImageWaitingForIt) {
    std::string path = writeLargeRedOverNoise(dir_ + "tinted.png");
    startDecoding(path);
    Texture* waiting = own->addImage(path);
    ASSERT_NE(waiting, nullptr);
    // Asked for while the plain texture still waits for the same decoding. Were the tinted copy to
    // take that result, the plain texture would have nothing left to draw, which the last check
    // would show.
    Texture* tinted = own->addTintedImage(path, Color4B(Color3B{255, 0, 0}, 255));
    ASSERT_NE(tinted, nullptr);
    // The tint keeps red at 230 (0xE6) and multiplies green and blue by 0.
    EXPECT_EQ(drawnOverWindow(tinted), 0xE60000u);
    scene->removeAllChildren();
    EXPECT_EQ(drawnOverWindow(waiting), 0xE61414u) << "the untinted image still has its pixels";
}

TEST_F(WhileDecoding, AnUndrawnOneLetsItsDecodingGoAndADamagedOneDrawsNothing) {
    std::string undrawn = writeLargeRedOverNoise(dir_ + "undrawn.png");
    startDecoding(undrawn);
    ASSERT_NE(own->addImage(undrawn), nullptr);
    // Drops the cache's own reference. The autorelease pool may still hold the texture, so the
    // release is complete only after the step.
    own->removeAllTextures();
    driver.step();  // lets the frame's autoreleased references go
    EXPECT_EQ(own->getTextureForKey(undrawn), nullptr);
    EXPECT_EQ(prefetcher->pending(), 0u) << "a texture released undrawn drops its decoded pixels";

    std::string damaged = writeLargeRedOverNoise(dir_ + "damaged.png");
    // Done before the request, so the worker reads the file already damaged.
    damageTail(damaged);
    startDecoding(damaged);
    Texture* texture = own->addImage(damaged);
    ASSERT_NE(texture, nullptr) << "its header is sound";
    // The damage comes to light only when the pixels are needed: the texture was given out with
    // its size, and drawing it then leaves the window untouched.
    EXPECT_EQ(drawnOverWindow(texture), 0u) << "the window's black, not the picture";
    EXPECT_EQ(texture->sdl(), nullptr);
}

// Uses no fixture, as the prefetcher is built here without a director or a renderer.
TEST(ImagePrefetcher, ADamagedFileGivesNoImageAndAnUnrequestedOneIsNotWaitedFor) {
    std::string damaged = ::testing::TempDir() + "prefetch_damaged.png";
    {
        FILE* f = std::fopen(damaged.c_str(), "wb");
        // A valid eight-byte PNG signature followed by text where the first chunk should be, so
        // the file looks like a PNG but cannot be decoded. Binary mode keeps the signature's line
        // endings as written.
        std::fputs("\x89PNG\r\n\x1a\n not really", f);
        std::fclose(f);
    }
    ImagePrefetcher prefetcher;
    prefetcher.request(damaged);
    // The result has two layers: an empty optional means the path has no request to take, while a
    // null image inside it means the request was carried out and decoding failed.
    std::optional<std::unique_ptr<Image>> taken = prefetcher.take(damaged);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, nullptr);
    EXPECT_FALSE(prefetcher.take(damaged).has_value()) << "taken once";
    EXPECT_FALSE(prefetcher.take("/nowhere.png").has_value());
}

}  // namespace
