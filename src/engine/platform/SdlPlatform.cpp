/*
 * Opens an SDL window with a renderer, prepares and presents its frames, and answers questions
 * about size and full screen. createView leaves both window and renderer in place or neither, and
 * the methods that use them test the pointers first, so calls without a view do nothing or return
 * a neutral value. A frame runs from beginFrame through the caller's drawing to presentFrame. The
 * directory queries go to FileUtils and need no window.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>

#include "engine/FileUtils.h"

namespace engine {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

void applyGLAttributes(const GLContextAttrs& attrs) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
}

Uint32 windowFlags(const ViewOptions& options) {
    // Headless wins over fullscreen: the hidden flag is returned alone.
    if (options.headless) return SDL_WINDOW_HIDDEN;
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return flags;
}

}  // namespace

SdlPlatform::~SdlPlatform() {
    closeView();
}

bool SdlPlatform::createView(const std::string& title, const ViewOptions& options, const GLContextAttrs& attrs) {
    // A second call keeps the existing view and ignores the new arguments.
    if (window_) return true;
    if (SDL_InitSubSystem(kSubsystems) != 0) return false;
    // SDL applies GL attributes when it creates a window, so they have to be set before that.
    applyGLAttributes(attrs);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, windowFlags(options));
    if (!window_) {
        SDL_QuitSubSystem(kSubsystems);
        return false;
    }
    bool software = options.softwareRenderer || options.headless;
    if (!software)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The renderer is still null here if software was asked for or if the accelerated one could
    // not be made, so a machine without acceleration falls back to software.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(kSubsystems);
        return false;
    }
    return true;
}

void SdlPlatform::closeView() {
    if (!window_) return;
    // The renderer draws into the window, so it is destroyed first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    // The event subsystem stays up: posted wake-ups and the host side may still use SDL's event queue.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size SdlPlatform::drawableSize() const {
    int width = 0, height = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return {};
    return {static_cast<float>(width), static_cast<float>(height)};
}

float SdlPlatform::pixelsPerPoint() const {
    int points = 0, unused = 0;
    if (window_) SDL_GetWindowSize(window_, &points, &unused);
    // A window 540 points wide with a drawable of 1080 pixels gives 2. Without a window the answer
    // is 1, and nothing is divided by zero.
    return points > 0 ? drawableSize().width / points : 1;
}

void SdlPlatform::beginFrame(const Viewport& viewport, Color3B letterbox) {
    if (!renderer_) return;
    SDL_RenderSetViewport(renderer_, nullptr);
    if (viewport.hasLetterbox()) {
        SDL_SetRenderDrawColor(renderer_, letterbox.r, letterbox.g, letterbox.b, 255);
        SDL_RenderClear(renderer_);
    }
    const PixelBox& box = viewport.box();
    SDL_Rect picture{box.x, box.y, box.width, box.height};
    SDL_RenderSetViewport(renderer_, &picture);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // SDL_RenderClear ignores the viewport and would wipe out the bars just painted. With a
    // letterbox the black therefore goes in as a filled rectangle, which stays inside the
    // viewport.
    if (viewport.hasLetterbox())
        SDL_RenderFillRect(renderer_, nullptr);
    else
        SDL_RenderClear(renderer_);
}

void SdlPlatform::presentFrame() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

void SdlPlatform::setFullscreen(bool on) {
    if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlPlatform::isFullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so either kind of full
    // screen counts.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

std::string SdlPlatform::dataDirectory() const {
    return FileUtils::defaultWritablePath();
}

std::string SdlPlatform::assetDirectory() const {
    return FileUtils::defaultResourceRoot();
}

}  // namespace engine
