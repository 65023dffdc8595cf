#pragma once
// The application object: start-up, background and foreground.

#include "core/ScreenCatalog.h"
#include "engine/Application.h"

class GameApp : public engine::Application {
  public:
    /// An application whose first screen is `first` (the splash screen for players; another for development).
    explicit GameApp(ScreenId first = ScreenId::Splash);

    /// 8 bits per colour channel and alpha, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs() override;
    /// Creates the view "Kavo", sets the frame interval and content scale, runs the first screen.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop; its first frame has no frame time.
    void applicationWillEnterForeground() override;

  private:
    ScreenId first_;
};
