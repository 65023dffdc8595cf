/*
 * Forwards clipboard writes to SDL and queues closing as an ordinary SDL quit event.
 */
#include "engine/DeviceServices.h"

#include <SDL.h>

namespace engine::device {

bool setClipboardText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

void requestQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace engine::device
