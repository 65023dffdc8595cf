/*
 * Connects the game with its host in both directions. Outgoing calls are forwarded to
 * host::currentHost(), which is looked up anew on each call and not kept here. Answers come back
 * through the function table that installEntryPoints() fills, so that has to run before a request
 * whose answer matters. Reward answers go to the result screen if it is running, version and save
 * data to static handlers of the splash.
 */
#include "app/NativeController.h"

#include "app/MainSplash.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "host/HostBridge.h"
#include "host/HostEntryPoints.h"
#include "results/ResultScene.h"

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

// The last two parameters are accepted but not passed on; only message, key, delay and id reach
// the host.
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
// Returns nothing: the data comes back as a string through the setKavoSaveDatas entry.
void NativeController::loadKavoDatas() {
    host::currentHost().loadKavoDatas();
}
void NativeController::detachCurrentThread() {
    host::currentHost().detachCurrentThread();
}

namespace {

/// The result screen when it is the running scene's layer, else nullptr.
ResultScene* runningResultScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The empty check has to come first, since front() on an empty list is undefined.
    if (!scene || scene->getChildrenCount() == 0) return nullptr;
    // Looks at the first child only, so a screen's layer has to stay first in its scene; for
    // another screen the cast gives nullptr.
    return dynamic_cast<ResultScene*>(scene->getChildren().front());
}

/// Runs a reward entry on the result screen, if it is shown, and restarts the frame loop that the video
/// stopped (on any screen, so that the game never stays frozen).
void onResultScene(void (ResultScene::*entry)()) {
    // Taking a member pointer lets both reward entries share the lookup. The entry runs before the
    // frame loop restarts, so its changes are in place for the next frame.
    if (ResultScene* result = runningResultScene()) (result->*entry)();
    engine::Director::getInstance()->startAnimation();
}

}  // namespace

// The lambdas capture nothing, so they hold no screen alive and depend on none; a repeated call
// just assigns the same functions again.
void NativeController::installEntryPoints() {
    auto& entries = host::entryPoints();
    // The reward notice itself triggers nothing; the two entries below drive the result screen.
    entries.admobRewardVideoRecived = [] {};
    entries.setGetRewardStarAnime = [] { onResultScene(&ResultScene::setGetRewardStarAnime); };
    entries.showGetRewardStarAnime = [] { onResultScene(&ResultScene::showGetRewardStarAnime); };
    entries.setAppVersionName = [](const std::string& version) { MainSplash::setRateAppVersion(version); };
    entries.setKavoSaveDatas = [](const std::string& data) { MainSplash::setVersionSaveDatas(data); };
}
