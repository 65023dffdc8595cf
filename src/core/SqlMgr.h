#pragma once
// The score database "score.db" in the writable directory: finished exercise runs ("tab_score") and finished
// hub plays ("tab_vantu"). Engine thread only; the file is opened and closed around each use.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

/// Process-wide access to the score database. Every value reaches SQLite as a bound parameter.
class SqlMgr {
  public:
    /// One row of "tab_score": a finished run.
    struct Score {
        int id = 0;          ///< the epoch second at which the run was recorded
        std::string player;  ///< always empty in this game
        int gameId = 0;      ///< scene tag of the run: 0 all-games run, 1..6 one game
        float game01 = 0, game02 = 0, game03 = 0, game04 = 0, game05 = 0,
              game06 = 0;    ///< results, 0 = not played
        std::string update;  ///< local time of the run as YYYYMMDDhhmmss
        /// Field-by-field equality.
        friend bool operator==(const Score&, const Score&) = default;
    };
    /// One row of "tab_vantu": a finished hub play.
    struct Vantu {
        int id = 0;          ///< the epoch second at which the play ended
        int stage = 0;       ///< hub title tag
        int star = 0;        ///< stars of the play
        std::string update;  ///< local time of the play as YYYYMMDDhhmmss
        /// Field-by-field equality.
        friend bool operator==(const Vantu&, const Vantu&) = default;
    };

    /// The singleton, created on first use; it lives for the whole process.
    static SqlMgr* getInstance();

    /// Opens "score.db" in the writable directory, creating it when missing, and makes sure both tables exist.
    /// A damaged file is renamed aside ("score.db.damaged-<epochseconds>") and replaced by a new, empty one.
    /// Statements wait up to a few seconds while another process holds the file.
    bool openSql();
    /// Closes the handle opened by openSql(); true also when nothing was open. After deferCommit() the commit
    /// and the close go to the writer thread (engine::BackgroundWrites) instead, and return at once.
    bool closeSql();
    /// Starts a transaction on the open handle whose durable commit closeSql() leaves to the writer thread:
    /// until then this handle reads its own changes, and the next openSql() waits for the commit. False when
    /// nothing is open or the transaction cannot start (the statements then commit one by one, as usual).
    bool deferCommit();
    /// `prepare` runs on this thread at closeSql(); the job it returns (if any) runs on the writer thread once
    /// the deferred commit has succeeded (it is dropped when the commit fails). Without deferCommit() both
    /// run now.
    void afterCommit(std::function<std::function<void()>()> prepare);

    /// Creates "tab_score"; false when it exists already or nothing is open.
    bool createTable();
    /// Records one run; false when the id is taken (a run in the same second) or the statement fails.
    bool insertData(int id, const std::string& player, int gameId, float t1, float t2, float t3, float t4,
                    float t5, float t6, const std::string& update);
    /// Deletes the run with this id.
    bool deleteData(int id);
    /// Every run, in ascending id.
    std::vector<Score> selectAllData();
    /// The run with the highest id (the newest), read alone; nothing when the table is empty or unreadable.
    std::optional<Score> selectLastData();
    /// The runs of one scene tag: tag 0 newest first, tags 1..6 fastest first in that game's column (equal
    /// times in ascending id).
    std::vector<Score> selectDataByGameId(int gameId);
    /// The first `limit` runs of selectDataByGameId(gameId), in its order.
    std::vector<Score> selectDataByGameId(int gameId, int limit);
    /// Number of runs of one scene tag.
    int countScores(int gameId);
    /// Keeps only the first `keep` runs of game 1..6 in the order of selectDataByGameId(); one statement.
    bool trimScores(int gameId, int keep);
    /// The same trim on a connection and thread of its own, for a history so long that deleting it would
    /// hold up a frame; returns at once. Any thread.
    static void trimScoresInBackground(int gameId, int keep);

    /// Creates "tab_vantu"; false when it exists already or nothing is open.
    bool createVantuTable();
    /// Records one hub play; false when the id is taken or the statement fails.
    bool insertVantuData(int id, int stage, int star, const std::string& update);
    /// Deletes the hub play with this id.
    bool deleteVantuData(int id);
    /// The plays of one hub stage, newest first (by id, the epoch second of the play).
    std::vector<Vantu> selectDataByVantuStage(int stage);
    /// Keeps only the `keep` newest plays (by id) of one hub stage; one statement.
    bool trimVantuStage(int stage, int keep);

    /// Imports the runs of an earlier installation: records split at ';', ten fields split at ','. Opens and
    /// closes the database itself; all rows go in in one transaction, and once it has committed the first
    /// record's six times go to the settings store. True when the import is done (committed, or nothing to
    /// import); false when it must be applied again.
    bool importVersionSaveDatas(const std::string& text);

    /// Full path of the database file in the current writable directory.
    static std::string databasePath();

    SqlMgr(const SqlMgr&) = delete;
    SqlMgr& operator=(const SqlMgr&) = delete;

  private:
    SqlMgr() = default;
    ~SqlMgr();

    enum class FileState { healthy, damaged, unusable };
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

    FileState openFile(const std::string& path, bool fullCheck);
    FileState checkFile(bool fullCheck);
    FileState ensureSchema();
    bool replaceDamagedFile(const std::string& path);
    Statement prepare(const char* sql);
    bool runToEnd(Statement statement);
    void noteFailure(int code);
    std::vector<Score> readScores(Statement statement);
    struct ImportedRun {
        float times[6] = {};
    };
    bool importInOneTransaction(const std::vector<std::string>& records, std::optional<ImportedRun>& first);
    std::optional<ImportedRun> importRecord(const std::string& record);

    void handOverCommit();

    sqlite3* db_ = nullptr;
    bool deferring_ = false;
    std::vector<std::function<std::function<void()>()>> afterCommit_;
    std::string checkedPath_;  // the file whose full check passed in this process
};
