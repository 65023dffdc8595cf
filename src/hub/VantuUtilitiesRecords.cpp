// The hub's finished plays in the score database's hub table: loading a stage's plays and recording one.

#include <cstdio>

#include "hub/VantuUtilities.h"
#include "ui/UtilitiesFunc.h"

// The rows are fetched into a vector of their own before the database is closed, so the caller can
// use them afterwards.
std::vector<SqlMgr::Vantu> VantuUtilities::loadVantuPlays(int stage) {
    auto* db = SqlMgr::getInstance();
    db->openSql();
    auto plays = db->selectDataByVantuStage(stage);
    db->closeSql();
    return plays;
}

std::vector<SqlMgr::Vantu> VantuUtilities::recordVantuPlay(int stage, int star) {
    return recordVantuPlay(stage, star, UtilitiesFunc::getNowSecond());
}

std::vector<SqlMgr::Vantu> VantuUtilities::recordVantuPlay(int stage, int star, long now) {
    auto* db = SqlMgr::getInstance();
    int id = static_cast<int>(now);
    db->openSql();
    // The end second serves as the row's id. A failed insert is only logged; trimming and reading
    // still run, so the caller gets the stored plays without this one.
    if (!db->insertVantuData(id, stage, star, UtilitiesFunc::getYYYYMMDDhhmmss(id)))
        std::fprintf(stderr, "kavo: the play of hub stage %d could not be stored\n", stage);
    // Trimming follows the insert so that the new play counts towards the limit.
    db->trimVantuStage(stage, kMaxPlaysPerStage);
    auto plays = db->selectDataByVantuStage(stage);
    db->closeSql();
    return plays;
}
