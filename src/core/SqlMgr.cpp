#include "core/SqlMgr.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/TextFields.h"
#include "engine/FileUtils.h"

namespace {

constexpr const char* kFileName = "score.db";

// Statement texts: only fixed names and "?" placeholders, never a value.
constexpr const char* kCreateScore =
    "create table tab_score(columu_score_id integer primary key autoincrement, columu_player text, "
    "columu_game_id integer, columu_game_01 real, columu_game_02 real, columu_game_03 real, columu_game_04 "
    "real, "
    "columu_game_05 real, columu_game_06 real, columu_update text)";
constexpr const char* kInsertScore =
    "insert into tab_score(columu_score_id, columu_player, columu_game_id, columu_game_01, columu_game_02, "
    "columu_game_03, columu_game_04, columu_game_05, columu_game_06, columu_update) "
    "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kDeleteScore = "delete from tab_score where columu_score_id = ?";
constexpr const char* kSelectAllScores = "select * from tab_score";
constexpr const char* kSelectLastScore = "select * from tab_score order by columu_score_id desc limit 1";
// Ordering by game id: 0 newest run first, 1..6 fastest time of that game first.
constexpr const char* kSelectScoresByGame[] = {
    "select * from tab_score where columu_game_id = ? order by columu_score_id desc",
    "select * from tab_score where columu_game_id = ? order by columu_game_01 asc",
    "select * from tab_score where columu_game_id = ? order by columu_game_02 asc",
    "select * from tab_score where columu_game_id = ? order by columu_game_03 asc",
    "select * from tab_score where columu_game_id = ? order by columu_game_04 asc",
    "select * from tab_score where columu_game_id = ? order by columu_game_05 asc",
    "select * from tab_score where columu_game_id = ? order by columu_game_06 asc"};
// The result screen reads every list by game id; without this index each read scans the whole table.
constexpr const char* kScoreIndexName = "index_tab_score_game_id";
constexpr const char* kCreateScoreIndex =
    "create index if not exists index_tab_score_game_id on tab_score(columu_game_id)";

constexpr const char* kCreateVantu =
    "create table tab_vantu(columu_vantu_id integer primary key autoincrement, columu_vantu_stage integer, "
    "columu_vantu_star integer, columu_update text)";
constexpr const char* kInsertVantu =
    "insert into tab_vantu(columu_vantu_id, columu_vantu_stage, columu_vantu_star, columu_update) "
    "values(?, ?, ?, ?)";
constexpr const char* kDeleteVantu = "delete from tab_vantu where columu_vantu_id = ?";
constexpr const char* kSelectVantuByStage =
    "select * from tab_vantu where columu_vantu_stage = ? order by columu_update desc";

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

// A name beside the damaged file that no earlier damaged copy uses.
std::string asideName(const std::string& path) {
    std::string base = path + ".damaged-" + std::to_string(textfields::nowSeconds());
    std::string name = base;
    for (int n = 2; std::filesystem::exists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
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
    std::string path = databasePath();
    // The whole file is checked once per process (and again after a statement met damage); later opens only
    // read the schema, which keeps opening cheap for screens that open the database several times.
    bool fullCheck = path != checkedPath_;
    switch (openFile(path, fullCheck)) {
        case FileState::healthy:
            checkedPath_ = path;
            addMissingIndex();
            return true;
        case FileState::damaged:
            return replaceDamagedFile(path);
        case FileState::unusable:
            break;
    }
    return false;
}

bool SqlMgr::closeSql() {
    if (!db_) return true;
    int code = sqlite3_close(db_);
    if (code != SQLITE_OK) return false;
    db_ = nullptr;
    return true;
}

SqlMgr::FileState SqlMgr::openFile(const std::string& path, bool fullCheck) {
    int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return isDamageCode(code) ? FileState::damaged : FileState::unusable;
    }
    // The default rollback journal with full syncs: a write that returned is on disk even if the process
    // dies.
    sqlite3_exec(db_, "pragma synchronous = full", nullptr, nullptr, nullptr);
    FileState state = checkFile(fullCheck);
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

void SqlMgr::addMissingIndex() {
    Statement statement = prepare("select count(*) from sqlite_master where type = 'index' and name = ?");
    if (!statement) return;
    bindAll(statement.get(), std::string(kScoreIndexName));
    // Without the score table this fails harmlessly.
    if (sqlite3_step(statement.get()) == SQLITE_ROW && sqlite3_column_int(statement.get(), 0) == 0)
        sqlite3_exec(db_, kCreateScoreIndex, nullptr, nullptr, nullptr);
}

bool SqlMgr::replaceDamagedFile(const std::string& path) {
    // The damaged file is kept for inspection. Its journal or log needs no care: SQLite has already played
    // it back or deleted it while reading the file, so nothing of it can reach the new file.
    std::error_code error;
    std::filesystem::rename(path, asideName(path), error);
    if (error) return false;
    if (openFile(path, true) != FileState::healthy) return false;
    checkedPath_ = path;
    // Both tables come back: the score table is made only on the first launch and the hub table only while
    // its one-time flag is unset, so nothing else would make them again. If the flag is still unset the
    // start-up's own create fails quietly on the existing table, which is harmless.
    createTable();
    createVantuTable();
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

void SqlMgr::importVersionSaveDatas(const std::string& text) {
    std::vector<std::string> records = textfields::splitKeepingEmpty(text, ';');
    if (records.empty()) return;
    bool wasOpen = db_ != nullptr;
    if (!openSql()) return;
    // One transaction: one sync for the whole import instead of one per row. A refused row (a taken id)
    // undoes only its own statement, so the others still go in.
    sqlite3_exec(db_, "begin", nullptr, nullptr, nullptr);
    for (size_t i = 0; i < records.size(); ++i) importRecord(records[i], i == 0);
    if (sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
    if (!wasOpen) closeSql();
}

void SqlMgr::importRecord(const std::string& record, bool isFirst) {
    std::vector<std::string> fields = textfields::splitKeepingEmpty(record, ',');
    // The earlier installation sends ten fields; anything shorter is not one of its records.
    if (fields.size() < kImportFields) return;
    int64_t id =
        int64_t{textfields::parseInt(fields[0], nullptr, 10)} + textfields::parseInt(fields[2], nullptr, 10);
    // An id beyond 32 bits or a time that is no number (strtof reads "nan" and "inf") cannot come from a real
    // run and would give a wrong rating, so such a record is skipped.
    if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) return;
    float times[savekey::kGameCount];
    for (int g = 0; g < savekey::kGameCount; ++g) {
        times[g] = textfields::parseFloat(fields[3 + g]);
        if (!std::isfinite(times[g])) return;
    }
    insertData(static_cast<int>(id), fields[1], textfields::parseInt(fields[2], nullptr, 10), times[0],
               times[1], times[2], times[3], times[4], times[5], fields[9]);
    if (isFirst)
        for (int g = 0; g < savekey::kGameCount; ++g)
            SaveData::saveFloat(savekey::gameScore(g + 1), times[g]);
}
