// Loaded into a process with LD_PRELOAD by the start-up bench: when the process's first SDL_RenderPresent
// returns, writes one byte to the descriptor named by KAVO_PRESENT_FD. The process itself is not changed, so
// the game and the minimal SDL program are timed the same way.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static bool told = false;
    real(renderer);
    if (told) return;
    told = true;
    if (const char* fd = std::getenv("KAVO_PRESENT_FD")) {
        char byte = 'p';
        ssize_t ignored = write(std::atoi(fd), &byte, 1);
        (void)ignored;
    }
}
