#pragma once
// The evaluation of the current run that the result screen shows: per-game rates, point rates and chart
// radii, their sums, the stars and the three texts of the result panel. Pure values; engine thread for the
// texts.

#include <array>
#include <string>

/// The six results of one run (lower is better, 0 = not played) and everything derived from them.
/// Game indices of the per-game accessors are 0..5 for games 1..6.
class ScoreEvaluation {
  public:
    /// Number of exercise games in a run.
    static constexpr int kGames = 6;

    /// Evaluates six results, game 1 first.
    explicit ScoreEvaluation(const std::array<float, kGames>& times);
    /// Evaluates the results stored under "UDKEY_GAME01_SCORE" .. "UDKEY_GAME06_SCORE".
    static ScoreEvaluation fromSettings();

    /// The result of game index i.
    float time(int i) const { return times_[i]; }
    /// Rate of game index i against its reference, 0..1.
    float rate(int i) const { return rates_[i]; }
    /// Point rate of game index i against half its reference, 0..1.
    float pointRate(int i) const { return pointRates_[i]; }
    /// Radar chart radius of game index i as a fraction of the chart's radius, 0.1..1.
    float radius(int i) const { return radii_[i]; }
    /// Sum of the six rates.
    float rateSum() const { return rateSum_; }
    /// Sum of the six point rates.
    float pointSum() const { return pointSum_; }
    /// Stars of the run: the mean rate for a complete run, the summed rate (one game) otherwise.
    int stars() const { return stars_; }

    /// True when all six games have a result.
    bool isAllScore() const;
    /// True when no game has a result.
    bool isNoneScore() const;
    /// The lowest-numbered game 1..6 with a result; 0 when none has one.
    int firstPlayedGame() const;

    /// Panel title: the mental-age caption for a complete run, the title of the first played game, or "".
    std::string getResultAgeTitle() const;
    /// Panel number: the localized mental age for a complete run, the first played game's result "%.3f", or
    /// "".
    std::string getResultAgeNumber() const;
    /// Panel points: the localized points out of 999 for a complete run, the first game's rate "%.0f/100", or
    /// "".
    std::string getResultAgePoint() const;

    /// Stars 0..5 for a rate: by five times the rate against 1.5, 3, 4 and 5; 0 only for a rate of 0.
    static int getResultStars(float rate);
    /// Radar chart radius fraction for a rate: 0.9 rate² + 0.1.
    static float getPolygonRate(float rate);
    /// The settings key of game 1..6's result; "" for any other number.
    static std::string getGameUdKey(int game);
    /// True for scene tag 7: the screen was opened from the menu to look at results.
    static bool isFromResult(int sceneTag);

  private:
    std::array<float, kGames> times_{};
    std::array<float, kGames> rates_{};
    std::array<float, kGames> pointRates_{};
    std::array<float, kGames> radii_{};
    float rateSum_ = 0.f;
    float pointSum_ = 0.f;
    int stars_ = 0;
};
