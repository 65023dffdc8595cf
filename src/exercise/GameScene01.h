#pragma once
// Exercise 1: touch the numbers 1 to 25, placed at random on a 5 x 5 board, in ascending order.

#include <array>

#include "engine/Layer.h"
#include "exercise/ExerciseFrame.h"

namespace engine {
class Label;
class Ref;
class Sprite;
}  // namespace engine

class GameScene01 : public engine::Layer {
  public:
    static constexpr int kCells = 25;

    static engine::Scene* createScene();
    GameScene01();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    /// A touch on a cell; the sender's tag is the cell index.
    void pushMenuButtonCallback(engine::Ref* sender);
    /// Leaves for the main menu without storing anything.
    void pushMenuCloseCallback(engine::Ref* sender);

    /// The number shown on cell k.
    int numberAt(int cell) const { return numbers_[cell]; }

  private:
    void dealNumbers();
    void buildBoard();
    void rightAnime(int cell);

    static constexpr int kZButton = 10;
    static constexpr int kZGlow = 11;
    static constexpr int kZNumber = 12;

    ExerciseFrame frame_;
    std::array<int, kCells> numbers_{};
    std::array<engine::Sprite*, kCells> glows_{};
    std::array<engine::Label*, kCells> labels_{};
};
