#pragma once
// The headless back-end: a hidden SDL view on the software renderer and a clock that moves only when the
// loop steps it, so that runs are the same on every machine.

#include "engine/platform/SdlPlatform.h"

namespace engine {

/// Main thread only.
class HeadlessPlatform : public SdlPlatform {
  public:
    /// Takes turns back to back, moving the clock on by what each turn asks, until the client quits or goes
    /// idle (nothing will ever wake a headless run).
    void run(PlatformClient& client) override;
    double now() const override { return clock_; }
    /// Moves the clock on, for callers that take the turns themselves.
    void advanceClock(double seconds) { clock_ += seconds; }
    /// Nothing waits in a headless run: posted work is seen at the next turn.
    void wake() override {}

  private:
    double clock_ = 0;
};

}  // namespace engine
