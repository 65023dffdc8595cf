/*
 * Runs SqlMgr against real SQLite files in a temporary directory and checks what is stored, in
 * what order it comes back and what survives failures. Tests on OpenScoreDb start with an open
 * database, those on ScoreDir and MissingTables without one. Results are read through the manager,
 * the sqlite3 command-line tool or a second raw connection; the last two see only what has been
 * committed to the file. Later tests bring in a killed child process, a competing lock and the
 * background writer, where the order of closing, releasing and reopening matters.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <chrono>
#include <string>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "ScoresTestSupport.h"
#include "engine/BackgroundWrites.h"

namespace {

using Score = SqlMgr::Score;
using Vantu = SqlMgr::Vantu;

bool insert(SqlMgr* db, const Score& s) {
    return db->insertData(s.id, s.player, s.gameId, s.game01, s.game02, s.game03, s.game04, s.game05,
                          s.game06, s.update);
}

// Keeps the order of the rows, so comparing the ids also checks the sorting.
std::vector<int> idsOf(const std::vector<Score>& rows) {
    std::vector<int> ids;
    for (const Score& s : rows) ids.push_back(s.id);
    return ids;
}

/// What a command prints on its standard output (the command runs to its end).
std::string outputOf(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // Waits for the command to exit, so what it wrote to a database is complete when this function
    // returns.
    pclose(pipe);
    return out;
}

TEST_F(OpenScoreDb, AnEmptyDatabaseSelectsNothing) {
    EXPECT_TRUE(db->selectAllData().empty());
    for (int game = 0; game <= 7; ++game) EXPECT_TRUE(db->selectDataByGameId(game).empty()) << game;
    EXPECT_TRUE(db->selectDataByVantuStage(101).empty());
}

TEST_F(OpenScoreDb, ARunReadsBackFieldForField) {
    // The ids ascend, so the array is already in the order selectAllData() returns. Comparison is
    // exact: a float widened to SQLite's double and narrowed again keeps its value, even 12.345f.
    const Score runs[] = {
        {1735689605, "", 0, 12.345f, 20.5f, 9.875f, 31.25f, 48.125f, 14.0625f, "20250101000005"},
        // Quotes and SQL in a text value are stored as they are: every value is bound.
        {1735689606, "O'Neil'); drop table tab_score; --", 4, 0, 0, 0, 123.456f, 0, 0, "it's \"quoted\""},
        {1735689607, "", 6, 0, 0, 0, 0, 0, 1e-3f, ""},
    };
    for (const Score& s : runs) ASSERT_TRUE(insert(db, s)) << s.id;
    EXPECT_EQ(db->selectAllData(), std::vector<Score>(std::begin(runs), std::end(runs)));
}

TEST_F(OpenScoreDb, AllRunsComeInAscendingId) {
    for (int id : {30, 10, 20}) ASSERT_TRUE(insert(db, {id, "", id % 7, 1, 1, 1, 1, 1, 1, "u"}));
    EXPECT_EQ(idsOf(db->selectAllData()), (std::vector<int>{10, 20, 30}));
}

TEST_F(OpenScoreDb, TheLastRunIsTheOneWithTheHighestIdWhateverTheInsertOrder) {
    EXPECT_FALSE(db->selectLastData().has_value());
    // The highest id goes in first, so neither the first nor the last inserted row would be right
    // at both checks: 30 is expected now, and 20 once 30 is deleted.
    const Score rows[] = {{30, "", 2, 0, 5, 0, 0, 0, 0, "newest"},
                          {10, "", 0, 1, 1, 1, 1, 1, 1, "oldest"},
                          {20, "", 4, 0, 0, 0, 9, 0, 0, "middle"}};
    for (const Score& s : rows) ASSERT_TRUE(insert(db, s)) << s.id;
    EXPECT_EQ(db->selectLastData(), rows[0]);
    EXPECT_EQ(db->selectLastData(), db->selectAllData().back());
    ASSERT_TRUE(db->deleteData(30));
    EXPECT_EQ(db->selectLastData(), rows[2]);
}

TEST_F(OpenScoreDb, RunsOfOneTagComeNewestFirstOrFastestFirst) {
    // Game 0 is ordered by descending id: 300, 200, 100, although 300 holds the slowest times. A
    // single game is ordered by its own column, ascending: for game 3 the times 14.25, 15.5, 22.5
    // and 30 give 102, 104, 101, 103.
    const Score rows[] = {
        {100, "", 0, 10, 10, 10, 10, 10, 10, "a"}, {300, "", 0, 12, 12, 12, 12, 12, 12, "b"},
        {200, "", 0, 11, 11, 11, 11, 11, 11, "c"}, {101, "", 3, 0, 0, 22.5f, 0, 0, 0, "d"},
        {102, "", 3, 0, 0, 14.25f, 0, 0, 0, "e"},  {103, "", 3, 0, 0, 30.0f, 0, 0, 0, "f"},
        {104, "", 3, 0, 0, 15.5f, 0, 0, 0, "g"},   {105, "", 5, 0, 0, 0, 0, 61, 0, "h"},
        {106, "", 5, 0, 0, 0, 0, 44, 0, "i"},      {107, "", 1, 9, 0, 0, 0, 0, 0, "j"},
    };
    for (const Score& s : rows) ASSERT_TRUE(insert(db, s));
    struct Case {
        int gameId;
        std::vector<int> ids;
    };
    for (const Case& c : {Case{0, {300, 200, 100}}, Case{3, {102, 104, 101, 103}}, Case{5, {106, 105}},
                          Case{1, {107}}, Case{2, {}}, Case{7, {}}, Case{-1, {}}}) {
        std::vector<Score> got = db->selectDataByGameId(c.gameId);
        EXPECT_EQ(idsOf(got), c.ids) << "game id " << c.gameId;
        for (const Score& s : got) EXPECT_EQ(s.gameId, c.gameId);
    }
}

TEST_F(OpenScoreDb, ARunInTheSameSecondIsRefusedAndNothingElseIsLost) {
    ASSERT_TRUE(insert(db, {500, "", 2, 0, 21, 0, 0, 0, 0, "first"}));
    // The id is the primary key of the whole table, so 500 is refused even though the game
    // differs, and the first row must stay as it was.
    EXPECT_FALSE(insert(db, {500, "", 0, 1, 1, 1, 1, 1, 1, "second"}));
    EXPECT_TRUE(insert(db, {501, "", 2, 0, 19, 0, 0, 0, 0, "next"}));
    EXPECT_EQ(db->selectAllData(), (std::vector<Score>{{500, "", 2, 0, 21, 0, 0, 0, 0, "first"},
                                                       {501, "", 2, 0, 19, 0, 0, 0, 0, "next"}}));
}

TEST_F(OpenScoreDb, DeleteRemovesOnlyThatRun) {
    for (int id : {1, 2, 3}) ASSERT_TRUE(insert(db, {id, "", 4, 0, 0, 0, 20.f + id, 0, 0, "u"}));
    EXPECT_TRUE(db->deleteData(2));
    // No row has id 99: a delete that matches nothing still counts as success.
    EXPECT_TRUE(db->deleteData(99));
    EXPECT_EQ(idsOf(db->selectDataByGameId(4)), (std::vector<int>{1, 3}));
}

TEST_F(OpenScoreDb, RunsSurviveClosingAndReopening) {
    ASSERT_TRUE(insert(db, {7, "", 0, 1, 2, 3, 4, 5, 6, "kept"}));
    ASSERT_TRUE(db->closeSql());
    EXPECT_TRUE(db->selectAllData().empty());  // nothing is open
    ASSERT_TRUE(db->openSql());
    EXPECT_EQ(db->selectAllData(), (std::vector<Score>{{7, "", 0, 1, 2, 3, 4, 5, 6, "kept"}}));
    EXPECT_FALSE(db->createTable());  // exists already: fails quietly, rows stay
    EXPECT_EQ(db->selectAllData().size(), 1u);
}

TEST_F(ScoreDir, WithoutAnOpenDatabaseEveryCallFailsQuietly) {
    EXPECT_FALSE(db->createTable());
    EXPECT_FALSE(db->insertData(1, "", 0, 1, 1, 1, 1, 1, 1, "u"));
    EXPECT_FALSE(db->deleteData(1));
    EXPECT_FALSE(db->insertVantuData(1, 101, 3, "u"));
    EXPECT_TRUE(db->selectAllData().empty());
    EXPECT_TRUE(db->selectDataByGameId(0).empty());
    EXPECT_TRUE(db->selectDataByVantuStage(101).empty());
    EXPECT_TRUE(db->closeSql());
}

// A start cut short before the tables were made, a deleted file and an emptied file: the next open makes
// both tables, so runs and hub plays are stored again.
struct MissingTablesCase {
    const char* name;
    // Brings the file into its starting state before the first open. It is a plain function
    // pointer, so the lambdas passed for it cannot capture anything.
    void (*prepare)(const std::string& path);
};

// Builds on ScoreDir rather than OpenScoreDb, because an open in SetUp() would make the tables
// before prepare could run.
class MissingTables : public ScoreDir, public ::testing::WithParamInterface<MissingTablesCase> {};

TEST_P(MissingTables, EveryOpenMakesBothTablesSoRunsAreStored) {
    GetParam().prepare(SqlMgr::databasePath());
    ASSERT_TRUE(db->openSql());
    EXPECT_TRUE(db->insertData(1, "", 0, 1, 1, 1, 1, 1, 1, "u"));
    EXPECT_TRUE(db->insertVantuData(1, 101, 3, "u"));
    EXPECT_EQ(db->selectDataByGameId(0).size(), 1u);
    EXPECT_EQ(db->selectDataByVantuStage(101).size(), 1u);
    EXPECT_FALSE(db->createTable());  // made by the open already: the start-up's own create fails quietly
}

// The starting states are no file, a file of zero bytes, which SQLite treats as an empty database,
// and a valid database that lacks tab_score. The last shows that an existing tab_vantu does not
// stop tab_score from being made.
INSTANTIATE_TEST_SUITE_P(
    Files, MissingTables,
    ::testing::Values(MissingTablesCase{"NoFile", [](const std::string&) {}},
                      MissingTablesCase{"ZeroBytes", [](const std::string& path) { std::ofstream{path}; }},
                      MissingTablesCase{"OnlyTheHubTable",
                                        [](const std::string& path) {
                                            sqlite3* raw = nullptr;
                                            sqlite3_open(path.c_str(), &raw);
                                            sqlite3_exec(raw,
                                                         "create table tab_vantu(columu_vantu_id integer "
                                                         "primary key autoincrement, columu_vantu_stage "
                                                         "integer, columu_vantu_star integer, columu_update "
                                                         "text)",
                                                         nullptr, nullptr, nullptr);
                                            sqlite3_close(raw);
                                        }}),
    [](const ::testing::TestParamInfo<MissingTablesCase>& info) { return std::string(info.param.name); });

// Newest first by the id (the play's epoch second), whatever the local-time texts say: the last play here was
// made after a move to a time zone whose clock shows an earlier date.
TEST_F(OpenScoreDb, HubPlaysOfOneStageComeNewestIdFirst) {
    // Sorted by text, the plays of stage 101 would come as 30, 10, 40; by id they come as 40, 30,
    // 10.
    const Vantu plays[] = {{10, 101, 2, "20250101101010"},
                           {20, 102, 3, "20250101101020"},
                           {30, 101, 1, "20250102090000"},
                           {40, 101, 3, "20241231235959"}};
    for (const Vantu& v : plays) ASSERT_TRUE(db->insertVantuData(v.id, v.stage, v.star, v.update));
    EXPECT_FALSE(db->insertVantuData(20, 103, 1, "20250103000000"));  // the same second, any stage
    EXPECT_EQ(db->selectDataByVantuStage(101), (std::vector<Vantu>{plays[3], plays[2], plays[0]}));
    EXPECT_EQ(db->selectDataByVantuStage(102), (std::vector<Vantu>{plays[1]}));
    EXPECT_TRUE(db->selectDataByVantuStage(103).empty());
    EXPECT_TRUE(db->deleteVantuData(30));
    EXPECT_EQ(db->selectDataByVantuStage(101), (std::vector<Vantu>{plays[3], plays[0]}));
}

TEST_F(OpenScoreDb, TheFileOpensInTheSqliteToolWithTheTablesAndTheirColumns) {
    ASSERT_TRUE(insert(db, {42, "p", 0, 1.5f, 2, 3, 4, 5, 6, "20250101000000"}));
    ASSERT_TRUE(db->insertVantuData(43, 101, 3, "20250101000001"));
    ASSERT_TRUE(db->closeSql());
    std::string file = SqlMgr::databasePath();
    EXPECT_EQ(file, dir + "score.db");
    // The whole schema text is compared, so changing the wording or order of a create statement
    // fails here. SQLite adds sqlite_sequence itself for the autoincrement keys.
    EXPECT_EQ(outputOf("sqlite3 '" + file + "' .schema"),
              "CREATE TABLE tab_score(columu_score_id integer primary key autoincrement, columu_player text, "
              "columu_game_id integer, columu_game_01 real, columu_game_02 real, columu_game_03 real, "
              "columu_game_04 real, columu_game_05 real, columu_game_06 real, columu_update text);\n"
              "CREATE TABLE sqlite_sequence(name,seq);\n"
              "CREATE INDEX index_tab_score_game_id on tab_score(columu_game_id);\n"
              "CREATE TABLE tab_vantu(columu_vantu_id integer primary key autoincrement, columu_vantu_stage "
              "integer, columu_vantu_star integer, columu_update text);\n");
    // Values keep their column's type: numbers are not stored as text.
    EXPECT_EQ(outputOf("sqlite3 '" + file +
                       "' 'select typeof(columu_score_id), typeof(columu_player), typeof(columu_game_id), "
                       "typeof(columu_game_01), typeof(columu_update), columu_game_01 from tab_score'"),
              "integer|text|integer|real|text|1.5\n");
    EXPECT_EQ(outputOf("sqlite3 '" + file + "' 'select * from tab_vantu'"), "43|101|3|20250101000001\n");
}

// Rows written by another tool may hold text or NULL in number columns: they read as the text conversions
// read them, and numbers beyond the record's types are clamped as those conversions clamp.
TEST_F(OpenScoreDb, CellsOfOtherTypesReadAsTheirTextWouldRead) {
    ASSERT_TRUE(db->closeSql());
    outputOf("sqlite3 '" + SqlMgr::databasePath() +
             "' \"insert into tab_score values(1, NULL, '3x', '12.5abc', NULL, 'word', 1e300, -1e300, 7, "
             "20250101)\";"
             "sqlite3 '" +
             SqlMgr::databasePath() +
             "' \"insert into tab_score values(2, 'p', 9999999999, 0, 0, 0, 0, 0, 0, NULL)\"");
    ASSERT_TRUE(db->openSql());
    std::vector<Score> rows = db->selectAllData();
    ASSERT_EQ(rows.size(), 2u);
    const float inf = std::numeric_limits<float>::infinity();
    // '3x' reads as 3 and '12.5abc' as 12.5, NULL and 'word' read as 0, and 1e300 is beyond float
    // and becomes infinity. The number 20250101 went into a text column, where SQLite stores it as
    // text.
    EXPECT_EQ(rows[0], (Score{1, "", 3, 12.5f, 0, 0, inf, -inf, 7, "20250101"}));
    // 9999999999 does not fit int and is clamped to 2147483647.
    EXPECT_EQ(rows[1], (Score{2, "p", std::numeric_limits<int>::max(), 0, 0, 0, 0, 0, 0, ""}));
}

TEST_F(ScoreDir, AnOlderFileWithoutTheIndexGetsIt) {
    std::string file = dir + "score.db";
    outputOf(
        "sqlite3 '" + file +
        "' 'create table tab_score(columu_score_id integer primary key autoincrement, columu_player text, "
        "columu_game_id integer, columu_game_01 real, columu_game_02 real, columu_game_03 real, "
        "columu_game_04 real, columu_game_05 real, columu_game_06 real, columu_update text)'");
    // The tool made tab_score alone, so the index can only come from this open.
    ASSERT_TRUE(db->openSql());
    ASSERT_TRUE(db->closeSql());
    // An integer primary key is the rowid and needs no index of its own, so just one name is
    // expected.
    EXPECT_EQ(outputOf("sqlite3 '" + file + "' \"select name from sqlite_master where type = 'index'\""),
              "index_tab_score_game_id\n");
}

// A process killed between writes keeps every write that had returned, and the file stays sound.
TEST_F(OpenScoreDb, AKilledWriterLosesNoAcknowledgedRun) {
    // A SQLite connection must not be carried across fork(), so parent and child each open their
    // own afterwards.
    ASSERT_TRUE(db->closeSql());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        SqlMgr* own = SqlMgr::getInstance();
        // _exit() ends the child without running the test framework's teardown or flushing buffers
        // copied from the parent.
        if (!own->openSql()) _exit(2);
        // Bounded: the parent kills it long before the last id.
        for (int id = 1; id <= 100000; ++id) {
            if (!own->insertData(id, "", 0, 1, 2, 3, 4, 5, 6, "u")) _exit(3);
            // Sent only after insertData() has returned, so an id the parent reads stands for an
            // acknowledged write.
            if (write(fds[1], &id, sizeof id) != sizeof id) _exit(4);
        }
        _exit(0);
    }
    // Without this the parent's own copy of the write end would keep the pipe open, and read()
    // would not report its end if the child exits early.
    close(fds[1]);
    std::set<int> acknowledged;
    pollfd reader{fds[0], POLLIN, 0};
    // Stops at 40 ids or when nothing arrives for 20 seconds, so a stuck child cannot hang the
    // test.
    while (acknowledged.size() < 40 && poll(&reader, 1, 20000) > 0) {
        int id = 0;
        if (read(fds[0], &id, sizeof id) != sizeof id) break;
        acknowledged.insert(id);
    }
    kill(child, SIGKILL);
    // Reaps the child, so that it and its file locks are gone before the database is opened again.
    waitpid(child, nullptr, 0);
    close(fds[0]);
    ASSERT_EQ(acknowledged.size(), 40u);

    ASSERT_TRUE(db->openSql());
    std::vector<int> stored = idsOf(db->selectAllData());
    // The search relies on the ascending ids of selectAllData(). More rows than acknowledged ones
    // are fine: the child may be killed with ids still unread in the pipe.
    for (int id : acknowledged) EXPECT_TRUE(std::binary_search(stored.begin(), stored.end(), id)) << id;
    EXPECT_TRUE(filesStartingWith("score.db.damaged").empty());
    EXPECT_EQ(outputOf("sqlite3 '" + SqlMgr::databasePath() + "' 'pragma integrity_check'"), "ok\n");
}

}  // namespace

namespace {

// Another process (a second copy, a tool) holding the file for a moment: the run waits and is stored.
TEST_F(OpenScoreDb, AWriteWaitsWhileAnotherConnectionHoldsTheFile) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(SqlMgr::databasePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin immediate; insert into tab_score(columu_score_id) values(1)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // The commit has to come from another thread, because insertData() below blocks this one while
    // it waits for the lock.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(db->insertData(2, "", 0, 1, 1, 1, 1, 1, 1, "u"));
    // The thread still uses the connection, so it must end before the connection is closed.
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(db->selectAllData().size(), 2u);
}

}  // namespace

namespace {

/// The rows of score.db as another connection (a later process) would read them now.
std::vector<int> idsOnDisk() {
    std::vector<int> ids;
    sqlite3* other = nullptr;
    // A separate connection sees committed rows only, unlike the manager's own handle, which also
    // sees its open transaction.
    if (sqlite3_open_v2(SqlMgr::databasePath().c_str(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(other, 5000);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(other, "select columu_score_id from tab_score order by 1", -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) ids.push_back(sqlite3_column_int(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(other);
    return ids;
}

// The run's commit is written off the main thread: the handle that wrote it reads it at once, the next open
// reads it from the file, and what was to follow the commit has happened by then, in that order.
TEST_F(OpenScoreDb, ADeferredCommitIsReadByTheNextOpenAndFollowedByItsWrite) {
    ASSERT_TRUE(insert(db, {1, "", 0, 1, 1, 1, 1, 1, 1, "old"}));
    ASSERT_TRUE(db->deferCommit());
    ASSERT_TRUE(insert(db, {2, "", 0, 2, 2, 2, 2, 2, 2, "new"}));
    EXPECT_EQ(idsOf(db->selectAllData()), (std::vector<int>{1, 2}));

    // Filled through a reference by the function that follows the commit; read only after
    // openSql() has returned and the writer is idle.
    std::vector<int> seenByTheFollowingWrite;
    bool preparedOnThisThread = false;
    std::thread::id self = std::this_thread::get_id();
    // Works in two stages: the outer callable runs on this thread and prepares the write, and the
    // function it returns runs after the commit.
    db->afterCommit([&] {
        preparedOnThisThread = std::this_thread::get_id() == self;
        return std::function<void()>([&] { seenByTheFollowingWrite = idsOnDisk(); });
    });
    // Held back until the writer thread has gone through every job posted before.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    engine::BackgroundWrites::instance().post([released] { released.wait(); });
    EXPECT_TRUE(db->closeSql());
    EXPECT_EQ(idsOnDisk(), (std::vector<int>{1})) << "committed before closeSql() handed it over";
    // Must come before openSql(), which waits for the writer: with the job still blocked, the test
    // would hang.
    release.set_value();

    ASSERT_TRUE(db->openSql());
    EXPECT_FALSE(engine::BackgroundWrites::instance().busy());
    EXPECT_TRUE(preparedOnThisThread);
    // Both rows on disk prove that the commit came first; before it, a second connection would
    // have seen only row 1.
    EXPECT_EQ(seenByTheFollowingWrite, (std::vector<int>{1, 2}));
    EXPECT_EQ(idsOf(db->selectAllData()), (std::vector<int>{1, 2}));
}

TEST_F(ScoreDir, WithoutADeferredCommitWhatFollowsItRunsAtOnce) {
    EXPECT_FALSE(db->deferCommit());  // nothing is open
    bool ran = false;
    // With no commit to wait for, both stages have run by the time afterCommit() returns.
    db->afterCommit([&] { return std::function<void()>([&] { ran = true; }); });
    EXPECT_TRUE(ran);
}

}  // namespace
