/*
 * Opens a library through SDL's loader and lets the caller look up its functions, logging the
 * reason when either step fails.
 */
#include "engine/SharedLibrary.h"

#include <SDL.h>

namespace engine {

std::optional<SharedLibrary> SharedLibrary::open(const std::string& soname, std::string& error) {
    void* handle = SDL_LoadObject(soname.c_str());
    if (handle == nullptr) {
        // Copied at once, since later SDL calls may overwrite the message.
        error = SDL_GetError();
        return std::nullopt;
    }
    return SharedLibrary(handle);
}

bool SharedLibrary::bind(const std::string& soname, const char* refusal,
                         const std::function<bool(const SharedLibrary&)>& resolveAll) {
    std::string error;
    std::optional<SharedLibrary> library = open(soname, error);
    if (!library) {
        SDL_Log("%s: %s", refusal, error.c_str());
        return false;
    }
    // `library` ends with this call, but its handle is not unloaded, so the resolved pointers stay
    // valid.
    if (resolveAll(*library)) return true;
    SDL_Log("%s: %s lacks a function the game calls", refusal, soname.c_str());
    return false;
}

void* SharedLibrary::address(const char* name) const {
    return SDL_LoadFunction(handle_, name);
}

}  // namespace engine
