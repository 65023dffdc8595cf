// The result screen with 0, 100, 1,000 and 10,000 stored all-games runs (plus ten runs of each single game),
// opened from the menu: cold (the first time, recording the run just played) and warm (again, median), each
// from the tap to the end of the first frame after it; the process's resident memory with the result screen
// shown, in total and above the menu's. Each size runs in a child process of its own, so the memory figures
// are not hidden by what an earlier size left behind. Targets for 10,000 runs: cold at most 16 ms, at most
// 8 MB above the menu.
//   build/bench/result_screen_bench [--builds N]
// (--child DIR RUNS BUILDS is the bench's own child mode.)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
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
#include "host/DesktopHost.h"
#include "host/HostBridge.h"
#include "ui/UtilitiesFunc.h"

namespace {

constexpr int kNewest = 1790000000;

/// The resident size in kB ("VmRSS" of /proc/self/status).
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Import text of `allGames` all-games runs an hour apart and ten runs of each single game.
std::string importText(int allGames) {
    std::string text;
    char record[200];
    for (int k = 0; k < allGames; ++k) {
        int id = kNewest - 3600 * k;
        std::snprintf(record, sizeof record, "%d,,0,15.1,20.4,14.2,33.1,48.9,16.5,%s;", id,
                      UtilitiesFunc::getYYYYMMDDhhmmss(id).c_str());
        text += record;
    }
    for (int game = 1; game <= 6; ++game)
        for (int i = 0; i < 10; ++i) {
            std::string times;
            for (int g = 1; g <= 6; ++g) times += g == game ? std::to_string(10 + i) + ".5," : "0,";
            int id = kNewest + 1000 + game * 100 + i;
            text += std::to_string(id - game) + ",," + std::to_string(game) + "," + times + "20260101000000;";
        }
    return text;
}

/// Opens a screen from the running one as a tap would; returns the milliseconds from the tap to the end of
/// the first frame after it, then lets the fade and half a second of the screen run.
double openAndShow(engine::HeadlessDriver& driver, ScreenId id) {
    auto tap = std::chrono::steady_clock::now();
    ScreenCatalog::open(id);
    driver.step();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tap).count();
    driver.stepSeconds(engine::Director::kTransitionSeconds + 0.5f);
    return ms;
}

/// One size in `dir`: the menu is shown, the database filled, an all-games run left as the exercises leave
/// it, then the result screen opened from the menu (cold: it records the run and loads what only it uses),
/// then opened `builds` more times from the menu on the stored run (warm, scene tag 7). Prints one line.
int child(const std::string& dir, int runs, int builds) {
    registerGameScreens();
    engine::FileUtils::instance().setWritablePath(dir);
    engine::FileUtils::instance().setResourceRoot(engine::FileUtils::defaultResourceRoot());
    engine::SettingsStore::resetInstanceForTests(dir + "settings.json");
    host::setCurrentHost(std::make_unique<host::DesktopHost>(dir));
    SqlMgr* db = SqlMgr::getInstance();
    std::string text = importText(runs);
    db->openSql();
    db->createTable();
    db->importVersionSaveDatas(text);
    db->closeSql();
    text = std::string();

    engine::HeadlessDriver driver;
    if (!driver.createView()) return 1;
    startBenchView(driver);
    openAndShow(driver, ScreenId::MainMenu);
    driver.stepSeconds(1);

    const float times[6] = {14.2f, 19.8f, 13.9f, 31.0f, 47.5f, 15.1f};
    for (int game = 1; game <= 6; ++game) SaveData::saveFloat(savekey::gameScore(game), times[game - 1]);
    SaveData::saveInt(savekey::kSceneTag, 0);
    long menuKb = residentKb();
    double coldMs = openAndShow(driver, ScreenId::Result);
    long resultKb = residentKb();
    SaveData::saveInt(savekey::kSceneTag, 7);
    std::vector<double> warm;
    for (int b = 0; b < builds; ++b) {
        openAndShow(driver, ScreenId::MainMenu);
        warm.push_back(openAndShow(driver, ScreenId::Result));
    }
    std::printf("| %d | %.2f | %.2f | %.2f | %.1f |\n", runs, coldMs, median(warm),
                static_cast<double>(resultKb - menuKb) / 1024.0, static_cast<double>(resultKb) / 1024.0);
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    host::setCurrentHost(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    int builds = 9;
    if (argc == 3 && std::strcmp(argv[1], "--builds") == 0) builds = std::max(1, std::atoi(argv[2]));
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string root =
        std::filesystem::temp_directory_path() / ("kavo_result_bench_" + std::to_string(getpid()));
    std::printf(
        "Result screen opened from the menu, headless 540x960, SDL software renderer\n\n"
        "| stored runs | cold open ms | warm open ms (median of %d) | MB above the menu | total RSS MB |\n"
        "|---|---|---|---|---|\n",
        builds);
    std::fflush(stdout);
    int status = 0;
    for (int runs : {0, 100, 1000, 10000}) {
        std::string dir = root + "/" + std::to_string(runs) + "/";
        std::filesystem::create_directories(dir);
        std::string command =
            "'" + self + "' --child '" + dir + "' " + std::to_string(runs) + " " + std::to_string(builds);
        status |= std::system(command.c_str());
    }
    std::filesystem::remove_all(root);
    return status == 0 ? 0 : 1;
}
