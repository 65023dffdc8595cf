// The result screen's build with 0, 100, 1,000 and 10,000 stored all-games runs (plus ten runs of each single
// game): the median time of building the screen as the menu opens it, and how much the process's resident
// memory grows by one build and its first drawn frames. Each size runs in a child process of its own, so the
// memory figure is not hidden by what an earlier size left behind.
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
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "core/SqlMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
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

/// Builds the screen as the menu opens it and shows it for half a second; returns the build's milliseconds.
double buildAndShow(engine::HeadlessDriver& driver) {
    auto start = std::chrono::steady_clock::now();
    engine::Scene* scene = ScreenCatalog::create(ScreenId::Result);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    engine::Director::getInstance()->replaceScene(scene);
    driver.stepSeconds(0.5f);
    return ms;
}

/// One size in `dir`: the screen is first shown on an empty database (so that fonts, images and the string
/// table, which every screen shares, are loaded), then the database is filled and the screen shown again
/// while the resident memory is measured, then built `builds` more times for the timing. Scene tag 7 keeps
/// the database as filled. Prints one line.
int child(const std::string& dir, int runs, int builds) {
    engine::FileUtils::instance().setWritablePath(dir);
    engine::FileUtils::instance().setResourceRoot(engine::FileUtils::defaultResourceRoot());
    engine::SettingsStore::resetInstanceForTests(dir + "settings.json");
    SqlMgr* db = SqlMgr::getInstance();
    db->openSql();
    db->createTable();
    db->closeSql();

    engine::HeadlessDriver driver;
    if (!driver.createView()) return 1;
    auto* director = engine::Director::getInstance();
    director->setContentScaleFactor(1280.f / director->getVisibleSize().width);
    SaveData::initFirstLaunch();
    SaveData::saveInt(savekey::kSceneTag, 7);
    director->runWithScene(engine::Scene::create());
    driver.drawEveryFrame(true);
    buildAndShow(driver);
    director->replaceScene(engine::Scene::create());
    driver.stepSeconds(0.5f);

    std::string text = importText(runs);
    db->openSql();
    db->importVersionSaveDatas(text);
    db->closeSql();
    text = std::string();
    long before = residentKb();
    std::vector<double> ms{buildAndShow(driver)};
    long after = residentKb();
    for (int b = 1; b < builds; ++b) ms.push_back(buildAndShow(driver));
    std::printf("%6d runs: build median %7.2f ms over %d builds, resident memory +%.2f MB\n", runs,
                median(ms), builds, static_cast<double>(after - before) / 1024.0);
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
        "Result screen build (headless 540 x 960); target: 10,000 runs in at most 100 ms, memory a few MB\n");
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
