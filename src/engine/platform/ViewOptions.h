#pragma once
// How a view is made: its size in window units, hidden or shown, software or accelerated, windowed or full
// screen, and the colour depths asked of its drawing surface.

namespace engine {

/// How the view is made.
struct ViewOptions {
    int width = 540;                ///< window width in window units; the game is laid out for this size
    int height = 960;               ///< window height in window units
    bool headless = false;          ///< hidden window (SDL's dummy or offscreen video driver)
    bool softwareRenderer = false;  ///< SDL's software renderer instead of an accelerated one
    bool fullscreen = false;        ///< start on the whole screen (the game is letterboxed into it)
};

/// The colour depths asked of the drawing surface.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

}  // namespace engine
