/*
 * Forwards the game's calls to the host bridge and turns the host's answers into events for the
 * game. Outgoing calls go through host::currentHost(); the inset reads use findCurrentHost()
 * instead, because they accept that there is no host. Answers come back through the handlers that
 * installEntryPoints() puts into the shared host::entryPoints() table, so it has to run before the
 * host's first answer. The class keeps no state of its own.
 */
#include "core/NativeController.h"

#include "core/HostEvents.h"
#include "engine/Director.h"
#include "host/HostBridge.h"
#include "host/HostBuildSettings.h"
#include "host/HostEntryPoints.h"
#include "host/StoreLinks.h"

// Layouts ask for the insets; a view without a host (a layout under test) is covered nowhere.
float NativeController::safeAreaTopShare() {
    // Without a host the share is 0, which also makes isSafeAreaTop() false; a share of 0.05 makes
    // it true.
    host::HostBridge* host = host::findCurrentHost();
    return host ? host->safeAreaInsets().top : 0;
}
float NativeController::safeAreaBottomShare() {
    host::HostBridge* host = host::findCurrentHost();
    return host ? host->safeAreaInsets().bottom : 0;
}
void NativeController::openShareDialog(const std::string& text, const std::string& imagePath) {
    host::currentHost().openShareDialog(text, imagePath);
}
void NativeController::openStoreRate() {
    host::currentHost().showOnGooglePlay();
}
void NativeController::openStore(const std::string& packageId) {
    host::currentHost().openGooglePlay(packageId);
}
void NativeController::openDeveloperStore() {
    host::currentHost().showGooglePlayDeveloper();
}
const char* NativeController::ownPackageId() {
    return host::build::kAppPackageId;
}
// openStore() passes its argument on without this test, so the caller asks here first.
bool NativeController::isValidStoreId(const std::string& packageId) {
    return host::StoreLinks::isValidId(packageId);
}
void NativeController::openDeviceVibration(bool on) {
    host::currentHost().openDeviceVibration(on);
}
void NativeController::loadAdmobRewardVideo() {
    host::currentHost().loadAdmobRewardAd();
}
void NativeController::showAdmobRewardVideo() {
    host::currentHost().displayRewardVideo();
}
bool NativeController::getAdmobRewardVideoRecived() {
    return host::currentHost().getAdmobRewardVideoRecived();
}

void NativeController::setNotification(const std::string& message, const std::string& key, int delay, int id,
                                       const std::string&, int) {
    host::currentHost().showLocalNotification(message, key, delay, id);
}

void NativeController::cancelNotification(const std::string& key, int id) {
    host::currentHost().cancelLocalNotification(key, id);
}
void NativeController::sendLearderBoard(const std::string& board, int score) {
    host::currentHost().sendLearderBoard(board, score);
}
void NativeController::showLearderBoard(const std::string& board) {
    host::currentHost().showLearderBoard(board);
}
void NativeController::androidExit() {
    host::currentHost().androidExitApp();
}
void NativeController::getAppVersionName() {
    host::currentHost().getAppVersionName();
}
void NativeController::loadKavoDatas() {
    host::currentHost().loadKavoDatas();
}
void NativeController::detachCurrentThread() {
    host::currentHost().detachCurrentThread();
}

namespace {

/// Hands a reward event to its listener (the result screen, when shown) and restarts the frame loop that the
/// video stopped (on any screen, so that the game never stays frozen).
void publishReward(HostEvent event) {
    HostEvents::publish(event);
    // Both reward outcomes come through here, so the loop restarts whether the reward was earned
    // or the video was merely closed. When the host reports both for one video, this runs twice.
    engine::Director::getInstance()->startAnimation();
}

}  // namespace

// Assigns into the host's own table through a reference, so a second call only replaces the
// handlers with equal ones. The lambdas capture nothing and therefore depend on no screen's
// lifetime.
void NativeController::installEntryPoints() {
    auto& entries = host::entryPoints();
    // Deliberately does nothing: readiness is read through getAdmobRewardVideoRecived(), so no
    // event is published.
    entries.admobRewardVideoRecived = [] {};
    entries.setGetRewardStarAnime = [] { publishReward(HostEvent::RewardEarned); };
    entries.showGetRewardStarAnime = [] { publishReward(HostEvent::RewardVideoClosed); };
    entries.setAppVersionName = [](const std::string& version) {
        HostEvents::publish(HostEvent::VersionName, version);
    };
    // The data travels with the event exactly as received; nothing is parsed or stored here.
    entries.setKavoSaveDatas = [](const std::string& data) {
        HostEvents::publish(HostEvent::EarlierData, data);
    };
    entries.showHostNotice = [](const std::string& key) { HostEvents::publish(HostEvent::Notice, key); };
}
