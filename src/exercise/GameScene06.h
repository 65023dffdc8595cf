#pragma once
// Exercise 6: a card shows a hand of rock-paper-scissors and an order says whether to beat it, tie with it or
// lose to it; the player answers with one of three hand buttons. Each wrong answer costs a second.

#include <array>

#include "engine/Layer.h"
#include "exercise/ExerciseFrame.h"

namespace engine {
class Label;
class Ref;
class Sprite;
}  // namespace engine

class GameScene06 : public engine::Layer {
  public:
    /// Hand kinds, also the buttons' tags from left to right.
    enum Hand { kRock = 0, kScissors = 1, kPaper = 2 };
    /// Instruction kinds.
    enum Order { kWin = 0, kTie = 1, kLose = 2 };
    static constexpr int kKinds = 3;
    static constexpr int kTotal = 10;
    static constexpr float kPenaltySeconds = 1.0f;

    static engine::Scene* createScene();
    GameScene06();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    /// A touch on a hand button; the sender's tag is the hand kind.
    void pushMenuButtonCallback(engine::Ref* sender);
    /// Leaves for the main menu without storing anything.
    void pushMenuCloseCallback(engine::Ref* sender);

    /// The button image of a hand kind.
    static const char* getButtonPng(int hand);
    /// The card image of a hand kind.
    static const char* getHandPng(int hand);
    /// The localization key of an instruction kind.
    static const char* getQuesText(int order);

  private:
    void buildButtons();
    void buildCard();
    /// Picks the next instruction and hand (never those of the question before) and shows them.
    void resetQues();
    void quesAnime();
    bool isRightAnswer(int hand) const;

    static constexpr int kZCard = 10;
    static constexpr int kZOrder = 11;
    static constexpr int kZButton = 10;

    ExerciseFrame frame_;
    int order_ = kWin;
    int shownHand_ = kRock;
    engine::Sprite* cardBase_ = nullptr;
    engine::Sprite* cardHand_ = nullptr;
    engine::Label* orderLabel_ = nullptr;
};
