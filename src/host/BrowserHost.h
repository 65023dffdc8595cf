#pragma once
// The host of the browser build: each host call does what a page can do for its player.
//
// Store pages open in a new tab, for validated ids only; sharing hands the text and the screenshot to the
// system share sheet where the browser has one, else copies the text and offers the picture as a download
// (the page's kavoPage.share does either); vibration uses the browser's vibration call where there is one.
// The leaderboard ("leaderboard.json") and the reminders ("notifications.json", kept as a plan: a browser
// cannot show a notification for a closed page) live in the data directory as on the desktop, which the page
// keeps in the browser's storage. The rewarded video is the desktop's demo, timed by the browser's clock.
// Exit leaves the page through the browser's history.
//
// Threads: the browser build has only the main thread; answers still arrive through MainThread::post, so
// that they come between frames as on every host.

#include <string>

#include "host/DemoRewardedVideo.h"
#include "host/HostBridge.h"
#include "host/LocalLeaderboard.h"
#include "host/NotificationSchedule.h"

namespace host {

/// The browser implementation of the host calls. Main thread only.
class BrowserHost : public HostBridge {
  public:
    /// How long one vibration lasts.
    static constexpr unsigned kVibrationMilliseconds = 200;

    /// A host keeping its files in `dataDir` (the writable directory; it must exist).
    explicit BrowserHost(const std::string& dataDir);
    ~BrowserHost() override;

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
    void detachCurrentThread() override {}
    /// The page's CSS env(safe-area-inset-top/-bottom) over the canvas's height, read when asked.
    SafeAreaInsets safeAreaInsets() override;

  private:
    static void onVideoPlayed(void* self);

    DemoRewardedVideo video_;
    long videoTimer_ = 0;
    NotificationSchedule notifications_;
    LocalLeaderboard leaderboard_;
};

}  // namespace host
