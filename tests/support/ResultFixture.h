#pragma once
// The result screen on the headless driver: a fresh settings store and writable directory with an empty score
// database, the real assets and string tables, the game's host entry points and a recording host.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/LocalizedString.h"
#include "core/NativeController.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "core/SqlMgr.h"
#include "engine/DeviceLanguage.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "results/ResultScene.h"
#include "support/AppTestSupport.h"
#include "support/ScreenFixture.h"
#include "support/TestDirs.h"
#include "ui/UtilitiesFunc.h"

/// A fresh settings store and writable directory with an open, empty score database.
class OpenResultDb : public FreshStore {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        engine::FileUtils::instance().setWritablePath(dir + "data/");
        ASSERT_TRUE(db->openSql());  // makes both tables
    }
    void TearDown() override { db->closeSql(); }
    SqlMgr* db = SqlMgr::getInstance();
};

class ResultFixture : public ScreenFixture {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        useGameAssets(dir + "data/");
        useRecordingHost();
        NativeController::installEntryPoints();
        ASSERT_TRUE(startView(driver));
        SaveData::initFirstLaunch();
        db->openSql();
        db->createTable();
        db->createVantuTable();
        db->closeSql();
    }
    void TearDown() override {
        SqlMgr::getInstance()->closeSql();
        ScreenFixture::TearDown();
    }

    /// Stores the six results of a run and its scene tag, as the exercises leave them.
    static void storeRun(int sceneTag, const std::vector<float>& times) {
        for (int game = 1; game <= 6; ++game)
            SaveData::saveFloat(savekey::gameScore(game),
                                game <= static_cast<int>(times.size()) ? times[game - 1] : 0.f);
        SaveData::saveInt(savekey::kSceneTag, sceneTag);
    }
    /// Stores rows of the score table directly.
    void insertRuns(const std::vector<SqlMgr::Score>& runs) {
        db->openSql();
        for (const SqlMgr::Score& r : runs)
            ASSERT_TRUE(db->insertData(r.id, r.player, r.gameId, r.game01, r.game02, r.game03, r.game04,
                                       r.game05, r.game06, r.update));
        db->closeSql();
    }
    std::vector<SqlMgr::Score> runsOf(int gameId) {
        db->openSql();
        auto runs = db->selectDataByGameId(gameId);
        db->closeSql();
        return runs;
    }
    std::vector<SqlMgr::Score> allRuns() {
        db->openSql();
        auto runs = db->selectAllData();
        db->closeSql();
        return runs;
    }

    /// Opens the result screen and steps through the fade into it.
    ResultScene* openResult() {
        ScreenCatalog::open(ScreenId::Result);
        driver.stepSeconds(engine::Director::kTransitionSeconds + engine::HeadlessDriver::kFrame);
        return screen<ResultScene>();
    }
    bool isShown(const std::string& name) const { return ScreenFixture::isShown(driver.findByName(name)); }
    /// The visible nodes named `name`.
    std::vector<engine::Node*> shownNamed(const std::string& name) const {
        std::vector<engine::Node*> shown;
        for (engine::Node* n : driver.findAllByName(name))
            if (ScreenFixture::isShown(n)) shown.push_back(n);
        return shown;
    }
    /// The tab button of `tag` that a player can tap (the coloured or the grey twin, whichever is shown).
    engine::Node* tabButton(int tag) const {
        for (const char* name : {"tab", "tabGray"})
            for (engine::Node* n : driver.findAllByName(name))
                if (n->getTag() == tag && engine::HeadlessDriver::info(n).visible) return n;
        return nullptr;
    }
    /// The folder the screenshots go to.
    static std::string screenshotDir() { return pictureDir(); }

    engine::HeadlessDriver driver;
    SqlMgr* db = SqlMgr::getInstance();
};
