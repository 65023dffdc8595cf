/*
 * Checks the scene graph's basic rules on a running scene: child order, transforms, bounding
 * boxes, inherited opacity and colour, running state and look-up. The tests build small trees by
 * hand and compare against values that can be worked out on paper.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

class Nodes : public EngineFixture {};

TEST_F(Nodes, EqualZOrderIsStableAndLowerZDrawsFirst) {
    std::vector<Node*> added;
    for (int i = 0; i < 6; ++i) {
        Node* n = Node::create();
        n->setTag(i);
        // Even tags get z 1 and odd tags z 0, so the odd ones come first, each group in the order
        // it was added.
        scene->addChild(n, i % 2 == 0 ? 1 : 0);
        added.push_back(n);
    }
    std::vector<int> order;
    for (Node* n : scene->getChildren()) order.push_back(n->getTag());
    EXPECT_EQ(order, (std::vector<int>{1, 3, 5, 0, 2, 4}));
    added[3]->setLocalZOrder(0);  // set again: goes behind the others of its z
    order.clear();
    for (Node* n : scene->getChildren()) order.push_back(n->getTag());
    EXPECT_EQ(order, (std::vector<int>{1, 5, 3, 0, 2, 4}));
}

TEST_F(Nodes, RotationIsClockwiseAndConversionsRoundTrip) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setRotation(90);
    parent->setScale(2);
    scene->addChild(parent);
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    // (10, 0) in the parent: scaled to 20 and turned a quarter clockwise points down.
    Vec2 world = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(world.x, 100, 1e-4);
    // 200 - 20 = 180; an anticlockwise turn would give 220.
    EXPECT_NEAR(world.y, 180, 1e-4);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST_F(Nodes, AnchorPointPlacesContentAroundThePosition) {
    Sprite* s = Sprite::create();
    s->setTextureRect({0, 0, 100, 40});
    s->setPosition(200, 100);
    scene->addChild(s);
    // The anchor starts at the centre: 200 - 50 = 150 and 100 - 20 = 80.
    EXPECT_EQ(s->getBoundingBox(), Rect(150, 80, 100, 40));
    s->setAnchorPoint({0, 1});
    // Anchored at the top left, the box hangs below the position: 100 - 40 = 60.
    EXPECT_EQ(s->getBoundingBox(), Rect(200, 60, 100, 40));
    s->setScale(2, 0.5f);
    // Scaling makes the size 200 x 20 around the same anchor, so the bottom moves to 100 - 20 =
    // 80.
    EXPECT_EQ(s->getBoundingBox(), Rect(200, 80, 200, 20));
}

TEST_F(Nodes, OpacityCascadesByDefaultAndColourOnlyWhenAskedTo) {
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setColor({255, 0, 0});
    scene->addChild(parent);
    Node* child = Node::create();
    child->setOpacity(128);
    parent->addChild(child);
    // The two opacities multiply: 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(Nodes, LifecycleReachesChildrenAddedToARunningParent) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* child = Node::create();
    parent->addChild(child);
    // The scene is running already, so adding the child is what has to start it.
    EXPECT_TRUE(child->isRunning());
    child->removeFromParent();
    EXPECT_FALSE(child->isRunning());
}

TEST_F(Nodes, ChildrenAreFoundByTagAndName) {
    Node* a = Node::create();
    scene->addChild(a, 0, 42);
    Node* b = Node::create();
    scene->addChild(b, 0, "bee");
    EXPECT_EQ(scene->getChildByTag(42), a);
    EXPECT_EQ(scene->getChildByName("bee"), b);
    // The driver finds the same nodes without being handed the scene.
    EXPECT_EQ(driver.findByTag(42), a);
    EXPECT_EQ(driver.findByName("bee"), b);
    scene->removeChildByTag(42);
    EXPECT_EQ(scene->getChildByTag(42), nullptr);
}

}  // namespace
