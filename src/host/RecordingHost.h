#pragma once
// A host for the game's unit tests: it records every call so that a test can check what the game asked.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/HostBridge.h"

namespace host {

/// Records each host call, in order, with its arguments as text (bools "true"/"false", ints in
/// decimal). Thread-safe. Queries answer what the test set; getAppVersionName() and loadKavoDatas()
/// answer through their entry points at once, on the calling thread, when an answer was set.
class RecordingHost : public HostBridge {
  public:
    /// One recorded call.
    struct Call {
        std::string name;               ///< The host method name, e.g. "showLocalNotification".
        std::vector<std::string> args;  ///< Its arguments in order, as text.
        bool operator==(const Call&) const = default;
    };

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

    /// What getAdmobRewardVideoRecived() answers (false until set).
    void setRewardVideoReady(bool ready);
    /// What getAppVersionName() hands to setAppVersionName; nothing: no answer.
    void setVersionAnswer(std::optional<std::string> versionName);
    /// What loadKavoDatas() hands to setKavoSaveDatas; nothing: no answer.
    void setSaveDatasAnswer(std::optional<std::string> saveDatas);

    /// A copy of every call recorded so far, in order.
    std::vector<Call> calls() const;
    /// The recorded calls named `name`, in order.
    std::vector<Call> callsNamed(const std::string& name) const;
    /// Forgets the recorded calls (answers stay).
    void clear();

  private:
    void record(std::string name, std::vector<std::string> args = {});
    std::optional<std::string> answer(const std::optional<std::string>& slot) const;

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    bool rewardVideoReady_ = false;
    std::optional<std::string> versionAnswer_;
    std::optional<std::string> saveDatasAnswer_;
};

}  // namespace host
