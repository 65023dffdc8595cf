#pragma once
// Exercise 2: twenty face-down cards hide the digits 0 to 9 twice each; turn them over to find the ten pairs.

#include <array>

#include "engine/Layer.h"
#include "engine/Types.h"
#include "exercise/ExerciseFrame.h"

namespace engine {
class FiniteTimeAction;
class Label;
class Ref;
class Sprite;
}  // namespace engine

class GameScene02 : public engine::Layer {
  public:
    static constexpr int kCards = 20;
    static constexpr int kColumns = 5;
    /// Card states.
    static constexpr int kClosed = 0;
    static constexpr int kOpen = 1;
    static constexpr int kPaired = 2;

    static engine::Scene* createScene();
    GameScene02();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    /// A touch on a card; the sender's tag is the card index.
    void pushMenuButtonCallback(engine::Ref* sender);
    /// Leaves for the main menu without storing anything.
    void pushMenuCloseCallback(engine::Ref* sender);

    /// The digit hidden on card k.
    int valueAt(int card) const { return values_[card]; }
    /// Closed, open or paired.
    int stateAt(int card) const { return states_[card]; }

  private:
    void dealCards();
    void buildBoard();
    void touchClosedCard(int card);
    bool allPaired() const;

    void openAnime(int card);
    void closeAnime(int card);
    void settleAnime(int card);
    void pairAnime(int card);
    void showFace(int card);
    void showBack(int card);
    /// A scale of the card sprite relative to the scale that fits its image to the card size.
    engine::FiniteTimeAction* spriteScaleTo(float x, float y) const;
    engine::Vec2 lifted(int card) const;

    static constexpr int kZButton = 10;
    static constexpr int kZCard = 11;
    static constexpr int kZNumber = 12;

    ExerciseFrame frame_;
    std::array<int, kCards> values_{};
    std::array<int, kCards> states_{};
    std::array<engine::Sprite*, kCards> sprites_{};
    std::array<engine::Label*, kCards> labels_{};
    std::array<engine::Vec2, kCards> homes_{};
    float cardScaleX_ = 1;
    float cardScaleY_ = 1;
    float cardHeight_ = 0;
};
