/*
 * Times trials in which the player stops a clock near a target, and adds up the percentage
 * deviations. The first touch starts the clock through setStart; each later touch during play runs
 * stopTrial, which scores the trial and, unless the frame reports the end, sets a new target and
 * restarts the clock at once. clock_ and target_ are shared by the scoring, the result text and
 * the fading, so stopTrial has to use them before setTarget replaces them. update is scheduled
 * only while a trial runs.
 */
#include "exercise/GameScene04.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/LocalizedString.h"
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
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {
constexpr const char* kButtonImage = "game04_btn_green.png";
constexpr float kPopStep = 0.15f;
constexpr float kEaseRate = 2.f;
constexpr uint8_t kDimmed = 128;
// The target time is the number the player plays against: opaque, and outlined so that it reads on the
// lightest and the darkest sky.
constexpr uint8_t kTargetRest = 255;
// The white line on the button's top strip has a soft dark ring, enough to lift it off the lighter green.
constexpr uint8_t kLineRing = 96;
// The clock is gone from 1 / kFadeDivisor of the target on.
constexpr float kFadeDivisor = 2.5f;
}  // namespace

Scene* GameScene04::createScene() {
    return buildScreenScene<GameScene04>();
}

GameScene04::GameScene04()
    : frame_(*this,
             {.game = 4,
              .theme = UtilitiesColor::green_normal(),
              .total = kTrials,
              .showTimer = false,  // the clock sits inside the big button
              .showMark = false,
              .clockFromStart = false},  // the first touch starts it
             [this] { pushMenuCloseCallback(nullptr); }) {}

bool GameScene04::init() {
    if (!Layer::init()) return false;
    frame_.build();
    buildBoard();
    return true;
}

void GameScene04::buildBoard() {
    float s = frame_.s();
    Size screen = frame_.size();
    Size buttonSize(1000 * s, 620 * s);
    // The clock is centred on the button, and the other texts take their height from this point,
    // so moving it moves the whole group.
    Vec2 center(screen.width / 2, golden::kMinor * screen.height);

    MenuItem* button =
        UtilitiesObject::createMenuItemSprite(kButtonImage, buttonSize.width, buttonSize.height,
                                              [this](Ref* sender) { pushMenuButtonCallback(sender); });
    button->setPosition(center);
    button->setName("button");
    addChild(Menu::createWithItems({button}), kZButton);

    clockLabel_ = frame_.numberLabel(UtilitiesView::getFormatTime(0), 256 * s, buttonSize);
    clockLabel_->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    clockLabel_->setPosition(center);
    clockLabel_->setName("clock");
    addChild(clockLabel_, kZClock);

    // Half the button is 310s and half the strip 80s, so the line's centre lies 230s above the
    // button's centre.
    float lineY = center.y + (620 * s - 160 * s) / 2;  // the top strip of the button
    resultLine_ = Label::createWithTTF(
        LocalizedString("Kavo04Start", "Kavo04Start"), UtilitiesView::getCustomFont(),
        golden::kMinor * 160 * s, {screen.width, 160 * s}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    resultLine_->setTextColor(Color4B(UtilitiesColor::textW(), 255));
    UtilitiesView::outlineLetters(resultLine_, kLineRing);
    resultLine_->setOpacity(0);
    resultLine_->setPosition(screen.width / 2, lineY);
    resultLine_->setName("result");
    addChild(resultLine_, kZResult);

    targetLabel_ = frame_.numberLabel("", 160 * s, {256 * s, 256 * s});
    targetLabel_->setTextColor(Color4B(UtilitiesColor::green_normal(), 255));
    UtilitiesView::outlineLetters(targetLabel_);
    targetLabel_->setOpacity(kTargetRest);
    // Half of both boxes is 128s + 80s = 208s, which puts the target's box directly on top of the
    // strip.
    targetLabel_->setPosition(screen.width / 2, lineY + (256 * s + 160 * s) / 2);
    targetLabel_->setName("target");
    addChild(targetLabel_, kZTarget);

    Label* hint =
        Label::createWithTTF(LocalizedString("Kavo04Hint", "Kavo04Hint"), UtilitiesView::getCustomFont(),
                             48 * s, {512 * s, 128 * s}, TextHAlignment::LEFT, TextVAlignment::CENTER);
    hint->setTextColor(Color4B(UtilitiesColor::info(), 255));
    hint->setOpacity(kDimmed);
    // The hint's box is 512s wide, so its left edge falls 128s right of the middle, where the
    // target's box ends.
    hint->setPosition(screen.width / 2 + 384 * s, lineY + golden::kMajor * (128 * s + 160 * s));
    hint->setName("hint");
    addChild(hint, kZTarget);
}

void GameScene04::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    frame_.startPlaying();
    // The target and a zeroed clock must be in place before the first touch, because setStart
    // resets neither.
    setTarget();
    UtilitiesView::fadeInAnime(resultLine_, 1);
}

void GameScene04::setTarget() {
    // Draws 10 to 19 halves, so targets run from 5.0 to 9.5 in steps of 0.5 and one decimal shows
    // them exactly. The target is not zero, which deviationPercent and clockOpacity need as they
    // divide by it.
    target_ = 0.5f * UtilitiesFunc::iRandom(10, 19);
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", target_);
    targetLabel_->setString(text);
    clock_ = 0;
    clockLabel_->setString(UtilitiesView::getFormatTime(0));
    popupLabelAnime(targetLabel_, kTargetRest);
    popupLabelAnime(clockLabel_, 255);
}

// Starts the per-frame calls of update; the clock goes on from clock_, which setTarget has set to
// 0.
void GameScene04::setStart() {
    trialState_ = TrialState::Running;
    scheduleUpdate();
}

void GameScene04::update(float dt) {
    clock_ += dt;
    clockLabel_->setString(UtilitiesView::getFormatTime(clock_));
    clockLabel_->setOpacity(clockOpacity(clock_, target_));
}

uint8_t GameScene04::clockOpacity(float clock, float target) {
    // For a target of 5 the clock is at half opacity after 1 s and gone at 2 s. Past the target
    // the second formula stays negative until 10 s, twice the target, and reaches full opacity at
    // 11 s.
    float opacity = clock < target ? 255 * (1 - clock / (target / kFadeDivisor)) : 255 * (clock - 2 * target);
    // Both formulas leave the range 0 to 255, so the value is clamped before the cast, which is
    // undefined for a float that does not fit.
    return static_cast<uint8_t>(std::clamp(opacity, 0.f, 255.f));
}

float GameScene04::deviationPercent(float clock, float target) {
    // Early and late stops count alike: 4.5 s and 5.5 s against a target of 5 both give 10
    // percent.
    return std::fabs(clock / target - 1) * 10000 / 100;
}

void GameScene04::pushMenuButtonCallback(Ref*) {
    if (!frame_.isPlaying()) return;
    switch (trialState_) {
        case TrialState::Waiting:
            setStart();
            resultLine_->stopAllActions();  // a quick first touch cuts the start text's fade-in short
            UtilitiesView::fadeOutAnime(resultLine_, 1);
            break;
        case TrialState::Running:
            stopTrial();
            break;
        // Stopped lasts only while stopTrial runs, since it ends in Running or Finished; after the
        // last trial touches do nothing.
        case TrialState::Stopped:
        case TrialState::Finished:
            break;
    }
}

void GameScene04::stopTrial() {
    frame_.vibrate();  // every stop is felt
    trialState_ = TrialState::Stopped;
    // Without this, update would go on counting after the last trial and would overwrite the
    // opacity that the final pop gives the clock.
    unscheduleUpdate();
    float deviation = deviationPercent(clock_, target_);
    deviationSum_ += deviation;
    resultLine_->setString(resultText(deviation));
    popupLabelAnime(resultLine_, kDimmed);
    // The frame gets the running sum, not this trial's deviation, so the value passed with the
    // last trial is the total. Its state is read next to learn whether that trial was the last.
    frame_.correctAnswer(deviationSum_);
    if (frame_.state() == ExerciseFrame::PlayState::Finished) {
        trialState_ = TrialState::Finished;
        popupLabelAnime(clockLabel_, 255);  // shows the last trial's time
        return;
    }
    // The touch that ends one trial also starts the next, and setTarget comes first so that the
    // new clock counts from 0.
    setTarget();
    setStart();
}

std::string GameScene04::resultText(float deviation) const {
    const char* word = LocalizedString("Kavo04Deviation", "Kavo04Deviation");
    char text[128];
    // A stop at 5.5 s against 5 reads "5.500/5.0", then the localized word and "10.0%" in angle
    // brackets. The percent sign goes in as an argument, and snprintf cuts a text too long for the
    // buffer.
    std::snprintf(text, sizeof text, "%.3f/%.1f <%s%.1f%s>", clock_, target_, word, deviation, "%");
    return text;
}

void GameScene04::popupLabelAnime(Label* label, uint8_t opacity) {
    // A pop or fade still running on the label would compete for its scale and opacity, so it is
    // stopped before both are reset. The new pop takes 0.3 s in all.
    label->stopAllActions();
    label->setScale(1);
    label->setOpacity(0);
    label->runAction(Sequence::create(
        EaseOut::create(
            Spawn::create(ScaleTo::create(kPopStep, golden::kLong), FadeTo::create(kPopStep, 255)),
            kEaseRate),
        EaseIn::create(Spawn::create(ScaleTo::create(kPopStep, 1), FadeTo::create(kPopStep, opacity)),
                       kEaseRate)));
}

void GameScene04::pushMenuCloseCallback(Ref*) {
    frame_.leave();
}
