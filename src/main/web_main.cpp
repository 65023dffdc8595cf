// The browser executable, until the engine's browser platform exists: sets up the data package's assets, the
// host and the first screen, then hands the frame loop to the browser.

#include <emscripten/em_asm.h>
#include <emscripten/html5.h>

#include <memory>

#include "app/GameApp.h"
#include "engine/BrowserFrameLoop.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/MainThread.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"

namespace {

// Where the page's data package puts the assets, and the (for now in-memory) writable directory.
constexpr const char* kAssetDir = "/assets";
constexpr const char* kDataDir = "/data";

// The page fills the viewport with the canvas; the game's view takes the canvas's size in CSS pixels.
engine::ViewOptions canvasView() {
    double width = 0, height = 0;
    emscripten_get_element_css_size("#canvas", &width, &height);
    engine::ViewOptions view;
    if (width >= 1 && height >= 1) {
        view.width = static_cast<int>(width);
        view.height = static_cast<int>(height);
    }
    return view;
}

// Tells the page that the first frame is on the canvas, so that it can take its loading bar away.
void reportFirstFrame() {
    EM_ASM({
        if (Module.onFirstFrame) Module.onFirstFrame();
    });
}

}  // namespace

int main() {
    engine::MainThread::markCurrentThread();
    auto& files = engine::FileUtils::instance();
    files.setResourceRoot(kAssetDir);
    files.setWritablePath(kDataDir);
    host::setCurrentHost(std::make_unique<host::DesktopHost>(files.writablePath()));

    auto* director = engine::Director::getInstance();
    director->setViewOptions(canvasView());
    director->runAfterNextDraw(reportFirstFrame);
    // The application lives as long as the page: main returns while the browser keeps calling frame().
    static GameApp app;
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) return 1;
    engine::runBrowserFrameLoop();
    return 0;
}
