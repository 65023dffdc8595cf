#pragma once
// The help and options screen: one scrolling list with the option rows (reminder, backgrounds, puzzle hub,
// share, rate, the maker's other apps) above one explanation row per exercise and one for the all-games run.

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {
class Event;
class Label;
class Node;
class Ref;
class ScrollView;
class Sprite;
}  // namespace engine

/// The help screen layer. Everything it shows is re-read from the settings store each time it is built. Main
/// thread only; the reminder worker it may start touches nothing of it.
class MainHelp : public engine::Layer {
  public:
    /// Option row indices (the tags of their buttons); 0 is the section header.
    enum OptionRow { kOptionHeader = 0, kAlarm, kTheme, kVantu, kShare, kRate, kDeveloper, kOptionRowCount };
    /// Number of help rows, the section header (0) included.
    static constexpr int kHelpRowCount = 8;
    /// Plays a player needs before the hub list opens.
    static constexpr int kVantuClearCount = 11;

    /// A scene holding a new help screen.
    static engine::Scene* createScene();
    /// The pictures every help screen shows: its rows' icons and arrows and the close button (a badge shows
    /// only now and then).
    static std::vector<std::string> imagesShown();
    MainHelp() = default;
    /// Loads the state and builds title bar, list, badges and the back key; false only when the layer fails.
    bool init() override;
    /// Nothing starts after the fade: the badges animate as soon as they are built.
    void onEnterTransitionDidFinish() override;
    /// The back key (and Backspace) returns to the main menu; other keys do nothing.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);
    /// The screen's close action: back to the main menu.
    void pushMenuCloseCallback(engine::Ref* sender);
    /// An option row was touched; acts on ENDED according to the button's tag.
    void buttonOptionEventListener(engine::Ref* sender, engine::Button::TouchEventType type);

    /// Option row `index` at (x, y) in the list: header for 0, else a button row with icon, title and text.
    void addOptionRow(int index, const std::string& icon, const std::string& title, const std::string& text,
                      float x, float y);
    /// Help row `index` at (x, y) in the list: header for 0, else icon, title and text.
    void addHelpRow(int index, const std::string& icon, const std::string& title, const std::string& text,
                    float x, float y);
    /// Puts a number badge on option row `index` and animates it in.
    void addHelpRowBadge(int index, const std::string& text);
    /// The badge's entrance: from 1.382 times its size and clear to its size and opaque in 0.25 s.
    static void setBadgeAnime(engine::Sprite* sprite, engine::Label* label);

    /// Steps the reminder interval 0 -> 1 -> 3 -> 7 -> 0 and stores it; other values stay as they are.
    void clickAlarm();
    /// Writes the reminder interval into the reminder row's text.
    void setAlarmLabel();
    /// Fades the reminder row's text in to the rows' text opacity.
    void setAlarmAnime();
    /// Withdraws the reminders and, unless they are off, plans the new series on a detached worker.
    void setAlarm();

    /// Icon of option row `index`; empty outside 1..6.
    static std::string getOptionIconPng(int index);
    /// Title key of option row `index`; empty outside 0..6.
    static std::string getOptionTitleText(int index);
    /// Text key of option row `index`; empty outside 2..6 (the reminder's text is built, not looked up).
    static std::string getOptionInfoText(int index);
    /// Icon of help row `index`; empty outside 1..7.
    static std::string getHelpIconPng(int index);
    /// Title key of help row `index`; empty outside 0..7.
    static std::string getHelpTitleText(int index);
    /// Text key of help row `index`; empty outside 1..7.
    static std::string getHelpInfoText(int index);

    /// The reminder interval in days (0: off).
    int reminderDays() const { return alarmDays_; }
    /// The scrolling list.
    engine::ScrollView* list() const { return list_; }

  private:
    void loadState();
    void buildTitleBar();
    void buildList();
    void buildBadges();
    void registerBackKey();
    engine::Node* addRow(float x, float y);
    void addHeader(engine::Node* row, const std::string& title);
    void addRowTexts(engine::Node* row, const std::string& icon, const std::string& title,
                     const std::string& text, const std::string& namePrefix);
    engine::Label* rowLabel(const std::string& text, float fontSize, engine::TextHAlignment hAlign) const;
    void shareScreen();
    void rateApp();
    void openVantuList();
    void showVantuNotice();
    float titleY() const;

    static constexpr int kZBackground = 0;
    static constexpr int kZRow = 3;
    static constexpr int kZTitle = 5;

    bool bannerShown_ = true;
    int alarmDays_ = 0;
    std::string shareText_;
    int clearCount_ = 0;
    engine::Size size_;
    float s_ = 1;

    engine::ScrollView* list_ = nullptr;
    engine::Node* optionRows_[kOptionRowCount] = {};
    engine::Label* alarmLabel_ = nullptr;
};
