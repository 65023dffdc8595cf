#include "engine/SharedLibrary.h"

#include <SDL.h>

namespace engine {

std::optional<SharedLibrary> SharedLibrary::open(const std::string& soname, std::string& error) {
    void* handle = SDL_LoadObject(soname.c_str());
    if (handle == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    return SharedLibrary(handle);
}

void* SharedLibrary::address(const char* name) const {
    return SDL_LoadFunction(handle_, name);
}

}  // namespace engine
