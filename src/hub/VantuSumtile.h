#pragma once
// The hub's block-merge puzzle: a 4 x 4 board of blocks showing small sums, a ten-key pad and a shot
// button. Blocks whose result equals the entered number break together with their same-coloured
// neighbours; the rest fall and new blocks drop in. Twenty breaks end the play.

#include <array>
#include <vector>

#include "engine/Layer.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {
class Event;
class Label;
class MenuItem;
class Ref;
class Scene;
}  // namespace engine

class VantuResult;
class VantuSumtileColorBlock;

/// The block-merge puzzle's layer (stage tag 103) with its result layer (tag 99, z 200). Main thread only.
class VantuSumtile : public engine::Layer {
  public:
    /// The puzzle's stage tag in the hub.
    static constexpr int kStageTag = 103;
    /// Breaks that end the play.
    static constexpr int kTargetBroken = 20;
    /// Rows and columns of the board.
    static constexpr int kBoardSize = 4;
    /// Game states.
    enum class Status { NotReady, Playing, Over };
    /// The entered number while nothing is entered.
    static constexpr int kNoNumber = -1;
    /// Level the blocks are drawn at.
    static constexpr int kLevel = 2;

    /// A new scene holding a new puzzle layer (autoreleased).
    static engine::Scene* createScene();
    /// The layer of the running puzzle, nullptr when none lives.
    static VantuSumtile* sharedScene();
    VantuSumtile() = default;
    ~VantuSumtile() override;
    /// Builds the pad, the shot button, the board and its first blocks, and the result layer.
    bool init() override;
    /// Starts the play and the per-frame timer.
    void onEnterTransitionDidFinish() override;
    /// Back or backspace: the result layer's close action.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    /// Counts the play time and ends the play at the twentieth break.
    void update(float dt) override;

    /// The result layer of this scene (tag 99).
    VantuResult* resultLayer() const;
    /// Sets the game state.
    void setGameStatus(Status status) { status_ = status; }
    /// True when the game is in `status`.
    bool isGameStatus(Status status) const { return status_ == status; }
    /// The stars of the elapsed time.
    int getGameStar() const { return starsForTime(elapsed_); }
    /// Stars by play time: under 30 s 5, under 42 s 4, under 55 s 3, under 70 s 2, otherwise 1.
    static int starsForTime(float seconds);
    /// Hands the stars to the result layer and runs its game-over step.
    void doneGameOver();

    /// Makes a block for cell (row, column) that appears after `delay`, from `dropHeight` above its cell
    /// (0: grows in place).
    void createColorBlock(int row, int column, int level, float delay, float dropHeight);
    /// Fills the whole board, then readies the play.
    void createNewColorBlock(int level);
    /// Marks the settled same-coloured neighbours of `block` as breaking, one link delay later, depth first.
    void selectNearSameColorBlock(VantuSumtileColorBlock* block);
    /// A digit key: appends the digit while the entered number is below 1000.
    void pushMenuButtonCallback(engine::Ref* sender);
    /// The shot: breaks the blocks whose result is the entered number and their chains.
    void pushMenuDoneCallback(engine::Ref* sender);

    /// The elapsed play time in seconds.
    float elapsedTime() const { return elapsed_; }
    /// Blocks broken so far.
    int brokenCount() const { return broken_; }
    /// The entered number, kNoNumber when empty.
    int enteredNumber() const { return entered_; }
    /// The blocks on the board, in creation order.
    const std::vector<VantuSumtileColorBlock*>& blocks() const { return blocks_; }
    /// The blocks of the last shot, hits first and then their chains.
    const std::vector<VantuSumtileColorBlock*>& breaking() const { return breaking_; }
    /// True when a block rests in cell (row, column).
    bool isSettled(int row, int column) const { return settled_[cellIndex(row, column)]; }
    /// True when every cell holds a resting block, so a shot can be fired.
    bool isBoardSettled() const;
    /// The centre of cell (row, column) in the layer.
    engine::Vec2 cellPosition(int row, int column) const;

  private:
    static int cellIndex(int row, int column) { return row * kBoardSize + column; }

    void readMetrics();
    void addResultLayer();
    void addButtons();
    void addDigitButton(int digit, float x, float y);
    void addShotButton();
    void addNumbers();
    void registerBackKey();
    void collectHits();
    void setBezierAnime(VantuSumtileColorBlock* block);
    void setBrokenAnime(VantuSumtileColorBlock* block);
    void showBrokenAnime(VantuSumtileColorBlock* block);
    float setFallAnime(float breakEnd);
    void refillColumns(float start);
    void showShotErrorAnime();
    void setNumber(int number);
    void setNumberAnime(float fromScale);
    void setShotOpacityAnime();
    void settleCell(int row, int column) { settled_[cellIndex(row, column)] = true; }

    Status status_ = Status::NotReady;
    int entered_ = kNoNumber;
    float elapsed_ = 0;
    int broken_ = 0;
    int nextId_ = 0;
    std::array<bool, kBoardSize * kBoardSize> settled_{};
    std::vector<VantuSumtileColorBlock*> blocks_;
    std::vector<VantuSumtileColorBlock*> breaking_;

    engine::Size size_;
    float bottom_ = 0;
    float cell_ = 0, cellGap_ = 0;
    float buttonW_ = 0, buttonH_ = 0, buttonGap_ = 0;
    float shotW_ = 0, shotH_ = 0;
    float titleHeight_ = 0;
    float upperRowY_ = 0;
    engine::Vec2 boardCentre_;
    engine::Vec2 flyScale_;
    engine::Vec2 numberPlace_;
    engine::MenuItem* shot_ = nullptr;
    engine::Label* number_ = nullptr;
};
