/*
 * Turns host calls into calls on the page's kavoPage object and keeps reminders and scores in
 * files under the data directory. Answers to the game are posted to the main thread's queue rather
 * than made inside the call that asked. The rewarded video runs in steps: loadAdmobRewardAd()
 * makes it ready, displayRewardVideo() starts a timer, and onVideoPlayed() finishes it and posts
 * the reward callbacks.
 */
#include "host/BrowserHost.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/MainThread.h"
#include "host/AtomicFile.h"
#include "host/HostBuildSettings.h"
#include "host/HostEntryPoints.h"
#include "host/StoreLinks.h"

namespace host {
namespace {

// Largest screenshot handed to the share sheet.
constexpr size_t kMaxShareImageBytes = 16 * 1024 * 1024;

// The page's side of the host (web/index.html defines kavoPage); a page without it ignores the call.
EM_JS(void, pageShare, (const char* text, const uint8_t* image, size_t imageSize), {
    if (typeof kavoPage === "undefined") return;
    const bytes = imageSize ? HEAPU8.slice(image, image + imageSize) : null;
    kavoPage.share(UTF8ToString(text), bytes);
});
// UTF8ToString makes a JavaScript string before the call returns, so the C++ text need not outlive
// it.
EM_JS(void, pageOpen, (const char* url), {
    if (typeof kavoPage !== "undefined") kavoPage.openPage(UTF8ToString(url));
});
EM_JS(void, pageVibrate, (unsigned milliseconds), {
    if (typeof kavoPage !== "undefined") kavoPage.vibrate(milliseconds);
});
EM_JS(void, pageShowText, (const char* text), {
    if (typeof kavoPage !== "undefined") kavoPage.showText(UTF8ToString(text));
});
EM_JS(void, pageLeave, (), {
    if (typeof kavoPage !== "undefined") kavoPage.leave();
});
// Share of the canvas's height under the screen's inset at the top (`bottom` 0) or bottom (1).
EM_JS(double, pageSafeAreaShare, (int bottom), {
    return typeof kavoPage !== "undefined" ? kavoPage.safeAreaShare(bottom ? "bottom" : "top") : 0;
});

std::int64_t nowEpochSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string fileIn(const std::string& dir, const char* name) {
    return (std::filesystem::path(dir) / name).string();
}

// Does nothing when StoreLinks gave no address.
void openPage(const std::optional<std::string>& url) {
    if (url) pageOpen(url->c_str());
}

}  // namespace

BrowserHost::BrowserHost(const std::string& dataDir)
    : notifications_(fileIn(dataDir, "notifications.json")), leaderboard_(fileIn(dataDir, "leaderboard.json")) {
    // Without this load() would stay false and no video would ever be announced as ready.
    video_.setEnabled(true);
}

BrowserHost::~BrowserHost() {
    // The pending timer holds a plain pointer to this host and would otherwise call
    // onVideoPlayed() on a destroyed object. 0 means that no timer is pending.
    if (videoTimer_ != 0) emscripten_clear_timeout(videoTimer_);
}

void BrowserHost::openShareDialog(const std::string& text, const std::string& imagePath) {
    std::string image;
    // A picture that cannot be read or exceeds the limit leaves `image` empty; pageShare then
    // passes null for the bytes and the text is shared alone.
    if (!imagePath.empty()) image = AtomicFile::read(imagePath, kMaxShareImageBytes).value_or(std::string{});
    pageShare(text.c_str(), reinterpret_cast<const uint8_t*>(image.data()), image.size());
}

void BrowserHost::showOnGooglePlay() {
    openPage(StoreLinks::packagePage(build::kAppPackageId));
}

void BrowserHost::openGooglePlay(const std::string& packageId) {
    openPage(StoreLinks::packagePage(packageId));
}

void BrowserHost::showGooglePlayDeveloper() {
    openPage(StoreLinks::developerPage(build::kDeveloperId));
}

void BrowserHost::openDeviceVibration(bool on) {
    if (on) pageVibrate(kVibrationMilliseconds);
}

void BrowserHost::loadAdmobRewardAd() {
    // Also posts when a video was already waiting, since load() reports readiness, not a change;
    // while one plays it returns false and nothing is posted.
    if (video_.load()) engine::MainThread::post(callAdmobRewardVideoRecived);
}

void BrowserHost::displayRewardVideo() {
    // Refusing a second start while a video plays keeps videoTimer_ from being overwritten, so the
    // destructor can still cancel the running timer.
    if (!video_.play()) return;
    // The demo video needs no frames while it "plays": a timer ends it, so the loop may sleep meanwhile.
    videoTimer_ = emscripten_set_timeout(&BrowserHost::onVideoPlayed, DemoRewardedVideo::kPlaySeconds * 1000, this);
}

void BrowserHost::onVideoPlayed(void* self) {
    auto* host = static_cast<BrowserHost*>(self);
    // The timer has fired, so its id is dropped before anything else and the destructor will not
    // clear it again.
    host->videoTimer_ = 0;
    // One step covers the whole video: 0 + 3 seconds reaches kPlaySeconds, so advance() reports
    // the end at once.
    if (!host->video_.advance(DemoRewardedVideo::kPlaySeconds)) return;
    engine::MainThread::post([] {
        // Both calls share one posted task, so the animation is set before it is shown.
        callSetGetRewardStarAnime();
        callShowGetRewardStarAnime();
    });
}

bool BrowserHost::getAdmobRewardVideoRecived() {
    return video_.isReady();
}

void BrowserHost::showLocalNotification(const std::string& message, const std::string& key, int delaySeconds,
                                        int id) {
    // The delay becomes an absolute time in epoch seconds: at 1000, a delay of 60 is stored as
    // 1060.
    notifications_.add({key, id, message, nowEpochSeconds() + delaySeconds});
}

void BrowserHost::cancelLocalNotification(const std::string& key, int id) {
    notifications_.cancel(key, id);
}

void BrowserHost::sendLearderBoard(const std::string& board, int score) {
    leaderboard_.post(board, score, nowEpochSeconds());
}

void BrowserHost::showLearderBoard(const std::string& board) {
    // The temporary string lives until the end of this statement, and the page's function has
    // decoded it by then.
    pageShowText(leaderboard_.text(board).c_str());
}

void BrowserHost::androidExitApp() {
    pageLeave();
}

HostBridge::SafeAreaInsets BrowserHost::safeAreaInsets() {
    // The top inset comes first, then the bottom one; both are 0 on a page without kavoPage.
    return {static_cast<float>(pageSafeAreaShare(0)), static_cast<float>(pageSafeAreaShare(1))};
}

void BrowserHost::getAppVersionName() {
    engine::MainThread::post([] { callSetAppVersionName(KAVO_VERSION_NAME); });
}

// A browser holds no earlier installation of the game.
void BrowserHost::loadKavoDatas() {
    engine::MainThread::post([] { callSetKavoSaveDatas(std::string{}); });
}

}  // namespace host
