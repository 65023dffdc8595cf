#include <gtest/gtest.h>

#include "app/MainSplash.h"
#include "app/StartUp.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/SqlMgr.h"
#include "engine/FileUtils.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"
#include "support/AppTestSupport.h"

namespace {

class SplashData : public FreshStore {
  protected:
    void SetUp() override {
        FreshStore::SetUp();
        engine::FileUtils::instance().setWritablePath(dir);
        auto recording = std::make_unique<host::RecordingHost>();
        recorder = recording.get();
        host::setCurrentHost(std::move(recording));
    }
    void TearDown() override { host::setCurrentHost(nullptr); }
    host::RecordingHost* recorder = nullptr;
};

TEST_F(SplashData, TheFirstStartWritesTheDefaultsCreatesTheTablesAndAsksForEarlierData) {
    StartUp::prepareStoredData();
    EXPECT_TRUE(SaveData::isFirstLaunchDone());
    EXPECT_TRUE(SaveData::loadBool(savekey::kAppVantuDb));
    EXPECT_EQ(recorder->callsNamed("loadKavoDatas").size(), 1u);
    auto* db = SqlMgr::getInstance();
    ASSERT_TRUE(db->openSql());
    EXPECT_TRUE(db->insertData(1, "", 0, 1, 2, 3, 4, 5, 6, "20260101000000"));
    EXPECT_TRUE(db->insertVantuData(1, 101, 3, "20260101000000"));
    db->closeSql();
}

TEST_F(SplashData, ALaterStartLeavesEarnedValuesAlone) {
    StartUp::prepareStoredData();
    SaveData::saveInt(savekey::kAllStars, 57);
    SaveData::saveBool(savekey::kPlaySe, false);
    recorder->clear();
    StartUp::prepareStoredData();
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 57);
    EXPECT_FALSE(SaveData::loadBool(savekey::kPlaySe));
    EXPECT_TRUE(recorder->callsNamed("loadKavoDatas").empty());
}

}  // namespace
