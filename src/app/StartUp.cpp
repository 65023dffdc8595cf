#include "app/StartUp.h"

#include "app/MainSplash.h"
#include "core/HostEvents.h"
#include "core/NativeController.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/SqlMgr.h"
#include "hub/VantuUtilities.h"
#include "core/LocalizedString.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Label.h"
#include "engine/Scheduler.h"
#include "engine/Scene.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

namespace {
constexpr float kHttpClientDelaySeconds = 0.5f;
}  // namespace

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
    // Each reminder is a durable write on the desktop (about a tenth of a second for the series): the first
    // frame does not wait for them. What is scheduled during a frame runs in the next one.
    auto* director = engine::Director::getInstance();
    director->runAfterNextDraw([director] {
        static const char kTarget = 0;
        director->getScheduler().schedule([](float) { replanReminders(); }, &kTarget, 0, 0, 0, false,
                                          "replanReminders");
    });
}

void StartUp::loadLibrariesAhead() {
    engine::AudioPlayer::instance().loadAhead();
    // The client's worker loads libcurl as it starts: half a second in, since loading it while the first frame
    // was presented made that frame about 25 ms later.
    static const char kTarget = 0;
    engine::Director::getInstance()->getScheduler().schedule([](float) { engine::HttpClient::instance(); },
                                                             &kTarget, 0, 0, kHttpClientDelaySeconds, false,
                                                             "startHttpClient");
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
    static HostEvents::Subscription notice = HostEvents::subscribe(HostEvent::Notice, showHostNotice);
}

namespace {
// Above everything a screen draws, dialogs included.
constexpr int kZNotice = 10000;
}  // namespace

void StartUp::showHostNotice(const std::string& key) {
    // The host knows no screen: the notice goes over whichever one runs, under its title bar.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    engine::Size size = engine::Director::getInstance()->getVisibleSize();
    float y = size.height - UtilitiesView::iPhoneX_top_height() - UtilitiesView::gameTitleHeight() -
              UtilitiesView::fitSize1280(100);
    UtilitiesObject::Notice shown =
        UtilitiesObject::showNotice(scene, LocalizedString(key.c_str(), key.c_str()), {size.width / 2, y}, kZNotice);
    shown.label->setName("hostNotice");
}
