#pragma once
// General static helpers of the game: random numbers, the clock, dates, time-ago texts, string conversions,
// sound calls. None keeps state or touches the settings store.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "results/SqlMgr.h"

class UtilitiesFunc {
public:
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

    UtilitiesFunc() = delete;

    // ---- Rewards, rating and sharing ----

    /// True when at least four hours have passed since the last rewarded-video reward (a fresh install is due).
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
