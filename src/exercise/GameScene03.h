#pragma once
// Exercise 3: a colour name is printed in another colour's ink; pick the answer that names the ink.

#include <array>
#include <string>

#include "engine/Layer.h"
#include "engine/Types.h"
#include "exercise/ExerciseFrame.h"

namespace engine {
class Label;
class MenuItem;
class Ref;
class Sprite;
}  // namespace engine

class GameScene03 : public engine::Layer {
  public:
    static constexpr int kColors = 8;
    static constexpr int kAnswers = 4;
    static constexpr int kTotal = 10;
    /// Seconds added for each wrong answer.
    static constexpr float kPenalty = 1.0f;

    static engine::Scene* createScene();
    GameScene03();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    /// A touch on an answer button; the sender's tag is the button (2 * row + column, row 0 at the bottom).
    void pushMenuButtonCallback(engine::Ref* sender);
    /// Leaves for the main menu without storing anything.
    void pushMenuCloseCallback(engine::Ref* sender);

    /// The ink of colour index i.
    static engine::Color3B getColorInk(int index);
    /// The localization key of colour index i's name.
    static const char* getColorText(int index);

  private:
    void loadColorNames();
    void buildBoard();
    void buildQuestion(float middle);
    /// Deals a new question and brings its pieces in.
    void resetQues();
    void quesAnime();
    void hintAnime();
    void stopHintAnime();

    static constexpr int kZQuestion = 10;
    static constexpr int kZHint = 11;
    static constexpr int kZButton = 10;
    static constexpr int kZAnswer = 12;

    ExerciseFrame frame_;
    std::array<std::string, kColors> names_;
    int ink_ = 0;
    int word_ = 0;
    int rightTag_ = 0;
    int wrongInARow_ = 0;
    engine::Sprite* card_ = nullptr;
    engine::Label* question_ = nullptr;
    engine::Label* hint_ = nullptr;
    std::array<engine::MenuItem*, kAnswers> buttons_{};
    std::array<engine::Label*, kAnswers> answers_{};
};
