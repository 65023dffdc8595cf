#pragma once
// The Director owns the window, the frame loop and the running scene, and the engine's managers.

#include <functional>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

/// How the view is made: window size in units, headless (hidden, software) or a real window.
struct ViewOptions {
    int width = 540;                ///< window width in window units
    int height = 960;               ///< window height in window units
    bool headless = false;          ///< hidden window (SDL's dummy or offscreen video driver)
    bool softwareRenderer = false;  ///< SDL's software renderer instead of an accelerated one
};

/// The colour depths asked of the drawing surface.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

/// Process-wide. Main thread only.
class Director {
  public:
    /// The instance (created on first use).
    static Director* getInstance();
    /// True when the instance exists.
    static bool hasInstance();
    /// Ends the running scene, drops every manager and closes the window.
    static void destroyInstance();

    /// Options for the view created next.
    void setViewOptions(const ViewOptions& options) { viewOptions_ = options; }
    const ViewOptions& getViewOptions() const { return viewOptions_; }
    /// Colour depths asked of the drawing surface (applies to views created after).
    void setGLContextAttrs(const GLContextAttrs& attrs) { glAttrs_ = attrs; }
    /// Creates the window and renderer titled `name`; false when SDL cannot.
    bool createView(const std::string& name);
    bool hasView() const { return window_ != nullptr; }
    SDL_Window* getWindow() const { return window_; }
    SDL_Renderer* getSdlRenderer() const { return sdlRenderer_; }

    /// Seconds between frames of the desktop loop.
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float getAnimationInterval() const { return animationInterval_; }
    /// Image pixels per window unit: an image's content size is its pixel size divided by this.
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor > 0 ? factor : 1; }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    /// The engine's frame-statistics overlay (this engine draws none; kept for callers that switch it off).
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    /// The window size in window units.
    Size getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    /// Drawable pixels per window unit (above 1 on high-density screens).
    float getPixelDensity() const;

    /// Runs the first scene at once, without a transition.
    void runWithScene(Scene* scene);
    /// Replaces the running scene through a 0.25 s fade through white; the old scene is destroyed at its end.
    void replaceScene(Scene* scene);
    /// The running scene (the incoming one while a transition runs).
    Scene* getRunningScene() const { return runningScene_.get(); }
    bool isInTransition() const { return transition_ != nullptr; }
    /// Length of the fade of replaceScene().
    static constexpr float kTransitionSeconds = 0.25f;

    /// Stops the frame loop: frames are no longer advanced or drawn.
    void stopAnimation() { animating_ = false; }
    /// Restarts the frame loop; the first frame after it has a frame time of zero.
    void startAnimation();
    bool isAnimating() const { return animating_; }

    /// One frame: main-thread work, then (when animating) schedules, actions, transition and drawing.
    void mainLoop(float dt);
    /// The desktop loop: events, measured frame times, frames at the animation interval, until end().
    void runLoop();
    /// Asks the desktop loop to finish.
    void end() { quitRequested_ = true; }
    bool isQuitRequested() const { return quitRequested_; }
    /// Translates one SDL event into touches, keys and application callbacks.
    void handleEvent(const SDL_Event& event);
    /// Frames drawn so far.
    uint64_t getTotalFrames() const { return totalFrames_; }
    /// The dt given to the last frame.
    float getDeltaTime() const { return lastDeltaTime_; }
    /// Draw calls of the last frame.
    int getDrawCalls() const { return drawCalls_; }

    /// When off, frames are drawn only when something waits for the drawn frame (runAfterNextDraw); headless
    /// runs that only check state skip the cost of drawing. On by default.
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    bool isDrawEveryFrame() const { return drawEveryFrame_; }
    /// Runs `fn` after the next frame is drawn, before it is presented (screen capture).
    void runAfterNextDraw(std::function<void()> fn);

    /// Called with each frame's dt after actions and the running scene's physics step, before the transition.
    void setFrameHook(std::function<void(float)> hook) { frameHook_ = std::move(hook); }

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    EventDispatcher& getEventDispatcher() { return *eventDispatcher_; }
    TextureCache& getTextureCache();
    Renderer* getRenderer() const { return renderer_.get(); }

  private:
    Director();
    ~Director();
    struct Transition;
    void drawFrame();
    void advanceTransition(float dt);
    void finishTransition();
    void endScene(Scene* scene);

    ViewOptions viewOptions_;
    GLContextAttrs glAttrs_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    Size winSize_{540, 960};
    float animationInterval_ = 1.f / 60;
    float contentScaleFactor_ = 1;
    bool displayStats_ = false;
    bool animating_ = true;
    bool nextDeltaTimeZero_ = false;
    bool quitRequested_ = false;
    bool drawEveryFrame_ = true;
    uint64_t totalFrames_ = 0;
    float lastDeltaTime_ = 0;
    int drawCalls_ = 0;
    RefPtr<Scene> runningScene_;
    std::unique_ptr<Transition> transition_;
    std::function<void(float)> frameHook_;
    std::vector<std::function<void()>> afterDraw_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<TextureCache> textureCache_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
