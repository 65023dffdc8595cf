/*
 * Each request reuses the open joystick or, while there is none, scans the connected ones again,
 * so a failed scan affects only that request.
 */
#include "engine/RumbleDevice.h"

#include <SDL.h>

namespace engine {

RumbleDevice::~RumbleDevice() {
    // The joystick must be closed while its subsystem is still running.
    if (joystick_) SDL_JoystickClose(joystick_);
    if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool RumbleDevice::rumble(unsigned milliseconds) {
    if (!joystick_ && !openFirstRumbleDevice()) return false;
    // Both motors run at full strength, and a non-zero result from SDL becomes false.
    return SDL_JoystickRumble(joystick_, 0xFFFF, 0xFFFF, milliseconds) == 0;
}

bool RumbleDevice::openFirstRumbleDevice() {
    if (!startedSubsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
        startedSubsystem_ = true;
    }
    // Devices plugged in after the first look are found on a later call.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        SDL_Joystick* candidate = SDL_JoystickOpen(i);
        if (candidate && SDL_JoystickHasRumble(candidate)) {
            joystick_ = candidate;
            return true;
        }
        if (candidate) SDL_JoystickClose(candidate);
    }
    return false;
}

}  // namespace engine
