/*
 * Runs one play of the stick-and-gap game as a chain of states. A touch takes Waiting to Growing,
 * its release to Falling, and the fallen stick is judged once by judgeLanding() before the hero
 * rolls. Each step starts the next through an action callback or through the glide that update()
 * advances. A crossing adds a block, scrolls the row, lifts the hero and returns to Waiting; a
 * fall, a stuck hero or the last crossing leads through Ending to doneHeroOver(). The count
 * crossings_ ties it together: it selects the stick by tag, sets the speeds and gives the stars.
 */
#include "hub/VantuGapstep.h"

#include <algorithm>

#include "core/ScreenBuilder.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/PhysicsBody.h"
#include "engine/PhysicsWorld.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "hub/VantuResult.h"
#include "hub/VantuUtilities.h"
#include "ui/Golden.h"
#include "ui/UtilitiesColor.h"
#include "ui/UtilitiesFunc.h"
#include "ui/UtilitiesObject.h"
#include "ui/UtilitiesView.h"

using namespace engine;

namespace {

VantuGapstep* liveGame = nullptr;

constexpr int kZBackground = 0, kZGround = 1, kZStick = 3, kZHero = 4, kZResult = 100;
constexpr const char* kHeroImage = "vantu_gapstep_hero.png";
constexpr float kPi = 3.1415926f;
// Design lengths.
constexpr float kHero = 128, kStick = 48, kFirstGround = 304, kNarrowGround = 176, kWideGround = 304;
// The newest block fits in the window: the block under the hero starts at x = 0 and is at most 304
// wide, the gap is at most the window width less 608, and the next block is at most 304 wide,
// which adds up to the window width. Changing one of these lengths means checking the others.
constexpr float kMinGap = 304, kGapMargin = 608;
// Growth per second, design units: faster with every crossing, up to twice the start.
constexpr float kGrowthStart = 2560, kGrowthMax = 5120;
// (5120 - 2560) / 20 = 128 more per crossing. The last stick of a full play starts after 19
// crossings and grows at 2560 + 19 * 128 = 4992, just under the maximum.
constexpr float kGrowthStep = (kGrowthMax - kGrowthStart) / VantuGapstep::kCrossingsToFinish;
constexpr float kFallSlowest = golden::kMajor, kFallFastest = golden::kMinor;
constexpr float kRollStep = 0.25f;  // seconds per half turn of the hero
constexpr float kScrollSeconds = 0.25f, kJumpSeconds = 0.5f, kEaseRate = 3;
constexpr float kFadeSeconds = 0.25f;
constexpr float kFallEndDelay = golden::kMinor, kStuckEndDelay = 3.09f, kStuckPushEvery = golden::kMajor;
constexpr int kStuckPushes = 4;
constexpr float kHeroFadeSeconds = 0.5f;
// Design units per second squared: scaled to the window like the pushes, so lifts and drops look the same on
// every window size.
constexpr float kGravity = -256;
constexpr float kWorldSpeed = 2;

}  // namespace

Scene* VantuGapstep::createScene() {
    Scene* scene = Scene::createWithPhysics();
    scene->getPhysicsWorld()->setGravity({0, UtilitiesView::fitSize1280(kGravity)});
    scene->getPhysicsWorld()->setSpeed(kWorldSpeed);
    return buildScreenScene<VantuGapstep>(scene);
}

VantuGapstep* VantuGapstep::sharedScene() {
    return liveGame;
}

VantuGapstep::~VantuGapstep() {
    // A newer layer may have been initialised before this one is destroyed, and then the pointer
    // must stay on the newer one.
    if (liveGame == this) liveGame = nullptr;
}

// The tests run from short to long, so each needs only its upper bound. With gap 400, width 200,
// hero 128 and stick 48, a reach below 272 falls, below 336 gets stuck, below 400 hops, below 600
// spans the gap, and from 600 on it falls again. Roll distances start at the hero's centre, which
// stands stick + hero / 2 before the edge.
VantuGapstep::Landing VantuGapstep::judgeLanding(float reach, float gap, float width, float hero,
                                                 float stick) {
    if (reach < gap - hero) return {kOutcomeFall, hero + stick + reach};
    // At reach 300 the roll is 0.8 * 128 + 48 + 300 = 450.4, which leaves the centre 338.4 beyond
    // the edge, still inside a gap of 400.
    if (reach < gap - hero / 2) return {kOutcomeStuck, 0.8f * hero + stick + reach};
    // Rolling gap + width puts the hero as far from the right edge of the new block as it stood
    // from the old one, so the next stick starts from the same position.
    if (reach < gap) return {kOutcomeHop, gap + width};
    if (reach < gap + width) return {kOutcomeSpanned, gap + width};
    return {kOutcomeFall, 1.05f * hero + stick + reach};
}

// The bounds are strict: of 20 crossings, 15 still give 3 stars and 16 give 4. A play without a
// crossing gives 1.
int VantuGapstep::starsForCrossings(int crossings) {
    float done = static_cast<float>(crossings);
    float all = static_cast<float>(kCrossingsToFinish);
    if (done >= all) return 5;
    if (done > all * 0.75f) return 4;
    if (done > all * 0.5f) return 3;
    if (done > all * 0.25f) return 2;
    return 1;
}

bool VantuGapstep::init() {
    if (!Layer::init()) return false;
    registerTouches();
    crossings_ = 0;
    status_ = Status::Waiting;
    liveGame = this;

    size_ = Director::getInstance()->getVisibleSize();
    u_ = UtilitiesView::fitSize1280(1);
    Sprite* background = UtilitiesObject::getBackgroundSprite(size_.width, size_.height);
    background->setPosition(size_.width / 2, size_.height / 2);
    addChild(background, kZBackground);
    addResultLayer();

    heroSize_ = kHero * u_;
    stickWidth_ = kStick * u_;
    stickLength_ = stickWidth_;
    // The stick grows from its centre, so half of the limit lies above the centre: stickWidth_
    // plus half the window height. That takes the tip just past the top of the window.
    stickLimit_ = 2 * (stickWidth_ + size_.height / 2);

    // The order matters: the hero is placed from the first block's right edge, and the second
    // block is measured from the last block in blocks_.
    createGround(0);
    createHero();
    createGround(1);
    scheduleUpdate();
    return true;
}

void VantuGapstep::registerTouches() {
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, this);
}

void VantuGapstep::addResultLayer() {
    VantuResult* result = VantuResult::create();
    result->setGame(VantuUtilities::kStageGapstep);
    addChild(result, kZResult, VantuResult::kLayerTag);
    result->showLabelIndex(true);
    result->setClearIndex(kCrossingsToFinish);
}

VantuResult* VantuGapstep::resultLayer() const {
    return dynamic_cast<VantuResult*>(getChildByTag(VantuResult::kLayerTag));
}

void VantuGapstep::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    status_ = Status::Waiting;
}

float VantuGapstep::widthOf(const Sprite* block) const {
    return block->getContentSize().width * block->getScaleX();
}

float VantuGapstep::rightEdgeOf(const Sprite* block) const {
    return block->getPositionX() + widthOf(block) / 2;
}

float VantuGapstep::leftEdgeOf(const Sprite* block) const {
    return block->getPositionX() - widthOf(block) / 2;
}

void VantuGapstep::createGround(int index) {
    float left = 0;
    if (index == 0) {
        gapWidth_ = 0;
        groundWidth_ = kFirstGround * u_;
        blockColor_ = UtilitiesColor::rainbowRandom();
    } else {
        gapWidth_ = UtilitiesFunc::fRandom(kMinGap * u_, size_.width - kGapMargin * u_);
        // This reads the last block where it stands now, so a new block must be made before the
        // row scrolls, as setNextGround() does.
        left = rightEdgeOf(blocks_.back()) + gapWidth_;
        groundWidth_ = UtilitiesFunc::fRandom(kNarrowGround * u_, kWideGround * u_);
        blockColor_ = UtilitiesColor::rainbowRandom(blockColor_);
    }
    float height = size_.height / 2;
    Sprite* block = UtilitiesObject::createColorRectSprite(blockColor_, groundWidth_, height,
                                                           left + groundWidth_ / 2, height / 2, true);
    addChild(block, kZGround, getGroundObjTag(index));
    UtilitiesView::fadeInAnime(block, 1);
    blocks_.push_back(block);
    createStick(index, left + groundWidth_);
}

// The stick begins as an invisible square in the block's top right corner, with its top level with
// the block's top. Because it turns about its centre, the fallen stick lies at that same height
// and the hero can roll onto it.
void VantuGapstep::createStick(int index, float rightEdge) {
    Sprite* stick = UtilitiesObject::createColorRectSprite(blockColor_, stickWidth_, stickWidth_,
                                                           rightEdge - stickWidth_ / 2,
                                                           size_.height / 2 - stickWidth_ / 2, true);
    stick->setOpacity(0);
    addChild(stick, kZStick, getStickObjTag(index));
    sticks_.push_back(stick);
}

void VantuGapstep::createHero() {
    float x = rightEdgeOf(blocks_.front()) - stickWidth_ - heroSize_ / 2;
    hero_ = UtilitiesObject::createResizeSprite(kHeroImage, heroSize_, heroSize_, x,
                                                size_.height / 2 + heroSize_ / 2);
    // The radius is divided by the sprite's scale, so that the scaled node ends up with a circle
    // of heroSize_ / 2.
    PhysicsBody* body = PhysicsBody::createCircle(heroSize_ / 2 / hero_->getScaleX(), {1, 0.75f, 0.5f});
    body->setMass(1);
    body->setRotationEnable(true);
    body->setContactTestBitmask(1);
    hero_->setPhysicsBody(body);
    addChild(hero_, kZHero);
}

// The hero stands on block number crossings_, and that block's stick carries the matching tag.
// Once setNextGround() has counted a crossing, this is the stick of the new block.
Sprite* VantuGapstep::currentStick() const {
    return dynamic_cast<Sprite*>(getChildByTag(getStickObjTag(crossings_)));
}

bool VantuGapstep::onTouchBegan(Touch*, Event*) {
    if (status_ != Status::Waiting) return true;
    status_ = Status::Growing;
    growthSpeed_ = std::min(kGrowthStart + kGrowthStep * crossings_, kGrowthMax) * u_;
    if (Sprite* stick = currentStick()) stick->runAction(FadeTo::create(kFadeSeconds, 255));
    return true;
}

void VantuGapstep::onTouchMoved(Touch*, Event*) {}

void VantuGapstep::onTouchEnded(Touch*, Event*) {
    if (status_ == Status::Growing) releaseStick();
}

void VantuGapstep::update(float dt) {
    if (status_ == Status::Ending && outcome_ == kOutcomeFall) {
        // The update stops before the end is scheduled; otherwise each further frame would
        // schedule another doneHeroOver(). A stuck hero and a finished play schedule their own
        // end.
        unscheduleUpdate();
        endPlayAfter(kFallEndDelay);
        return;
    }
    if (status_ == Status::Growing) growStick(dt);
    advanceGlide(dt);
}

void VantuGapstep::growStick(float dt) {
    stickLength_ = std::min(stickLength_ + growthSpeed_ * dt, stickLimit_);
    // Only the height is scaled, and it spreads both ways from the centre, so the tip rises at
    // half of growthSpeed_.
    if (Sprite* stick = currentStick()) stick->setScale(1, stickLength_ / stickWidth_);
}

void VantuGapstep::releaseStick() {
    status_ = Status::Falling;
    float step = (kFallSlowest - kFallFastest) / kCrossingsToFinish;
    // The fall gets one twentieth of the spread shorter per crossing, and max() keeps it from
    // going below kFallFastest.
    float seconds = std::max(kFallSlowest - crossings_ * step, kFallFastest);
    Sprite* stick = currentStick();
    if (!stick) return;
    stick->runAction(
        Sequence::create(RotateTo::create(seconds, 90), CallFunc::create([this] { doneStickRotate(); })));
}

void VantuGapstep::doneStickRotate() {
    status_ = Status::Rolling;
    // The stick's centre lies half a stick width inside the block's edge, so the fallen tip
    // reaches (length - width) / 2 beyond it. In design units, a reach of 304 needs a length of
    // 656, which the first stick gains in 608 / 2560, about 0.24 seconds.
    reach_ = (stickLength_ - stickWidth_) / 2;
    Landing landing = judgeLanding(reach_, gapWidth_, groundWidth_, heroSize_, stickWidth_);
    outcome_ = landing.outcome;
    if (outcome_ == kOutcomeHop) scheduleHop(reach_);
    moveHeroAnime(landing.rollDistance);
}

void VantuGapstep::moveHeroAnime(float distance) {
    // The hero rolls without slipping: half a turn per half circumference, a half circumference per step.
    float halfRound = heroSize_ / 2 * kPi;
    float seconds = distance / halfRound * kRollStep;
    float turn = distance / (2 * halfRound) * 360;
    // The turn is passed as an absolute end angle. That works because the hero starts upright and
    // readyHeroJumpAnime() turns it back to 0 before the next stick.
    glideHero(hero_->getPositionX() + distance, turn, seconds, &VantuGapstep::doneHeroMove);
}

void VantuGapstep::scheduleHop(float reach) {
    float halfRound = heroSize_ / 2 * kPi;
    // This is the time for the hero's centre to roll from its standing place to the stick's tip,
    // at the speed moveHeroAnime() uses. For a reach of 350 design units it is (64 + 350 + 48) /
    // 201.06 * 0.25, about 0.57 seconds. The upward push there lifts it over the remaining gap.
    float seconds = (heroSize_ / 2 + reach + stickWidth_) / halfRound * kRollStep;
    runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create([this] {
                                   if (hero_) hero_->getPhysicsBody()->applyImpulse({0, heroSize_});
                               })));
}

void VantuGapstep::glideHero(float toX, float toAngle, float duration, void (VantuGapstep::*done)()) {
    glide_ = Glide{true, hero_->getPositionX(), toX, hero_->getRotation(), toAngle, duration, 0, done};
    // A motion without duration finishes at once, and its callback runs before this call returns.
    if (duration <= 0) advanceGlide(0);
}

void VantuGapstep::advanceGlide(float dt) {
    if (!glide_.active || !hero_) return;
    glide_.elapsed += dt;
    float t = glide_.duration > 0 ? std::min(glide_.elapsed / glide_.duration, 1.f) : 1.f;
    // The current y is written back unchanged, which leaves height to the physics while x follows
    // the glide.
    hero_->setPosition(glide_.fromX + (glide_.toX - glide_.fromX) * t, hero_->getPositionY());
    hero_->setRotation(glide_.fromAngle + (glide_.toAngle - glide_.fromAngle) * t);
    if (t < 1) return;
    // The glide is cleared before its callback, because the callback may start the next glide in
    // the same object; clearing it afterwards would cancel that one.
    glide_.active = false;
    if (glide_.done) (this->*glide_.done)();
}

void VantuGapstep::doneHeroMove() {
    switch (outcome_) {
        case kOutcomeFall:
            fallAnime();
            break;
        case kOutcomeStuck:
            stuckAnime();
            break;
        default:
            setNextGround();
            break;
    }
}

void VantuGapstep::fallAnime() {
    // This state together with the fall outcome is what the next update() looks for to end the
    // play.
    status_ = Status::Ending;
    hero_->getPhysicsBody()->applyImpulse({-golden::kLong * heroSize_, -golden::kMinor * heroSize_});
}

void VantuGapstep::stuckAnime() {
    status_ = Status::Ending;
    for (int k = 1; k <= kStuckPushes; ++k) {
        runAction(Sequence::create(DelayTime::create(k * kStuckPushEvery), CallFunc::create([this] {
                                       if (hero_) hero_->getPhysicsBody()->applyImpulse({0, heroSize_});
                                   })));
    }
    endPlayAfter(kStuckEndDelay);
}

void VantuGapstep::setNextGround() {
    ++crossings_;
    if (crossings_ < kCrossingsToFinish) {
        // With crossings_ already raised, the hero stands on block crossings_ and the new one is
        // the block after it. Three blocks now exist until removeOldest() runs.
        createGround(crossings_ + 1);
        setNextGroundAnime();
    } else {
        allCrossedAnime();
    }
}

void VantuGapstep::allCrossedAnime() {
    outcome_ = kOutcomeAllCrossed;
    status_ = Status::Ending;
    if (VantuResult* result = resultLayer()) result->setLabelIndex(crossings_);
    hero_->runAction(EaseOut::create(
        Spawn::create(MoveBy::create(kJumpSeconds, {0, 2 * heroSize_}), RotateTo::create(kJumpSeconds, 0)),
        kEaseRate));
    endPlayAfter(kJumpSeconds);
}

void VantuGapstep::setNextGroundAnime() {
    // Block 1 is the one just reached; moving the row by its left edge puts it at x = 0. After a
    // first block of 304 and a gap of 400, the shift is 704.
    float shift = leftEdgeOf(blocks_[1]);
    for (Sprite* block : blocks_) block->runAction(MoveBy::create(kScrollSeconds, {-shift, 0}));
    for (Sprite* stick : sticks_) stick->runAction(MoveBy::create(kScrollSeconds, {-shift, 0}));
    sticks_.front()->runAction(FadeTo::create(kScrollSeconds, 0));
    // With the block's left edge at 0, this is the usual standing place before its right edge: 200
    // - 48 - 64 = 88 for a block 200 wide. The glide takes as long as the scroll, so the hero
    // stays put on its block.
    float standX = widthOf(blocks_[1]) - stickWidth_ - heroSize_ / 2;
    glideHero(standX, hero_->getRotation(), kScrollSeconds, &VantuGapstep::readyHeroJumpAnime);
}

void VantuGapstep::readyHeroJumpAnime() {
    // The lift pins the hero's position; gravity takes over again once it ends.
    Vec2 top{hero_->getPositionX(), size_.height / 2 + heroSize_ / 2 + heroSize_};
    hero_->runAction(Sequence::create(
        EaseOut::create(Spawn::create(MoveTo::create(kJumpSeconds, top), RotateTo::create(kJumpSeconds, 0)),
                        kEaseRate),
        CallFunc::create([this] { doneHeroJump(); })));
    if (VantuResult* result = resultLayer()) result->setLabelIndex(crossings_);
}

void VantuGapstep::doneHeroJump() {
    // Gravity pulled on the body all through the lift; it should drop from rest.
    hero_->getPhysicsBody()->setVelocity({0, 0});
    removeOldest();
    stickLength_ = stickWidth_;
    // Touches count again as soon as the hero is let go, while it is still dropping back onto the
    // block.
    status_ = Status::Waiting;
}

void VantuGapstep::removeOldest() {
    // The tag check makes sure that the block removed is the one just left, whatever else the list
    // holds.
    if (!blocks_.empty() && blocks_.front()->getTag() == getGroundObjTag(crossings_ - 1)) {
        blocks_.front()->removeFromParentAndCleanup(true);
        blocks_.erase(blocks_.begin());
    }
    if (!sticks_.empty() && sticks_.front()->getTag() == getStickObjTag(crossings_ - 1)) {
        sticks_.front()->removeFromParentAndCleanup(true);
        sticks_.erase(sticks_.begin());
    }
}

void VantuGapstep::endPlayAfter(float seconds) {
    runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create([this] { doneHeroOver(); })));
}

void VantuGapstep::doneHeroOver() {
    if (hero_) {
        hero_->runAction(Sequence::create(EaseIn::create(FadeTo::create(kHeroFadeSeconds, 0), 2),
                                          Hide::create(), CallFunc::create([this] { hero_ = nullptr; }),
                                          RemoveSelf::create(true)));
    }
    status_ = Status::Over;
    if (VantuResult* result = resultLayer()) {
        result->showLabelIndex(false);
        result->setGameStar(getGameStar());
        result->setGameOver();
    }
}
