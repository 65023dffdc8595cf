#pragma once
// Recording a finished run: what the result screen stores before it shows anything.

#include <vector>

#include "core/SqlMgr.h"
#include "results/ScoreEvaluation.h"

/// Stores a finished run and what follows from it. Main thread; uses the score database and the settings.
class RunRecorder {
  public:
    /// Rows each single game keeps in its history.
    static constexpr int kHistoryRows = 10;
    /// A single game's history longer than this is trimmed off the main thread (an import is never trimmed,
    /// and deleting a hundred thousand rows takes longer than a frame).
    static constexpr int kInlineTrimRows = 1000;
    /// The leaderboard of the all-games point total.
    static constexpr const char* kLeaderboard = "kavo_leaderboard_point";

    /// What record() did.
    struct Recorded {
        int clearCount = 0;        ///< the new clear count
        bool longTrimDue = false;  ///< the game's history is too long to trim now: call trimLongHistory()
    };

    /// Records the run of scene tag `sceneTag` (0 all games, 1..6 one game) finished at epoch second `now`
    /// into the open database `db`: inserts its row, raises "UDKEY_GAME_CLEAR_COUNT" from `clearCount` by one,
    /// keeps a single game's ten fastest runs (unless longTrimDue), posts an all-games point total to the
    /// leaderboard and adds the run's stars to `allStars` in "UDKEY_ALL_STARS". A row that could not be stored
    /// (a run in the same second, a database held too long by another process) is reported on stderr.
    static Recorded record(SqlMgr& db, int sceneTag, const ScoreEvaluation& evaluation, long now, int clearCount,
                           int allStars);
    /// Trims game `gameId`'s history to its ten fastest runs on a thread of its own; call it once the screen
    /// has read what it shows, so that no read waits for the long delete.
    static void trimLongHistory(int gameId);
    /// Keeps the `keep` fastest runs of game 1..6 (equal times: the earliest stored) in the open database;
    /// returns what is left, fastest first.
    static std::vector<SqlMgr::Score> trimGameHistory(int gameId, int keep);

    RunRecorder() = delete;
};
