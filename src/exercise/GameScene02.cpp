/*
 * Runs a game of matching pairs in which equal digits stay face up once found. A touch goes to
 * pushMenuButtonCallback, which by the card's state closes it or hands it to touchClosedCard,
 * where it is paired or opened. Opening and closing are animations whose middle callback changes
 * states_ and the picture, while pairing changes states_ at once. One index k ties together
 * values_, states_, sprites_, labels_, homes_ and the button's tag. frame_ supplies the playing
 * state and the elapsed time, and is told to finish once every card is paired.
 */
#include "exercise/GameScene02.h"

#include <vector>

#include "core/ScreenBuilder.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstant.h"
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
constexpr const char* kFaceImage = "game02_btn_orange.png";
constexpr const char* kBackImage = "game02_btn_gray.png";
constexpr int kDigits = 10;
constexpr float kStep = 0.1f;
// The width share at the middle of a turn: the card is a thin sliver there, which hides the change
// of picture.
constexpr float kNarrow = 0.05f;
constexpr float kPop = 1.05f;
constexpr float kPulse = 1.2f;

/// Takes a uniformly chosen element out of `list`.
int takeRandom(std::vector<int>& list) {
    // The list must hold at least one element, since size 0 would ask for a number from 0 to -1
    // and index an empty vector.
    int at = UtilitiesFunc::iRandom(0, static_cast<int>(list.size()) - 1);
    int value = list[at];
    list.erase(list.begin() + at);
    return value;
}
}  // namespace

Scene* GameScene02::createScene() {
    return buildScreenScene<GameScene02>();
}

GameScene02::GameScene02()
    : frame_(*this, {.game = 2, .theme = UtilitiesColor::orange_normal()},
             [this] { pushMenuCloseCallback(nullptr); }) {}

bool GameScene02::init() {
    if (!Layer::init()) return false;
    frame_.build();
    dealCards();
    buildBoard();
    return true;
}

void GameScene02::dealCards() {
    std::vector<int> digits;
    for (int d = 0; d < kDigits; ++d) digits.push_back(d);
    std::vector<int> deck;
    while (!digits.empty()) {
        int digit = takeRandom(digits);
        // Ten digits twice each make 20 entries, exactly the kCards draws of the loop below. A
        // change to kDigits or kCards has to keep kCards == 2 * kDigits, or the deck runs dry or
        // keeps leftovers.
        deck.insert(deck.end(), 2, digit);
    }
    for (int k = 0; k < kCards; ++k) {
        values_[k] = takeRandom(deck);
        states_[k] = kClosed;
    }
}

void GameScene02::buildBoard() {
    float s = frame_.s();
    float w = 240 * s, h = 304 * s, g = 10 * s;
    float bottom = frame_.boardBottom();
    float width = frame_.size().width;
    cardHeight_ = h;
    for (int k = 0; k < kCards; ++k) {
        int row = k / kColumns, column = k % kColumns;
        int level = 4 - row;  // row 0 is the top one
        // Card 7 is row 1, column 2, so level 3: x is the middle of the screen and y is bottom + 3
        // * 10s + 2.5 * 304s = bottom + 790s.
        homes_[k] = Vec2(width / 2 + (g + w) * (column - 2), bottom + level * g + h * (level - 0.5f));

        MenuItem* button = UtilitiesObject::createMenuItemSprite(
            kFaceImage, w, h, [this](Ref* sender) { pushMenuButtonCallback(sender); });
        button->setTag(k);
        button->setName("cardButton");
        button->setPosition(homes_[k]);
        // The button is an invisible touch area that stays at home while the visible sprite above
        // it lifts and narrows.
        button->setOpacity(0);
        addChild(Menu::createWithItems({button}), kZButton);

        sprites_[k] = UtilitiesObject::createResizeSprite(kBackImage, w, h, homes_[k].x, homes_[k].y);
        sprites_[k]->setTag(k);
        sprites_[k]->setName("card");
        addChild(sprites_[k], kZCard);

        // The label starts empty because the card is face down; showFace writes the digit from
        // values_ when the card turns.
        labels_[k] = frame_.numberLabel("", golden::kMajor * w, {w, h});
        labels_[k]->setTextColor(Color4B(UtilitiesColor::textW(), 255));
        labels_[k]->setPosition(homes_[k]);
        labels_[k]->setTag(k);
        labels_[k]->setName("cardNumber");
        addChild(labels_[k], kZNumber);
    }
    // The sprites share one image and one size, so the fitted scale of card 0 serves for all of
    // them in spriteScaleTo.
    cardScaleX_ = sprites_[0]->getScaleX();
    cardScaleY_ = sprites_[0]->getScaleY();
}

void GameScene02::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    frame_.startPlaying();
}

void GameScene02::update(float dt) {
    frame_.advance(dt);
}

void GameScene02::pushMenuButtonCallback(Ref* sender) {
    if (!frame_.isPlaying() || !sender) return;
    int card = static_cast<Node*>(sender)->getTag();
    if (card < 0 || card >= kCards) return;
    // A card being closed still counts as open until the middle of its turn, so touching it again
    // before then restarts the closing.
    switch (states_[card]) {
        case kOpen:
            closeAnime(card);
            break;
        case kClosed:
            touchClosedCard(card);
            break;
        default:
            return;  // a paired card stays as it is
    }
    // Pairing sets both states before its animation runs, so the touch that makes the last pair
    // ends the game right here.
    if (allPaired()) frame_.finish(frame_.elapsed());
}

void GameScene02::touchClosedCard(int card) {
    // A card counts as open only once its turn has reached the middle, so cards touched in quick succession
    // all turn over, and a pair opened that way goes unnoticed.
    std::vector<int> open;
    for (int k = 0; k < kCards; ++k)
        if (states_[k] == kOpen) open.push_back(k);
    // With card 3 open on a 7, touching closed card 12 with a 7 pairs both. If card 12 holds a 4
    // it opens instead, and the two stay visible until a third closed card is touched.
    if (open.size() == 1 && values_[open[0]] == values_[card]) {
        frame_.vibrate();  // marks the found pair
        states_[open[0]] = states_[card] = kPaired;
        showFace(card);
        pairAnime(open[0]);
        pairAnime(card);
        return;
    }
    openAnime(card);
    // The list was collected before openAnime, so the card just touched is not among those closed.
    if (open.size() >= 2)
        for (int k : open) closeAnime(k);
}

bool GameScene02::allPaired() const {
    for (int state : states_)
        if (state != kPaired) return false;
    return true;
}

FiniteTimeAction* GameScene02::spriteScaleTo(float x, float y) const {
    // The factors are relative to the fitted size: 1 means the full card, whatever the pixel size
    // of the image.
    return ScaleTo::create(kStep, x * cardScaleX_, y * cardScaleY_);
}

Vec2 GameScene02::lifted(int card) const {
    return homes_[card] + Vec2(0, cardHeight_ / 8);
}

void GameScene02::openAnime(int card) {
    Sprite* sprite = sprites_[card];
    Label* label = labels_[card];
    // This also drops the pending callbacks of an earlier turn, so an interrupted animation cannot
    // change the state later.
    sprite->stopAllActions();
    label->stopAllActions();
    label->runAction(Spawn::create(ScaleTo::create(kStep, kNarrow, 1), MoveTo::create(kStep, lifted(card))));
    auto turned = CallFunc::create([this, card, label] {
        if (states_[card] == kClosed) {
            states_[card] = kOpen;
            showFace(card);
        }
        // The label runs its own action beside the sprite's. Setting its exact scale and position
        // here starts both second halves from the same pose.
        label->stopAllActions();
        label->setScale(kNarrow, 1);
        label->setPosition(lifted(card));
        label->runAction(ScaleTo::create(kStep, kPop));
    });
    sprite->runAction(Sequence::create(
        Spawn::create(spriteScaleTo(kNarrow, 1), MoveTo::create(kStep, lifted(card))), turned,
        spriteScaleTo(kPop, kPop), CallFunc::create([this, card] { settleAnime(card); })));
}

void GameScene02::closeAnime(int card) {
    Sprite* sprite = sprites_[card];
    Label* label = labels_[card];
    sprite->stopAllActions();
    label->stopAllActions();
    label->runAction(ScaleTo::create(kStep, kNarrow, 1));
    auto turned = CallFunc::create([this, card, label] {
        if (states_[card] == kOpen) {
            states_[card] = kClosed;
            showBack(card);
        }
        label->stopAllActions();
        label->runAction(ScaleTo::create(kStep, 1));
    });
    sprite->runAction(Sequence::create(spriteScaleTo(kNarrow, 1), turned, spriteScaleTo(1, 1),
                                       CallFunc::create([this, card] { settleAnime(card); })));
}

// Both turns end here. closeAnime does not move the card itself, so this step is what brings home
// one that was closed while still lifted.
void GameScene02::settleAnime(int card) {
    labels_[card]->stopAllActions();
    labels_[card]->runAction(Spawn::create(ScaleTo::create(kStep, 1), MoveTo::create(kStep, homes_[card])));
    sprites_[card]->runAction(Spawn::create(spriteScaleTo(1, 1), MoveTo::create(kStep, homes_[card])));
}

void GameScene02::pairAnime(int card) {
    Sprite* sprite = sprites_[card];
    Label* label = labels_[card];
    sprite->stopAllActions();
    label->stopAllActions();
    // The pulse also brings back a card caught lifted in the middle of its turn.
    label->runAction(Spawn::create(ScaleTo::create(kStep, kPulse), MoveTo::create(kStep, homes_[card])));
    auto shown = CallFunc::create([this, card, label] {
        // For the card that was just touched the face is already up; repeating it makes sure both
        // cards of the pair show their digit after the pulse.
        showFace(card);
        label->stopAllActions();
        label->runAction(ScaleTo::create(kStep, 1));
    });
    sprite->runAction(
        Sequence::create(Spawn::create(spriteScaleTo(kPulse, kPulse), MoveTo::create(kStep, homes_[card])),
                         shown, spriteScaleTo(1, 1)));
}

void GameScene02::showFace(int card) {
    labels_[card]->setString(std::to_string(values_[card]));
    UtilitiesObject::replaceSprite(sprites_[card], kFaceImage);
}

void GameScene02::showBack(int card) {
    labels_[card]->setString("");
    UtilitiesObject::replaceSprite(sprites_[card], kBackImage);
}

void GameScene02::pushMenuCloseCallback(Ref*) {
    frame_.leave();
}
