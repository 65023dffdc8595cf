/*
 * Carries out host calls on a desktop with the clipboard, links, a simulated video and local
 * files. mutex_ guards the small state: the last share, the rumble, the video, the import path and
 * the agent program. Changes to the reminder schedule and leaderboard are queued on
 * BackgroundWrites, and methods that read them back wait for that queue first. Answers to the game
 * go through MainThread::post, and update() has to be called with the frame time for a playing
 * video to end.
 */
#include "host/DesktopHost.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/BackgroundWrites.h"
#include "engine/DeviceServices.h"
#include "engine/MainThread.h"
#include "host/AtomicFile.h"
#include "host/HostBuildSettings.h"
#include "host/HostEntryPoints.h"
#include "host/ReminderAgent.h"
#include "host/ReminderAgentLauncher.h"
#include "host/StoreLinks.h"
#include "host/UrlOpener.h"

namespace host {
namespace {

std::int64_t nowEpochSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string fileIn(const std::string& dir, const char* name) {
    return (std::filesystem::path(dir) / name).string();
}

// 1 unless the environment asks for a positive scale.
double reminderTimeScaleFromEnvironment() {
    const char* text = std::getenv(DesktopHost::kReminderTimeScaleVariable);
    if (!text || !*text) return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    // The whole text has to be a number: "0.01" is taken, while "10x" stops before the end and
    // counts as 1. Zero, negative values, infinity and NaN fall back to 1 too.
    return *end == '\0' && scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

}  // namespace

// The schedule and leaderboard are shared pointers so that queued writes can hold them even after
// this host is gone. The schedule's file name is the reminder agent's own constant, which keeps
// the two on one name.
DesktopHost::DesktopHost(const std::string& dataDir)
    : dataDir_(dataDir),
      reminderTimeScale_(reminderTimeScaleFromEnvironment()),
      notifications_(std::make_shared<NotificationSchedule>(fileIn(dataDir, ReminderAgent::kScheduleFile))),
      leaderboard_(std::make_shared<LocalLeaderboard>(fileIn(dataDir, "leaderboard.json"))) {}

void DesktopHost::openShareDialog(const std::string& text, const std::string& imagePath) {
    {
        // The lock covers only the record and is released before the clipboard call. The share is
        // remembered even if the clipboard refuses the text.
        std::lock_guard lock(mutex_);
        lastShare_ = {text, imagePath};
    }
    // Only the text is copied; the image path is just kept in lastShare_.
    if (engine::device::setClipboardText(text))
        engine::MainThread::post([] { callShowHostNotice(kNoticeShareCopied); });
}

void DesktopHost::showOnGooglePlay() {
    openPage(StoreLinks::packagePage(build::kAppPackageId));
}

void DesktopHost::openGooglePlay(const std::string& packageId) {
    openPage(StoreLinks::packagePage(packageId));
}

void DesktopHost::showGooglePlayDeveloper() {
    openPage(StoreLinks::developerPage(build::kDeveloperId));
}

void DesktopHost::openDeviceVibration(bool on) {
    // Off does not cut short a rumble that is already running; it only starts none.
    if (!on) return;
    std::lock_guard lock(mutex_);
    rumble_.rumble(kVibrationMilliseconds);
}

void DesktopHost::loadAdmobRewardAd() {
    std::lock_guard lock(mutex_);
    // Posts for a video that was already ready as well, but not while one is playing.
    if (video_.load()) engine::MainThread::post(callAdmobRewardVideoRecived);
}

void DesktopHost::displayRewardVideo() {
    std::lock_guard lock(mutex_);
    // The result can be ignored: update() advances only a playing video, so a refused start has no
    // further effect.
    video_.play();
}

bool DesktopHost::getAdmobRewardVideoRecived() {
    std::lock_guard lock(mutex_);
    return video_.isReady();
}

void DesktopHost::showLocalNotification(const std::string& message, const std::string& key, int delaySeconds,
                                        int id) {
    // The due time is fixed now, so waiting in the writer's queue does not push the reminder back.
    ScheduledNotification notification{key, id, message, nowEpochSeconds() + reminderDelay(delaySeconds)};
    std::string agent;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock so that the queued job carries its own program name and data
        // directory and never touches this host.
        agent = reminderAgentProgram_;
    }
    // The schedule's durable writes go to the writer thread, in the order asked: a plan of reminders is a
    // dozen of them, made while the splash animates.
    engine::BackgroundWrites::instance().post(
        [schedule = notifications_, notification = std::move(notification), agent = std::move(agent),
         dataDir = dataDir_] {
            // The agent is started only once the schedule has taken the reminder. With no agent
            // program set, the reminder is stored all the same.
            if (!schedule->add(notification)) return;
            if (!agent.empty() && !ReminderAgentLauncher::ensureRunning(agent, dataDir))
                std::fprintf(stderr, "kavo: could not start the reminder agent %s\n", agent.c_str());
        });
}

std::int64_t DesktopHost::reminderDelay(int delaySeconds) const {
    // A scale of 0.01 turns a day of 86400 seconds into 864; fractions are rounded to the nearest
    // second.
    return std::llround(delaySeconds * reminderTimeScale_);
}

void DesktopHost::cancelLocalNotification(const std::string& key, int id) {
    // Uses the same queue as showLocalNotification(). Cancelling directly could overtake an add
    // still waiting there, and the reminder would then come back.
    engine::BackgroundWrites::instance().post([schedule = notifications_, key, id] { schedule->cancel(key, id); });
}

void DesktopHost::sendLearderBoard(const std::string& board, int score) {
    // The file's durable write goes to the writer thread: the result screen that posts the score is being
    // built, and a phone's leaderboard service takes the score without waiting either.
    engine::BackgroundWrites::instance().post(
        [leaderboard = leaderboard_, board, score, time = nowEpochSeconds()] {
            // `time` was taken when the score was sent, not when this job runs.
            leaderboard->post(board, score, time);
        });
}

void DesktopHost::showLearderBoard(const std::string& board) {
    // Blocks until queued writes are done, so that a score sent just before is in the printed
    // text.
    engine::BackgroundWrites::instance().waitUntilDone();
    std::fputs(leaderboard_->text(board).c_str(), stdout);
    engine::MainThread::post([] { callShowHostNotice(kNoticeLeaderboardPrinted); });
}

void DesktopHost::androidExitApp() {
    engine::device::requestQuit();
}

void DesktopHost::getAppVersionName() {
    engine::MainThread::post([] { callSetAppVersionName(KAVO_VERSION_NAME); });
}

void DesktopHost::loadKavoDatas() {
    // The file is read here, in the caller, and only its content travels with the posted job,
    // which therefore needs no access to this host.
    engine::MainThread::post([datas = readImportFile()] { callSetKavoSaveDatas(datas); });
}

void DesktopHost::detachCurrentThread() {}

void DesktopHost::setDemoRewardedVideo(bool on) {
    std::lock_guard lock(mutex_);
    video_.setEnabled(on);
}

void DesktopHost::setImportFile(const std::string& path) {
    // Only stores the path; the file is read at each loadKavoDatas(), so this has to be set before
    // that call.
    std::lock_guard lock(mutex_);
    importFile_ = path;
}

void DesktopHost::setReminderAgentProgram(const std::string& program) {
    std::lock_guard lock(mutex_);
    reminderAgentProgram_ = program;
}

void DesktopHost::update(float dt) {
    std::lock_guard lock(mutex_);
    // advance() is true only on the step that ends the video, so the reward is posted once per
    // play.
    if (!video_.advance(dt)) return;
    engine::MainThread::post([] {
        callSetGetRewardStarAnime();
        callShowGetRewardStarAnime();
    });
}

DesktopHost::Share DesktopHost::lastShare() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, which a later share does not change.
    return lastShare_;
}

std::vector<ScheduledNotification> DesktopHost::listNotifications() const {
    // Reminders still waiting in the writer's queue would otherwise be missing from the list.
    engine::BackgroundWrites::instance().waitUntilDone();
    return notifications_->list();
}

std::string DesktopHost::leaderboardText() const {
    engine::BackgroundWrites::instance().waitUntilDone();
    return leaderboard_->text();
}

// A missing address and a failed opening end in the same notice; only the second also writes its
// reason to stderr.
void DesktopHost::openPage(const std::optional<std::string>& url) {
    if (!url) {
        engine::MainThread::post([] { callShowHostNotice(kNoticePageNotOpened); });
        return;
    }
    UrlOpener::open(*url, [](const std::string& failure) {
        // An empty text means that the page was opened.
        if (failure.empty()) return;
        std::fprintf(stderr, "kavo: %s\n", failure.c_str());
        engine::MainThread::post([] { callShowHostNotice(kNoticePageNotOpened); });
    });
}

std::string DesktopHost::readImportFile() const {
    std::lock_guard lock(mutex_);
    if (importFile_.empty()) return {};
    // Gives an empty string when the file cannot be read or exceeds kMaxImportBytes, the same
    // result as with no path set.
    return AtomicFile::read(importFile_, kMaxImportBytes).value_or(std::string{});
}

}  // namespace host
