#pragma once
// Exercise 5: work out an addition, subtraction, multiplication or division and type the result on a
// twelve-key pad; ten right answers end the game.

#include <string>

#include "engine/Layer.h"
#include "exercise/ExerciseFrame.h"

namespace engine {
class Label;
class Ref;
}  // namespace engine

class GameScene05 : public engine::Layer {
  public:
    static constexpr int kRightAnswers = 10;
    static constexpr int kKeys = 12;
    /// Key tags that are not digits.
    static constexpr int kKeyOk = 1;
    static constexpr int kKeyClear = 2;

    /// One task: first, operator, second, and the expected result.
    struct Task {
        int operation = 0;  ///< 0 addition, 1 subtraction, 2 multiplication, 3 division
        int first = 0;      ///< left operand as shown
        int second = 0;     ///< right operand as shown
        int answer = 0;     ///< the expected result
    };

    /// A new scene holding this screen, built as every screen is.
    static engine::Scene* createScene();
    GameScene05();
    /// Builds the frame and the board; false only when the layer itself cannot be set up.
    bool init() override;
    /// After the fade into the screen: the keys answer and the timer runs.
    void onEnterTransitionDidFinish() override;
    /// Runs the timer.
    void update(float dt) override;
    /// A key press; the sender's tag is the key (0 and 3..11 digits, 1 "OK", 2 "C").
    void pushMenuButtonCallback(engine::Ref* sender);
    /// Leaves for the main menu without storing anything.
    void pushMenuCloseCallback(engine::Ref* sender);

    /// A new task drawn with UtilitiesFunc::iRandom by the game's rules.
    static Task makeTask();
    /// The caption of the key with this tag.
    static const char* getKeyText(int tag);
    /// The operator as shown, with a blank on each side.
    static const char* getOperatorText(int operation);

    /// The task on show.
    const Task& task() const { return task_; }
    /// The number typed so far.
    int typedValue() const { return typed_; }

  private:
    void buildKeypad();
    void buildTaskLine();
    /// Shows a new task and clears the typed value.
    void creatNewQues();
    void confirmAnswer();
    void clearTyped();
    void typeDigit(int digit);
    void typedAnime();

    static constexpr int kZTask = 10;
    static constexpr int kZTyped = 11;
    static constexpr int kZKey = 10;
    static constexpr int kZCaption = 12;

    ExerciseFrame frame_;
    const int inputLimit_ = 10000;  // a digit is taken only while the typed value is below this
    Task task_;
    int typed_ = 0;
    engine::Label* taskLabel_ = nullptr;
    engine::Label* typedLabel_ = nullptr;
};
