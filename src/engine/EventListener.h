#pragma once
// Listeners for single touches and keys, attached to a node.

#include <functional>

#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

class Node;

/// Base of listeners: enabled state and the node it belongs to.
class EventListener : public Ref {
  public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The node whose place in the scene graph orders this listener.
    Node* getNode() const { return node_; }

  protected:
    EventListener() = default;

  private:
    friend class EventDispatcher;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
};

/// Receives one touch at a time: a listener whose onTouchBegan returns true gets that touch's later events.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();
    /// When set, a claimed touch is offered to no listener behind this one.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

  private:
    EventListenerTouchOneByOne() = default;
    bool swallow_ = false;
};

/// Receives key presses and releases.
class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

  private:
    EventListenerKeyboard() = default;
};

}  // namespace engine
