#include <gtest/gtest.h>

#include <filesystem>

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
    MainSplash::setVersionSaveDatas("");  // the host's answer: no earlier installation
    SaveData::saveInt(savekey::kAllStars, 57);
    SaveData::saveBool(savekey::kPlaySe, false);
    recorder->clear();
    StartUp::prepareStoredData();
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 57);
    EXPECT_FALSE(SaveData::loadBool(savekey::kPlaySe));
    EXPECT_TRUE(recorder->callsNamed("loadKavoDatas").empty());
}

// The host's answer may never come (the game killed first) or may be cut short: until an import has
// committed, every start asks again, and a repeat stores nothing twice.
TEST_F(SplashData, AnImportThatNeverCommittedIsAskedForAgainAndAppliedOnce) {
    StartUp::prepareStoredData();
    ASSERT_EQ(recorder->callsNamed("loadKavoDatas").size(), 1u);
    recorder->clear();
    StartUp::prepareStoredData();  // the first answer never arrived
    ASSERT_EQ(recorder->callsNamed("loadKavoDatas").size(), 1u);

    const std::string earlier = "5,a,2,1,2,3,4,5,6,x;9,b,0,9,9,9,9,9,9,y";
    MainSplash::setVersionSaveDatas(earlier);
    MainSplash::setVersionSaveDatas(earlier);  // an answer applied again after a kill after its commit
    auto* db = SqlMgr::getInstance();
    ASSERT_TRUE(db->openSql());
    EXPECT_EQ(db->selectAllData().size(), 2u);
    db->closeSql();
    EXPECT_FLOAT_EQ(SaveData::loadFloat(savekey::gameScore(3)), 3);

    recorder->clear();
    StartUp::prepareStoredData();
    EXPECT_TRUE(recorder->callsNamed("loadKavoDatas").empty());
}

TEST_F(SplashData, AnImportThatCouldNotBeStoredStaysPending) {
    StartUp::prepareStoredData();
    // Nothing can be stored: the database's place is taken by a folder.
    std::filesystem::remove(SqlMgr::databasePath());
    std::filesystem::create_directory(SqlMgr::databasePath());
    ::testing::internal::CaptureStderr();
    MainSplash::setVersionSaveDatas("5,a,2,1,2,3,4,5,6,x");
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(SaveData::loadFloat(savekey::gameScore(3)), 3);
    std::filesystem::remove(SqlMgr::databasePath());

    recorder->clear();
    StartUp::prepareStoredData();
    EXPECT_EQ(recorder->callsNamed("loadKavoDatas").size(), 1u);
}

}  // namespace
