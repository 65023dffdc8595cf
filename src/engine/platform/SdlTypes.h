#pragma once
// The one door through which engine headers see SDL's types: the renderer, its textures, surfaces and vertex
// geometry, the window, and the fonts of SDL_ttf. Sources that call SDL include SDL's own headers.

#include <SDL_render.h>
#include <SDL_video.h>

// SDL_ttf's font handle, declared as SDL_ttf declares it so that headers need not pull in the font library.
typedef struct _TTF_Font TTF_Font;
