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
    /// True while a touch is down.
    bool hasActiveTouch() const { return activeTouch_.has_value(); }

private:
    struct Registration {
        RefPtr<EventListener> listener;
        bool removed = false;
    };
    template <class L>
    std::vector<RefPtr<L>> listenersFrontToBack() const;
    void deliver(TouchPhase phase);
    void purgeRemoved();

    std::vector<Registration> registrations_;
    std::optional<Touch> activeTouch_;
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimed_;
    bool enabled_ = true;
    int dispatching_ = 0;
};

}  // namespace engine
