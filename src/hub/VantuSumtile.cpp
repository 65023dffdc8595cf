/*
 * Lays out and runs one play of a number puzzle on a 4 x 4 board. init() builds the view and the
 * first blocks; digit keys then build up entered_, and the shot button compares it with the block
 * results. A matching shot marks hits and chains, plans their bursts, lets the blocks above fall
 * and schedules the refill, all in one call whose effects are spread out by action delays. The
 * flags in settled_ tie these steps together: cleared when a cell breaks or its block leaves, set
 * again on landing, and required for the next shot. update() ends the play once enough bursts have
 * been counted.
 */
#include "hub/VantuSumtile.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ScreenBuilder.h"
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
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "hub/VantuResult.h"
#include "hub/VantuSumtileColorBlock.h"
#include "ui/BackKey.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

constexpr int kZBackground = 0;
constexpr int kZPad = 5;
constexpr int kZBoard = 9;
// Above the board, so shots in flight pass over cells and blocks.
constexpr int kZFlying = 10;
constexpr int kZResult = 200;

// Limit on the number before a digit is appended, so 999 can still grow to 9999, while 1000 takes
// no further digit.
constexpr int kMaxBeforeDigit = 1000;
// Equal to the start delay of the sixteenth first block, 16 * kFillStep = 0.4 s.
constexpr float kReadyDelay = 0.4f;
constexpr float kFillStep = 0.025f;
constexpr float kGrowSeconds = 0.25f;
constexpr float kDropSeconds = 0.2f;
constexpr float kLandSeconds = 0.05f;
constexpr float kOvershoot = 0.1f;
constexpr float kFallStep = 0.05f;
constexpr float kRefillStep = 0.005f;
constexpr float kBreakStep = 0.2f;
constexpr float kPopSeconds = 0.25f;
constexpr float kHitPop = golden::kLong;
constexpr float kShakeStep = 0.05f;
// Absolute distances from the resting place, not steps; the final 0 brings the number back to it.
constexpr float kShakeOffsets[] = {-16, 16, -16, 16, -16, 16, -16, 0};
constexpr float kFlyFadeSeconds = 0.125f;

// The pad keys are opaque and their grey deep enough that the white digits read over any background.
constexpr uint8_t kPadOpacity = 255;
constexpr double kReadable = 3.9;
// The shot button carries the white number typed so far (or "-"): even empty it is deep enough for that to
// read, and a typed number makes it fully opaque.
constexpr uint8_t kShotEmptyOpacity = 176;
constexpr uint8_t kShotReadyOpacity = 255;
constexpr uint8_t kCellOpacity = 64;
constexpr uint8_t kFlyOpacity = 128;

// The layer initialised last. The pointer does not own it; the destructor clears it.
VantuSumtile* gShared = nullptr;

// The fixed box with centred alignment keeps a number centred on its key or button however many
// digits it has.
Label* whiteNumberLabel(const std::string& text, float fontSize, Size box) {
    Label* label = Label::createWithTTF(text, UtilitiesView::getNumberFont(), fontSize, box,
                                        TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setTextColor(Color4B(UtilitiesColor::vantu_text_white(), 255));
    return label;
}

// Only kNoNumber shows as a dash; an entered 0 is a real number and shows as "0".
std::string numberText(int number) {
    return number == VantuSumtile::kNoNumber ? "-" : std::to_string(number);
}

// The sizes in these file names match shotW_ and shotH_ before scaling in readMetrics(); change
// both together. digitPng() pairs with buttonW_ and buttonH_ in the same way.
std::string shotPng() {
    return UtilitiesView::isPhoneScale() ? "vantu_button_540_200.png" : "vantu_button_432_160.png";
}

std::string digitPng() {
    return UtilitiesView::isPhoneScale() ? "vantu_button_240_200.png" : "vantu_button_192_160.png";
}

}  // namespace

Scene* VantuSumtile::createScene() {
    return buildScreenScene<VantuSumtile>();
}

VantuSumtile* VantuSumtile::sharedScene() {
    return gShared;
}

// The next puzzle's layer may be initialised before this one is destroyed. gShared then already
// points to the new layer, and the check keeps it from being cleared.
VantuSumtile::~VantuSumtile() {
    if (gShared == this) gShared = nullptr;
}

// The order matters: readMetrics() supplies the sizes every later step places things with, and
// addNumbers() needs them to find the board centre before it creates blocks.
bool VantuSumtile::init() {
    if (!Layer::init()) return false;
    gShared = this;
    readMetrics();
    addChild(UtilitiesObject::getBackgroundSprite(size_.width, size_.height), kZBackground);
    addResultLayer();
    addButtons();
    addNumbers();
    registerBackKey();
    return true;
}

// Sets the scaled sizes used by the layout. Phones get larger cells and keys than other screens,
// and bottom_ keeps the pad above the bottom inset and the banner height.
void VantuSumtile::readMetrics() {
    size_ = Director::getInstance()->getVisibleSize();
    float s = UtilitiesView::fitSizeReal1280(1);
    bool phone = UtilitiesView::isPhoneScale();
    cell_ = (phone ? 200 : 160) * s;
    cellGap_ = (phone ? 16 : 8) * s;
    buttonW_ = (phone ? 240 : 192) * s;
    buttonH_ = (phone ? 200 : 160) * s;
    buttonGap_ = (phone ? 8 : 4) * s;
    shotW_ = (phone ? 540 : 432) * s;
    shotH_ = (phone ? 200 : 160) * s;
    titleHeight_ = phone ? UtilitiesView::gameTitleHeight() : UtilitiesView::gameVantuPadTitleHeight();
    bottom_ = UtilitiesView::iPhoneX_bottom_height() + UtilitiesView::bannerAdHeight(true);
}

// setGame() has to come before getSqlCount(), which loads the plays of the stored stage tag. The
// layer tag is what resultLayer() searches for later.
void VantuSumtile::addResultLayer() {
    VantuResult* result = VantuResult::create();
    result->setTag(VantuResult::kLayerTag);
    result->setGame(kStageTag);
    result->showLabelTime(true);
    result->showLabelIndex(true);
    result->setClearIndex(kTargetBroken);
    result->getSqlCount();
    addChild(result, kZResult);
}

// Gives nullptr when no child has the tag or the child is of another type.
VantuResult* VantuSumtile::resultLayer() const {
    return dynamic_cast<VantuResult*>(getChildByTag(VantuResult::kLayerTag));
}

// Stacks the controls upwards from bottom_. With a phone scale of 1 (keys 200 high, gap 8) the
// lower row is centred at bottom_ + 108, the upper row at bottom_ + 316 and the shot button at
// bottom_ + 532. upperRowY_ must be set before addShotButton() reads it.
void VantuSumtile::addButtons() {
    float lowerY = bottom_ + buttonH_ / 2 + buttonGap_;
    upperRowY_ = bottom_ + 1.5f * buttonH_ + 2 * buttonGap_;
    for (int k = 0; k < 5; ++k) {
        float x = size_.width / 2 + (k - 2) * (buttonW_ + buttonGap_);
        addDigitButton(k + 1, x, upperRowY_);
        // Gives 6, 7, 8, 9 and 0 for k = 0 to 4, below the keys 1 to 5.
        addDigitButton((k + 6) % 10, x, lowerY);
    }
    addShotButton();
}

void VantuSumtile::addDigitButton(int digit, float x, float y) {
    MenuItem* button = UtilitiesObject::createMenuItemSprite(
        digitPng(), buttonW_, buttonH_, [this](Ref* sender) { pushMenuButtonCallback(sender); });
    // Lets the tint set on the item reach the sprites inside it.
    button->setCascadeColorEnabled(true);
    button->setColor(
        UtilitiesColor::readableOn(UtilitiesColor::vantu_gray(), UtilitiesColor::vantu_text_white(), kReadable));
    button->setOpacity(kPadOpacity);
    button->setPosition(x, y);
    // The tag is the digit itself; pushMenuButtonCallback() reads it back.
    button->setTag(digit);
    button->setName("sumtileDigit");
    addChild(Menu::createWithItems({button}), kZPad);

    // The label is a sibling of the key, added after it at the same z, so it draws on top and does
    // not take the key's tint.
    Label* label = whiteNumberLabel(std::to_string(digit), golden::kMajor * buttonH_, {buttonW_, buttonH_});
    label->setPosition(x, y);
    addChild(label, kZPad);
}

void VantuSumtile::addShotButton() {
    Vec2 at(size_.width / 2, upperRowY_ + (shotH_ + buttonH_) / 2 + 2 * buttonGap_);
    shot_ = UtilitiesObject::createMenuItemSprite(shotPng(), shotW_, shotH_,
                                                  [this](Ref* sender) { pushMenuDoneCallback(sender); });
    shot_->setCascadeColorEnabled(true);
    shot_->setColor(UtilitiesColor::vantu_text_base());
    shot_->setOpacity(kShotEmptyOpacity);
    shot_->setPosition(at);
    shot_->setName("sumtileShot");
    addChild(Menu::createWithItems({shot_}), kZPad);

    // Kept as the fixed resting place, so that showShotErrorAnime() never has to start from a
    // position the number has while shaking.
    numberPlace_ = at;
    number_ = whiteNumberLabel(numberText(entered_), golden::kMajor * buttonH_, {shotW_, shotH_});
    number_->setPosition(at);
    number_->setName("sumtileNumber");
    addChild(number_, kZPad);
}

// Centres the board between the title area and the controls. boardCentre_ has to be set before the
// first cellPosition() call.
void VantuSumtile::addNumbers() {
    float top = size_.height - UtilitiesView::iPhoneX_top_height() - 2 * titleHeight_;
    float low = bottom_ + 3 * buttonH_ + 3 * buttonGap_;
    boardCentre_ = Vec2(size_.width / 2, (top + low) / 2);
    std::string cellPng = VantuSumtileColorBlock::getBlockPng();
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            // These dim cells stay in place for the whole play. Blocks share their z but are added
            // later, so they draw over them.
            Sprite* cell = UtilitiesObject::createResizeSprite(cellPng, cell_, cell_);
            cell->setColor(UtilitiesColor::base());
            cell->setOpacity(kCellOpacity);
            cell->setPosition(cellPosition(r, c));
            cell->setName("sumtileCell");
            addChild(cell, kZBoard);
        }
    }
    // Shrinks a flying copy of the shot button to about one cell. On a phone, 240 * 0.888 / 540 is
    // about 0.395, which makes the 540 wide copy about 213 wide, while its height stays 200.
    flyScale_ = Vec2(buttonW_ * 0.888f / shotW_, buttonH_ / shotH_);
    createNewColorBlock(kLevel);
}

// Row 0 is the lowest row, so falling means a smaller row. With cells of 200 and gaps of 16 the
// board measures 4 * 200 + 3 * 16 = 848; column 0 is centred 324 left of the middle and column 1
// is 108 left, a pitch of 216.
Vec2 VantuSumtile::cellPosition(int row, int column) const {
    float board = kBoardSize * cell_ + (kBoardSize - 1) * cellGap_;
    return {boardCentre_.x - board / 2 + cell_ * (column + 0.5f) + cellGap_ * column,
            boardCentre_.y - board / 2 + cell_ * (row + 0.5f) + cellGap_ * row};
}

bool VantuSumtile::isBoardSettled() const {
    return std::all_of(settled_.begin(), settled_.end(), [](bool settled) { return settled; });
}

// Blocks appear row by row from the bottom left, 0.025 s apart. The last starts at 0.4 s and
// settles after its 0.25 s growth, at 0.65 s; until then digits may be typed but a shot is
// refused.
void VantuSumtile::createNewColorBlock(int level) {
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            createColorBlock(r, c, level, (kBoardSize * r + c + 1) * kFillStep, 0);
    // Only a play that has not started yet becomes ready; a finished one stays over.
    runAction(Sequence::create(DelayTime::create(kReadyDelay), CallFunc::create([this] {
                                   if (isGameStatus(Status::NotReady)) setGameStatus(Status::Playing);
                               })));
}

// The parent layer keeps the block alive; blocks_ holds a plain pointer that showBrokenAnime()
// removes. The cell counts as settled only when the last action of the sequence runs, so the board
// stays closed to shots while a block is still arriving.
void VantuSumtile::createColorBlock(int row, int column, int level, float delay, float dropHeight) {
    auto status = VantuSumtileColorBlock::createBlockStatus(nextId_++, row, column, level);
    VantuSumtileColorBlock* block = VantuSumtileColorBlock::create(status);
    if (!block) return;
    block->setName("sumtileBlock");
    addChild(block, kZBoard);
    blocks_.push_back(block);
    Vec2 place = cellPosition(row, column);
    auto settle = CallFunc::create([this, row, column] { settleCell(row, column); });
    if (dropHeight <= 0) {
        block->setPosition(place);
        block->setScale(0);
        block->setOpacity(0);
        auto grow = EaseOut::create(
            Spawn::create(ScaleTo::create(kGrowSeconds, 1), FadeTo::create(kGrowSeconds, 255)), 5);
        block->runAction(Sequence::create(DelayTime::create(delay), grow, settle));
        return;
    }
    block->setPosition(place.x, place.y + dropHeight);
    block->setOpacity(0);
    // The drop runs a tenth of the block's height past its cell, then springs back in
    // kLandSeconds.
    Vec2 below(place.x, place.y - kOvershoot * block->getContentSize().height);
    auto drop = Spawn::create(MoveTo::create(kDropSeconds, below), FadeTo::create(kDropSeconds, 255));
    block->runAction(
        Sequence::create(DelayTime::create(delay), drop, MoveTo::create(kLandSeconds, place), settle));
}

// The delayed action of createNewColorBlock() can also set Playing, but time counts only from
// here, because update() is not scheduled earlier.
void VantuSumtile::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    setGameStatus(Status::Playing);
    scheduleUpdate();
}

void VantuSumtile::registerBackKey() {
    backkey::listen(this, [this](KeyCode code, Event* event) { onKeyReleased(code, event); });
}

void VantuSumtile::onKeyReleased(KeyCode code, Event*) {
    if (!backkey::isBack(code)) return;
    if (VantuResult* result = resultLayer()) result->pushMenuCloseCallback(this);
}

// broken_ grows when a burst is shown, not when the shot is fired, so the play ends during the
// burst phase. Bursts still waiting at that moment run on, and broken_ can pass kTargetBroken.
void VantuSumtile::update(float dt) {
    if (!isGameStatus(Status::Playing)) return;
    elapsed_ += dt;
    VantuResult* result = resultLayer();
    result->setLabelTime(elapsed_);
    if (broken_ < kTargetBroken) return;
    setGameStatus(Status::Over);
    unscheduleUpdate();
    result->showLabelTime(false);
    result->showLabelIndex(false);
    doneGameOver();
}

// The limits are exclusive: 29.9 s earns 5 stars, exactly 30 s earns 4.
int VantuSumtile::starsForTime(float seconds) {
    if (seconds < 30) return 5;
    if (seconds < 42) return 4;
    if (seconds < 55) return 3;
    if (seconds < 70) return 2;
    return 1;
}

// The stars go first, because setGameOver() records the play and shows the result.
void VantuSumtile::doneGameOver() {
    VantuResult* result = resultLayer();
    result->setGameStar(getGameStar());
    result->setGameOver();
}

// Needs a running play but not a settled board, so the next number can be typed while blocks are
// still falling.
void VantuSumtile::pushMenuButtonCallback(Ref* sender) {
    if (!isGameStatus(Status::Playing) || !sender) return;
    int digit = static_cast<Node*>(sender)->getTag();
    if (entered_ >= kMaxBeforeDigit) return;
    // The first digit replaces kNoNumber, as -1 * 10 + digit would be wrong. A leading zero
    // vanishes: 0 followed by 5 gives 5.
    setNumber(entered_ == kNoNumber ? digit : entered_ * 10 + digit);
    setNumberAnime(1);
    setShotOpacityAnime();
}

// Order is essential. collectHits() needs entered_ for the match and the flying label, so the
// number is reset after it; setFallAnime() needs the cells it cleared and the latest break time;
// refillColumns() needs the fall time. A miss leaves breaking_ empty, moves no block and only
// shakes and clears the number.
void VantuSumtile::pushMenuDoneCallback(Ref*) {
    if (!isGameStatus(Status::Playing) || !isBoardSettled()) return;
    breaking_.clear();
    collectHits();
    float breakEnd = 0;
    for (VantuSumtileColorBlock* block : breaking_) {
        setBrokenAnime(block);
        breakEnd = std::max(breakEnd, block->brokenDelay());
    }
    float fallTime = setFallAnime(breakEnd);
    bool broke = !breaking_.empty();
    setNumber(kNoNumber);
    if (!broke) {
        showShotErrorAnime();
        setShotOpacityAnime();
        return;
    }
    setNumberAnime(kHitPop);
    setShotOpacityAnime();
    refillColumns(fallTime + breakEnd);
}

// Works in three passes. All hits are marked before any chain is followed, so a hit next to
// another hit of its colour keeps its own delay and flight and is not added twice. Only hits get a
// flying copy; chained blocks just burst later.
void VantuSumtile::collectHits() {
    std::vector<VantuSumtileColorBlock*> hits;
    for (VantuSumtileColorBlock* block : blocks_) {
        const auto& s = block->status();
        if (!isSettled(s.row, s.column) || s.result != entered_) continue;
        // Outer columns are a little farther from the shot button than the inner two.
        int outer = (s.column == 0 || s.column == kBoardSize - 1) ? 1 : 0;
        // Also serves as the flight time. An inner column in row 0 gives 0.2 * sqrt(4) = 0.4 s, an
        // outer one in row 3 gives 0.2 * sqrt(8), about 0.57 s.
        block->setBrokenDelay(kBreakStep * std::sqrt(static_cast<float>(outer + s.row + 4)));
        hits.push_back(block);
        breaking_.push_back(block);
        settled_[cellIndex(s.row, s.column)] = false;
    }
    for (VantuSumtileColorBlock* hit : hits) selectNearSameColorBlock(hit);
    for (VantuSumtileColorBlock* hit : hits) setBezierAnime(hit);
}

// Clearing settled_ doubles as the visited mark, which ends the recursion. Delays follow the path
// walked, not the shortest one: in a same-coloured 2 x 2 square of the first board with a hit at
// (0, 0), the walk goes (0, 1), (1, 1), (1, 0), so (1, 0) bursts three links later although it
// touches the hit.
void VantuSumtile::selectNearSameColorBlock(VantuSumtileColorBlock* block) {
    const auto& from = block->status();
    for (VantuSumtileColorBlock* other : blocks_) {
        const auto& s = other->status();
        if (!isSettled(s.row, s.column) || s.color != from.color) continue;
        if (std::abs(s.row - from.row) + std::abs(s.column - from.column) != 1) continue;
        other->setBrokenDelay(block->brokenDelay() + block->linkDelay());
        breaking_.push_back(other);
        settled_[cellIndex(s.row, s.column)] = false;
        selectNearSameColorBlock(other);
    }
}

// Copy and label fly the same path with the same timing, so the number stays on its button. The
// start and end actions come from lambdas because each node needs action objects of its own.
void VantuSumtile::setBezierAnime(VantuSumtileColorBlock* block) {
    float d = block->brokenDelay();
    Vec2 from = shot_->getPosition();
    Vec2 to = block->getPosition();
    BezierConfig path{from, Vec2(UtilitiesFunc::fRandom(to.x, from.x), UtilitiesFunc::fRandom(to.y, from.y)),
                      to};
    auto start = [] {
        return Spawn::create(ScaleTo::create(kFlyFadeSeconds, 1),
                             FadeTo::create(kFlyFadeSeconds, kFlyOpacity));
    };
    auto end = [] { return Sequence::create(FadeTo::create(kFlyFadeSeconds, 0), RemoveSelf::create()); };

    Sprite* copy = UtilitiesObject::createResizeSprite(shotPng(), shotW_, shotH_);
    copy->setColor(UtilitiesColor::vantu_text_base());
    copy->setOpacity(0);
    copy->setPosition(from);
    copy->setName("sumtileFlying");
    addChild(copy, kZFlying);
    auto flight =
        Spawn::create(BezierTo::create(d, path), ScaleTo::create(d, flyScale_.x, flyScale_.y),
                      FadeTo::create(d, kFlyOpacity),
                      TintTo::create(d, VantuSumtileColorBlock::getBlockColor(block->status().color)));
    copy->runAction(Sequence::create(start(), EaseOut::create(flight, 2), end()));

    Label* label = whiteNumberLabel(numberText(entered_), golden::kMajor * buttonH_, {shotW_, shotH_});
    label->setOpacity(0);
    label->setPosition(from);
    label->setName("sumtileFlyingNumber");
    addChild(label, kZFlying);
    label->runAction(Sequence::create(start(), EaseOut::create(BezierTo::create(d, path), 2), end()));
}

void VantuSumtile::setBrokenAnime(VantuSumtileColorBlock* block) {
    // The reference held by the callback keeps the block alive until its burst is due.
    RefPtr<VantuSumtileColorBlock> kept(block);
    runAction(Sequence::create(DelayTime::create(block->brokenDelay()),
                               CallFunc::create([this, kept] { showBrokenAnime(kept.get()); })));
}

// Only a block still in blocks_ is handled, so each is counted once. Its colour and position are
// copied to the burst before it is removed, and it leaves blocks_ first so that no later loop
// meets it.
void VantuSumtile::showBrokenAnime(VantuSumtileColorBlock* block) {
    auto it = std::find(blocks_.begin(), blocks_.end(), block);
    if (it == blocks_.end()) return;
    blocks_.erase(it);
    Sprite* burst = UtilitiesObject::createResizeSprite(VantuSumtileColorBlock::getBlockPng(), cell_, cell_);
    burst->setColor(VantuSumtileColorBlock::getBlockColor(block->status().color));
    burst->setOpacity(0);
    burst->setPosition(block->getPosition());
    burst->setName("sumtileBurst");
    addChild(burst, kZBoard);
    block->removeFromParent();
    burst->runAction(Sequence::create(
        EaseElasticOut::create(Spawn::create(ScaleTo::create(0.1f, golden::kPhi), FadeTo::create(0.1f, 128)),
                               2),
        EaseInOut::create(
            Spawn::create(ScaleTo::create(golden::kMinor, 2), FadeTo::create(golden::kMinor, 64)), 2),
        EaseInOut::create(Spawn::create(ScaleTo::create(0.1f, golden::kLong), FadeTo::create(0.1f, 0)), 2),
        RemoveSelf::create()));
    ++broken_;
    resultLayer()->setLabelIndex(broken_);
}

// Moves each surviving block down by the number of broken cells below it and returns the longest
// drop time. With rows 0 and 2 of a column broken, the block in row 1 drops one row and the one in
// row 3 drops two, to row 1, taking 0.1 s. Breaking blocks are still in blocks_ here, since their
// bursts come later.
float VantuSumtile::setFallAnime(float breakEnd) {
    // The drops are counted on the board as the shot left it, before any block starts to move.
    std::vector<int> drops;
    drops.reserve(blocks_.size());
    for (VantuSumtileColorBlock* block : blocks_) {
        const auto& s = block->status();
        int m = 0;
        for (int r = 0; r < s.row; ++r) m += settled_[cellIndex(r, s.column)] ? 0 : 1;
        drops.push_back(m);
    }
    float longest = 0;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        VantuSumtileColorBlock* block = blocks_[i];
        int m = drops[i];
        if (m == 0) continue;
        float move = m * kFallStep;
        longest = std::max(longest, move);
        // A breaking block stays where it is until its burst, though its drop has already counted
        // towards the longest time.
        if (std::find(breaking_.begin(), breaking_.end(), block) != breaking_.end()) continue;
        const auto& s = block->status();
        int row = s.row - m;
        int column = s.column;
        // A falling block leaves its cell at once, so no shot can fire before it and the refill land.
        settled_[cellIndex(s.row, column)] = false;
        // The block's row changes now, while the cell it moves to is settled only on landing.
        block->setRow(row);
        Vec2 place = cellPosition(row, column);
        Vec2 below(place.x, place.y - kOvershoot * block->getContentSize().height);
        block->runAction(
            Sequence::create(DelayTime::create(breakEnd + kFallStep), MoveTo::create(move, below),
                             MoveTo::create(kLandSeconds, place),
                             CallFunc::create([this, row, column] { settleCell(row, column); })));
    }
    return longest;
}

// Fills the top of each column, where the falling blocks leave room: with two broken, rows 2 and
// 3. t runs on across columns, so new blocks start 0.005 s apart from left to right, the first
// just after the longest fall has ended its main move.
void VantuSumtile::refillColumns(float start) {
    std::array<int, kBoardSize> empty{};
    for (VantuSumtileColorBlock* block : breaking_) ++empty[block->status().column];
    float t = start;
    for (int c = 0; c < kBoardSize; ++c) {
        for (int m = empty[c]; m >= 1; --m) {
            t += kRefillStep;
            // Each new block starts one cell pitch above its place, lower rows first.
            createColorBlock(kBoardSize - m, c, kLevel, t + kFallStep, cell_ + cellGap_);
        }
    }
}

void VantuSumtile::showShotErrorAnime() {
    float u = UtilitiesView::fitSize1280(1);
    std::vector<FiniteTimeAction*> moves;
    for (float dx : kShakeOffsets)
        moves.push_back(MoveTo::create(kShakeStep, {numberPlace_.x + dx * u, numberPlace_.y}));
    number_->runAction(Sequence::create(moves));
}

void VantuSumtile::setNumber(int number) {
    entered_ = number;
    number_->setString(numberText(number));
}

// A scale of 1 just fades the number in, as after a digit; kHitPop makes it settle from another
// size after a hit.
void VantuSumtile::setNumberAnime(float fromScale) {
    number_->setScale(fromScale);
    number_->setOpacity(0);
    number_->runAction(EaseElasticInOut::create(
        Spawn::create(ScaleTo::create(kPopSeconds, 1), FadeTo::create(kPopSeconds, 255)), 2));
}

void VantuSumtile::setShotOpacityAnime() {
    // Ends a fade still running from an earlier key, so that two fades do not set the opacity at
    // once.
    shot_->stopAllActions();
    uint8_t opacity = entered_ == kNoNumber ? kShotEmptyOpacity : kShotReadyOpacity;
    shot_->runAction(EaseOut::create(FadeTo::create(0.5f, opacity), 2));
}
