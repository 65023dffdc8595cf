#pragma once
// The layer every hub puzzle puts over its own scene: during play its title bar (title, close, help, an
// optional time and progress label), at the end the result view (stars, the last ten plays, back, replay
// and the store page).

#include <array>
#include <string>
#include <vector>

#include "core/SqlMgr.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class MenuItem;
class Node;
class Ref;
class ScrollView;
class Sprite;
}  // namespace engine

/// A puzzle's title bar and result view. The puzzle adds it to its scene (tag 99), calls setGame() with its
/// stage tag, drives the labels, and at the end calls setGameStar() and setGameOver(). Main thread only.
class VantuResult : public engine::Layer {
  public:
    /// Tag of the layer in its puzzle scene.
    static constexpr int kLayerTag = 99;
    /// Number of plays the history shows.
    static constexpr int kHistoryRows = 10;
    /// Tags of the result buttons.
    static constexpr int kButtonBack = 0, kButtonReplay = 1, kButtonDownload = 2;

    /// A new, initialised layer (autoreleased).
    static VantuResult* create();
    VantuResult() = default;
    /// Builds the title bar, the hidden result view and the two hidden labels.
    bool init() override;

    /// Stores the stage tag and puts the puzzle's title, download texts and icon in place.
    void setGame(int tag);
    /// Loads the stage's stored plays (newest first) and returns their number, the stage's play count.
    int getSqlCount();
    /// Captures the screen into "screenshot.jpg"; on success the file's path is kept.
    void setSreenShot();
    /// Shows or hides the time label.
    void showLabelTime(bool show);
    /// Shows or hides the progress label.
    void showLabelIndex(bool show);
    /// Shows `seconds` in the time label.
    void setLabelTime(float seconds);
    /// Sets the total of the progress label and shows 0 of it.
    void setClearIndex(int total);
    /// Shows `done` of the total in the progress label.
    void setLabelIndex(int done);
    /// Stores the play's stars.
    void setGameStar(int stars);
    /// Records the play, fills the history and slides the result view in.
    void setGameOver();

    /// Returns to the main menu.
    void pushMenuCloseCallback(engine::Ref* sender);
    /// Opens the stage's help dialog.
    void pushMenuHelpCallback(engine::Ref* sender);
    /// A result button by its tag: 0 close, 1 replay, 2 store page.
    void pushMenuVantuCallback(engine::Ref* sender);
    /// Opens a new scene of the same puzzle; any other tag returns to the main menu.
    void replayCurrentGame();
    /// Opens the stage's store page; other tags do nothing.
    void storeDownload();
    /// The history row strip of a star count: 1..5 their strip, anything else the empty one.
    static std::string getResultRowStar(int stars);

    /// The stage tag given to setGame(), 0 before.
    int stage() const { return tag_; }
    /// The stars given to setGameStar().
    int stars() const { return stars_; }
    /// The plays last loaded or recorded, newest first.
    const std::vector<SqlMgr::Vantu>& plays() const { return plays_; }
    /// The path of the captured screen, empty until a capture succeeded.
    const std::string& screenshotPath() const { return screenshotPath_; }
    /// True once setGameOver() has run.
    bool isGameOver() const { return gameOver_; }

  private:
    struct ButtonParts {
        engine::MenuItem* button = nullptr;
        std::vector<engine::Node*> decorations;
    };

    void addTitleView();
    engine::Label* addCornerLabel(const std::string& text, float x, engine::TextHAlignment hAlign, int z,
                                  const std::string& name);
    void addResultView();
    ButtonParts addResultButton(int tag, const char* image, float w, engine::Vec2 at, const char* icon,
                                float iconX);
    engine::Label* addButtonLabel(ButtonParts& parts, const std::string& text, float boxW, engine::Vec2 at);
    void addStars();
    void addHistory();
    void fillHistory();
    void showResultView();
    void showStarAnime(int index);
    void showButtonAnime(const ButtonParts& parts, float delay);
    void playSe(const char* file) const;

    int tag_ = 0;
    int stars_ = 0;
    int total_ = 0;
    bool gameOver_ = false;
    bool soundEnabled_ = false;
    std::vector<SqlMgr::Vantu> plays_;
    std::string screenshotPath_;
    engine::Size size_;
    float s_ = 1;
    float u_ = 1;
    float t_ = 0;
    float titleY_ = 0;
    float bottom_ = 0;

    engine::Label* title_ = nullptr;
    engine::Label* timeLabel_ = nullptr;
    engine::Label* indexLabel_ = nullptr;
    engine::Sprite* boardCover_ = nullptr;
    engine::Sprite* background_ = nullptr;
    ButtonParts back_, replay_, download_;
    engine::Sprite* downloadIcon_ = nullptr;
    engine::Label* downloadName_ = nullptr;
    engine::Label* downloadNote_ = nullptr;
    std::array<engine::Sprite*, 5> emptyStars_{};
    std::array<engine::Sprite*, 5> earnedStars_{};
    std::array<engine::Vec2, 5> starPlaces_{};
    engine::ScrollView* history_ = nullptr;
    std::array<engine::Label*, kHistoryRows> rowTimes_{};
    std::array<engine::Sprite*, kHistoryRows> rowStars_{};
};
