/*
 * Runs and replaces crowded scenes, then compares the number of live Ref objects with the number
 * before the engine started. The count is taken twice: while one scene is running, to show that
 * replaced scenes go at once, and after the driver is destroyed, to show that nothing is left.
 */
#include <gtest/gtest.h>

#include "engine/ActionComposite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/HeadlessDriver.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

/// A screen with the usual parts: nodes, a menu, listeners, actions that are cut short and schedules.
Scene* busyScene() {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < 20; ++i) {
        Sprite* s = Sprite::create();
        s->setTextureRect({0, 0, 10, 10});
        // Repeats without end, so it is still running when its scene is replaced and has to be
        // freed in mid-action.
        s->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.2f, {5, 0}), MoveBy::create(0.2f, {-5, 0}))));
        layer->addChild(s);
    }
    Sprite* normal = Sprite::create();
    normal->setTextureRect({0, 0, 50, 50});
    layer->addChild(Menu::createWithItems({MenuItem::create(normal, nullptr, [](Ref*) {})}));
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode, Event*) {};
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, layer);
    layer->schedule([](float) {}, 0.1f, "tick");
    layer->runAction(Sequence::create(DelayTime::create(10), CallFunc::create([] {})));
    return scene;
}

TEST(Leaks, ScenesTheirNodesActionsAndListenersAreAllFreed) {
    // Read before the driver exists, so that objects the engine itself creates count as leaks if
    // they stay.
    const int64_t before = Ref::liveObjects();
    {
        // Lives in an inner block so that its destructor runs before the final count.
        HeadlessDriver driver;
        ASSERT_TRUE(driver.createView());
        Director::getInstance()->runWithScene(busyScene());
        driver.step(30);
        // Includes the engine's own objects besides the scene's, which makes it the ceiling for
        // the count after three replacements.
        const int64_t oneScreen = Ref::liveObjects() - before;
        for (int i = 0; i < 3; ++i) {
            Director::getInstance()->replaceScene(busyScene());
            driver.step(20);
        }
        driver.tap({25, 25});
        driver.step(5);
        // Only the running screen is left: the replaced ones are gone already.
        EXPECT_LE(Ref::liveObjects() - before, oneScreen);
    }
    EXPECT_EQ(Ref::liveObjects(), before) << "objects outlived the engine";
}

}  // namespace
