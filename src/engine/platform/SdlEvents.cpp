/*
 * Sorts SDL events by type and turns the ones the engine uses into calls on a PlatformClient,
 * dropping the rest. Mouse and finger input meet in the same onPointer call, told apart by pointer
 * id and both measured in drawable pixels. Window events go through a second switch, because SDL
 * keeps their kind in a nested field. Nothing is remembered between events, so the caller has to
 * pass the current pixel density and drawable size every time.
 */
#include "engine/platform/SdlEvents.h"

#include <SDL.h>

namespace engine {
namespace {

using TouchPhase = EventDispatcher::TouchPhase;

// Mouse input is one pointer of its own, apart from every finger.
constexpr int kMousePointer = -1;

KeyCode toKeyCode(SDL_Keycode key) {
    switch (key) {
        // Android's back button arrives as SDLK_AC_BACK, so it and Escape become the same key.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        default:
            return KeyCode::Other;
    }
}

// Expects one of the three finger event types; whatever is neither down nor up counts as a move.
TouchPhase fingerPhase(Uint32 type) {
    if (type == SDL_FINGERDOWN) return TouchPhase::Began;
    if (type == SDL_FINGERUP) return TouchPhase::Ended;
    return TouchPhase::Moved;
}

void dispatchWindowEvent(const SDL_WindowEvent& event, PlatformClient& client) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            client.onBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // Restoring also reports a view change, after the client has heard that it is in the
            // foreground.
            client.onForeground();
            client.onViewChanged();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            client.onViewChanged();
            break;
        default:
            break;
    }
}

}  // namespace

void SdlEvents::dispatch(const SDL_Event& event, PlatformClient& client, float pixelsPerPoint, Size drawable) {
    auto mousePixel = [pixelsPerPoint](int x, int y) { return Vec2(x * pixelsPerPoint, y * pixelsPerPoint); };
    switch (event.type) {
        case SDL_QUIT:
            client.onQuitRequested();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also send mouse events for the first finger: the finger events carry those.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            client.onPointer(event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                             kMousePointer, mousePixel(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Motion counts while the left button is held, so plain hovering does not reach the
            // client.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK)) break;
            client.onPointer(TouchPhase::Moved, kMousePointer, mousePixel(event.motion.x, event.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // A finger at x 0.5 on a drawable 1080 pixels wide lands at pixel 540; pixelsPerPoint
            // plays no part here.
            client.onPointer(fingerPhase(event.type), static_cast<int>(event.tfinger.fingerId),
                             {event.tfinger.x * drawable.width, event.tfinger.y * drawable.height});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL repeats the key-down while a key is held; dropping the repeats leaves one press
            // and one release.
            if (event.key.repeat) break;
            client.onKey(event.type == SDL_KEYDOWN, toKeyCode(event.key.keysym.sym));
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            client.onBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            client.onForeground();
            break;
        case SDL_WINDOWEVENT:
            dispatchWindowEvent(event.window, client);
            break;
        default:
            break;
    }
}

}  // namespace engine
