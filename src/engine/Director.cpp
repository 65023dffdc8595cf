#include "engine/Director.h"

#include "engine/ActionManager.h"
#include "engine/Application.h"
#include "engine/EventDispatcher.h"
#include "engine/MainThread.h"
#include "engine/PhysicsWorld.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Texture.h"

namespace engine {
namespace {

Director* instance = nullptr;

KeyCode toKeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        default:
            return KeyCode::Other;
    }
}

void applyGLAttributes(const GLContextAttrs& attrs) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
}

}  // namespace

struct Director::Transition {
    RefPtr<Scene> outgoing;
    double elapsed = 0;
};

Director* Director::getInstance() {
    if (!instance) instance = new Director();
    return instance;
}

bool Director::hasInstance() {
    return instance != nullptr;
}

void Director::destroyInstance() {
    if (!instance) return;
    delete instance;
    instance = nullptr;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
    // Nodes still call back into the managers while they die: end scenes and drop every node first.
    if (transition_) endScene(transition_->outgoing.get());
    transition_.reset();
    if (runningScene_) endScene(runningScene_.get());
    runningScene_.reset();
    AutoreleasePool::drain();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    AutoreleasePool::drain();
    textureCache_.reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Director::createView(const std::string& name) {
    if (window_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    applyGLAttributes(glAttrs_);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = viewOptions_.headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    window_ = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               viewOptions_.width, viewOptions_.height, flags);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    bool software = viewOptions_.softwareRenderer || viewOptions_.headless;
    if (!software)
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    winSize_ = {static_cast<float>(viewOptions_.width), static_cast<float>(viewOptions_.height)};
    renderer_ = std::make_unique<Renderer>(sdlRenderer_);
    textureCache_ = std::make_unique<TextureCache>(sdlRenderer_);
    return true;
}

float Director::getPixelDensity() const {
    if (!sdlRenderer_ || winSize_.width <= 0) return 1;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    return w / winSize_.width;
}

TextureCache& Director::getTextureCache() {
    if (!textureCache_) textureCache_ = std::make_unique<TextureCache>(sdlRenderer_);
    return *textureCache_;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    runningScene_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene || scene == runningScene_.get()) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    if (transition_) finishTransition();
    // Nobody is touched during the fade; a touch in progress is cancelled.
    eventDispatcher_->setEnabled(false);
    transition_ = std::make_unique<Transition>();
    transition_->outgoing = runningScene_;
    runningScene_->onExitTransitionDidStart();
    runningScene_ = scene;
    scene->onEnter();
}

void Director::advanceTransition(float dt) {
    if (!transition_) return;
    transition_->elapsed += dt;
    if (transition_->elapsed + 1e-6 >= kTransitionSeconds) finishTransition();
}

void Director::finishTransition() {
    {
        RefPtr<Scene> outgoing = transition_->outgoing;
        transition_.reset();
        endScene(outgoing.get());
    }
    // The old screen is gone: its images need not stay in memory (a full-screen background is 11 MB).
    if (textureCache_) textureCache_->removeUnusedTextures();
    eventDispatcher_->setEnabled(true);
    RefPtr<Scene> incoming = runningScene_;
    incoming->onEnterTransitionDidFinish();
}

void Director::endScene(Scene* scene) {
    if (!scene) return;
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
}

void Director::startAnimation() {
    if (!animating_) nextDeltaTimeZero_ = true;
    animating_ = true;
}

void Director::mainLoop(float dt) {
    MainThread::runPending();
    if (!animating_) return;
    if (nextDeltaTimeZero_) {
        dt = 0;
        nextDeltaTimeZero_ = false;
    }
    lastDeltaTime_ = dt;
    scheduler_->update(dt);
    actionManager_->update(dt);
    if (PhysicsWorld* world = runningScene_ ? runningScene_->getPhysicsWorld() : nullptr) world->step(dt);
    if (frameHook_) frameHook_(dt);
    advanceTransition(dt);
    if (drawEveryFrame_ || !afterDraw_.empty()) drawFrame();
    AutoreleasePool::drain();
    ++totalFrames_;
}

void Director::runAfterNextDraw(std::function<void()> fn) {
    afterDraw_.push_back(std::move(fn));
}

void Director::drawFrame() {
    if (!sdlRenderer_) {
        // Without a view nothing is drawn, but callers waiting for a frame still get their turn.
        auto pending = std::move(afterDraw_);
        afterDraw_.clear();
        for (auto& fn : pending) fn();
        return;
    }
    SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
    SDL_RenderClear(sdlRenderer_);
    int pixelW = 0, pixelH = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &pixelW, &pixelH);
    renderer_->beginFrame(winSize_, {static_cast<float>(pixelW), static_cast<float>(pixelH)});
    DrawContext root;
    if (transition_) {
        // Fade to white over the first half with the old screen, back from white over the second with the
        // new.
        float half = kTransitionSeconds / 2;
        float t = static_cast<float>(transition_->elapsed);
        Scene* shown = t < half ? transition_->outgoing.get() : runningScene_.get();
        shown->visit(*renderer_, root);
        float white = t < half ? t / half : 1 - (t - half) / half;
        Vec2 corners[4] = {
            {0, 0}, {winSize_.width, 0}, {winSize_.width, winSize_.height}, {0, winSize_.height}};
        renderer_->addQuad(nullptr, BlendMode::Normal, corners, {},
                           Color4B(255, 255, 255, static_cast<uint8_t>(std::clamp(white, 0.f, 1.f) * 255)));
    } else if (runningScene_) {
        runningScene_->visit(*renderer_, root);
    }
    drawCalls_ = renderer_->endFrame();
    auto pending = std::move(afterDraw_);
    afterDraw_.clear();
    for (auto& fn : pending) fn();
    SDL_RenderPresent(sdlRenderer_);
}

void Director::handleEvent(const SDL_Event& event) {
    auto toUnits = [this](float x, float y) { return Vec2(x, winSize_.height - y); };
    Application* app = Application::getInstance();
    switch (event.type) {
        case SDL_QUIT:
            end();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            eventDispatcher_->dispatchTouch(event.type == SDL_MOUSEBUTTONDOWN
                                                ? EventDispatcher::TouchPhase::Began
                                                : EventDispatcher::TouchPhase::Ended,
                                            -1, toUnits(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK)) break;
            eventDispatcher_->dispatchTouch(EventDispatcher::TouchPhase::Moved, -1,
                                            toUnits(event.motion.x, event.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto phase = event.type == SDL_FINGERDOWN ? EventDispatcher::TouchPhase::Began
                         : event.type == SDL_FINGERUP ? EventDispatcher::TouchPhase::Ended
                                                      : EventDispatcher::TouchPhase::Moved;
            eventDispatcher_->dispatchTouch(
                phase, static_cast<int>(event.tfinger.fingerId),
                toUnits(event.tfinger.x * winSize_.width, event.tfinger.y * winSize_.height));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat) break;
            eventDispatcher_->dispatchKey(event.type == SDL_KEYDOWN, toKeyCode(event.key.keysym.sym));
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (app) app->applicationDidEnterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (app) app->applicationWillEnterForeground();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && app) app->applicationDidEnterBackground();
            if (event.window.event == SDL_WINDOWEVENT_RESTORED && app) app->applicationWillEnterForeground();
            break;
        default:
            break;
    }
}

void Director::runLoop() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!quitRequested_) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(event);
        Uint64 now = SDL_GetPerformanceCounter();
        double elapsed = static_cast<double>(now - last) / frequency;
        if (elapsed < animationInterval_) {
            double waitMs = (animationInterval_ - elapsed) * 1000;
            if (waitMs > 1) SDL_Delay(static_cast<Uint32>(waitMs - 1));
            continue;
        }
        last = now;
        mainLoop(static_cast<float>(elapsed));
        if (!animating_) SDL_Delay(16);  // in the background: keep serving events and posted work, slowly
    }
}

}  // namespace engine
