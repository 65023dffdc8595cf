#pragma once
// The result screen: after a run it has RunRecorder record the run (the row, the clear count, the history
// trim, the leaderboard post and the stars); it then shows the
// stars, the growing radar chart, the mental age or time with points, and the replay button. Eight tabs
// switch between this result panel and seven history lists, which are read and built when a history tab is
// first chosen (the all-games history may hold thousands of runs); the share row, the rewarded-video bonus and
// the rating prompt live on the same screen.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/HostEvents.h"
#include "core/SqlMgr.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "results/ScoreEvaluation.h"
#include "ui/Golden.h"

namespace engine {
class Event;
class Label;
class MenuItem;
class Node;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class ResultHistoryList;
class ResultRadarChart;
class ResultRateDialog;

/// The result screen's layer. Built by createScene(); main thread only.
class ResultScene : public engine::Layer {
  public:
    /// Tab of the result panel; tabs 0..6 show the history list of that scene tag.
    static constexpr int kResultTab = 7;
    /// Number of tabs.
    static constexpr int kTabs = 8;
    /// Seconds between two rewards, and the countdown shown after one.
    static constexpr int kRewardCountdown = 14400;
    /// Tags of the share row's buttons.
    static constexpr int kShareDialogTag = 16;
    static constexpr int kShareRateTag = 17;

    /// A scene holding a new result screen (the caller opens it with the usual fade).
    static engine::Scene* createScene();
    /// The pictures every result screen loads whatever the run: buttons, share row, star row, reward and
    /// rate dialog parts.
    static std::vector<std::string> imagesShown();
    ResultScene();
    ~ResultScene() override;

    /// Evaluates the stored results, records the run (unless opened from the menu) and builds the screen.
    bool init() override;
    /// Listens for the host's reward events while the screen is shown.
    void onEnter() override;
    void onExit() override;
    /// After the fade: stars, flying stars, the chart's growth, the reward offer.
    void onEnterTransitionDidFinish() override;
    /// Grows the radar chart; at its end the panel texts, the replay group and the rating prompt follow.
    void update(float dt) override;
    /// Back key and Backspace close the screen; other keys do nothing.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

    /// Selects tab `tag` (0..7): title, tab buttons, panel, and the list's texts.
    void setButtonClicked(int tag);
    /// A tab button: selects the sender's tag.
    void pushMenuButtonCallback(engine::Ref* sender);
    /// To the main menu.
    void pushMenuCloseCallback(engine::Ref* sender);
    /// Shows the hint about what stars are for.
    void pushMenuStarCallback(engine::Ref* sender);
    /// Plays the run again: the all-games run, or the first played game alone.
    void pushMenuReplayCallback(engine::Ref* sender);
    /// A share-row button, by its tag: share sheet (16) or rate in the store (17).
    void pushMenuShareButtonCallback(engine::Ref* sender);

    /// Offers the rewarded-video bonus when it is due and a video is ready; true when offered.
    bool showRewardStarButtonAnime();
    /// The reward button: plays the video unless the reward was paid.
    void pushMenuRewardCallback(engine::Ref* sender);
    /// Host entry: the player has earned the reward of the video.
    void setGetRewardStarAnime();
    /// Host entry: the video has closed; pays the reward when it was earned.
    void showGetRewardStarAnime();
    /// Shows the countdown and lowers it once a second down to 0.
    void showGetRewardCountdownAnime();
    /// Seconds as "hh:mm:ss", hours not capped (04:00:00 for 14400).
    static std::string formatRewardTimer(int seconds);

    /// True when the rating prompt is due: after a run, version not rated, every seventh recorded run.
    bool checkRateDialog() const;
    /// The same rule on its inputs.
    static bool checkRateDialog(bool fromResult, bool versionRated, int clearCount);
    /// Opens the rating prompt after `delay` seconds when it is due.
    void showRateDialogCheck(float delay);
    /// Slides the rating prompt in or fades it out.
    void showRateDialog(bool show);
    /// The prompt's later button: closes it; it comes again on a later seventh run.
    void pushMenuRateDialogLateButtonCallback(engine::Ref* sender);
    /// The prompt's version button: closes it for good for this version.
    void pushMenuRateDialogVersionButtonCallback(engine::Ref* sender);
    /// The share row's rate button: closes the prompt for this version and opens the store page.
    void funButtonShareRate();
    /// Captures the screen to "screenshot.jpg" and hands it with the share message to the share sheet.
    void funButtonShareDialog();

    /// The tab image of tag 0..7.
    static std::string getButtonPng(int tag);
    /// The localized caption of tab 0..7.
    static std::string getButtonText(int tag);
    /// The replay button's image for this run.
    std::string getReplayButton() const;
    /// The replay button's text for this run.
    std::string getReplayText() const;
    /// The x (window units) of share-row button `index` of `count` on a screen `width` wide.
    static float getShareButtonX(int index, int count, float width, float scale);
    /// The evaluation of the current run.
    const ScoreEvaluation& evaluation() const { return evaluation_; }
    /// True when opened from the menu (scene tag 7): nothing was recorded.
    bool isFromResult() const { return fromResult_; }
    /// The scene tag read when the screen was built.
    int sceneTag() const { return sceneTag_; }
    /// The star counter's value.
    int allStars() const { return allStars_; }
    /// "UDKEY_GAME_CLEAR_COUNT" after this run was counted.
    int clearCount() const { return clearCount_; }
    /// The selected tab.
    int currentTab() const { return currentTab_; }
    /// Seconds the chart has grown.
    float chartClock() const { return chartClock_; }
    /// Seconds the chart grows: 0.618 x (stars + 2).
    float chartDuration() const { return chartDuration_; }
    /// Stars the reward pays; 0 once paid.
    int rewardAmount() const { return rewardAmount_; }
    /// Seconds left on the reward countdown.
    int countdown() const { return countdown_; }
    /// The share text composed when the screen was built.
    const std::string& shareMessage() const { return shareMessage_; }
    /// The history list of scene tag 0..6; nullptr until a history tab has been chosen.
    ResultHistoryList* historyList(int gameId) const { return lists_[gameId]; }
    /// The radar chart.
    ResultRadarChart* chart() const { return chart_; }

  private:
    struct Tab {
        engine::MenuItem* colored = nullptr;
        engine::MenuItem* gray = nullptr;
    };

    void recordRun();
    void measureScreen();
    void addHeader();
    void addTabBar();
    void addShareButton(int tag, int index, int count);
    void addResultPanel();
    void addStarRow();
    void addReplayGroup();
    void addRewardGroup();
    float rewardNoteLeft() const;
    engine::Size rewardNoteBox() const;
    engine::Vec2 rewardNoteCentre() const;
    void placeCountdownBesideIcon();
    void addPanelTexts();
    void addHistoryPanel();
    /// Reads the seven histories and builds their lists, once.
    void buildHistoryLists();
    void registerBackKey();
    engine::Label* addLabel(engine::Node* parent, const std::string& text, const std::string& font,
                            float size, engine::Size box, engine::Vec2 at, engine::Color3B color, int z,
                            const std::string& name);

    void titleAnime();
    void starAnime();
    void showResultStarAnime(int place);
    void showStarsAnime01(engine::Vec2 from, float delay);
    void showStarsAnime02(engine::Node* star);
    void polygonLabelAnime(engine::Node* label, float delay);
    void replayAnime(float delay);
    void finishChart();
    void playStarSound() const;
    engine::Vec2 starPlace(int k) const;

    static constexpr float kTimeUnit = golden::kMajor;

    ScoreEvaluation evaluation_;
    bool playSe_ = false;
    int sceneTag_ = 0;
    bool fromResult_ = false;
    int longTrimGame_ = -1;  // the game whose history trim runs on its own thread, or -1
    int allStars_ = 0;
    int clearCount_ = 0;
    int currentTab_ = kResultTab;
    float chartClock_ = 0;
    float chartDuration_ = 0;
    int rewardAmount_ = 0;
    bool rewardEarned_ = false;
    int countdown_ = 0;
    std::string shareMessage_;

    // Screen measures in window units; s_ and sReal_ turn design units into window units.
    float s_ = 1, sReal_ = 1, w_ = 0, h_ = 0, headerY_ = 0, top_ = 0, bottom_ = 0, free_ = 0;
    engine::Vec2 starButtonAt_, chartCenter_;
    float starRowY_ = 0;

    engine::Label* title_ = nullptr;
    engine::Label* starCounter_ = nullptr;
    std::array<Tab, kTabs> tabs_{};
    engine::Node* resultPanel_ = nullptr;
    engine::Node* historyPanel_ = nullptr;
    std::array<ResultHistoryList*, 7> lists_{};
    std::array<engine::Sprite*, 5> starBases_{};
    std::array<engine::Sprite*, 5> starIcons_{};
    engine::MenuItem* replayButton_ = nullptr;
    engine::Label* replayText_ = nullptr;
    engine::Label* replayCaption_ = nullptr;
    ResultRadarChart* chart_ = nullptr;
    engine::Label* ageTitle_ = nullptr;
    engine::Label* ageNumber_ = nullptr;
    engine::Label* agePoint_ = nullptr;
    engine::MenuItem* rewardButton_ = nullptr;
    engine::Sprite* rewardIcon_ = nullptr;
    engine::Sprite* rewardDoneIcon_ = nullptr;
    engine::Label* rewardAmountLabel_ = nullptr;
    engine::Label* rewardNote_ = nullptr;
    engine::MenuItem* rateButton_ = nullptr;
    std::unique_ptr<ResultRateDialog> rateDialog_;
    std::array<HostEvents::Subscription, 2> rewardSubscriptions_;
};
