#pragma once
// What every screen fixture starts from: a fresh settings store, the game's own assets and string tables in the
// test's language, a recording host, and a headless view scaled as the game scales its design units.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/LocalizedString.h"
#include "core/ScreenCatalog.h"
#include "engine/DeviceLanguage.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "support/AppTestSupport.h"

class ScreenFixture : public FreshStore {
  protected:
    void TearDown() override {
        host::setCurrentHost(nullptr);
        engine::DeviceLanguage::setOverride("");
        resetLocalizedStringTable();
    }
    virtual std::string language() const { return "en"; }

    /// The game's assets and string tables in language(), with `writable` as the data directory.
    void useGameAssets(const std::string& writable) {
        auto& files = engine::FileUtils::instance();
        files.setWritablePath(writable);
        files.setSearchPaths({});
        files.setResourceRoot(std::getenv("KAVO_ASSET_DIR"));
        engine::DeviceLanguage::setOverride(language());
        resetLocalizedStringTable();
    }
    void useRecordingHost() {
        auto recording = std::make_unique<host::RecordingHost>();
        recorder = recording.get();
        host::setCurrentHost(std::move(recording));
    }
    /// Creates the view, scales it as the game scales its 1280-unit-wide design, and runs an empty scene.
    [[nodiscard]] bool startView(engine::HeadlessDriver& driver) {
        if (!driver.createView()) return false;
        view_ = &driver;
        auto* director = engine::Director::getInstance();
        director->setContentScaleFactor(1280.f / director->getVisibleSize().width);
        director->runWithScene(engine::Scene::create());
        return true;
    }

    /// Opens a screen with the fade and steps through the fade.
    void openAndFadeIn(ScreenId id) {
        ScreenCatalog::open(id);
        view_->stepSeconds(engine::Director::kTransitionSeconds);
    }
    /// The layer of the running scene, as the screen class T, or nullptr.
    template <class T>
    static T* screen() {
        auto* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    /// True when the node and its ancestors are visible and it is not fully transparent.
    static bool isShown(const engine::Node* node) {
        if (!node) return false;
        auto info = engine::HeadlessDriver::info(node);
        return info.visible && info.opacity > 0;
    }
    /// The visible node showing exactly `text`, or nullptr.
    engine::Node* shownText(const std::string& text) const {
        for (engine::Node* n : view_->findAllByText(text))
            if (engine::HeadlessDriver::info(n).visible) return n;
        return nullptr;
    }
    /// The text of the node named `name`, or "" when there is none.
    std::string textOf(const std::string& name) const {
        engine::Node* n = view_->findByName(name);
        return n ? n->getDescriptionText() : std::string{};
    }
    static std::string localized(const char* key) { return LocalizedString(key, key); }

    host::RecordingHost* recorder = nullptr;

  private:
    engine::HeadlessDriver* view_ = nullptr;
};
