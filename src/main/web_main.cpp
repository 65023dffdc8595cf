// The browser executable: the page has mounted the data directory from the browser's storage and unpacked
// the assets before main runs. Sets up the directories, the browser host and a portrait view of the page's
// canvas, then hands the frame loop to the browser and returns; the game lives on as long as the page.

#include <emscripten/em_asm.h>
#include <emscripten/html5.h>

#include <memory>

#include "app/GameApp.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/platform/BrowserPlatform.h"
#include "host/BrowserHost.h"
#include "host/HostBridge.h"

namespace {

engine::ViewOptions canvasView() {
    double width = 0, height = 0;
    emscripten_get_element_css_size("#canvas", &width, &height);
    return engine::BrowserPlatform::viewFor(width, height);
}

// Tells the page that the first frame is on the canvas, so that it can take its loading bar away.
void reportFirstFrame() {
    EM_ASM({
        if (Module.onFirstFrame) Module.onFirstFrame();
    });
}

}  // namespace

int main() {
    auto& files = engine::FileUtils::instance();
    files.setResourceRoot(engine::BrowserPlatform::kAssetDirectory);
    files.setWritablePath(engine::BrowserPlatform::kDataDirectory);
    host::setCurrentHost(std::make_unique<host::BrowserHost>(files.writablePath()));

    auto* director = engine::Director::getInstance();
    director->setViewOptions(canvasView());
    director->runAfterNextDraw(reportFirstFrame);
    // Static: run() returns at once, and the browser keeps calling the loop after main has returned.
    static GameApp app;
    return app.run();
}
