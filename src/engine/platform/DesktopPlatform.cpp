#include "engine/platform/DesktopPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "engine/MainThread.h"
#include "engine/platform/PlatformClient.h"
#include "engine/platform/SdlEvents.h"

namespace engine {
namespace {

// The event that only ends a wait: work was posted to the main thread.
std::atomic<Uint32> wakeEventType{0};

// Video drivers without a window system (dummy, offscreen, ...) have no way to block in SDL_WaitEvent: SDL
// polls them every millisecond, a few per cent of a core while nothing moves. On those the loop sleeps here
// instead, in slices short enough for a signal's quit event to be served soon.
constexpr double kSleepSliceSeconds = 0.1;
std::mutex sleepMutex;
std::condition_variable sleepWake;
bool wokenWhileSleeping = false;

void pushWakeEvent() {
    Uint32 type = wakeEventType.load();
    if (type == 0) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
    {
        std::lock_guard lock(sleepMutex);
        wokenWhileSleeping = true;
    }
    sleepWake.notify_one();
}

bool driverBlocksInWait() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    for (const char* blocking : {"x11", "wayland", "windows", "cocoa"})
        if (std::strcmp(driver, blocking) == 0) return true;
    return false;
}

/// Sleeps up to `seconds` (one slice at most) unless woken; then polls for the first queued event.
bool sleepThenPoll(double seconds, SDL_Event& event) {
    if (SDL_PollEvent(&event) == 1) return true;
    auto slice = std::chrono::duration<double>(std::min(seconds, kSleepSliceSeconds));
    {
        std::unique_lock lock(sleepMutex);
        sleepWake.wait_for(lock, slice, [] { return wokenWhileSleeping; });
        wokenWhileSleeping = false;
    }
    return SDL_PollEvent(&event) == 1;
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
    const bool blocks = driverBlocksInWait();
    SDL_Event event;
    bool got = seconds <= 0       ? SDL_PollEvent(&event) == 1
               : !blocks          ? sleepThenPoll(seconds, event)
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
