#pragma once
// The engine's side of the platform: what a back-end calls as its loop turns and as input arrives.

#include "engine/EventDispatcher.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {

/// Implemented by the Director. Every call comes on the main thread.
class PlatformClient {
  public:
    virtual ~PlatformClient() = default;

    /// One turn of the loop at `now` seconds of the platform clock: advances and draws a frame when one is
    /// due. Returns the seconds until the next turn is wanted; Platform::kIdle when only input or a wake()
    /// can bring work.
    virtual double onTurn(double now) = 0;
    /// True once the loop should end.
    virtual bool isQuitRequested() const = 0;
    /// The user asked to close the game (window closed, signal).
    virtual void onQuitRequested() = 0;
    /// A pointer (mouse button or finger) at a drawable pixel, origin top left, y down.
    virtual void onPointer(EventDispatcher::TouchPhase phase, int pointerId, Vec2 drawablePixel) = 0;
    /// A key went down or up.
    virtual void onKey(bool pressed, KeyCode code) = 0;
    /// The game went to the background (minimised, hidden).
    virtual void onBackground() = 0;
    /// The game came back to the foreground.
    virtual void onForeground() = 0;
    /// The drawable was resized or uncovered: the picture must be drawn again.
    virtual void onViewChanged() = 0;
};

}  // namespace engine
