/*
 * Runs turns on simulated time, never sleeping.
 */
#include "engine/platform/HeadlessPlatform.h"

#include "engine/platform/PlatformClient.h"

namespace engine {

void HeadlessPlatform::run(PlatformClient& client) {
    while (!client.isQuitRequested()) {
        double wait = client.onTurn(clock_);
        // Must precede the addition: kIdle is infinite and would stay in clock_.
        if (wait == kIdle) return;
        clock_ += wait;
    }
}

}  // namespace engine
