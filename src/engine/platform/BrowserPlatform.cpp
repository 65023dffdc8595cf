#include "engine/platform/BrowserPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <algorithm>

#include "engine/MainThread.h"
#include "engine/platform/PlatformClient.h"
#include "engine/platform/SdlEvents.h"

namespace engine {
namespace {

// Waits shorter than this take the next animation frame; longer ones a timer first, so that a screen with
// only a slow timer does not draw sixty times a second.
constexpr double kFrameWait = 0.02;
// Pages wider than this (width / height) get a 9:16 picture with bars; the game's layouts cover phones and
// tablets up to 3:4.
constexpr double kWidestPortrait = 0.75;
constexpr double kPortraitShape = 9.0 / 16.0;

BrowserPlatform* current = nullptr;

// The browser's clock in seconds; during an animation frame the frame's own time, so that every turn of a
// frame sees the same instant and frames step by whole display refreshes. Never runs backwards.
double frameTime = -1;
double clockSeconds() {
    static double last = 0;
    double t = frameTime >= 0 ? frameTime : emscripten_get_now() / 1000;
    last = std::max(last, t);
    return last;
}

void wakeCurrent() {
    if (current) current->wake();
}

}  // namespace

// The browser build's only back-end (Platform.cpp, with the desktop's, is not part of it).
std::unique_ptr<Platform> Platform::createDefault() {
    return std::make_unique<BrowserPlatform>();
}

BrowserPlatform::~BrowserPlatform() {
    if (current != this) return;
    SDL_DelEventWatch(&BrowserPlatform::watchEvent, this);
    MainThread::setWakeUp(nullptr);
    if (timer_ != 0) emscripten_clear_timeout(timer_);
    current = nullptr;
}

bool BrowserPlatform::createView(const std::string& title, const ViewOptions& options,
                                 const GLContextAttrs& attrs) {
    // Fingers arrive as fingers only: a tap must not also arrive as a click of the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    ViewOptions canvas = options;
    canvas.headless = false;
    canvas.fullscreen = false;
    // The window is the canvas, which the page's CSS stretches over the viewport: SDL's window is resizable
    // so that it follows the CSS size, at the device's pixel ratio (sharp text).
    return SdlPlatform::createView(title, canvas, attrs);
}

void BrowserPlatform::run(PlatformClient& client) {
    client_ = &client;
    current = this;
    SDL_AddEventWatch(&BrowserPlatform::watchEvent, this);
    MainThread::setWakeUp(&wakeCurrent);
    scheduleTurn(0);
}

double BrowserPlatform::now() const {
    return clockSeconds();
}

void BrowserPlatform::wake() {
    scheduleTurn(0);
}

ViewOptions BrowserPlatform::viewFor(double cssWidth, double cssHeight) {
    ViewOptions view;
    if (cssWidth < 1 || cssHeight < 1) return view;
    view.height = static_cast<int>(cssHeight);
    view.width = static_cast<int>(cssWidth / cssHeight <= kWidestPortrait ? cssWidth : cssHeight * kPortraitShape);
    return view;
}

void BrowserPlatform::pressBack() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDLK_AC_BACK;
        event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        SDL_PushEvent(&event);
    }
}

void BrowserPlatform::scheduleTurn(double seconds) {
    if (!client_ || seconds == kIdle) return;
    if (seconds < kFrameWait) {
        if (frameRequested_) return;
        frameRequested_ = true;
        emscripten_request_animation_frame(&BrowserPlatform::onAnimationFrame, this);
        return;
    }
    if (timer_ != 0) emscripten_clear_timeout(timer_);
    timer_ = emscripten_set_timeout(&BrowserPlatform::onTimer, seconds * 1000, this);
}

int BrowserPlatform::onAnimationFrame(double timeMs, void* self) {
    auto* platform = static_cast<BrowserPlatform*>(self);
    platform->frameRequested_ = false;
    frameTime = timeMs / 1000;
    platform->takeTurn(clockSeconds());
    frameTime = -1;
    return EM_FALSE;  // one frame only: the turn asks for the next
}

void BrowserPlatform::onTimer(void* self) {
    auto* platform = static_cast<BrowserPlatform*>(self);
    platform->timer_ = 0;
    platform->scheduleTurn(0);
}

// Called by SDL as each event is queued, from the browser's input handlers: the loop may be asleep. SDL
// queues a sentinel at the end of every poll of its own; waking for it would turn every frame forever.
int BrowserPlatform::watchEvent(void* self, SDL_Event* event) {
    if (event->type != SDL_POLLSENTINEL) static_cast<BrowserPlatform*>(self)->scheduleTurn(0);
    return 0;
}

void BrowserPlatform::takeTurn(double frameSeconds) {
    if (!client_) return;
    serveEvents();
    if (client_->isQuitRequested()) return;
    double wait = client_->onTurn(frameSeconds);
    if (!client_->isQuitRequested()) scheduleTurn(wait);
}

void BrowserPlatform::serveEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) SdlEvents::dispatch(event, *client_, pixelsPerPoint(), drawableSize());
}

}  // namespace engine

// The page's back gesture and back button (a history entry the page keeps) arrive here.
extern "C" EMSCRIPTEN_KEEPALIVE void kavo_press_back() {
    engine::BrowserPlatform::pressBack();
}
