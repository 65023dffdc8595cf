/*
 * Sets arithmetic tasks and checks the answers typed on an on-screen pad. init() builds the keys
 * and two labels and shows the first task, but presses are ignored until the frame is playing,
 * which onEnterTransitionDidFinish() starts. A press arrives at pushMenuButtonCallback(), which
 * edits typed_ or, on OK, compares it with task_.answer and, unless the game is finished, moves on
 * to a new task. typed_ and typedLabel_ change together, and only the label's text tells an
 * untouched task from a typed 0.
 */
#include "exercise/GameScene05.h"

#include <string>
#include <utility>

#include "core/ScreenBuilder.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"

using namespace engine;

namespace {
constexpr const char* kKeyImage = "game05_btn_blue.png";
// Seconds per animation step; the pop of a new task takes two, 0.25 s in all.
constexpr float kStep = 0.125f;
constexpr float kEaseRate = 2.f;
constexpr uint8_t kDimmed = 128;
constexpr uint8_t kTypedFlash = 64;
}  // namespace

Scene* GameScene05::createScene() {
    return buildScreenScene<GameScene05>();
}

GameScene05::GameScene05()
    : frame_(*this,
             {.game = 5, .theme = UtilitiesColor::blue_normal(), .total = kRightAnswers, .showMark = true},
             [this] { pushMenuCloseCallback(nullptr); }) {}

bool GameScene05::init() {
    if (!Layer::init()) return false;
    frame_.build();
    buildKeypad();
    buildTaskLine();
    // Comes last because it writes to both labels, which are null until buildTaskLine() has run.
    creatNewQues();
    return true;
}

const char* GameScene05::getKeyText(int tag) {
    // Captions by tag, from the bottom row up. pushMenuButtonCallback() computes digits from tags
    // and relies on this order.
    static constexpr const char* kCaptions[kKeys] = {"0", "OK", "C", "1", "2", "3",
                                                     "4", "5",  "6", "7", "8", "9"};
    return (tag >= 0 && tag < kKeys) ? kCaptions[tag] : "";
}

const char* GameScene05::getOperatorText(int operation) {
    // Indexed by Task::operation, so the order has to match the cases in makeTask().
    static constexpr const char* kOperators[] = {" + ", " - ", " \u00d7 ", " \u00f7 "};
    return (operation >= 0 && operation < 4) ? kOperators[operation] : "";
}

void GameScene05::buildKeypad() {
    float s = frame_.s();
    float kw = 400 * s, kh = 248 * s, g = 20 * s;
    float bottom = frame_.boardBottom();
    float width = frame_.size().width;
    for (int tag = 0; tag < kKeys; ++tag) {
        int row = tag / 3, column = tag % 3;
        // Row 0 is the lowest and column 1 sits on the centre line. With s = 1 the centre of row 0
        // lies 20 + 124 = 144 above the board's bottom, that of row 3 80 + 868 = 948.
        Vec2 center(width / 2 + (g + kw) * (column - 1), bottom + g * (row + 1) + kh * (row + 0.5f));
        MenuItem* key = UtilitiesObject::createMenuItemSprite(
            kKeyImage, kw, kh, [this](Ref* sender) { pushMenuButtonCallback(sender); });
        key->setTag(tag);
        key->setName("key");
        key->setPosition(center);
        addChild(Menu::createWithItems({key}), kZKey);

        Label* caption = frame_.numberLabel(getKeyText(tag), golden::kMajor * kh, {kw, kh});
        caption->setTextColor(Color4B(UtilitiesColor::textW(), 255));
        caption->setPosition(center);
        caption->setTag(tag);
        caption->setName("caption");
        addChild(caption, kZCaption);
    }
}

void GameScene05::buildTaskLine() {
    float s = frame_.s();
    float kh = 248 * s, g = 20 * s;
    float y = frame_.boardBottom() + 4 * kh + 5 * g + 120 * s;
    float fontSize = golden::kMajor * 240 * s;

    taskLabel_ = frame_.numberLabel("", fontSize, {720 * s, 240 * s});
    taskLabel_->setTextColor(Color4B(UtilitiesColor::info(), 255));
    taskLabel_->setOpacity(kDimmed);
    taskLabel_->setPosition(360 * s, y);
    taskLabel_->setName("task");
    addChild(taskLabel_, kZTask);

    typedLabel_ = frame_.numberLabel("", fontSize, {480 * s, 240 * s});
    // Left alignment keeps the first digit in place at the edge of the task's box while the number
    // grows.
    typedLabel_->setHorizontalAlignment(TextHAlignment::LEFT);
    typedLabel_->setTextColor(Color4B(UtilitiesColor::info(), 255));
    typedLabel_->setOpacity(kDimmed);
    typedLabel_->setPosition(960 * s, y);
    typedLabel_->setName("typed");
    addChild(typedLabel_, kZTyped);
}

// Sums run from 20 to 198, differences from 0 to 89, products from 100 to 361 and quotients from 2
// to 29, so typeDigit() has room for every answer.
GameScene05::Task GameScene05::makeTask() {
    Task task;
    task.operation = UtilitiesFunc::iRandom(0, 3);
    switch (task.operation) {
        case 0:
            task.first = UtilitiesFunc::iRandom(10, 99);
            task.second = UtilitiesFunc::iRandom(10, 99);
            task.answer = task.first + task.second;
            break;
        case 1:
            task.first = UtilitiesFunc::iRandom(10, 99);
            task.second = UtilitiesFunc::iRandom(10, 99);
            if (task.first < task.second) std::swap(task.first, task.second);  // never a negative result
            task.answer = task.first - task.second;
            break;
        case 2:
            task.first = UtilitiesFunc::iRandom(10, 19);
            task.second = UtilitiesFunc::iRandom(10, 19);
            task.answer = task.first * task.second;
            break;
        default:  // division, built backwards so that it always comes out even
            task.answer = UtilitiesFunc::iRandom(2, 29);
            task.second = UtilitiesFunc::iRandom(2, 9);
            // Answer 29 with divisor 9, for example, is shown as 261 divided by 9.
            task.first = task.second * task.answer;
            break;
    }
    return task;
}

void GameScene05::creatNewQues() {
    task_ = makeTask();
    typed_ = 0;
    taskLabel_->setString(std::to_string(task_.first) + getOperatorText(task_.operation) +
                          std::to_string(task_.second) + " = ");
    typedLabel_->setString("");
    // A quick answer can come while the last pop is still running; its actions would go on
    // changing the scale and opacity set below.
    taskLabel_->stopAllActions();
    taskLabel_->setScale(golden::kMajor);
    taskLabel_->setOpacity(0);
    taskLabel_->runAction(Sequence::create(
        EaseIn::create(Spawn::create(ScaleTo::create(kStep, golden::kLong), FadeTo::create(kStep, kDimmed)),
                       kEaseRate),
        EaseOut::create(Spawn::create(ScaleTo::create(kStep, 1), FadeTo::create(kStep, kDimmed)),
                        kEaseRate)));
}

void GameScene05::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    frame_.startPlaying();
}

void GameScene05::update(float dt) {
    frame_.advance(dt);
}

void GameScene05::pushMenuButtonCallback(Ref* sender) {
    if (!frame_.isPlaying() || !sender) return;
    int tag = static_cast<Node*>(sender)->getTag();
    if (tag < 0 || tag >= kKeys) return;
    if (tag == kKeyOk) {
        confirmAnswer();
        return;
    }
    if (tag == kKeyClear) {
        clearTyped();
    } else {
        // OK and C take tags 1 and 2, so the digits 1 to 9 sit at tags 3 to 11: tag 7 gives 5.
        typeDigit(tag == 0 ? 0 : tag - 2);
    }
    // Also reached when typeDigit() refused the digit, so the press still shows an effect.
    typedAnime();
}

void GameScene05::confirmAnswer() {
    // The text is tested because typed_ is 0 both before the first key and after the 0 key, and 0
    // is a real answer, as in 45 - 45.
    if (typedLabel_->getString().empty()) return;  // nothing typed since the task appeared
    if (typed_ == task_.answer) {
        frame_.correctAnswer();
        // The last right answer leaves its task on show instead of drawing another.
        if (frame_.state() == ExerciseFrame::PlayState::Finished) return;
    } else {
        frame_.wrongAnswer(0);  // costs no time, only a new task
    }
    creatNewQues();
}

void GameScene05::clearTyped() {
    typed_ = 0;
    typedLabel_->setString(std::to_string(typed_));
}

void GameScene05::typeDigit(int digit) {
    // The limit applies to the value before the digit: 9999 still takes a 9 and becomes 99999,
    // then further digits are ignored, which keeps typed_ far inside an int. A leading 0
    // disappears, since 0 * 10 + 5 is 5.
    if (typed_ >= inputLimit_) return;
    typed_ = typed_ * 10 + digit;
    typedLabel_->setString(std::to_string(typed_));
}

// Restarts the flash at each key: the opacity drops to 64 and climbs back to 128 in one step.
// Earlier actions are stopped first so that two fades do not compete.
void GameScene05::typedAnime() {
    typedLabel_->stopAllActions();
    typedLabel_->setScale(1);
    typedLabel_->setOpacity(kTypedFlash);
    typedLabel_->runAction(
        EaseOut::create(Spawn::create(ScaleTo::create(kStep, 1), FadeTo::create(kStep, kDimmed)), kEaseRate));
}

void GameScene05::pushMenuCloseCallback(Ref*) {
    frame_.leave();
}
