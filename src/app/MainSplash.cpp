#include "app/MainSplash.h"

#include "app/SaveData.h"
#include "app/SaveKeys.h"
#include "results/SqlMgr.h"

void MainSplash::setRateAppVersion(const std::string& versionName) {
    SaveData::saveString(savekey::kThisVersion, versionName);
}

void MainSplash::setVersionSaveDatas(const std::string& saveDatas) {
    SqlMgr::getInstance()->importVersionSaveDatas(saveDatas);
}
