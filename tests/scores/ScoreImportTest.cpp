/*
 * Feeds import texts to SqlMgr::importVersionSaveDatas and checks its two effects: rows in the
 * score database and the six per-game result keys in the settings store. Records are separated by
 * semicolons, their fields by commas. The fixture leaves the database closed and fills the keys
 * with a marker, so a key left alone can be told from one written as 0. A table of good and
 * malformed texts is followed by a merge into existing rows, the empty text and seeded random
 * mutations.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ScoresTestSupport.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "ui/UtilitiesFunc.h"

namespace {

using Score = SqlMgr::Score;
using Times = std::array<float, 6>;

/// A database with both tables, closed, and six result keys holding a marker that an import would overwrite.
class Import : public ScoreDir {
  protected:
    void SetUp() override {
        ScoreDir::SetUp();
        ASSERT_TRUE(db->openSql());  // makes both tables
        ASSERT_TRUE(db->closeSql());
        for (int g = 1; g <= 6; ++g) SaveData::saveFloat(savekey::gameScore(g), kUntouched);
    }
    // Opens and closes the database itself, as SetUp() leaves it closed. Rows come in ascending
    // id, so expected lists must too.
    std::vector<Score> storedRuns() {
        EXPECT_TRUE(db->openSql());
        std::vector<Score> rows = db->selectAllData();
        db->closeSql();
        return rows;
    }
    static Times resultKeys() {
        Times t{};
        for (int g = 1; g <= 6; ++g) t[g - 1] = SaveData::loadFloat(savekey::gameScore(g));
        return t;
    }
    // Must differ from the times the cases expect, which are 0 or positive.
    static constexpr float kUntouched = -1.f;
};

// A run's id is the record's first field plus its third: "5,a,2" gives 7, and so does the
// following "7,b,0", which is then refused. Only the very first record can set the keys; when it
// is skipped they keep the marker, even if a later record is stored.
TEST_F(Import, RecordsBecomeRunsAndTheFirstSetsTheResultKeys) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Score> runs;
        std::optional<Times> keys;  // nothing: the keys keep their marker
    };
    // The 32-bit limit applies to the sum: 2147483647 + 5 and -2147483648 - 1 fall outside int,
    // though each first field alone fits.
    const Case cases[] = {
        {"one all-games record",
         "1,,0,10.5,0,0,0,0,0,x",
         {{1, "", 0, 10.5f, 0, 0, 0, 0, 0, "x"}},
         Times{10.5f, 0, 0, 0, 0, 0}},
        {"ids collide: row number plus game id",
         "5,a,2,1,2,3,4,5,6,x;7,b,0,9,9,9,9,9,9,y",
         {{7, "a", 2, 1, 2, 3, 4, 5, 6, "x"}},
         Times{1, 2, 3, 4, 5, 6}},
        {"empty records in between and a trailing separator",
         "1,,0,1,1,1,1,1,1,a;;2,,3,0,0,2.5,0,0,0,b;",
         {{1, "", 0, 1, 1, 1, 1, 1, 1, "a"}, {5, "", 3, 0, 0, 2.5f, 0, 0, 0, "b"}},
         Times{1, 1, 1, 1, 1, 1}},
        {"fields beyond the tenth are ignored",
         "3,p,1,7.25,0,0,0,0,0,20190304050607,extra,more",
         {{4, "p", 1, 7.25f, 0, 0, 0, 0, 0, "20190304050607"}},
         Times{7.25f, 0, 0, 0, 0, 0}},
        {"a short first record is skipped and sets no key",
         "1,,0,1,2,3;8,,0,1,1,1,1,1,1,z",
         {{8, "", 0, 1, 1, 1, 1, 1, 1, "z"}},
         std::nullopt},
        {"text without numbers reads as 0",
         "abc,,xyz,foo,1,1,1,1,1,q",
         {{0, "", 0, 0, 1, 1, 1, 1, 1, "q"}},
         Times{0, 1, 1, 1, 1, 1}},
        {"quotes in a name are kept",
         "9,it's \"me\",0,1,1,1,1,1,1,q",
         {{9, "it's \"me\"", 0, 1, 1, 1, 1, 1, 1, "q"}},
         Times{1, 1, 1, 1, 1, 1}},
        {"times that are no number are skipped",
         "4,,0,nan,1,1,1,1,1,q;5,,0,1,inf,1,1,1,1,q;6,,0,1,1,1,1,1,1,r",
         {{6, "", 0, 1, 1, 1, 1, 1, 1, "r"}},
         std::nullopt},
        {"an id beyond 32 bits is skipped",
         "2147483647,,5,1,1,1,1,1,1,q;-2147483648,,-1,1,1,1,1,1,1,q",
         {},
         std::nullopt},
        {"a lone separator stores nothing", ";", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty database and fresh markers; gtest itself runs SetUp() only once
        // per test.
        SetUp();
        db->importVersionSaveDatas(c.text);
        EXPECT_EQ(storedRuns(), c.runs);
        Times expectedKeys =
            c.keys.value_or(Times{kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched});
        EXPECT_EQ(resultKeys(), expectedKeys);
    }
}

TEST_F(Import, ImportedRunsJoinTheRunsAlreadyStored) {
    ASSERT_TRUE(db->openSql());
    ASSERT_TRUE(db->insertData(100, "", 0, 2, 2, 2, 2, 2, 2, "old"));
    ASSERT_TRUE(db->closeSql());
    db->importVersionSaveDatas("100,,0,1,1,1,1,1,1,clash;90,,0,3,3,3,3,3,3,new");
    EXPECT_EQ(storedRuns(), (std::vector<Score>{{90, "", 0, 3, 3, 3, 3, 3, 3, "new"},
                                                {100, "", 0, 2, 2, 2, 2, 2, 2, "old"}}));
    // The first record was not skipped, only refused by the database: its times still become the keys.
    EXPECT_EQ(resultKeys(), (Times{1, 1, 1, 1, 1, 1}));
}

// Uses ScoreDir because Import's SetUp() would already have created score.db. The empty text goes
// first, as the separator creates the file.
TEST_F(ScoreDir, ALoneSeparatorOpensTheDatabaseAndTheEmptyTextDoesNothing) {
    db->importVersionSaveDatas("");
    EXPECT_FALSE(std::filesystem::exists(dir + "score.db"));
    db->importVersionSaveDatas(";");
    EXPECT_TRUE(std::filesystem::exists(dir + "score.db"));
}

}  // namespace

namespace {

// The host's import text is outside input: random mutations of a good one never crash the import, and the
// database stays readable with only well-formed rows in it.
TEST_F(Import, MutatedImportTextsNeverCrashAndLeaveAReadableDatabase) {
    const std::string good = "1,,0,10.5,20,30,4.5,12,9,20250101000000;2,bob,3,0,0,7.25,0,0,0,20250102000000";
    // The fixed seed repeats the same mutations on each run.
    std::mt19937 random(4242);
    for (int round = 0; round < 300; ++round) {
        std::string text = good;
        for (int e = 0, edits = 1 + static_cast<int>(random() % 10); e < edits; ++e) {
            // May equal the size; the edit is then an insertion at the end, as there is no byte to
            // replace.
            size_t at = random() % (text.size() + 1);
            if (random() % 2 && at < text.size())
                text[at] = ",;.-9eE\x00\xff"[random() % 9];
            else
                text.insert(at, 1, static_cast<char>(random() % 256));
        }
        db->importVersionSaveDatas(text);
        ASSERT_TRUE(db->openSql());
        // The database is not reset between rounds, so rows from earlier rounds are checked again.
        for (const SqlMgr::Score& row : db->selectAllData())
            for (int g = 1; g <= 6; ++g) EXPECT_TRUE(std::isfinite(UtilitiesFunc::getRowScore(row, g)));
        db->closeSql();
    }
}

}  // namespace
