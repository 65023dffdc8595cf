#pragma once
// Delivers touches and keys to listeners in scene-graph order, front-most first.

#include <memory>
#include <optional>
#include <vector>

#include "engine/EventListener.h"

namespace engine {

class Node;

/// Owned by the Director. Main thread only.
class EventDispatcher {
  public:
    enum class TouchPhase { Began, Moved, Ended, Cancelled };

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Registers a listener ordered by its node's place in the drawn scene graph (retained).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Like addEventListenerWithSceneGraphPriority(), but the listener is asked before the listeners of
    /// `node`'s descendants (containers that must see touches starting on their children); when it claims and
    /// swallows a touch, the touch still reaches those descendants, and no listener outside them.
    void addEventListenerBeforeDescendants(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void pauseEventListenersForTarget(const Node* node, bool paused);
    /// Stops all delivery while false; a touch in progress is cancelled.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    /// Delivers a touch event of the single tracked touch; touches beyond the first are ignored.
    void dispatchTouch(TouchPhase phase, int touchId, Vec2 location);
    /// Delivers a key event to every keyboard listener, front-most first.
    void dispatchKey(bool pressed, KeyCode code);
    /// Cancels the touch in progress, if any.
    void cancelActiveTouch();
    /// Gives the touch in progress to `listener` alone: every other listener that claimed it gets
    /// onTouchCancelled and hears no more of it. Does nothing unless `listener` holds the touch.
    void takeOverTouch(EventListenerTouchOneByOne* listener);
    /// True while a touch is down.
    bool hasActiveTouch() const { return activeTouch_.has_value(); }

  private:
    struct Registration {
        RefPtr<EventListener> listener;
        bool beforeDescendants = false;
        bool removed = false;
    };
    void add(EventListener* listener, Node* node, bool beforeDescendants);
    bool isBeforeDescendants(const EventListener* listener) const;
    template <class L>
    std::vector<RefPtr<L>> listenersFrontToBack() const;
    void deliver(TouchPhase phase);
    void deliverBegan(Touch& touch);
    bool isClaimed(const EventListenerTouchOneByOne* listener) const;
    void purgeRemoved();

    std::vector<Registration> registrations_;
    std::optional<Touch> activeTouch_;
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimed_;
    bool enabled_ = true;
    int dispatching_ = 0;
};

}  // namespace engine
