// The result screen after a run of one game that already has 100,000 stored runs (an import is never
// trimmed): milliseconds from the tap that opens the screen to its first drawn frame, which includes
// recording the run and trimming that game's history to its ten fastest runs. Each sample starts from a fresh
// copy of the filled database, so every one pays the whole trim.
//   build/bench/result_long_history_bench [--runs N] [--samples N]

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchView.h"
#include "app/ScreenRegistry.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "core/SqlMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"

namespace {

namespace fs = std::filesystem;
constexpr int kGame = 3;

/// A score database of `runs` runs of game kGame, in one transaction (bound values, as the game writes).
void fillDatabase(const std::string& path, int runs) {
    SqlMgr::getInstance()->openSql();  // the game's own schema
    SqlMgr::getInstance()->closeSql();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "insert into tab_score(columu_score_id, columu_player, columu_game_id, columu_game_03, "
        "columu_update) values(?, '', ?, ?, '20260101000000')",
        -1, &insert, nullptr);
    for (int k = 0; k < runs; ++k) {
        sqlite3_bind_int(insert, 1, 1000000 + k);
        sqlite3_bind_int(insert, 2, kGame);
        sqlite3_bind_double(insert, 3, 0.5 + (k * 7919 % runs) * 0.01);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 100000, samples = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--samples") == 0) samples = std::max(1, std::atoi(argv[i + 1]));
    }
    registerGameScreens();
    host::setCurrentHost(std::make_unique<host::RecordingHost>());
    std::string dir = fs::temp_directory_path() / ("kavo_long_history_" + std::to_string(getpid())) / "";
    fs::create_directories(dir);
    auto& files = engine::FileUtils::instance();
    files.setWritablePath(dir);
    files.setResourceRoot(engine::FileUtils::defaultResourceRoot());
    engine::SettingsStore::resetInstanceForTests(dir + "settings.json");
    const std::string database = SqlMgr::databasePath();
    fillDatabase(database, runs);
    fs::copy_file(database, dir + "filled.db");

    engine::HeadlessDriver driver;
    if (!driver.createView()) return 1;
    startBenchView(driver);
    std::vector<double> ms;
    int kept = 0;
    for (int s = 0; s < samples; ++s) {
        fs::copy_file(dir + "filled.db", database, fs::copy_options::overwrite_existing);
        SaveData::saveInt(savekey::kSceneTag, kGame);
        SaveData::saveFloat(savekey::gameScore(kGame), 12.5f);
        auto tap = std::chrono::steady_clock::now();
        engine::Scene* screen = ScreenCatalog::create(ScreenId::Result);
        if (!screen) return 1;
        engine::Director::getInstance()->replaceScene(screen);
        driver.step(1);  // the first frame of the new screen
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tap).count());
        driver.stepSeconds(0.5f);
        SqlMgr::getInstance()->openSql();
        kept = static_cast<int>(SqlMgr::getInstance()->selectDataByGameId(kGame).size());
        SqlMgr::getInstance()->closeSql();
    }
    std::printf(
        "result screen after a run of game %d with %d stored runs: tap to first frame median %.1f ms "
        "over %d samples (target 100 ms); %d runs kept\n",
        kGame, runs, median(ms), samples, kept);
    fs::remove_all(dir);
    host::setCurrentHost(nullptr);
    return 0;
}
