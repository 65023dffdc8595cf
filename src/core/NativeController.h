#pragma once
// The game's only door to the host application: each call reaches the host bridge of the platform.

#include <string>

/// Static calls to the host. Safe from the main thread; the notification calls and detachCurrentThread() are
/// also made from the reminder worker thread.
class NativeController {
  public:
    static void openShareDialog(const std::string& text, const std::string& imagePath);
    /// This app's store page.
    static void openStoreRate();
    /// Another package's store page.
    static void openStore(const std::string& packageId);
    /// The maker's store page.
    static void openDeveloperStore();
    /// Vibrates when `on`.
    static void openDeviceVibration(bool on);
    static void loadAdmobRewardVideo();
    static void showAdmobRewardVideo();
    /// True when a rewarded video is ready to play.
    static bool getAdmobRewardVideoRecived();
    /// A notification after `delay` seconds; `action` and `badge` are not passed on.
    static void setNotification(const std::string& message, const std::string& key, int delay, int id,
                                const std::string& action, int badge);
    static void cancelNotification(const std::string& key, int id);
    static void sendLearderBoard(const std::string& board, int score);
    static void showLearderBoard(const std::string& board);
    static void androidExit();
    /// Asks for the version name; the host answers through the setAppVersionName entry point.
    static void getAppVersionName();
    /// Asks for an earlier installation's data; the host answers through the setKavoSaveDatas entry point.
    static void loadKavoDatas();
    /// The calling worker thread leaves the host runtime.
    static void detachCurrentThread();
    /// True when the host reports a top (bottom) safe-area inset.
    static bool isSafeAreaTop() { return safeAreaTopShare() > 0; }
    static bool isSafeAreaBottom() { return safeAreaBottomShare() > 0; }
    /// The host's top (bottom) safe-area inset as a share of the view's height; 0 when there is none.
    static float safeAreaTopShare();
    static float safeAreaBottomShare();
    static bool checkShareOther() { return true; }

    /// This app's own package id in the store.
    static const char* ownPackageId();
    /// True when `packageId` may be handed to openStore(): letters, digits, '_' and '.' only.
    static bool isValidStoreId(const std::string& packageId);

    /// Installs the game's handlers of the host's five entry points.
    static void installEntryPoints();

    NativeController() = delete;
};
