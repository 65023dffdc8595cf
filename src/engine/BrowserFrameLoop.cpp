#include "engine/BrowserFrameLoop.h"

#include <emscripten/emscripten.h>

#include <SDL.h>

#include "engine/Director.h"

namespace engine {
namespace {

double lastFrameMs = 0;

void frame() {
    auto* director = Director::getInstance();
    SDL_Event event;
    while (SDL_PollEvent(&event)) director->handleEvent(event);
    const double now = emscripten_get_now();
    director->mainLoop(static_cast<float>((now - lastFrameMs) / 1000.0));
    lastFrameMs = now;
}

}  // namespace

void runBrowserFrameLoop() {
    lastFrameMs = emscripten_get_now();
    // 0: at the display's refresh rate; false: return instead of unwinding the caller's stack.
    emscripten_set_main_loop(frame, 0, false);
}

}  // namespace engine
