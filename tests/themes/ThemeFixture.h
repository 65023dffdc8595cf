#pragma once
// Drives the gallery and the roulette on the headless driver with the real assets, string tables and settings
// store of a fresh directory, and a random source that the test chooses.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "menus/MainGetTheme.h"
#include "menus/MainTheme.h"
#include "support/MenuFixture.h"
#include "support/TestDirs.h"

class ThemeFixture : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        SaveData::initFirstLaunch();
        // The smallest draw: every roulette interval is 0.05 s, every ray starts at 0 and sweeps -90.
        UtilitiesFunc::setRandomSourceForTests([] { return uint32_t{0}; });
    }
    void TearDown() override {
        UtilitiesFunc::setRandomSourceForTests(nullptr);
        MenuFixture::TearDown();
    }

    /// Stores a theme string, the theme in use and the balance.
    static void storeThemes(const std::string& data, int current, int stars) {
        SaveData::saveString(savekey::kThemeData, data);
        SaveData::saveInt(savekey::kThemeCurrent, current);
        SaveData::saveInt(savekey::kAllStars, stars);
    }
    MainTheme* openGallery() {
        openAndFadeIn(ScreenId::Theme);
        return screen<MainTheme>();
    }
    MainGetTheme* openRoulette() {
        openAndFadeIn(ScreenId::GetTheme);
        return screen<MainGetTheme>();
    }

    /// The node of `name` carrying tag `index` (tiles, check marks and locks carry their theme's index).
    engine::Node* tagged(const std::string& name, int index) const {
        for (engine::Node* n : driver.findAllByName(name))
            if (n->getTag() == index) return n;
        return nullptr;
    }
    bool taggedShown(const std::string& name, int index) const {
        engine::Node* n = tagged(name, index);
        return n && n->isVisible();
    }
    static engine::Texture* textureOf(const std::string& image) {
        return engine::Director::getInstance()->getTextureCache().addImage(image);
    }
    /// True when some sprite of the running scene shows `image`.
    bool sceneShows(const std::string& image) const {
        engine::Texture* texture = textureOf(image);
        auto* scene = engine::Director::getInstance()->getRunningScene();
        return texture && scene && shows(scene, texture);
    }
    static bool shows(engine::Node* node, engine::Texture* texture) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (sprite && sprite->getTexture() == texture) return true;
        for (engine::Node* child : node->getChildren())
            if (shows(child, texture)) return true;
        return false;
    }
    bool tileShows(const std::string& image) const {
        auto* tile = dynamic_cast<engine::Sprite*>(driver.findByName("rouletteTile"));
        return tile && tile->getTexture() == textureOf(image);
    }
    static std::string screenshotDir() { return pictureDir(); }
};
