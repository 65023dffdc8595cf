#pragma once
// The hub's lock puzzle: a square panel of tiles carrying dots. A tap takes one dot from every tile of the
// tapped tile's row and column; the lock opens when no dot is left. The panel is built by adding such crosses
// at a few random tiles, so tapping exactly those tiles always opens it. Undo and redo walk the taps.

#include <array>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {
class Event;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class VantuResult;

/// The lock puzzle layer (stage tag 102) with its result layer as child (tag 99, z 100). Main thread only.
class VantuLatchbox : public engine::Layer {
  public:
    /// The stage tag of this puzzle in the hub.
    static constexpr int kStageTag = 102;
    /// Largest panel side the tile storage holds.
    static constexpr int kMaxSide = 5;
    /// Play states: waiting for the entering fade, playing, opening animation, result shown.
    enum class Status { NotReady, Playing, Opening, Over };

    /// A scene holding a new lock puzzle.
    static engine::Scene* createScene();
    /// The live puzzle layer, nullptr when none exists.
    static VantuLatchbox* sharedScene();
    VantuLatchbox() = default;
    ~VantuLatchbox() override;
    /// Chooses the panel size and key tiles from the stage's play count and builds the screen.
    bool init() override;
    /// Fills the panel with the key tiles' crosses and starts play.
    void onEnterTransitionDidFinish() override;
    /// The back key (and Backspace) runs the result layer's close action.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    /// The result layer of this scene (owned as a child).
    VantuResult* resultLayer() const { return result_; }

    /// True when every tile of row `row` and of column `column` shows at least one dot.
    bool isClickOk(int row, int column) const;
    /// True when no tile shows a dot.
    bool isGameClear() const;
    /// Applies an accepted tap at (row, column) = `position`: the cross loses a dot, the history grows, and
    /// an empty panel starts the opening animation.
    void clickPanelButton(int row, int column, int position);
    /// Undo: gives the last applied tap's cross its dots back.
    void menuButtonPrevCallback(engine::Ref* sender);
    /// Redo: applies the next undone tap again.
    void menuButtonNextCallback(engine::Ref* sender);
    /// Touches of a tile's tap widget: flashes the cross on BEGAN, taps on ENDED.
    void buttonTouchPanelEventListener(engine::Ref* sender, engine::Button::TouchEventType type);
    /// Stars 1..5 from the number of accepted taps against the number of key tiles.
    int getGameStar() const;
    /// The dot picture of a count: 1..9 their picture, any other value the empty one.
    static std::string getButtonImage(int count);

    /// Animates the tile's dot picture and colour to `value` dots after its tile delay.
    void setNumberAnime(int row, int column, int value, float duration);
    /// Flashes the mask of a tile whose dots allow the tap.
    void setMaskOkAnime(int position);
    /// Flashes the mask of an empty tile that refuses the tap.
    void setMaskNgAnime(int position);
    /// Opens the lock: tiles shrink and fade from the last to the first, then the result view shows.
    void setClearAnime();

    /// Panel side N.
    int side() const { return side_; }
    /// Dots of the tile at (row, column); row 0 is the bottom row.
    int dots(int row, int column) const { return dots_[row * side_ + column]; }
    /// The positions (row * N + column) of the crosses that built the panel, as decimal texts.
    const std::vector<std::string>& keyTiles() const { return keyTiles_; }
    /// Accepted taps so far; undo and redo leave it alone.
    int tapCount() const { return tapCount_; }
    /// Positions of the accepted taps, in order.
    const std::vector<int>& history() const { return history_; }
    /// Number of taps of the history currently applied.
    int historyIndex() const { return historyIndex_; }
    /// The play state.
    Status status() const { return status_; }

  private:
    struct Tile {
        engine::Button* widget = nullptr;
        engine::Sprite* colour = nullptr;
        engine::Sprite* mask = nullptr;
        engine::Sprite* picture = nullptr;
    };

    void choosePanel(int playCount);
    void drawKeyTiles(int keyCount);
    void addPanelButtons();
    void addTile(int row, int column);
    void addUndoRedo();
    void registerBackKey();
    std::vector<int> crossOf(int position) const;
    void changeCross(int position, int delta);
    void flashCross(int position);
    void flashMask(engine::Sprite* mask);
    void tapTile(int position);
    void finishPlay();
    void playSe(const char* file) const;

    int side_ = 3;
    std::array<int, kMaxSide * kMaxSide> dots_{};
    std::array<float, kMaxSide * kMaxSide> tileDelays_{};
    std::array<Tile, kMaxSide * kMaxSide> tiles_{};
    std::vector<std::string> keyTiles_;
    int tapCount_ = 0;
    std::vector<int> history_;
    int historyIndex_ = 0;
    Status status_ = Status::NotReady;
    bool soundEnabled_ = false;
    VantuResult* result_ = nullptr;
    engine::Size size_;
    float s_ = 1;
};
