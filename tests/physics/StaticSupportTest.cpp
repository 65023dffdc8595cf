// Dynamic bodies resting on static ones, and static bodies that follow their nodes' actions.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsFixture.h"
#include "engine/ActionInterval.h"

using namespace engine;

namespace {

constexpr float kRadius = 20.f;
// Box centred at (270, 100), 100 x 40: its top is at y = 120.
constexpr Vec2 kBoxCenter{270, 100};
constexpr Size kBoxSize{100, 40};
constexpr float kBoxTop = 120.f;

using RestingOnBox = PhysicsFixture;

TEST_F(RestingOnBox, DroppedCircleComesToRestOnTheBoxTop) {
    addStaticBox(kBoxCenter, kBoxSize);
    Node* ball = addCircle({270, 400}, kRadius, {1.f, 0.4f, 0.5f});
    driver.stepSeconds(4);
    EXPECT_NEAR(ball->getPositionY() - kRadius, kBoxTop, 1.f);
    EXPECT_NEAR(ball->getPositionX(), 270.f, 0.5f);
    EXPECT_LT(ball->getPhysicsBody()->getVelocity().length(), 1.f);
}

TEST_F(RestingOnBox, BoxMovedByAnActionCarriesTheRestingCircle) {
    Node* box = addStaticBox(kBoxCenter, kBoxSize, nullptr, 1.f);
    Node* ball = addCircle({270, kBoxTop + kRadius + 2}, kRadius, {1.f, 0.f, 1.f});
    ball->getPhysicsBody()->setRotationEnable(false);
    driver.stepSeconds(1);
    float startX = ball->getPositionX();
    box->runAction(MoveBy::create(2.f, {120, 30}));
    driver.stepSeconds(3);
    EXPECT_NEAR(box->getPositionX(), 390.f, 1e-3f);
    EXPECT_NEAR(ball->getPositionX() - startX, 120.f, 3.f);
    EXPECT_NEAR(ball->getPositionY() - kRadius, kBoxTop + 30, 1.f);
}

struct ScaleCase {
    std::string name;
    float scaleX;
    bool lands;
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

class ScaledBox : public PhysicsFixture, public ::testing::WithParamInterface<ScaleCase> {};

// The circle falls at x = 370, beyond the box's own half width (50) but inside three times it (150).
TEST_P(ScaledBox, CollidesAtTheSizeItWasScaledTo) {
    const ScaleCase& c = GetParam();
    Node* box = addStaticBox(kBoxCenter, kBoxSize);
    box->runAction(ScaleTo::create(0.5f, c.scaleX, 1.f));
    driver.stepSeconds(0.6f);
    Node* ball = addCircle({370, 300}, kRadius);
    driver.stepSeconds(1.5f);
    if (c.lands)
        EXPECT_NEAR(ball->getPositionY() - kRadius, kBoxTop, 1.f);
    else
        EXPECT_LT(ball->getPositionY(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ScaledBox,
                         ::testing::Values(ScaleCase{"wider", 3.f, true}, ScaleCase{"unchanged", 1.f, false},
                                           ScaleCase{"narrower", 0.5f, false}),
                         [](const auto& info) { return info.param.name; });

struct StickCase {
    std::string name;
    bool turnsItself;  // the stick turns about its own bottom anchor, or a parent hinge turns it
    float dropX;
    bool lands;
    friend void PrintTo(const StickCase& c, std::ostream* os) { *os << c.name; }
};

class FallingStick : public PhysicsFixture, public ::testing::WithParamInterface<StickCase> {};

// A 20 x 200 stick stands with its bottom at (270, 200) and turns to 90 degrees. Turning is clockwise, so it
// must lie to the right, from x = 270 to 470, with its top at y = 210.
TEST_P(FallingStick, RotatedTo90DegreesLiesToTheRight) {
    const StickCase& c = GetParam();
    Node* turning = nullptr;
    if (c.turnsItself) {
        turning = addStaticBox({270, 200}, {20, 200});
        turning->setAnchorPoint({0.5f, 0.f});
    } else {
        turning = Node::create();
        turning->setPosition(270, 200);
        scene->addChild(turning);
        addStaticBox({0, 100}, {20, 200}, turning);
    }
    turning->runAction(RotateTo::create(0.5f, 90));
    driver.stepSeconds(0.6f);
    Node* ball = addCircle({c.dropX, 400}, kRadius);
    driver.stepSeconds(1.5f);
    if (c.lands)
        EXPECT_NEAR(ball->getPositionY() - kRadius, 210.f, 1.f);
    else
        EXPECT_LT(ball->getPositionY(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(Physics, FallingStick,
                         ::testing::Values(StickCase{"itselfRight", true, 420.f, true},
                                           StickCase{"itselfLeft", true, 120.f, false},
                                           StickCase{"byParentRight", false, 420.f, true},
                                           StickCase{"byParentLeft", false, 120.f, false}),
                         [](const auto& info) { return info.param.name; });

struct RotationCase {
    std::string name;
    bool rotationEnabled;
    friend void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }
};

class TiltedBoxLanding : public PhysicsFixture, public ::testing::WithParamInterface<RotationCase> {};

// A 40 x 40 box tilted by 30 degrees lands on a corner: free to turn, it tips over; otherwise it keeps 30.
TEST_P(TiltedBoxLanding, TurnsOnlyWhenRotationIsEnabled) {
    const RotationCase& c = GetParam();
    addStaticBox({270, 50}, {500, 100});
    Node* box = Node::create();
    box->setPosition(270, 300);
    box->setRotation(30);
    auto* body = PhysicsBody::createBox({40, 40});
    body->setRotationEnable(c.rotationEnabled);
    box->setPhysicsBody(body);
    scene->addChild(box);
    driver.stepSeconds(3);
    float lowestCornerAboveCentre = 20.f * std::sqrt(2.f) * std::cos((45.f - 30.f) * 3.14159265f / 180.f);
    if (c.rotationEnabled) {
        // Flat on a side: its rotation is a multiple of 90 degrees and its centre half a side above ground.
        EXPECT_NEAR(std::remainder(box->getRotation(), 90.f), 0.f, 1.f);
        EXPECT_NEAR(box->getPositionY(), 120.f, 1.f);
    } else {
        EXPECT_EQ(box->getRotation(), 30.f);
        EXPECT_NEAR(box->getPositionY(), 100.f + lowestCornerAboveCentre, 1.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, TiltedBoxLanding,
                         ::testing::Values(RotationCase{"free", true}, RotationCase{"fixed", false}),
                         [](const auto& info) { return info.param.name; });

using ParentSpace = PhysicsFixture;

// A circle under a moved, scaled parent: radius 10 becomes 20 in the world, and its node's position is
// written back in the parent's space.
TEST_F(ParentSpace, DynamicBodyMovesItsNodeInTheParentsSpaceAndScale) {
    addStaticBox(kBoxCenter, kBoxSize);
    Node* layer = Node::create();
    layer->setPosition(100, 50);
    layer->setScale(2);
    scene->addChild(layer);
    Node* ball = addCircle({85, 150}, 10.f, {}, layer);
    driver.stepSeconds(3);
    Vec2 world = worldPosition(ball);
    EXPECT_NEAR(world.x, 270.f, 0.5f);
    EXPECT_NEAR(world.y - 2 * 10.f, kBoxTop, 1.f);
    EXPECT_NEAR(ball->getPositionY(), (kBoxTop + 20 - 50) / 2, 0.5f);
}

}  // namespace
