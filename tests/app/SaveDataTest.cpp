/*
 * Checks the saved settings: what a fresh install reads, what the first launch writes, and how the
 * stored scene tag decides which game results are cleared. Values go through SaveData into a
 * settings file under the fixture's folder, and reopening that file shows what really reached the
 * disk. The last test runs the first launch in child processes whose file size is limited, then
 * reads the file each one left behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>


#include "core/AppFunc.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "engine/SettingsStore.h"
#include "support/AppTestSupport.h"

namespace {

class SaveDataTest : public FreshStore {};

TEST_F(SaveDataTest, AFreshInstallReadsZeroesAndTheAllGamesTag) {
    EXPECT_FALSE(SaveData::isFirstLaunchDone());
    EXPECT_EQ(SaveData::loadInt(savekey::kSceneTag), 0);
    // An unset tag reads as 0, which is also the tag of the all-games run, so no default has to be
    // written for it.
    EXPECT_TRUE(AppFunc::checkGameSceneTag(0));
    EXPECT_EQ(SaveData::loadString(savekey::kThisVersion), "");
    EXPECT_EQ(SaveData::loadFloat(savekey::gameScore(3)), 0.f);
}

TEST_F(SaveDataTest, FirstLaunchWritesEveryDefault) {
    SaveData::initFirstLaunch();
    EXPECT_TRUE(SaveData::isFirstLaunchDone());
    for (const char* key : {savekey::kPlayBgm, savekey::kPlaySe, savekey::kPlayVib, savekey::kAlarmFirst})
        EXPECT_TRUE(SaveData::loadBool(key)) << key;
    EXPECT_EQ(SaveData::loadInt(savekey::kOptionAlarm), 1);
    EXPECT_EQ(SaveData::loadString(savekey::kThemeData), "2000000000000");
    EXPECT_EQ(SaveData::loadString(savekey::kThemeData).size(), 13u);
    EXPECT_EQ(SaveData::loadInt(savekey::kThemeCurrent), 0);
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 0);
    EXPECT_EQ(SaveData::loadString(savekey::kRateVersion), "0");
    EXPECT_EQ(SaveData::loadInt(savekey::kGameClearCount), 0);
    // The menu reads the vibration flag as an int.
    EXPECT_EQ(SaveData::loadInt(savekey::kPlayVib), 1);
}

TEST_F(SaveDataTest, ValuesSurviveAReopenOfTheStore) {
    SaveData::initFirstLaunch();
    SaveData::saveInt(savekey::kAllStars, 42);
    SaveData::saveFloat(savekey::gameScore(2), 12.345f);
    // Replacing the store's instance on the same path drops the values held in memory, so the
    // reads below have to come from the file.
    engine::SettingsStore::resetInstanceForTests(dir + "settings.json");
    EXPECT_TRUE(SaveData::isFirstLaunchDone());
    EXPECT_EQ(SaveData::loadInt(savekey::kAllStars), 42);
    EXPECT_FLOAT_EQ(SaveData::loadFloat(savekey::gameScore(2)), 12.345f);
}

class SceneTagFlow : public FreshStore {
  protected:
    void storeTimes() {
        // Games 1 to 6 get 11 to 16, all different and none zero, so a cleared result can be told
        // from a kept one and a mix-up between games shows. Small whole numbers are exact in a
        // float, which allows EXPECT_EQ.
        for (int g = 1; g <= 6; ++g) SaveData::saveFloat(savekey::gameScore(g), 10.f + g);
    }
    float time(int game) { return SaveData::loadFloat(savekey::gameScore(game)); }
};

TEST_F(SceneTagFlow, ASingleGameClearsTheOtherResultsButTheAllGamesRunKeepsThem) {
    storeTimes();
    SaveData::saveInt(savekey::kSceneTag, 0);
    AppFunc::checkResetAllGameScore();
    for (int g = 1; g <= 6; ++g) EXPECT_EQ(time(g), 10.f + g);
    // Tag 7 lies past the six games and still has to clear all six results, so the rule is "not 0"
    // rather than "1 to 6".
    for (int tag : {1, 3, 6, 7}) {
        storeTimes();
        SaveData::saveInt(savekey::kSceneTag, tag);
        EXPECT_TRUE(AppFunc::checkGameSceneTag(tag));
        EXPECT_FALSE(AppFunc::checkGameSceneTag(0));
        AppFunc::checkResetAllGameScore();
        for (int g = 1; g <= 6; ++g) EXPECT_EQ(time(g), 0.f) << "tag " << tag << " game " << g;
    }
}

TEST_F(SceneTagFlow, PlayingGameThreeThenGameFiveLeavesOnlyGameFive) {
    auto play = [&](int game, float seconds) {
        SaveData::saveInt(savekey::kSceneTag, game);
        // The tag must be set before the reset, which reads it, and the result saved after it, or
        // the reset would wipe it. Playing 3 stores 20; playing 5 then clears that 20 and stores
        // 7.5.
        AppFunc::checkResetAllGameScore();
        SaveData::saveFloat(savekey::gameScore(game), seconds);
    };
    play(3, 20.f);
    play(5, 7.5f);
    for (int g = 1; g <= 6; ++g) EXPECT_EQ(time(g), g == 5 ? 7.5f : 0.f) << g;
}

}  // namespace

namespace {

// A first start cut off after any of its writes (here: every write past a file size fails, as if the process
// had died there) either stored no launched flag, so the next start begins again, or stored it together with
// every other first-launch value.
TEST_F(FreshStore, TheLaunchedFlagIsStoredOnlyAfterEveryOtherFirstLaunchValue) {
    const std::string path = dir + "settings.json";
    const std::vector<std::string> keys = {savekey::kPlayBgm,     savekey::kPlaySe,       savekey::kPlayVib,
                                           savekey::kAlarmFirst,  savekey::kOptionAlarm,  savekey::kThemeData,
                                           savekey::kThemeCurrent, savekey::kAllStars,    savekey::kRateVersion,
                                           savekey::kGameClearCount, savekey::kImportPending};
    // Counts the runs that stored kPlayBgm but no launched flag. If it stayed 0, the loop would
    // have proved nothing about an interrupted start.
    int cutShort = 0;
    // The limits run from 0 to 1180 bytes in steps of 20, which gives 60 separate first starts. If
    // the stored file grows well past this, the upper bound has to grow too, or the runs that
    // finish are no longer covered.
    for (rlim_t limit = 0; limit < 1200; limit += 20) {
        std::filesystem::remove(path);
        // The limit is set in a child because it holds for the whole process; the parent,
        // including its own files, stays unlimited.
        pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
            // child, so the code after it still runs.
            rlimit small{limit, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &small);
            // The child inherits the parent's memory, so the store is opened anew on the path that
            // was just removed.
            engine::SettingsStore::resetInstanceForTests(path);
            SaveData::initFirstLaunch();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A separate store reads the file as the child left it, without touching the parent's
        // shared instance.
        engine::SettingsStore stored(path);
        // A missing flag is an accepted outcome, because the next start writes the defaults again.
        // With the flag present, each listed key must be there too.
        if (!stored.getBool(savekey::kAppLaunched)) {
            cutShort += stored.contains(savekey::kPlayBgm) ? 1 : 0;
            continue;
        }
        for (const std::string& key : keys) EXPECT_TRUE(stored.contains(key)) << key << " at limit " << limit;
    }
    EXPECT_GT(cutShort, 0);  // some limits did stop the first start halfway
}

}  // namespace
