/*
 * Turns six game times into rates, chart radii, stars and panel texts. The constructor derives the
 * numbers once, and the accessors and text methods only read them. A time of exactly 0 marks a
 * game as not played; that test chooses between the texts of a complete run and those of the first
 * played game.
 */
#include "results/ScoreEvaluation.h"

#include <algorithm>
#include <cstdio>

#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "ui/UtilitiesFunc.h"

namespace {

constexpr int kResultSceneTag = 7;

}  // namespace

ScoreEvaluation::ScoreEvaluation(const std::array<float, kGames>& times) : times_(times) {
    for (int i = 0; i < kGames; ++i) {
        auto reference = static_cast<float>(UtilitiesFunc::getGameBestScore(i + 1));
        rates_[i] = UtilitiesFunc::getScoreRate(times_[i], reference);
        pointRates_[i] = UtilitiesFunc::getPointRate(times_[i], reference * 0.5f);
        radii_[i] = getPolygonRate(rates_[i]);
        rateSum_ += rates_[i];
        pointSum_ += pointRates_[i];
    }
    // Runs after the loop because it needs the finished rateSum_. A lone game at rate 0.7 gets
    // three stars; divided by 6 like a complete run it would drop to 0.117 and one star.
    stars_ = getResultStars(isAllScore() ? rateSum_ / 6.f : rateSum_);
}

ScoreEvaluation ScoreEvaluation::fromSettings() {
    std::array<float, kGames> times{};
    for (int i = 0; i < kGames; ++i) times[i] = SaveData::loadFloat(getGameUdKey(i + 1));
    return ScoreEvaluation(times);
}

bool ScoreEvaluation::isAllScore() const {
    return std::all_of(times_.begin(), times_.end(), [](float t) { return t != 0.f; });
}

bool ScoreEvaluation::isNoneScore() const {
    return std::all_of(times_.begin(), times_.end(), [](float t) { return t == 0.f; });
}

int ScoreEvaluation::firstPlayedGame() const {
    for (int i = 0; i < kGames; ++i)
        if (times_[i] != 0.f) return i + 1;
    return 0;
}

std::string ScoreEvaluation::getResultAgeTitle() const {
    if (isAllScore()) return LocalizedString("MenuRankAgeTxt", "MenuRankAgeTxt");
    int game = firstPlayedGame();
    return game == 0 ? std::string() : UtilitiesFunc::getGameTitle(game);
}

std::string ScoreEvaluation::getResultAgeNumber() const {
    if (isAllScore()) return formatLocalized("MenuRankAgeNum", UtilitiesFunc::getResultAllAge(rateSum_));
    int game = firstPlayedGame();
    // The test for 0 comes before the lookup, so game - 1 never indexes below the array.
    return game == 0 ? std::string() : formatText("%.3f", static_cast<double>(times_[game - 1]));
}

std::string ScoreEvaluation::getResultAgePoint() const {
    if (isAllScore())
        return formatLocalized("MenuRankPoint", UtilitiesFunc::getResultAllPoint(pointSum_), 999);
    int game = firstPlayedGame();
    // A single game shows its rate, not its point rate, out of 100.
    return game == 0 ? std::string()
                     : formatText("%.0f/%d", static_cast<double>(rates_[game - 1] * 100.f), 100);
}

// The limits are strict, so a value exactly on one earns the higher count. A rate of 0.5 becomes
// 2.5 and gives two stars; rates above 1 still give five.
int ScoreEvaluation::getResultStars(float rate) {
    float s = 5.f * rate;
    if (s == 0.f) return 0;
    if (s < 1.5f) return 1;
    if (s < 3.f) return 2;
    if (s < 4.f) return 3;
    if (s < 5.f) return 4;
    return 5;
}

// Squaring spreads the high rates apart: 0.5 gives 0.325, 1 gives 1. The added 0.1 keeps a rate of
// 0 off the chart's centre.
float ScoreEvaluation::getPolygonRate(float rate) {
    return 0.9f * rate * rate + 0.1f;
}

std::string ScoreEvaluation::getGameUdKey(int game) {
    return game >= 1 && game <= kGames ? savekey::gameScore(game) : std::string();
}

bool ScoreEvaluation::isFromResult(int sceneTag) {
    return sceneTag == kResultSceneTag;
}
