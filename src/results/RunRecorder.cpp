#include "results/RunRecorder.h"

#include <cstdio>

#include "core/NativeController.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "ui/UtilitiesFunc.h"

RunRecorder::Recorded RunRecorder::record(SqlMgr& db, int sceneTag, const ScoreEvaluation& evaluation, long now,
                                          int clearCount, int allStars) {
    Recorded recorded;
    // The durable commit is left to the writer thread when the screen closes the database: the screen
    // shows what this connection holds, and the next open waits for the commit.
    db.deferCommit();
    int id = static_cast<int>(now);
    if (!db.insertData(id, "", sceneTag, evaluation.time(0), evaluation.time(1), evaluation.time(2),
                       evaluation.time(3), evaluation.time(4), evaluation.time(5),
                       UtilitiesFunc::getYYYYMMDDhhmmss(id)))
        std::fprintf(stderr, "kavo: the run of scene %d at %ld could not be stored in the score database\n",
                     sceneTag, now);
    recorded.clearCount = clearCount + 1;
    if (sceneTag >= 1 && sceneTag <= savekey::kGameCount) {
        recorded.longTrimDue = db.countScores(sceneTag) > kInlineTrimRows;
        if (!recorded.longTrimDue) trimGameHistory(sceneTag, kHistoryRows);
    }
    if (sceneTag == 0)
        NativeController::sendLearderBoard(kLeaderboard, UtilitiesFunc::getResultAllPoint(evaluation.pointSum()));
    // Both counters in one durable write once the row has committed: a raised clear count always has its
    // run stored.
    SaveData::saveIntsLater({{savekey::kGameClearCount, recorded.clearCount},
                             {savekey::kAllStars, allStars + evaluation.stars()}});
    db.afterCommit([] { return SaveData::takePendingWrite(); });
    return recorded;
}

void RunRecorder::trimLongHistory(int gameId) {
    SqlMgr::trimScoresInBackground(gameId, kHistoryRows);
}

std::vector<SqlMgr::Score> RunRecorder::trimGameHistory(int gameId, int keep) {
    SqlMgr* db = SqlMgr::getInstance();
    db->trimScores(gameId, keep);
    return db->selectDataByGameId(gameId);
}
