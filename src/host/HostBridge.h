#pragma once
// The game's one door to the platform host: share sheet, store pages, vibration, rewarded video,
// notifications, leaderboard, version name, data of an earlier installation and exit.
//
// Threads: the game calls from its main thread, and the reminder worker calls showLocalNotification,
// cancelLocalNotification and detachCurrentThread from its own short-lived thread, possibly while the
// main thread makes other calls. Every implementation must be safe for that. Answers come back
// through the entry points of HostEntryPoints.h, which always run on the main thread.

#include <functional>
#include <memory>
#include <string>

namespace host {

/// One virtual per host call; strings are UTF-8.
class HostBridge {
  public:
    virtual ~HostBridge() = default;

    /// Offers `text` and the image file at `imagePath` to the share sheet.
    virtual void openShareDialog(const std::string& text, const std::string& imagePath) = 0;
    /// Opens this application's own store page (to rate it).
    virtual void showOnGooglePlay() = 0;
    /// Opens the store page of the package `packageId`.
    virtual void openGooglePlay(const std::string& packageId) = 0;
    /// Opens the maker's page in the store.
    virtual void showGooglePlayDeveloper() = 0;
    /// Vibrates the device briefly when `on` is true.
    virtual void openDeviceVibration(bool on) = 0;
    /// Asks the host to load a rewarded video.
    virtual void loadAdmobRewardAd() = 0;
    /// Plays the loaded rewarded video; the reward entry points report the outcome.
    virtual void displayRewardVideo() = 0;
    /// True when a rewarded video is loaded and ready to play.
    virtual bool getAdmobRewardVideoRecived() = 0;
    /// Schedules (or replaces) the notification `key`/`id` showing `message` after `delaySeconds`.
    /// Also called from the reminder worker thread.
    virtual void showLocalNotification(const std::string& message, const std::string& key, int delaySeconds,
                                       int id) = 0;
    /// Withdraws the notification `key`/`id`. Also called from the reminder worker thread.
    virtual void cancelLocalNotification(const std::string& key, int id) = 0;
    /// Posts `score` to the leaderboard `board`.
    virtual void sendLearderBoard(const std::string& board, int score) = 0;
    /// Shows the leaderboard `board`.
    virtual void showLearderBoard(const std::string& board) = 0;
    /// Closes the application.
    virtual void androidExitApp() = 0;
    /// Asks for the version name; answered through the setAppVersionName entry point.
    virtual void getAppVersionName() = 0;
    /// Asks for data of an earlier installation; answered through the setKavoSaveDatas entry point.
    virtual void loadKavoDatas() = 0;
    /// Lets the calling thread leave the host runtime; the reminder worker calls it last.
    virtual void detachCurrentThread() = 0;

    /// The parts of the view's top and bottom edges that the screen's notch, rounded corners or home
    /// indicator cover, each as a share of the view's height (0: none). Main thread only.
    struct SafeAreaInsets {
        float top = 0;
        float bottom = 0;
    };
    /// A host whose view is never covered reports none.
    virtual SafeAreaInsets safeAreaInsets() { return {}; }
};

/// Makes the host that currentHost() creates when none was installed (the platform's own, chosen at
/// start-up).
void setDefaultHostFactory(std::function<std::unique_ptr<HostBridge>()> factory);
/// The installed host; made by the default factory on first use when none was installed. Without a host and
/// a factory this is a programming error (it aborts). The reference stays valid until the next
/// setCurrentHost().
HostBridge& currentHost();
/// The installed host, made by the default factory when there is one; nullptr when there is neither.
HostBridge* findCurrentHost();
/// Installs `bridge` as the current host, destroying the previous one. Call on the main thread while no
/// worker thread is using the host (in practice: at start-up).
void setCurrentHost(std::unique_ptr<HostBridge> bridge);

}  // namespace host
