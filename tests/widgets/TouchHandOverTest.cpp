// The dispatcher's hand-over between a container and the nodes inside it.

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"

using namespace engine;

namespace {

// The tests compare a log of "name:event" strings to see which listeners the dispatcher asks, in
// what order, and who keeps a touch after takeOverTouch(). build() makes the nodes and has to run
// before listen() attaches listeners to them; the driver then sends the touches. The logging
// listeners claim a touch wherever it lands, so order and swallowing alone decide the result.
class HandOver : public WidgetFixture {
  protected:
    /// Attaches a listener to `node` that claims every touch and logs its events under `name`.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool swallow,
                                       bool first = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The name is captured by value, because the callback runs long after listen() has
        // returned.
        listener->onTouchBegan = [this, name](Touch*, Event*) {
            log.push_back(name + ":began");
            // Claiming the touch is what brings the later moved, ended or cancelled events to this
            // listener, and what makes its swallow setting matter.
            return true;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        // The first way asks the listener ahead of the nodes below its own; the second follows
        // drawing order, with the frontmost node asked first.
        if (first)
            dispatcher().addEventListenerBeforeDescendants(listener, node);
        else
            dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    static EventDispatcher& dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    /// behind (drawn first), then container with child inside it.
    void build() {
        behind = Node::create();
        container = Node::create();
        child = Node::create();
        scene->addChild(behind);
        scene->addChild(container);
        container->addChild(child);
    }

    Node* behind = nullptr;
    Node* container = nullptr;
    Node* child = nullptr;
    std::vector<std::string> log;
};

TEST_F(HandOver, WithoutThePriorityTheFrontChildIsAskedFirstAndSwallows) {
    build();
    listen(behind, "behind", false);
    listen(container, "container", true);
    listen(child, "child", true);
    driver.touchDown({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"child:began"}));
}

TEST_F(HandOver, AContainerFirstIsAskedBeforeItsChildrenAndItsSwallowStopsOnlyAtItsSubtree) {
    build();
    listen(behind, "behind", false);
    listen(container, "container", true, true);
    // The child does not swallow here, so the container's swallow is what keeps the touch from the
    // node behind.
    listen(child, "child", false);
    driver.touchDown({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"container:began", "child:began"}));
}

TEST_F(HandOver, NodesDrawnInFrontOfTheContainerAreStillAskedBeforeIt) {
    build();
    Node* front = Node::create();
    scene->addChild(front);
    listen(container, "container", true, true);
    listen(child, "child", true);
    // Must not swallow, or the touch would stop at the front node and the order of the other two
    // would not show.
    listen(front, "front", false);
    driver.touchDown({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "container:began", "child:began"}));
}

TEST_F(HandOver, TakingOverCancelsTheOthersOnceAndKeepsTheRestOfTheTouch) {
    build();
    auto* taker = listen(container, "container", true, true);
    listen(child, "child", true);
    driver.touchDown({10, 10});
    // Drops the began entries so that the log holds just what follows the take-over.
    log.clear();
    dispatcher().takeOverTouch(taker);
    driver.touchMove({20, 20});
    driver.touchUp({20, 20});
    // The child is cancelled during the call itself, before the next move, and hears nothing
    // afterwards. The taker gets no cancel and goes on to its normal end.
    EXPECT_EQ(log, (std::vector<std::string>{"child:cancelled", "container:moved", "container:ended"}));
}

TEST_F(HandOver, TakingOverFromInsideAMoveSkipsTheCancelledListenerInThatSameMove) {
    build();
    auto* taker = listen(container, "container", true, true);
    // Replaces the callback set by listen(), so it has to write its own log entry.
    taker->onTouchMoved = [&](Touch*, Event*) {
        log.push_back("container:moved");
        dispatcher().takeOverTouch(taker);
    };
    listen(child, "child", true);
    driver.touchDown({10, 10});
    log.clear();
    driver.touchMove({20, 20});
    // The container is asked first, so its take-over happens while the child's turn in this move
    // is still to come; no "child:moved" may follow the cancel.
    EXPECT_EQ(log, (std::vector<std::string>{"container:moved", "child:cancelled"}));
}

TEST_F(HandOver, AListenerThatDoesNotHoldTheTouchCannotTakeItOver) {
    build();
    // Has no began callback and so claims no touch. The take-over below must leave the child's
    // touch as it was.
    auto* outsider = EventListenerTouchOneByOne::create();
    dispatcher().addEventListenerWithSceneGraphPriority(outsider, behind);
    listen(child, "child", true);
    driver.touchDown({10, 10});
    dispatcher().takeOverTouch(outsider);
    driver.touchUp({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"child:began", "child:ended"}));
}

}  // namespace
