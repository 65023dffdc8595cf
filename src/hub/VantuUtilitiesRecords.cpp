// The hub's finished plays in the score database's hub table: loading a stage's plays and recording one.

#include "hub/VantuUtilities.h"
#include "ui/UtilitiesFunc.h"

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
    db->insertVantuData(id, stage, star, UtilitiesFunc::getYYYYMMDDhhmmss(id));
    db->closeSql();

    db->openSql();
    auto plays = db->selectDataByVantuStage(stage);
    while (plays.size() > static_cast<size_t>(kMaxPlaysPerStage)) {
        size_t before = plays.size();
        db->deleteVantuData(plays.back().id);
        plays = db->selectDataByVantuStage(stage);
        // A delete that removes nothing would repeat for ever: keep the extra rows instead.
        if (plays.size() >= before) break;
    }
    db->closeSql();
    return plays;
}
