#pragma once
// The theme roulette: flips through the locked backgrounds until the player stops it, spends a draw's stars
// on the one showing, and puts it into use on a second tap.

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Label;
class MenuItem;
class Ref;
class Sprite;
}  // namespace engine

/// The roulette layer. It has no back-key handler: only its close button leaves it. Main thread only.
class MainGetTheme : public engine::Layer {
  public:
    /// Waiting for the fade into the screen.
    static constexpr int kPhaseWaiting = 0;
    /// Flipping through the candidates.
    static constexpr int kPhaseSpinning = 1;
    /// Stopped on the prize.
    static constexpr int kPhaseStopped = 2;
    /// Number of light rays behind the prize.
    static constexpr int kRayCount = 16;

    /// A scene holding a new roulette.
    static engine::Scene* createScene();
    MainGetTheme() = default;
    /// Reads the effects option, the balance and the theme string, and builds title, tile and action button.
    bool init() override;
    /// After the fade: starts spinning.
    void onEnterTransitionDidFinish() override;
    /// The action button: stops the spin and spends the stars, then claims the prize.
    void pushMenuGetThemeCallback(engine::Ref* sender);
    /// Returns to the gallery in every phase.
    void pushMenuCloseCallback(engine::Ref* sender);

    /// Moves the cursor to the next candidate and returns its tile index (theme - 1); -1 without candidates.
    int getNextBackgroundIndex();
    /// While spinning, shows the next candidate and schedules the change after it.
    void changeBackground();
    /// Schedules the next change after a random 0.05-0.1 s.
    void changeBackgroundAnime();
    /// Sixteen light rays turning and fading behind the tile at `position`.
    void showBoomLight(engine::Vec2 position);

    /// The phase: kPhaseWaiting, kPhaseSpinning or kPhaseStopped.
    int phase() const { return phase_; }
    /// The tile index (theme - 1) on display, -1 when there is none.
    int shownTheme() const { return shownTheme_; }
    /// The locked themes, ascending.
    const std::vector<int>& candidates() const { return candidates_; }

    /// The indexes whose character in a theme string is locked, ascending.
    static std::vector<int> lockedThemes(const std::string& themeData);

  private:
    void loadState();
    void buildTile();
    void buildActionButton();
    void stopSpin();
    void claimPrize();

    static constexpr int kZBack = 0;
    static constexpr int kZTitle = 1;
    static constexpr int kZFront = 2;

    bool effectsOn_ = false;
    int stars_ = 0;
    std::string themeData_;
    std::vector<int> candidates_;
    size_t cursor_ = 0;
    int shownTheme_ = -1;
    int phase_ = kPhaseWaiting;
    engine::Size size_;
    float s_ = 1;

    engine::Sprite* starIcon_ = nullptr;
    engine::Label* starCount_ = nullptr;
    engine::Sprite* tile_ = nullptr;
    engine::Label* actionLabel_ = nullptr;
};
