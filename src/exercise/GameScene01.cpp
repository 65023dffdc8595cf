/*
 * A board of shuffled numbers to be tapped in rising order, starting at 1. init deals the numbers
 * and builds the cells, and the frame supplies the clock, the count and the end sequence. The cell
 * index ties everything together: it is the tag of the button and the position in numbers_, glows_
 * and labels_. A tap is judged against the frame's count of right answers, so this class keeps no
 * progress of its own.
 */
#include "exercise/GameScene01.h"

#include <vector>

#include "core/ScreenBuilder.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"

using namespace engine;

namespace {
constexpr const char* kButtonImage = "game01_btn_red.png";
constexpr float kStep = 0.25f;
constexpr float kEaseRate = 2.f;
}  // namespace

Scene* GameScene01::createScene() {
    return buildScreenScene<GameScene01>();
}

// The total is the number of cells, so tapping the highest number ends the game. The close button
// and the back key both run the callback given here.
GameScene01::GameScene01()
    : frame_(*this, {.game = 1, .theme = UtilitiesColor::red_normal(), .total = kCells},
             [this] { pushMenuCloseCallback(nullptr); }) {}

bool GameScene01::init() {
    if (!Layer::init()) return false;
    // The order matters: buildBoard needs the frame's scale and size as well as the dealt numbers.
    frame_.build();
    dealNumbers();
    buildBoard();
    return true;
}

// Draws without putting back, so each number from 1 to kCells lands in exactly one cell. With 1,
// 2, 3 left, index 1 takes the 2 and leaves 1 and 3.
void GameScene01::dealNumbers() {
    std::vector<int> remaining;
    for (int n = 1; n <= kCells; ++n) remaining.push_back(n);
    for (int k = 0; k < kCells; ++k) {
        int at = UtilitiesFunc::iRandom(0, static_cast<int>(remaining.size()) - 1);
        numbers_[k] = remaining[at];
        remaining.erase(remaining.begin() + at);
    }
}

void GameScene01::buildBoard() {
    float s = frame_.s();
    float b = 240 * s, g = 10 * s;
    float bottom = frame_.boardBottom();
    float width = frame_.size().width;
    for (int k = 0; k < kCells; ++k) {
        int row = k / 5, column = k % 5;
        // Rows count upwards from the bottom and column 2 is the middle. Cell 7 is row 1, column
        // 2: centred across, and 2 * g + 1.5 * b = 380 * s above the board's bottom.
        Vec2 center(width / 2 + (g + b) * (column - 2), bottom + g * (row + 1) + b * (row + 0.5f));
        MenuItem* button = UtilitiesObject::createMenuItemSprite(
            kButtonImage, b, b, [this](Ref* sender) { pushMenuButtonCallback(sender); });
        button->setTag(k);
        button->setName("cell");
        button->setPosition(center);
        addChild(Menu::createWithItems({button}), kZButton);

        // The same image at the same size as the button, so the glow covers it exactly; it stays
        // invisible until rightAnime.
        glows_[k] = UtilitiesObject::createResizeSprite(kButtonImage, b, b);
        glows_[k]->setPosition(center);
        glows_[k]->setOpacity(0);
        addChild(glows_[k], kZGlow);

        labels_[k] = frame_.numberLabel(std::to_string(numbers_[k]), golden::kMajor * b, {b, b});
        labels_[k]->setTextColor(Color4B(UtilitiesColor::textW(), 255));
        labels_[k]->setPosition(center);
        labels_[k]->setName("number");
        labels_[k]->setTag(k);
        addChild(labels_[k], kZNumber);
    }
}

void GameScene01::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Play starts once the transition is over; the callback ignores taps made before that.
    frame_.startPlaying();
}

void GameScene01::update(float dt) {
    frame_.advance(dt);
}

void GameScene01::pushMenuButtonCallback(Ref* sender) {
    if (!frame_.isPlaying() || !sender) return;
    int cell = static_cast<Node*>(sender)->getTag();
    if (cell < 0 || cell >= kCells) return;
    // After three right answers only the cell holding 4 is accepted. A cell already solved holds a
    // smaller number, so tapping it again counts as wrong.
    if (numbers_[cell] != frame_.correctCount() + 1) {
        frame_.vibrate();  // no penalty and no mark in this game
        return;
    }
    rightAnime(cell);
    frame_.correctAnswer();
}

// Runs once per cell, since a number matches the count a single time, so no earlier animation has
// to be stopped. Over 0.5 s the glow swells and vanishes, while the label fades in from nothing
// and ends at its normal size and full opacity.
void GameScene01::rightAnime(int cell) {
    Sprite* glow = glows_[cell];
    glow->setScale(1);
    glow->setOpacity(0);
    glow->runAction(Sequence::create(
        EaseIn::create(Spawn::create(ScaleTo::create(kStep, 1.2f), FadeTo::create(kStep, 255)), kEaseRate),
        EaseOut::create(Spawn::create(ScaleTo::create(kStep, golden::kLong), FadeTo::create(kStep, 0)),
                        kEaseRate)));
    Label* label = labels_[cell];
    label->setScale(1);
    label->setOpacity(0);
    label->runAction(Sequence::create(
        EaseIn::create(Spawn::create(ScaleTo::create(kStep, golden::kLong), FadeTo::create(kStep, 255)),
                       kEaseRate),
        EaseOut::create(Spawn::create(ScaleTo::create(kStep, 1), FadeTo::create(kStep, 255)), kEaseRate)));
}

// The sender is ignored, which is why the frame's close callback can pass null.
void GameScene01::pushMenuCloseCallback(Ref*) {
    frame_.leave();
}
