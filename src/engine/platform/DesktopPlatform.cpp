#include "engine/platform/DesktopPlatform.h"

#include <SDL.h>

#include <atomic>
#include <climits>
#include <cmath>

#include "engine/MainThread.h"
#include "engine/platform/PlatformClient.h"
#include "engine/platform/SdlEvents.h"

namespace engine {
namespace {

// The event that only ends a wait: work was posted to the main thread.
std::atomic<Uint32> wakeEventType{0};

void pushWakeEvent() {
    Uint32 type = wakeEventType.load();
    if (type == 0) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

int waitMilliseconds(double seconds) {
    // Rounded up: waking a little late costs nothing, waking early costs a second wait.
    double ms = std::ceil(seconds * 1000);
    return ms >= INT_MAX ? INT_MAX : std::max(1, static_cast<int>(ms));
}

}  // namespace

void DesktopPlatform::run(PlatformClient& client) {
    if (wakeEventType.load() == 0) {
        Uint32 type = SDL_RegisterEvents(1);
        if (type != static_cast<Uint32>(-1)) wakeEventType.store(type);
    }
    MainThread::setWakeUp(&pushWakeEvent);
    while (!client.isQuitRequested()) {
        double wait = client.onTurn(now());
        if (!client.isQuitRequested()) serveEvents(wait, client);
    }
    MainThread::setWakeUp(nullptr);
}

double DesktopPlatform::now() const {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

void DesktopPlatform::wake() {
    pushWakeEvent();
}

void DesktopPlatform::serveEvents(double seconds, PlatformClient& client) {
    SDL_Event event;
    bool got = seconds <= 0      ? SDL_PollEvent(&event) == 1
               : seconds == kIdle ? SDL_WaitEvent(&event) == 1
                                  : SDL_WaitEventTimeout(&event, waitMilliseconds(seconds)) == 1;
    if (!got) return;
    do {
        handle(event, client);
    } while (SDL_PollEvent(&event) == 1);
}

void DesktopPlatform::handle(const SDL_Event& event, PlatformClient& client) {
    if (event.type == wakeEventType.load()) return;  // it only ended the wait
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
        setFullscreen(!isFullscreen());
        return;
    }
    SdlEvents::dispatch(event, client, pixelsPerPoint(), drawableSize());
}

}  // namespace engine
