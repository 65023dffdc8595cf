#pragma once
// The application object: the game derives from it and gets launch, background and foreground callbacks.

namespace engine {

/// One per process. The desktop run() launches and then runs the Director's loop.
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The live application, or nullptr.
    static Application* getInstance();

    /// Asks for drawing-surface attributes before the view is made.
    virtual void initGLContextAttrs() {}
    /// Start-up: create the view, set up the Director, run the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The application went to the background.
    virtual void applicationDidEnterBackground() = 0;
    /// The application is coming back to the foreground.
    virtual void applicationWillEnterForeground() = 0;

    /// Launches and runs the frame loop until the game ends; the process exit code.
    int run();
};

}  // namespace engine
