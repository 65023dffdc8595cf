/*
 * Checks when the star reward is due, when the player counts as having rated, and which text is
 * shared for the latest result. Each test first puts state into the settings or the score
 * database, which it closes again, and then asks UtilitiesFunc. Expected share texts come from the
 * same string keys, in English.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ScoresTestSupport.h"
#include "app/MainSplash.h"
#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "engine/DeviceLanguage.h"
#include "engine/FileUtils.h"
#include "ui/UtilitiesFunc.h"

namespace {

class RewardRule : public ScoreDir {};

TEST_F(RewardRule, AFreshInstallIsDueAndThenEveryFourHours) {
    const long now = 1'800'000'000;
    EXPECT_TRUE(UtilitiesFunc::checkRewardStarTime(now));
    SaveData::saveFloat(savekey::kRewardStarTime, static_cast<float>(now));
    // The four hours are counted from the value as read back: rounding to a float can move a time
    // by up to 64 s, which would blur the one-second step between 14399 and 14400.
    long stored = static_cast<long>(SaveData::loadFloat(savekey::kRewardStarTime));  // a float: 128 s steps
    EXPECT_FALSE(UtilitiesFunc::checkRewardStarTime(stored + 14399));
    EXPECT_TRUE(UtilitiesFunc::checkRewardStarTime(stored + 14400));
}

TEST_F(RewardRule, RatingCountsOnlyForTheReportedVersion) {
    SaveData::saveString(savekey::kRateVersion, "0");
    EXPECT_FALSE(UtilitiesFunc::checkSaveRate());  // the host never reported a version: still unrated
    SaveData::saveString(savekey::kThisVersion, "2.1.0");
    EXPECT_FALSE(UtilitiesFunc::checkSaveRate());
    SaveData::saveString(savekey::kRateVersion, "2.1.0");
    EXPECT_TRUE(UtilitiesFunc::checkSaveRate());
    // An update makes the player unrated again, because the rated version 2.1.0 no longer equals
    // the reported one.
    SaveData::saveString(savekey::kThisVersion, "2.1.1");
    EXPECT_FALSE(UtilitiesFunc::checkSaveRate());
}

class ShareMessage : public ScoreDir {
  protected:
    void SetUp() override {
        ScoreDir::SetUp();
        engine::FileUtils::instance().setSearchPaths({});
        engine::FileUtils::instance().setResourceRoot(std::getenv("KAVO_ASSET_DIR"));
        engine::DeviceLanguage::setOverride("en");
        resetLocalizedStringTable();
        ASSERT_TRUE(db->openSql());  // makes both tables
        db->closeSql();
    }
    void TearDown() override {
        engine::DeviceLanguage::setOverride("");
        resetLocalizedStringTable();
        ScoreDir::TearDown();
    }
    void record(int id, int game, float t[6]) {
        ASSERT_TRUE(db->openSql());
        ASSERT_TRUE(db->insertData(id, "", game, t[0], t[1], t[2], t[3], t[4], t[5], "20260101000000"));
        db->closeSql();
    }
};

TEST_F(ShareMessage, NoRunsShareTheTitle) {
    EXPECT_EQ(UtilitiesFunc::getGameShareMessage(), LocalizedString("ShareTitle", "ShareTitle"));
}

TEST_F(ShareMessage, ASingleGameSharesItsTitleTimeAndRate) {
    // Game 2 has a reference of 20 s, so 25 s rates 1 - 5 / 40 = 0.875, shown as 88/100.
    float times[6] = {0, 25, 0, 0, 0, 0};
    record(100, 2, times);
    std::string expected =
        formatLocalized("ShareByGame", UtilitiesFunc::getGameTitle(2).c_str(), "25.000", "88/100");
    EXPECT_EQ(UtilitiesFunc::getGameShareMessage(), expected);
}

TEST_F(ShareMessage, AnAllGamesRunSharesPointsAndAgeOfTheNewestRow) {
    float slow[6] = {0, 25, 0, 0, 0, 0};
    record(100, 2, slow);
    float reference[6];
    for (int g = 1; g <= 6; ++g) reference[g - 1] = static_cast<float>(UtilitiesFunc::getGameBestScore(g));
    // At the reference each game has a point rate of 0.8 and a rate of 1: 999 * 4.8 / 6 = 799.2
    // gives 799 points, and 58 - 40 = 18 the age. The earlier row of game 2 must not be picked.
    record(200, 0, reference);
    EXPECT_EQ(UtilitiesFunc::getGameShareMessage(), formatLocalized("ShareMessage", 799, 18));
}

TEST_F(ShareMessage, TheSplashHandOverImportsAnEarlierInstallation) {
    // The fields follow insertData: id, text, game, six times, date. The 10.5 s must also reach
    // the settings as the score of game 1.
    MainSplash::setVersionSaveDatas("1,,0,10.5,0,0,0,0,0,x");
    ASSERT_TRUE(db->openSql());
    auto rows = db->selectAllData();
    db->closeSql();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_FLOAT_EQ(SaveData::loadFloat(savekey::gameScore(1)), 10.5f);
}

}  // namespace
