/*
 * Steps the director through frames and watches what scenes, timers and posted work do. Layers
 * that log their lifecycle show the order of events when one scene replaces another, and frames
 * saved as pictures show what the fade looks like. The frame loop tests stop and restart the
 * animation, while the schedule tests drive a scheduler of their own by hand, without a view or a
 * director.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/MainThread.h"
#include "engine/Scheduler.h"

using namespace engine;

namespace {

/// A layer that logs its lifecycle and its touches.
class LoggingLayer : public Layer {
  public:
    // The layer keeps a reference to the log, not a copy, and writes to it even from its
    // destructor, so the log must outlive the layer. After autorelease the caller must hand the
    // layer to a parent to keep it alive.
    static LoggingLayer* create(std::vector<std::string>& log, std::string name) {
        auto* layer = new LoggingLayer(log, std::move(name));
        layer->autorelease();
        return layer;
    }
    void onEnter() override {
        Layer::onEnter();
        log_.push_back(name_ + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Layer::onEnterTransitionDidFinish();
        // The frame number shows in which frame the transition ended, not just that it did.
        log_.push_back(name_ + ":finished@" + std::to_string(Director::getInstance()->getTotalFrames()));
    }
    void onExit() override {
        Layer::onExit();
        log_.push_back(name_ + ":exit");
    }
    ~LoggingLayer() override { log_.push_back(name_ + ":destroyed"); }

  private:
    LoggingLayer(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            log_.push_back(name_ + ":touched");
            // Returning true claims the touch, which keeps it active until it is released or
            // cancelled.
            return true;
        };
        // The listener is bound to this layer because its callback uses the layer's pointer.
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    }
    std::vector<std::string>& log_;
    std::string name_;
};

Scene* sceneWith(Layer* layer) {
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

class Transitions : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(driver.createView());
        // The first scene has already entered and finished here, so tests about a replacement
        // clear the log before they begin.
        Director::getInstance()->runWithScene(sceneWith(LoggingLayer::create(log, "first")));
    }
    std::vector<std::string> log;  // outlives the driver, which ends the scenes that log into it
    HeadlessDriver driver;
};

TEST_F(Transitions, TheFirstSceneRunsWithoutATransition) {
    // Both entries are there before any frame has been stepped.
    EXPECT_EQ(log, (std::vector<std::string>{"first:enter", "first:finished@0"}));
    EXPECT_FALSE(Director::getInstance()->isInTransition());
}

TEST_F(Transitions, ReplacingFadesForAQuarterSecondThenFinishesAndDestroysTheOldScene) {
    log.clear();
    Director::getInstance()->replaceScene(sceneWith(LoggingLayer::create(log, "second")));
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    // Only the new scene's entry is logged at this point: the old one stays until the fade is
    // over, since it is still needed for the picture.
    driver.step(14);  // 14/60 s < 0.25 s
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    EXPECT_EQ(log, (std::vector<std::string>{"second:enter"}));
    driver.step(1);  // the 15th frame reaches 0.25 s
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    // The old scene is destroyed as the fade ends, before the new screen starts its own motions.
    EXPECT_EQ(log, (std::vector<std::string>{"second:enter", "first:exit", "first:destroyed",
                                             "second:finished@14"}));
}

TEST_F(Transitions, TouchesDuringTheFadeReachNobody) {
    log.clear();
    Director::getInstance()->replaceScene(sceneWith(LoggingLayer::create(log, "second")));
    driver.step(5);
    driver.tap({100, 100});
    driver.step(10);
    EXPECT_EQ(std::count(log.begin(), log.end(), "second:touched"), 0);
    // The same tap now arrives, which shows that the silence before was due to the fade and not to
    // a listener that never worked.
    driver.tap({100, 100});
    EXPECT_EQ(std::count(log.begin(), log.end(), "second:touched"), 1);
}

TEST_F(Transitions, ATouchInProgressIsCancelledWhenTheFadeStarts) {
    driver.touchDown({100, 100});
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher().hasActiveTouch());
    Director::getInstance()->replaceScene(sceneWith(LoggingLayer::create(log, "second")));
    // No frame is stepped in between, so the cancelling must happen inside replaceScene itself.
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher().hasActiveTouch());
}

TEST_F(Transitions, TheFadeIsWhiteAtItsMiddle) {
    Director::getInstance()->replaceScene(sceneWith(LayerColor::create({0, 0, 255, 255})));
    driver.step(7);  // 7/60 s: nearly full white over the old (black) scene
    std::string path = ::testing::TempDir() + "transitions_fade_is_white.png";
    ASSERT_TRUE(driver.writePng(path));
    SDL_Surface* frame = IMG_Load(path.c_str());
    ASSERT_NE(frame, nullptr);
    // This format puts the bytes in the order red, green, blue, alpha on every machine, so px[0]
    // is red and px[2] is blue.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    // After 7 of the 7.5 frames of the first half the white is at 93 percent, about 238 over
    // black. Only red and green are checked, because the new scene is blue and would raise that
    // channel without any white.
    EXPECT_GT(px[0], 230);
    EXPECT_GT(px[1], 230);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(frame);
}

// The fade shows the old screen under the rising white over its first half, the new one after.
TEST(TransitionPictures, TheFirstHalfShowsTheOldSceneAndTheSecondTheNew) {
    struct Case {
        int frames;  // of 1/60 s since the replacement
        bool oldShown;
    };
    // The middle lies at 7.5 frames. Frames 7 and 8 are left out because the picture is then so
    // nearly white that red and blue differ by less than the margin of 20: at frame 7 by about 17,
    // at frame 6 by about 51.
    for (const Case& c : {Case{1, true}, Case{4, true}, Case{6, true}, Case{9, false}, Case{13, false}}) {
        SCOPED_TRACE(c.frames);
        // Each case gets a driver of its own, so no case starts with the scenes or the fade of the
        // one before.
        HeadlessDriver driver;
        ASSERT_TRUE(driver.createView());
        Director::getInstance()->runWithScene(sceneWith(LayerColor::create({255, 0, 0, 255})));
        driver.step();
        Director::getInstance()->replaceScene(sceneWith(LayerColor::create({0, 0, 255, 255})));
        driver.step(c.frames);
        ASSERT_TRUE(Director::getInstance()->isInTransition());
        std::string path = ::testing::TempDir() + "transition_half.png";
        ASSERT_TRUE(driver.writePng(path));
        SDL_Surface* frame = IMG_Load(path.c_str());
        ASSERT_NE(frame, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0);
        const auto* px = static_cast<const uint8_t*>(rgba->pixels);
        // Copied out now, because the pixels are gone once the surface is freed.
        int red = px[0], blue = px[2];
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(frame);
        if (c.oldShown)
            EXPECT_GT(red, blue + 20) << "red " << red << ", blue " << blue;
        else
            EXPECT_GT(blue, red + 20) << "red " << red << ", blue " << blue;
    }
}

TEST(FrameLoop, TheFirstFrameAfterARestartHasNoFrameTime) {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.createView());
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    float total = 0;
    std::vector<float> frames;
    // An interval of 0 calls the timer on every frame, so the list holds each frame's time.
    scene->schedule([&](float dt) { frames.push_back(dt); }, 0, "timer");
    driver.step(2);
    Director::getInstance()->stopAnimation();
    driver.step(30);  // stopped: nothing advances
    Director::getInstance()->startAnimation();
    driver.step(2);
    for (float dt : frames) total += dt;
    ASSERT_EQ(frames.size(), 4u);
    // Otherwise the time spent stopped would arrive as one long frame. The four frames are 1/60,
    // 1/60, 0 and 1/60 s, which makes the total 3/60.
    EXPECT_EQ(frames[2], 0.f);
    EXPECT_NEAR(total, 3.f / 60, 1e-6);
}

TEST(FrameLoop, PostedWorkRunsOnTheMainThreadEvenWhileStopped) {
    HeadlessDriver driver;
    ASSERT_TRUE(driver.createView());
    Director::getInstance()->stopAnimation();
    bool ran = false;
    // Joining first makes sure the work has been posted before the next step, and that the worker
    // no longer uses the local variable.
    std::thread([&] { MainThread::post([&] { ran = MainThread::isMainThread(); }); }).join();
    driver.step();
    EXPECT_TRUE(ran);
}

TEST(Schedules, IntervalsDelaysAndRepeatCountsFollowFrameTime) {
    Scheduler scheduler;
    // Only the address matters: together with the key it identifies a timer.
    int target = 0;
    std::vector<std::string> fired;
    scheduler.schedule([&](float) { fired.push_back("every0.1"); }, &target, 0.1f, Scheduler::kRepeatForever,
                       0, false, "a");
    // With a delay of 0.25 s and no repeats it fires once, in the third update, and is then
    // removed without being unscheduled.
    scheduler.schedule([&](float) { fired.push_back("once"); }, &target, 0, 0, 0.25f, false, "b");
    // The count is of repeats after the first call, so 2 means three calls.
    scheduler.schedule([&](float) { fired.push_back("thrice"); }, &target, 0.2f, 2, 0, false, "c");
    for (int i = 0; i < 10; ++i) scheduler.update(0.1f);  // 1 s
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "every0.1"), 10);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "once"), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "thrice"), 3);
    EXPECT_FALSE(scheduler.isScheduled("b", &target));
    EXPECT_TRUE(scheduler.isScheduled("a", &target));
    scheduler.unschedule("a", &target);
    scheduler.update(1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "every0.1"), 10);
}

TEST(Schedules, ALongFrameFiresEachIntervalThatFellDue) {
    Scheduler scheduler;
    int target = 0, calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &target, 0.1f, Scheduler::kRepeatForever, 0, false, "k");
    // Intervals fall due at 0.1, 0.2 and 0.3 s; the remaining 0.05 s is too short for a fourth.
    scheduler.update(0.35f);
    EXPECT_EQ(calls, 3);
}

TEST(Schedules, ACallbackMayUnscheduleItself) {
    Scheduler scheduler;
    int target = 0, calls = 0;
    scheduler.schedule(
        [&](float) {
            ++calls;
            // The timer is removed while its own callback is still running, so the scheduler must
            // not lose its place or destroy the function too early.
            scheduler.unschedule("self", &target);
        },
        &target, 0, Scheduler::kRepeatForever, 0, false, "self");
    scheduler.update(0.1f);
    // The second update is the real check: a timer still in place would make the count 2.
    scheduler.update(0.1f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
