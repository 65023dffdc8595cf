#pragma once
// Drives the splash and the main menu on the headless driver from a fresh writable directory of the test's
// own: the real assets and string tables, the settings store, score.db and screenshot.jpg all in that
// directory, and a recording host (or the desktop host, whose schedule file is then read back).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "menus/MainMenu.h"
#include "support/AppTestSupport.h"
#include "ui/UtilitiesFunc.h"

class MenuFixture : public FreshStore {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        auto& files = engine::FileUtils::instance();
        files.setWritablePath(dir);
        files.setSearchPaths({});
        files.setResourceRoot(std::getenv("KAVO_ASSET_DIR"));
        useRecordingHost();
        engine::DeviceLanguage::setOverride(language());
        resetLocalizedStringTable();
        ASSERT_TRUE(driver.createView());
        auto* director = engine::Director::getInstance();
        director->setContentScaleFactor(1280.f / director->getVisibleSize().width);
        director->runWithScene(engine::Scene::create());
    }
    void TearDown() override {
        // A reminder worker still posting would use the host destroyed below.
        EXPECT_TRUE(UtilitiesFunc::waitForNotificationWorkers(10000));
        host::setCurrentHost(nullptr);
        engine::DeviceLanguage::setOverride("");
        resetLocalizedStringTable();
    }
    virtual std::string language() const { return "en"; }

    void useRecordingHost() {
        auto recording = std::make_unique<host::RecordingHost>();
        recorder = recording.get();
        desktop = nullptr;
        host::setCurrentHost(std::move(recording));
    }
    /// The desktop host on the test's directory; the recorder is gone from then on.
    void useDesktopHost() {
        auto owned = std::make_unique<host::DesktopHost>(dir);
        desktop = owned.get();
        recorder = nullptr;
        host::setCurrentHost(std::move(owned));
    }

    /// Opens a screen with the fade and steps through the fade.
    void openAndFadeIn(ScreenId id) {
        ScreenCatalog::open(id);
        driver.stepSeconds(engine::Director::kTransitionSeconds);
    }
    /// A fresh installation's values, then the menu after its fade (the entry motions have started).
    void openMenu() {
        if (!SaveData::isFirstLaunchDone()) SaveData::initFirstLaunch();
        openAndFadeIn(ScreenId::MainMenu);
    }
    /// The layer of the running scene, as the screen class T, or nullptr.
    template <class T>
    T* screen() const {
        auto* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    MainMenu* menu() const { return screen<MainMenu>(); }

    /// The mode button of a scene tag.
    engine::Node* modeButton(int tag) const {
        for (engine::Node* n : driver.findAllByName("mode"))
            if (n->getTag() == tag) return n;
        return nullptr;
    }
    /// Taps the node named `name`, failing the test when there is none.
    void tapNamed(const std::string& name) {
        engine::Node* node = driver.findByName(name);
        ASSERT_NE(node, nullptr) << name;
        driver.tapNode(node);
        driver.step();
    }
    bool shown(const std::string& name) const {
        engine::Node* node = driver.findByName(name);
        return node && engine::HeadlessDriver::info(node).visible;
    }
    std::string textOf(const std::string& name) const {
        engine::Node* n = driver.findByName(name);
        return n ? n->getDescriptionText() : std::string{};
    }
    size_t callsOf(const std::string& name) const { return recorder->callsNamed(name).size(); }
    static std::string localized(const char* key) { return LocalizedString(key, key); }

    engine::HeadlessDriver driver;
    host::RecordingHost* recorder = nullptr;
    host::DesktopHost* desktop = nullptr;
};
