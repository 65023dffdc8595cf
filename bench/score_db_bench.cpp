// The score database at the sizes the result screen meets: 0, 100, 1,000 and 10,000 stored all-games runs
// (plus ten runs of each single game, as the screen keeps them). Prints the median time of each step the
// result screen's build takes on the database, and the peak memory growth of one build.
//   build/bench/score_db_bench [--runs N]
// (--peak-growth DIR is the bench's own child mode: one build on the database in DIR.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/SqlMgr.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"

namespace {

constexpr int kFirstId = 1700000000;

double millisecondsOf(const std::function<void()>& step) {
    auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// A kB figure of /proc/self/status ("VmRSS", "VmHWM").
long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

/// Lets the peak resident size start again from the current one.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// Import text of `allGames` all-games runs and ten runs of each single game.
std::string importText(int allGames) {
    std::string text;
    int id = kFirstId;
    for (int i = 0; i < allGames; ++i, ++id)
        text += std::to_string(id) + ",,0,15.123,20.456,14.2,33.1,48.9,16.5,20250101000000;";
    for (int game = 1; game <= 6; ++game)
        for (int i = 0; i < 10; ++i, ++id) {
            std::string times;
            for (int g = 1; g <= 6; ++g) times += g == game ? std::to_string(10 + i) + ".5," : "0,";
            // The id field plus the game id is the stored id.
            text += std::to_string(id - game) + ",," + std::to_string(game) + "," + times + "20250101000000;";
        }
    return text;
}

std::string selfPath() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

void useDirectory(const std::string& dir) {
    engine::FileUtils::instance().setWritablePath(dir);
    engine::SettingsStore::resetInstanceForTests(dir + "settings.json");
}

/// The database work of one result-screen build after an all-games run: record, read the seven lists.
std::vector<std::vector<SqlMgr::Score>> buildScreen(SqlMgr* db, int id) {
    std::vector<std::vector<SqlMgr::Score>> histories;
    db->openSql();
    db->insertData(id, "", 0, 15, 20, 15, 30, 50, 15, "20250101000000");
    for (int game = 0; game <= 6; ++game) histories.push_back(db->selectDataByGameId(game));
    db->closeSql();
    return histories;
}

/// Peak RSS growth of one result-screen build, measured in a fresh process so that memory freed by earlier
/// steps cannot hide it. The start-up's open (the whole-file check) comes first, as in the game.
long measurePeakGrowth(const std::string& dir) {
    useDirectory(dir);
    SqlMgr* db = SqlMgr::getInstance();
    db->openSql();
    db->closeSql();
    resetPeak();
    long before = statusKb("VmRSS");
    std::vector<std::vector<SqlMgr::Score>> histories = buildScreen(db, 98);
    long growth = statusKb("VmHWM") - before;
    db->openSql();
    db->deleteData(98);
    db->closeSql();
    return growth;
}

long peakGrowthInFreshProcess(const std::string& dir) {
    std::string command = std::string("'").append(selfPath() + "' --peak-growth '" + dir + "'");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    long growth = -1;
    if (std::fscanf(pipe, "%ld", &growth) != 1) growth = -1;
    pclose(pipe);
    return growth;
}

void benchSize(const std::string& root, int allGames, int runs) {
    SqlMgr* db = SqlMgr::getInstance();
    std::string dir = root + "n" + std::to_string(allGames) + "/";
    std::filesystem::create_directories(dir);
    useDirectory(dir);
    db->openSql();
    db->createTable();
    db->createVantuTable();
    db->closeSql();
    double importMs = millisecondsOf([&] { db->importVersionSaveDatas(importText(allGames)); });

    // The first open of a file in a process checks every page; measured on copies, one open each.
    std::vector<double> firstOpen;
    for (int copy = 0; copy < runs; ++copy) {
        std::string copyDir = dir + "copy" + std::to_string(copy) + "/";
        std::filesystem::create_directories(copyDir);
        std::filesystem::copy_file(dir + "score.db", copyDir + "score.db");
        engine::FileUtils::instance().setWritablePath(copyDir);
        firstOpen.push_back(millisecondsOf([&] { db->openSql(); }));
        db->closeSql();
    }
    engine::FileUtils::instance().setWritablePath(dir);

    std::vector<double> open, close, insert, screen;
    std::vector<std::vector<double>> select(7);
    for (int run = 0; run < runs; ++run) {
        open.push_back(millisecondsOf([&] { db->openSql(); }));
        insert.push_back(
            millisecondsOf([&] { db->insertData(run + 1, "", 0, 15, 20, 15, 30, 50, 15, "x"); }));
        for (int game = 0; game <= 6; ++game)
            select[game].push_back(millisecondsOf([&] { db->selectDataByGameId(game); }));
        db->deleteData(run + 1);
        close.push_back(millisecondsOf([&] { db->closeSql(); }));
    }
    for (int run = 0; run < runs; ++run) {
        screen.push_back(millisecondsOf([&] { buildScreen(db, run + 100); }));
        db->openSql();
        db->deleteData(run + 100);
        db->closeSql();
    }

    std::vector<std::vector<SqlMgr::Score>> histories = buildScreen(db, 99);
    long peakGrowth = peakGrowthInFreshProcess(dir);

    std::printf("%6d runs  import %8.1f ms  first open %6.2f  open %6.3f  insert %6.2f  close %6.3f  ms\n",
                allGames, importMs, median(firstOpen), median(open), median(insert), median(close));
    std::printf("             select by game id 0..6 (ms):");
    for (const auto& times : select) std::printf(" %7.3f", median(times));
    std::printf("   (list 0 has %zu rows)\n", histories[0].size());
    std::printf("             result screen database work %6.2f ms, peak RSS growth %ld kB\n", median(screen),
                peakGrowth);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--peak-growth") == 0) {
            std::printf("%ld\n", measurePeakGrowth(argv[i + 1]));
            return 0;
        }
    }
    std::string root = std::filesystem::temp_directory_path().string() + "/kavo_score_db_bench_" +
                       std::to_string(::getpid()) + "/";
    std::filesystem::remove_all(root);
    std::printf("score.db bench, median of %d runs each\n", runs);
    for (int size : {0, 100, 1000, 10000}) benchSize(root, size, runs);
    SqlMgr::getInstance()->closeSql();
    std::filesystem::remove_all(root);
    return 0;
}
