/*
 * Works directly on SaveData and holds no state itself; a stored tag of 0 makes the guarded reset
 * leave the results alone.
 */
#include "app/AppFunc.h"

#include "app/SaveData.h"
#include "app/SaveKeys.h"

bool AppFunc::checkGameSceneTag(int tag) { return SaveData::loadInt(savekey::kSceneTag) == tag; }

void AppFunc::resetAllGameScore() {
    for (int game = 1; game <= savekey::kGameCount; ++game) SaveData::saveFloat(savekey::gameScore(game), 0.0f);
}

void AppFunc::checkResetAllGameScore() {
    if (!checkGameSceneTag(0)) resetAllGameScore();
}
