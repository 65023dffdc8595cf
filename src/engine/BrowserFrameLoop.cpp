#include "engine/BrowserFrameLoop.h"

#include <emscripten/emscripten.h>

#include <SDL.h>

#include "engine/Director.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlEvents.h"

namespace engine {
namespace {

void frame() {
    auto* director = Director::getInstance();
    Platform& platform = director->getPlatform();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        SdlEvents::dispatch(event, *director, platform.pixelsPerPoint(), platform.drawableSize());
    // The turn advances and draws only when a frame is due and can change the picture.
    director->onTurn(platform.now());
}

}  // namespace

void runBrowserFrameLoop() {
    // 0: at the display's refresh rate; false: return instead of unwinding the caller's stack.
    emscripten_set_main_loop(frame, 0, false);
}

}  // namespace engine
