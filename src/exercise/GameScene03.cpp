#include "exercise/GameScene03.h"

#include <vector>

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

constexpr float kAnswerWidthShare = 0.84f;
constexpr float kSmallestAnswerShare = 0.22f;
// The answer box holds one line: a word that would wrap (a long Japanese word breaks between any two
// letters) shrinks instead, since a second line no longer fits.
constexpr float kAnswerHeightShare = 0.6f;
constexpr const char* kButtonImage = "game03_btn_yellow.png";
constexpr float kStep = 0.25f;
constexpr float kEaseRate = 2.f;
constexpr float kHintStep = golden::kMajor;
constexpr uint8_t kCardOpacity = 64;
constexpr uint8_t kHintOpacity = 128;
// Design sizes of the answer buttons and their gap.
constexpr float kButtonWidth = 580;
constexpr float kButtonHeight = 360;
constexpr float kButtonGap = 40;

struct ColorEntry {
    Color3B ink;
    const char* nameKey;
};

constexpr ColorEntry kColorTable[GameScene03::kColors] = {
    {{0, 0, 0}, "Kavo03Black"},      {{255, 0, 0}, "Kavo03Red"},       {{255, 127, 0}, "Kavo03Orange"},
    {{255, 255, 0}, "Kavo03Yellow"}, {{0, 255, 0}, "Kavo03Green"},     {{0, 0, 255}, "Kavo03Blue"},
    {{128, 0, 128}, "Kavo03Purple"}, {{255, 255, 255}, "Kavo03White"},
};

/// The colour indices other than `excluded`, in ascending order.
std::vector<int> otherColors(int excluded) {
    std::vector<int> others;
    for (int i = 0; i < GameScene03::kColors; ++i)
        if (i != excluded) others.push_back(i);
    return others;
}

/// Takes a uniformly chosen element out of `list`.
int takeRandom(std::vector<int>& list) {
    int at = UtilitiesFunc::iRandom(0, static_cast<int>(list.size()) - 1);
    int value = list[at];
    list.erase(list.begin() + at);
    return value;
}

/// `first` followed by three further colours drawn without repetition from those other than `first`.
std::array<int, GameScene03::kAnswers> drawFour(int first) {
    std::array<int, GameScene03::kAnswers> four{first};
    std::vector<int> others = otherColors(first);
    for (int j = 1; j < GameScene03::kAnswers; ++j) four[j] = takeRandom(others);
    return four;
}

/// Brings a piece in from `fromScale` and opacity 0 to scale 1 and `opacity`.
void appearAnime(Node* node, float fromScale, uint8_t opacity, bool easeIn) {
    node->stopAllActions();
    node->setScale(fromScale);
    node->setOpacity(0);
    auto* spawn = Spawn::create(ScaleTo::create(kStep, 1), FadeTo::create(kStep, opacity));
    node->runAction(easeIn ? static_cast<Action*>(EaseIn::create(spawn, kEaseRate))
                           : static_cast<Action*>(EaseOut::create(spawn, kEaseRate)));
}
}  // namespace

Color3B GameScene03::getColorInk(int index) {
    return kColorTable[index].ink;
}

const char* GameScene03::getColorText(int index) {
    return kColorTable[index].nameKey;
}

Scene* GameScene03::createScene() {
    return buildScreenScene<GameScene03>();
}

GameScene03::GameScene03()
    : frame_(*this, {.game = 3, .theme = UtilitiesColor::yellow_normal(), .total = kTotal, .showMark = true},
             [this] { pushMenuCloseCallback(nullptr); }) {}

bool GameScene03::init() {
    if (!Layer::init()) return false;
    frame_.build();
    loadColorNames();
    buildBoard();
    resetQues();
    return true;
}

void GameScene03::loadColorNames() {
    for (int i = 0; i < kColors; ++i) names_[i] = LocalizedString(getColorText(i), getColorText(i));
}

void GameScene03::buildBoard() {
    float s = frame_.s();
    float bw = kButtonWidth * s, bh = kButtonHeight * s, g = kButtonGap * s;
    float bottom = frame_.boardBottom();
    Size size = frame_.size();
    for (int t = 0; t < kAnswers; ++t) {
        int row = t / 2, column = t % 2;
        Vec2 center(size.width / 2 + (g + bw) * (column - 0.5f), bottom + g * (row + 1) + bh * (row + 0.5f));
        buttons_[t] = UtilitiesObject::createMenuItemSprite(
            kButtonImage, bw, bh, [this](Ref* sender) { pushMenuButtonCallback(sender); });
        buttons_[t]->setTag(t);
        buttons_[t]->setName("answerButton");
        buttons_[t]->setPosition(center);
        addChild(Menu::createWithItems({buttons_[t]}), kZButton);

        // The words keep clear of the button's border; a word too long for one line at the font size shrinks.
        answers_[t] = Label::createWithTTF("", UtilitiesView::getCustomFont(), golden::kMinor * bh,
                                           {kAnswerWidthShare * bw, kAnswerHeightShare * bh},
                                           TextHAlignment::CENTER, TextVAlignment::CENTER);
        answers_[t]->setShrinkToFit(kSmallestAnswerShare * bh);
        answers_[t]->setPosition(center);
        answers_[t]->setTag(t);
        answers_[t]->setName("answer");
        addChild(answers_[t], kZAnswer);
    }
    // The middle of the free space between the timer row and the answer buttons.
    float middle = (size.height - 200 * s - 200 * s + 200 * s + 2 * bh + 3 * g) / 2;
    buildQuestion(middle);
}

void GameScene03::buildQuestion(float middle) {
    float s = frame_.s();
    Size size = frame_.size();
    Size cardSize(720 * s, 288 * s);
    card_ = UtilitiesObject::createColorRectSprite(UtilitiesColor::info(), cardSize.width, cardSize.height,
                                                   size.width / 2, middle + 40 * s);
    card_->setOpacity(kCardOpacity);
    card_->setName("questionCard");
    addChild(card_, kZQuestion);

    question_ = Label::createWithTTF("", UtilitiesView::getCustomFont(), golden::kMinor * kButtonHeight * s,
                                     cardSize, TextHAlignment::CENTER, TextVAlignment::CENTER);
    question_->setPosition(card_->getPosition());
    question_->setName("question");
    addChild(question_, kZQuestion);

    // White text tinted through the node colour, so that the pulse can tint it.
    const char* hintKey = "Kavo03HintTxt";
    hint_ = Label::createWithTTF(LocalizedString(hintKey, hintKey), UtilitiesView::getCustomFont(),
                                 golden::kMajor * 80 * s, {size.width, 80 * s}, TextHAlignment::CENTER,
                                 TextVAlignment::CENTER);
    hint_->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    hint_->setColor(UtilitiesColor::info());
    hint_->setOpacity(kHintOpacity);
    hint_->setPosition(size.width / 2, middle - 144 * s);
    hint_->setName("hint");
    addChild(hint_, kZHint);
}

namespace {

/// Pure inks on the yellow buttons: the outline lets every one of them read.
void printInInk(Label* label, Color3B ink) {
    label->setTextColor(Color4B(ink, 255));
    UtilitiesView::outlineLetters(label);
}

}  // namespace

void GameScene03::resetQues() {
    ink_ = UtilitiesFunc::iRandom(0, kColors - 1);
    std::vector<int> others = otherColors(ink_);
    word_ = others[UtilitiesFunc::iRandom(0, kColors - 2)];
    question_->setString(names_[word_]);
    printInInk(question_, getColorInk(ink_));

    // Pair 0 names the ink and is printed in the ink that the question word names: the right answer.
    std::array<int, kAnswers> names = drawFour(ink_);
    std::array<int, kAnswers> inks = drawFour(word_);
    std::vector<int> pairs = {0, 1, 2, 3};
    for (int t = 0; t < kAnswers; ++t) {
        int pair = takeRandom(pairs);
        if (pair == 0) rightTag_ = t;
        answers_[t]->setString(names_[names[pair]]);
        printInInk(answers_[t], getColorInk(inks[pair]));
    }
    quesAnime();
}

void GameScene03::quesAnime() {
    appearAnime(card_, golden::kLong, kCardOpacity, true);
    appearAnime(question_, golden::kMajor, 255, false);
    for (int t = 0; t < kAnswers; ++t) {
        appearAnime(buttons_[t], 1, 255, true);
        appearAnime(answers_[t], golden::kMajor, 255, false);
    }
}

void GameScene03::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    frame_.startPlaying();
}

void GameScene03::update(float dt) {
    frame_.advance(dt);
}

void GameScene03::pushMenuButtonCallback(Ref* sender) {
    if (!frame_.isPlaying() || !sender) return;
    int tag = static_cast<Node*>(sender)->getTag();
    if (tag < 0 || tag >= kAnswers) return;
    if (tag == rightTag_) {
        wrongInARow_ = 0;
        stopHintAnime();
        frame_.correctAnswer();
        if (frame_.isPlaying()) resetQues();
        return;
    }
    if (++wrongInARow_ > 2) hintAnime();
    frame_.wrongAnswer(kPenalty);
    resetQues();
}

void GameScene03::hintAnime() {
    hint_->stopAllActions();
    hint_->runAction(
        RepeatForever::create(Sequence::create(TintTo::create(kHintStep, UtilitiesColor::yellow_normal()),
                                               TintTo::create(kHintStep, UtilitiesColor::info()))));
}

void GameScene03::stopHintAnime() {
    hint_->stopAllActions();
    hint_->setColor(UtilitiesColor::info());
}

void GameScene03::pushMenuCloseCallback(Ref*) {
    frame_.leave();
}
