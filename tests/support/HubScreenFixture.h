#pragma once
// The hub screens on the headless driver: a fresh settings store and writable directory with a score
// database holding the hub table, the real assets and string tables, and a recording host.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "core/SqlMgr.h"
#include "engine/DeviceLanguage.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "hub/VantuDialog.h"
#include "hub/VantuUtilities.h"
#include "support/ScreenFixture.h"
#include "support/TestDirs.h"

class HubScreenFixture : public ScreenFixture {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        useGameAssets(dir + "data/");
        useRecordingHost();
        engine::Size view = viewSize();
        driver = std::make_unique<engine::HeadlessDriver>(static_cast<int>(view.width),
                                                          static_cast<int>(view.height));
        ASSERT_TRUE(startView(*driver));
        SaveData::initFirstLaunch();
        auto* db = SqlMgr::getInstance();
        ASSERT_TRUE(db->openSql());  // makes the hub table
        db->closeSql();
    }
    void TearDown() override {
        driver.reset();
        ScreenFixture::TearDown();
    }
    virtual engine::Size viewSize() const { return {540, 960}; }

    /// Opens a screen with the fade and steps through the fade.
    void openAndFadeIn(ScreenId id) {
        ScreenCatalog::open(id);
        stepThroughFade();
    }
    void stepThroughFade() {
        driver->stepSeconds(engine::Director::kTransitionSeconds + engine::HeadlessDriver::kFrame);
    }
    /// True when the sprite shows the image file `image`.
    static bool showsImage(const engine::Node* node, const std::string& image) {
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        if (!sprite || !sprite->getTexture()) return false;
        return sprite->getTexture() == engine::Director::getInstance()->getTextureCache().addImage(image);
    }
    /// The children of `parent` named `name`, in the order they were added.
    static std::vector<engine::Node*> childrenNamed(const engine::Node* parent, const std::string& name) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : parent->getChildren())
            if (child->getName() == name) found.push_back(child);
        return found;
    }
    /// The first descendant of `root` named `name`, or nullptr.
    static engine::Node* descendant(const engine::Node* root, const std::string& name) {
        for (engine::Node* child : root->getChildren()) {
            if (child->getName() == name) return child;
            if (engine::Node* deeper = descendant(child, name)) return deeper;
        }
        return nullptr;
    }
    using ScreenFixture::textOf;
    static std::string textOf(const engine::Node* node) { return node ? node->getDescriptionText() : ""; }
    /// The package ids handed to the host's store page, in order.
    std::vector<std::string> storePagesOpened() const {
        std::vector<std::string> ids;
        for (const auto& call : recorder->callsNamed("openGooglePlay")) ids.push_back(call.args.at(0));
        return ids;
    }
    /// The dialog shown over the running screen, or nullptr.
    VantuDialog* shownDialog() const {
        auto* dialog = dynamic_cast<VantuDialog*>(driver->findByName("vantuDialog"));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    /// The folder the screenshots go to.
    static std::string screenshotDir() { return pictureDir(); }

    std::unique_ptr<engine::HeadlessDriver> driver;
};
