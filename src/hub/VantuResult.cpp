/*
 * Builds the layer that frames a puzzle: a title bar, corner labels for time and progress, and a
 * result view that stays hidden until the game ends. init lays out the nodes once; the setters
 * then change texts, pictures and stored values. setGame has to come first, since the tag it
 * stores selects the plays, the help page and the game to replay. At the end setGameStar supplies
 * the stars, then setGameOver records the play, refreshes the history rows and starts a timed
 * chain: cover and veil, stars, history, buttons.
 */
#include "hub/VantuResult.h"

#include <algorithm>
#include <cstdio>

#include "core/LocalizedString.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "hub/VantuDialog.h"
#include "hub/VantuUtilities.h"
#include "ui/Golden.h"
#include "ui/ShareScreen.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

// The board cover stays under the title bar (9 below 10), while the veil at 20 also lies over the
// bar and the corner labels. Heading and rows are children of the scroll view's inner container,
// so their values count only inside it.
constexpr int kZBoardCover = 9;
constexpr int kZTitle = 10;
constexpr int kZTime = 13;
constexpr int kZIndex = 14;
constexpr int kZBackground = 20;
constexpr int kZHistory = 21;
constexpr int kZHeading = 22;
constexpr int kZRows = 23;
constexpr int kZEmptyStar = 24;
constexpr int kZStar = 25;
constexpr int kZButtons = 27;
// The title bar is opaque and deep enough, and the corner numbers are not faded, so that white titles and
// dark numbers read over every background.
constexpr double kReadable = 3.6;
constexpr int kBackgroundOpacity = 224;
constexpr uint8_t kFaint = 128;
constexpr int kOpaque = 255;
// Lengths from here to kRowH are unscaled and get multiplied by s_ or u_ before use. The button
// font comes to 60.
constexpr float kTitleButton = 176;
constexpr float kCornerW = 512, kCornerH = 200, kCornerFont = 80;
constexpr float kButtonH = 240, kIconSize = 180, kButtonFont = 240 * 0.25f;
constexpr float kStarSize = 176;
constexpr float kRowH = 160;
// Seconds, the beat of the whole result: the delays and durations below are built from it, apart
// from the 0.1 second stagger of the history rows.
constexpr float kStep = 0.25f;
constexpr float kStarStartScale = golden::kLong;
constexpr float kStarPop = 1.05f;
constexpr float kSlide = 64;
constexpr const char* kStarSound = "se_star.mp3";
constexpr const char* kButtonSound = "se_vantu_touch_begin.wav";

Label* textLabel(const std::string& text, const std::string& font, float fontSize, Size box,
                 TextHAlignment hAlign, Color3B color) {
    Label* label = Label::createWithTTF(text, font, fontSize, box, hAlign, TextVAlignment::CENTER);
    label->setTextColor(Color4B(color, 255));
    return label;
}

std::string progressText(int done, int total) {
    // 32 bytes hold the longest case: two ints of 11 characters each, the 3 between them and the
    // end mark make 26.
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", done, total);
    return text;
}

// Sets both, so that a node made visible later still starts from opacity 0 and can fade in.
void hide(Node* node) {
    node->setVisible(false);
    node->setOpacity(0);
}

}  // namespace

VantuResult* VantuResult::create() {
    auto* layer = new VantuResult();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // From here the autorelease pool holds the first reference, so a caller has to add the layer
    // to a parent or retain it to keep it.
    layer->autorelease();
    return layer;
}

bool VantuResult::init() {
    if (!Layer::init()) return false;
    size_ = Director::getInstance()->getVisibleSize();
    setContentSize(size_);
    s_ = UtilitiesView::fitSizeReal1280(1);
    u_ = UtilitiesView::fitSize1280(1);
    t_ = UtilitiesView::isPhoneScale() ? UtilitiesView::gameTitleHeight()
                                       : UtilitiesView::gameVantuPadTitleHeight();
    // The bar's centre: with a height of 2000, a top inset of 100 and t_ = 200 it is 1800, so the
    // bar spans 1700 to 1900.
    titleY_ = size_.height - UtilitiesView::iPhoneX_top_height() - t_ / 2;
    bottom_ = UtilitiesView::iPhoneX_bottom_height() + UtilitiesView::bannerAdHeight(true);
    soundEnabled_ = SaveData::loadBool(savekey::kPlaySe);
    addTitleView();
    addResultView();
    return true;
}

// ---- Title bar ----

void VantuResult::addTitleView() {
    Sprite* bar = UtilitiesObject::createResizeSprite(
        UtilitiesColor::readableOn(UtilitiesColor::vantu_gray(), UtilitiesColor::vantu_text_white(),
                                   kReadable),
        size_.width, t_);
    bar->setPosition(size_.width / 2, titleY_);
    addChild(bar, kZTitle);

    MenuItem* close =
        UtilitiesObject::createMenuItemSprite("vantu_button_close.png", kTitleButton * s_, kTitleButton * s_,
                                              [this](Ref* sender) { pushMenuCloseCallback(sender); });
    close->setPosition(t_ / 2, titleY_);
    close->setName("vantuClose");
    MenuItem* help =
        UtilitiesObject::createMenuItemSprite("vantu_button_help.png", kTitleButton * s_, kTitleButton * s_,
                                              [this](Ref* sender) { pushMenuHelpCallback(sender); });
    help->setPosition(size_.width - t_ / 2, titleY_);
    help->setName("vantuHelp");
    addChild(Menu::createWithItems({close, help}), kZTitle);

    title_ = textLabel("", UtilitiesView::getCustomFont(), t_ / 2, {800 * s_, t_}, TextHAlignment::CENTER,
                       UtilitiesColor::vantu_text_white());
    title_->setPosition(size_.width / 2, titleY_);
    title_->setName("vantuTitle");
    addChild(title_, kZTitle);

    timeLabel_ = addCornerLabel(UtilitiesView::getFormatTime(0), kCornerW * golden::kMajor * u_,
                                TextHAlignment::LEFT, kZTime, "vantuTime");
    indexLabel_ = addCornerLabel(progressText(0, 0), size_.width - kCornerW * golden::kMajor * u_,
                                 TextHAlignment::RIGHT, kZIndex, "vantuIndex");
}

Label* VantuResult::addCornerLabel(const std::string& text, float x, TextHAlignment hAlign, int z,
                                   const std::string& name) {
    Label* label = textLabel(text, UtilitiesView::getNumberFont(), kCornerFont * u_,
                             {kCornerW * u_, kCornerH * u_}, hAlign, UtilitiesColor::vantu_text_dark());
    label->setPosition(x, titleY_ - (kCornerH * u_ + t_) / 2);
    label->setVisible(false);
    label->setName(name);
    addChild(label, z);
    return label;
}

void VantuResult::showLabelTime(bool show) {
    timeLabel_->setVisible(show);
}
void VantuResult::showLabelIndex(bool show) {
    indexLabel_->setVisible(show);
}
void VantuResult::setLabelTime(float seconds) {
    timeLabel_->setString(UtilitiesView::getFormatTime(seconds));
}

void VantuResult::setClearIndex(int total) {
    // Stored because setLabelIndex receives only the done count, so the total has to be set first:
    // setClearIndex(9) shows 0 / 9, then setLabelIndex(3) shows 3 / 9.
    total_ = total;
    indexLabel_->setString(progressText(0, total_));
}

void VantuResult::setLabelIndex(int done) {
    indexLabel_->setString(progressText(done, total_));
}
void VantuResult::setGameStar(int stars) {
    stars_ = stars;
}

// ---- Result view ----

void VantuResult::addResultView() {
    // The veil is light and not opaque, so a coloured board would show through it as a ghost behind the
    // history: the theme's picture covers the board first, and the veil lies over that alone.
    boardCover_ = UtilitiesObject::getBackgroundSprite(size_.width, size_.height);
    boardCover_->setName("vantuResultBoardCover");
    hide(boardCover_);
    addChild(boardCover_, kZBoardCover);

    Color4B base = UtilitiesColor::background01();
    background_ =
        UtilitiesObject::createResizeSprite(Color3B{base.r, base.g, base.b}, size_.width, size_.height);
    background_->setPosition(size_.width / 2, size_.height / 2);
    background_->setName("vantuResultBackground");
    hide(background_);
    addChild(background_, kZBackground);

    // A gap of 40 plus half the button height of 240. At scale 1 with bottom_ = 0 the lower
    // buttons are centred at 160 and the download button, one height and another gap higher, at
    // 440.
    float y1 = bottom_ + (40 + 120) * s_;
    back_ = addResultButton(kButtonBack, "vantu_result_button_520.png", 520, {300 * s_, y1},
                            "vantu_result_back.png", 160 * s_);
    addButtonLabel(back_, LocalizedString("VantuBack", "VantuBack"), 220, {350 * s_, y1});
    replay_ = addResultButton(kButtonReplay, "vantu_result_button_640.png", 640, {size_.width - 360 * s_, y1},
                              "vantu_result_replay.png", size_.width - 560 * s_);
    addButtonLabel(replay_, LocalizedString("VantuReplay", "VantuReplay"), 340, {size_.width - 310 * s_, y1});

    float y2 = y1 + (240 + 40) * s_;
    download_ = addResultButton(kButtonDownload, "vantu_result_button_1200.png", 1200, {size_.width / 2, y2},
                                "", size_.width / 2 - 480 * s_);
    // addResultButton puts the icon in the list first, so front() is that sprite whatever labels
    // follow. setGame later swaps its picture.
    downloadIcon_ = static_cast<Sprite*>(download_.decorations.front());
    float labelX = size_.width / 2 + 50 * s_;
    downloadName_ = addButtonLabel(download_, "", 900, {labelX, y2 + 45 * s_});
    downloadNote_ = addButtonLabel(download_, "", 900, {labelX, y2 - 45 * s_});
    // Stars first: addHistory measures its space from starPlaces_ and from the download button.
    addStars();
    addHistory();
}

// Creates a button with its icon as a sibling, not a child, so showButtonAnime has to fade the
// decorations on their own. The result buttons share one callback, which tells them apart by tag.
VantuResult::ButtonParts VantuResult::addResultButton(int tag, const char* image, float w, Vec2 at,
                                                      const char* icon, float iconX) {
    ButtonParts parts;
    parts.button = UtilitiesObject::createMenuItemSprite(
        image, w * s_, kButtonH * s_, [this](Ref* sender) { pushMenuVantuCallback(sender); });
    parts.button->setTag(tag);
    parts.button->setPosition(at);
    parts.button->setName("vantuResultButton");
    hide(parts.button);
    addChild(Menu::createWithItems({parts.button}), kZButtons);

    Sprite* iconSprite = UtilitiesObject::createResizeSprite(icon, kIconSize * s_, kIconSize * s_);
    iconSprite->setPosition(iconX, at.y);
    iconSprite->setName("vantuResultIcon");
    hide(iconSprite);
    addChild(iconSprite, kZButtons);
    parts.decorations.push_back(iconSprite);
    return parts;
}

// Takes the parts by reference because the label is appended to their decorations; added to a
// copy, it would be missed by showButtonAnime and stay hidden.
Label* VantuResult::addButtonLabel(ButtonParts& parts, const std::string& text, float boxW, Vec2 at) {
    Label* label =
        textLabel(text, UtilitiesView::getCustomFont(), kButtonFont * s_, {boxW * s_, kButtonH * s_},
                  TextHAlignment::CENTER, UtilitiesColor::vantu_text_dark());
    label->setPosition(at);
    label->setName("vantuResultLabel");
    hide(label);
    addChild(label, kZButtons);
    parts.decorations.push_back(label);
    return label;
}

void VantuResult::addStars() {
    float y = titleY_ - t_ / 2 - (40 + 88) * s_;
    for (int i = 0; i < 5; ++i) {
        // Star 2 is in the middle: at scale 1 the centres lie at -352, -176, 0, 176 and 352 from
        // it. The places are kept because showStarAnime starts each star elsewhere and moves it
        // home.
        starPlaces_[i] = {size_.width / 2 + kStarSize * s_ * (i - 2), y};
        emptyStars_[i] =
            UtilitiesObject::createResizeSprite("vantu_result_star_none.png", kStarSize * s_, kStarSize * s_);
        earnedStars_[i] =
            UtilitiesObject::createResizeSprite("vantu_result_star.png", kStarSize * s_, kStarSize * s_);
        emptyStars_[i]->setName("vantuStarNone");
        earnedStars_[i]->setName("vantuStar");
        for (Sprite* star : {emptyStars_[i], earnedStars_[i]}) {
            star->setPosition(starPlaces_[i]);
            hide(star);
        }
        addChild(emptyStars_[i], kZEmptyStar);
        addChild(earnedStars_[i], kZStar);
    }
}

void VantuResult::addHistory() {
    // The list gets what is left between the download button and the stars, less a gap of 40 at
    // either end. On a low screen this can come out negative, hence the clamp to 0.
    float lower = download_.button->getPositionY() + (120 + 40) * s_;
    float upper = starPlaces_[0].y - (88 + 40) * s_;
    float viewH = std::max(upper - lower, 0.f);
    float contentH = (kRowH + kHistoryRows * kRowH) * s_;
    history_ = ScrollView::create();
    history_->setBounceEnabled(false);
    history_->setContentSize({size_.width, viewH});
    // When everything fits, the content is stretched to the view and scrolling is turned off. Rows
    // are measured down from contentH, so without the stretch they would not start at the top of
    // the view.
    if (viewH > contentH) {
        contentH = viewH;
        history_->setTouchEnabled(false);
    }
    history_->setInnerContainerSize({size_.width, contentH});
    history_->setPosition(0, lower);
    history_->setName("vantuHistory");
    hide(history_);
    addChild(history_, kZHistory);

    Node* inner = history_->getInnerContainer();
    Label* heading =
        textLabel(formatLocalized("VantuResultTitle", kHistoryRows), UtilitiesView::getCustomFont(), 80 * s_,
                  {size_.width, kRowH * s_}, TextHAlignment::CENTER, UtilitiesColor::info());
    heading->setPosition(size_.width / 2, contentH - kRowH * s_ / 2);
    heading->setOpacity(kFaint);
    heading->setName("vantuHistoryTitle");
    inner->addChild(heading, kZHeading);
    for (int i = 0; i < kHistoryRows; ++i) {
        // Skips the heading row, then goes half a row further to the centre: at scale 1 row 0 lies
        // 240 below the top and row 1 lies 400 below.
        float y = contentH - kRowH * s_ - kRowH * s_ * (i + 0.5f);
        rowTimes_[i] = textLabel("-", UtilitiesView::getCustomFont(), 72 * s_, {576 * s_, kRowH * s_},
                                 TextHAlignment::RIGHT, UtilitiesColor::info());
        // The offset of 0.6 box widths leaves a gap in the middle: at scale 1 the right-aligned
        // time ends 57.6 left of the centre, and the star picture begins 44 right of it.
        rowTimes_[i]->setPosition(size_.width / 2 - 576 * 0.6f * s_, y);
        rowTimes_[i]->setOpacity(kFaint);
        rowTimes_[i]->setName("vantuHistoryTime");
        inner->addChild(rowTimes_[i], kZRows);
        rowStars_[i] = UtilitiesObject::createResizeSprite(getResultRowStar(0), 440 * s_, 88 * s_);
        rowStars_[i]->setPosition(size_.width / 2 + 440 * 0.6f * s_, y);
        rowStars_[i]->setName("vantuHistoryStars");
        inner->addChild(rowStars_[i], kZRows);
    }
}

// ---- The puzzle's data ----

void VantuResult::setGame(int tag) {
    tag_ = tag;
    std::string name = VantuUtilities::getGameName(tag);
    title_->setString(name);
    downloadName_->setString(formatLocalized("VantuButton01", name.c_str()));
    downloadNote_->setString(LocalizedString("VantuButton02", "VantuButton02"));
    UtilitiesObject::replaceSprite(downloadIcon_, VantuUtilities::getStoreIcon(tag));
}

int VantuResult::getSqlCount() {
    // More than a count: it also reloads plays_ for the tag set by setGame.
    plays_ = VantuUtilities::loadVantuPlays(tag_);
    return static_cast<int>(plays_.size());
}

void VantuResult::setSreenShot() {
    // Held until the capture reports, which may come after the puzzle has left its scene.
    RefPtr<VantuResult> self(this);
    share::captureScreenshot([self](bool succeeded, const std::string& path) {
        if (succeeded) self->screenshotPath_ = path;
    });
}

std::string VantuResult::getResultRowStar(int stars) {
    // Picture numbers are limited to 0 to 5: 3 stays 3, while 7 or -1 falls back to 0.
    int shown = (stars >= 1 && stars <= 5) ? stars : 0;
    return "vantu_result_row_star_" + std::to_string(shown) + ".png";
}

void VantuResult::setGameOver() {
    // The order matters: fillHistory reads the list returned here, and the rows need their texts
    // before they are shown.
    plays_ = VantuUtilities::recordVantuPlay(tag_, stars_);
    gameOver_ = true;
    fillHistory();
    showResultView();
}

void VantuResult::fillHistory() {
    for (int i = 0; i < kHistoryRows; ++i) {
        // Checked before plays_ is indexed; rows past the end of a short list show a dash and the
        // picture for 0 stars.
        bool stored = i < static_cast<int>(plays_.size());
        rowTimes_[i]->setString(stored ? UtilitiesFunc::getTimeBefore(plays_[i].id) : "-");
        UtilitiesObject::replaceSprite(rowStars_[i], getResultRowStar(stored ? plays_[i].star : 0));
    }
}

// ---- Showing the result ----

void VantuResult::showResultView() {
    // Cover and veil fade together from 0.25 to 0.75 seconds; the empty stars follow until 1.25,
    // when the first earned star starts.
    UtilitiesView::showView(boardCover_, kOpaque, 2 * kStep, kStep, 0, 0);
    UtilitiesView::showView(background_, kBackgroundOpacity, 2 * kStep, kStep, 0, 0);
    for (Sprite* star : emptyStars_) UtilitiesView::showView(star, kOpaque, 2 * kStep, 3 * kStep, 0, 0);
    int earned = std::clamp(stars_, 0, 5);
    for (int i = 0; i < earned; ++i) showStarAnime(i);
    // The moment the last star has settled: star i starts at (5 + 2 * i) * kStep and takes two
    // steps. With 3 stars the last one runs from 2.25 to 2.75 seconds, and a is 11 * 0.25 = 2.75.
    float a = (2 * stars_ + 5) * kStep;
    UtilitiesView::showView(history_, kOpaque, kStep, a, 0, 0);
    for (int j = 1; j <= kHistoryRows; ++j) {
        UtilitiesView::showView(rowTimes_[j - 1], kFaint, kStep, a + 0.1f * j, -kSlide * s_, 0);
        UtilitiesView::showView(rowStars_[j - 1], kOpaque, kStep, a + 0.1f * (j + 1), kSlide * s_, 0);
    }
    // The buttons come one step apart; with 3 stars they start at 3.25, 3.5 and 3.75 seconds.
    showButtonAnime(download_, a + 2 * kStep);
    showButtonAnime(back_, a + 3 * kStep);
    showButtonAnime(replay_, a + 4 * kStep);
}

void VantuResult::showStarAnime(int index) {
    Sprite* star = earnedStars_[index];
    Vec2 place = starPlaces_[index];
    star->stopAllActions();
    star->setVisible(true);
    star->setOpacity(0);
    star->setScale(kStarStartScale);
    // Outer stars start further out: at scale 1, star 0 begins 128 left of and 64 above its place,
    // star 2 straight above.
    star->setPosition(place + Vec2(kSlide * (index - 2) * s_, kSlide * s_));
    // Move, scale and fade share one step and the sound marks the landing. Two half steps of pop
    // bring the total to two steps, so the next star starts as this one ends.
    star->runAction(Sequence::create(DelayTime::create((5 + 2 * index) * kStep),
                                     Spawn::create(MoveTo::create(kStep, place), ScaleTo::create(kStep, 1),
                                                   FadeTo::create(kStep, kOpaque)),
                                     CallFunc::create([this] { playSe(kStarSound); }),
                                     ScaleTo::create(kStep / 2, kStarPop), ScaleTo::create(kStep / 2, 1)));
}

void VantuResult::showButtonAnime(const ButtonParts& parts, float delay) {
    MenuItem* button = parts.button;
    button->stopAllActions();
    button->setVisible(true);
    button->setOpacity(0);
    // Sound and fade begin together after the delay; the closing wait covers the step in which the
    // icon and labels fade in.
    button->runAction(Sequence::create(DelayTime::create(delay),
                                       CallFunc::create([this] { playSe(kButtonSound); }),
                                       FadeTo::create(kStep, kOpaque), DelayTime::create(kStep)));
    for (Node* part : parts.decorations) UtilitiesView::showView(part, kOpaque, kStep, delay + kStep, 0, 0);
}

void VantuResult::playSe(const char* file) const {
    UtilitiesFunc::playSe(file, soundEnabled_);
}

// ---- Buttons ----

void VantuResult::pushMenuCloseCallback(Ref*) {
    ScreenCatalog::open(ScreenId::MainMenu);
}

void VantuResult::pushMenuHelpCallback(Ref*) {
    VantuDialog* dialog = VantuDialog::createVantuDialog();
    dialog->setHelpView(tag_);
    dialog->setName("vantuDialog");
    addChild(dialog, VantuDialog::kZDialog);
    dialog->fadeInDialogAnime();
}

void VantuResult::pushMenuVantuCallback(Ref* sender) {
    if (!sender) return;
    // The senders are the menu items made in addResultButton, so the cast to Node holds and the
    // tag set there selects the action; other tags do nothing.
    switch (static_cast<Node*>(sender)->getTag()) {
        case kButtonBack:
            pushMenuCloseCallback(sender);
            break;
        case kButtonReplay:
            replayCurrentGame();
            break;
        case kButtonDownload:
            storeDownload();
            break;
        default:
            break;
    }
}

void VantuResult::replayCurrentGame() {
    // Only a stage tag has a game to go to; with another tag the button leads to the main menu
    // instead.
    if (VantuUtilities::isStageTag(tag_))
        VantuUtilities::gotoVantuGame(tag_);
    else
        ScreenCatalog::open(ScreenId::MainMenu);
}

void VantuResult::storeDownload() {
    if (VantuUtilities::isStageTag(tag_)) VantuDialog::storeDownload(tag_);
}
