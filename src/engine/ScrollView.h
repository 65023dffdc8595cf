#pragma once
// A vertically scrolling, clipping view over a taller inner container.

#include <algorithm>
#include <deque>
#include <functional>

#include "engine/EventListener.h"
#include "engine/Layout.h"

namespace engine {

/// Shows a window of its inner container, which the player drags up and down; a released drag coasts and
/// slows down, and with bounce on may overshoot an edge and spring back. Touches that start inside the view
/// go to its children too: a tap still presses a button in it, a drag beyond kDragThreshold cancels the
/// button and scrolls. Time moves only with the engine's frames. Main thread only.
class ScrollView : public Layout {
  public:
    /// An empty view of size zero, clipping, without bounce (autoreleased).
    static ScrollView* create();

    /// The container that scrolls; content goes into it, in its own coordinates (origin bottom left).
    Layout* getInnerContainer() const { return inner_.get(); }
    /// Sets the scrolled content's size; it is never smaller than the view. The top stays in place.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const { return inner_->getContentSize(); }
    /// Resizes the view; the content keeps its top where it was.
    void setContentSize(Size size) override;

    /// With bounce on, drags and coasting may pass an edge and spring back; off, they stop at it.
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    /// A view that is not touch enabled ignores drags (its children still get their touches).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }

    /// Scrolls to `percent` (0 = top, 100 = bottom) in `seconds`, slowing down towards the end when
    /// attenuated.
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    /// Moves to `percent` at once, stopping any motion.
    void jumpToPercentVertical(float percent);
    /// How far down the content is scrolled: 0 at the top, 100 at the bottom (0 when it does not scroll).
    float getScrolledPercentVertical() const;
    /// Called each time the content moves (by a drag, a motion or a jump), after it has moved.
    void setScrolledCallback(std::function<void()> callback) { scrolled_ = std::move(callback); }
    /// True while the view moves by itself (coasting, springing back or scrolling to a percent).
    bool isMoving() const { return velocity_ != 0 || autoScroll_.active; }

    void onEnter() override;
    void update(float dt) override;

    /// Finger travel (window units) after which a touch becomes a drag of the view.
    static constexpr float kDragThreshold = 10;
    /// Span of the latest movement that gives the velocity of a released drag, in seconds.
    static constexpr float kVelocityWindow = 0.1f;

  protected:
    ScrollView();

  private:
    struct Sample {
        float time;
        float y;
    };
    struct AutoScroll {
        bool active = false;
        float fromY = 0, toY = 0, elapsed = 0, duration = 0;
        bool attenuated = false;
    };
    EventListenerTouchOneByOne* makeListener();
    bool startsDrag(const Touch& touch) const;
    void dragTo(const Touch& touch);
    void release();
    void coast(float dt);
    void advanceAutoScroll(float dt);
    void startAutoScroll(float toY, float seconds, bool attenuated);
    void stopMotion();
    float lowestY() const;
    float clampY(float y) const { return std::clamp(y, lowestY(), 0.f); }
    float yForPercent(float percent) const;
    float innerY() const { return inner_->getPositionY(); }
    void setInnerY(float y);
    float releaseVelocity();
    void resize(Size view, Size inner);

    RefPtr<Layout> inner_;
    Size requestedInner_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    std::deque<Sample> samples_;
    AutoScroll autoScroll_;
    float clock_ = 0;
    float dragStartInnerY_ = 0;
    float velocity_ = 0;
    bool bounce_ = false;
    std::function<void()> scrolled_;
    bool touchEnabled_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
};

}  // namespace engine
