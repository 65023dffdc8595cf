#pragma once
// The desktop back-end: a shown, resizable SDL window (F11 toggles full screen), SDL's event queue, the
// performance counter as clock, and a loop that sleeps in the event queue until input, posted work or the
// next frame is due.

#include "engine/platform/SdlPlatform.h"

union SDL_Event;

namespace engine {

/// Main thread only, except wake().
class DesktopPlatform : public SdlPlatform {
  public:
    DesktopPlatform() = default;

    void run(PlatformClient& client) override;
    double now() const override;
    void wake() override;

  private:
    /// Waits up to `seconds` (forever for kIdle, not at all for 0) for input, then serves what has queued.
    void serveEvents(double seconds, PlatformClient& client);
    void handle(const SDL_Event& event, PlatformClient& client);
};

}  // namespace engine
