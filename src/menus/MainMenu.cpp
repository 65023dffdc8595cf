/*
 * Builds the home screen from the settings store and turns taps on it into saved settings, screen
 * changes and calls to the host. init copies the store into members first, because the builders
 * that follow take their sizes, texts and badge count from them. The option buttons are created
 * fully clear and the hub strip is parked above the screen; onEnterTransitionDidFinish then
 * reveals them and applies the sound and vibration states. exitDialogShown_ is the shared gate:
 * the callbacks of the mode, option and strip buttons return at once while it is set, and the
 * dialog's own buttons do not test it. Lengths are written in design units and multiplied by s_.
 */
#include "menus/MainMenu.h"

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
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "hub/VantuUtilities.h"
#include "ui/BackKey.h"
#include "ui/Golden.h"
#include "ui/ShareScreen.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

constexpr float kEaseRate = 2.f;
// Design units. Two columns 310 either side of the centre leave 2 * 310 - 580 = 40 between
// buttons, the same gap as 260 - 220 between rows, so change these values together.
constexpr float kButtonWidth = 580, kButtonHeight = 220, kRowPitch = 260, kColumnOffset = 310;
constexpr float kOptionSize = 144;
constexpr float kBadgeSize = 64;
constexpr float kOptionFade = 0.2f;
constexpr float kDialogStep = 0.125f;
// The dialog's resting opacity: the opening motion ends on it and the closing motion starts from
// it.
constexpr uint8_t kDialogOpacity = 240;
constexpr const char* kLeaderboardId = "kavo_leaderboard_point";
constexpr const char* kMenuMusic = "bgm_back_00.mp3";

// One row per mode button: the image file and the localization key of its label.
struct ButtonSpec {
    const char* image;
    const char* text;
};

// Index = scene tag.
constexpr ButtonSpec kModeButtons[] = {
    {"main_btn_rainbow.png", "MenuAll"}, {"main_btn_red.png", "Menu01"},    {"main_btn_orange.png", "Menu02"},
    {"main_btn_yellow.png", "Menu03"},   {"main_btn_green.png", "Menu04"},  {"main_btn_blue.png", "Menu05"},
    {"main_btn_purple.png", "Menu06"},   {"main_btn_pink.png", "MenuRank"},
};

Label* customLabel(const std::string& text, float fontSize, Size box, TextHAlignment hAlign) {
    Label* label = Label::createWithTTF(text, UtilitiesView::getCustomFont(), fontSize, box, hAlign,
                                        TextVAlignment::CENTER);
    label->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    return label;
}

/// Waits `delay`, then fades to full opacity with the options' ease.
void fadeInAfter(Node* node, float delay) {
    // Resets the node first, so the fade starts from clear whatever state the node was left in.
    node->setScale(1);
    node->setOpacity(0);
    node->runAction(Sequence::create(DelayTime::create(delay),
                                     EaseIn::create(FadeTo::create(kOptionFade, 255), kEaseRate)));
}

/// The screen that a mode button's scene tag opens.
ScreenId screenOfTag(int tag) {
    // Tag 0 and tag 1 both open game 1. What tells the all-games run from the single game is the
    // scene tag, which pushMenuButtonCallback saves before opening.
    if (tag == MainMenu::kLastSceneTag) return ScreenId::Result;
    return ScreenCatalog::game(tag == 0 ? 1 : tag);
}

}  // namespace

Scene* MainMenu::createScene() {
    return buildScreenScene<MainMenu>();
}

// A tag outside the table falls back to its last entry, so kModeButtons must keep exactly
// kLastSceneTag + 1 rows in tag order.
std::string MainMenu::getButtonPng(int tag) {
    return kModeButtons[(tag >= 0 && tag <= kLastSceneTag) ? tag : kLastSceneTag].image;
}

std::string MainMenu::getButtonText(int tag) {
    // The title rule of every button text: 1-6 the games, 7 the results, anything else the all-games run.
    return kModeButtons[(tag >= 1 && tag <= kLastSceneTag) ? tag : 0].text;
}

// Nothing is counted up to 6 clears. After that each full 100 stars adds one, a missing rating
// adds one, and new hub titles add one however many there are: 250 stars, unrated, 3 new titles
// give 2 + 1 + 1 = 4.
int MainMenu::badgeCount(int clearCount, int allStars, bool rated, int newVantuGames) {
    if (clearCount <= 6) return 0;
    return allStars / 100 + (rated ? 0 : 1) + (newVantuGames > 0 ? 1 : 0);
}

// The order matters: loadState supplies the size and scale for all builders and the reminder value
// for the dialog, and buildBadge reads the position of help_, which buildOptionButtons creates.
bool MainMenu::init() {
    if (!Layer::init()) return false;
    loadState();
    addChild(UtilitiesObject::getBackgroundSprite(size_.width, size_.height), kZBackground);
    buildModeButtons();
    addVantuButtonView(kVantuButtonTag);
    buildOptionButtons();
    buildBadge();
    addAndroidExitView();
    registerBackKey();
    return true;
}

void MainMenu::loadState() {
    size_ = Director::getInstance()->getVisibleSize();
    s_ = UtilitiesView::fitSize1280(1);
    bannerShown_ = true;
    musicOn_ = SaveData::loadBool(savekey::kPlayBgm);
    effectsOn_ = SaveData::loadBool(savekey::kPlaySe);
    vibrationOn_ = SaveData::loadInt(savekey::kPlayVib) != 0;
    alarmDays_ = SaveData::loadInt(savekey::kOptionAlarm);
    shareText_ = UtilitiesFunc::getGameShareMessage();
    exitDialogShown_ = false;
    vantuStage_ = SaveData::loadInt(savekey::kVantuCurrentStage);
    clearCount_ = SaveData::loadInt(savekey::kGameClearCount);
    // The hub titles are counted only above 6 clears, since badgeCount returns 0 below that and
    // would ignore the number.
    badge_ = badgeCount(clearCount_, SaveData::loadInt(savekey::kAllStars), UtilitiesFunc::checkSaveRate(),
                        clearCount_ > 6 ? VantuUtilities::countNewVantuGame() : 0);
    rewardDue_ = UtilitiesFunc::checkRewardStarTime();
    rewardVideoReady_ = NativeController::getAdmobRewardVideoRecived();
    // Asks for a reward video only when the reward is due and none is ready, so a menu opened with
    // no reward due requests nothing.
    if (rewardDue_ && !rewardVideoReady_) NativeController::loadAdmobRewardVideo();
}

// ---- Mode buttons ----

void MainMenu::buildModeButtons() {
    // The strip at the bottom taken by the banner and the phone's inset is left out, and the five
    // rows are centred in the rest. With height 2560, bottom 160 and s_ 1, yc is 1360 and the rows
    // lie at 1880, 1620, 1360, 1100 and 840.
    float bottom = UtilitiesView::bannerAdHeight(bannerShown_) + UtilitiesView::iPhoneX_bottom_height();
    float x0 = size_.width / 2;
    float yc = (size_.height - bottom) / 2 + bottom;
    float left = x0 - kColumnOffset * s_, right = x0 + kColumnOffset * s_, pitch = kRowPitch * s_;
    addButtonView(0, x0, yc + 2 * pitch);
    addButtonView(1, left, yc + pitch);
    addButtonView(2, right, yc + pitch);
    addButtonView(3, left, yc);
    addButtonView(4, right, yc);
    addButtonView(5, left, yc - pitch);
    addButtonView(6, right, yc - pitch);
    addButtonView(7, x0, yc - 2 * pitch);
}

void MainMenu::addButtonView(int tag, float x, float y) {
    MenuItem* button =
        UtilitiesObject::createMenuItemSprite(getButtonPng(tag), kButtonWidth * s_, kButtonHeight * s_,
                                              [this](Ref* sender) { pushMenuButtonCallback(sender); });
    // pushMenuButtonCallback reads this tag back to decide which screen to open.
    button->setTag(tag);
    button->setName("mode");
    button->setPosition(x, y);
    addChild(Menu::createWithItems({button}), kZButton);

    std::string key = getButtonText(tag);
    Label* label = customLabel(LocalizedString(key.c_str(), key.c_str()), kButtonHeight * golden::kMinor * s_,
                               {kButtonWidth * s_, kButtonHeight * s_}, TextHAlignment::CENTER);
    // The label is a sibling of the button, not its child, so moving a mode button means moving
    // both.
    label->setPosition(x, y);
    label->setName("modeLabel");
    addChild(label, kZLabel);
}

void MainMenu::pushMenuButtonCallback(Ref* sender) {
    if (exitDialogShown_ || !sender) return;
    int tag = static_cast<Node*>(sender)->getTag();
    // Saved before the screen opens, so the store already holds the new tag when that screen is
    // built.
    SaveData::saveInt(savekey::kSceneTag, tag);
    if (tag >= 0 && tag <= kLastSceneTag) ScreenCatalog::open(screenOfTag(tag));
}

// ---- Option buttons and badge ----

float MainMenu::optionLineY() const {
    // Centre line of the option buttons: a margin of 32 plus 72, half of kOptionSize, above the
    // banner and the inset. A new button size needs a new 72 here.
    return UtilitiesView::bannerAdHeight(bannerShown_) + UtilitiesView::iPhoneX_bottom_height() +
           (32 + 72) * s_;
}

// Shared by all option buttons; the member pointer lets each one name its own callback.
MenuItem* MainMenu::addOptionButton(const std::string& image, float x, const std::string& name,
                                    void (MainMenu::*callback)(Ref*)) {
    MenuItem* button =
        UtilitiesObject::createMenuItemSprite(image, kOptionSize * s_, kOptionSize * s_,
                                              [this, callback](Ref* sender) { (this->*callback)(sender); });
    button->setPosition(x, optionLineY());
    // Stays clear until fadeInOptions runs after the scene transition.
    button->setOpacity(0);
    button->setName(name);
    addChild(Menu::createWithItems({button}), kZOption);
    return button;
}

void MainMenu::buildOptionButtons() {
    // Centres start at 104 (margin 32 + half of 144) and step by 176 (144 + a gap of 32), counted
    // from the left edge for share, rank and rate and from the right edge for sound, vibration and
    // help.
    float w = size_.width;
    share_ = addOptionButton("menu_btn_share.png", 104 * s_, "optionShare",
                             &MainMenu::pushMenuOptionShareCallback);
    rank_ =
        addOptionButton("menu_btn_rank.png", 280 * s_, "optionRank", &MainMenu::pushMenuOptionRankCallback);
    rate_ =
        addOptionButton("menu_btn_rate.png", 456 * s_, "optionRate", &MainMenu::pushMenuOptionRateCallback);
    // The on and off buttons share one place and one callback. Both count as visible until
    // setSound picks one, which goes unseen because both are still clear.
    soundOn_ = addOptionButton("menu_btn_sound_on.png", w - 104 * s_, "soundOn",
                               &MainMenu::pushMenuOptionSoundCallback);
    soundOff_ = addOptionButton("menu_btn_sound_off.png", w - 104 * s_, "soundOff",
                                &MainMenu::pushMenuOptionSoundCallback);
    vibOn_ =
        addOptionButton("menu_btn_vib_on.png", w - 280 * s_, "vibOn", &MainMenu::pushMenuOptionVibCallback);
    vibOff_ =
        addOptionButton("menu_btn_vib_off.png", w - 280 * s_, "vibOff", &MainMenu::pushMenuOptionVibCallback);
    help_ = addOptionButton("menu_btn_help.png", w - 456 * s_, "optionHelp",
                            &MainMenu::pushMenuOptionHelpCallback);
}

void MainMenu::buildBadge() {
    // Without a badge both badge pointers stay null, and fadeInOptions relies on that.
    if (badge_ <= 0) return;
    // Up and to the right of the help button's centre, so help_ must already exist and be placed.
    Vec2 at(help_->getPositionX() + kOptionSize * golden::kMinor * s_,
            optionLineY() + kOptionSize * golden::kMinor * s_);
    badgeImage_ = UtilitiesObject::createResizeSprite("badge.png", kBadgeSize * s_, kBadgeSize * s_);
    badgeImage_->setPosition(at);
    badgeImage_->setOpacity(0);
    badgeImage_->setName("badge");
    addChild(badgeImage_, kZOption);
    char count[16];
    std::snprintf(count, sizeof count, "%d", badge_);
    badgeNumber_ = Label::createWithTTF(count, UtilitiesView::getNumberFont(),
                                        kBadgeSize * golden::kMajor * s_, {kBadgeSize * s_, kBadgeSize * s_},
                                        TextHAlignment::CENTER, TextVAlignment::CENTER);
    badgeNumber_->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    badgeNumber_->setPosition(at);
    badgeNumber_->setOpacity(0);
    badgeNumber_->setName("badgeCount");
    addChild(badgeNumber_, kZOption);
}

void MainMenu::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    setSound(musicOn_);
    setVib(vibrationOn_);
    fadeInOptions();
    // The strip needs at least 11 clears, the same limit as MainHelp::kVantuClearCount, and a
    // featured stage that has not been dismissed.
    if (clearCount_ > 10 && vantuStage_ != VantuUtilities::kNoStage) buttonVantuAnime(true);
}

void MainMenu::fadeInOptions() {
    fadeInAfter(share_, 0);
    fadeInAfter(rank_, 0.1f);
    fadeInAfter(rate_, 0.2f);
    fadeInAfter(soundOn_, 0);
    fadeInAfter(soundOff_, 0);
    fadeInAfter(vibOn_, 0.1f);
    fadeInAfter(vibOff_, 0.1f);
    fadeInAfter(help_, 0.2f);
    // buildBadge sets image and number together, so testing the image covers both.
    if (badgeImage_) {
        fadeInAfter(badgeImage_, 0.2f);
        fadeInAfter(badgeNumber_, 0.2f);
    }
}

// Changes only what is seen and heard. Saving is left to the tap callback, so the screen's entry
// can call this with the loaded value.
void MainMenu::setSound(bool on) {
    soundOn_->setVisible(on);
    soundOff_->setVisible(!on);
    if (on) {
        UtilitiesFunc::playBgm(kMenuMusic, true);
    } else {
        UtilitiesFunc::stopBgm(true);
    }
}

void MainMenu::setVib(bool on) {
    // Swaps the buttons and nothing else; the host call sits in the tap callback, so entering the
    // menu does not trigger it.
    vibOn_->setVisible(on);
    vibOff_->setVisible(!on);
}

void MainMenu::pushMenuOptionSoundCallback(Ref*) {
    if (exitDialogShown_) return;
    bool on = !musicOn_;
    musicOn_ = on;
    // Effects take the new music value instead of being flipped themselves. If the store held
    // music on and effects off, the first tap turns both off, and they stay in step from then on.
    effectsOn_ = on;
    SaveData::saveBool(savekey::kPlayBgm, on);
    SaveData::saveBool(savekey::kPlaySe, on);
    setSound(on);
}

void MainMenu::pushMenuOptionVibCallback(Ref*) {
    if (exitDialogShown_) return;
    vibrationOn_ = !vibrationOn_;
    SaveData::saveBool(savekey::kPlayVib, vibrationOn_);
    setVib(vibrationOn_);
    NativeController::openDeviceVibration(vibrationOn_);
}

void MainMenu::pushMenuOptionRankCallback(Ref*) {
    if (!exitDialogShown_) NativeController::showLearderBoard(kLeaderboardId);
}

void MainMenu::pushMenuOptionHelpCallback(Ref*) {
    if (!exitDialogShown_) ScreenCatalog::open(ScreenId::Help);
}

void MainMenu::pushMenuOptionRateCallback(Ref*) {
    if (exitDialogShown_) return;
    // Recorded on the tap, before the store page opens; nothing here learns whether the player
    // really left a rating.
    SaveData::saveString(savekey::kRateVersion, SaveData::loadString(savekey::kThisVersion));
    NativeController::openStoreRate();
}

void MainMenu::pushMenuOptionShareCallback(Ref*) {
    if (exitDialogShown_) return;
    share::shareScreenWith(shareText_);
}

// ---- Hub strip ----

float MainMenu::vantuHeight() const {
    // vantuRestingY subtracts half of these heights, 100 and 88, so the two methods must change
    // together.
    return (UtilitiesView::isPhoneScale() ? 200 : 176) * s_;
}

// Centre of the strip when shown. On phone-scale screens the gap above it equals the side margin
// of the 1200-wide button: with width 1280 and s_ 1 the margin is 40, so the centre lies 140 below
// the top inset. Otherwise the strip touches the inset.
float MainMenu::vantuRestingY() const {
    float top = size_.height - UtilitiesView::iPhoneX_top_height();
    if (UtilitiesView::isPhoneScale()) return top - 100 * s_ - (size_.width - 1200 * s_) / 2;
    return top - 88 * s_;
}

void MainMenu::addVantuButtonView(int tag) {
    bool phone = UtilitiesView::isPhoneScale();
    float h = vantuHeight(), w = size_.width;
    // Parked with its centre a full strip height above the top edge, so its lower edge is still
    // half a height off screen.
    vantuStrip_ = UtilitiesObject::createColorRectSprite(UtilitiesColor::vantu_back_base(), w, h, w / 2,
                                                         size_.height + h);
    vantuStrip_->setOpacity(0);
    vantuStrip_->setCascadeOpacityEnabled(false);  // the strip itself stays clear; its children show
    vantuStrip_->setVisible(false);
    vantuStrip_->setName("vantuStrip");
    addChild(vantuStrip_, kZButton);

    MenuItem* button = UtilitiesObject::createMenuItemSprite(
        phone ? "game00_btn_vantu.png" : "game00_btn_vantu_176.png", 1200 * s_, h,
        [this](Ref* sender) { pushMenuVantuButtonCallback(sender); });
    button->setTag(tag);
    button->setName("vantuButton");
    button->setPosition(w / 2, h / 2);
    MenuItem* close = UtilitiesObject::createMenuItemSprite(
        phone ? "btn_close.png" : "vantu_button_close.png", h, h,
        [this](Ref* sender) { pushMenuVantuHideButtonCallback(sender); });
    close->setName("vantuClose");
    // Puts the square close button flush with the right end of the 1200-wide button: for h 200 and
    // s_ 1 its centre is 500 right of the middle and its edge 600. Positions here are relative to
    // the strip, so the children travel with it.
    close->setPosition(w / 2 + (1200 * s_ - h) / 2, h / 2);
    vantuStrip_->addChild(Menu::createWithItems({button, close}));

    Label* title = customLabel(LocalizedString("MenuVantuTitle", "MenuVantuTitle"), 220 * golden::kMinor * s_,
                               {1200 * s_, h}, TextHAlignment::CENTER);
    title->setPosition(w / 2, h / 2);
    title->setName("vantuTitle");
    vantuStrip_->addChild(title);
}

void MainMenu::buttonVantuAnime(bool show) {
    // d is the overshoot: the strip goes 20 design units below its resting place and then settles,
    // and on leaving it dips by the same amount before rising.
    float x = size_.width / 2, rest = vantuRestingY(), d = UtilitiesView::fitSizeReal1280(20);
    auto move = [x](float seconds, float y) {
        return EaseIn::create(MoveTo::create(seconds, {x, y}), kEaseRate);
    };
    // Ends a slide still under way; otherwise two moves would pull the strip to different places
    // when it is closed during its entrance.
    vantuStrip_->stopAllActions();
    if (show) {
        vantuStrip_->runAction(Sequence::create(DelayTime::create(0.025f), Show::create(),
                                                move(golden::kMinor, rest - d), move(0.2f, rest)));
    } else {
        // Ends at the height where addVantuButtonView parked the strip, so a later entrance starts
        // from the same place. Hide comes last, or the slide would not be seen.
        vantuStrip_->runAction(Sequence::create(
            move(0.2f, rest - d), move(golden::kMinor, size_.height + vantuHeight()), Hide::create()));
    }
}

void MainMenu::pushMenuVantuButtonCallback(Ref*) {
    if (!exitDialogShown_) VantuUtilities::gotoVantuGame(vantuStage_);
}

void MainMenu::pushMenuVantuHideButtonCallback(Ref*) {
    if (exitDialogShown_) return;
    // The dismissal is saved at once, so the next menu loads kNoStage and leaves the strip parked.
    vantuStage_ = VantuUtilities::kNoStage;
    SaveData::saveInt(savekey::kVantuCurrentStage, vantuStage_);
    buttonVantuAnime(false);
    showVantuHideInfo();
}

void MainMenu::showVantuHideInfo() {
    float x = size_.width / 2, y = vantuRestingY();
    Sprite* panel =
        UtilitiesObject::createColorRectSprite(UtilitiesColor::textB(), 1280 * s_, 100 * s_, x, y);
    panel->setName("vantuHideInfoPanel");
    addChild(panel, kZLabel);
    UtilitiesObject::showInfoView(panel, 128);
    // The text has the panel's position and z value, so it is added after the panel to lie on top
    // of it.
    Label* info = UtilitiesObject::getInfoView(LocalizedString("MenuVantuHideInfo", "MenuVantuHideInfo"),
                                               1280 * s_, 100 * s_, x, y, TextHAlignment::CENTER);
    info->setName("vantuHideInfo");
    addChild(info, kZLabel);
    UtilitiesObject::showInfoView(info);
}

// ---- Exit dialog ----

void MainMenu::addDialogButton(Node* root, const std::string& image, float height, Vec2 at,
                               const std::string& name, void (MainMenu::*callback)(Ref*)) {
    // The button becomes a child of the dialog, so it is shown, hidden and faded along with it.
    MenuItem* button = UtilitiesObject::createMenuItemSprite(
        image, 640 * s_, height * s_, [this, callback](Ref* sender) { (this->*callback)(sender); });
    button->setPosition(at);
    button->setName(name);
    root->addChild(Menu::createWithItems({button}));
}

void MainMenu::addAndroidExitView() {
    float cx = size_.width / 2, cy = size_.height / 2;
    // Covers the whole screen, centred, so its children can use the same coordinates as the layer.
    exitDialog_ = UtilitiesObject::createColorRectSprite(UtilitiesColor::background(), size_.width,
                                                         size_.height, cx, cy);
    exitDialog_->setOpacity(kDialogOpacity);
    // Needed so that the single opacity change in showExitDialog also fades the panel, labels and
    // buttons.
    exitDialog_->setCascadeOpacityEnabled(true);
    exitDialog_->setVisible(false);
    exitDialog_->setName("exitDialog");
    addChild(exitDialog_, kZExitDialog);

    Sprite* panel = UtilitiesObject::createResizeSprite("main_exit_base.png", 1024 * s_, 1024 * s_);
    panel->setPosition(cx, cy);
    exitDialog_->addChild(panel);

    Label* title = customLabel(LocalizedString("MenuExitTitle", "MenuExitTitle"), 200 * golden::kMinor * s_,
                               {1024 * s_, 200 * s_}, TextHAlignment::CENTER);
    // The title box is 200 high, so its top edge is at 412 + 100 = 512, the top of the 1024 panel.
    title->setPosition(cx, cy + 412 * s_);
    title->setName("exitTitle");
    exitDialog_->addChild(title);

    Vec2 alarmAt(cx, cy + 172 * s_);
    addDialogButton(exitDialog_, "main_btn_exit_alarm.png", 120, alarmAt, "exitAlarm",
                    &MainMenu::pushMenuExitAlarmCallback);
    // 90 percent of the button's width, centred and right-aligned, so the text ends 32 design
    // units inside the right edge of the 640-wide button.
    alarmLabel_ =
        customLabel("", 120 * golden::kMinor * s_, {640 * 0.9f * s_, 120 * s_}, TextHAlignment::RIGHT);
    alarmLabel_->setPosition(alarmAt);
    alarmLabel_->setName("alarmLabel");
    exitDialog_->addChild(alarmLabel_);
    // Fills the label created empty above; both the label and the loaded alarmDays_ must exist by
    // now.
    setAlarmLabel();

    struct Answer {
        const char* image;
        const char* text;
        float y;
        const char* name;
        void (MainMenu::*callback)(Ref*);
    };
    // With heights of 200, the offsets -68 and -328 leave 60 between the two answers.
    for (const Answer& answer : {Answer{"main_btn_exit_no.png", "MenuExitNo", cy - 68 * s_, "exitNo",
                                        &MainMenu::pushMenuExitNoCallback},
                                 Answer{"main_btn_exit_yes.png", "MenuExitYes", cy - 328 * s_, "exitYes",
                                        &MainMenu::pushMenuExitYesCallback}}) {
        addDialogButton(exitDialog_, answer.image, 200, {cx, answer.y}, answer.name, answer.callback);
        Label* label = customLabel(LocalizedString(answer.text, answer.text), 200 * 0.5f * s_,
                                   {640 * s_, 200 * s_}, TextHAlignment::CENTER);
        label->setPosition(cx, answer.y);
        label->setName("exitAnswer");
        exitDialog_->addChild(label);
    }
}

void MainMenu::showExitDialog(bool show) {
    // Set when the motion starts, not when it ends: the menu's buttons are blocked from the first
    // frame of opening and work again as soon as closing begins.
    exitDialogShown_ = show;
    // A motion still running would end in the other state (a late Hide after a quick reopen).
    exitDialog_->stopAllActions();
    // A stopped motion can leave the scale anywhere between 1 and 1.05, so each new one starts
    // from 1.
    exitDialog_->setScale(1);
    if (show) {
        // Opening takes two steps of 0.125 s: opacity 0, 120, 240 while the scale goes 1, 1.05, 1.
        // Closing runs the opacities backwards and hides the dialog only after the fade.
        exitDialog_->setOpacity(0);
        exitDialog_->runAction(Sequence::create(
            Show::create(),
            Spawn::create(ScaleTo::create(kDialogStep, 1.05f), FadeTo::create(kDialogStep, 120)),
            Spawn::create(ScaleTo::create(kDialogStep, 1.0f), FadeTo::create(kDialogStep, kDialogOpacity))));
    } else {
        exitDialog_->setOpacity(kDialogOpacity);
        exitDialog_->runAction(Sequence::create(
            Spawn::create(ScaleTo::create(kDialogStep, 1.05f), FadeTo::create(kDialogStep, 120)),
            Spawn::create(ScaleTo::create(kDialogStep, 1.0f), FadeTo::create(kDialogStep, 0)),
            Hide::create()));
    }
}

void MainMenu::registerBackKey() {
    backkey::listen(this, [this](KeyCode code, Event* event) { onKeyReleased(code, event); });
}

void MainMenu::onKeyReleased(KeyCode code, Event*) {
    // The sender is not used by the callback, so null will do.
    if (backkey::isBack(code)) pushMenuCloseCallback(nullptr);
}

void MainMenu::pushMenuCloseCallback(Ref*) {
    showExitDialog(!exitDialogShown_);
}

void MainMenu::pushMenuExitNoCallback(Ref*) {
    showExitDialog(false);
}

void MainMenu::pushMenuExitYesCallback(Ref*) {
    // Closes the dialog before asking the host to quit, so the flag does not stay set if the menu
    // lives on for a while.
    showExitDialog(false);
    NativeController::androidExit();
}

// ---- Reminder option ----

void MainMenu::pushMenuExitAlarmCallback(Ref*) {
    // Must come first: it changes and saves alarmDays_, from which the label text and the new
    // reminder plan are then made.
    clickAlarm();
    setAlarmLabel();
    setAlarmAnime();
    setAlarm();
}

void MainMenu::clickAlarm() {
    alarmDays_ = UtilitiesFunc::getNextAlarmOption(alarmDays_);
    SaveData::saveInt(savekey::kOptionAlarm, alarmDays_);
}

void MainMenu::setAlarmLabel() {
    alarmLabel_->setString(UtilitiesFunc::getAlarmOptionText(alarmDays_));
}

void MainMenu::setAlarmAnime() {
    // With quick taps an earlier fade may still be running; it is stopped so that two fades do not
    // drive the same opacity.
    alarmLabel_->stopAllActions();
    alarmLabel_->setScale(1);
    alarmLabel_->setOpacity(0);
    alarmLabel_->runAction(EaseIn::create(FadeTo::create(0.2f, 255), kEaseRate));
}

void MainMenu::setAlarm() {
    UtilitiesFunc::setAlarmNotification(alarmDays_);
}
