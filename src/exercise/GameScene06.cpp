/*
 * Asks for the hand that wins against, ties with or loses to the one on show. init() builds the
 * buttons, the card and the order line and draws the first question while the frame is still
 * waiting; later questions follow each answer. A press brings the hand as the button's tag to
 * pushMenuButtonCallback(), where isRightAnswer() settles it by arithmetic on order_ and
 * shownHand_. The numbering of hands and orders is therefore shared by the image and text tables,
 * the tags and that formula, and has to change in all of them together.
 */
#include "exercise/GameScene06.h"

#include "core/LocalizedString.h"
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
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

constexpr float kButtonSize = 400;
constexpr float kButtonGap = 20;
constexpr float kCardSize = 640;
constexpr float kOrderHeight = 128;
constexpr uint8_t kCardOpacity = 64;
constexpr uint8_t kOrderOpacity = 128;
constexpr float kStep = 0.125f;
constexpr float kEaseRate = 2.f;
constexpr float kPopFrom = golden::kMajor;
constexpr float kPopPeak = 1.2f;

enum class Ease { In, Out };

// Both curves use the same rate, so a caller chooses only the shape: In starts slowly, Out ends
// slowly.
ActionInterval* eased(Ease ease, ActionInterval* action) {
    if (ease == Ease::In) return EaseIn::create(action, kEaseRate);
    return EaseOut::create(action, kEaseRate);
}

/// From a small, clear start: up past full size while fading to `midOpacity`, then back to size 1 at
/// `endOpacity`.
void popIn(Node* node, Ease ease, uint8_t midOpacity, uint8_t endOpacity) {
    // An answer given within the 0.25 s of the previous pop would otherwise leave two sequences
    // driving the same scale and opacity.
    node->stopAllActions();
    node->setScale(kPopFrom);
    node->setOpacity(0);
    node->runAction(Sequence::create(
        eased(ease, Spawn::create(ScaleTo::create(kStep, kPopPeak), FadeTo::create(kStep, midOpacity))),
        eased(ease, Spawn::create(ScaleTo::create(kStep, 1), FadeTo::create(kStep, endOpacity)))));
}

}  // namespace

Scene* GameScene06::createScene() {
    return buildScreenScene<GameScene06>();
}

GameScene06::GameScene06()
    : frame_(*this, {.game = 6, .theme = UtilitiesColor::purple_normal(), .total = kTotal, .showMark = true},
             [this] { pushMenuCloseCallback(nullptr); }) {}

// The table is indexed directly, so `hand` has to be 0 to kKinds - 1, in the order of Hand; the
// loop in buildButtons() passes just these.
const char* GameScene06::getButtonPng(int hand) {
    static constexpr const char* kImages[kKinds] = {"game06_btn_o.png", "game06_btn_v.png",
                                                    "game06_btn_w.png"};
    return kImages[hand];
}

const char* GameScene06::getHandPng(int hand) {
    static constexpr const char* kImages[kKinds] = {"game06_img_o.png", "game06_img_v.png",
                                                    "game06_img_w.png"};
    return kImages[hand];
}

// Gives the key, not the text to show; resetQues() looks the text up. `order` has to be 0 to
// kKinds - 1.
const char* GameScene06::getQuesText(int order) {
    static constexpr const char* kKeys[kKinds] = {"Kavo06Order00", "Kavo06Order01", "Kavo06Order02"};
    return kKeys[order];
}

bool GameScene06::init() {
    if (!Layer::init()) return false;
    frame_.build();
    buildButtons();
    buildCard();
    // Needs the sprites and label from buildCard(), and runs before startPlaying() because the
    // waiting state marks the first question.
    resetQues();
    return true;
}

void GameScene06::buildButtons() {
    float s = frame_.s();
    // With s = 1 the centres lie 20 + 200 = 220 above the board's bottom and the buttons end at
    // 420, the height that buildCard() leaves to them.
    float y = frame_.boardBottom() + kButtonGap * s + kButtonSize / 2 * s;
    for (int hand = 0; hand < kKinds; ++hand) {
        MenuItem* button =
            UtilitiesObject::createMenuItemSprite(getButtonPng(hand), kButtonSize * s, kButtonSize * s,
                                                  [this](Ref* sender) { pushMenuButtonCallback(sender); });
        button->setTag(hand);
        button->setName("handButton");
        // hand - 1 is -1, 0 or 1, which puts the middle button on the centre line and the others
        // 420 * s to either side.
        button->setPosition(frame_.size().width / 2 + (kButtonGap + kButtonSize) * s * (hand - 1), y);
        addChild(Menu::createWithItems({button}), kZButton);
    }
}

void GameScene06::buildCard() {
    float s = frame_.s();
    Size size = frame_.size();
    // The card and the order line share the band between the buttons and the timer row.
    float middle =
        (size.height - 200 * s - 200 * s + frame_.boardBottom() + (kButtonSize + kButtonGap) * s) / 2;
    // Card and order line form one block, 640 + 128 = 768 high with s = 1. The card's centre falls
    // at middle - 384 + 320 = middle - 64, and its top at middle + 256, where the order's band
    // begins.
    float halfBlock = (kCardSize + kOrderHeight) * s / 2;
    Vec2 cardCenter(size.width / 2, middle - halfBlock + kCardSize / 2 * s);

    cardBase_ = UtilitiesObject::createColorRectSprite(UtilitiesColor::purple_normal(), kCardSize * s,
                                                       kCardSize * s, cardCenter.x, cardCenter.y);
    cardBase_->setOpacity(kCardOpacity);
    cardBase_->setName("card");
    addChild(cardBase_, kZCard);

    // Rock is a placeholder: resetQues() puts in the drawn hand before init() returns.
    cardHand_ = UtilitiesObject::createResizeSprite(getHandPng(kRock), kCardSize * s, kCardSize * s);
    cardHand_->setPosition(cardCenter);
    cardHand_->setName("shownHand");
    addChild(cardHand_, kZCard);

    orderLabel_ =
        Label::createWithTTF("", UtilitiesView::getCustomFont(), golden::kMajor * kOrderHeight * s,
                             {size.width, kOrderHeight * s}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    orderLabel_->setTextColor(Color4B(UtilitiesColor::info(), 255));
    orderLabel_->setOpacity(kOrderOpacity);
    orderLabel_->setPosition(size.width / 2, middle + halfBlock - golden::kMinor * kOrderHeight * s);
    orderLabel_->setName("order");
    addChild(orderLabel_, kZOrder);
}

void GameScene06::resetQues() {
    // Before play starts, order_ and shownHand_ hold only their initial values, so the first draw
    // may land on any kind. Later draws leave out the previous one: after rock come scissors or
    // paper, and the order changes in the same way.
    bool first = frame_.state() == ExerciseFrame::PlayState::Waiting;
    auto next = [first](int previous) {
        return first ? UtilitiesFunc::iRandom(0, kKinds - 1) : UtilitiesFunc::getOtherIndex(previous, kKinds);
    };
    order_ = next(order_);
    orderLabel_->setString(LocalizedString(getQuesText(order_), getQuesText(order_)));
    shownHand_ = next(shownHand_);
    UtilitiesObject::replaceSprite(cardHand_, getHandPng(shownHand_));
    quesAnime();
}

void GameScene06::quesAnime() {
    popIn(cardBase_, Ease::In, kCardOpacity, kCardOpacity);
    // The hand passes through 128 and ends fully opaque, while the card behind it and the order
    // line stay faint.
    popIn(cardHand_, Ease::Out, 128, 255);
    popIn(orderLabel_, Ease::Out, kOrderOpacity, kOrderOpacity);
}

void GameScene06::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    frame_.startPlaying();
}

void GameScene06::update(float dt) {
    frame_.advance(dt);
}

// Exactly one hand fits each question. To beat scissors, (0 + 1) % 3 = 1 equals (hand + 1) % 3 for
// hand 0, rock. To lose to paper, (2 + 2) % 3 = 1 again gives rock.
bool GameScene06::isRightAnswer(int hand) const {
    // Rock beats scissors, scissors beat paper, paper beats rock: kinds ordered so that each beats the next.
    return (order_ + shownHand_) % kKinds == (hand + 1) % kKinds;
}

void GameScene06::pushMenuButtonCallback(Ref* sender) {
    if (!frame_.isPlaying() || !sender) return;
    int hand = static_cast<Node*>(sender)->getTag();
    if (hand < 0 || hand >= kKinds) return;
    if (isRightAnswer(hand)) {
        frame_.correctAnswer();  // shows the right mark, or ends the game at the tenth
        // Asked again because correctAnswer() may have ended the game; the last question then
        // stays on show.
        if (!frame_.isPlaying()) return;
    } else {
        frame_.wrongAnswer(kPenaltySeconds);
    }
    // A wrong answer moves on as well, so each question gets one try.
    resetQues();
}

void GameScene06::pushMenuCloseCallback(Ref*) {
    frame_.leave();
}
