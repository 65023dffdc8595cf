#include "app/GameApp.h"

#include "app/MainSplash.h"
#include "app/ScreenRegistry.h"
#include "app/StartUp.h"
#include "core/NativeController.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "ui/UtilitiesColor.h"

namespace {
constexpr float kFrameInterval = 0.016666668f;
constexpr float kDesignWidth = 1280.f;
}  // namespace

GameApp::GameApp(ScreenId first) : first_(first) {
    registerGameScreens();
}

void GameApp::initGLContextAttrs() {
    engine::Director::getInstance()->setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

bool GameApp::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    if (!director->hasView()) {
        // The splash's pictures decode while SDL makes the window and its renderer.
        int width = director->getViewOptions().width;
        if (first_ == ScreenId::Splash && width > 0) {
            director->setContentScaleFactor(kDesignWidth / static_cast<float>(width));
            director->prefetchImages(MainSplash::imagesShown());
        }
        // Without a view there is nothing to run the game on: report it rather than spin an empty loop.
        if (!director->createView("Kavo")) return false;
    }
    // The sound library and libcurl load off the main thread as the splash starts; its first sound comes when
    // the title has come in.
    StartUp::loadLibrariesAhead();
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    director->setContentScaleFactor(kDesignWidth / director->getVisibleSize().width);
    // A window of another shape shows bars beside the portrait game: in the palette's background colour,
    // which every theme image is drawn over.
    director->setLetterboxColor(UtilitiesColor::background());
    NativeController::installEntryPoints();
    StartUp::listenToHostAnswers();
    if (engine::Scene* scene = ScreenCatalog::create(first_)) director->runWithScene(scene);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}
