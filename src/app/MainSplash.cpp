#include "app/MainSplash.h"

#include "app/SaveData.h"
#include "app/SaveKeys.h"

void MainSplash::setRateAppVersion(const std::string& versionName) {
    SaveData::saveString(savekey::kThisVersion, versionName);
}

void MainSplash::setVersionSaveDatas(const std::string&) {
    // The score database lands next; until then an import has nowhere to go.
}
