#pragma once
// Plays exercises on the headless driver the way a player does: a fresh store, the real assets and string
// tables, a recording host, and taps on what the screen shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "support/AppTestSupport.h"

class ExerciseFixture : public FreshStore {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        auto recording = std::make_unique<host::RecordingHost>();
        recorder = recording.get();
        host::setCurrentHost(std::move(recording));
        auto& files = engine::FileUtils::instance();
        files.setWritablePath(dir);  // the result screen opened at a game's end writes score.db here
        files.setSearchPaths({});
        files.setResourceRoot(std::getenv("KAVO_ASSET_DIR"));
        engine::DeviceLanguage::setOverride(language());
        resetLocalizedStringTable();
        ASSERT_TRUE(driver.createView());
        auto* director = engine::Director::getInstance();
        director->setContentScaleFactor(1280.f / director->getVisibleSize().width);
        SaveData::initFirstLaunch();
        director->runWithScene(engine::Scene::create());
    }
    void TearDown() override {
        host::setCurrentHost(nullptr);
        engine::DeviceLanguage::setOverride("");
        resetLocalizedStringTable();
    }
    virtual std::string language() const { return "en"; }

    /// Opens a screen with the fade and steps through the fade.
    void openAndFadeIn(ScreenId id) {
        ScreenCatalog::open(id);
        driver.stepSeconds(engine::Director::kTransitionSeconds);
    }
    /// The layer of the running scene, as the screen class T, or nullptr.
    template <class T>
    T* screen() const {
        auto* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    /// The visible node showing exactly `text` (labels), or nullptr.
    engine::Node* shownText(const std::string& text) const {
        for (engine::Node* n : driver.findAllByText(text))
            if (engine::HeadlessDriver::info(n).visible) return n;
        return nullptr;
    }
    std::string textOf(const std::string& name) const {
        engine::Node* n = driver.findByName(name);
        return n ? n->getDescriptionText() : std::string{};
    }
    int vibrations() const { return static_cast<int>(recorder->callsNamed("openDeviceVibration").size()); }
    float stored(int game) const { return SaveData::loadFloat(savekey::gameScore(game)); }

    engine::HeadlessDriver driver;
    host::RecordingHost* recorder = nullptr;
};
