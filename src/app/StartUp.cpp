#include "app/StartUp.h"

#include "app/MainSplash.h"
#include "core/HostEvents.h"
#include "core/NativeController.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/SqlMgr.h"
#include "hub/VantuUtilities.h"
#include "ui/UtilitiesFunc.h"

void StartUp::prepareStoredData() {
    if (!SaveData::isFirstLaunchDone()) {
        // Opening the database creates the score table.
        auto* db = SqlMgr::getInstance();
        db->openSql();
        db->closeSql();
        SaveData::initFirstLaunch();
    }
    // Until an import has committed, every start asks again: a start killed during it must not lose it.
    if (SaveData::loadBool(savekey::kImportPending)) NativeController::loadKavoDatas();
    if (!SaveData::loadBool(savekey::kAppVantuDb)) {
        // The flag is set only once the database could be opened, so that a start without one tries again.
        auto* db = SqlMgr::getInstance();
        if (db->openSql()) {
            SaveData::saveBool(savekey::kAppVantuDb, true);
            db->createVantuTable();
            db->closeSql();
        }
    }
    VantuUtilities::saveTodayVantuGame();
    replanReminders();
}

void StartUp::replanReminders() {
    int days = SaveData::loadInt(savekey::kOptionAlarm);
    if (days == 0) return;
    UtilitiesFunc::cancelNotification();
    UtilitiesFunc::setNotification(days);
}

void StartUp::listenToHostAnswers() {
    static HostEvents::Subscription version = HostEvents::subscribe(
        HostEvent::VersionName, [](const std::string& name) { MainSplash::setRateAppVersion(name); });
    static HostEvents::Subscription earlierData = HostEvents::subscribe(
        HostEvent::EarlierData, [](const std::string& data) { MainSplash::setVersionSaveDatas(data); });
}
