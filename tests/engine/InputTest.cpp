/*
 * Sends touches, menu presses and key events through the engine and checks who hears them and in
 * which order. Listeners made by the first fixture append to one shared log, so a single
 * comparison covers the order, the number and the kind of calls. The menu fixture counts callback
 * runs instead. Most tests act through the headless driver, one calls the dispatcher directly to
 * choose touch ids, and two pass hand-made SDL events to SdlEvents::dispatch.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/platform/SdlEvents.h"

using namespace engine;

namespace {

class Input : public EngineFixture {
  protected:
    /// A node with a touch listener that logs its events under `name` and claims touches when `claims`.
    Node* listeningNode(const std::string& name, int z, bool claims, bool swallows) {
        // The node gets no size or position. Touches are not matched against its area before the
        // listener is asked, so a tap anywhere reaches it.
        Node* node = Node::create();
        scene->addChild(node, z);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The returned value is the claim: only a listener that returned true hears the end of
        // that touch. The name and the claim are captured by value because the lambda outlives
        // this call.
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + ":began");
            return claims;
        };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        return node;
    }

    std::vector<std::string> log;
};

TEST_F(Input, FrontMostListenerIsAskedFirstAndSwallowingStopsTheOthers) {
    listeningNode("back", 0, true, true);
    listeningNode("front", 5, true, true);
    driver.tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "front:ended"}));
}

TEST_F(Input, ADeclinedTouchGoesOnToTheListenerBehind) {
    listeningNode("back", 0, true, true);
    listeningNode("front", 5, false, true);
    driver.tap({10, 10});
    // Swallowing counts only for a claimed touch. The front listener is set to swallow but
    // declines, so the one behind is asked, and the front one hears no end.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began", "back:ended"}));
}

TEST_F(Input, AClaimedTouchThatIsNotSwallowedReachesTheOthersToo) {
    listeningNode("back", 0, true, true);
    listeningNode("front", 5, true, false);
    driver.tap({10, 10});
    // The beginning goes to both listeners, front to back, before the end is delivered in the same
    // order.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began", "front:ended", "back:ended"}));
}

TEST_F(Input, EqualZOrderKeepsAdditionOrderAndChildrenAreInFrontOfParents) {
    Node* parent = listeningNode("first", 0, false, false);
    listeningNode("second", 0, false, false);
    Node* child = Node::create();
    parent->addChild(child);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("child:began");
        return false;
    };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, child);
    driver.tap({10, 10});
    // Drawing order is first, child, second, as a child is drawn after its parent and before the
    // parent's next sibling. Touches go through it backwards. No listener claims, so each hears
    // just the beginning.
    EXPECT_EQ(log, (std::vector<std::string>{"second:began", "child:began", "first:began"}));
}

TEST_F(Input, OnlyOneTouchIsTrackedAtATime) {
    listeningNode("only", 0, true, true);
    auto& dispatcher = Director::getInstance()->getEventDispatcher();
    // Called directly because the two touches need different ids. Touch 2 begins and ends while
    // touch 1 is held: neither event may reach the listener, or the log would hold more than one
    // pair.
    dispatcher.dispatchTouch(EventDispatcher::TouchPhase::Began, 1, {10, 10});
    dispatcher.dispatchTouch(EventDispatcher::TouchPhase::Began, 2, {20, 20});
    dispatcher.dispatchTouch(EventDispatcher::TouchPhase::Ended, 2, {20, 20});
    dispatcher.dispatchTouch(EventDispatcher::TouchPhase::Ended, 1, {10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"only:began", "only:ended"}));
}

TEST_F(Input, ListenersOfARemovedNodeHearNothing) {
    Node* node = listeningNode("gone", 0, true, true);
    // Removing the node is enough to silence its listener; there is no separate call to unregister
    // it.
    node->removeFromParent();
    driver.tap({10, 10});
    EXPECT_TRUE(log.empty());
}

class MenuPress : public EngineFixture {
  protected:
    void SetUp() override {
        // Has to run first, since it creates the scene that the menu is added to below.
        EngineFixture::SetUp();
        Sprite* normal = Sprite::create();
        normal->setTextureRect({0, 0, 100, 50});
        Sprite* pressed = Sprite::create();
        pressed->setTextureRect({0, 0, 100, 50});
        pressed->setOpacity(128);
        item = MenuItem::create(normal, pressed, [this](Ref*) { ++presses; });
        // With its 100 x 50 image centred here the item covers x 150 to 250 and y 275 to 325. So
        // (210, 310) is inside and (400, 600) outside.
        item->setPosition(200, 300);
        Menu* menu = Menu::createWithItems({item});
        scene->addChild(menu);
    }
    MenuItem* item = nullptr;
    int presses = 0;
};

TEST_F(MenuPress, SelectedImageShowsWhilePressedAndTheCallbackRunsOnReleaseInside) {
    driver.touchDown({210, 310});
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_EQ(presses, 0);
    driver.touchUp({210, 310});
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_FALSE(item->getSelectedImage()->isVisible());
}

TEST_F(MenuPress, MovingOutOfTheItemCancelsThePress) {
    driver.touchDown({210, 310});
    driver.touchMove({400, 600});
    // The item is deselected by the move already, before the finger is lifted.
    EXPECT_FALSE(item->isSelected());
    driver.touchUp({400, 600});
    EXPECT_EQ(presses, 0);
}

TEST_F(MenuPress, ATouchOutsideEveryItemIsNotClaimed) {
    driver.tap({10, 10});
    EXPECT_EQ(presses, 0);
    driver.tap({151, 276});  // inside the 100 x 50 item centred at (200, 300)
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuPress, HiddenOrDisabledItemsCannotBePressed) {
    // The item is enabled again before it is hidden, so each tap meets just one obstacle. One
    // check at the end suffices, as either tap getting through would raise the count.
    item->setEnabled(false);
    driver.tap({200, 300});
    item->setEnabled(true);
    item->setVisible(false);
    driver.tap({200, 300});
    EXPECT_EQ(presses, 0);
}

TEST_F(Input, BackAndBackspaceHaveTheirOwnKeyCodes) {
    std::vector<KeyCode> released;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode code, Event*) { released.push_back(code); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
    for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_BACKSPACE, SDLK_a}) {
        SDL_Event event{};
        event.type = SDL_KEYUP;
        event.key.keysym.sym = sym;
        SdlEvents::dispatch(event, *Director::getInstance(), 1, Director::getInstance()->getWinSize());
    }
    ASSERT_EQ(released.size(), 4u);
    // Compared as integers to pin the numeric values as well as the mapping: Escape and the
    // system's back key share 6, Backspace has 7. The letter is still delivered, as Other.
    EXPECT_EQ(static_cast<int>(released[0]), 6);
    EXPECT_EQ(static_cast<int>(released[1]), 6);
    EXPECT_EQ(static_cast<int>(released[2]), 7);
    EXPECT_EQ(released[3], KeyCode::Other);
}

TEST_F(Input, MouseEventsBecomeTouchesInWindowUnitsWithYUp) {
    std::vector<Vec2> at;
    Node* node = Node::create();
    scene->addChild(node);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        at.push_back(t->getLocation());
        // Claims the touch, without which the end would not be reported and only one point would
        // be recorded.
        return true;
    };
    listener->onTouchEnded = [&](Touch* t, Event*) { at.push_back(t->getLocation()); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 40;
    down.button.y = 60;
    SdlEvents::dispatch(down, *Director::getInstance(), 1, Director::getInstance()->getWinSize());
    // Copies the press so that button and position stay the same and only the type differs.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    SdlEvents::dispatch(up, *Director::getInstance(), 1, Director::getInstance()->getWinSize());
    ASSERT_EQ(at.size(), 2u);
    // SDL counts y from the top, the engine from the bottom: in the 960 high window 60 becomes 960
    // - 60 = 900.
    EXPECT_EQ(at[0], Vec2(40, 900));
    EXPECT_EQ(at[1], Vec2(40, 900));
}

}  // namespace
