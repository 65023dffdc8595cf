/*
 * Scrolls an inner layout vertically inside a clipped view by dragging, coasting or timed
 * scrolling. A touch is only watched until it passes the drag threshold; then it is taken over,
 * and its recent samples give the speed at release. After that update() coasts or plays the
 * auto-scroll, and movement goes through setInnerY(), which reports changes. With y pointing up,
 * the content rests between lowestY(), showing its top, and 0, showing its bottom; with bounce it
 * may pass these ends until release() springs it back.
 */
#include "engine/ScrollView.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace engine {
namespace {

// Share of its speed that coasting content keeps after one second, inside the range and past an edge.
constexpr float kFriction = 0.05f;
constexpr float kOvershootFriction = 1e-6f;
// Below this speed (window units per second) coasting stops.
constexpr float kStopSpeed = 10;
// How much of the finger's travel past an edge the content follows while bouncing.
constexpr float kEdgeResistance = 0.5f;
constexpr float kSpringBackSeconds = 0.3f;

}  // namespace

ScrollView::ScrollView() : inner_(Layout::create()) {
    setClippingEnabled(true);
    addChild(inner_.get());
}

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    view->autorelease();
    return view;
}

void ScrollView::setInnerContainerSize(Size size) {
    // The size asked for is kept apart from the one applied, so content stretched to fill a large
    // view can shrink again when the view does.
    requestedInner_ = size;
    resize(getContentSize(), size);
}

void ScrollView::setContentSize(Size size) {
    resize(size, requestedInner_);
}

void ScrollView::resize(Size view, Size inner) {
    // Measured before either size changes, so the same part of the content stays at the view's
    // top. With a view of 100, content of 300 and y at -150, the top is 50 above the view; growing
    // the content to 500 gives 100 + 50 - 500 = -350, again 50 above.
    float topAboveView = innerY() + inner_->getContentSize().height - getContentSize().height;
    Layout::setContentSize(view);
    // The content is never smaller than the view, which keeps lowestY() at 0 or below.
    inner_->setContentSize({std::max(inner.width, view.width), std::max(inner.height, view.height)});
    setInnerY(clampY(view.height + topAboveView - inner_->getContentSize().height));
}

void ScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    // Disabling touch in mid-drag ends the drag here; the touch's later events are ignored because
    // tracking_ is false.
    if (!enabled && tracking_) {
        tracking_ = dragging_ = false;
        release();
    }
}

float ScrollView::lowestY() const {
    return getContentSize().height - inner_->getContentSize().height;
}

float ScrollView::yForPercent(float percent) const {
    // With lowestY() at -200, 0 percent gives -200, 25 gives -150 and 100 gives 0.
    return lowestY() * (1 - std::clamp(percent, 0.f, 100.f) / 100);
}

float ScrollView::getScrolledPercentVertical() const {
    float lowest = lowestY();
    // Content that just fits has no range to divide by and reports 0. During a bounce the result
    // can leave 0 to 100: with a lowest y of -200, a y of 20 gives 110.
    return lowest == 0 ? 0 : (1 - innerY() / lowest) * 100;
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    startAutoScroll(yForPercent(percent), seconds, attenuated);
}

void ScrollView::jumpToPercentVertical(float percent) {
    stopMotion();
    setInnerY(yForPercent(percent));
}

void ScrollView::setInnerY(float y) {
    // The callback hears only of real changes, not of repeated positions.
    if (y == innerY()) return;
    inner_->setPositionY(y);
    if (scrolled_) scrolled_();
}

void ScrollView::onEnter() {
    Layout::onEnter();
    if (!listener_) listener_ = makeListener();
    // After a clean-up the listener and the update were dropped; registering again is a no-op otherwise.
    // Asked before the buttons inside, without keeping them from the touch, so that a drag can take it over.
    Director::getInstance()->getEventDispatcher().addEventListenerBeforeDescendants(listener_.get(), this);
    scheduleUpdate();
}

EventListenerTouchOneByOne* ScrollView::makeListener() {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        if (!startsDrag(*touch)) return false;
        stopMotion();
        tracking_ = true;
        scheduleUpdate();  // the drag's clock
        dragging_ = false;
        dragStartInnerY_ = innerY();
        samples_.assign(1, {clock_, touch->getLocation().y});
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) {
        if (!tracking_) return;
        if (!dragging_) {
            // Up to the threshold the touch stays with the buttons inside, so a slightly shaky tap
            // still works.
            if (touch->getLocation().distance(touch->getStartLocation()) <= kDragThreshold) return;
            dragging_ = true;
            Director::getInstance()->getEventDispatcher().takeOverTouch(listener_.get());
        }
        dragTo(*touch);
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        if (!tracking_) return;
        if (dragging_) {
            // The lift is sampled too, so that a finger that rested before lifting has its old
            // samples dropped and starts no coasting.
            samples_.push_back({clock_, touch->getLocation().y});
            velocity_ = releaseVelocity();
        }
        tracking_ = dragging_ = false;
        release();
    };
    // A cancelled touch never coasts: velocity_ is still 0 from the stopMotion() at its start.
    listener->onTouchCancelled = [this](Touch*, Event*) {
        if (!tracking_) return;
        tracking_ = dragging_ = false;
        release();
    };
    return listener;
}

bool ScrollView::startsDrag(const Touch& touch) const {
    if (!touchEnabled_) return false;
    Size size = getContentSize();
    Vec2 local = convertToNodeSpace(touch.getLocation());
    return Rect(0, 0, size.width, size.height).containsPoint(local) && isShownAt(this, touch.getLocation());
}

void ScrollView::dragTo(const Touch& touch) {
    // Measured from the start of the touch rather than the last event, so the edge resistance
    // below is not applied to its own result again.
    float y = dragStartInnerY_ + touch.getLocation().y - touch.getStartLocation().y;
    float clamped = clampY(y);
    // A finger 40 units past an edge moves the content 20 past it.
    setInnerY(bounce_ ? clamped + (y - clamped) * kEdgeResistance : clamped);
    samples_.push_back({clock_, touch.getLocation().y});
    while (samples_.size() > 1 && samples_.front().time < clock_ - kVelocityWindow) samples_.pop_front();
}

float ScrollView::releaseVelocity() {
    while (samples_.size() > 1 && samples_.front().time < clock_ - kVelocityWindow) samples_.pop_front();
    float span = samples_.back().time - samples_.front().time;
    // Samples taken between two updates share one clock value, so the span can be 0.
    return span > 0 ? (samples_.back().y - samples_.front().y) / span : 0;
}

void ScrollView::release() {
    float inside = clampY(innerY());
    if (inside == innerY()) return;
    // Past an edge (only possible with bounce): spring back instead of coasting further out.
    startAutoScroll(inside, kSpringBackSeconds, true);
}

void ScrollView::update(float dt) {
    // The clock runs even during a drag, since the touch samples take their times from it.
    clock_ += dt;
    if (tracking_) return;
    if (autoScroll_.active)
        advanceAutoScroll(dt);
    else if (velocity_ != 0)
        coast(dt);
    // A still list needs no frames: the next touch or scroll starts the update again.
    if (!tracking_ && !isMoving()) unscheduleUpdate();
}

void ScrollView::coast(float dt) {
    float y = innerY() + velocity_ * dt;
    bool outside = clampY(y) != y;
    if (outside && !bounce_) {
        setInnerY(clampY(y));
        velocity_ = 0;
        return;
    }
    setInnerY(y);
    // Raising to dt makes the slowdown independent of the frame rate: 0.1 seconds keep about 74%
    // of the speed inside the range and about 25% past an edge.
    velocity_ *= std::pow(outside ? kOvershootFriction : kFriction, dt);
    if (std::fabs(velocity_) < kStopSpeed) {
        velocity_ = 0;
        // Coasting that ends past an edge turns into the spring back.
        release();
    }
}

void ScrollView::startAutoScroll(float toY, float seconds, bool attenuated) {
    // Clears any coasting speed, so it cannot resume once the scroll ends.
    stopMotion();
    if (seconds <= 0) {
        setInnerY(toY);
        return;
    }
    autoScroll_ = {true, innerY(), toY, 0, seconds, attenuated};
    // Outside a running scene the scroll just waits, as onEnter() schedules the update.
    if (isRunning()) scheduleUpdate();
}

void ScrollView::advanceAutoScroll(float dt) {
    AutoScroll& a = autoScroll_;
    a.elapsed += dt;
    float progress = std::min(1.f, a.elapsed / a.duration);
    // The attenuated curve starts fast and slows down: half the time covers 1 - 0.5^3 = 87.5% of
    // the way.
    float eased = a.attenuated ? 1 - std::pow(1 - progress, 3.f) : progress;
    setInnerY(a.fromY + (a.toY - a.fromY) * eased);
    if (progress >= 1) a.active = false;
}

void ScrollView::stopMotion() {
    velocity_ = 0;
    autoScroll_.active = false;
}

}  // namespace engine
