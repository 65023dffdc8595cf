// The real game killed (SIGKILL) at random moments of first starts, first starts with an import and
// play-throughs, then started again: after every kill the settings and score.db open, everything the killed
// process had acknowledged is there, and the next start and run work.
// KAVO_KILLS sets the number of kills (default 200, 60 in a sanitizer build, where each start is slower);
// KAVO_KILL_SEED the random seed.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "core/SaveKeys.h"
#include "engine/SettingsStore.h"
#include "support/TestDirs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kImportedRuns = 40;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// What a look at one data directory finds.
struct Stored {
    bool settingsWhole = false;  // missing, or a JSON object
    bool databaseSound = false;  // missing, or quick_check "ok"
    bool nothingSetAside = true;
    bool launched = false;
    bool allFirstLaunchValues = false;
    bool importPending = false;
    int clearCount = 0;
    std::vector<int> runIds;  // every row of tab_score
};

int64_t queryInt(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

Stored look(const std::string& dir) {
    Stored s;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            s.nothingSetAside = false;
    const std::string settings = dir + "settings.json";
    s.settingsWhole = !fs::exists(settings) || nlohmann::json::accept(readAll(settings));
    if (fs::exists(settings)) {
        engine::SettingsStore store(settings);
        s.launched = store.getBool(savekey::kAppLaunched);
        s.importPending = store.getBool(savekey::kImportPending);
        s.clearCount = store.getInteger(savekey::kGameClearCount);
        s.allFirstLaunchValues = true;
        for (const char* key : {savekey::kPlayBgm, savekey::kPlaySe, savekey::kPlayVib, savekey::kAlarmFirst,
                                savekey::kOptionAlarm, savekey::kThemeData, savekey::kThemeCurrent,
                                savekey::kAllStars, savekey::kRateVersion, savekey::kGameClearCount})
            s.allFirstLaunchValues = s.allFirstLaunchValues && store.contains(key);
    }
    const std::string database = dir + "score.db";
    s.databaseSound = true;
    if (fs::exists(database)) {
        sqlite3* db = nullptr;
        s.databaseSound = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
        sqlite3_stmt* statement = nullptr;
        if (s.databaseSound &&
            sqlite3_prepare_v2(db, "pragma quick_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            s.databaseSound =
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
        sqlite3_finalize(statement);
        if (queryInt(db, "select count(*) from sqlite_master where name = 'tab_score'") == 1) {
            sqlite3_prepare_v2(db, "select columu_score_id from tab_score", -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW)
                s.runIds.push_back(sqlite3_column_int(statement, 0));
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
    }
    return s;
}

bool hasRunBetween(const Stored& s, long from, long to) {
    for (int id : s.runIds)
        if (id >= from && id <= to) return true;
    return false;
}

enum class Scenario { FirstStart, FirstStartWithImport, PlayThrough };

/// One worker: kills in its own data directory, one scenario after another.
class KillWorker {
  public:
    KillWorker(std::string root, unsigned seed, std::atomic<int>& landed)
        : root_(std::move(root)), random_(seed), landed_(landed) {
        importFile_ = root_ + "import.txt";
        std::ofstream import(importFile_);
        for (int k = 0; k < kImportedRuns; ++k)  // ids 100000 + 10 k, all-games runs
            import << 100000 + 10 * k << ",," << 0 << ",10.5,20,14,33,48,16,20200101000000;";
    }

    /// Runs one kill of `scenario` and the checks after it.
    void killOnce(Scenario scenario, int round) {
        SCOPED_TRACE("round " + std::to_string(round) + " in " + root_);
        switch (scenario) {
            case Scenario::FirstStart:
                return firstStart(false);
            case Scenario::FirstStartWithImport:
                return firstStart(true);
            case Scenario::PlayThrough:
                return playThrough();
        }
    }

  private:
    std::vector<std::string> startArgs(bool withImport, const std::string& dir) const {
        std::vector<std::string> args{"--data-dir", dir, "--quit-after-frames", "20"};
        if (withImport) args.insert(args.end(), {"--import", importFile_});
        return args;
    }

    // Kills a first start at a random moment, checks what is left, then starts again to the end.
    void firstStart(bool withImport) {
        const std::string dir = root_ + "first/";
        fs::remove_all(dir);
        fs::create_directories(dir);
        killAfterRandomDelay(startArgs(withImport, dir), 1400);
        expectWhole(dir);
        GameProcess again(startArgs(withImport, dir));
        ASSERT_EQ(again.wait(), 0);
        Stored s = look(dir);
        expectWhole(dir);
        EXPECT_TRUE(s.launched && s.allFirstLaunchValues);
        if (withImport) {
            std::set<int> ids(s.runIds.begin(), s.runIds.end());
            EXPECT_EQ(ids.size(), static_cast<size_t>(kImportedRuns)) << "earlier runs lost or doubled";
            EXPECT_EQ(s.runIds.size(), static_cast<size_t>(kImportedRuns));
            EXPECT_FALSE(s.importPending);
        }
    }

    // A run of a single game has ended (its time stored, as the exercise leaves it); the result screen
    // records it and is killed at a random moment. A raised clear count means the run was acknowledged:
    // its row must be there.
    void playThrough() {
        const std::string dir = root_ + "play/";
        if (!fs::exists(dir + "settings.json")) {
            fs::create_directories(dir);
            ASSERT_EQ(GameProcess(startArgs(false, dir)).wait(), 0);
        }
        Stored before = look(dir);
        storeFinishedRun(dir);
        long from = std::time(nullptr);
        killAfterRandomDelay({"--data-dir", dir, "--scene", "result", "--quit-after-frames", "5"}, 700);
        long to = std::time(nullptr);
        Stored after = look(dir);
        expectWhole(dir);
        ASSERT_GE(after.clearCount, before.clearCount);
        if (after.clearCount > before.clearCount) {
            EXPECT_TRUE(hasRunBetween(after, from, to)) << "an acknowledged run is missing";
        }
        // The next start and run work.
        storeFinishedRun(dir);
        from = std::time(nullptr);
        ASSERT_EQ(GameProcess({"--data-dir", dir, "--scene", "result", "--quit-after-frames", "3"}).wait(),
                  0);
        to = std::time(nullptr);
        Stored next = look(dir);
        EXPECT_EQ(next.clearCount, after.clearCount + 1);
        EXPECT_TRUE(hasRunBetween(next, from, to)) << "the run after the kill was not stored";
    }

    void storeFinishedRun(const std::string& dir) {
        engine::SettingsStore store(dir + "settings.json");
        store.setInteger(savekey::kSceneTag, 0);
        for (int g = 1; g <= 6; ++g) store.setFloat(savekey::gameScore(g), 10.f + static_cast<float>(g));
    }

    void killAfterRandomDelay(const std::vector<std::string>& args, int maxMs) {
        GameProcess game(args);
        ASSERT_TRUE(game.started());
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMs * 1000)(random_)));
        if (game.kill()) ++landed_;
    }

    void expectWhole(const std::string& dir) {
        Stored s = look(dir);
        EXPECT_TRUE(s.settingsWhole);
        EXPECT_TRUE(s.databaseSound);
        EXPECT_TRUE(s.nothingSetAside);
    }

    std::string root_;
    std::string importFile_;
    std::mt19937 random_;
    std::atomic<int>& landed_;  // kills that hit a running process, over all workers
};

TEST(KillTest, NothingAcknowledgedIsLostAndTheNextStartWorks) {
    const char* kills = std::getenv("KAVO_KILLS");
    const char* seedText = std::getenv("KAVO_KILL_SEED");
#ifdef KAVO_SANITIZED
    constexpr int kDefaultKills = 60;
#else
    constexpr int kDefaultKills = 200;
#endif
    const int total = kills ? std::atoi(kills) : kDefaultKills;
    const unsigned seed = seedText ? static_cast<unsigned>(std::atol(seedText)) : std::random_device{}();
    const std::string root = freshTestDir("kill");
    constexpr int kWorkers = 4;
    constexpr int kRoundsPerKill = 10;
    std::atomic<int> next{0}, landed{0};
    std::vector<std::unique_ptr<KillWorker>> workers;
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkers; ++w) {
        std::string dir = root + "worker" + std::to_string(w) + "/";
        fs::create_directories(dir);
        workers.push_back(std::make_unique<KillWorker>(dir, seed + w, landed));
    }
    for (int w = 0; w < kWorkers; ++w)
        threads.emplace_back([&, w] {
            // Until `total` kills have landed; a kill that comes after the process ended does not count.
            // About a third land, fewer the quicker the game is: the bound on rounds only stops a run where
            // none do.
            for (int round; landed < total && (round = next++) < kRoundsPerKill * total &&
                            !::testing::Test::HasFatalFailure();)
                workers[w]->killOnce(static_cast<Scenario>(round % 3), round);
        });
    for (std::thread& t : threads) t.join();
    std::printf("kill test (seed %u): %d kills landed in %d rounds (first starts, imports, play-throughs)\n",
                seed, landed.load(), next.load());
    EXPECT_GE(landed, total);
}

}  // namespace
