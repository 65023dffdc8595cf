/*
 * Creates particle systems from description files and from code, and checks the resulting values,
 * emission rate and texture. Most tests write a file into the fixture's folder, pass its path to
 * ParticleSystem::create and compare the getters with what the file should give. Damaged input is
 * driven by a table: each entry starts from a default description and changes just the fields that
 * should differ, so it also states that the remaining fields keep their defaults. The table test
 * also runs its systems for some frames, while the others inspect them right after creation.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <functional>
#include <string>

#include "ParticleFixture.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

using Loading = ParticleFixture;

// A null expectedChange means that the loaded description has to equal the defaults in full.
struct DamagedFile {
    const char* name;
    std::string bytes;
    std::function<void(ParticleDescription&)> expectedChange;  ///< what differs from the defaults
};

// Repeatable noise: 7919 is odd, so any 256 consecutive steps produce each byte value once, zero
// bytes included. The first two bytes are 13 and 7932 % 256 = 252.
std::string binaryGarbage() {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 256));
    return bytes;
}

// Properly closed tags, but 5000 levels deep, which puts a reader that recurses once per level to
// the test.
std::string deeplyNested() {
    std::string open, close;
    for (int i = 0; i < 5000; ++i) {
        open += "<dict>";
        close += "</dict>";
    }
    return "<plist>" + open + close + "</plist>";
}

// Has to stay above the table, which reads it during static initialisation; within one source file
// that runs in order of definition.
const std::string kGood = plistText({{"maxParticles", real(80)}, {"speed", real(33)}});

const DamagedFile kDamagedFiles[] = {
    {"truncated XML", kGood.substr(0, kGood.size() / 2), nullptr},
    {"not XML", "maxParticles = 80; speed = 33", nullptr},
    {"empty file", "", nullptr},
    {"empty dict", plistText({}), nullptr},
    {"no dict", "<plist version=\"1.0\"><array><real>1</real></array></plist>", nullptr},
    {"binary garbage", binaryGarbage(), nullptr},
    {"deep nesting", deeplyNested(), nullptr},
    {"text where numbers belong",
     plistText({{"maxParticles", "<string>many</string>"},
                {"speed", "<true/>"},
                {"angle", "<dict><key>a</key><real>1</real></dict>"},
                {"particleLifespan", "<real>1.5 seconds</real>"},
                {"textureFileName", "<real>3</real>"}}),
     nullptr},
    {"NaN and infinities",
     plistText({{"speed", "<real>nan</real>"},
                {"angle", "<real>inf</real>"},
                {"gravityy", "<real>-inf</real>"},
                {"particleLifespan", "<real>1e400</real>"},
                {"startColorRed", "<real>NaN</real>"}}),
     nullptr},
    {"negative counts and times",
     plistText({{"maxParticles", real(-5)}, {"duration", real(-7)}, {"particleLifespan", real(-3)}}),
     [](ParticleDescription& d) { d.life = 0; }},
    {"enormous count",
     plistText({{"maxParticles", real(1e12)}, {"duration", real(1e9)}, {"startColorGreen", real(40)}}),
     [](ParticleDescription& d) {
         // Readable numbers beyond a limit are held at the limit instead of falling back to the
         // default: 1e12 particles end at the cap and a green of 40 at 1.
         d.totalParticles = ParticleDescription::kMaxTotalParticles;
         d.duration = ParticleDescription::kMaxSeconds;
         d.startColor.g = 1;
     }},
    {"enormous size", plistText({{"maxParticles", real(5)}, {"startParticleSize", real(1e9)}}),
     [](ParticleDescription& d) {
         // The count is within range and passes unchanged; only the size of 1e9 is held, at 1024.
         d.totalParticles = 5;
         d.startSize = 1024;
     }},
    {"keys without values and values without keys",
     "<plist><dict><real>4</real><key>speed</key><key>angle</key><real>12</real><key>maxParticles</key>"
     "</dict></plist>",
     [](ParticleDescription& d) { d.angle = 12; }},
    {"unknown emitter type and texture",
     plistText({{"emitterType", real(7)}, {"textureFileName", "<string>no-such-image.png</string>"}}),
     [](ParticleDescription& d) { d.textureFileName = "no-such-image.png"; }},
};

TEST_F(Loading, DamagedFilesLoadWithDefaultsAndRun) {
    for (const DamagedFile& c : kDamagedFiles) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same path, so the test depends on create() reading the file
        // anew each time.
        ParticleSystem* system = ParticleSystem::create(writeFile("damaged.plist", c.bytes));
        ASSERT_NE(system, nullptr);
        ParticleDescription expected;
        // Calling an empty std::function throws, so entries without a change have to be skipped.
        if (c.expectedChange) c.expectedChange(expected);
        EXPECT_TRUE(system->getDescription() == expected);
        system->setPosition(270, 480);
        scene->addChild(system);
        // Runs the system as well, since a bad value could pass the comparison above and do harm
        // only once particles are emitted and moved.
        driver.step(20);
        EXPECT_LE(system->getParticleCount(), system->getTotalParticles());
        EXPECT_NE(system->getTexture(), nullptr) << "falls back to the generated dot";
        system->removeFromParent();
    }
}

// Null is the answer for a path that cannot be read as a file; a readable file with useless
// content still gives a system, as the table test requires.
TEST_F(Loading, FilesThatCannotBeReadGiveNothing) {
    EXPECT_EQ(ParticleSystem::create(dir + "missing.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create(dir), nullptr) << "a folder is not a file";
    EXPECT_EQ(ParticleSystem::create(""), nullptr);
}

TEST_F(Loading, TheTextureIsFoundNextToTheFile) {
    // 8 pixels wide, unlike the 32 of the generated dot, so the width checked at the end tells
    // which of the two was used.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, 255, 0, 0, 255));
    // The image has to exist before the system is created, because its texture is checked straight
    // after that.
    ASSERT_EQ(IMG_SavePNG(image, (dir + "spark.png").c_str()), 0);
    SDL_FreeSurface(image);

    ParticleSystem* system = ParticleSystem::create(
        writeFile("spark.plist", plistText({{"textureFileName", "<string>spark.png</string>"}})));
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    // The file gives a bare name; the cache key is that name joined to the folder of the
    // description file.
    EXPECT_EQ(system->getTexture(),
              Director::getInstance()->getTextureCache().getTextureForKey(dir + "spark.png"));
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 8);
}

// One system names an image that does not exist and the other names none. Comparing pointers shows
// that they share one texture object and not two equal copies.
TEST_F(Loading, AMissingTextureFallsBackToASharedSoftDot) {
    ParticleSystem* a = ParticleSystem::create(
        writeFile("a.plist", plistText({{"textureFileName", "<string>gone.png</string>"}})));
    ParticleSystem* b = ParticleSystem::createWithTotalParticles(10);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture()) << "every system without an image shares one dot";
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 32);
}

TEST_F(Loading, TotalParticlesComeFromTheFileAndSetTheEmissionRate) {
    ParticleSystem* system = ParticleSystem::create(
        writeFile("rate.plist", plistText({{"maxParticles", real(120)}, {"particleLifespan", real(2)}})));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 120);
    // 120 particles / 2 s of life = 60 per second, which keeps the total alive in steady emission.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 60);
}

TEST_F(Loading, CodeBuiltSystemsCapTheirSize) {
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(250)->getTotalParticles(), 250);
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(1 << 30)->getTotalParticles(),
              ParticleDescription::kMaxTotalParticles);
    // Here a negative total becomes 0, whereas the table above expects a negative maxParticles in
    // a file to leave the default.
    EXPECT_EQ(ParticleSystem::createWithTotalParticles(-9)->getTotalParticles(), 0);
}

}  // namespace
