#pragma once
// What the SDL back-ends share: the window and its renderer, the drawable's size, full screen, and the
// desktop's base directories.

#include "engine/platform/Platform.h"

namespace engine {

/// An SDL window with a renderer. The subclasses add the loop and the clock. Main thread only.
class SdlPlatform : public Platform {
  public:
    SdlPlatform() = default;
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool createView(const std::string& title, const ViewOptions& options, const GLContextAttrs& attrs) override;
    SDL_Window* window() const override { return window_; }
    SDL_Renderer* renderer() const override { return renderer_; }
    Size drawableSize() const override;
    float pixelsPerPoint() const override;
    void beginFrame(const Viewport& viewport, Color3B letterbox) override;
    void presentFrame() override;
    void setFullscreen(bool on) override;
    bool isFullscreen() const override;
    std::string dataDirectory() const override;
    std::string assetDirectory() const override;

  private:
    void closeView();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
