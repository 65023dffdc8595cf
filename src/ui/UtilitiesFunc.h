#pragma once
// General static helpers of the game: random numbers, the clock, dates, time-ago texts, string conversions,
// sound calls, the reminder plan, and the reward, rating and share checks. They keep no state of their own
// but the random source; the reminder calls reach the host, the first-alarm check writes the settings store,
// and the share message reads the score database.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/LocalizedString.h"
#include "core/SqlMgr.h"

class UtilitiesFunc {
  public:
    /// The localized text for a count: for 1 the key's "One" text (worded without the number, as each language
    /// says "every day" or "one more") when the table has one, otherwise the key's format with `args`.
    template <class... Args>
    static std::string formatCounted(const std::string& key, int count, Args... args) {
        std::string one = key + "One";
        if (const char* text = count == 1 ? LocalizedString(one.c_str(), nullptr) : nullptr) return text;
        return formatLocalized(key.c_str(), args...);
    }
    /// Inclusive random int between a and b (either order): low + r mod (high - low + 1), unsigned 32-bit.
    static int iRandom(int a, int b);
    /// The same rule in signed 64-bit arithmetic, with one 32-bit random value.
    static long lRandom(long a, long b);
    /// A random multiple of 1/10000 between a and b, both included.
    static float fRandom(float a, float b);
    /// Any index of 0..count-1 but `excluded` (count must leave at least one other index).
    static int getOtherIndex(int excluded, int count);
    /// Replaces the random source (tests); nullptr restores the system's self-seeding one.
    static void setRandomSourceForTests(std::function<uint32_t()> source);

    /// Whole seconds since the epoch.
    static long getNowSecond();
    /// The compact local date-time text of a moment: YYYYMMDDhhmmss.
    static std::string getYYYYMMDDhhmmss(int seconds);
    /// The localized "how long ago" text of a moment.
    static std::string getTimeBefore(int seconds);
    /// The same, measured from `now` instead of the clock.
    static std::string getTimeBefore(int seconds, long now);

    /// Plain decimal text.
    static std::string intToString(int value);
    /// The character's code minus that of '0'.
    static int charToInt(char c);
    /// Turns every backslash-n pair into a line feed.
    static std::string yennToCR(const std::string& text);
    /// Splits at each delimiter keeping empty pieces between delimiters; a trailing delimiter adds nothing.
    static std::vector<std::string> split(const std::string& text, char delimiter);
    /// True when both strings hold the same bytes.
    static bool compareString(const std::string& a, const std::string& b);
    /// strtol with `base`, narrowed to int; `index` receives the characters consumed. Never throws.
    static int stoi(const std::string& text, std::size_t* index = nullptr, int base = 10);
    /// strtof; `index` receives the characters consumed. Never throws.
    static float stof(const std::string& text, std::size_t* index = nullptr);

    /// Starts `file` as looping background music when enabled and no music is playing.
    static void playBgm(const std::string& file, bool enabled);
    /// Stops the background music (keeping its data) when enabled and playing.
    static void stopBgm(bool enabled);
    /// Plays `file` once as an effect when enabled.
    static void playSe(const std::string& file, bool enabled);

    // ---- Reminder notifications ----
    // The series of seven training reminders and the reward reminder. Unlike the functions above, these read
    // the settings store and keep the order of reminder plans. Everything a host call needs is prepared on
    // the main thread; only setAlarmNotification's worker makes host calls from another thread.

    /// One notification ready for the host: nothing in it is read from the store or the string table later.
    struct Notification {
        std::string message;  ///< the text shown
        std::string key;      ///< the host's key of the notification
        int delay = 0;        ///< seconds from the moment of scheduling
        int id = 0;           ///< the host's id of the notification
        std::string action;   ///< the action text (the host is not given it)
        int badge = 0;        ///< the badge number (the host is not given it)
        bool operator==(const Notification&) const = default;
    };
    /// Number of reminders in a series.
    static constexpr int kNotificationCount = 7;
    /// Host id of the reward reminder.
    static constexpr int kRewardStarNotificationId = 100;

    /// Key of reminder `index` (1..7): "NOTIKEY_OMBREL_KAVO_KEY_" and the index.
    static std::string getNotificationKey(int index);
    /// Reminder text for an interval of `days`: the first-reminder text while "UDKEY_ALARM_FIRST" is set
    /// (which this clears), else the usual one. Main thread.
    static std::string getNotificationMessage(int days);
    /// The localized action text every notification carries.
    static std::string getNotificationAction();
    /// The badge number every notification carries.
    static int getNotificationBadge();
    /// Seconds until reminder `index` of an interval of `days`: five minutes before index x days, kept within
    /// 0..INT_MAX.
    static int getNotificationDelay(int index, int days);
    /// Reminders 1..7 for an interval of `days`, texts built in order for each one. Main thread.
    static std::vector<Notification> getNotificationPlan(int days);

    /// Schedules reminders 1..7 for an interval of `days` at once, on the main thread, as a new plan.
    static void setNotification(int days);
    /// Withdraws reminders 1..7 as a new plan: a worker still posting an older plan posts nothing more.
    static void cancelNotification();
    /// Schedules the reward reminder `days` days less five minutes from now. Main thread.
    static void setRewardStarNotification(int days);
    /// Withdraws the reward reminder.
    static void cancelRewardStarNotification();
    /// What the alarm buttons run once the new interval is stored: withdraws the series at once and, for
    /// `days` other than 0, hands the prepared series to a detached worker that posts it and then leaves the
    /// host runtime. The last call wins, however the workers of earlier calls are scheduled. Main thread.
    static void setAlarmNotification(int days);
    /// Waits up to `timeoutMs` for running reminder workers to end; true when none runs (tests, and before
    /// the host is replaced).
    static bool waitForNotificationWorkers(int timeoutMs);
    /// The reminder option after a press of its button: 0 -> 1 -> 3 -> 7 -> 0; any other value stays.
    static int getNextAlarmOption(int days);
    /// The reminder option's label: every `days` days, or off.
    static std::string getAlarmOptionText(int days);

    UtilitiesFunc() = delete;

    // ---- Rewards, rating and sharing ----

    /// True when at least four hours have passed since the last rewarded-video reward (a fresh install is
    /// due).
    static bool checkRewardStarTime();
    /// The same at a given moment.
    static bool checkRewardStarTime(long now);
    /// True when the player rated (or declined for good) the version the host reported.
    static bool checkSaveRate();
    /// The share text of the most recently recorded run.
    static std::string getGameShareMessage();

    // ---- Score evaluation: the numbers behind stars, the radar chart, mental age and points ----

    /// The stored result of game 1..6 in a recorded run; 0 for any other number.
    static float getRowScore(const SqlMgr::Score& score, int game);
    /// Reference result of game 1..6 (seconds; percent for game 4); 0 for any other number.
    static int getGameBestScore(int game);
    /// Rate in 0..1: 1 up to the reference, falling linearly to 0 at three times it; 0 for no result.
    static float getScoreRate(float time, float reference);
    /// Point rate in 0..1: 1 up to `base`, falling linearly to 0 at six times it; 0 for no result.
    static float getPointRate(float time, float base);
    /// Sum of the six rates of a recorded run, 0..6.
    static float getGameAllRate(const SqlMgr::Score& score);
    /// Sum of the six point rates of a recorded run (base = half the reference), 0..6.
    static float getPointAllRate(const SqlMgr::Score& score);
    /// Mental age in whole years for a rate sum 0..6: 58 down to 18.
    static int getResultAllAge(float rateSum);
    /// Points out of 999 for a point-rate sum 0..6.
    static int getResultAllPoint(float pointSum);
    /// Localized title: games 1..6, the results screen for 7, the all-games run for anything else.
    static std::string getGameTitle(int n);
};
