/*
 * Checks how the plist text of a particle effect becomes settings, and how bad values are brought
 * back into range. One full set of entries is parsed and compared field by field, and its text is
 * also the starting point for the random damage at the end. Small tables in between vary a single
 * aspect, such as the way a number is written, the blend factors or the texture name. The repair
 * is also tested directly on a description filled with bad values. That test and the random one
 * share a check that a second repair would change nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ParticleFixture.h"
#include "engine/ParticleDescription.h"

using engine::BlendMode;
using engine::EmitterMode;
using engine::ParticleDescription;
using engine::PositionType;

namespace {

/// A description as an editor writes it, every key with a value of its own.
std::vector<PlistEntry> fullEntries() {
    // The numbers come in both real and integer elements, and the particle count is a real
    // although it ends up as a whole number. No test reads back textureImageData or configName;
    // they are here so that the parser has to get past them.
    return {
        {"maxParticles", "<real>321</real>"},
        {"duration", real(2.5)},
        {"emitterType", "<real>1</real>"},
        {"positionType", "<integer>1</integer>"},
        {"particleLifespan", real(1.25)},
        {"particleLifespanVariance", real(0.5)},
        {"angle", real(45)},
        {"angleVariance", real(30)},
        {"speed", real(210)},
        {"speedVariance", real(20)},
        {"gravityx", real(3)},
        {"gravityy", real(-98)},
        {"radialAcceleration", real(7)},
        {"radialAccelVariance", real(8)},
        {"tangentialAcceleration", real(9)},
        {"tangentialAccelVariance", real(10)},
        {"sourcePositionVariancex", real(11)},
        {"sourcePositionVariancey", real(12)},
        {"startParticleSize", real(40)},
        {"startParticleSizeVariance", real(4)},
        {"finishParticleSize", real(6)},
        {"finishParticleSizeVariance", real(2)},
        {"rotationStart", real(15)},
        {"rotationStartVariance", real(16)},
        {"rotationEnd", real(17)},
        {"rotationEndVariance", real(18)},
        {"startColorRed", real(0.1)},
        {"startColorGreen", real(0.2)},
        {"startColorBlue", real(0.3)},
        {"startColorAlpha", real(0.4)},
        {"startColorVarianceRed", real(0.05)},
        {"startColorVarianceGreen", real(0.06)},
        {"startColorVarianceBlue", real(0.07)},
        {"startColorVarianceAlpha", real(0.08)},
        {"finishColorRed", real(0.5)},
        {"finishColorGreen", real(0.6)},
        {"finishColorBlue", real(0.7)},
        {"finishColorAlpha", real(0.8)},
        {"finishColorVarianceRed", real(0.01)},
        {"finishColorVarianceGreen", real(0.02)},
        {"finishColorVarianceBlue", real(0.03)},
        {"finishColorVarianceAlpha", real(0.04)},
        {"blendFuncSource", "<integer>770</integer>"},
        {"blendFuncDestination", "<integer>1</integer>"},
        {"maxRadius", real(150)},
        {"maxRadiusVariance", real(15)},
        {"minRadius", real(5)},
        {"minRadiusVariance", real(1)},
        {"rotatePerSecond", real(90)},
        {"rotatePerSecondVariance", real(9)},
        {"textureFileName", "<string>sparkle.png</string>"},
        {"textureImageData", "<string>H4sIAAAAAAAAA2NgYGAAAAAGAAEAAAA=</string>"},
        {"configName", "<string>unused by the engine</string>"},
    };
}

// Compares channel by channel with a small tolerance, and without stopping at the first mismatch,
// so one failing run shows every channel that is off.
void expectColor(const engine::Color4F& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

TEST(ParticleDescription, EveryKeyOfAGoodFileLands) {
    ParticleDescription d = ParticleDescription::parsePlist(plistText(fullEntries()));
    EXPECT_EQ(d.totalParticles, 321);
    EXPECT_FLOAT_EQ(d.duration, 2.5f);
    // The emitter type 1 selects the radius mode, and the position type 1 on the next line the
    // relative one.
    EXPECT_EQ(d.mode, EmitterMode::Radius);
    EXPECT_EQ(d.positionType, PositionType::Relative);
    EXPECT_FLOAT_EQ(d.life, 1.25f);
    EXPECT_FLOAT_EQ(d.lifeVar, 0.5f);
    EXPECT_FLOAT_EQ(d.angle, 45);
    EXPECT_FLOAT_EQ(d.angleVar, 30);
    EXPECT_FLOAT_EQ(d.speed, 210);
    EXPECT_FLOAT_EQ(d.speedVar, 20);
    EXPECT_FLOAT_EQ(d.gravity.x, 3);
    EXPECT_FLOAT_EQ(d.gravity.y, -98);
    EXPECT_FLOAT_EQ(d.radialAccel, 7);
    EXPECT_FLOAT_EQ(d.radialAccelVar, 8);
    EXPECT_FLOAT_EQ(d.tangentialAccel, 9);
    EXPECT_FLOAT_EQ(d.tangentialAccelVar, 10);
    EXPECT_FLOAT_EQ(d.posVar.x, 11);
    EXPECT_FLOAT_EQ(d.posVar.y, 12);
    EXPECT_FLOAT_EQ(d.startSize, 40);
    EXPECT_FLOAT_EQ(d.startSizeVar, 4);
    EXPECT_FLOAT_EQ(d.endSize, 6);
    EXPECT_FLOAT_EQ(d.endSizeVar, 2);
    EXPECT_FLOAT_EQ(d.startSpin, 15);
    EXPECT_FLOAT_EQ(d.startSpinVar, 16);
    EXPECT_FLOAT_EQ(d.endSpin, 17);
    EXPECT_FLOAT_EQ(d.endSpinVar, 18);
    expectColor(d.startColor, 0.1f, 0.2f, 0.3f, 0.4f);
    expectColor(d.startColorVar, 0.05f, 0.06f, 0.07f, 0.08f);
    expectColor(d.endColor, 0.5f, 0.6f, 0.7f, 0.8f);
    expectColor(d.endColorVar, 0.01f, 0.02f, 0.03f, 0.04f);
    EXPECT_EQ(d.blend, BlendMode::Additive);
    // The names differ between file and settings: maxRadius is where a particle starts and
    // minRadius where it ends.
    EXPECT_FLOAT_EQ(d.startRadius, 150);
    EXPECT_FLOAT_EQ(d.startRadiusVar, 15);
    EXPECT_FLOAT_EQ(d.endRadius, 5);
    EXPECT_FLOAT_EQ(d.endRadiusVar, 1);
    EXPECT_FLOAT_EQ(d.rotatePerSecond, 90);
    EXPECT_FLOAT_EQ(d.rotatePerSecondVar, 9);
    EXPECT_EQ(d.textureFileName, "sparkle.png");
}

TEST(ParticleDescription, NumbersAreReadFromEveryNumericFormEditorsWrite) {
    struct Case {
        std::string value;
        float expected;
    };
    // Besides plain numbers the table covers spaces around the value, a leading plus, an exponent
    // (1.5e2 is 150) and a number inside a string element.
    const Case cases[] = {
        {"<real>12.5</real>", 12.5f},  {"<integer>12</integer>", 12.f}, {"<real> 7 </real>", 7.f},
        {"<real>+3</real>", 3.f},      {"<real>-4.5</real>", -4.5f},    {"<string>8</string>", 8.f},
        {"<real>1.5e2</real>", 150.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The angle is the only key in this text, so the parser must also cope with a file that
        // leaves out all the others.
        ParticleDescription d = ParticleDescription::parsePlist(plistText({{"angle", c.value}}));
        EXPECT_FLOAT_EQ(d.angle, c.expected);
    }
}

TEST(ParticleDescription, TheDestinationFactorChoosesTheBlendMode) {
    struct Case {
        int source, destination;
        BlendMode expected;
    };
    // Each destination is paired with both sources. The result follows the destination alone: 771
    // gives Normal and 1 gives Additive, whether the source is 770 or 1.
    const Case cases[] = {
        {770, 771, BlendMode::Normal},
        {1, 771, BlendMode::Normal},
        {770, 1, BlendMode::Additive},
        {1, 1, BlendMode::Additive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + "/" + std::to_string(c.destination));
        ParticleDescription d = ParticleDescription::parsePlist(plistText(
            {{"blendFuncSource", "<integer>" + std::to_string(c.source) + "</integer>"},
             {"blendFuncDestination", "<integer>" + std::to_string(c.destination) + "</integer>"}}));
        EXPECT_EQ(d.blend, c.expected);
    }
}

TEST(ParticleDescription, TextureNamesThatLeaveTheFolderAreDropped) {
    struct Case {
        std::string name;
        std::string expected;
    };
    // A subfolder is kept, but a name is dropped when it climbs out, even after first going down
    // as in images/../../star.png. Absolute paths, a drive letter with a backslash and the 304
    // character name are dropped too. Dropped means that the name ends up empty; the rest of the
    // description is still there.
    const Case cases[] = {
        {"star.png", "star.png"}, {"images/star.png", "images/star.png"},
        {"../star.png", ""},      {"images/../../star.png", ""},
        {"/etc/passwd", ""},      {"..", ""},
        {"c:\\star.png", ""},     {std::string(300, 'a') + ".png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleDescription d = ParticleDescription::parsePlist(
            plistText({{"textureFileName", "<string>" + c.name + "</string>"}}));
        EXPECT_EQ(d.textureFileName, c.expected);
    }
}

/// True when no setting is NaN, infinite or out of its range: sanitising again changes nothing.
bool isClean(const ParticleDescription& d) {
    ParticleDescription again = d;
    again.sanitize();
    // A second repair that changes nothing would also pass a value that sanitize overlooks. The
    // count, the life and the duration are therefore held against their limits here as well.
    return again == d && d.totalParticles >= 0 &&
           d.totalParticles <= ParticleDescription::kMaxTotalParticles && std::isfinite(d.life) &&
           d.life >= 0 && d.life <= ParticleDescription::kMaxSeconds &&
           (d.duration == ParticleDescription::kDurationForever ||
            (d.duration >= 0 && d.duration <= ParticleDescription::kMaxSeconds));
}

TEST(ParticleDescription, SanitizeRepairsEveryKindOfBadValue) {
    ParticleDescription d;
    d.totalParticles = -4;
    d.duration = -0.5f;
    d.life = NAN;
    d.speed = INFINITY;
    d.gravity = {-INFINITY, 1e30f};
    d.startSize = 1e9f;
    d.endSize = -3;
    d.startColor = {2, -1, NAN, 0.5f};
    d.textureFileName = "../../x.png";
    d.sanitize();
    // A fresh description supplies the expected values wherever a setting that is not finite must
    // fall back to its default.
    const ParticleDescription defaults;
    EXPECT_EQ(d.totalParticles, 0);
    // Repairs differ by the kind of value. A negative duration turns into forever and a negative
    // end size into "same as the start size", while a start size of 1e9 is cut to 1024.
    EXPECT_EQ(d.duration, ParticleDescription::kDurationForever);
    EXPECT_EQ(d.life, defaults.life);
    EXPECT_EQ(d.speed, defaults.speed);
    EXPECT_EQ(d.gravity.x, defaults.gravity.x);
    // The x of minus infinity goes back to the default, but 1e30 is finite and is only limited.
    // The test asks for the sign and a finite value, not for the limit itself.
    EXPECT_GT(d.gravity.y, 0);
    EXPECT_TRUE(std::isfinite(d.gravity.y));
    EXPECT_EQ(d.startSize, 1024);
    EXPECT_EQ(d.endSize, ParticleDescription::kEndSizeEqualsStartSize);
    // Each channel is repaired alone: 2 becomes 1, -1 becomes 0, NaN takes the default blue, and
    // the valid 0.5 stays.
    expectColor(d.startColor, 1, 0, defaults.startColor.b, 0.5f);
    EXPECT_EQ(d.textureFileName, "");
    EXPECT_TRUE(isClean(d));
}

/// Replaces, deletes, duplicates or inserts bytes, or swaps a number for a hostile token.
std::string mutate(std::string text, std::mt19937& rng) {
    static const char* kTokens[] = {"nan",   "inf",  "-inf",        "1e39", "-1e39",   "-1",
                                    "abc",   "",     "99999999999", "<",    "</dict>", "<dict>",
                                    "&amp;", "0x10", "1e-45",       "-0"};
    // Gives an index from 0 to n - 1. It must not be called with 0, since n - 1 would then wrap
    // round to the largest size; this is why the text passed in may never be empty.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    switch (pick(6)) {
        case 0: {  // a number becomes a token
            // The search starts at a random place, so any of the numbers can be hit. Past the last
            // one nothing is found and the text stays as it is.
            size_t at = text.find("<real>", pick(text.size()));
            if (at != std::string::npos) {
                size_t end = text.find("</real>", at);
                // The 6 is the length of the opening tag. In <real>45</real> the closing tag
                // starts 8 after the opening one, so 8 - 6 = 2 characters are replaced.
                if (end != std::string::npos)
                    text.replace(at + 6, end - at - 6, kTokens[pick(std::size(kTokens))]);
            }
            break;
        }
        case 1:
            // Removes up to 63 characters; erase stops at the end of the text by itself.
            text.erase(pick(text.size()), pick(64));
            break;
        case 2: {
            size_t at = pick(text.size());
            // Copies up to 127 characters to another place, which can repeat keys or leave tags
            // unbalanced. The piece is a string of its own, so the insertion cannot disturb it.
            text.insert(pick(text.size()), text.substr(at, pick(128)));
            break;
        }
        case 3:
            // Any byte value can be written, including zero and bytes that are not valid UTF-8.
            for (int i = 0; i < 8; ++i) text[pick(text.size())] = static_cast<char>(pick(256));
            break;
        case 4:
            // Cuts the text off at a random length, possibly down to nothing.
            text.resize(pick(text.size()));
            break;
        default:
            text.insert(pick(text.size()), kTokens[pick(std::size(kTokens))]);
            break;
    }
    // Keeps the promise that pick needs: the next round again gets at least one character.
    return text.empty() ? std::string("<") : text;
}

TEST(ParticleDescription, RandomMutationsOfAGoodFileAlwaysParseToCleanSettings) {
    // The fixed seed repeats the same damage from run to run, though another standard library may
    // draw other numbers from the same seed.
    std::mt19937 rng(20240611);
    const std::string good = plistText(fullEntries());
    int differing = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = good;
        // One to four rounds of damage, each working on the result of the one before.
        for (int m = 0, n = 1 + static_cast<int>(rng() % 4); m < n; ++m) text = mutate(text, rng);
        ParticleDescription d = ParticleDescription::parsePlist(text);
        // Stops at the first failure and prints the whole text, so that the input can be turned
        // into a test of its own.
        ASSERT_TRUE(isClean(d)) << "iteration " << i << "\n" << text;
        // Counts the texts whose settings differ from those of the undamaged file. Without this
        // the test would also pass if the damage never had any effect.
        if (!(d == ParticleDescription::parsePlist(good))) ++differing;
    }
    EXPECT_GT(differing, 0) << "the mutations never reached the parser";
}

}  // namespace
