#pragma once
// Fixtures of the score tests: a temporary writable directory with its own settings store, an open score
// database in it, and a string table of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "core/LocalizedString.h"
#include "core/SqlMgr.h"
#include "engine/DeviceLanguage.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "support/TestDirs.h"

/// Readable failure messages for records.
inline void PrintTo(const SqlMgr::Score& s, std::ostream* os) {
    *os << "{id " << s.id << ", '" << s.player << "', game " << s.gameId << ", " << s.game01 << " "
        << s.game02 << " " << s.game03 << " " << s.game04 << " " << s.game05 << " " << s.game06 << ", '"
        << s.update << "'}";
}
inline void PrintTo(const SqlMgr::Vantu& v, std::ostream* os) {
    *os << "{id " << v.id << ", stage " << v.stage << ", star " << v.star << ", '" << v.update << "'}";
}

/// The whole content of a file ("" when missing).
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A writable directory and settings store of this test; no database file yet.
class ScoreDir : public ::testing::Test {
  protected:
    void SetUp() override { enterDir("scores"); }
    void TearDown() override { SqlMgr::getInstance()->closeSql(); }

    /// Makes a fresh directory the writable one, with a settings store of its own.
    void enterDir(const std::string& purpose) {
        SqlMgr::getInstance()->closeSql();
        dir = freshTestDir(purpose);
        engine::FileUtils::instance().setWritablePath(dir);
        engine::SettingsStore::resetInstanceForTests(dir + "settings.json");
    }

    /// The files of the directory whose names start with `prefix`.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
    SqlMgr* db = SqlMgr::getInstance();
};

/// An open score database with both tables, as after the first start.
class OpenScoreDb : public ScoreDir {
  protected:
    void SetUp() override {
        ScoreDir::SetUp();
        ASSERT_TRUE(db->openSql());  // makes both tables
    }
};

/// Serves a string table of the test's own as the English table.
class OwnStringTable : public ::testing::Test {
  protected:
    void SetUp() override {
        root = freshTestDir("strings");
        engine::FileUtils::instance().setSearchPaths({});
        engine::FileUtils::instance().setResourceRoot(root);
        engine::DeviceLanguage::setOverride("en");
        resetLocalizedStringTable();
    }
    void TearDown() override {
        resetLocalizedStringTable();
        engine::DeviceLanguage::setOverride("");
        engine::FileUtils::instance().setSearchPaths({});
    }
    void writeTable(const std::string& text) {
        std::filesystem::create_directories(root + "en.lproj");
        std::ofstream(root + "en.lproj/Localizable.strings", std::ios::binary) << text;
    }
    std::string root;
};
