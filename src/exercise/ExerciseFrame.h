#pragma once
// The frame the six timed exercises share: top bar with help text and close button, the timer and counter
// row, the right/wrong mark, vibration on wrong answers, the end sequence with its "CLEAR" letters, storing
// the result, and the hand-over to the next exercise or the result screen.

#include <functional>
#include <string>

#include "core/ScreenCatalog.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {
class Label;
class Layer;
class Node;
class Sprite;
}  // namespace engine

/// Owned by an exercise layer, which forwards its screen operations here. Main thread only.
class ExerciseFrame {
  public:
    enum class PlayState { Waiting, Playing, Finished };

    /// What differs between the exercises.
    struct Config {
        int game = 1;                ///< 1..6
        engine::Color3B theme;       ///< the game's theme colour
        int total = 0;               ///< answers (or trials) that end the game; 0: no counter
        bool showTimer = true;       ///< game 4 has its own time display
        bool showMark = false;       ///< games 3, 5 and 6 show a right/wrong mark
        bool clockFromStart = true;  ///< false: the game runs its per-frame update itself (game 4's trials)
    };

    /// Drawing orders of the frame's pieces and of the boards.
    static constexpr int kZBackground = 0;
    static constexpr int kZFrame = 1;
    static constexpr int kZMark = 20;

    ExerciseFrame(engine::Layer& layer, Config config, std::function<void()> close);

    /// Builds the background, top bar, help text, close button, timer, counter and mark, and the back key.
    void build();
    /// After the fade into the screen: play state playing, and the per-frame update on unless the game runs
    /// its own clock.
    void startPlaying();
    /// The per-frame update: adds dt to the elapsed time and shows it.
    void advance(float dt);
    bool isPlaying() const { return state_ == PlayState::Playing; }
    PlayState state() const { return state_; }

    /// One more right answer: counter and its flash; the end sequence at the total, else the right mark.
    void correctAnswer();
    /// The same, but the end sequence stores `storedValue` instead of the elapsed time (game 4's deviations).
    void correctAnswer(float storedValue);
    /// A wrong answer: vibration, `penaltySeconds` added, the wrong mark (where the game shows marks).
    void wrongAnswer(float penaltySeconds);
    /// Vibrates when the player's vibration option is on.
    void vibrate() const;
    /// The end sequence: stop, show the final time, clear other results unless in the all-games run, store
    /// `storedValue` under the game's key, flash the timer, hide the mark, "CLEAR", then the next screen.
    void finish(float storedValue);
    /// The next exercise in the all-games run, else the result screen; nothing once leaving has started.
    void clearStage();
    /// Leaves for the main menu; the end sequence does nothing after it. The close action of every exercise.
    void leave();
    /// The back key (and Backspace) closes the exercise; other keys do nothing.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

    /// The 0.25 s flash of a label: to opacity 255 and back to 128.
    static void indexAnime(engine::Node* label);
    /// The right/wrong mark's pop, stay and fade.
    static void okngAnime(engine::Node* mark);
    /// The "CLEAR" letters; the layer then waits 1.382 s and calls clearStage().
    void clearAnime();

    float elapsed() const { return elapsed_; }
    void addElapsed(float seconds) { elapsed_ += seconds; }
    int correctCount() const { return count_; }
    engine::Label* timerLabel() const { return timer_; }
    engine::Label* counterLabel() const { return counter_; }
    engine::Sprite* mark() const { return mark_; }
    /// The fitSize1280 factor of this window.
    float s() const { return s_; }
    engine::Size size() const { return size_; }
    /// The y of the title line and of the timer row under it.
    float titleLineY() const { return titleLine_; }
    float timerRowY() const { return titleLine_ - 200 * s_; }
    /// Where boards that sit at the bottom start: the bottom band and the bottom safe area.
    float boardBottom() const;
    /// Shows the counter text for a count.
    void setCounter(int count);
    /// A label in the number font, the frame's way.
    engine::Label* numberLabel(const std::string& text, float fontSize, engine::Size box) const;

  private:
    /// The next exercise of an all-games run, else the result screen.
    ScreenId nextScreen() const;
    void buildTopBar();
    void buildTimerRow();
    void registerBackKey();
    void hideMark();

    engine::Layer& layer_;
    Config config_;
    std::function<void()> close_;
    PlayState state_ = PlayState::Waiting;
    bool leaving_ = false;
    float elapsed_ = 0;
    int count_ = 0;
    bool vibration_ = false;
    bool bottomBand_ = true;
    float s_ = 1;
    engine::Size size_;
    float titleLine_ = 0;
    engine::Label* timer_ = nullptr;
    engine::Label* counter_ = nullptr;
    engine::Sprite* mark_ = nullptr;
};
