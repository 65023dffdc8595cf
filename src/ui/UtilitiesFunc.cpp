/*
 * Gives the game's screens helpers for random picks, dates, texts, sound, reminders and scoring.
 * The random functions share one replaceable 32-bit source. Changes to the reminder series share a
 * mutex and a generation number: a plan first takes a new generation, then builds its texts and
 * posts them, and posting stops once a newer generation exists. Scoring goes from a stored result
 * to a rate, to a sum over six games, to an age or a point total.
 */
#include "ui/UtilitiesFunc.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#include "core/LocalizedString.h"
#include "core/NativeController.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/TextFields.h"
#include "engine/AudioPlayer.h"

namespace {

std::function<uint32_t()>& randomSource() {
    static std::function<uint32_t()> source;
    return source;
}

// The random functions below all end up here, so a replaced source makes their results repeatable.
// An empty std::function tests false and falls through to the device.
uint32_t nextRandom() {
    if (randomSource()) return randomSource()();
    // The system's self-seeding source; the game never seeds it.
    static std::random_device device;
    return device();
}

std::string twoDigits(int value) {
    return formatText(value <= 9 ? "0%d" : "%d", value);
}

}  // namespace

// Unsigned arithmetic, because b - a can exceed INT_MAX and signed overflow would be undefined.
// For -2 and 3 the span is 6; a draw of 10 gives offset 4 and the result 2.
int UtilitiesFunc::iRandom(int a, int b) {
    if (a > b) std::swap(a, b);
    uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    uint32_t r = nextRandom();
    // A span of 2^32 wraps to 0: every value is in range.
    return static_cast<int>(static_cast<uint32_t>(a) + (span == 0 ? r : r % span));
}

long UtilitiesFunc::lRandom(long a, long b) {
    if (a > b) std::swap(a, b);
    auto r = static_cast<int64_t>(nextRandom());
    return static_cast<long>(a + r % (static_cast<int64_t>(b) - a + 1));
}

// Both ends are scaled to ten-thousandths and cut toward zero, then lRandom picks a whole step:
// 0.5 and 1.5 become 5000 and 15000, and a pick of 7321 returns 0.7321.
float UtilitiesFunc::fRandom(float a, float b) {
    auto low = static_cast<long>(static_cast<int64_t>(a * 10000));
    auto high = static_cast<long>(static_cast<int64_t>(b * 10000));
    return static_cast<float>(lRandom(low, high)) / 10000.f;
}

// Collects the allowed indices first, so a single draw is enough: count 4 without 1 leaves 0, 2,
// 3.
int UtilitiesFunc::getOtherIndex(int excluded, int count) {
    std::vector<int> others;
    for (int i = 0; i < count; ++i)
        if (i != excluded) others.push_back(i);
    // Without this exit lRandom(0, -1) would swap its ends and could return -1 as an index. With
    // count 1 and excluded 0, the result is the excluded index itself.
    if (others.empty()) return 0;
    return others[static_cast<size_t>(lRandom(0, static_cast<long>(others.size()) - 1))];
}

void UtilitiesFunc::setRandomSourceForTests(std::function<uint32_t()> source) {
    randomSource() = std::move(source);
}

long UtilitiesFunc::getNowSecond() {
    return textfields::nowSeconds();
}

// The result is in the device's time zone. tm_year counts from 1900 and tm_mon from 0, hence the
// additions; 5 March 2024, 09:07:03 becomes 20240305090703.
std::string UtilitiesFunc::getYYYYMMDDhhmmss(int seconds) {
    std::time_t t = seconds;
    std::tm local{};
    localtime_r(&t, &local);
    return std::to_string(local.tm_year + 1900) + twoDigits(local.tm_mon + 1) + twoDigits(local.tm_mday) +
           twoDigits(local.tm_hour) + twoDigits(local.tm_min) + twoDigits(local.tm_sec);
}

std::string UtilitiesFunc::getTimeBefore(int seconds) {
    return getTimeBefore(seconds, getNowSecond());
}

std::string UtilitiesFunc::getTimeBefore(int seconds, long now) {
    // The difference is taken modulo 2^32 and read as signed, so a moment slightly in the future
    // is negative and counts as just now.
    auto d = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(seconds));
    if (d <= 59) return LocalizedString("date.justnow", "date.justnow");
    // Each unit is the truncated quotient of the one before; a month is 30 days, a year 12 months.
    struct Unit {
        int divisor, limit;
        const char* one;
        const char* many;
    };
    // Each limit is one less than the next row's divisor, so a value passed on is still at least 1
    // after the next division. 7300 seconds give 121 minutes, above 59, then 2 hours, within 23.
    // The INT_MAX of the last row accepts whatever reaches it.
    static constexpr Unit kUnits[] = {{60, 59, "date.minuteago.format", "date.minutesago.format"},
                                      {60, 23, "date.hourago.format", "date.hoursago.format"},
                                      {24, 29, "date.dayago.format", "date.daysago.format"},
                                      {30, 11, "date.monthago.format", "date.monthsago.format"},
                                      {12, INT_MAX, "date.yearago.format", "date.yearsago.format"}};
    int value = d;
    for (const Unit& unit : kUnits) {
        value /= unit.divisor;
        if (value == 1) return formatLocalized(unit.one, 1);
        if (value <= unit.limit) return formatLocalized(unit.many, value);
    }
    return formatLocalized("date.yearsago.format", value);
}

std::string UtilitiesFunc::intToString(int value) {
    return std::to_string(value);
}

int UtilitiesFunc::charToInt(char c) {
    return c - '0';
}

std::string UtilitiesFunc::yennToCR(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> UtilitiesFunc::split(const std::string& text, char delimiter) {
    return textfields::splitKeepingEmpty(text, delimiter);
}

bool UtilitiesFunc::compareString(const std::string& a, const std::string& b) {
    return a == b;
}

int UtilitiesFunc::stoi(const std::string& text, std::size_t* index, int base) {
    return textfields::parseInt(text, index, base);
}

float UtilitiesFunc::stof(const std::string& text, std::size_t* index) {
    return textfields::parseFloat(text, index);
}

// Music already playing is left alone even when `file` names another track, so changing tracks
// takes a stopBgm first.
void UtilitiesFunc::playBgm(const std::string& file, bool enabled) {
    auto& audio = engine::AudioPlayer::instance();
    if (!enabled || audio.isBackgroundMusicPlaying()) return;
    audio.playBackgroundMusic(file, true);
}

// The flag gates stopping too: with false the music plays on, so a caller that switches music off
// has to pass true here.
void UtilitiesFunc::stopBgm(bool enabled) {
    auto& audio = engine::AudioPlayer::instance();
    if (enabled && audio.isBackgroundMusicPlaying()) audio.stopBackgroundMusic(false);
}

void UtilitiesFunc::playSe(const std::string& file, bool enabled) {
    if (enabled) engine::AudioPlayer::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// ---- Reminder notifications ----

namespace {

constexpr const char* kNotificationKeyPrefix = "NOTIKEY_OMBREL_KAVO_KEY_";
constexpr const char* kRewardStarNotificationKey = "NOTIKEY_OMBREL_KAVO_REWARD_STAR_KEY";
constexpr long long kSecondsPerDay = 86400;
constexpr long long kEarlierBySeconds = 300;

// "The last plan wins" between the main thread and detached reminder workers. Every plan takes the next
// generation number inside this section, together with its cancelling calls; a worker makes each of its host
// calls inside the same section and stops as soon as a newer generation exists. So the host calls of two
// plans never interleave: what an older worker posted came before the newer plan's cancelling (which
// withdraws it), and nothing of it comes later. Chosen over a single-flight queue because stale work is
// dropped rather than queued, no worker waits for another, and the main thread waits at most for one host
// call in progress.
struct ReminderSection {
    std::mutex mutex;
    uint64_t generation = 0;
    int runningWorkers = 0;
    std::condition_variable workersEnded;
};

ReminderSection& reminderSection() {
    // Never destroyed: a detached worker may still be leaving it while the process exits.
    static ReminderSection& section = *new ReminderSection;
    return section;
}

/// Starts a new plan by withdrawing the series; returns the plan's generation.
uint64_t beginPlanWithdrawingSeries() {
    auto& section = reminderSection();
    std::lock_guard lock(section.mutex);
    // Raising the number and cancelling under one lock shuts older workers out: if worker 4 has
    // posted reminders 1 to 3 when plan 5 begins, those are withdrawn here, and its next post
    // finds 5 instead of 4.
    ++section.generation;
    for (int i = 1; i <= UtilitiesFunc::kNotificationCount; ++i) {
        NativeController::cancelNotification(UtilitiesFunc::getNotificationKey(i), i);
    }
    return section.generation;
}

/// Starts a new plan without host calls; returns the plan's generation.
uint64_t beginPlan() {
    auto& section = reminderSection();
    std::lock_guard lock(section.mutex);
    return ++section.generation;
}

/// Posts `n` unless a newer plan than `generation` exists; false when the plan is stale.
bool postIfCurrent(const UtilitiesFunc::Notification& n, uint64_t generation) {
    auto& section = reminderSection();
    std::lock_guard lock(section.mutex);
    // The check and the host call share the lock; with a gap between them, a newer plan could
    // cancel the series and this post would still land afterwards.
    if (section.generation != generation) return false;
    NativeController::setNotification(n.message, n.key, n.delay, n.id, n.action, n.badge);
    return true;
}

// The lock is taken anew for each reminder, so a newer plan can step in between two posts. The
// mutex is not recursive: call this without holding it.
void postPlan(const std::vector<UtilitiesFunc::Notification>& plan, uint64_t generation) {
    for (const auto& n : plan) {
        if (!postIfCurrent(n, generation)) return;
    }
}

void changeRunningWorkers(int delta) {
    auto& section = reminderSection();
    {
        std::lock_guard lock(section.mutex);
        section.runningWorkers += delta;
    }
    section.workersEnded.notify_all();
}

/// The detached worker: owns its plan, touches nothing but the host.
void runReminderWorker(std::vector<UtilitiesFunc::Notification> plan, uint64_t generation) {
    postPlan(plan, generation);
    // The thread leaves the host before it is counted out, so a worker that
    // waitForNotificationWorkers no longer counts has no host call ahead of it.
    NativeController::detachCurrentThread();
    changeRunningWorkers(-1);
}

UtilitiesFunc::Notification rewardStarNotification(int days) {
    return {LocalizedString("MenuRankNotification", "MenuRankNotification"),
            kRewardStarNotificationKey,
            UtilitiesFunc::getNotificationDelay(1, days),
            UtilitiesFunc::kRewardStarNotificationId,
            UtilitiesFunc::getNotificationAction(),
            UtilitiesFunc::getNotificationBadge()};
}

}  // namespace

std::string UtilitiesFunc::getNotificationKey(int index) {
    return kNotificationKeyPrefix + std::to_string(index);
}

// Asking for the text uses up the flag: when it is set, a plan gets the first-reminder text for
// reminder 1 and the usual one for 2 to 7. A call made just to preview the text would spend it.
std::string UtilitiesFunc::getNotificationMessage(int days) {
    const char* key = "InfoNotificationLocalMessage";
    if (SaveData::loadBool(savekey::kAlarmFirst)) {
        SaveData::saveBool(savekey::kAlarmFirst, false);
        key = "InfoNotificationLocalMessageFirst";
    }
    return formatCounted(key, days, days);
}

std::string UtilitiesFunc::getNotificationAction() {
    return LocalizedString("NotificationAction", "NotificationAction");
}

int UtilitiesFunc::getNotificationBadge() {
    return 1;
}

// Reminder 2 at an interval of 3 days is 2 * 3 * 86400 - 300 = 518100 seconds away. An interval of
// 0 would give -300 and is raised to 0.
int UtilitiesFunc::getNotificationDelay(int index, int days) {
    // In 64 bits: a hand-edited store could hold an interval whose delays do not fit an int.
    long long delay = static_cast<long long>(index) * days * kSecondsPerDay - kEarlierBySeconds;
    return static_cast<int>(std::clamp<long long>(delay, 0, INT_MAX));
}

std::vector<UtilitiesFunc::Notification> UtilitiesFunc::getNotificationPlan(int days) {
    std::vector<Notification> plan;
    for (int i = 1; i <= kNotificationCount; ++i) {
        plan.push_back({getNotificationMessage(days), getNotificationKey(i), getNotificationDelay(i, days), i,
                        getNotificationAction(), getNotificationBadge()});
    }
    return plan;
}

// The new generation stops a worker that is still posting, but reminders already posted by an
// older plan are not cancelled here.
void UtilitiesFunc::setNotification(int days) {
    uint64_t generation = beginPlan();
    postPlan(getNotificationPlan(days), generation);
}

void UtilitiesFunc::cancelNotification() {
    beginPlanWithdrawingSeries();
}

void UtilitiesFunc::setRewardStarNotification(int days) {
    // Its own key and id: it neither joins nor disturbs the order of the series' plans.
    Notification n = rewardStarNotification(days);
    NativeController::setNotification(n.message, n.key, n.delay, n.id, n.action, n.badge);
}

void UtilitiesFunc::cancelRewardStarNotification() {
    NativeController::cancelNotification(kRewardStarNotificationKey, kRewardStarNotificationId);
}

// Withdrawing comes before the test for 0, since switching reminders off must also clear the
// series and outdate running workers. The texts are built before the thread starts because
// getNotificationMessage uses the settings store.
void UtilitiesFunc::setAlarmNotification(int days) {
    uint64_t generation = beginPlanWithdrawingSeries();
    if (days == 0) return;
    std::vector<Notification> plan = getNotificationPlan(days);
    // Counted before the thread exists; otherwise a waiter could see 0 while a worker is starting,
    // or a quick worker could take the count below 0.
    changeRunningWorkers(+1);
    try {
        // The thread gets a copy of the plan, so the handler below still has the texts if creation
        // fails.
        std::thread(runReminderWorker, plan, generation).detach();
    } catch (const std::system_error&) {
        // No thread to be had: post on this thread rather than lose the plan.
        changeRunningWorkers(-1);
        postPlan(plan, generation);
    }
}

bool UtilitiesFunc::waitForNotificationWorkers(int timeoutMs) {
    auto& section = reminderSection();
    std::unique_lock lock(section.mutex);
    // Waiting releases the mutex, which lets workers post and count themselves out meanwhile. On a
    // timeout the result is the condition as it then stands.
    return section.workersEnded.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                         [&] { return section.runningWorkers == 0; });
}

int UtilitiesFunc::getNextAlarmOption(int days) {
    switch (days) {
        case 0:
            return 1;
        case 1:
            return 3;
        case 3:
            return 7;
        case 7:
            return 0;
        default:
            return days;  // a value the buttons never write stays as it is
    }
}

std::string UtilitiesFunc::getAlarmOptionText(int days) {
    return days != 0 ? formatCounted("InfoNotificationCont", days, days)
                     : std::string(LocalizedString("InfoNotificationOff", "InfoNotificationOff"));
}

// ---- Rewards, rating and sharing ----

namespace {
constexpr long kRewardIntervalSeconds = 4 * 60 * 60;
}

bool UtilitiesFunc::checkRewardStarTime() {
    return checkRewardStarTime(getNowSecond());
}

bool UtilitiesFunc::checkRewardStarTime(long now) {
    auto last = static_cast<long>(SaveData::loadFloat(savekey::kRewardStarTime));
    // In whole seconds this means at least 14400: 14399 elapsed is too early, 14400 is due.
    return now - last > kRewardIntervalSeconds - 1;
}

bool UtilitiesFunc::checkSaveRate() {
    return compareString(SaveData::loadString(savekey::kRateVersion),
                         SaveData::loadString(savekey::kThisVersion));
}

std::string UtilitiesFunc::getGameShareMessage() {
    auto* db = SqlMgr::getInstance();
    db->openSql();
    std::optional<SqlMgr::Score> newest = db->selectLastData();
    db->closeSql();
    if (!newest) return yennToCR(LocalizedString("ShareTitle", "ShareTitle"));
    const SqlMgr::Score& last = *newest;
    if (last.gameId >= 1 && last.gameId <= 6) {
        float time = getRowScore(last, last.gameId);
        // A result of 20 in game 1 against the reference 15 rates 1 - 5 / 30, printed as 83/100.
        float rate = getScoreRate(time, static_cast<float>(getGameBestScore(last.gameId)));
        char seconds[32], percent[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(time));
        std::snprintf(percent, sizeof percent, "%.0f/%d", static_cast<double>(rate * 100), 100);
        std::string title = getGameTitle(last.gameId);
        return yennToCR(formatLocalized("ShareByGame", title.c_str(), static_cast<const char*>(seconds),
                                        static_cast<const char*>(percent)));
    }
    return yennToCR(formatLocalized("ShareMessage", getResultAllPoint(getPointAllRate(last)),
                                    getResultAllAge(getGameAllRate(last))));
}

// ---- Score evaluation ----

float UtilitiesFunc::getRowScore(const SqlMgr::Score& score, int game) {
    switch (game) {
        case 1:
            return score.game01;
        case 2:
            return score.game02;
        case 3:
            return score.game03;
        case 4:
            return score.game04;
        case 5:
            return score.game05;
        case 6:
            return score.game06;
        default:
            return 0.f;
    }
}

int UtilitiesFunc::getGameBestScore(int game) {
    static constexpr int kReference[] = {15, 20, 15, 30, 50, 15};
    return game >= 1 && game <= 6 ? kReference[game - 1] : 0;
}

// Zero means no result and must be tested first, or it would pass as the fastest time. With
// reference 20, a time of 30 gives 1 - 10 / 40 = 0.75. For a positive time, a reference of 0
// returns before the division.
float UtilitiesFunc::getScoreRate(float time, float reference) {
    if (time == 0.f) return 0.f;
    if (time <= reference) return 1.f;
    if (time >= 3.f * reference) return 0.f;
    return 1.f - (time - reference) / (2.f * reference);
}

float UtilitiesFunc::getPointRate(float time, float base) {
    if (time == 0.f) return 0.f;
    if (time <= base) return 1.f;
    if (time >= 6.f * base) return 0.f;
    return 1.f - (time - base) / (5.f * base);
}

float UtilitiesFunc::getGameAllRate(const SqlMgr::Score& score) {
    float sum = 0.f;
    for (int g = 1; g <= 6; ++g)
        sum += getScoreRate(getRowScore(score, g), static_cast<float>(getGameBestScore(g)));
    return sum;
}

// Halving the reference makes a full rate harder to reach, yet both scales hit 0 at the same
// result, since six halves equal three references: game 1 needs 7.5 or less for a full rate and
// gets nothing from 45 on.
float UtilitiesFunc::getPointAllRate(const SqlMgr::Score& score) {
    float sum = 0.f;
    for (int g = 1; g <= 6; ++g)
        sum += getPointRate(getRowScore(score, g), static_cast<float>(getGameBestScore(g)) * 0.5f);
    return sum;
}

// Each full rate takes 40 / 6 years off 58, so a sum of 3 gives 38. Games without a result add 0
// and so raise the age.
int UtilitiesFunc::getResultAllAge(float rateSum) {
    return static_cast<int>(58.f - rateSum * 40.f / 6.f);
}

// The fraction is dropped: a sum of 3 gives 499.5 and returns 499.
int UtilitiesFunc::getResultAllPoint(float pointSum) {
    return static_cast<int>(pointSum * 999.f / 6.f);
}

std::string UtilitiesFunc::getGameTitle(int n) {
    static constexpr const char* kTitles[] = {"Menu01", "Menu02", "Menu03",  "Menu04",
                                              "Menu05", "Menu06", "MenuRank"};
    const char* key = n >= 1 && n <= 7 ? kTitles[n - 1] : "MenuAll";
    return LocalizedString(key, key);
}
