#pragma once
// The browser back-end: SDL's canvas window (WebGL, sized by the page's CSS at the device's pixel ratio) and
// a loop the browser drives. A page may never block, so run() returns at once and each turn asks the browser
// for the next: an animation frame while anything moves, a timer when only a later timer is due, nothing at
// all when the picture is still. Input and posted work ask for a frame again.

#include "engine/platform/SdlPlatform.h"

union SDL_Event;

namespace engine {

/// One per page. Main thread only (the browser build has no other).
class BrowserPlatform : public SdlPlatform {
  public:
    /// Where the page's data package puts the assets.
    static constexpr const char* kAssetDirectory = "/assets";
    /// Where the page mounts the directory kept in the browser's storage.
    static constexpr const char* kDataDirectory = "/data";

    BrowserPlatform() = default;
    ~BrowserPlatform() override;

    bool createView(const std::string& title, const ViewOptions& options, const GLContextAttrs& attrs) override;
    /// Takes the first turn at the next animation frame and returns.
    void run(PlatformClient& client) override;
    double now() const override;
    void wake() override;
    std::string dataDirectory() const override { return kDataDirectory; }
    std::string assetDirectory() const override { return kAssetDirectory; }

    /// The design size for a page of `cssWidth` x `cssHeight` CSS pixels: the page itself when it is
    /// portrait enough for the game's layouts, else the tallest 9:16 picture, shown centred with bars.
    static ViewOptions viewFor(double cssWidth, double cssHeight);

    /// Queues the back key, as the phone's back gesture or the browser's back button gives it.
    static void pressBack();

  private:
    /// Asks for a turn `seconds` from now (kIdle: none until input or wake()).
    void scheduleTurn(double seconds);
    void takeTurn(double frameTime);
    void serveEvents();

    static int onAnimationFrame(double timeMs, void* self);
    static void onTimer(void* self);
    static int watchEvent(void* self, SDL_Event* event);

    PlatformClient* client_ = nullptr;
    bool frameRequested_ = false;
    long timer_ = 0;
};

}  // namespace engine
