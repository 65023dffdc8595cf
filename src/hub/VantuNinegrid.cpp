/*
 * Runs one number-place puzzle from layout to result. init reads the play count from the result
 * layer, lets the puzzle prepare itself with it, and then derives every size and position from the
 * grid size. A drag passes through touch began, moved and ended, with status_ as the gate: a drag
 * starts only in Ready, and an accepted drop writes both the cell's label and the puzzle's play
 * matrix. The drop that leaves no empty cell triggers a comparison with the stored solution, which
 * either colours the wrong cells or ends the play and hands the stars to the result layer.
 */
#include "hub/VantuNinegrid.h"

#include <cmath>
#include <string>

#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenBuilder.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "hub/VantuResult.h"
#include "hub/VantuUtilities.h"
#include "ui/BackKey.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

// The dragged tile floats above grid and buttons, and the result layer lies above all of these.
// Bold lines are drawn over thin ones so that thin strokes do not cut them at crossings.
constexpr int kZBackground = 0;
constexpr int kZLabel = 2;
constexpr int kZThinLine = 12;
constexpr int kZBoldLine = 13;
constexpr int kZButtons = 21;
constexpr int kZFloating = 30;
constexpr int kZResult = 200;

// Serves both as the font size per box edge and as the scale at which a dragged tile appears and
// at which it lands in a cell.
constexpr float kGolden = golden::kMajor;
constexpr float kStep = 0.125f;
constexpr float kEaseRate = 2;
constexpr uint8_t kLabelOpacity = 192;
constexpr uint8_t kHighlightOpacity = 128;
// A light board under the grid quiets the background's art, so that the digits read on every theme.
constexpr uint8_t kBoardOpacity = 160;
// Shorter than the label popup, which takes 3 * kStep = 0.375 s, so the result comes up while the
// solved digits are still settling.
constexpr float kClearDelay = 0.2f;
// The dragged number floats this many cell edges per block row above the finger, so the finger never hides
// it.
constexpr float kDragLift = 0.444f;

VantuNinegrid* gShared = nullptr;

FiniteTimeAction* eased(ActionInterval* action) {
    return EaseOut::create(action, kEaseRate);
}

// White numbers on the green keys and the player's blue digits on white cells are deepened until they read.
constexpr double kReadable = 3.6;

engine::Color3B playerDigitColor() {
    return UtilitiesColor::readableOn(UtilitiesColor::vantu_text_number(), engine::Color3B::WHITE, 4.5);
}

// A number of 0 gives an empty text, so an empty cell gets a label too and a drop only has to fill
// it. The text itself is white so that the later setColor decides the visible colour.
Label* numberLabel(int number, float box, float fontSize) {
    Label* label =
        Label::createWithTTF(number > 0 ? std::to_string(number) : "", UtilitiesView::getNumberFont(),
                             fontSize, {box, box}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setTextColor(Color4B(255, 255, 255, 255));
    return label;
}

}  // namespace

Scene* VantuNinegrid::createScene() {
    return buildScreenScene<VantuNinegrid>();
}

VantuNinegrid* VantuNinegrid::sharedScene() {
    return gShared;
}

VantuNinegrid::~VantuNinegrid() {
    // A replay builds a new scene, whose layer can register itself before the old one dies. The
    // check keeps the old layer from wiping out the new one's entry.
    if (gShared == this) gShared = nullptr;
}

int VantuNinegrid::getGameStar(int dropCount, int emptyCells, int gridSize) {
    // A solve needs at least one drop per empty cell, so only the drops beyond that cost stars.
    // Replacing a digit counts as another drop.
    int extra = dropCount - emptyCells;
    // The limits grow with the puzzle. With 50 empty cells and grid size 9, x is 59 and the
    // rounded limits are 21, 14 and 7: 22 or more extra drops give 1 star, 15 to 21 give 2, 8 to
    // 14 give 3, 1 to 7 give 4, and none gives 5. The tests must run from the largest limit down,
    // as the first match wins.
    float x = static_cast<float>(emptyCells + gridSize);
    if (extra > std::lround(x * 0.36f)) return 1;
    if (extra > std::lround(x * 0.24f)) return 2;
    if (extra > std::lround(x * 0.12f)) return 3;
    if (extra > 0) return 4;
    return 5;
}

int VantuNinegrid::getGameStar() const {
    return getGameStar(dropCount_, puzzle_.emptyCellCount(), puzzle_.gridSize());
}

bool VantuNinegrid::init() {
    if (!Layer::init()) return false;
    size_ = Director::getInstance()->getVisibleSize();
    registerListeners();
    gShared = this;
    addChild(UtilitiesObject::getBackgroundSprite(size_.width, size_.height), kZBackground);

    // Created before the puzzle because its play count is the input of preparePuzzle.
    VantuResult* result = VantuResult::create();
    result->setGame(VantuUtilities::kStageNinegrid);
    addChild(result, kZResult, VantuResult::kLayerTag);
    int playCount = result->getSqlCount();

    status_ = Status::NotReady;
    // Read once per puzzle; playSe uses this copy for the whole play.
    soundEnabled_ = SaveData::loadBool(savekey::kPlaySe);
    puzzle_.preparePuzzle(playCount);
    // The order is fixed: setLayout needs the grid size of the prepared puzzle, and addButtons and
    // addNumbers need the sizes that setLayout computes.
    setLayout();
    addButtons();
    addNumbers();
    return true;
}

void VantuNinegrid::registerListeners() {
    auto& dispatcher = Director::getInstance()->getEventDispatcher();
    auto* touches = EventListenerTouchOneByOne::create();
    // Only a touch that onTouchBegan accepts is swallowed. A touch that misses the number buttons
    // is refused there and stays available to other listeners.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // A cancelled touch was not a deliberate drop: the number goes back to its button.
    touches->onTouchCancelled = [this](Touch*, Event*) { cancelDrag(); };
    dispatcher.addEventListenerWithSceneGraphPriority(touches, this);
    backkey::listen(this, [this](KeyCode code, Event* event) { onKeyReleased(code, event); });
}

void VantuNinegrid::setLayout() {
    // The grid of 6 has more tiles per row, so its tiles, gaps and cells are smaller. Before
    // fitting to the screen, its button row is 6 * 180 + 7 * 16 = 1192 wide and its grid 6 * 192 =
    // 1152.
    bool large = puzzle_.gridSize() == 6;
    button_ = UtilitiesView::fitSizeReal1280(large ? 180 : 240);
    gap_ = UtilitiesView::fitSizeReal1280(large ? 16 : 36);
    cell_ = UtilitiesView::fitSizeReal1280(large ? 192 : 256);
    buttonImage_ = large ? "vantu_button_180.png" : "vantu_button_240.png";
    int n = puzzle_.gridSize();
    rowWidth_ = n * button_ + (n + 1) * gap_;
    rowHeight_ = button_ + 2 * gap_;
    gridEdge_ = n * cell_;
    float title = UtilitiesView::isPhoneScale() ? UtilitiesView::gameTitleHeight()
                                                : UtilitiesView::gameVantuPadTitleHeight();
    // The height left after title, grid, button row, banner and screen insets is split into five
    // equal gaps: one below the button row, two between row and grid, and two between grid and
    // title.
    verticalGap_ = (size_.height - UtilitiesView::iPhoneX_top_height() - title - gridEdge_ - rowHeight_ -
                    UtilitiesView::bannerAdHeight(true) - UtilitiesView::iPhoneX_bottom_height()) /
                   5;
    float rowCenterY = UtilitiesView::iPhoneX_bottom_height() + UtilitiesView::bannerAdHeight(true) +
                       verticalGap_ + rowHeight_ / 2;
    float titleBottom = size_.height - UtilitiesView::iPhoneX_top_height() - title;
    gridLeft_ = (size_.width - gridEdge_) / 2;
    // Centres the grid between the top of the button row and the bottom of the title, which yields
    // the two gaps on either side of it.
    gridCenterY_ = (rowCenterY + rowHeight_ / 2 + titleBottom) / 2;
}

Node* VantuNinegrid::createNumberTile(int number) const {
    Node* tile = Node::create();
    tile->setContentSize({button_, button_});
    // With the anchor in the middle, setPosition takes the tile's centre and scaling keeps that
    // centre in place. The children are still placed from the lower left corner, hence button_ /
    // 2.
    tile->setAnchorPoint({0.5f, 0.5f});
    tile->setCascadeOpacityEnabled(true);
    Sprite* image = UtilitiesObject::createResizeSprite(buttonImage_, button_, button_);
    image->setPosition(button_ / 2, button_ / 2);
    image->setColor(UtilitiesColor::readableOn(UtilitiesColor::vantu_green(),
                                               UtilitiesColor::vantu_text_white(), kReadable));
    tile->addChild(image);
    Label* label = numberLabel(number, button_, kGolden * button_);
    label->setColor(UtilitiesColor::vantu_text_white());
    label->setPosition(button_ / 2, button_ / 2);
    tile->addChild(label);
    return tile;
}

void VantuNinegrid::addButtons() {
    float rowCenterY = UtilitiesView::iPhoneX_bottom_height() + UtilitiesView::bannerAdHeight(true) +
                       verticalGap_ + rowHeight_ / 2;
    Node* row = Node::create();
    row->setContentSize({rowWidth_, rowHeight_});
    row->setAnchorPoint({0.5f, 0.5f});
    row->setPosition(size_.width / 2, rowCenterY);
    row->setName("ninegridButtons");
    addChild(row, kZButtons);
    // The lower left corner of the row in layer coordinates. Tiles are placed relative to the row,
    // but findButton compares touches with layer positions, so buttonCenters_ stores origin +
    // local.
    Vec2 origin(size_.width / 2 - rowWidth_ / 2, rowCenterY - rowHeight_ / 2);
    buttonCenters_.clear();
    for (int i = 0; i < puzzle_.gridSize(); ++i) {
        // Tile i has i + 1 gaps and i whole tiles to its left. With a button of 180 and a gap of
        // 16, tile 1 is centred at 2 * 16 + 1.5 * 180 = 302.
        Vec2 local(gap_ * (i + 1) + button_ * (i + 0.5f), gap_ + button_ / 2);
        Node* tile = createNumberTile(i + 1);
        tile->setPosition(local);
        tile->setName("ninegridButton");
        tile->setTag(i);
        row->addChild(tile);
        buttonCenters_.push_back(origin + local);
    }
}

void VantuNinegrid::addNumbers() {
    int n = puzzle_.gridSize();
    cellCenters_.assign(n, std::vector<Vec2>(n));
    labels_.assign(n, std::vector<Label*>(n, nullptr));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // Rows count upward from the bottom and are placed around the grid's centre: with n =
            // 6, row 0 lies 2.5 cells below it and row 5 lies 2.5 cells above.
            Vec2 center(gridLeft_ + cell_ * (c + 0.5f), gridCenterY_ + cell_ * (r - (n - 1) / 2.f));
            cellCenters_[r][c] = center;
            int given = puzzle_.questionMatrix()[r][c];
            Label* label = numberLabel(given, cell_, kGolden * cell_);
            label->setPosition(center);
            label->setOpacity(kLabelOpacity);
            label->setColor(given ? UtilitiesColor::vantu_text_base() : playerDigitColor());
            // Empty cells keep a hidden label until placeNumber gives it a digit and shows it.
            label->setVisible(given != VantuNinegridPuzzle::kEmpty);
            label->setName("ninegridCell");
            label->setTag(r * n + c);
            addChild(label, kZLabel);
            labels_[r][c] = label;
        }
    }
    // Board and highlight share the background's z value, so they are added in drawing order: the
    // board over the background, then the highlight over the board.
    Sprite* board =
        UtilitiesObject::createResizeSprite(UtilitiesColor::vantu_text_white(), gridEdge_, gridEdge_);
    board->setPosition(gridLeft_ + gridEdge_ / 2, gridCenterY_);
    board->setOpacity(kBoardOpacity);
    board->setName("ninegridBoard");
    addChild(board, kZBackground);
    highlight_ = UtilitiesObject::createResizeSprite(UtilitiesColor::vantu_green(), button_, button_);
    highlight_->setVisible(false);
    highlight_->setName("ninegridHighlight");
    addChild(highlight_, kZBackground);
    addGridLines();
}

void VantuNinegrid::addGridLines() {
    DrawNode* thin = DrawNode::create();
    DrawNode* bold = DrawNode::create();
    thin->setName("ninegridThinLines");
    bold->setName("ninegridBoldLines");
    int n = puzzle_.gridSize();
    float bottom = gridCenterY_ - gridEdge_ / 2;
    for (int i = 0; i <= n; ++i) {
        float x = gridLeft_ + cell_ * i;
        bool isBold = i % puzzle_.blockWidth() == 0;
        (isBold ? bold : thin)
            ->drawSegment(
                {x, bottom}, {x, bottom + gridEdge_}, isBold ? 1.5f : 0.5f,
                Color4F(isBold ? UtilitiesColor::vantu_line_bold() : UtilitiesColor::vantu_line_normal(),
                        1.f));
    }
    for (int i = 0; i <= n; ++i) {
        float y = gridCenterY_ + cell_ * (i - n / 2.f);
        bool isBold = i % puzzle_.blockHeight() == 0;
        (isBold ? bold : thin)
            ->drawSegment(
                {gridLeft_, y}, {gridLeft_ + gridEdge_, y}, isBold ? 1.5f : 0.5f,
                Color4F(isBold ? UtilitiesColor::vantu_line_bold() : UtilitiesColor::vantu_line_normal(),
                        1.f));
    }
    addChild(thin, kZThinLine);
    addChild(bold, kZBoldLine);
}

VantuResult* VantuNinegrid::resultLayer() const {
    // The layer is looked up by tag on each call, so callers must handle nullptr, which also
    // results if the tagged child has another type.
    return dynamic_cast<VantuResult*>(getChildByTag(VantuResult::kLayerTag));
}

Label* VantuNinegrid::cellLabel(int row, int column) const {
    // Takes the size from labels_ rather than from the puzzle, so before addNumbers has run every
    // position counts as outside.
    int n = static_cast<int>(labels_.size());
    if (row < 0 || column < 0 || row >= n || column >= n) return nullptr;
    return labels_[row][column];
}

void VantuNinegrid::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Until this point onTouchBegan refuses every touch, so no drag can start during the fade or
    // get into the screen capture.
    status_ = Status::Ready;
    if (VantuResult* result = resultLayer()) result->setSreenShot();
}

void VantuNinegrid::onKeyReleased(KeyCode code, Event*) {
    if (!backkey::isBack(code)) return;
    if (VantuResult* result = resultLayer()) result->pushMenuCloseCallback(this);
}

void VantuNinegrid::playSe(const char* file) const {
    UtilitiesFunc::playSe(file, soundEnabled_);
}

Vec2 VantuNinegrid::dragPoint(Vec2 touch) const {
    return touch + Vec2(0, kDragLift * cell_ * puzzle_.blockHeight());
}

Vec2 VantuNinegrid::cellCenter(Cell cell) const {
    return cellCenters_[cell.row][cell.column];
}

bool VantuNinegrid::isGiven(Cell cell) const {
    return puzzle_.questionMatrix()[cell.row][cell.column] != VantuNinegridPuzzle::kEmpty;
}

// Returns the button's index, which is one less than its number, or -1 when the point lies in a
// gap or outside the row.
int VantuNinegrid::findButton(Vec2 at) const {
    for (size_t i = 0; i < buttonCenters_.size(); ++i) {
        Vec2 d = at - buttonCenters_[i];
        if (std::fabs(d.x) <= button_ / 2 && std::fabs(d.y) <= button_ / 2) return static_cast<int>(i);
    }
    return -1;
}

VantuNinegrid::Cell VantuNinegrid::findTargetCell(Vec2 touch) const {
    // The target is the cell one cell edge above the finger, whatever the block height; dragPoint,
    // which places the floating tile, uses a different lift. A finger in the middle of row 0
    // therefore marks row 1, and row 0 is reached from up to one cell edge below the grid.
    Vec2 raised = touch + Vec2(0, cell_);
    for (int r = 0; r < puzzle_.gridSize(); ++r) {
        for (int c = 0; c < puzzle_.gridSize(); ++c) {
            Vec2 center = cellCenters_[r][c];
            // Both edges are inclusive, so a point exactly on a shared edge goes to the lower row
            // or the left column, which the loops reach first.
            if (std::fabs(touch.x - center.x) <= cell_ / 2 && std::fabs(raised.y - center.y) <= cell_ / 2)
                return {r, c};
        }
    }
    return {};
}

bool VantuNinegrid::onTouchBegan(Touch* touch, Event*) {
    // Also turns away a second finger, since the status is Dragging while the first one holds a
    // number.
    if (status_ != Status::Ready) return false;
    selectedButton_ = -1;
    target_ = {};
    int button = findButton(touch->getLocation());
    if (button < 0) return false;
    selectedButton_ = button;
    status_ = Status::Dragging;
    playSe("se_vantu_touch_begin.wav");
    touchStart_ = touch->getLocation();
    draggedNumber_ = button + 1;

    floating_ = createNumberTile(draggedNumber_);
    floating_->setName("ninegridFloating");
    floating_->setScale(kGolden);
    floating_->setVisible(false);
    floating_->setPosition(dragPoint(touchStart_));
    addChild(floating_, kZFloating);
    floating_->runAction(Sequence::create(Show::create(),
                                          Spawn::create(eased(ScaleTo::create(kStep, 1.05f)),
                                                        eased(MoveTo::create(kStep, dragPoint(touchStart_)))),
                                          eased(ScaleTo::create(kStep, 1.f))));

    // Places the highlight, still transparent, under the finger, so that the first marked cell
    // makes it fade in while moving from there.
    highlight_->setPosition(touchStart_);
    highlight_->setOpacity(0);
    return true;
}

void VantuNinegrid::onTouchMoved(Touch* touch, Event*) {
    if (status_ != Status::Dragging || selectedButton_ < 0) return;
    floating_->setPosition(dragPoint(touch->getLocation()));
    Cell cell = findTargetCell(touch->getLocation());
    // Move events within the same cell stop here; otherwise each of them would restart the
    // highlight's animation.
    if (cell == target_) return;
    target_ = cell;
    if (cell.isNone())
        highlight_->setVisible(false);
    else
        showHighlight(cell);
}

void VantuNinegrid::showHighlight(Cell cell) {
    // Ends the animation towards the previous cell, which would otherwise keep pulling at
    // position, colour and opacity alongside the new one.
    highlight_->stopAllActions();
    highlight_->setVisible(true);
    // Red announces that the cell holds a given number and that onTouchEnded will refuse the drop.
    // A cell the player has already filled stays green, as its digit may be replaced.
    Color3B tint = isGiven(cell) ? UtilitiesColor::vantu_red() : UtilitiesColor::vantu_green();
    highlight_->runAction(
        Spawn::create(eased(ScaleTo::create(kStep, 1.f)), eased(FadeTo::create(kStep, kHighlightOpacity)),
                      eased(MoveTo::create(kStep, cellCenter(cell))), eased(TintTo::create(kStep, tint))));
}

void VantuNinegrid::onTouchEnded(Touch*, Event*) {
    if (status_ != Status::Dragging) return;
    // Must come before placeNumber: the last correct drop sets Cleared in there, and setting Ready
    // afterwards would reopen a solved puzzle for touches.
    status_ = Status::Ready;
    // The drop uses the cell marked by the last move event, not the place of release. A tap
    // without any movement has no target and sends the number back.
    Cell cell = target_;
    target_ = {};
    if (!cell.isNone()) highlight_->setVisible(false);
    if (cell.isNone() || isGiven(cell)) {
        returnFloatingNumber();
        return;
    }
    placeNumber(cell);
}

void VantuNinegrid::cancelDrag() {
    if (status_ != Status::Dragging) return;
    status_ = Status::Ready;
    target_ = {};
    highlight_->setVisible(false);
    returnFloatingNumber();
}

void VantuNinegrid::sendFloatingNumber(Vec2 to, float scale) {
    if (!floating_) return;
    // Stops the entrance animation, whose scaling and moving would compete with the flight.
    floating_->stopAllActions();
    floating_->runAction(Sequence::create(
        Spawn::create(eased(ScaleTo::create(kStep, scale)), eased(MoveTo::create(kStep, to))),
        RemoveSelf::create()));
    // The tile removes itself when it arrives. Letting go of the pointer now allows the next drag
    // to create its own tile while this one is still flying.
    floating_ = nullptr;
}

void VantuNinegrid::returnFloatingNumber() {
    playSe("se_vantu_touch_end.wav");
    // selectedButton_ stays valid after the drag has ended; only the next onTouchBegan resets it.
    sendFloatingNumber(buttonCenters_[selectedButton_], 0.1f);
}

void VantuNinegrid::placeNumber(Cell cell) {
    playSe("se_vantu_touch_done.wav");
    // Counts each accepted drop, including one that repeats or replaces a digit. Refused and
    // cancelled drags do not get here and cost no stars.
    ++dropCount_;
    Label* label = labels_[cell.row][cell.column];
    label->setString(std::to_string(draggedNumber_));
    label->setVisible(true);
    puzzle_.setPlayValue(cell.row, cell.column, draggedNumber_);
    popupLabelAnime(label);
    sendFloatingNumber(cellCenter(cell), kGolden);
    // Must run before checkFullGrid, which reads errorShown_ as its own result: a mark left from
    // the previous check would keep a now correct grid from being cleared.
    clearErrorMark();
    if (puzzle_.zeroCountOfMatrix() > 0) return;
    checkFullGrid();
}

void VantuNinegrid::clearErrorMark() {
    if (!errorShown_) return;
    errorShown_ = false;
    int n = puzzle_.gridSize();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (!isGiven({r, c})) labels_[r][c]->setColor(UtilitiesColor::vantu_text_base());
}

void VantuNinegrid::checkFullGrid() {
    int n = puzzle_.gridSize();
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // Compares with the stored solution cell by cell instead of testing rows, columns and
            // blocks for repeated digits.
            if (puzzle_.playMatrix()[r][c] == puzzle_.finalMatrix()[r][c]) continue;
            popupLabelAnime(labels_[r][c]);
            labels_[r][c]->setColor(UtilitiesColor::error());
            errorShown_ = true;
        }
    }
    if (!errorShown_) clearAnime();
}

void VantuNinegrid::clearAnime() {
    // No handler leaves this state, so further touches are refused and the drop count behind the
    // stars stays fixed.
    status_ = Status::Cleared;
    playSe("se_vantu_clear.mp3");
    int n = puzzle_.gridSize();
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (isGiven({r, c})) continue;
            popupLabelAnime(labels_[r][c]);
            labels_[r][c]->setColor(UtilitiesColor::succrss());
        }
    }
    runAction(Sequence::create(DelayTime::create(kClearDelay), CallFunc::create([this] { doneGameOver(); })));
}

void VantuNinegrid::popupLabelAnime(Label* label) const {
    // A label may still be popping when it is popped again, as when the drop that fills the grid
    // is found wrong at once. Stopping the old run and resetting the scale gives each popup the
    // same start.
    label->stopAllActions();
    label->setScale(1);
    label->setOpacity(0);
    // Grows to 1.2 at opacity 96 within 0.125 s, then settles to scale 1 and opacity 192 over 0.25
    // s, the opacity that addNumbers gave the label.
    label->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(kStep, 1.2f), FadeTo::create(kStep, kLabelOpacity / 2)),
        Spawn::create(ScaleTo::create(2 * kStep, 1.f), FadeTo::create(2 * kStep, kLabelOpacity))));
}

void VantuNinegrid::doneGameOver() {
    VantuResult* result = resultLayer();
    if (!result) return;
    // The stars go in first, so that the result layer has them when setGameOver ends the play.
    result->setGameStar(getGameStar());
    result->setGameOver();
}
