#pragma once
// One block of the block-merge puzzle: a tinted tile showing a small sum, and the record it is made from.

#include <cstdint>
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Types.h"

/// The block sprite: the block image at its own size, tinted with the block's colour, the first operand
/// over the operator and second operand. Main thread only.
class VantuSumtileColorBlock : public engine::Sprite {
  public:
    /// What a block is made from.
    struct ColorBlockStatus {
        int32_t id = 0;         ///< Running number of the block within the play.
        int32_t row = 0;        ///< Board row, 0 = bottom.
        int32_t column = 0;     ///< Board column, 0 = left.
        int32_t color = 0;      ///< 1..5.
        int32_t first = 0;      ///< The upper number shown.
        int32_t second = 0;     ///< The number shown after the operator.
        int32_t operation = 0;  ///< 0 "+", 1 "-", 2 "×", 3 "÷".
        int32_t result = 0;     ///< first (operation) second: the number the player enters.
    };
    /// Operation codes of ColorBlockStatus::operation.
    static constexpr int kPlus = 0, kMinus = 1, kTimes = 2, kDivide = 3;

    /// A new record with random colour and sum; every level draws the sums of level 2, the only one used.
    static ColorBlockStatus createBlockStatus(int id, int row, int column, int level);
    /// A new block showing the record (autoreleased), or nullptr when the block image cannot be loaded.
    static VantuSumtileColorBlock* create(const ColorBlockStatus& status);
    /// The tint of a colour code: 1 red, 2 orange, 3 green, 4 blue, 5 purple, anything else gray.
    static engine::Color3B getBlockColor(int color);
    /// The operator text: 1 "-", 2 "×", 3 "÷", anything else "+".
    static std::string getMathString(int operation);
    /// The block and board cell image of the current screen shape.
    static std::string getBlockPng();

    /// The record the block was made from, with its current row.
    const ColorBlockStatus& status() const { return status_; }
    /// Moves the block to another board row in its record.
    void setRow(int row) { status_.row = row; }
    /// Seconds from the shot to this block's break.
    float brokenDelay() const { return brokenDelay_; }
    /// Sets the seconds from the shot to this block's break.
    void setBrokenDelay(float seconds) { brokenDelay_ = seconds; }
    /// Delay added for each step of a same-colour chain.
    float linkDelay() const { return linkDelay_; }
    /// The label of the first operand.
    engine::Label* firstLabel() const { return firstLabel_; }
    /// The label of the operator and second operand.
    engine::Label* secondLabel() const { return secondLabel_; }

  private:
    VantuSumtileColorBlock() = default;
    bool init(const ColorBlockStatus& status);
    engine::Label* addNumberLabel(const std::string& text, float y);

    ColorBlockStatus status_;
    float brokenDelay_ = 0;
    float linkDelay_ = 0.2f;
    engine::Label* firstLabel_ = nullptr;
    engine::Label* secondLabel_ = nullptr;
};
