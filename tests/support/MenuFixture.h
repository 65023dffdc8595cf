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
#include "support/ScreenFixture.h"
#include "ui/UtilitiesFunc.h"

class MenuFixture : public ScreenFixture {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        useGameAssets(dir);
        useRecordingHost();
        ASSERT_TRUE(startView(driver));
    }
    void TearDown() override {
        // A reminder worker still posting would use the host destroyed below.
        EXPECT_TRUE(UtilitiesFunc::waitForNotificationWorkers(10000));
        ScreenFixture::TearDown();
    }

    void useRecordingHost() {
        ScreenFixture::useRecordingHost();
        desktop = nullptr;
    }
    /// The desktop host on the test's directory; the recorder is gone from then on.
    void useDesktopHost() {
        auto owned = std::make_unique<host::DesktopHost>(dir);
        desktop = owned.get();
        recorder = nullptr;
        host::setCurrentHost(std::move(owned));
    }

    /// A fresh installation's values, then the menu after its fade (the entry motions have started).
    void openMenu() {
        if (!SaveData::isFirstLaunchDone()) SaveData::initFirstLaunch();
        openAndFadeIn(ScreenId::MainMenu);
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
    size_t callsOf(const std::string& name) const { return recorder->callsNamed(name).size(); }

    engine::HeadlessDriver driver;
    host::DesktopHost* desktop = nullptr;
};
