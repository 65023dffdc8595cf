#pragma once
// The number-place puzzle screen: the generated grid, a row of number buttons below it, numbers dragged
// from a button onto an empty cell, the check of a full grid, and the hub result layer in the same scene.

#include <vector>

#include "engine/Layer.h"
#include "engine/Touch.h"
#include "engine/Types.h"
#include "hub/VantuNinegridPuzzle.h"

namespace engine {
class DrawNode;
class Event;
class Label;
class Node;
class Scene;
class Sprite;
}  // namespace engine

class VantuResult;

/// The number-place play layer (stage 101). One puzzle per scene; a replay builds a new scene. Main thread
/// only.
class VantuNinegrid : public engine::Layer {
  public:
    /// Game states: waiting for the fade, waiting for a touch, dragging a number, solved.
    enum class Status { NotReady, Ready, Dragging, Cleared };

    /// A scene holding one new puzzle layer.
    static engine::Scene* createScene();
    /// The layer of the running puzzle, nullptr when none is alive.
    static VantuNinegrid* sharedScene();
    /// Stars of a solve: 5 without needless drops, fewer the more drops exceed the empty cells.
    static int getGameStar(int dropCount, int emptyCells, int gridSize);

    VantuNinegrid() = default;
    ~VantuNinegrid() override;
    /// Builds the background, the result layer, the puzzle, the buttons, the grid and both listeners.
    bool init() override;
    /// Makes the puzzle playable and has the result layer capture the screen.
    void onEnterTransitionDidFinish() override;
    /// The back key (and Backspace) closes the puzzle through the result layer.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    /// Takes a touch that starts on a number button while ready and starts the drag.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    /// Moves the dragged number and marks the cell under it.
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    /// Drops the number on the marked cell, or sends it back to its button.
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    /// Stars of this play so far.
    int getGameStar() const;
    /// Hands the stars to the result layer and ends the play there.
    void doneGameOver();

    /// The result layer (child tag 99), nullptr before init.
    VantuResult* resultLayer() const;
    /// The puzzle with its solution, question and the player's grid.
    const VantuNinegridPuzzle& puzzle() const { return puzzle_; }
    /// Current game state.
    Status status() const { return status_; }
    /// Drops accepted since the start.
    int dropCount() const { return dropCount_; }
    /// True while the wrong cells of a full grid are coloured.
    bool isErrorShown() const { return errorShown_; }
    /// The label of a cell (row 0 at the bottom), nullptr outside the grid.
    engine::Label* cellLabel(int row, int column) const;

  private:
    struct Cell {
        int row = -1;
        int column = -1;
        bool isNone() const { return row < 0; }
        bool operator==(const Cell&) const = default;
    };

    void setLayout();
    void registerListeners();
    void addButtons();
    void addNumbers();
    void addGridLines();
    engine::Node* createNumberTile(int number) const;
    void playSe(const char* file) const;

    int findButton(engine::Vec2 at) const;
    Cell findTargetCell(engine::Vec2 touch) const;
    engine::Vec2 dragPoint(engine::Vec2 touch) const;
    engine::Vec2 cellCenter(Cell cell) const;
    bool isGiven(Cell cell) const;
    void showHighlight(Cell cell);
    void returnFloatingNumber();
    void cancelDrag();
    void placeNumber(Cell cell);
    void clearErrorMark();
    void checkFullGrid();
    void clearAnime();
    void popupLabelAnime(engine::Label* label) const;
    void sendFloatingNumber(engine::Vec2 to, float scale);

    VantuNinegridPuzzle puzzle_;
    Status status_ = Status::NotReady;
    int dropCount_ = 0;
    int selectedButton_ = -1;
    Cell target_;
    engine::Vec2 touchStart_;
    int draggedNumber_ = 0;
    bool errorShown_ = false;
    bool soundEnabled_ = false;

    engine::Size size_;
    float button_ = 0;
    float gap_ = 0;
    float cell_ = 0;
    float rowWidth_ = 0;
    float rowHeight_ = 0;
    float gridEdge_ = 0;
    float verticalGap_ = 0;
    float gridLeft_ = 0;
    float gridCenterY_ = 0;
    const char* buttonImage_ = "";

    std::vector<engine::Vec2> buttonCenters_;
    std::vector<std::vector<engine::Vec2>> cellCenters_;
    std::vector<std::vector<engine::Label*>> labels_;
    engine::Sprite* highlight_ = nullptr;
    engine::Node* floating_ = nullptr;
};
