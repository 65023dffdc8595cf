#pragma once
// The host of the Linux desktop build: each host call does what a desktop user would expect.
//
// Store pages open in the browser through xdg-open, and stderr says when none opened; sharing puts the text
// on the clipboard and keeps the image path; vibration rumbles a game controller when one is connected;
// notifications are kept in "notifications.json", which the reminder agent (ReminderAgent) shows at their
// times, and the leaderboard in "leaderboard.json" in the data directory; no rewarded video is ever ready
// unless the demo option simulates one; exit asks the platform to close, so the game's loop ends as when the
// window is closed. The schedule and leaderboard files are written on the writer thread (BackgroundWrites),
// in the order asked; whatever reads them waits for it. Answers and rewards reach the game through the entry
// points, posted with engine::MainThread::post so that they run on the main thread.
//
// Threads: the notification calls and detachCurrentThread are safe from any thread; everything else
// is for the main thread, which also calls update() every frame.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/RumbleDevice.h"
#include "host/DemoRewardedVideo.h"
#include "host/HostBridge.h"
#include "host/LocalLeaderboard.h"
#include "host/NotificationSchedule.h"

namespace host {

/// The desktop implementation of the host calls.
class DesktopHost : public HostBridge {
  public:
    /// What was last offered to the share sheet.
    struct Share {
        std::string text;       ///< The shared text (also put on the clipboard).
        std::string imagePath;  ///< The image file that came with it.
    };

    /// Largest import file answered; a larger one answers the empty string.
    static constexpr size_t kMaxImportBytes = 16 * 1024 * 1024;
    /// How long one vibration lasts.
    static constexpr unsigned kVibrationMilliseconds = 200;

    /// Environment variable that multiplies every reminder delay (a positive number), so that tests and
    /// demonstrations see a series of days in seconds.
    static constexpr const char* kReminderTimeScaleVariable = "KAVO_REMINDER_TIME_SCALE";

    /// A host keeping its files in `dataDir` (the writable directory; it must exist).
    explicit DesktopHost(const std::string& dataDir);

    void openShareDialog(const std::string& text, const std::string& imagePath) override;
    void showOnGooglePlay() override;
    void openGooglePlay(const std::string& packageId) override;
    void showGooglePlayDeveloper() override;
    void openDeviceVibration(bool on) override;
    void loadAdmobRewardAd() override;
    void displayRewardVideo() override;
    bool getAdmobRewardVideoRecived() override;
    void showLocalNotification(const std::string& message, const std::string& key, int delaySeconds,
                               int id) override;
    void cancelLocalNotification(const std::string& key, int id) override;
    void sendLearderBoard(const std::string& board, int score) override;
    void showLearderBoard(const std::string& board) override;
    void androidExitApp() override;
    void getAppVersionName() override;
    void loadKavoDatas() override;
    void detachCurrentThread() override;

    /// Simulates rewarded videos when `on` (the --demo-rewarded-video option).
    void setDemoRewardedVideo(bool on);
    /// Answers loadKavoDatas() with the contents of `path` (the --import option); empty path: none.
    void setImportFile(const std::string& path);
    /// Scheduling a reminder starts the reminder agent from `program` unless one runs; empty: never.
    void setReminderAgentProgram(const std::string& program);
    /// Advances a playing demo video by the frame time `dt` in seconds; main thread, once per frame.
    void update(float dt);

    /// What was last shared; empty before the first share.
    Share lastShare() const;
    /// The scheduled notifications, soonest first (for `kavo --notifications`).
    std::vector<ScheduledNotification> listNotifications() const;
    /// The leaderboard as text, best first (for `kavo --leaderboard`), once every posted score is written.
    std::string leaderboardText() const;

  private:
    static void openPage(const std::optional<std::string>& url);
    std::int64_t reminderDelay(int delaySeconds) const;
    std::string readImportFile() const;

    mutable std::mutex mutex_;  // guards the fields below that are not thread-safe themselves
    Share lastShare_;
    std::string importFile_;
    std::string reminderAgentProgram_;
    const std::string dataDir_;
    const double reminderTimeScale_;
    DemoRewardedVideo video_;
    engine::RumbleDevice rumble_;
    // Shared with the writer thread's pending changes and posts, which may outlive the host.
    std::shared_ptr<NotificationSchedule> notifications_;
    std::shared_ptr<LocalLeaderboard> leaderboard_;
};

}  // namespace host
