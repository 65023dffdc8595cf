#pragma once
// Turns SDL's events into the engine's: pointers at drawable pixels, keys, quitting, background and
// foreground, view changes.

#include "engine/platform/PlatformClient.h"

union SDL_Event;

namespace engine {

/// Stateless translation. Main thread only.
class SdlEvents {
  public:
    /// Hands one event to `client`. Mouse positions arrive in window points and become drawable pixels through
    /// `pixelsPerPoint`; finger positions arrive as fractions of the window and are spread over `drawable`.
    static void dispatch(const SDL_Event& event, PlatformClient& client, float pixelsPerPoint, Size drawable);

    SdlEvents() = delete;
};

}  // namespace engine
