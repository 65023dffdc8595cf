/*
 * Appends each host call with its arguments as text to a list that tests read back. The host
 * methods go through record(); getAdmobRewardVideoRecived() then returns a preset flag, while
 * getAppVersionName() and loadKavoDatas() fetch a preset string with answer() and pass it to an
 * entry point. One mutex guards the calls and the presets. Presets must be set before the call
 * that needs them, since setting one later delivers nothing.
 */
#include "host/RecordingHost.h"

#include "host/HostEntryPoints.h"

namespace host {
namespace {

std::string boolText(bool value) {
    return value ? "true" : "false";
}

}  // namespace

void RecordingHost::openShareDialog(const std::string& text, const std::string& imagePath) {
    record("openShareDialog", {text, imagePath});
}

void RecordingHost::showOnGooglePlay() {
    record("showOnGooglePlay");
}

void RecordingHost::openGooglePlay(const std::string& packageId) {
    record("openGooglePlay", {packageId});
}

void RecordingHost::showGooglePlayDeveloper() {
    record("showGooglePlayDeveloper");
}

void RecordingHost::openDeviceVibration(bool on) {
    record("openDeviceVibration", {boolText(on)});
}

void RecordingHost::loadAdmobRewardAd() {
    record("loadAdmobRewardAd");
}

void RecordingHost::displayRewardVideo() {
    record("displayRewardVideo");
}

bool RecordingHost::getAdmobRewardVideoRecived() {
    // record() locks and releases the mutex itself, so it must run before the lock below:
    // std::mutex is not recursive.
    record("getAdmobRewardVideoRecived");
    std::lock_guard lock(mutex_);
    return rewardVideoReady_;
}

void RecordingHost::showLocalNotification(const std::string& message, const std::string& key,
                                          int delaySeconds, int id) {
    record("showLocalNotification", {message, key, std::to_string(delaySeconds), std::to_string(id)});
}

void RecordingHost::cancelLocalNotification(const std::string& key, int id) {
    record("cancelLocalNotification", {key, std::to_string(id)});
}

void RecordingHost::sendLearderBoard(const std::string& board, int score) {
    record("sendLearderBoard", {board, std::to_string(score)});
}

void RecordingHost::showLearderBoard(const std::string& board) {
    record("showLearderBoard", {board});
}

void RecordingHost::androidExitApp() {
    record("androidExitApp");
}

void RecordingHost::getAppVersionName() {
    record("getAppVersionName");
    // answer() returns a copy and has released the mutex by now, so code run by the entry point
    // may call this host again; such calls are listed after this one. The test is for presence, so
    // a preset empty string is still delivered.
    if (const auto version = answer(versionAnswer_)) callSetAppVersionName(*version);
}

void RecordingHost::loadKavoDatas() {
    record("loadKavoDatas");
    if (const auto datas = answer(saveDatasAnswer_)) callSetKavoSaveDatas(*datas);
}

void RecordingHost::detachCurrentThread() {
    record("detachCurrentThread");
}

void RecordingHost::setRewardVideoReady(bool ready) {
    std::lock_guard lock(mutex_);
    rewardVideoReady_ = ready;
}

void RecordingHost::setVersionAnswer(std::optional<std::string> versionName) {
    std::lock_guard lock(mutex_);
    versionAnswer_ = std::move(versionName);
}

void RecordingHost::setSaveDatasAnswer(std::optional<std::string> saveDatas) {
    std::lock_guard lock(mutex_);
    saveDatasAnswer_ = std::move(saveDatas);
}

std::vector<RecordingHost::Call> RecordingHost::calls() const {
    // The copy is made under the lock, so the caller can walk it while other threads keep
    // recording.
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<RecordingHost::Call> RecordingHost::callsNamed(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::vector<Call> named;
    for (const auto& call : calls_) {
        if (call.name == name) named.push_back(call);
    }
    return named;
}

void RecordingHost::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// Call without holding mutex_. Calls from several threads are listed in the order in which they
// obtain it.
void RecordingHost::record(std::string name, std::vector<std::string> args) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(name), std::move(args)});
}

// Takes the member by reference so that it is read only once the lock is held.
std::optional<std::string> RecordingHost::answer(const std::optional<std::string>& slot) const {
    std::lock_guard lock(mutex_);
    return slot;
}

}  // namespace host
