/*
 * Runs an exercise from its first display to the hand-over to the next screen, on a layer that it
 * decorates but does not own. build must come first, because it sets the scale and title line that
 * the layout depends on; startPlaying then opens play and advance moves the clock. Answers change
 * the count and the elapsed time until finish stores the result and starts the "CLEAR" letters,
 * whose wait ends in clearStage. leave can cut in at any point and turns that last step into
 * nothing. Timer, counter and mark exist only if the Config asks for them, so their pointers may
 * be null.
 */
#include "exercise/ExerciseFrame.h"

#include <cstdio>

#include "core/AppFunc.h"
#include "core/LocalizedString.h"
#include "core/NativeController.h"
#include "core/SaveData.h"
#include "core/SaveKeys.h"
#include "core/ScreenCatalog.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "ui/BackKey.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

// Half of a label's flash, and the length of each moving step of the mark.
constexpr float kFlash = 0.125f;
constexpr float kEaseRate = 2.f;
constexpr float kLetterStep = 0.15f;
constexpr float kClearWait = golden::kLong;
// The timer and counter rest at full opacity in a deepened theme colour: at half opacity no colour of the
// palette reaches a readable contrast on any background. The backgrounds keep their top band this light.
constexpr uint8_t kNumbersAtRest = 255;
constexpr engine::Color3B kTopBand{226, 228, 236};
constexpr double kReadable = 3.6;

std::string counterText(int count, int total) {
    // Two ints of at most 11 characters each, the separator and the terminator need 26 bytes, so
    // the text fits.
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", count, total);
    return text;
}

}  // namespace

// Keeps a reference to the layer, so the layer has to outlive the frame. Nothing is called on it
// here, which lets a layer pass itself while it is still being constructed.
ExerciseFrame::ExerciseFrame(Layer& layer, Config config, std::function<void()> close)
    : layer_(layer), config_(config), close_(std::move(close)) {}

void ExerciseFrame::build() {
    // Read once per build: a later change of the option does not reach a running exercise.
    vibration_ = SaveData::loadBool(savekey::kPlayVib);
    state_ = PlayState::Waiting;
    elapsed_ = 0;
    count_ = 0;
    size_ = Director::getInstance()->getVisibleSize();
    s_ = UtilitiesView::fitSize1280(1);
    // The centre of a bar 200 * s_ high, which puts the bar's top edge exactly at the lower end of
    // the top safe area.
    titleLine_ = size_.height - UtilitiesView::iPhoneX_top_height() - 100 * s_;
    layer_.addChild(UtilitiesObject::getBackgroundSprite(size_.width, size_.height), kZBackground);
    buildTopBar();
    buildTimerRow();
    registerBackKey();
}

void ExerciseFrame::buildTopBar() {
    // White help text needs a bar deep enough behind it; a half-transparent bar over a light sky is not.
    Sprite* bar = UtilitiesObject::createColorRectSprite(
        UtilitiesColor::readableOn(config_.theme, UtilitiesColor::textW(), kReadable), size_.width, 200 * s_,
        size_.width / 2, titleLine_);
    layer_.addChild(bar, kZFrame);

    // Game 1 looks up "InfoHelpCont01". The fixed zero suits game numbers of one digit.
    std::string helpKey = "InfoHelpCont0" + std::to_string(config_.game);
    Label* help = Label::createWithTTF(
        LocalizedString(helpKey.c_str(), helpKey.c_str()), UtilitiesView::getCustomFont(), 56 * s_,
        {size_.width - 56 * s_, 200 * s_}, TextHAlignment::RIGHT, TextVAlignment::CENTER);
    help->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    help->setPosition(size_.width / 2, titleLine_);
    help->setName("help");
    layer_.addChild(help, kZFrame);

    MenuItem* close = UtilitiesObject::createMenuItemSprite("btn_close.png", 200 * s_, 200 * s_,
                                                            [this](Ref*) { close_(); });
    // The button is 200 * s_ wide, so a centre at 100 * s_ sets it flush with the left edge.
    close->setPosition(100 * s_, titleLine_);
    close->setName("close");
    layer_.addChild(Menu::createWithItems({close}), kZFrame);
}

Label* ExerciseFrame::numberLabel(const std::string& text, float fontSize, Size box) const {
    return Label::createWithTTF(text, UtilitiesView::getNumberFont(), fontSize, box, TextHAlignment::CENTER,
                                TextVAlignment::CENTER);
}

void ExerciseFrame::buildTimerRow() {
    Size box(512 * s_, 200 * s_);
    if (config_.showTimer) {
        timer_ = numberLabel(UtilitiesView::getFormatTime(0), 80 * s_, box);
        timer_->setHorizontalAlignment(TextHAlignment::LEFT);
        timer_->setTextColor(Color4B(UtilitiesColor::readableOn(config_.theme, kTopBand, kReadable), 255));
        timer_->setOpacity(kNumbersAtRest);
        // The counter below uses the same distance from the right edge, so the two mirror each
        // other.
        timer_->setPosition(golden::kMajor * box.width, timerRowY());
        timer_->setName("timer");
        layer_.addChild(timer_, kZFrame);
    }
    if (config_.total > 0) {
        counter_ = numberLabel(counterText(0, config_.total), 80 * s_, box);
        counter_->setHorizontalAlignment(TextHAlignment::RIGHT);
        counter_->setTextColor(Color4B(UtilitiesColor::readableOn(config_.theme, kTopBand, kReadable), 255));
        counter_->setOpacity(kNumbersAtRest);
        counter_->setPosition(size_.width - golden::kMajor * box.width, timerRowY());
        counter_->setName("counter");
        layer_.addChild(counter_, kZFrame);
    }
    if (config_.showMark) {
        mark_ = UtilitiesObject::createResizeSprite("img_right.png", 100 * s_, 100 * s_);
        mark_->setPosition(size_.width / 2, timerRowY());
        // Invisible until okngAnime shows it for an answer.
        mark_->setOpacity(0);
        mark_->setName("mark");
        layer_.addChild(mark_, kZMark);
    }
}

void ExerciseFrame::registerBackKey() {
    backkey::listen(&layer_, [this](KeyCode code, Event* event) { onKeyReleased(code, event); });
}

float ExerciseFrame::boardBottom() const {
    return UtilitiesView::bannerAdHeight(bottomBand_) + UtilitiesView::iPhoneX_bottom_height();
}

// Time spent before this call is not counted, since the clock has no update until now. A game with
// clockFromStart off has to drive its own.
void ExerciseFrame::startPlaying() {
    state_ = PlayState::Playing;
    if (config_.clockFromStart) layer_.scheduleUpdate();
}

// Does not look at the play state; the clock stops because finish unschedules the layer's update.
void ExerciseFrame::advance(float dt) {
    elapsed_ += dt;
    if (timer_) timer_->setString(UtilitiesView::getFormatTime(elapsed_));
}

// Changes the text alone and leaves count_ as it was.
void ExerciseFrame::setCounter(int count) {
    if (counter_) counter_->setString(counterText(count, config_.total));
}

void ExerciseFrame::correctAnswer() {
    correctAnswer(elapsed_);
}

// Does not check the play state, so callers test isPlaying first. The count goes up before the
// comparison: with a total of 3, the third call ends the game. That last answer shows no right
// mark, because finish hides the mark for the letters.
void ExerciseFrame::correctAnswer(float storedValue) {
    ++count_;
    setCounter(count_);
    indexAnime(counter_);
    if (count_ >= config_.total) {
        finish(storedValue);
        return;
    }
    if (mark_) {
        UtilitiesObject::replaceSprite(mark_, "img_right.png");
        okngAnime(mark_);
    }
}

void ExerciseFrame::vibrate() const {
    NativeController::openDeviceVibration(vibration_);
}

void ExerciseFrame::wrongAnswer(float penaltySeconds) {
    vibrate();
    // The timer's text is not touched here; the penalty shows at the next advance, or in finish at
    // the latest.
    elapsed_ += penaltySeconds;
    if (mark_) {
        UtilitiesObject::replaceSprite(mark_, "img_wrong.png");
        okngAnime(mark_);
    }
}

void ExerciseFrame::finish(float storedValue) {
    // Set first, so that isPlaying is already false for any tap that arrives during the end
    // sequence.
    state_ = PlayState::Finished;
    layer_.unscheduleUpdate();
    if (timer_) timer_->setString(UtilitiesView::getFormatTime(elapsed_));
    // The reset has to come before the save, or it could clear the result just stored.
    AppFunc::checkResetAllGameScore();
    SaveData::saveFloat(savekey::gameScore(config_.game), storedValue);
    indexAnime(timer_);
    hideMark();
    clearAnime();
}

void ExerciseFrame::hideMark() {
    // A mark still showing from a quick previous answer would sit on the "CLEAR" letters.
    if (!mark_) return;
    // Actions stop before the opacity is set; a fade still running would make the mark visible
    // again.
    mark_->stopAllActions();
    mark_->setOpacity(0);
}

void ExerciseFrame::indexAnime(Node* label) {
    // Callers pass timer_ and counter_ unchecked, and either may be missing in a given game.
    if (!label) return;
    label->setScale(1);
    label->setOpacity(kNumbersAtRest);
    label->runAction(Sequence::create(
        EaseIn::create(Spawn::create(ScaleTo::create(kFlash, 1), FadeTo::create(kFlash, 255)), kEaseRate),
        EaseOut::create(Spawn::create(ScaleTo::create(kFlash, 1), FadeTo::create(kFlash, kNumbersAtRest)),
                        kEaseRate)));
}

// Pops to golden::kPhi and back in 0.25 s, holds for 0.5 s and fades in 0.125 s, 0.875 s in all.
// Stopping the old actions first lets a quick second answer restart the mark from nothing instead
// of mixing two animations.
void ExerciseFrame::okngAnime(Node* mark) {
    if (!mark) return;
    mark->stopAllActions();
    mark->setScale(1);
    mark->setOpacity(0);
    mark->runAction(Sequence::create(
        EaseOut::create(Spawn::create(ScaleTo::create(kFlash, golden::kPhi), FadeTo::create(kFlash, 255)),
                        kEaseRate),
        EaseIn::create(Spawn::create(ScaleTo::create(kFlash, 1), FadeTo::create(kFlash, 255)), kEaseRate),
        DelayTime::create(0.5f),
        EaseOut::create(Spawn::create(ScaleTo::create(kFlash, 1), FadeTo::create(kFlash, 0)), kEaseRate)));
}

void ExerciseFrame::clearAnime() {
    static constexpr const char* kLetters[] = {"C", "L", "E", "A", "R"};
    // 72 * s_ between letter centres. The boxes are 200 * s_ wide and overlap, but the text is
    // centred in them. "C" sits 144 * s_ left of the middle, "E" on it and "R" 144 * s_ to the
    // right.
    float pitch = 200 * s_ - 128 * s_;
    for (int i = 0; i < 5; ++i) {
        Label* letter = numberLabel(kLetters[i], 80 * s_, {200 * s_, 200 * s_});
        letter->setTextColor(Color4B(UtilitiesColor::succrss(), 255));
        letter->setName("clear");
        Vec2 home(size_.width / 2 + (i - 2) * pitch, timerRowY());
        float h = letter->getBoundingBox().size.height;
        letter->setOpacity(0);
        // Starts a quarter of its height too low, rises a tenth above its place while fading in,
        // then settles.
        letter->setPosition(home - Vec2(0, 0.25f * h));
        layer_.addChild(letter, kZMark);
        // Letters start 0.1 s apart and move for 0.3 s, so the last one rests after 0.7 s.
        letter->runAction(
            Sequence::create(DelayTime::create(0.1f * i),
                             Spawn::create(FadeTo::create(kLetterStep, 255),
                                           MoveTo::create(kLetterStep, home + Vec2(0, 0.1f * h))),
                             MoveTo::create(kLetterStep, home)));
    }
    // The next screen's pictures decode during the wait.
    ScreenCatalog::prefetch(nextScreen());
    // The callback holds a pointer to this frame, so the frame must still exist when the layer's
    // wait ends.
    layer_.runAction(
        Sequence::create(DelayTime::create(kClearWait), CallFunc::create([this] { clearStage(); })));
}

void ExerciseFrame::onKeyReleased(KeyCode code, Event*) {
    // Works in every play state, also before play starts and during the end sequence.
    if (backkey::isBack(code)) close_();
}

void ExerciseFrame::leave() {
    // Set before the menu opens, so that a pending clearStage finds it and does not open another
    // screen.
    leaving_ = true;
    ScreenCatalog::open(ScreenId::MainMenu);
}

void ExerciseFrame::clearStage() {
    // The wait for "CLEAR" runs on through the fade out: a player who left must not land in the next game
    // or have the run recorded.
    if (leaving_) return;
    ScreenCatalog::open(nextScreen());
}

ScreenId ExerciseFrame::nextScreen() const {
    // In an all-games run game 3 leads to game 4; game 6 has no successor and goes to the result
    // without asking.
    bool nextGame = config_.game < 6 && AppFunc::checkGameSceneTag(0);
    return nextGame ? ScreenCatalog::game(config_.game + 1) : ScreenId::Result;
}
