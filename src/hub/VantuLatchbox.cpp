/*
 * Runs a puzzle in which a tap takes one dot from every tile in the tapped tile's row and column,
 * until no dots are left. The layer draws distinct key tiles in init() and, once the screen has
 * finished its transition, lays one dot on the cross of each, so tapping the keys solves the
 * board. Taps, undo and redo all change dots_ and then animate the tiles through setNumberAnime(),
 * while history_ and historyIndex_ record the path. Input counts in the Playing state alone; a
 * cleared board goes through Opening to Over and hands its stars to the result layer.
 */
#include "hub/VantuLatchbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenBuilder.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "hub/VantuResult.h"
#include "ui/BackKey.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

// The flash lies above the tile colour but below the dots, so the count stays readable while a
// tile flashes. The touch widgets lie below all three.
constexpr int kZBackground = 0;
constexpr int kZWidget = 2;
constexpr int kZButtons = 2;
constexpr int kZColour = 3;
constexpr int kZMask = 4;
constexpr int kZPicture = 6;
constexpr int kZResult = 100;

constexpr float kTile = 200, kGap = 16;
constexpr float kButtonW = 360, kButtonH = 200, kButtonGap = 64;
constexpr float kDotSeconds = 0.1f;
constexpr float kRippleStep = 0.1f;
constexpr float kFillSpread = golden::kMinor;
constexpr float kOpenStep = golden::kMajor;
constexpr float kOpenSeconds = 0.25f;
constexpr float kOpenScale = golden::kMinor;
constexpr float kEmptyScale = golden::kMajor;
constexpr float kEaseRate = 2;
constexpr float kFlashSeconds = 0.1f;
constexpr uint8_t kFlashOpacity = 192;
constexpr float kPressedZoom = 2;

constexpr const char* kSeButton = "se_vantu_button.mp3";
constexpr const char* kSeClick = "se_vantu_click.mp3";

VantuLatchbox* gLive = nullptr;

ActionInterval* easedScale(float duration, float scale, bool in) {
    ActionInterval* scaleTo = ScaleTo::create(duration, scale);
    // The two easings are different types, and the casts give the conditional one common type.
    return in ? static_cast<ActionInterval*>(EaseIn::create(scaleTo, kEaseRate))
              : static_cast<ActionInterval*>(EaseOut::create(scaleTo, kEaseRate));
}

Sprite* tileSprite(float size, Color3B colour, Vec2 at) {
    Sprite* sprite = UtilitiesObject::createResizeSprite("vantu_button_none.png", size, size);
    sprite->setColor(colour);
    sprite->setPosition(at);
    return sprite;
}

}  // namespace

Scene* VantuLatchbox::createScene() {
    return buildScreenScene<VantuLatchbox>();
}

VantuLatchbox* VantuLatchbox::sharedScene() {
    return gLive;
}

VantuLatchbox::~VantuLatchbox() {
    if (gLive == this) gLive = nullptr;
}

bool VantuLatchbox::init() {
    if (!Layer::init()) return false;
    gLive = this;
    // The board ignores taps and the undo and redo buttons until onEnterTransitionDidFinish() has
    // laid out the dots.
    status_ = Status::NotReady;
    // Read once per layer, so a change of the setting during a play has no effect on it.
    soundEnabled_ = SaveData::loadBool(savekey::kPlaySe);
    size_ = Director::getInstance()->getVisibleSize();
    s_ = UtilitiesView::fitSizeReal1280(1);
    addChild(UtilitiesObject::getBackgroundSprite(size_.width, size_.height), kZBackground);

    result_ = VantuResult::create();
    result_->setTag(VantuResult::kLayerTag);
    result_->setGame(kStageTag);
    addChild(result_, kZResult);

    // The play count comes from the result layer, and addPanelButtons() needs the side_ chosen
    // here, so these steps keep their order.
    choosePanel(result_->getSqlCount());
    addUndoRedo();
    addPanelButtons();
    registerBackKey();
    return true;
}

// Difficulty follows the number of plays: counts up to 2 give a 3 x 3 board, higher ones 3 or 4
// tiles a side. A count of 5, for example, gives either size with 4 or 5 keys.
void VantuLatchbox::choosePanel(int playCount) {
    side_ = playCount > 2 ? UtilitiesFunc::iRandom(3, 4) : 3;
    int keyCount = 0;
    if (playCount < 4)
        keyCount = UtilitiesFunc::iRandom(3, 4);
    else if (playCount < 6)
        keyCount = UtilitiesFunc::iRandom(4, 5);
    else
        keyCount = UtilitiesFunc::iRandom(4, 6);
    drawKeyTiles(keyCount);
}

void VantuLatchbox::drawKeyTiles(int keyCount) {
    std::vector<int> positions(side_ * side_);
    for (int p = 0; p < side_ * side_; ++p) positions[p] = p;
    keyTiles_.clear();
    for (int i = 0; i < keyCount; ++i) {
        int drawn = UtilitiesFunc::iRandom(0, static_cast<int>(positions.size()) - 1);
        keyTiles_.push_back(UtilitiesFunc::intToString(positions[drawn]));
        // A drawn position leaves the pool, so the keys are distinct. A tile therefore gets at
        // most one dot per key, 6 at the most, which stays within the dot pictures 0 to 9.
        positions.erase(positions.begin() + drawn);
    }
}

void VantuLatchbox::addUndoRedo() {
    float y = UtilitiesView::iPhoneX_bottom_height() + UtilitiesView::bannerAdHeight(true) +
              (kButtonGap + kButtonH / 2) * s_;
    float offset = (kButtonW + kButtonGap) / 2 * s_;
    MenuItem* prev =
        UtilitiesObject::createMenuItemSprite("vantu_prev_button.png", kButtonW * s_, kButtonH * s_,
                                              [this](Ref* sender) { menuButtonPrevCallback(sender); });
    prev->setPosition(size_.width / 2 - offset, y);
    prev->setName("latchboxPrev");
    MenuItem* next =
        UtilitiesObject::createMenuItemSprite("vantu_next_button.png", kButtonW * s_, kButtonH * s_,
                                              [this](Ref* sender) { menuButtonNextCallback(sender); });
    next->setPosition(size_.width / 2 + offset, y);
    next->setName("latchboxNext");
    addChild(Menu::createWithItems({prev, next}), kZButtons);
}

void VantuLatchbox::addPanelButtons() {
    for (int r = 0; r < side_; ++r)
        for (int c = 0; c < side_; ++c) addTile(r, c);
}

void VantuLatchbox::addTile(int row, int column) {
    // In design units the panel is 3 * 200 + 2 * 16 = 632 wide for three tiles, or 848 for four.
    float panel = (side_ * kTile + (side_ - 1) * kGap) * s_;
    float left = (size_.width - panel) / 2;
    float band = UtilitiesView::bannerAdHeight(true);
    // The height left after the panel, banner, title and button row is split evenly above and
    // below the panel.
    float margin =
        (size_.height - panel - band - UtilitiesView::gameTitleHeight() - (kButtonH + kGap) * s_) / 2;
    // Row 0 is the lowest row, since y grows upwards. Column 1 of three has its centre at 200 *
    // 1.5 + 16 = 316, the middle of the panel.
    Vec2 at{left + (kTile * (column + 0.5f) + kGap * column) * s_,
            band + (kButtonH + kGap) * s_ + margin + (kTile * (row + 0.5f) + kGap * row) * s_};
    int p = row * side_ + column;
    float size = kTile * s_;

    Tile& tile = tiles_[p];
    tile.widget = Button::create("alpha_200.png", "alpha_200.png", "alpha_200.png");
    tile.widget->setScale9Enabled(true);
    tile.widget->setContentSize({size, size});
    tile.widget->setZoomScale(kPressedZoom);
    tile.widget->setPosition(at);
    // The tag carries the board position to the touch listener, which uses it as the index.
    tile.widget->setTag(p);
    tile.widget->setName("latchboxWidget");
    tile.widget->addTouchEventListener(
        [this](Ref* sender, Button::TouchEventType type) { buttonTouchPanelEventListener(sender, type); });
    addChild(tile.widget, kZWidget);

    tile.colour = tileSprite(size, UtilitiesColor::rainbowBlue(), at);
    tile.colour->setTag(p);
    tile.colour->setName("latchboxTile");
    addChild(tile.colour, kZColour);

    tile.mask = tileSprite(size, Color3B::WHITE, at);
    tile.mask->setOpacity(0);
    tile.mask->setName("latchboxMask");
    addChild(tile.mask, kZMask);

    tile.picture = tileSprite(size, Color3B::WHITE, at);
    tile.picture->setTag(p);
    tile.picture->setName("latchboxDots");
    addChild(tile.picture, kZPicture);
}

void VantuLatchbox::registerBackKey() {
    backkey::listen(this, [this](KeyCode code, Event* event) { onKeyReleased(code, event); });
}

void VantuLatchbox::onKeyReleased(KeyCode code, Event*) {
    if (backkey::isBack(code)) result_->pushMenuCloseCallback(this);
}

void VantuLatchbox::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    int cells = side_ * side_;
    dots_.fill(0);
    // The delays must be set before the setNumberAnime() calls below, which read them. Position 0
    // waits the full spread and the last position one share of it, so the board fills from the
    // last tile back to the first.
    for (int p = 0; p < cells; ++p) tileDelays_[p] = kFillSpread * (1 - static_cast<float>(p) / cells);
    history_.clear();
    historyIndex_ = 0;
    tapCount_ = 0;
    for (const std::string& key : keyTiles_)
        for (int p : crossOf(UtilitiesFunc::stoi(key))) ++dots_[p];
    for (int p = 0; p < cells; ++p) setNumberAnime(p / side_, p % side_, dots_[p], kDotSeconds);
    status_ = Status::Playing;
}

std::string VantuLatchbox::getButtonImage(int count) {
    char name[32];
    // Counts outside 1 to 9 use picture 00, which setNumberAnime() then makes transparent for an
    // empty tile.
    std::snprintf(name, sizeof name, "vantu_latchbox_dot_%02d.png", (count >= 1 && count <= 9) ? count : 0);
    return name;
}

// The row comes first, then the column without the shared tile, so the tapped tile loses one dot
// and not two. On a 3 x 3 board position 4 gives 3, 4, 5, 1, 7.
std::vector<int> VantuLatchbox::crossOf(int position) const {
    int row = position / side_, column = position % side_;
    std::vector<int> cross;
    for (int i = 0; i < side_; ++i) cross.push_back(row * side_ + i);
    for (int i = 0; i < side_; ++i)
        if (i != row) cross.push_back(i * side_ + column);
    return cross;
}

// One empty tile anywhere in the cross refuses the whole tap, which keeps the counts from going
// below zero.
bool VantuLatchbox::isClickOk(int row, int column) const {
    auto cross = crossOf(row * side_ + column);
    return std::all_of(cross.begin(), cross.end(), [this](int p) { return dots_[p] > 0; });
}

bool VantuLatchbox::isGameClear() const {
    // A 3 x 3 board uses just the first 9 entries, so the check stops at side_ * side_.
    return std::all_of(dots_.begin(), dots_.begin() + side_ * side_, [](int n) { return n == 0; });
}

void VantuLatchbox::setNumberAnime(int row, int column, int value, float duration) {
    const Tile& tile = tiles_[row * side_ + column];
    float delay = tileDelays_[row * side_ + column];
    // A newer count replaces an animation still waiting on its delay, which would otherwise show the older
    // count last.
    Sprite* picture = tile.picture;
    picture->stopAllActions();
    tile.colour->stopAllActions();
    std::string image = getButtonImage(value);
    picture->runAction(Sequence::create(DelayTime::create(delay), easedScale(duration, 0, true),
                                        CallFunc::create([picture, image, value] {
                                            UtilitiesObject::replaceSprite(picture, image);
                                            picture->setScale(value != 0 ? 1 : kEmptyScale);
                                            picture->setOpacity(value != 0 ? 255 : 0);
                                        }),
                                        easedScale(duration, 1, false)));
    Sprite* colour = tile.colour;
    colour->runAction(Sequence::create(
        DelayTime::create(delay), easedScale(duration, 0, true),
        CallFunc::create([colour] { UtilitiesObject::replaceSprite(colour, "vantu_button_200.png"); }),
        easedScale(duration, 1, false)));
}

void VantuLatchbox::flashMask(Sprite* mask) {
    // Stopping a running flash lets a quick second touch start over without two fades working on
    // the same opacity.
    mask->stopAllActions();
    mask->setColor(Color3B::WHITE);
    mask->setScale(1);
    mask->runAction(
        Sequence::create(FadeTo::create(kFlashSeconds, kFlashOpacity), FadeTo::create(kFlashSeconds, 0)));
}

void VantuLatchbox::setMaskOkAnime(int position) {
    flashMask(tiles_[position].mask);
}

void VantuLatchbox::setMaskNgAnime(int position) {
    flashMask(tiles_[position].mask);
}

void VantuLatchbox::flashCross(int position) {
    for (int p : crossOf(position)) {
        if (dots_[p] > 0)
            setMaskOkAnime(p);
        else
            setMaskNgAnime(p);
    }
}

void VantuLatchbox::buttonTouchPanelEventListener(Ref* sender, Button::TouchEventType type) {
    if (status_ != Status::Playing || !sender) return;
    int p = static_cast<Node*>(sender)->getTag();
    // The tag indexes the tile arrays, so a sender whose tag is not a board position is dropped
    // here.
    if (p < 0 || p >= side_ * side_) return;
    // Pressing shows which tiles the tap would change; the counts change on release.
    if (type == Button::TouchEventType::BEGAN) flashCross(p);
    if (type == Button::TouchEventType::ENDED) tapTile(p);
}

void VantuLatchbox::tapTile(int position) {
    int row = position / side_, column = position % side_;
    // The sound also plays for a refused tap, which changes neither the board nor the tap count.
    playSe(kSeButton);
    if (!isClickOk(row, column)) return;
    clickPanelButton(row, column, position);
    // This runs after a clearing tap has started the opening, but finishPlay() waits on a delay,
    // so the last tap is still counted in the stars. Calling finishPlay() directly from the
    // clearing tap would miss it.
    ++tapCount_;
}

void VantuLatchbox::clickPanelButton(int row, int column, int position) {
    for (int p : crossOf(position)) {
        int i = p / side_, j = p % side_;
        --dots_[p];
        // The delay grows with the distance from the tapped tile, 0.1 seconds per step: none for
        // the tile itself and 0.3 seconds for the far end of a row of four.
        tileDelays_[p] = static_cast<float>(std::abs(i - row) + std::abs(j - column)) * kRippleStep;
        setNumberAnime(i, j, dots_[p], kDotSeconds);
    }
    // A new tap drops the taps that were undone. With three taps recorded and two undone, the
    // index is 1, so the list shrinks to one entry before this tap becomes the second.
    history_.resize(historyIndex_);
    history_.push_back(position);
    ++historyIndex_;
    if (isGameClear()) {
        status_ = Status::Opening;
        setClearAnime();
    }
}

void VantuLatchbox::changeCross(int position, int delta) {
    for (int p : crossOf(position)) {
        dots_[p] += delta;
        // Clears the ripple or fill delay left from earlier, so undo and redo show on the whole
        // cross at once.
        tileDelays_[p] = 0;
        setNumberAnime(p / side_, p % side_, dots_[p], kDotSeconds);
    }
}

void VantuLatchbox::menuButtonPrevCallback(Ref*) {
    if (status_ != Status::Playing) return;
    if (historyIndex_ == 0) {
        playSe(kSeButton);
        return;
    }
    playSe(kSeClick);
    // historyIndex_ points just past the last tap in force, so undo steps back before reading and
    // redo reads before stepping on. tapCount_ stays as it is, so an undone tap still counts
    // against the stars.
    --historyIndex_;
    changeCross(history_[historyIndex_], +1);
}

void VantuLatchbox::menuButtonNextCallback(Ref*) {
    if (status_ != Status::Playing) return;
    if (historyIndex_ == static_cast<int>(history_.size())) {
        playSe(kSeButton);
        return;
    }
    playSe(kSeClick);
    // Neither the dots nor a clear need checking here. Redo repeats a tap from the same counts at
    // which it was accepted, and a clearing tap leaves the Playing state, so it cannot be undone
    // and redone.
    changeCross(history_[historyIndex_], -1);
    ++historyIndex_;
}

void VantuLatchbox::setClearAnime() {
    int cells = side_ * side_;
    for (int p = 0; p < cells; ++p) {
        Sprite* colour = tiles_[p].colour;
        // The tiles open from the last position back to the first. On nine tiles position 8 waits
        // 2 - 8/9, about 1.11 steps, and position 0 waits 2.
        float delay = kOpenStep * (2 - static_cast<float>(p) / cells);
        auto* shrink = EaseOut::create(
            Spawn::create(ScaleTo::create(kOpenSeconds, kOpenScale), FadeTo::create(kOpenSeconds, 0)),
            kEaseRate);
        colour->runAction(Sequence::create(DelayTime::create(delay),
                                           CallFunc::create([this] { playSe(kSeButton); }), shrink,
                                           Hide::create()));
    }
    // The result comes as the tile at position 0 starts to shrink, not after it has gone.
    runAction(Sequence::create(DelayTime::create(2 * kOpenStep), CallFunc::create([this] { finishPlay(); })));
}

void VantuLatchbox::finishPlay() {
    status_ = Status::Over;
    result_->setGameStar(getGameStar());
    result_->setGameOver();
}

// Each tap removes as many dots as a key laid, so a cleared board has exactly k taps in force and
// any excess comes from undone taps. With 4 keys on 9 tiles, 4 taps give 5 stars, up to 6 give 4
// (limit 6.88), up to 9 give 3 (limit 9.76), up to 13 give 2, and more give 1.
int VantuLatchbox::getGameStar() const {
    int k = static_cast<int>(keyTiles_.size());
    float n = static_cast<float>(tapCount_);
    float d = static_cast<float>(side_ * side_);
    if (n <= k) return 5;
    if (n <= k + 0.32f * d) return 4;
    if (n <= k + 0.64f * d) return 3;
    if (n <= k + d) return 2;
    return 1;
}

void VantuLatchbox::playSe(const char* file) const {
    UtilitiesFunc::playSe(file, soundEnabled_);
}
