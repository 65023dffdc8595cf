// The loop's turns: a frame while something moves, a sleep until the next timer or input otherwise.

#include <gtest/gtest.h>

#include <thread>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/HeadlessDriver.h"
#include "engine/MainThread.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/platform/HeadlessPlatform.h"

namespace {

using namespace engine;

class Turns : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(driver.createView());
        director->setDrawPolicy(DrawPolicy::WhenChanged);
        scene = Scene::create();
        director->runWithScene(scene);
    }
    /// A turn at `seconds` on the platform's clock (input in between reads the same clock).
    double turnAt(double seconds) {
        auto& platform = dynamic_cast<HeadlessPlatform&>(director->getPlatform());
        platform.advanceClock(seconds - platform.now());
        return director->onTurn(seconds);
    }
    HeadlessDriver driver;
    Director* director = Director::getInstance();
    Scene* scene = nullptr;
    const double interval = Director::getInstance()->getAnimationInterval();
};

TEST_F(Turns, AStillSceneSleepsUntilItsNextTimerWhichThenFiresAndIsDrawn) {
    int fired = 0;
    scene->scheduleOnce([&](float) { ++fired; }, 1.0f, "later");
    turnAt(0);  // the first frame: the new scene is drawn
    uint64_t drawn = director->getDrawnFrames();
    EXPECT_EQ(drawn, 1u);
    // The first frame had a frame's time; the timer lacks the rest of its second.
    EXPECT_NEAR(turnAt(0.1), 1.0 - interval - 0.1, 1e-4);
    EXPECT_EQ(director->getDrawnFrames(), drawn);
    turnAt(1.0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(director->getDrawnFrames(), drawn + 1);
    EXPECT_EQ(turnAt(1.5), Platform::kIdle);
}

TEST_F(Turns, MotionGetsAFrameEveryIntervalAndStartsWithoutAJumpAfterASleep) {
    turnAt(0);
    EXPECT_EQ(turnAt(5), Platform::kIdle);
    // Input after five idle seconds starts a move: its first frame comes at once and moves nothing yet.
    Node* node = Node::create();
    scene->addChild(node);
    dynamic_cast<HeadlessPlatform&>(director->getPlatform()).advanceClock(5);
    director->onKey(true, KeyCode::Space);
    node->runAction(MoveTo::create(1, {100, 0}));
    uint64_t frames = director->getTotalFrames();
    EXPECT_NEAR(turnAt(10), interval, 1e-4);
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);
    // Not yet due: the turn asks to wait for the rest of the interval.
    EXPECT_NEAR(turnAt(10 + interval / 2), interval / 2, 1e-4);
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    turnAt(10 + interval);
    EXPECT_NEAR(node->getPositionX(), 100 * interval, 1e-2);
}

TEST_F(Turns, WorkPostedFromAnotherThreadEndsTheSleep) {
    turnAt(0);
    EXPECT_EQ(turnAt(1), Platform::kIdle);
    bool ran = false;
    std::thread([&] { MainThread::post([&] { ran = true; }); }).join();
    turnAt(2);
    EXPECT_TRUE(ran);
}

TEST_F(Turns, AHeadlessRunEndsWhenTheGameQuitsOrNothingIsLeftToWaitFor) {
    scene->scheduleOnce([&](float) { director->end(); }, 0.5f, "quit");
    director->getPlatform().run(*director);
    EXPECT_TRUE(director->isQuitRequested());
    EXPECT_NEAR(director->getPlatform().now(), 0.5, 2 * interval);
}

}  // namespace
