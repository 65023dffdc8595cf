/*
 * Records a finished run, or reopens the last one, and shows it as a row of stars, a radar chart
 * with the age texts, and history lists behind tabs. init() evaluates and records the run first,
 * then measures the screen, then builds the nodes, because later steps read the evaluation, the
 * counts and the measured positions. When the entering transition ends, the stars start and
 * update() grows the chart on its own clock; finishChart() then brings in the texts, the replay
 * button and the rating prompt. The database write precedes the animation, so the star counter
 * runs behind the stored balance and gains one for each star that arrives.
 */
#include "results/ResultScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/LocalizedString.h"
#include "core/NativeController.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenBuilder.h"
#include "core/ScreenCatalog.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "results/ResultHistoryList.h"
#include "results/ResultPromotion.h"
#include "results/ResultRadarChart.h"
#include "results/ResultRateDialog.h"
#include "results/RunRecorder.h"
#include "ui/BackKey.h"
#include "ui/Golden.h"
#include "ui/ShareScreen.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

// Drawing orders in the layer.
constexpr int kZBackground = 0;
// Both panels share this order below the bar, so whatever they hold, flying stars included, passes
// under the header and the tab buttons. The panel orders further down rank nodes within their own
// panel only.
constexpr int kZPanel = 5;
constexpr int kZBar = 10;
constexpr int kZCaption = 12;
constexpr int kZHint = 10;
// Drawing orders in the result panel.
constexpr int kZButtonBase = 6;
constexpr int kZButtonFace = 7;
constexpr int kZPanelTitle = 11;
constexpr int kZPanelNumber = 12;
constexpr int kZPanelPoints = 13;
// One above the promotion, so stars on their way to the counter pass over its button.
constexpr int kZFlying = 101;
constexpr int kZPromotion = 100;
// Drawing order of the lists in the history panel.
constexpr int kZList = 6;

constexpr int kStarPlaces = 5;
constexpr int kGames = ScoreEvaluation::kGames;
// 44.4% of half the 1280-unit design width, which gives 284.16 units before scaling.
constexpr float kChartRadius = 1280 * 0.5f * 0.444f;
constexpr float kEaseRate = 2.f;
// Length of one half of an age text's pop, growing or settling, so a whole pop takes 0.3 seconds.
constexpr float kPopStep = 0.15f;
constexpr float kTitleStep = 0.125f;
constexpr float kRewardFade = 0.1f;
constexpr float kRewardStarStagger = 0.05f;
// Counted from finishChart(). The last age text starts at 0.764 and pops for 0.3 seconds, ending
// at 1.064, so the prompt arrives after all three have settled.
constexpr float kRateDialogDelay = 1.146f;
// The reward button (design units): the countdown that replaces the bonus amount is wider than it, so it
// takes the room right of the done icon, clear of the button's rounded edge, and shrinks to fit there.
constexpr float kRewardButtonWidth = 380;
// Follows from the icons placed in addRewardGroup(): centred 280 units from the edge and 200 wide,
// they end 180 units from it. Change the two together.
constexpr float kRewardIconRight = 180;  // from the screen's right edge
constexpr float kRewardEdgeInset = 24;
constexpr float kRewardGap = 8;
constexpr float kSmallestCountdown = 26;
// The note under the reward button: its box's right edge from the screen's, its widest width and its height.
constexpr float kRewardNoteRightInset = 64;
constexpr float kRewardNoteWidth = 320;
constexpr float kRewardNoteHeight = 512;
constexpr float kSmallestRewardNote = 32;
// The white amount and countdown read on the orange button in a soft dark ring.
constexpr uint8_t kRewardTextRing = 96;
// The age texts' pink and green, deep enough to read in their white halo at the texts' opacity of 192; the
// number's strokes are wider than its halo reaches, so its green is deeper still.
constexpr double kOnHalo = 5.0;
constexpr double kNumberOnHalo = 7.0;

constexpr const char* kStarSound = "se_star.mp3";
constexpr const char* kStarIcon = "result_star_icon.png";

}  // namespace

Scene* ResultScene::createScene() {
    return buildScreenScene<ResultScene>();
}

// Lists fixed image names plus the coloured image of each tab. The replay button's image is not
// among them, as getReplayButton() picks it from the run. A new fixed image on this screen has to
// be added here by hand.
std::vector<std::string> ResultScene::imagesShown() {
    std::vector<std::string> images = {"btn_close.png",
                                       "result_title_star.png",
                                       "result_btn_gray.png",
                                       "result_share_other_google.png",
                                       "result_share_rate.png",
                                       "result_star_base.png",
                                       kStarIcon,
                                       "result_reward_button.png",
                                       "result_reward_icon.png",
                                       "result_reward_done_icon.png",
                                       "result_rate_dialog_arraw.png",
                                       "result_rate_dialog_base.png",
                                       "result_rate_dialog_late.png",
                                       "result_rate_dialog_version.png"};
    for (int tag = 0; tag < kTabs; ++tag) images.push_back(getButtonPng(tag));
    return images;
}

// Starts with a score of zero in every game as a placeholder; recordRun() replaces it before any
// node is built.
ResultScene::ResultScene() : evaluation_(std::array<float, kGames>{}) {}

// Defined here, where ResultRateDialog is a complete type, as the owning pointer rateDialog_ needs
// that to delete it.
ResultScene::~ResultScene() = default;

// Listens for the reward video's two events only while the screen is entered. The callbacks
// capture this, so the handles must not outlive the screen's time on stage; onExit() drops them
// before the base class leaves.
void ResultScene::onEnter() {
    Layer::onEnter();
    rewardSubscriptions_ = {HostEvents::subscribe(HostEvent::RewardEarned,
                                                  [this](const std::string&) { setGetRewardStarAnime(); }),
                            HostEvents::subscribe(HostEvent::RewardVideoClosed,
                                                  [this](const std::string&) { showGetRewardStarAnime(); })};
}

void ResultScene::onExit() {
    rewardSubscriptions_ = {};
    Layer::onExit();
}

// ---- Building ----

bool ResultScene::init() {
    if (!Layer::init()) return false;
    playSe_ = SaveData::loadBool(savekey::kPlaySe);
    sceneTag_ = SaveData::loadInt(savekey::kSceneTag);
    fromResult_ = ScoreEvaluation::isFromResult(sceneTag_);
    // Must be read before recordRun(): this is the old balance, from which the counter climbs star
    // by star.
    allStars_ = SaveData::loadInt(savekey::kAllStars);
    clearCount_ = SaveData::loadInt(savekey::kGameClearCount);
    // Drawn once per screen, so the button, the note and the payout agree on the amount. Zero
    // later means that the reward has been paid.
    rewardAmount_ = UtilitiesFunc::iRandom(20, 25);
    recordRun();

    // Has to come before any add call, since they place their nodes with the sizes and positions
    // worked out here.
    measureScreen();
    addChild(UtilitiesObject::getBackgroundSprite(w_, h_), kZBackground);
    addHeader();
    addTabBar();
    // The rate button is always there and takes the last place: index 1 beside the share button,
    // or index 0 alone in the middle.
    int shareButtons = NativeController::checkShareOther() ? 2 : 1;
    if (shareButtons == 2) addShareButton(kShareDialogTag, 0, shareButtons);
    addShareButton(kShareRateTag, shareButtons - 1, shareButtons);
    addResultPanel();
    addHistoryPanel();
    // Needs the title, the tabs and both panels to exist. Opening on the result tab also leaves
    // the history lists unbuilt.
    setButtonClicked(kResultTab);
    registerBackKey();
    return true;
}

// Evaluates the run and, unless an earlier result is being reopened, stores it. The chart's
// duration, the clear count and the share message are settled here too, because the building steps
// and the entrance rely on them.
void ResultScene::recordRun() {
    evaluation_ = ScoreEvaluation::fromSettings();
    SqlMgr* db = SqlMgr::getInstance();
    db->openSql();
    // The star counter still shows the old balance; it reaches the new one as the stars fly in.
    RunRecorder::Recorded recorded;
    // Reopening a result must not store it a second time. In that case recorded keeps its defaults
    // and clearCount_ stays as loaded.
    if (!fromResult_) {
        recorded = RunRecorder::record(*db, sceneTag_, evaluation_, UtilitiesFunc::getNowSecond(),
                                       clearCount_, allStars_);
        clearCount_ = recorded.clearCount;
    }
    // Star i starts at i + 1 time units, so the last of n stars starts at n units and the chart
    // ends two units after that. With 3 stars the chart runs for 5 units.
    chartDuration_ = kTimeUnit * static_cast<float>(evaluation_.stars() + 2);
    // Read on the connection that holds the new run: a later open would wait for its commit.
    shareMessage_ = UtilitiesFunc::getGameShareMessage();
    db->closeSql();
    if (recorded.longTrimDue) {
        // Remembered so that buildHistoryLists() limits this game's query itself and shows the
        // same rows whether or not the trim has finished.
        longTrimGame_ = sceneTag_;
        RunRecorder::trimLongHistory(sceneTag_);
    }
}

// Works out the scale and the vertical layout from top to bottom: title bar, free area for the
// panels, share row, two tab rows, then the banner and the bottom inset. Results are in window
// units, while the bare numbers are design units multiplied by s_.
void ResultScene::measureScreen() {
    Size visible = Director::getInstance()->getVisibleSize();
    w_ = visible.width;
    h_ = visible.height;
    s_ = UtilitiesView::fitSize1280(1);
    sReal_ = UtilitiesView::fitSizeReal1280(1);
    float topInset = UtilitiesView::iPhoneX_top_height();
    headerY_ = h_ - topInset - UtilitiesView::gameTitleHeight() / 2;
    top_ = h_ - topInset - UtilitiesView::gameTitleHeight();
    bottom_ = UtilitiesView::bannerAdHeight(true) + UtilitiesView::iPhoneX_bottom_height();
    // Takes off what stands below the panels: two tab rows of 192, a share row of 144 and three
    // gaps of 16, together 576 design units. addTabBar() and addShareButton() place their buttons
    // by the same sums, so these numbers must change together.
    free_ = top_ - bottom_ - (2 * 192 + 3 * 16 + 144) * s_;
    starButtonAt_ = {w_ - 100 * s_, h_ - topInset - 200 * golden::kMinor * s_};
    float radius = kChartRadius * s_;
    // Shares what is left into three equal gaps: above the stars, between stars and chart, and
    // below the chart. The stars take 200 units, the chart twice its radius plus a margin of 80
    // above and below. At scale 1 a free height of 1200 leaves (1200 - 928.32) / 3 = 90.56 for
    // each.
    float gap = (free_ - 200 * s_ - 2 * radius - 2 * 80 * s_) / 3;
    starRowY_ = top_ - gap - 100 * s_;
    chartCenter_ = {w_ / 2, top_ - 2 * gap - 200 * s_ - 80 * s_ - radius};
}

// Makes a centred label. The font size and box are design units and are scaled here, but the
// position is already in window units; mixing the two up scales a value twice or not at all.
Label* ResultScene::addLabel(Node* parent, const std::string& text, const std::string& font, float size,
                             Size box, Vec2 at, Color3B color, int z, const std::string& name) {
    Label* label =
        Label::createWithTTF(text, font, size * s_, box * s_, TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setTextColor(Color4B(color, 255));
    label->setPosition(at);
    label->setName(name);
    parent->addChild(label, z);
    return label;
}

void ResultScene::addHeader() {
    float titleHeight = UtilitiesView::gameTitleHeight();
    Sprite* bar = UtilitiesObject::createColorRectSprite(UtilitiesColor::pink_normal(), w_, titleHeight,
                                                         w_ / 2, headerY_);
    bar->setOpacity(255);  // opaque: white titles on the half-transparent bar read badly over light skies
    addChild(bar, kZBar);
    // The text stays empty until setButtonClicked() sets it. Width and height are divided by s_
    // because addLabel() multiplies them again.
    title_ = addLabel(this, "", UtilitiesView::getCustomFont(), 80, Size(w_ / s_ - 80, titleHeight / s_),
                      {w_ / 2, headerY_}, UtilitiesColor::textW(), kZBar, "title");

    MenuItem* close = UtilitiesObject::createMenuItemSprite(
        "btn_close.png", 200 * s_, 200 * s_, [this](Ref* sender) { pushMenuCloseCallback(sender); });
    close->setPosition(100 * s_, headerY_);
    close->setName("close");
    MenuItem* star = UtilitiesObject::createMenuItemSprite(
        "result_title_star.png", 200 * s_, 200 * s_, [this](Ref* sender) { pushMenuStarCallback(sender); });
    star->setPosition(starButtonAt_);
    star->setName("starButton");
    addChild(Menu::createWithItems({close, star}), kZBar);
    starCounter_ =
        addLabel(this, std::to_string(allStars_), UtilitiesView::getNumberFont(), 48, {200, 80},
                 starButtonAt_ - Vec2(0, 200 * 0.333f * s_), UtilitiesColor::textW(), kZBar, "starCounter");
}

// Clamps the tag, so one out of range gets the first or last colour instead of reading past the
// table: 9 gives the pink image of tab 7.
std::string ResultScene::getButtonPng(int tag) {
    static const char* const kImages[kTabs] = {
        "result_btn_rainbow.png", "result_btn_red.png",  "result_btn_orange.png", "result_btn_yellow.png",
        "result_btn_green.png",   "result_btn_blue.png", "result_btn_purple.png", "result_btn_pink.png"};
    return kImages[std::clamp(tag, 0, kTabs - 1)];
}

std::string ResultScene::getButtonText(int tag) {
    // Tab 0 is the all-games list; the others follow the title rule (1..6 the games, 7 the results).
    return UtilitiesFunc::getGameTitle(tag);
}

// Builds two rows of four tabs. Each tab is a gray and a coloured button on the same spot with the
// same tag, of which setButtonClicked() shows one, and a separate caption above both that never
// changes.
void ResultScene::addTabBar() {
    std::vector<MenuItem*> items;
    for (int tag = 0; tag < kTabs; ++tag) {
        int column = tag % 4;
        // The lower row is centred 112 units up, covering 16 to 208, and the upper one 320 up,
        // covering 224 to 416. The share row then starts at 432.
        float y = bottom_ + (tag < 4 ? 320 : 112) * s_;
        // Columns 0 to 3 lie at -474, -158, 158 and 474 units from the middle, which leaves 16
        // between buttons 300 wide.
        Vec2 at(w_ / 2 + 316 * s_ * (static_cast<float>(column) - 1.5f), y);
        auto press = [this](Ref* sender) { pushMenuButtonCallback(sender); };
        for (bool gray : {true, false}) {
            MenuItem* item = UtilitiesObject::createMenuItemSprite(
                gray ? "result_btn_gray.png" : getButtonPng(tag), 300 * s_, 192 * s_, press);
            item->setTag(tag);
            item->setPosition(at);
            item->setName(gray ? "tabGray" : "tab");
            items.push_back(item);
            (gray ? tabs_[tag].gray : tabs_[tag].colored) = item;
        }
        addLabel(this, getButtonText(tag), UtilitiesView::getCustomFont(), 50, {300, 192}, at,
                 UtilitiesColor::textW(), kZCaption, "tabCaption");
    }
    addChild(Menu::createWithItems(items), kZBar);
}

// Centres a row of buttons 144 wide with gaps of 16 and cuts the result to a whole number. For a
// width of 1280 at scale 1, two buttons stand at 560 and 720, and a single one at 640.
float ResultScene::getShareButtonX(int index, int count, float width, float scale) {
    return std::trunc(width / 2 + (static_cast<float>(index) - static_cast<float>(count) / 2 + 0.5f) *
                                      (144 + 16) * scale);
}

// Adds one button of the share row. The rate button also brings the rating prompt, which is built
// here because its arrow needs the button's position.
void ResultScene::addShareButton(int tag, int index, int count) {
    const char* image = tag == kShareDialogTag ? "result_share_other_google.png" : "result_share_rate.png";
    MenuItem* item = UtilitiesObject::createMenuItemSprite(
        image, 144 * s_, 144 * s_, [this](Ref* sender) { pushMenuShareButtonCallback(sender); });
    Vec2 at(getShareButtonX(index, count, w_, s_), bottom_ + 504 * s_);
    item->setPosition(at);
    item->setTag(tag);
    item->setName(tag == kShareDialogTag ? "shareDialog" : "shareRate");
    addChild(Menu::createWithItems({item}), kZBar);
    if (tag != kShareRateTag) return;
    rateButton_ = item;
    // Built on every visit, even when no prompt is due, since the share row's rate button calls
    // show(false) on it too. Sizes use sReal_, while the slides use s_ like the rest of the
    // layout.
    rateDialog_ = std::make_unique<ResultRateDialog>(
        *this, at, w_, sReal_, s_, [this] { pushMenuRateDialogLateButtonCallback(nullptr); },
        [this] { pushMenuRateDialogVersionButtonCallback(nullptr); });
    // Relies on the clear count that recordRun() has updated. The button pulses only on visits
    // where the prompt will open as well.
    if (!checkRateDialog()) return;
    // The button's images take its tint.
    item->setCascadeColorEnabled(true);
    item->runAction(RepeatForever::create(
        Sequence::create(TintTo::create(1.f, UtilitiesColor::line()), TintTo::create(1.f, Color3B::WHITE))));
}

void ResultScene::addResultPanel() {
    resultPanel_ = Node::create();
    resultPanel_->setContentSize({w_, h_});
    resultPanel_->setName("resultPanel");
    addChild(resultPanel_, kZPanel);
    addStarRow();
    addRewardGroup();
    addReplayGroup();
    // Drawn at order 8, over the button faces at 7 and under the age texts from 11 up.
    chart_ = ResultRadarChart::create(kChartRadius * s_, s_);
    chart_->setPosition(chartCenter_);
    resultPanel_->addChild(chart_, 8);
    addPanelTexts();
}

// Gives the centre of star place k, with place 2 in the middle of the screen and the others spread
// evenly to both sides. The reward note and the flying stars use it as well, so a change here
// moves them along.
Vec2 ResultScene::starPlace(int k) const {
    return {w_ / 2 + static_cast<float>(k - 2) * 200 * kTimeUnit * s_, starRowY_};
}

// Creates the empty base and the gold icon for all five places, hidden. starAnime() shows every
// base but only as many icons as the run earned.
void ResultScene::addStarRow() {
    for (int k = 0; k < kStarPlaces; ++k) {
        for (bool base : {true, false}) {
            Sprite* sprite = UtilitiesObject::createResizeSprite(base ? "result_star_base.png" : kStarIcon,
                                                                 200 * s_, 200 * s_);
            sprite->setPosition(starPlace(k));
            sprite->setVisible(false);
            sprite->setName(base ? "starBase" : "starIcon");
            resultPanel_->addChild(sprite, base ? kZButtonBase : kZButtonFace);
            (base ? starBases_[k] : starIcons_[k]) = sprite;
        }
    }
}

std::string ResultScene::getReplayButton() const {
    static const char* const kImages[kGames] = {"result_replay_red.png",    "result_replay_orange.png",
                                                "result_replay_yellow.png", "result_replay_green.png",
                                                "result_replay_blue.png",   "result_replay_purple.png"};
    // Must come before the table lookup, which needs a played game: game numbers start at 1, so
    // game 3 takes entry 2.
    if (evaluation_.isAllScore() || evaluation_.isNoneScore()) return "result_replay_rainbow.png";
    return kImages[evaluation_.firstPlayedGame() - 1];
}

// Chooses the caption by the same cases as getReplayButton(), except that a run without any score
// gets no text. Its replay group stays hidden, as finishChart() does not show it.
std::string ResultScene::getReplayText() const {
    if (evaluation_.isNoneScore()) return "";
    if (evaluation_.isAllScore()) return LocalizedString("MenuAll", "MenuAll");
    return UtilitiesFunc::getGameTitle(evaluation_.firstPlayedGame());
}

void ResultScene::addReplayGroup() {
    Vec2 at(160 * s_, top_ - 100 * s_);
    replayButton_ = UtilitiesObject::createMenuItemSprite(
        getReplayButton(), 320 * s_, 200 * s_, [this](Ref* sender) { pushMenuReplayCallback(sender); });
    replayButton_->setPosition(at);
    replayButton_->setName("replay");
    resultPanel_->addChild(Menu::createWithItems({replayButton_}), kZButtonBase);
    replayText_ = addLabel(resultPanel_, getReplayText(), UtilitiesView::getCustomFont(), 54, {320, 200}, at,
                           UtilitiesColor::textW(), kZButtonFace, "replayText");
    replayCaption_ = addLabel(resultPanel_, LocalizedString("MenuRankReplay", "MenuRankReplay"),
                              UtilitiesView::getCustomFont(), 48, {320, 80}, at - Vec2(0, 100 * s_),
                              UtilitiesColor::textB(), kZButtonFace, "replayCaption");
    // Hidden as well as transparent until replayAnime() brings the group in after the chart.
    for (Node* node : {static_cast<Node*>(replayButton_), static_cast<Node*>(replayText_),
                       static_cast<Node*>(replayCaption_)}) {
        node->setVisible(false);
        node->setOpacity(0);
    }
}

// The note keeps its right edge and top but starts right of the star row: its wrapped lines would otherwise
// run into the last star.
float ResultScene::rewardNoteLeft() const {
    // The left edge that the note's own width gives. The larger of this and the last star's right
    // edge wins: the star's half width of 100 plus a gap of 8.
    float described = w_ - (kRewardNoteRightInset + kRewardNoteWidth) * s_;
    return std::max(described, starPlace(kStarPlaces - 1).x + (100 + kRewardGap) * s_);
}

// Converted back to design units, because addLabel() scales the box. The width shrinks with a
// shifted left edge, so the right edge stays 64 units from the screen's.
Size ResultScene::rewardNoteBox() const {
    return {(w_ - kRewardNoteRightInset * s_ - rewardNoteLeft()) / s_, kRewardNoteHeight};
}

// The box is 512 high, so a centre 456 below the top puts its upper edge at 200, right under the
// reward button.
Vec2 ResultScene::rewardNoteCentre() const {
    return {(rewardNoteLeft() + w_ - kRewardNoteRightInset * s_) / 2, top_ - 456 * s_};
}

// Builds both states of the reward button in one place: the offer with icon, amount and note, and
// the done icon that replaces the first one after the payout. All of it starts hidden, and
// showRewardStarButtonAnime() decides whether the offer appears.
void ResultScene::addRewardGroup() {
    Vec2 at(w_ - kRewardButtonWidth / 2 * s_, top_ - 100 * s_);
    rewardButton_ =
        UtilitiesObject::createMenuItemSprite("result_reward_button.png", kRewardButtonWidth * s_, 200 * s_,
                                              [this](Ref* sender) { pushMenuRewardCallback(sender); });
    rewardButton_->setPosition(at);
    rewardButton_->setName("reward");
    resultPanel_->addChild(Menu::createWithItems({rewardButton_}), kZButtonBase);
    Vec2 iconAt(w_ - 280 * s_, top_ - 100 * s_);
    rewardIcon_ = UtilitiesObject::createResizeSprite("result_reward_icon.png", 200 * s_, 200 * s_);
    rewardIcon_->setName("rewardIcon");
    rewardDoneIcon_ = UtilitiesObject::createResizeSprite("result_reward_done_icon.png", 200 * s_, 200 * s_);
    rewardDoneIcon_->setName("rewardDone");
    for (Sprite* icon : {rewardIcon_, rewardDoneIcon_}) {
        icon->setPosition(iconAt);
        resultPanel_->addChild(icon, kZButtonFace);
    }
    char amount[16];
    std::snprintf(amount, sizeof amount, "+%d", rewardAmount_);
    // The box is narrower than the button but centred on it, and the text is set to the right, so
    // the amount ends short of the button's edge. The same label later carries the countdown.
    rewardAmountLabel_ =
        addLabel(resultPanel_, amount, UtilitiesView::getNumberFont(), 54, {380 * golden::kMajor, 200}, at,
                 UtilitiesColor::textW(), kZButtonFace, "rewardAmount");
    rewardAmountLabel_->setHorizontalAlignment(TextHAlignment::RIGHT);
    UtilitiesView::outlineLetters(rewardAmountLabel_, kRewardTextRing);
    rewardNote_ = addLabel(resultPanel_, formatLocalized("MenuRankRewardCoin", rewardAmount_),
                           UtilitiesView::getCustomFont(), 48, rewardNoteBox(), rewardNoteCentre(),
                           UtilitiesColor::textB(), kZButtonFace, "rewardNote");
    rewardNote_->setShrinkToFit(kSmallestRewardNote * s_);
    rewardNote_->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
    for (Node* node : {static_cast<Node*>(rewardButton_), static_cast<Node*>(rewardIcon_),
                       static_cast<Node*>(rewardDoneIcon_), static_cast<Node*>(rewardAmountLabel_),
                       static_cast<Node*>(rewardNote_)}) {
        node->setVisible(false);
        node->setOpacity(0);
    }
}

namespace {

// Adjusts a colour until it reads on white at the given contrast ratio, as the halo and not the
// sky is what borders the letters.
Color3B onHalo(Color3B colour, double ratio = kOnHalo) {
    return UtilitiesColor::readableOn(colour, Color3B::WHITE, ratio);
}

}  // namespace

// Stacks title, number and points 120 units apart around the chart's centre. They start
// transparent, and polygonLabelAnime() raises them to an opacity of 192.
void ResultScene::addPanelTexts() {
    const std::string custom = UtilitiesView::getCustomFont();
    ageTitle_ = addLabel(resultPanel_, evaluation_.getResultAgeTitle(), custom, 64, {640, 96},
                         chartCenter_ + Vec2(0, 120 * s_), onHalo(UtilitiesColor::pink_normal()),
                         kZPanelTitle, "ageTitle");
    ageNumber_ =
        addLabel(resultPanel_, evaluation_.getResultAgeNumber(), custom, 128, {640, 144}, chartCenter_,
                 onHalo(UtilitiesColor::succrss(), kNumberOnHalo), kZPanelNumber, "ageNumber");
    const std::string points = evaluation_.getResultAgePoint();
    agePoint_ = addLabel(resultPanel_, points, UtilitiesView::getNumberFontFor(points), 80, {640, 96},
                         chartCenter_ - Vec2(0, 120 * s_), onHalo(UtilitiesColor::pink_normal()),
                         kZPanelPoints, "agePoint");
    // Over the chart and whatever sky shows through it, each reads in a white halo.
    for (Label* label : {ageTitle_, ageNumber_, agePoint_}) {
        UtilitiesView::ringLetters(label, Color4B(Color3B::WHITE, 255));
        label->setOpacity(0);
    }
}

void ResultScene::addHistoryPanel() {
    historyPanel_ = Node::create();
    historyPanel_->setContentSize({w_, h_});
    historyPanel_->setName("historyPanel");
    historyPanel_->setVisible(false);
    addChild(historyPanel_, kZPanel);
}

// Builds all seven lists on the first visit to a history tab, so a player who stays on the result
// tab never pays for the queries. Later calls return at once.
void ResultScene::buildHistoryLists() {
    // The first list stands for all of them, since they are created together in one pass.
    if (lists_[0]) return;
    SqlMgr* db = SqlMgr::getInstance();
    db->openSql();  // after the commit of the run recorded at the start, which it waits for
    for (int id = 0; id <= kGames; ++id) {
        // A game whose long trim may still be running shows the rows that trim keeps.
        auto records = id == longTrimGame_ ? db->selectDataByGameId(id, RunRecorder::kHistoryRows)
                                           : db->selectDataByGameId(id);
        // Created unfilled; setButtonClicked() calls fill() on the list it is about to show.
        lists_[id] = ResultHistoryList::create(std::move(records), id, w_, top_, free_ - 16 * s_, s_);
        lists_[id]->setName("history" + std::to_string(id));
        historyPanel_->addChild(lists_[id], kZList);
    }
    db->closeSql();
}

void ResultScene::registerBackKey() {
    backkey::listen(this, [this](KeyCode code, Event* event) { onKeyReleased(code, event); });
}

// ---- Tabs and navigation ----

void ResultScene::setButtonClicked(int tag) {
    // Limits the tag to the existing tabs, which keeps the accesses to tabs_ and lists_ below in
    // range.
    currentTab_ = std::clamp(tag, 0, kResultTab);
    if (currentTab_ == kResultTab)
        title_->setString(fromResult_ ? LocalizedString("MenuRankLast", "MenuRankLast")
                                      : LocalizedString("MenuRankThis", "MenuRankThis"));
    else
        title_->setString(getButtonText(currentTab_));
    titleAnime();
    for (int i = 0; i < kTabs; ++i) {
        tabs_[i].colored->setVisible(i == currentTab_);
        tabs_[i].gray->setVisible(i != currentTab_);
    }
    resultPanel_->setVisible(currentTab_ == kResultTab);
    historyPanel_->setVisible(currentTab_ != kResultTab);
    // Leaves before the lists are touched, as they may not exist yet and the result tab has none.
    if (currentTab_ == kResultTab) return;
    buildHistoryLists();
    for (int id = 0; id <= kGames; ++id) lists_[id]->setVisible(id == currentTab_);
    lists_[currentTab_]->fill();
}

// Fades the title in while it grows, then lets it settle to normal size, 0.25 seconds in all.
void ResultScene::titleAnime() {
    // Tabs can be pressed faster than the animation runs. Stopping it and resetting scale and
    // opacity keeps a half-finished run from mixing with the new one.
    title_->stopAllActions();
    title_->setScale(1.f);
    title_->setOpacity(0);
    title_->runAction(Sequence::create(
        EaseIn::create(
            Spawn::create(ScaleTo::create(kTitleStep, golden::kLong, 1.f), FadeTo::create(kTitleStep, 255)),
            kEaseRate),
        EaseOut::create(ScaleTo::create(kTitleStep, 1.f), kEaseRate)));
}

void ResultScene::pushMenuButtonCallback(Ref* sender) {
    if (auto* node = dynamic_cast<Node*>(sender)) setButtonClicked(node->getTag());
}

void ResultScene::pushMenuCloseCallback(Ref*) {
    ScreenCatalog::open(ScreenId::MainMenu);
}

void ResultScene::onKeyReleased(KeyCode code, Event*) {
    if (backkey::isBack(code)) pushMenuCloseCallback(nullptr);
}

void ResultScene::pushMenuStarCallback(Ref*) {
    Label* hint = UtilitiesObject::getInfoView(LocalizedString("MenuRankStarHint", "MenuRankStarHint"),
                                               960 * s_, 80 * s_, w_ - 480 * s_ - 80 * kTimeUnit * s_,
                                               starButtonAt_.y - 120 * s_, TextHAlignment::RIGHT);
    hint->setName("starHint");
    addChild(hint, kZHint);
    UtilitiesObject::showInfoView(hint);
}

// Stores what to replay before opening the game: 0 for all games, which begins with game 1, or the
// first played game's number. A run of game 3 alone stores 3 and opens game 3. The next result
// screen reads the same key as its scene tag.
void ResultScene::pushMenuReplayCallback(Ref*) {
    int game = evaluation_.isAllScore() ? 0 : evaluation_.firstPlayedGame();
    SaveData::saveInt(savekey::kSceneTag, game);
    ScreenCatalog::open(ScreenCatalog::game(game == 0 ? 1 : game));
}

// ---- Entrance: stars and the chart ----

void ResultScene::onEnterTransitionDidFinish() {
    // Starts the entrance only now, so that none of it is lost during the transition. The chart's
    // clock and the reward button's delay both count from this moment.
    Layer::onEnterTransitionDidFinish();
    chart_->playTitleAnime();
    starAnime();
    // With no reward offered, the promotion feed's button takes this place after a run.
    if (!showRewardStarButtonAnime() && !fromResult_) {
        ResultPromotion* promotion = ResultPromotion::create(top_);
        resultPanel_->addChild(promotion, kZPromotion);
        promotion->httpRequestApp2App();
    }
}

// Starts update(), fades in all the bases and drops the earned stars into place one after another.
// stars() has to stay within the five places, as it indexes starIcons_.
void ResultScene::starAnime() {
    scheduleUpdate();
    for (Sprite* base : starBases_) {
        base->setVisible(true);
        base->setOpacity(0);
        base->runAction(FadeTo::create(0.25f, 255));
    }
    for (int i = 0; i < evaluation_.stars(); ++i) {
        Sprite* icon = starIcons_[i];
        Vec2 place = starPlace(i);
        icon->setVisible(true);
        icon->setOpacity(0);
        icon->setScale(2.f);
        // Begins 40 units higher and spread outwards at double size, so the row closes in as it
        // lands: place 0 starts 80 units to the left, place 2 straight above its spot.
        icon->setPosition(place + Vec2(40 * s_ * static_cast<float>(i - 2), 40 * s_));
        icon->runAction(Sequence::create(DelayTime::create(kTimeUnit * static_cast<float>(i + 1)),
                                         EaseOut::create(Spawn::create(FadeTo::create(golden::kMinor, 255),
                                                                       ScaleTo::create(golden::kMinor, 1.f),
                                                                       MoveTo::create(golden::kMinor, place)),
                                                         kEaseRate),
                                         CallFunc::create([this, i] { showResultStarAnime(i); })));
    }
}

void ResultScene::playStarSound() const {
    UtilitiesFunc::playSe(kStarSound, playSe_);
}

// Runs when star number place has landed. Sound is kept to the result tab, since the actions go on
// while a history tab covers the panel. A reopened result sends no star to the counter, because
// its stars were counted when the run was recorded.
void ResultScene::showResultStarAnime(int place) {
    if (currentTab_ == kResultTab) playStarSound();
    if (ParticleSystem* burst = UtilitiesView::particlePlayAllStar(starPlace(place)))
        resultPanel_->addChild(burst, kZFlying);
    if (!fromResult_) showStarsAnime01(starPlace(place), 0);
}

// Sends a copy of the star from its place to the counter after delay seconds, leaving the star in
// the row untouched. Run stars and reward stars both come through here. The copy is transparent
// until the delay is over.
void ResultScene::showStarsAnime01(Vec2 from, float delay) {
    Sprite* star = UtilitiesObject::createResizeSprite(kStarIcon, 200 * s_, 200 * s_);
    star->setPosition(from);
    star->setOpacity(0);
    star->setScale(golden::kLong);
    star->setName("flyingStar");
    resultPanel_->addChild(star, kZFlying);
    Vec2 to = starButtonAt_;
    // A random middle point inside the rectangle between start and goal, so each star takes its
    // own curve without straying outside it.
    Vec2 bend(UtilitiesFunc::fRandom(std::min(from.x, to.x), std::max(from.x, to.x)),
              UtilitiesFunc::fRandom(std::min(from.y, to.y), std::max(from.y, to.y)));
    // One second per screen width of the design.
    float seconds = from.distance(to) / s_ / 1280.f;
    float turn = seconds * kTimeUnit;
    star->runAction(Sequence::create(
        DelayTime::create(delay),
        Spawn::create(BezierTo::create(seconds, {from, bend, to}), RotateTo::create(turn, 360.f),
                      ScaleTo::create(turn, 1.f), FadeTo::create(turn, 255)),
        CallFunc::create([this, star] { showStarsAnime02(star); })));
}

// Called on arrival: the copy shrinks, fades and removes itself, while the counter goes up at
// once. Only the number shown changes here; the stored balance is written elsewhere, so leaving
// the screen in mid-flight loses no stars.
void ResultScene::showStarsAnime02(Node* star) {
    star->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.25f, 0.1f), FadeTo::create(0.25f, 0)),
                                     RemoveSelf::create(true)));
    ++allStars_;
    starCounter_->setString(std::to_string(allStars_));
    UtilitiesView::popupOnAnime(starCounter_);
}

// Grows all values at one common speed and stops each at its own final value. When the common
// growth is at 0.4, a game with 0.7 is drawn at 0.4 and one with 0.3 already at 0.3.
void ResultScene::update(float dt) {
    chartClock_ += dt;
    if (chartClock_ >= chartDuration_) {
        finishChart();
        return;
    }
    // Zero-filled, so vertices beyond the six games, if the chart has more, stay at its centre.
    std::array<float, ResultRadarChart::kVertices> fractions{};
    float grown = chartClock_ / ResultRadarChart::kFullGrowthSeconds;
    for (int i = 0; i < kGames; ++i) fractions[i] = std::min(evaluation_.radius(i), grown);
    chart_->drawValues(fractions);
}

void ResultScene::finishChart() {
    // Ends the updates first, so the texts, the replay button and the prompt are started just
    // once.
    unscheduleUpdate();
    // A strong game in a weak run can still be growing when the stars' time is up: show every value in full.
    std::array<float, ResultRadarChart::kVertices> fractions{};
    for (int i = 0; i < kGames; ++i) fractions[i] = evaluation_.radius(i);
    chart_->drawValues(fractions);
    polygonLabelAnime(ageTitle_, 0.f);
    polygonLabelAnime(ageNumber_, golden::kMinor);
    polygonLabelAnime(agePoint_, 0.764f);
    // Without a score there is no game to replay, so the group stays hidden.
    if (!evaluation_.isNoneScore()) replayAnime(0.764f);
    showRateDialogCheck(kRateDialogDelay);
}

// Pops a text in after the delay: it grows and fades in together, then shrinks back to normal
// size. The opacity ends at 192, which lets the chart show through.
void ResultScene::polygonLabelAnime(Node* label, float delay) {
    label->setScale(1.f);
    label->setOpacity(0);
    label->runAction(Sequence::create(
        DelayTime::create(delay),
        EaseOut::create(
            Spawn::create(ScaleTo::create(kPopStep, golden::kLong), FadeTo::create(kPopStep, 192)),
            kEaseRate),
        EaseIn::create(Spawn::create(ScaleTo::create(kPopStep, 1.f), FadeTo::create(kPopStep, 192)),
                       kEaseRate)));
}

void ResultScene::replayAnime(float delay) {
    UtilitiesView::showView(replayButton_, 255, 0.25f, delay, 0, 0);
    UtilitiesView::showView(replayText_, 255, 0.25f, delay, 0, 0);
    // The caption comes down into its place from a quarter of its height above.
    UtilitiesView::showView(replayCaption_, 255, 0.25f, delay + 0.25f, 0,
                            replayCaption_->getContentSize().height / 4);
}

// ---- Reward stars ----

bool ResultScene::showRewardStarButtonAnime() {
    // Offers the reward only after a new run, when the waiting time allows it and a video is
    // ready. The result tells the caller whether the place is taken, so the promotion can use it
    // otherwise.
    if (fromResult_ || !UtilitiesFunc::checkRewardStarTime() ||
        !NativeController::getAdmobRewardVideoRecived())
        return false;
    // The same sum as chartDuration_, so the offer appears as the chart finishes. The done icon is
    // left out of the loop and stays hidden until the payout.
    float chartEnd = kTimeUnit * static_cast<float>(evaluation_.stars() + 2);
    for (Node* node : {static_cast<Node*>(rewardButton_), static_cast<Node*>(rewardIcon_),
                       static_cast<Node*>(rewardAmountLabel_), static_cast<Node*>(rewardNote_)})
        node->runAction(
            Sequence::create(DelayTime::create(chartEnd), Show::create(), FadeTo::create(kRewardFade, 255)));
    return true;
}

// The button stays visible under the countdown after the payout; the zero amount is what stops it
// from opening another video.
void ResultScene::pushMenuRewardCallback(Ref*) {
    if (rewardAmount_ != 0) NativeController::showAdmobRewardVideo();
}

// Only notes that the reward is due. The payout waits for the video to close, so its animation is
// not played behind the video.
void ResultScene::setGetRewardStarAnime() {
    rewardEarned_ = true;
}

// Pays out once the video has closed, then turns the offer into a countdown. The balance is stored
// before the first star flies, so the animation decides nothing about what the player owns.
void ResultScene::showGetRewardStarAnime() {
    // A video closed without a reward earned changes nothing and leaves the offer open, and a
    // second close event after the payout finds the amount at zero.
    if (!rewardEarned_ || rewardAmount_ == 0) return;
    rewardEarned_ = false;
    // Added to the stored balance, which already holds this run's stars even while some are still in flight.
    SaveData::saveInt(savekey::kAllStars, SaveData::loadInt(savekey::kAllStars) + rewardAmount_);
    SaveData::saveFloat(savekey::kRewardStarTime, static_cast<float>(UtilitiesFunc::getNowSecond()));
    playStarSound();
    // Goes round the five star places with 0.05 seconds between stars: star 7 leaves place 2 after
    // 0.35 seconds.
    for (int i = 0; i < rewardAmount_; ++i)
        showStarsAnime01(starPlace(i % kStarPlaces), kRewardStarStagger * static_cast<float>(i));
    // Cleared only after the balance and the loop have used it.
    rewardAmount_ = 0;
    rewardIcon_->setVisible(false);
    rewardNote_->setVisible(false);
    rewardDoneIcon_->setVisible(true);
    // addRewardGroup() made the icon transparent as well as hidden, so making it visible is not
    // enough.
    rewardDoneIcon_->setOpacity(255);
    placeCountdownBesideIcon();
    countdown_ = kRewardCountdown;
    showGetRewardCountdownAnime();
    UtilitiesFunc::cancelRewardStarNotification();
    UtilitiesFunc::setRewardStarNotification(SaveData::loadInt(savekey::kOptionAlarm) + 1);
}

// Moves the amount label into the room right of the done icon. That leaves 172 - 24 = 148 design
// units, too little for the countdown at full size, so the label may shrink down to 26.
void ResultScene::placeCountdownBesideIcon() {
    float right = w_ - kRewardEdgeInset * s_, left = w_ - (kRewardIconRight - kRewardGap) * s_;
    rewardAmountLabel_->setDimensions(right - left, rewardAmountLabel_->getDimensions().height);
    rewardAmountLabel_->setShrinkToFit(kSmallestCountdown * s_);
    rewardAmountLabel_->setPositionX((left + right) / 2);
}

// Shows the current second, counts down and schedules itself again a second later. At 0 it shows
// 00:00:00 and schedules nothing more.
void ResultScene::showGetRewardCountdownAnime() {
    rewardAmountLabel_->setString(formatRewardTimer(countdown_));
    if (countdown_ < 1) return;
    --countdown_;
    scheduleOnce([this](float) { showGetRewardCountdownAnime(); }, 1.f, "rewardCountdown");
}

// Splits seconds into two-digit hours, minutes and seconds: 3725 gives 1 hour, 125 left over for 2
// minutes, and 5 seconds, so 01:02:05.
std::string ResultScene::formatRewardTimer(int seconds) {
    return formatText("%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

// ---- Rating prompt and sharing ----

bool ResultScene::checkRateDialog(bool fromResult, bool versionRated, int clearCount) {
    // Asks after every seventh clear of a new run while this version is not marked as rated: a
    // count of 14 qualifies, 15 does not. Taking everything as arguments keeps the rule
    // independent of the screen and the saved data.
    return !fromResult && !versionRated && clearCount % 7 == 0;
}

// Reads the saved rating mark on each call, so a tap on the rate button before the delay is
// planned also cancels the prompt.
bool ResultScene::checkRateDialog() const {
    return checkRateDialog(fromResult_, UtilitiesFunc::checkSaveRate(), clearCount_);
}

void ResultScene::showRateDialogCheck(float delay) {
    if (!checkRateDialog()) return;
    scheduleOnce([this](float) { showRateDialog(true); }, delay, "rateDialog");
}

void ResultScene::showRateDialog(bool show) {
    rateDialog_->show(show);
}

// Only hides the prompt and stores nothing, so it can come up again at a later seventh clear.
void ResultScene::pushMenuRateDialogLateButtonCallback(Ref*) {
    showRateDialog(false);
}

// Marks the running version as the rated one without opening the store; funButtonShareRate() does
// both.
void ResultScene::pushMenuRateDialogVersionButtonCallback(Ref*) {
    showRateDialog(false);
    SaveData::saveString(savekey::kRateVersion, SaveData::loadString(savekey::kThisVersion));
}

// Hides the prompt, which may or may not be open, and stores the mark before handing over to the
// store, so the mark does not depend on the player coming back.
void ResultScene::funButtonShareRate() {
    showRateDialog(false);
    SaveData::saveString(savekey::kRateVersion, SaveData::loadString(savekey::kThisVersion));
    NativeController::openStoreRate();
}

// Uses the message read in recordRun(), so sharing does not have to open the database again.
void ResultScene::funButtonShareDialog() {
    share::shareScreenWith(shareMessage_);
}

void ResultScene::pushMenuShareButtonCallback(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    if (node->getTag() == kShareDialogTag)
        funButtonShareDialog();
    else if (node->getTag() == kShareRateTag)
        funButtonShareRate();
}
