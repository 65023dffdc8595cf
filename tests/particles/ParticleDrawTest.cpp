/*
 * Renders particle systems through the fixture's headless driver and checks what reaches the
 * frame: draw calls, the number of particles drawn, the colours and spread of a burst, and that
 * damaged descriptions still run. Each test builds a system, adds it to the running scene, steps
 * the driver, then asks the system, the Director or a PNG of the frame for results. Tests that
 * read drawing figures have to switch on drawing of every frame before they step. Loops empty the
 * scene on each pass, so one case cannot add to the next one's figures.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <iostream>
#include <random>
#include <string>

#include "ParticleFixture.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"

using namespace engine;

namespace {

class Drawing : public ParticleFixture {
  protected:
    /// The frame's pixels, read back through a PNG written at `path`.
    SDL_Surface* frame(const std::string& path) {
        // Non-fatal, because ASSERT_ macros do not compile in a function that returns a value; the
        // caller checks the surface it gets.
        EXPECT_TRUE(driver.writePng(path));
        SDL_Surface* loaded = IMG_Load(path.c_str());
        // Gives four bytes per pixel in the memory order R, G, B, A, which pixel() relies on. The
        // caller owns the result and frees it.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        return rgba;
    }

    /// The pixel at a window point (y up).
    static SDL_Color pixel(SDL_Surface* s, int x, int y) {
        // Rows are stored from the top, so y is flipped: in a surface 960 high, y = 480 reads row
        // 479. Rows lie `pitch` bytes apart, which can be more than w * 4. Nothing is
        // range-checked, so the point must lie inside the surface.
        const auto* p = static_cast<const uint8_t*>(s->pixels) + (s->h - 1 - y) * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(Drawing, AllParticlesOfASystemTakeOneDrawCall) {
    driver.drawEveryFrame(true);  // the figures below are taken while drawing
    for (BlendMode blend : {BlendMode::Normal, BlendMode::Additive}) {
        ParticleDescription d;
        // 300 particles over a life of 2 s make 150 per second, so about 150 are alive after the
        // one second below, well over the 100 required.
        d.totalParticles = 300;
        d.life = 2;
        d.angleVar = 180;
        d.startSpinVar = 90;
        d.blend = blend;
        ParticleSystem* system = ParticleSystem::createWithDescription(d);
        system->setPosition(270, 480);
        scene->addChild(system);
        driver.stepSeconds(1);
        ASSERT_GT(system->getParticleCount(), 100);
        EXPECT_EQ(Director::getInstance()->getDrawCalls(), 1);
        system->removeFromParent();
    }
}

TEST_F(Drawing, HugeOverlappingParticlesAreCutAtTheFillBudgetAndOffScreenOnesSkipped) {
    driver.drawEveryFrame(true);  // the figures below are taken while drawing
    struct Case {
        const char* name;
        float size;
        Vec2 position;
        bool expectAllDrawn;
    };
    // A 1024-unit particle in the middle covers the whole 540 x 960 window, so 400 of them would
    // fill it 400 times over.
    const Case cases[] = {
        {"small, on screen", 20, {270, 480}, true},
        {"screen-sized", 1024, {270, 480}, false},
        {"far off screen", 20, {-5000, 480}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleDescription d;
        d.totalParticles = 400;
        d.life = 10;
        // Without speed the particles stay stacked on the emitter, so they overlap completely and
        // share its visibility.
        d.speed = 0;
        d.startSize = c.size;
        ParticleSystem* system = ParticleSystem::createWithDescription(d);
        // That is 400 per frame, enough to reach the total within two steps. The rate from total /
        // life, 40 per second, would have emitted one or two by then.
        system->setEmissionRate(400 * 60);
        system->setPosition(c.position);
        scene->addChild(system);
        driver.step(2);
        // All 400 must be alive first, or a low drawn count could simply mean that few were
        // emitted.
        ASSERT_EQ(system->getParticleCount(), 400);
        if (c.expectAllDrawn) {
            EXPECT_EQ(system->getDrawnParticleCount(), 400);
        } else {
            EXPECT_LT(system->getDrawnParticleCount(), 100);
        }
        system->removeFromParent();
    }
}

TEST_F(Drawing, AStarBurstLooksLikeABurst) {
    // Settings of the game's star burst: gold stars flung in every direction, fading out.
    ParticleSystem* system = ParticleSystem::create(
        writeFile("burst.plist", plistText({{"maxParticles", real(240)},
                                            {"duration", real(0.1)},
                                            {"particleLifespan", real(0.8)},
                                            {"particleLifespanVariance", real(0.2)},
                                            {"angle", real(90)},
                                            {"angleVariance", real(180)},
                                            {"rotationStartVariance", real(180)},
                                            {"blendFuncSource", "<integer>770</integer>"},
                                            {"blendFuncDestination", "<integer>1</integer>"},
                                            {"textureFileName", "<string>particle_star.png</string>"}})));
    ASSERT_NE(system, nullptr);
    // 540 / 1280 is about 0.42: a size of 64 becomes 27, a speed of 320 becomes 135 and its
    // variance of 80 becomes 33.75.
    const float scale = 540.f / 1280;
    system->setStartSize(64 * scale);
    system->setStartSizeVar(16 * scale);
    system->setEndSize(ParticleDescription::kEndSizeEqualsStartSize);
    system->setEndSizeVar(0);
    system->setPosition(270, 480);
    system->setSpeed(320 * scale);
    system->setSpeedVar(80 * scale);
    system->setStartColor({0.988f, 0.784f, 0.361f, 1});
    system->setStartColorVar({0, 0, 0, 0});
    // Only alpha differs from the start colour, so the stars fade without changing hue and the
    // colour order checked below holds at any age.
    system->setEndColor({0.988f, 0.784f, 0.361f, 0});
    system->setEndColorVar({0, 0, 0, 0});
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    driver.stepSeconds(0.3f);
    // The file's 240 particles over 0.8 s make 300 per second, so the 0.1 s of emission yields
    // about 30. The shortest life, 0.6 s, is not over yet.
    ASSERT_GT(system->getParticleCount(), 15);

    std::string path = ::testing::TempDir() + "particles_star_burst.png";
    SDL_Surface* image = frame(path);
    ASSERT_NE(image, nullptr);
    // Gold dots on a ring around the centre, none far away, the centre itself already empty.
    int gold = 0, far = 0;
    for (int y = 0; y < image->h; y += 2)
        for (int x = 0; x < image->w; x += 2) {
            SDL_Color c = pixel(image, x, y);
            // Skips the background and the faintest pixels, leaving those bright enough to judge
            // by colour.
            if (c.r < 60) continue;
            EXPECT_GE(c.r, c.g) << "gold has more red than green";
            EXPECT_GE(c.g, c.b) << "and more green than blue";
            // The fastest stars have gone (135 + 33.75) * 0.3, about 51 units, and the largest
            // reach some 24 past their middle, so 120 leaves ample room.
            float distance = Vec2(x - 270.f, y - 480.f).length();
            (distance < 120 ? gold : far) += 1;
        }
    EXPECT_GT(gold, 100);
    EXPECT_EQ(far, 0);
    // The last stars were born at about 0.1 s, so even the slowest, at about 101 units per second,
    // are some 20 units away by now.
    SDL_Color centre = pixel(image, 270, 480);
    EXPECT_LT(centre.r, 60) << "the burst has moved away from its centre";
    SDL_FreeSurface(image);
    std::cout << "burst frame: " << path << "\n";

    // 1.5 s in total outlasts 0.1 s of emission plus the longest life of 1 s. The pointer `system`
    // must not be used after this, since leaving the scene can free it.
    driver.stepSeconds(1.2f);
    EXPECT_EQ(scene->getChildrenCount(), 0u) << "the burst removes itself";
}

TEST_F(Drawing, RandomlyDamagedFilesNeverCrashASystem) {
    const std::string good = plistText({{"maxParticles", real(500)},
                                        {"duration", real(0.5)},
                                        {"emitterType", "<real>0</real>"},
                                        {"particleLifespan", real(0.4)},
                                        {"angleVariance", real(180)},
                                        {"speed", real(300)},
                                        {"gravityy", real(-100)},
                                        {"radialAcceleration", real(20)},
                                        {"tangentialAcceleration", real(30)},
                                        {"startParticleSize", real(20)},
                                        {"finishParticleSize", real(2)},
                                        {"maxRadius", real(80)},
                                        {"rotatePerSecond", real(180)},
                                        {"blendFuncDestination", "<integer>1</integer>"}});
    // The fixed seed gives the same numbers on each run, so a failing round can be repeated.
    std::mt19937 rng(77);
    const char* tokens[] = {"nan", "1e38", "-1e38", "-1", "0", "1", "10000", "x"};
    for (int i = 0; i < 100; ++i) {
        std::string text = good;
        for (int m = 0; m < 4; ++m) {
            // The search starts at a random offset; when no number follows it, this change is
            // skipped.
            size_t at = text.find("<real>", rng() % text.size());
            if (at == std::string::npos) continue;
            size_t end = text.find("</real>", at);
            // 6 is the length of "<real>", so only the text between the tags is replaced. The
            // closing tag is there to be found because the tokens contain no tags and the text is
            // cut only after this loop.
            text.replace(at + 6, end - at - 6, tokens[rng() % std::size(tokens)]);
        }
        // About one text in four is cut to a random length, which can be zero.
        if (rng() % 4 == 0) text.resize(rng() % text.size());
        // Held here too: a system that finishes at once removes itself before the checks below.
        RefPtr<ParticleSystem> system = ParticleSystem::create(writeFile("fuzz.plist", text));
        ASSERT_NE(system, nullptr);
        system->setPosition(static_cast<float>(rng() % 540), static_cast<float>(rng() % 960));
        system->setAutoRemoveOnFinish(rng() % 2 == 0);
        scene->addChild(system.get());
        driver.step(4);
        ASSERT_LE(system->getParticleCount(), system->getTotalParticles()) << text;
        scene->removeAllChildren();
    }
}

}  // namespace
