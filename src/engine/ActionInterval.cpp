/*
 * Computes a property's value directly from progress t. Actions that change the target record its
 * current value in startWithTarget, so that must run before update. Each update then works from
 * that start and the goal, not from the previous frame, so errors do not build up and uneven
 * frames do not matter. Reading the start at that point, not in create, also means a restarted
 * action sets out from wherever the target is by then.
 */
#include "engine/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {
namespace {

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // Eased progress can leave 0..1, so the value is clamped before the narrowing cast, which
    // would otherwise wrap: 0 to 255 at t = 1.1 gives 280.5 and is held at 255. Rounding to
    // nearest avoids the downward bias of a plain cast.
    return static_cast<uint8_t>(std::lround(std::clamp(lerp(a, b, t), 0.f, 255.f)));
}

}  // namespace

MoveTo* MoveTo::create(float duration, Vec2 position) {
    auto* a = new MoveTo(duration, position);
    a->autorelease();
    return a;
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    auto* a = new MoveBy(duration, delta);
    a->autorelease();
    return a;
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    // The offset is added to the recorded start, not to the current position, so repeated updates
    // do not pile up: from x = 10 with an offset of 40, t = 0.25 gives 20 and t = 1 gives 50.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo(duration, scaleX, scaleY);
    a->autorelease();
    return a;
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo(duration, opacity);
    a->autorelease();
    return a;
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo(duration, degrees);
    a->autorelease();
    return a;
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateTo::update(float t) {
    // Going from 350 to 10 degrees therefore passes 180 at t = 0.5 instead of crossing 0.
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy(duration, degrees);
    a->autorelease();
    return a;
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

TintTo* TintTo::create(float duration, Color3B color) {
    auto* a = new TintTo(duration, color);
    a->autorelease();
    return a;
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (target_)
        target_->setColor(
            {lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo(duration, config);
    a->autorelease();
    return a;
}
void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void BezierTo::update(float t) {
    if (!target_) return;
    // The four weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. At t = 0 only
    // the start counts and at t = 1 only the end, so the path generally just bends towards the
    // control points.
    float u = 1 - t;
    Vec2 p = start_ * (u * u * u) + config_.controlPoint1 * (3 * u * u * t) +
             config_.controlPoint2 * (3 * u * t * t) + config_.endPosition * (t * t * t);
    target_->setPosition(p);
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime(duration);
    a->autorelease();
    return a;
}

}  // namespace engine
