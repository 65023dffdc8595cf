#pragma once
// The home screen: eight mode buttons (the all-games run, the six exercises, the results), six option
// buttons, the strip that leads to the featured hub puzzle, a badge of things waiting for the player, and the
// exit dialog of the back key with the reminder option.

#include <string>

#include "engine/Layer.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {
class Event;
class Label;
class MenuItem;
class Ref;
class Sprite;
}  // namespace engine

/// The main menu layer. Everything it shows is re-read from the settings store each time it is built. Main
/// thread only; the reminder worker it may start touches nothing of it.
class MainMenu : public engine::Layer {
  public:
    /// Tag of the hub strip's button.
    static constexpr int kVantuButtonTag = 100;
    /// Highest scene tag that opens a screen (the results).
    static constexpr int kLastSceneTag = 7;

    /// A scene holding a new main menu.
    static engine::Scene* createScene();
    MainMenu() = default;
    /// Loads the state and builds buttons, strip, badge and exit dialog; false only when the layer fails.
    bool init() override;
    /// After the fade: sound and vibration buttons, the option buttons' fade-in, the hub strip's slide-in.
    void onEnterTransitionDidFinish() override;
    /// The back key (and Backspace) toggles the exit dialog; other keys do nothing.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    /// The screen's close action: opens the exit dialog, or closes it when it is shown.
    void pushMenuCloseCallback(engine::Ref* sender);

    /// A mode button: stores its tag as the scene tag and opens the tag's screen (tags 0-7).
    void pushMenuButtonCallback(engine::Ref* sender);
    /// The hub strip's button: opens the featured puzzle.
    void pushMenuVantuButtonCallback(engine::Ref* sender);
    /// The hub strip's close button: stops featuring a puzzle, slides the strip away and shows a notice.
    void pushMenuVantuHideButtonCallback(engine::Ref* sender);
    /// Captures the screen to "screenshot.jpg" and offers it with the share text once written.
    void pushMenuOptionShareCallback(engine::Ref* sender);
    /// Shows the point leaderboard.
    void pushMenuOptionRankCallback(engine::Ref* sender);
    /// Marks this version as rated and opens the store page.
    void pushMenuOptionRateCallback(engine::Ref* sender);
    /// Switches music and effects together.
    void pushMenuOptionSoundCallback(engine::Ref* sender);
    /// Switches vibration and lets the host vibrate with the new value.
    void pushMenuOptionVibCallback(engine::Ref* sender);
    /// Opens the help screen once it is in this build; until then it does nothing.
    void pushMenuOptionHelpCallback(engine::Ref* sender);
    /// Closes the dialog and quits through the host.
    void pushMenuExitYesCallback(engine::Ref* sender);
    /// Closes the dialog.
    void pushMenuExitNoCallback(engine::Ref* sender);
    /// Steps the reminder interval, shows it and re-plans the reminders.
    void pushMenuExitAlarmCallback(engine::Ref* sender);

    /// Shows the sound-on or sound-off button and starts or stops the music.
    void setSound(bool on);
    /// Shows the vibration-on or vibration-off button.
    void setVib(bool on);
    /// Runs the exit dialog's opening or closing motion and sets its flag.
    void showExitDialog(bool show);
    /// True while the exit dialog is shown (from the start of its opening motion).
    bool isShowExitDialog() const { return exitDialogShown_; }
    /// Steps the reminder interval 0 -> 1 -> 3 -> 7 -> 0 and stores it; other values stay as they are.
    void clickAlarm();
    /// Writes the reminder interval into the dialog's reminder label.
    void setAlarmLabel();
    /// Fades the reminder label in.
    void setAlarmAnime();
    /// Withdraws the reminders and, unless they are off, plans the new series on a detached worker.
    void setAlarm();
    /// Slides the hub strip in (`show`) or out of the screen.
    void buttonVantuAnime(bool show);
    /// A mode button of scene tag `tag` with its label, centred at (x, y).
    void addButtonView(int tag, float x, float y);
    /// The hub strip above the top edge, its button carrying `tag`.
    void addVantuButtonView(int tag);
    /// The exit dialog, hidden.
    void addAndroidExitView();
    /// The image of the mode button of scene tag `tag` (the results' image for anything but 0-6).
    static std::string getButtonPng(int tag);
    /// The localization key of the mode button of scene tag `tag`.
    static std::string getButtonText(int tag);
    /// The badge count for a clear count, star balance, rating state and number of new hub titles; 0 means
    /// no badge.
    static int badgeCount(int clearCount, int allStars, bool rated, int newVantuGames);

    /// The reminder interval in days (0: off).
    int reminderDays() const { return alarmDays_; }
    /// The featured hub stage, -1 when none or dismissed.
    int featuredStage() const { return vantuStage_; }

  private:
    void loadState();
    void buildModeButtons();
    void buildOptionButtons();
    engine::MenuItem* addOptionButton(const std::string& image, float x, const std::string& name,
                                      void (MainMenu::*callback)(engine::Ref*));
    void buildBadge();
    void showVantuHideInfo();
    void addDialogButton(engine::Node* root, const std::string& image, float height, engine::Vec2 at,
                         const std::string& name, void (MainMenu::*callback)(engine::Ref*));
    void registerBackKey();
    void fadeInOptions();
    float optionLineY() const;
    float vantuRestingY() const;
    float vantuHeight() const;

    static constexpr int kZBackground = 0;
    static constexpr int kZButton = 2;
    static constexpr int kZLabel = 3;
    static constexpr int kZOption = 4;
    static constexpr int kZExitDialog = 200;

    bool bannerShown_ = true;
    bool musicOn_ = false;
    bool effectsOn_ = false;
    bool vibrationOn_ = false;
    int alarmDays_ = 0;
    std::string shareText_;
    bool exitDialogShown_ = false;
    int vantuStage_ = -1;
    int clearCount_ = 0;
    int badge_ = 0;
    bool rewardDue_ = false;
    bool rewardVideoReady_ = false;
    engine::Size size_;
    float s_ = 1;

    engine::MenuItem* share_ = nullptr;
    engine::MenuItem* rank_ = nullptr;
    engine::MenuItem* rate_ = nullptr;
    engine::MenuItem* soundOn_ = nullptr;
    engine::MenuItem* soundOff_ = nullptr;
    engine::MenuItem* vibOn_ = nullptr;
    engine::MenuItem* vibOff_ = nullptr;
    engine::MenuItem* help_ = nullptr;
    engine::Sprite* badgeImage_ = nullptr;
    engine::Label* badgeNumber_ = nullptr;
    engine::Sprite* vantuStrip_ = nullptr;
    engine::Sprite* exitDialog_ = nullptr;
    engine::Label* alarmLabel_ = nullptr;
};
