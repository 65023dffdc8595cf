#pragma once
// The game's side of the host's native entry points. The game installs its handlers at start-up;
// host implementations call the free functions below, on the main thread.

#include <functional>
#include <string>

namespace host {

/// Handlers for the six entry points; an empty handler means the entry does nothing.
/// Install them on the main thread before any host call is made; they are read without a lock.
struct HostEntryPoints {
    /// A rewarded video finished loading.
    std::function<void()> admobRewardVideoRecived;
    /// The player has earned the reward of the video being played.
    std::function<void()> setGetRewardStarAnime;
    /// The video has closed: pay the reward if it was earned.
    std::function<void()> showGetRewardStarAnime;
    /// The answer to getAppVersionName(): the application's version name (UTF-8).
    std::function<void(const std::string&)> setAppVersionName;
    /// The answer to loadKavoDatas(): data of an earlier installation, empty when there is none (UTF-8).
    std::function<void(const std::string&)> setKavoSaveDatas;
    /// A host without its own interface for a call (the desktop) says what it did: the string-table key of a
    /// short notice for the player, one of the kNotice... keys below.
    std::function<void(const std::string&)> showHostNotice;
};

/// Notice keys the desktop host sends through showHostNotice.
inline constexpr const char* kNoticeShareCopied = "HostNoticeShareCopied";
inline constexpr const char* kNoticeLeaderboardPrinted = "HostNoticeLeaderboard";
inline constexpr const char* kNoticePageNotOpened = "HostNoticePageNotOpened";

/// The process-wide handlers, for the game to fill in.
HostEntryPoints& entryPoints();

/// Runs the admobRewardVideoRecived handler, if any.
void callAdmobRewardVideoRecived();
/// Runs the setGetRewardStarAnime handler, if any.
void callSetGetRewardStarAnime();
/// Runs the showGetRewardStarAnime handler, if any.
void callShowGetRewardStarAnime();
/// Runs the setAppVersionName handler with `versionName`, if any.
void callSetAppVersionName(const std::string& versionName);
/// Runs the setKavoSaveDatas handler with `saveDatas`, if any.
void callSetKavoSaveDatas(const std::string& saveDatas);
/// Runs the showHostNotice handler with `noticeKey`, if any.
void callShowHostNotice(const std::string& noticeKey);

}  // namespace host
