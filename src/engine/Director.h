#pragma once
// The Director runs the scenes: the frame step, scene changes with their fade, drawing when the picture can
// have changed, and the engine's managers. The window, input and the loop itself belong to the platform.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/platform/PlatformClient.h"
#include "engine/platform/ViewOptions.h"
#include "engine/platform/Viewport.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Platform;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
class ImagePrefetcher;

/// When frames are drawn.
enum class DrawPolicy {
    EveryFrame,   ///< every frame (frame-cost measurements)
    WhenChanged,  ///< when something can have changed the picture; otherwise the loop sleeps (the default)
    WhenAsked,    ///< only when something waits for a drawn frame (headless runs that check state)
};

/// Process-wide. Main thread only.
class Director : public PlatformClient {
  public:
    /// The instance (created on first use).
    static Director* getInstance();
    /// True when the instance exists.
    static bool hasInstance();
    /// Ends the running scene, drops every manager and closes the window.
    static void destroyInstance();

    /// Replaces the platform (the build's default until then); ignored once a view exists.
    void setPlatform(std::unique_ptr<Platform> platform);
    /// The window, input, loop, clock and directories the engine runs on.
    Platform& getPlatform() const { return *platform_; }
    /// Options for the view created next.
    void setViewOptions(const ViewOptions& options) { viewOptions_ = options; }
    const ViewOptions& getViewOptions() const { return viewOptions_; }
    /// Colour depths asked of the drawing surface (applies to views created after).
    void setGLContextAttrs(const GLContextAttrs& attrs) { glAttrs_ = attrs; }
    /// Creates the platform's view titled `name`; false when the platform cannot. The game is laid out for
    /// its size (getWinSize()) once: later the window may take any shape, and the picture is scaled to fit.
    bool createView(const std::string& name);
    bool hasView() const { return renderer_ != nullptr; }

    /// Seconds between frames of the desktop loop.
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float getAnimationInterval() const { return animationInterval_; }
    /// Image pixels per window unit: an image's content size is its pixel size divided by this.
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor > 0 ? factor : 1; }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    /// The engine's frame-statistics overlay (this engine draws none; kept for callers that switch it off).
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    /// The size the game is laid out for, in window units (the view's size when it was created).
    Size getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    /// Drawable pixels per window unit (above 1 on high-density screens and in enlarged windows).
    float getPixelDensity() const;
    /// Where the picture sits in the drawable now.
    Viewport getViewport() const;
    /// The colour of the bars around the picture when the window's shape differs from the game's.
    void setLetterboxColor(Color3B color);
    Color3B getLetterboxColor() const { return letterboxColor_; }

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
    /// Runs the platform's loop with measured frame times until end().
    void runLoop();
    /// Asks the loop to finish.
    void end() { quitRequested_ = true; }
    bool isQuitRequested() const override { return quitRequested_; }
    /// Frames advanced so far.
    uint64_t getTotalFrames() const { return totalFrames_; }
    /// Frames drawn so far.
    uint64_t getDrawnFrames() const { return drawnFrames_; }
    /// The dt given to the last frame.
    float getDeltaTime() const { return lastDeltaTime_; }
    /// Draw calls of the last frame.
    int getDrawCalls() const { return drawCalls_; }

    /// When frames are drawn; WhenChanged by default.
    void setDrawPolicy(DrawPolicy policy) { drawPolicy_ = policy; }
    DrawPolicy getDrawPolicy() const { return drawPolicy_; }
    /// On: EveryFrame. Off: WhenAsked.
    void setDrawEveryFrame(bool on) { drawPolicy_ = on ? DrawPolicy::EveryFrame : DrawPolicy::WhenAsked; }
    bool isDrawEveryFrame() const { return drawPolicy_ == DrawPolicy::EveryFrame; }
    /// Marks the picture out of date, for changes made outside frames, input and posted work.
    void setNeedsRedraw() { needsRedraw_ = true; }
    /// Runs `fn` after the next frame is drawn, before it is presented (screen capture).
    void runAfterNextDraw(std::function<void()> fn);

    // The platform's calls (PlatformClient).
    double onTurn(double now) override;
    void onQuitRequested() override { end(); }
    void onPointer(EventDispatcher::TouchPhase phase, int pointerId, Vec2 drawablePixel) override;
    void onKey(bool pressed, KeyCode code) override;
    void onBackground() override;
    void onForeground() override;
    void onViewChanged() override;

    /// Called with each frame's dt after actions and the running scene's physics step, before the transition.
    void setFrameHook(std::function<void(float)> hook) { frameHook_ = std::move(hook); }

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    EventDispatcher& getEventDispatcher() { return *eventDispatcher_; }
    TextureCache& getTextureCache();
    /// Starts decoding, off the main thread, images the first screen will show; before the view exists
    /// (while the window and renderer are being made) they are picked for the content scale factor set.
    void prefetchImages(const std::vector<std::string>& fileNames);
    Renderer* getRenderer() const { return renderer_.get(); }

  private:
    Director();
    ~Director() override;
    struct Transition;
    /// True when a frame now can change the picture or must move time on for something running.
    bool hasFrameWork() const;
    /// Seconds from `now` until a frame is wanted: 0 now, Platform::kIdle never (until input).
    double secondsUntilFrameWork(double now) const;
    /// After a sleep: gives the slept time to the timers before input or a frame acts on the new state.
    void wakeFromIdle();
    void drawFrame();
    void clearFrame();
    void advanceTransition(float dt);
    void finishTransition();
    void endScene(Scene* scene);

    std::unique_ptr<Platform> platform_;
    ViewOptions viewOptions_;
    GLContextAttrs glAttrs_;
    Size winSize_{540, 960};
    Color3B letterboxColor_{0, 0, 0};
    float animationInterval_ = 1.f / 60;
    float contentScaleFactor_ = 1;
    bool displayStats_ = false;
    bool animating_ = true;
    bool nextDeltaTimeZero_ = false;
    bool quitRequested_ = false;
    DrawPolicy drawPolicy_ = DrawPolicy::WhenChanged;
    bool needsRedraw_ = true;
    bool idle_ = false;       // the loop sleeps: time since lastFrameAt_ is owed to the timers
    bool answerNow_ = false;  // woken by input or a timer: the next frame runs at once
    double lastFrameAt_ = -1;  // platform clock when time was last handed out, -1 before the first turn
    uint64_t totalFrames_ = 0;
    uint64_t drawnFrames_ = 0;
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
    std::unique_ptr<ImagePrefetcher> earlyPrefetcher_;  // images asked for before the view; then the cache's
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
