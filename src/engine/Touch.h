#pragma once
// One touch (a finger or the mouse) in window units.

#include "engine/Types.h"

namespace engine {

/// The engine's key codes: the device back key and Escape share one code, Backspace has its own.
enum class KeyCode : int {
    None = 0,
    Back = 6,       ///< the device back key, or Escape
    Backspace = 7,  ///< Backspace
    Enter = 35,
    Space = 59,
    Other = 1000,  ///< any other key
};

/// A single touch from its start to its end.
class Touch {
  public:
    Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), location_(location) {}
    int getId() const { return id_; }
    /// Where the touch is now (window units).
    Vec2 getLocation() const { return location_; }
    /// Where it was at the event before.
    Vec2 getPreviousLocation() const { return previous_; }
    /// Where it began.
    Vec2 getStartLocation() const { return start_; }
    /// Movement since the event before.
    Vec2 getDelta() const { return location_ - previous_; }
    /// Records a new location.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_;
    Vec2 start_, previous_, location_;
};

/// What a listener receives with an event; stopPropagation() keeps it from listeners behind.
class Event {
  public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    bool stopped_ = false;
};

}  // namespace engine
