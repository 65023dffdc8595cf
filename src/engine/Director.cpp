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
#include "engine/platform/Platform.h"

namespace engine {
namespace {

Director* instance = nullptr;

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
    : platform_(Platform::createDefault()),
      scheduler_(std::make_unique<Scheduler>()),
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
    earlyPrefetcher_.reset();
    renderer_.reset();
    platform_.reset();
}

void Director::setPlatform(std::unique_ptr<Platform> platform) {
    if (platform && !hasView()) platform_ = std::move(platform);
}

bool Director::createView(const std::string& name) {
    if (hasView()) return true;
    if (!platform_->createView(name, viewOptions_, glAttrs_)) return false;
    winSize_ = {static_cast<float>(viewOptions_.width), static_cast<float>(viewOptions_.height)};
    renderer_ = std::make_unique<Renderer>(platform_->renderer());
    textureCache_ = std::make_unique<TextureCache>(platform_->renderer(), std::move(earlyPrefetcher_));
    return true;
}

void Director::prefetchImages(const std::vector<std::string>& fileNames) {
    if (hasView()) {
        getTextureCache().prefetch(fileNames);
        return;
    }
    if (!earlyPrefetcher_) earlyPrefetcher_ = std::make_unique<ImagePrefetcher>();
    // Without a view the density is not known yet: one window unit per screen pixel, as on most desktops.
    TextureCache::requestVariants(*earlyPrefetcher_, fileNames, 1 / contentScaleFactor_);
}

Viewport Director::getViewport() const {
    return Viewport::fit(winSize_, platform_->drawableSize());
}

float Director::getPixelDensity() const {
    if (!hasView() || winSize_.width <= 0) return 1;
    return getViewport().pixelsPerUnit();
}

void Director::setLetterboxColor(Color3B color) {
    if (color == letterboxColor_) return;
    letterboxColor_ = color;
    needsRedraw_ = true;
}

TextureCache& Director::getTextureCache() {
    if (!textureCache_) textureCache_ = std::make_unique<TextureCache>(platform_->renderer());
    return *textureCache_;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    runningScene_ = scene;
    needsRedraw_ = true;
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
    needsRedraw_ = true;
}

bool Director::hasFrameWork() const {
    if (!animating_) return false;
    if (drawPolicy_ == DrawPolicy::EveryFrame) return true;
    // A step with any of these moves something on screen, or moves time on for something that will.
    return needsRedraw_ || transition_ || frameHook_ || actionManager_->hasRunningActions() ||
           scheduler_->secondsUntilNextCall() == 0 || (runningScene_ && runningScene_->getPhysicsWorld());
}

void Director::mainLoop(float dt) {
    bool changed = MainThread::runPending();
    if (!animating_) {
        needsRedraw_ = needsRedraw_ || changed;
        return;
    }
    if (nextDeltaTimeZero_) {
        dt = 0;
        nextDeltaTimeZero_ = false;
    }
    lastDeltaTime_ = dt;
    // What ran this frame can have changed the picture; what waits (timers not due) cannot.
    changed = changed || hasFrameWork();
    changed = scheduler_->update(dt) || changed;
    actionManager_->update(dt);
    if (PhysicsWorld* world = runningScene_ ? runningScene_->getPhysicsWorld() : nullptr) world->step(dt);
    if (frameHook_) frameHook_(dt);
    advanceTransition(dt);
    bool draw = drawPolicy_ == DrawPolicy::EveryFrame || !afterDraw_.empty() ||
                (drawPolicy_ == DrawPolicy::WhenChanged && changed);
    if (draw) drawFrame();
    AutoreleasePool::drain();
    ++totalFrames_;
}

void Director::runAfterNextDraw(std::function<void()> fn) {
    afterDraw_.push_back(std::move(fn));
}

void Director::drawFrame() {
    needsRedraw_ = false;
    if (!hasView()) {
        // Without a view nothing is drawn, but callers waiting for a frame still get their turn.
        auto pending = std::move(afterDraw_);
        afterDraw_.clear();
        for (auto& fn : pending) fn();
        return;
    }
    Viewport viewport = getViewport();
    platform_->beginFrame(viewport, letterboxColor_);
    renderer_->beginFrame(winSize_, {static_cast<float>(viewport.box().width),
                                     static_cast<float>(viewport.box().height)});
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
    platform_->presentFrame();
    ++drawnFrames_;
}

void Director::onPointer(EventDispatcher::TouchPhase phase, int pointerId, Vec2 drawablePixel) {
    wakeFromIdle();
    Viewport viewport = getViewport();
    // A touch that starts on the bars around the picture reaches nobody; one that started on the picture
    // follows the finger anywhere.
    if (phase == EventDispatcher::TouchPhase::Began && !viewport.contains(drawablePixel)) return;
    needsRedraw_ = true;
    eventDispatcher_->dispatchTouch(phase, pointerId, viewport.toUnits(drawablePixel));
}

void Director::onKey(bool pressed, KeyCode code) {
    wakeFromIdle();
    needsRedraw_ = true;
    eventDispatcher_->dispatchKey(pressed, code);
}

void Director::onBackground() {
    wakeFromIdle();
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void Director::onForeground() {
    wakeFromIdle();
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

void Director::onViewChanged() {
    wakeFromIdle();
    needsRedraw_ = true;
}

double Director::secondsUntilFrameWork(double now) const {
    if (!afterDraw_.empty() || MainThread::hasPending()) return 0;
    if (!animating_) return Platform::kIdle;
    if (hasFrameWork()) return 0;
    // Only timers remain: the next is due after the frame time it still lacks, part of which has passed.
    return std::max(0.0, scheduler_->secondsUntilNextCall() - (now - lastFrameAt_));
}

void Director::wakeFromIdle() {
    if (!idle_) return;
    idle_ = false;
    double now = platform_->now();
    float slept = static_cast<float>(now - lastFrameAt_);
    lastFrameAt_ = now;
    answerNow_ = true;
    // Nothing but timers (and nothing paused) was waiting: they alone are owed the slept time. The frame that
    // follows starts from now, so motions started by the input begin with no jump.
    if (animating_ && scheduler_->update(slept)) needsRedraw_ = true;
}

double Director::onTurn(double now) {
    wakeFromIdle();
    if (lastFrameAt_ < 0) lastFrameAt_ = now - animationInterval_;
    double untilWork = secondsUntilFrameWork(now);
    if (untilWork > 0) {
        idle_ = true;
        return untilWork;
    }
    // While anything moves, frames keep the animation interval; the first after a sleep answers at once.
    double sinceLast = now - lastFrameAt_;
    if (!answerNow_ && sinceLast + 1e-4 < animationInterval_) return animationInterval_ - sinceLast;
    answerNow_ = false;
    lastFrameAt_ = now;
    mainLoop(static_cast<float>(sinceLast));
    return std::max(0.0, lastFrameAt_ + animationInterval_ - platform_->now());
}

void Director::runLoop() {
    platform_->run(*this);
}

}  // namespace engine
