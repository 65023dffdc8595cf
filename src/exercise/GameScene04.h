#pragma once
// Exercise 4: stop a clock that fades out of sight as close as possible to a target time, five trials in a
// row. The result is the sum of the five deviations in percent.

#include "engine/Layer.h"
#include "exercise/ExerciseFrame.h"

namespace engine {
class Label;
class Ref;
}  // namespace engine

class GameScene04 : public engine::Layer {
  public:
    static constexpr int kTrials = 5;

    enum class TrialState { Waiting, Running, Stopped, Finished };

    /// A new scene holding this screen, built as every screen is.
    static engine::Scene* createScene();
    GameScene04();
    /// Builds the frame and the board; false only when the layer itself cannot be set up.
    bool init() override;
    /// Shows the first target; the clock waits for the first touch.
    void onEnterTransitionDidFinish() override;
    /// Runs the clock of the current trial and fades it out of sight (and back in much later).
    void update(float dt) override;
    /// A touch on the big button: the first one starts the clock, every later one stops it.
    void pushMenuButtonCallback(engine::Ref* sender);
    /// Leaves for the main menu without storing anything.
    void pushMenuCloseCallback(engine::Ref* sender);

    /// The clock's opacity at `clock` seconds into a trial aiming at `target` seconds.
    static uint8_t clockOpacity(float clock, float target);
    /// The deviation of a stop at `clock` from `target`, in percent.
    static float deviationPercent(float clock, float target);

    /// Where the current trial stands.
    TrialState trialState() const { return trialState_; }

  private:
    void buildBoard();
    void setTarget();
    void setStart();
    void stopTrial();
    std::string resultText(float deviation) const;
    /// From transparent: a pop to 1.382, then back to scale 1 at opacity `opacity`.
    static void popupLabelAnime(engine::Label* label, uint8_t opacity);

    static constexpr int kZButton = 10;
    static constexpr int kZResult = 11;
    static constexpr int kZClock = 14;
    static constexpr int kZTarget = 15;

    ExerciseFrame frame_;
    TrialState trialState_ = TrialState::Waiting;
    float clock_ = 0;
    float target_ = 0;
    float deviationSum_ = 0;
    engine::Label* clockLabel_ = nullptr;
    engine::Label* resultLine_ = nullptr;
    engine::Label* targetLabel_ = nullptr;
};
