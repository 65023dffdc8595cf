#pragma once
// The one interface between the engine and what it runs on: window, renderer, input, the frame loop, the
// clock and the base directories. Back-ends: desktop (SDL window, events, sleeping loop), headless (hidden
// SDL view, stepped clock); a browser back-end drives onTurn() from its animation-frame callback instead of
// a loop of its own.

#include <limits>
#include <memory>
#include <string>

#include "engine/Types.h"
#include "engine/platform/SdlTypes.h"
#include "engine/platform/ViewOptions.h"
#include "engine/platform/Viewport.h"

namespace engine {

class PlatformClient;

/// Owned by the Director. Main thread only, except wake().
class Platform {
  public:
    /// What onTurn() returns when nothing is due until input or a wake-up.
    static constexpr double kIdle = std::numeric_limits<double>::infinity();

    /// The back-end this build runs on by default.
    static std::unique_ptr<Platform> createDefault();

    virtual ~Platform() = default;

    /// Opens the view titled `title` and its renderer; false when it cannot. Once only.
    virtual bool createView(const std::string& title, const ViewOptions& options,
                            const GLContextAttrs& attrs) = 0;
    /// The window, or nullptr before createView().
    virtual SDL_Window* window() const = 0;
    /// The renderer everything is drawn with, or nullptr before createView().
    virtual SDL_Renderer* renderer() const = 0;
    /// The drawing surface in pixels (larger than the window on high-density screens); empty without a view.
    virtual Size drawableSize() const = 0;
    /// Drawable pixels per window point (input arrives in points).
    virtual float pixelsPerPoint() const = 0;

    /// Starts drawing a frame: the whole drawable in `letterbox`, the picture's box black, drawing confined
    /// to the box.
    virtual void beginFrame(const Viewport& viewport, Color3B letterbox) = 0;
    /// Shows the frame drawn since beginFrame().
    virtual void presentFrame() = 0;

    /// Runs the frame loop for `client` until it asks to quit: takes a turn, then waits for input for as long
    /// as the turn asked, without spinning. A back-end whose host owns the loop registers a callback and
    /// returns instead.
    virtual void run(PlatformClient& client) = 0;
    /// Seconds on the platform's monotonic clock.
    virtual double now() const = 0;
    /// Makes a waiting run() take its next turn at once. Safe from any thread.
    virtual void wake() = 0;

    /// Switches between a window and the whole screen.
    virtual void setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;

    /// Where the game keeps what it writes (settings, database, screenshots).
    virtual std::string dataDirectory() const = 0;
    /// Where the game's read-only assets are.
    virtual std::string assetDirectory() const = 0;
};

}  // namespace engine
