// Every asset the game names exists and loads with the libraries the game uses for it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AssetTestSupport.h"

namespace {

using asset_test::assetDir;
using asset_test::manifestEntries;
using asset_test::manifestWithSuffix;

std::string assetPath(const std::string& entry) {
    return (assetDir() / entry).string();
}

TEST(AssetManifest, EveryEntryExistsAndIsNotEmpty) {
    auto entries = manifestEntries();
    ASSERT_FALSE(entries.empty()) << "assets/manifest.txt is missing or empty";
    for (const auto& entry : entries) {
        // With an error code, file_size does not throw, so one missing file does not end the loop.
        // On failure it returns the largest value, so the size check passes and the file is
        // reported just as missing.
        std::error_code error;
        auto size = std::filesystem::file_size(assetDir() / entry, error);
        EXPECT_FALSE(error) << entry << " is missing";
        EXPECT_GT(size, 0u) << entry << " is empty";
    }
}

TEST(AssetImages, EveryPngDecodesAtASaneSize) {
    // IMG_Init returns the set of formats that are ready, so the result is masked to look at PNG
    // alone.
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    for (const auto& entry : manifestWithSuffix(".png")) {
        SDL_Surface* image = IMG_Load(assetPath(entry).c_str());
        // This has to stop the test, because the lines below read through the pointer.
        ASSERT_NE(image, nullptr) << entry << ": " << IMG_GetError();
        EXPECT_GE(image->w, 32) << entry;
        EXPECT_GE(image->h, 32) << entry;
        EXPECT_LE(image->w, 4096) << entry;
        EXPECT_LE(image->h, 4096) << entry;
        SDL_FreeSurface(image);
    }
    IMG_Quit();
}

TEST(AssetImages, BackgroundsCoverATallPhoneScreen) {
    // Full-screen pictures are cover-fitted; below 1280 x 2272 they would be blurred on phones.
    for (const auto& entry : manifestEntries()) {
        // rfind with position 0 can match only at the start, so this is a prefix test. The splash
        // picture is full-screen too but lacks the prefix.
        if (entry.rfind("background_", 0) != 0 && entry != "splash_kavo_back.png") continue;
        SDL_Surface* image = IMG_Load(assetPath(entry).c_str());
        ASSERT_NE(image, nullptr) << entry;
        EXPECT_GE(image->w, 1280) << entry;
        EXPECT_GE(image->h, 2272) << entry;
        SDL_FreeSurface(image);
    }
}

class AssetAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // Decoding needs no sound card: use the silent driver unless the caller chose one.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        // The device must be open before any sound is loaded, because the mixer converts samples
        // to the device's format while loading.
        ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    }
    // Shuts down in the reverse order of SetUp, since the mixer sits on top of SDL's audio.
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(AssetAudio, EverySoundEffectLoadsWithSamples) {
    auto sounds = manifestWithSuffix(".wav");
    for (const auto& mp3 : manifestWithSuffix(".mp3")) {
        // MP3 files starting with bgm_ are music and are checked as streams in the next test; the
        // rest are effects that get decoded whole.
        if (mp3.rfind("bgm_", 0) != 0) sounds.push_back(mp3);
    }
    ASSERT_FALSE(sounds.empty());
    for (const auto& entry : sounds) {
        // Despite its name, Mix_LoadWAV also reads the other formats the mixer supports, so the
        // MP3 effects go through the same call.
        Mix_Chunk* chunk = Mix_LoadWAV(assetPath(entry).c_str());
        ASSERT_NE(chunk, nullptr) << entry << ": " << Mix_GetError();
        EXPECT_GT(chunk->alen, 0u) << entry;
        Mix_FreeChunk(chunk);
    }
}

TEST_F(AssetAudio, BackgroundMusicIsALoopOfTwentyToFortySeconds) {
    auto tracks = manifestWithSuffix(".mp3");
    // Keeps the bgm_ files, the exact counterpart of the effects picked above, so each MP3 falls
    // under one of the two tests.
    std::erase_if(tracks, [](const std::string& name) { return name.rfind("bgm_", 0) != 0; });
    ASSERT_FALSE(tracks.empty());
    for (const auto& entry : tracks) {
        Mix_Music* music = Mix_LoadMUS(assetPath(entry).c_str());
        ASSERT_NE(music, nullptr) << entry << ": " << Mix_GetError();
        // The mixer returns a negative number when it can't tell the duration, and that fails the
        // lower bound below.
        double seconds = Mix_MusicDuration(music);
        EXPECT_GE(seconds, 20.0) << entry;
        EXPECT_LE(seconds, 40.0) << entry;
        Mix_FreeMusic(music);
    }
}

class AssetFonts : public ::testing::Test {
  protected:
    // A fatal failure here makes the framework skip the test body, so no font is opened without
    // the library running.
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    void TearDown() override { TTF_Quit(); }

    // Returns null on failure. The caller owns the font and must close it before TearDown shuts
    // the library down. The size of 32 does not matter for asking which glyphs exist.
    static TTF_Font* open(const std::string& entry) { return TTF_OpenFont(assetPath(entry).c_str(), 32); }
};

TEST_F(AssetFonts, EveryFontOpens) {
    auto fonts = manifestWithSuffix(".ttf");
    // Three is the number of different fonts in the language map of the next test; adding or
    // removing a font file means changing this count as well.
    ASSERT_EQ(fonts.size(), 3u);
    for (const auto& entry : fonts) {
        TTF_Font* font = open(entry);
        ASSERT_NE(font, nullptr) << entry << ": " << TTF_GetError();
        TTF_CloseFont(font);
    }
}

TEST_F(AssetFonts, EachLanguageFontHasAGlyphForEveryCharacterOfItsTable) {
    // The font each language's texts are drawn with; numbers always use the rounded Latin font.
    const std::map<std::string, std::string> fontOf = {{"en.lproj", "fonts/ArialRoundedBold.ttf"},
                                                       {"ja.lproj", "fonts/MTLmr3m.ttf"},
                                                       {"zh-Hans.lproj", "fonts/youyuan.ttf"},
                                                       {"zh-Hant.lproj", "fonts/youyuan.ttf"}};
    for (const auto& [folder, fontFile] : fontOf) {
        TTF_Font* font = open(fontFile);
        ASSERT_NE(font, nullptr) << fontFile;
        // The table is parsed by the same rules as the game's loader, so the check covers the
        // texts as loaded, without quotes and surrounding blanks.
        auto table =
            asset_test::parseStringTable(asset_test::readFile(assetDir() / folder / "Localizable.strings"));
        ASSERT_FALSE(table.empty()) << folder;
        for (const auto& [key, text] : table) {
            // Each character of the text is looked up, format marks such as % and d included. A
            // missing glyph is reported with folder, key and code point, and the loop goes on, so
            // one run lists all the gaps.
            for (auto cp : asset_test::codePoints(text)) {
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
                    << folder << " " << key << ": U+" << std::hex << cp;
            }
        }
        TTF_CloseFont(font);
    }
}

TEST_F(AssetFonts, ChineseFontCoversSimplifiedAndTraditionalCharacters) {
    // One font serves both Chinese folders, so it needs both forms of a character, such as 0x8bad
    // and 0x8a13 for the first pair.
    TTF_Font* font = open("fonts/youyuan.ttf");
    ASSERT_NE(font, nullptr);
    // Pairs that differ between the two scripts: simplified first, traditional second.
    for (std::uint32_t cp :
         {0x8bad, 0x8a13, 0x7ec3, 0x7df4, 0x8111, 0x8166, 0x4e13, 0x5c08, 0x8fd9, 0x9019}) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << "U+" << std::hex << cp;
    }
    TTF_CloseFont(font);
}

TEST_F(AssetFonts, NumberFontHasDigitsAndSigns) {
    TTF_Font* font = open("fonts/ArialRoundedBold.ttf");
    ASSERT_NE(font, nullptr);
    // These characters are plain ASCII, so each char equals its code point and can be passed
    // directly.
    for (char c : std::string("0123456789.:/%+-")) EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << c;
    TTF_CloseFont(font);
}

TEST(AssetParticles, StarBurstIsACompleteEmitterDescription) {
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(assetPath("particle_playall_star.plist").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* dict = document.FirstChildElement("plist");
    ASSERT_NE(dict, nullptr);
    dict = dict->FirstChildElement("dict");
    ASSERT_NE(dict, nullptr);
    std::map<std::string, std::string> values;
    // In a plist dict, keys and values are siblings in turn. Asking for the next sibling named
    // "key" skips the value, while asking without a name, as below, gives the value whatever its
    // type.
    for (auto* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const auto* value = key->NextSiblingElement();
        ASSERT_NE(value, nullptr) << key->GetText();
        // GetText returns null for an element without text, and building a std::string from null
        // is undefined, so an empty text is stored instead.
        values[key->GetText()] = value->GetText() ? value->GetText() : "";
    }
    for (const char* required :
         {"maxParticles", "duration", "emitterType", "particleLifespan", "angle", "angleVariance", "gravityx",
          "gravityy", "blendFuncSource", "blendFuncDestination", "startColorRed", "finishColorAlpha",
          "startParticleSize", "finishParticleSize", "textureFileName"}) {
        // This checks that the key is present, not that it has a value; the numbers that matter
        // are checked below.
        EXPECT_TRUE(values.count(required)) << required;
    }
    // For an absent key, operator[] gives an empty text and std::stoi throws, which fails the test
    // as well.
    EXPECT_GT(std::stoi(values["maxParticles"]), 0);
    EXPECT_GT(std::stod(values["particleLifespan"]), 0.0);
    // A burst, not an endless stream, so that the emitter can remove itself when done.
    EXPECT_GT(std::stod(values["duration"]), 0.0);
    // Being listed in the manifest puts the texture under the manifest test too, which checks that
    // the file exists and is not empty.
    EXPECT_TRUE(asset_test::manifestSet().count(values["textureFileName"])) << values["textureFileName"];
}

}  // namespace
