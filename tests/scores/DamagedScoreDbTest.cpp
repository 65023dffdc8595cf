#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ScoresTestSupport.h"
#include "ui/UtilitiesFunc.h"

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string noise(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>(seed >> 16);
    }
    return bytes;
}

/// A score database that was damaged while the game was away; the test checks what the next open does.
class DamagedScoreDb : public ScoreDir {
  protected:
    /// The bytes of a sound database with `runs` all-games runs (built in this test's directory, then
    /// removed).
    std::string soundDatabase(int runs) {
        EXPECT_TRUE(db->openSql());  // makes both tables
        for (int id = 1; id <= runs; ++id)
            EXPECT_TRUE(db->insertData(id, std::string(200, 'p'), 0, 1, 2, 3, 4, 5, 6, "20250101000000"));
        EXPECT_TRUE(db->closeSql());
        std::string bytes = readFile(path());
        std::filesystem::remove(path());
        return bytes;
    }
    std::string path() const { return dir + "score.db"; }

    /// The database opens again, empty, with both tables working.
    void expectFreshWorkingDatabase() {
        ASSERT_TRUE(db->openSql());
        EXPECT_TRUE(db->selectAllData().empty());
        EXPECT_FALSE(db->createTable());  // already made again
        EXPECT_TRUE(db->insertData(5, "", 1, 20, 0, 0, 0, 0, 0, "u"));
        EXPECT_TRUE(db->insertVantuData(6, 101, 2, "u"));
        EXPECT_EQ(db->selectDataByGameId(1).size(), 1u);
        EXPECT_EQ(db->selectDataByVantuStage(101).size(), 1u);
    }
};

TEST_F(DamagedScoreDb, ADamagedFileIsKeptAsideAndANewOneWorks) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& sound)> damage;
    };
    const Case cases[] = {
        {"garbage", [](const std::string&) { return noise(12288, 7); }},
        {"a text file", [](const std::string&) { return std::string("runs: 1, 2, 3\n"); }},
        {"a few bytes", [](const std::string&) { return std::string("SQLite"); }},
        {"truncated", [](const std::string& sound) { return sound.substr(0, sound.size() / 2 + 100); }},
        {"header kept, pages overwritten",
         [](const std::string& sound) { return sound.substr(0, 4096) + noise(sound.size() - 4096, 3); }},
        {"header overwritten", [](const std::string& sound) { return noise(100, 5) + sound.substr(100); }},
    };
    std::vector<std::string> sounds;
    for (size_t i = 0; i < std::size(cases); ++i) {
        enterDir("sound" + std::to_string(i));
        sounds.push_back(soundDatabase(120));
    }
    // Each file is damaged while the game is away: the next open is the first one of the file in a process,
    // which a fresh directory per case stands for.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        enterDir("damaged" + std::to_string(i));
        std::string damaged = c.damage(sounds[i]);
        writeFile(path(), damaged);

        expectFreshWorkingDatabase();
        std::vector<std::string> aside = filesStartingWith("score.db.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(dir + aside[0]), damaged);
        db->closeSql();
    }
}

TEST_F(DamagedScoreDb, AnEarlierDamagedCopyIsNeverOverwritten) {
    long now = UtilitiesFunc::getNowSecond();
    // Earlier copies under every name this open could pick by the clock.
    for (long t = now; t <= now + 2; ++t) writeFile(path() + ".damaged-" + std::to_string(t), "earlier");
    writeFile(path(), noise(8192, 11));

    expectFreshWorkingDatabase();
    std::vector<std::string> aside = filesStartingWith("score.db.damaged-");
    ASSERT_EQ(aside.size(), 4u);
    int earlier = 0;
    for (const std::string& name : aside) earlier += readFile(dir + name) == "earlier";
    EXPECT_EQ(earlier, 3);
}

// A journal or log left beside a damaged file must not reach the new file.
TEST_F(DamagedScoreDb, NoJournalOfADamagedFileStaysBesideTheNewOne) {
    writeFile(path(), noise(8192, 13));
    writeFile(path() + "-journal", noise(4096, 17));
    writeFile(path() + "-wal", noise(4096, 23));

    expectFreshWorkingDatabase();
    db->closeSql();
    EXPECT_FALSE(std::filesystem::exists(path() + "-journal"));
    EXPECT_FALSE(std::filesystem::exists(path() + "-wal"));
    EXPECT_EQ(filesStartingWith("score.db.damaged-").size(), 1u);
    ASSERT_TRUE(db->openSql());
    EXPECT_EQ(db->selectAllData().size(), 1u);
}

TEST_F(DamagedScoreDb, AFileReplacedByGarbageAfterAnEarlierOpenIsFoundAtTheNextOpen) {
    writeFile(path(), soundDatabase(10));
    ASSERT_TRUE(db->openSql());
    ASSERT_TRUE(db->closeSql());
    writeFile(path(), noise(8192, 19));

    expectFreshWorkingDatabase();
    EXPECT_EQ(filesStartingWith("score.db.damaged-").size(), 1u);
}

// Later opens in a process only read the schema; damage deeper in the file shows when a statement meets it,
// and the next open then checks the whole file and sets it aside.
TEST_F(DamagedScoreDb, PageDamageMetByAStatementIsSetAsideAtTheNextOpen) {
    std::string sound = soundDatabase(120);
    writeFile(path(), sound);
    ASSERT_TRUE(db->openSql());
    ASSERT_TRUE(db->closeSql());
    writeFile(path(), sound.substr(0, 4096) + noise(sound.size() - 4096, 29));

    ASSERT_TRUE(db->openSql());
    EXPECT_TRUE(db->selectAllData().empty());
    EXPECT_TRUE(filesStartingWith("score.db.damaged-").empty());
    ASSERT_TRUE(db->closeSql());

    expectFreshWorkingDatabase();
    EXPECT_EQ(filesStartingWith("score.db.damaged-").size(), 1u);
}

TEST_F(DamagedScoreDb, ASoundFileIsNeverSetAside) {
    writeFile(path(), soundDatabase(50));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(db->openSql());
        EXPECT_EQ(db->selectAllData().size(), 50u);
        ASSERT_TRUE(db->closeSql());
    }
    EXPECT_TRUE(filesStartingWith("score.db.damaged-").empty());
}

}  // namespace
