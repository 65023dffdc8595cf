#include "core/SqlMgr.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <thread>
#include <utility>

#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/TextFields.h"
#include "engine/BackgroundWrites.h"
#include "engine/DurableFile.h"
#include "engine/FileUtils.h"

namespace {

constexpr const char* kFileName = "score.db";

// Statement texts: only fixed names and "?" placeholders, never a value.
#define KAVO_SCORE_COLUMNS                                                                                  \
    "tab_score(columu_score_id integer primary key autoincrement, columu_player text, columu_game_id "     \
    "integer, columu_game_01 real, columu_game_02 real, columu_game_03 real, columu_game_04 real, "        \
    "columu_game_05 real, columu_game_06 real, columu_update text)"
#define KAVO_VANTU_COLUMNS                                                                                  \
    "tab_vantu(columu_vantu_id integer primary key autoincrement, columu_vantu_stage integer, "            \
    "columu_vantu_star integer, columu_update text)"
// The result screen reads every list by game id; without this index each read scans the whole table.
#define KAVO_SCORE_INDEX "create index if not exists index_tab_score_game_id on tab_score(columu_game_id)"

constexpr const char* kCreateScore = "create table " KAVO_SCORE_COLUMNS;
constexpr const char* kCreateVantu = "create table " KAVO_VANTU_COLUMNS;
constexpr const char* kCreateScoreIndex = KAVO_SCORE_INDEX;
// Run at every open: a file deleted, emptied or made by a start that was cut short still gets both tables,
// so that no run is ever recorded into nothing.
constexpr const char* kEnsureSchema = "create table if not exists " KAVO_SCORE_COLUMNS "; " KAVO_SCORE_INDEX
                                      "; create table if not exists " KAVO_VANTU_COLUMNS;

constexpr const char* kInsertScore =
    "insert into tab_score(columu_score_id, columu_player, columu_game_id, columu_game_01, columu_game_02, "
    "columu_game_03, columu_game_04, columu_game_05, columu_game_06, columu_update) "
    "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kDeleteScore = "delete from tab_score where columu_score_id = ?";
constexpr const char* kSelectAllScores = "select * from tab_score";
constexpr const char* kSelectLastScore = "select * from tab_score order by columu_score_id desc limit 1";
// Ordering by game id: 0 newest run first, 1..6 fastest time of that game first; equal times in the order
// the rows were stored.
#define KAVO_GAME_ORDER(column) " order by " column " asc, columu_score_id asc"
constexpr const char* kSelectScoresByGame[] = {
    "select * from tab_score where columu_game_id = ? order by columu_score_id desc",
    "select * from tab_score where columu_game_id = ?" KAVO_GAME_ORDER("columu_game_01"),
    "select * from tab_score where columu_game_id = ?" KAVO_GAME_ORDER("columu_game_02"),
    "select * from tab_score where columu_game_id = ?" KAVO_GAME_ORDER("columu_game_03"),
    "select * from tab_score where columu_game_id = ?" KAVO_GAME_ORDER("columu_game_04"),
    "select * from tab_score where columu_game_id = ?" KAVO_GAME_ORDER("columu_game_05"),
    "select * from tab_score where columu_game_id = ?" KAVO_GAME_ORDER("columu_game_06")};
// Keeps the first rows of the game's list in exactly the list's order, in one statement.
#define KAVO_TRIM_GAME(column)                                                                             \
    "delete from tab_score where columu_game_id = ?1 and columu_score_id not in (select columu_score_id " \
    "from tab_score where columu_game_id = ?1" KAVO_GAME_ORDER(column) " limit ?2)"
constexpr const char* kTrimScoresByGame[] = {
    nullptr,
    KAVO_TRIM_GAME("columu_game_01"),
    KAVO_TRIM_GAME("columu_game_02"),
    KAVO_TRIM_GAME("columu_game_03"),
    KAVO_TRIM_GAME("columu_game_04"),
    KAVO_TRIM_GAME("columu_game_05"),
    KAVO_TRIM_GAME("columu_game_06")};

constexpr const char* kCountScoresByGame = "select count(*) from tab_score where columu_game_id = ?";

constexpr const char* kInsertVantu =
    "insert into tab_vantu(columu_vantu_id, columu_vantu_stage, columu_vantu_star, columu_update) "
    "values(?, ?, ?, ?)";
constexpr const char* kDeleteVantu = "delete from tab_vantu where columu_vantu_id = ?";
// Newest first by the id, the epoch second of the play: the local-time text would put a play made after a
// move to an earlier time zone behind older ones.
constexpr const char* kSelectVantuByStage =
    "select * from tab_vantu where columu_vantu_stage = ? order by columu_vantu_id desc";
constexpr const char* kTrimVantuStage =
    "delete from tab_vantu where columu_vantu_stage = ?1 and columu_vantu_id not in (select "
    "columu_vantu_id from tab_vantu where columu_vantu_stage = ?1 order by columu_vantu_id desc limit ?2)";

// Another copy of the game (or a tool) may hold the file for a moment: wait instead of failing.
constexpr int kBusyTimeoutMs = 5000;

constexpr int kImportFields = 10;

void bindValue(sqlite3_stmt* statement, int index, int value) {
    sqlite3_bind_int(statement, index, value);
}
void bindValue(sqlite3_stmt* statement, int index, float value) {
    sqlite3_bind_double(statement, index, value);
}
void bindValue(sqlite3_stmt* statement, int index, const std::string& value) {
    // SQLite keeps its own copy, so a temporary may be bound.
    sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

template <class... Values>
void bindAll(sqlite3_stmt* statement, const Values&... values) {
    int index = 0;
    (bindValue(statement, ++index, values), ...);
}

// A cell's text; NULL reads as "".
std::string textAt(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Numbers give what the text conversions give for their text, clamped the same way, without printing them
// to text first (that printing is most of the cost of reading a long list). Text cells go through the text
// conversions themselves.
int intAt(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER)
        return textfields::parseInt(textAt(statement, column), nullptr, 10);
    return static_cast<int>(std::clamp<sqlite3_int64>(sqlite3_column_int64(statement, column),
                                                      std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

float floatAt(sqlite3_stmt* statement, int column) {
    int type = sqlite3_column_type(statement, column);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
        return textfields::parseFloat(textAt(statement, column));
    double value = sqlite3_column_double(statement, column);
    // Beyond the float range strtof gives an infinity; a plain narrowing would be undefined.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

bool isDamageCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

SqlMgr* SqlMgr::getInstance() {
    static SqlMgr instance;
    return &instance;
}

SqlMgr::~SqlMgr() {
    closeSql();
}

std::string SqlMgr::databasePath() {
    return engine::FileUtils::instance().writablePath() + kFileName;
}

bool SqlMgr::openSql() {
    if (db_) return true;
    // A commit still being written off the main thread: what is read next must hold it.
    engine::BackgroundWrites::instance().waitUntilDone();
    std::string path = databasePath();
    // The whole file is checked once per process (and again after a statement met damage); later opens only
    // read the schema, which keeps opening cheap for screens that open the database several times.
    bool fullCheck = path != checkedPath_;
    switch (openFile(path, fullCheck)) {
        case FileState::healthy:
            checkedPath_ = path;
            return true;
        case FileState::damaged:
            return replaceDamagedFile(path);
        case FileState::unusable:
            break;
    }
    return false;
}

bool SqlMgr::deferCommit() {
    if (!db_ || deferring_) return deferring_;
    deferring_ = sqlite3_exec(db_, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
    return deferring_;
}

void SqlMgr::afterCommit(std::function<std::function<void()>()> prepare) {
    if (deferring_)
        afterCommit_.push_back(std::move(prepare));
    else if (std::function<void()> job = prepare())
        job();
}

bool SqlMgr::closeSql() {
    if (!db_) return true;
    if (deferring_) {
        handOverCommit();
        return true;
    }
    int code = sqlite3_close(db_);
    if (code != SQLITE_OK) return false;
    db_ = nullptr;
    return true;
}

void SqlMgr::handOverCommit() {
    std::vector<std::function<void()>> after;
    for (auto& prepare : afterCommit_)
        if (std::function<void()> job = prepare()) after.push_back(std::move(job));
    afterCommit_.clear();
    deferring_ = false;
    sqlite3* db = std::exchange(db_, nullptr);
    // The connection now belongs to the writer thread; openSql() waits for it to be done.
    engine::BackgroundWrites::instance().post([db, after = std::move(after)] {
        bool committed = sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!committed) {
            std::fprintf(stderr, "kavo: a run could not be committed to the score database: %s\n",
                         sqlite3_errmsg(db));
            sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        if (committed)
            for (const auto& job : after) job();
    });
}

SqlMgr::FileState SqlMgr::openFile(const std::string& path, bool fullCheck) {
    int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return isDamageCode(code) ? FileState::damaged : FileState::unusable;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The default rollback journal with full syncs: a write that returned is on disk even if the process
    // dies.
    sqlite3_exec(db_, "pragma synchronous = full", nullptr, nullptr, nullptr);
    FileState state = checkFile(fullCheck);
    if (state == FileState::healthy) state = ensureSchema();
    if (state != FileState::healthy) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    return state;
}

SqlMgr::FileState SqlMgr::checkFile(bool fullCheck) {
    Statement statement = prepare(fullCheck ? "pragma quick_check" : "select count(*) from sqlite_master");
    if (!statement) return isDamageCode(sqlite3_errcode(db_)) ? FileState::damaged : FileState::unusable;
    int code = sqlite3_step(statement.get());
    if (isDamageCode(code)) return FileState::damaged;
    if (code != SQLITE_ROW) return FileState::unusable;
    // quick_check answers a single "ok" row when every page is sound, else one row per problem.
    if (fullCheck && textAt(statement.get(), 0) != "ok") return FileState::damaged;
    return FileState::healthy;
}

SqlMgr::FileState SqlMgr::ensureSchema() {
    int code = sqlite3_exec(db_, kEnsureSchema, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return FileState::healthy;
    // A file that cannot be written (read-only, full disk) still reads.
    if (isDamageCode(code)) return FileState::damaged;
    return FileState::healthy;
}

bool SqlMgr::replaceDamagedFile(const std::string& path) {
    // The damaged file is kept for inspection. Its journal or log needs no care: SQLite has already played
    // it back or deleted it while reading the file, so nothing of it can reach the new file.
    if (!engine::DurableFile::moveDamagedAside(path)) return false;
    // The new file gets both tables from the open itself.
    if (openFile(path, true) != FileState::healthy) return false;
    checkedPath_ = path;
    return true;
}

SqlMgr::Statement SqlMgr::prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (!db_) return Statement(nullptr, sqlite3_finalize);
    int code = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (code != SQLITE_OK) noteFailure(code);
    return Statement(code == SQLITE_OK ? statement : nullptr, sqlite3_finalize);
}

bool SqlMgr::runToEnd(Statement statement) {
    if (!statement) return false;
    int code;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    if (code != SQLITE_DONE) noteFailure(code);
    return code == SQLITE_DONE;
}

void SqlMgr::noteFailure(int code) {
    // Damage met by any statement makes the next open check the whole file again.
    if (isDamageCode(code)) checkedPath_.clear();
}

bool SqlMgr::createTable() {
    if (!runToEnd(prepare(kCreateScore))) return false;
    runToEnd(prepare(kCreateScoreIndex));
    return true;
}

bool SqlMgr::insertData(int id, const std::string& player, int gameId, float t1, float t2, float t3, float t4,
                        float t5, float t6, const std::string& update) {
    Statement statement = prepare(kInsertScore);
    if (!statement) return false;
    bindAll(statement.get(), id, player, gameId, t1, t2, t3, t4, t5, t6, update);
    return runToEnd(std::move(statement));
}

bool SqlMgr::deleteData(int id) {
    Statement statement = prepare(kDeleteScore);
    if (!statement) return false;
    bindAll(statement.get(), id);
    return runToEnd(std::move(statement));
}

std::vector<SqlMgr::Score> SqlMgr::selectAllData() {
    return readScores(prepare(kSelectAllScores));
}

std::optional<SqlMgr::Score> SqlMgr::selectLastData() {
    std::vector<Score> rows = readScores(prepare(kSelectLastScore));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

std::vector<SqlMgr::Score> SqlMgr::selectDataByGameId(int gameId) {
    // Any other tag matches no recorded run; it reads newest first like the all-games list.
    bool known = gameId >= 0 && gameId <= savekey::kGameCount;
    Statement statement = prepare(kSelectScoresByGame[known ? gameId : 0]);
    if (!statement) return {};
    bindAll(statement.get(), gameId);
    return readScores(std::move(statement));
}

void SqlMgr::trimScoresInBackground(int gameId, int keep) {
    if (gameId < 1 || gameId > savekey::kGameCount) return;
    // A connection of its own: SQLite serialises it with the main thread's through the file's locks, and a
    // process that ends first leaves the trim undone (rolled back), to be done again by a later run.
    auto trim = [path = databasePath(), gameId, keep] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            sqlite3_exec(db, "pragma synchronous = full", nullptr, nullptr, nullptr);
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, kTrimScoresByGame[gameId], -1, &statement, nullptr) == SQLITE_OK) {
                bindAll(statement, gameId, keep);
                sqlite3_step(statement);
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
    };
#ifdef __EMSCRIPTEN__
    trim();  // the browser build runs on one thread
#else
    std::thread(trim).detach();
#endif
}

int SqlMgr::countScores(int gameId) {
    Statement statement = prepare(kCountScoresByGame);
    if (!statement) return 0;
    bindAll(statement.get(), gameId);
    return sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_int(statement.get(), 0) : 0;
}

std::vector<SqlMgr::Score> SqlMgr::selectDataByGameId(int gameId, int limit) {
    bool known = gameId >= 0 && gameId <= savekey::kGameCount;
    Statement statement = prepare((std::string(kSelectScoresByGame[known ? gameId : 0]) + " limit ?2").c_str());
    if (!statement) return {};
    bindAll(statement.get(), gameId, limit);
    return readScores(std::move(statement));
}

bool SqlMgr::trimScores(int gameId, int keep) {
    if (gameId < 1 || gameId > savekey::kGameCount) return false;
    Statement statement = prepare(kTrimScoresByGame[gameId]);
    if (!statement) return false;
    bindAll(statement.get(), gameId, keep);
    return runToEnd(std::move(statement));
}

std::vector<SqlMgr::Score> SqlMgr::readScores(Statement statement) {
    std::vector<Score> rows;
    if (!statement) return rows;
    int code;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = statement.get();
        rows.push_back({intAt(s, 0), textAt(s, 1), intAt(s, 2), floatAt(s, 3), floatAt(s, 4), floatAt(s, 5),
                        floatAt(s, 6), floatAt(s, 7), floatAt(s, 8), textAt(s, 9)});
    }
    if (code != SQLITE_DONE) {
        noteFailure(code);
        return {};
    }
    return rows;
}

bool SqlMgr::createVantuTable() {
    return runToEnd(prepare(kCreateVantu));
}

bool SqlMgr::insertVantuData(int id, int stage, int star, const std::string& update) {
    Statement statement = prepare(kInsertVantu);
    if (!statement) return false;
    bindAll(statement.get(), id, stage, star, update);
    return runToEnd(std::move(statement));
}

bool SqlMgr::deleteVantuData(int id) {
    Statement statement = prepare(kDeleteVantu);
    if (!statement) return false;
    bindAll(statement.get(), id);
    return runToEnd(std::move(statement));
}

bool SqlMgr::trimVantuStage(int stage, int keep) {
    Statement statement = prepare(kTrimVantuStage);
    if (!statement) return false;
    bindAll(statement.get(), stage, keep);
    return runToEnd(std::move(statement));
}

std::vector<SqlMgr::Vantu> SqlMgr::selectDataByVantuStage(int stage) {
    Statement statement = prepare(kSelectVantuByStage);
    if (!statement) return {};
    bindAll(statement.get(), stage);
    std::vector<Vantu> rows;
    int code;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = statement.get();
        rows.push_back({intAt(s, 0), intAt(s, 1), intAt(s, 2), textAt(s, 3)});
    }
    if (code != SQLITE_DONE) {
        noteFailure(code);
        return {};
    }
    return rows;
}

bool SqlMgr::importVersionSaveDatas(const std::string& text) {
    std::vector<std::string> records = textfields::splitKeepingEmpty(text, ';');
    if (records.empty()) return true;
    bool wasOpen = db_ != nullptr;
    std::optional<ImportedRun> first;
    bool committed = openSql() && importInOneTransaction(records, first);
    if (!wasOpen) closeSql();
    if (!committed) {
        std::fprintf(stderr, "kavo: the earlier installation's runs could not be stored; the next start tries again\n");
        return false;
    }
    if (first)
        for (int g = 0; g < savekey::kGameCount; ++g)
            SaveData::saveFloat(savekey::gameScore(g + 1), first->times[g]);
    return true;
}

bool SqlMgr::importInOneTransaction(const std::vector<std::string>& records, std::optional<ImportedRun>& first) {
    // Either every row is in or none is, so an import cut short is applied again whole on the next start (the
    // ids are keys, so a row already in is refused instead of doubled). A refused row undoes only its own
    // statement, so the others still go in.
    if (sqlite3_exec(db_, "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    for (size_t i = 0; i < records.size(); ++i) {
        std::optional<ImportedRun> run = importRecord(records[i]);
        if (i == 0) first = run;
    }
    if (sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
    return false;
}

std::optional<SqlMgr::ImportedRun> SqlMgr::importRecord(const std::string& record) {
    std::vector<std::string> fields = textfields::splitKeepingEmpty(record, ',');
    // The earlier installation sends ten fields; anything shorter is not one of its records.
    if (fields.size() < kImportFields) return std::nullopt;
    int64_t id =
        int64_t{textfields::parseInt(fields[0], nullptr, 10)} + textfields::parseInt(fields[2], nullptr, 10);
    // An id beyond 32 bits or a time that is no number (strtof reads "nan" and "inf") cannot come from a real
    // run and would give a wrong rating, so such a record is skipped.
    if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) return std::nullopt;
    ImportedRun run;
    for (int g = 0; g < savekey::kGameCount; ++g) {
        run.times[g] = textfields::parseFloat(fields[3 + g]);
        if (!std::isfinite(run.times[g])) return std::nullopt;
    }
    insertData(static_cast<int>(id), fields[1], textfields::parseInt(fields[2], nullptr, 10), run.times[0],
               run.times[1], run.times[2], run.times[3], run.times[4], run.times[5], fields[9]);
    return run;
}
