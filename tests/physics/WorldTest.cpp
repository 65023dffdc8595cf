// The world's clock (speed factor, sub-steps), momentum from impulses, filtering, touch reports and the
// bodies' membership as their nodes enter and leave.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"

using namespace engine;

namespace {

// Runs bodies in a physics world frame by frame and checks where they end up, how fast they move
// and what the contact listener hears. Most tests add nodes with bodies through the fixture, step
// its driver and read the outcome back from node and body; WorldSteps instead fills worlds of its
// own and calls step directly. The parameterised suites draw on case structs whose name field
// forms the test's suffix and the printed value, except SlidingDisk, which takes a bare mass.
// Moving bodies are compared within a tolerance, bodies that must stay put exactly.
struct SpeedCase {
    std::string name;
    float speed;
    float dt;
    friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }
};

class WorldClock : public PhysicsFixture, public ::testing::WithParamInterface<SpeedCase> {};

// Without gravity a body at 100 units/s covers 100 x speed units in one second of frames, whatever their
// length.
TEST_P(WorldClock, SpeedFactorScalesTimeAndFrameLengthDoesNot) {
    const SpeedCase& c = GetParam();
    world->setSpeed(c.speed);
    Node* ball = addCircle({100, 500}, 10.f);
    // Gravity goes off before the first step, so y can be compared exactly and only the horizontal
    // motion depends on the speed factor.
    ball->getPhysicsBody()->setGravityEnable(false);
    ball->getPhysicsBody()->setVelocity({100, 0});
    driver.stepSeconds(1, c.dt);
    // At speed 2 the ball covers 200 units and ends near x = 300; at speed 0 it stays at 100.
    EXPECT_NEAR(ball->getPositionX() - 100, 100 * c.speed, 1.f);
    EXPECT_EQ(ball->getPositionY(), 500.f);
}

// slowFrames spends its second in 25 frames of 0.04 s, fastFrames in 144 short ones at double
// speed. GoogleTest accepts only letters, digits and underscores in these names, and each must be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(Physics, WorldClock,
                         ::testing::Values(SpeedCase{"frozen", 0.f, 1.f / 60},
                                           SpeedCase{"normal", 1.f, 1.f / 60},
                                           SpeedCase{"double", 2.f, 1.f / 60},
                                           SpeedCase{"slowFrames", 1.f, 1.f / 25},
                                           SpeedCase{"fastFrames", 2.f, 1.f / 144}),
                         [](const auto& info) { return info.param.name; });

using WorldGravity = PhysicsFixture;

TEST_F(WorldGravity, FreeFallCoversHalfGTSquared) {
    Node* ball = addCircle({100, 800}, 10.f);
    driver.stepSeconds(1);
    // Box2D integrates velocity before position, so the sub-steps fall slightly more than the exact g/2.
    EXPECT_NEAR(800 - ball->getPositionY(), -kGravity / 2, -kGravity * 0.01f);
    // Velocity after one second is g x 1 s. kGravity is negative, which is why the distances above
    // negate it.
    EXPECT_NEAR(ball->getPhysicsBody()->getVelocity().y, kGravity, 1.f);
}

TEST_F(WorldGravity, FrozenWorldKeepsVelocityAndResumesWithIt) {
    Node* ball = addCircle({100, 800}, 10.f);
    // Half a second of falling gives the ball a velocity worth keeping; frozen at rest, a lost
    // velocity would go unnoticed.
    driver.stepSeconds(0.5f);
    Vec2 before = ball->getPosition();
    Vec2 velocity = ball->getPhysicsBody()->getVelocity();
    world->setSpeed(0);
    driver.stepSeconds(1);
    EXPECT_EQ(ball->getPosition(), before);
    EXPECT_EQ(ball->getPhysicsBody()->getVelocity(), velocity);
    world->setSpeed(1);
    driver.step(6);
    // Six frames are 0.1 s. Falling on at the kept velocity takes the ball at least velocity.y x
    // 0.1 further down, with one unit of slack; a ball restarted from rest would still be above
    // that line.
    EXPECT_LT(ball->getPositionY(), before.y + velocity.y * 0.1f + 1);
}

// Two worlds driven by the same uneven frame times end bit for bit in the same state.
TEST(WorldSteps, SameFrameTimesGiveTheSameResult) {
    HeadlessDriver driver{540, 960};
    ASSERT_TRUE(driver.createView());
    auto run = [] {
        PhysicsWorld world;
        world.setGravity({0, -500});
        RefPtr<Node> ground = Node::create();
        ground->setPosition(270, 50);
        auto* groundBody = PhysicsBody::createBox({400, 100});
        groundBody->setDynamic(false);
        ground->setPhysicsBody(groundBody);
        RefPtr<Node> ball = Node::create();
        ball->setPosition(200, 400);
        ball->setPhysicsBody(PhysicsBody::createCircle(15, {1.f, 0.7f, 0.3f}));
        ball->getPhysicsBody()->setVelocity({80, 0});
        // These nodes are in no scene, so their bodies are handed to the world directly.
        world.addBody(groundBody);
        world.addBody(ball->getPhysicsBody());
        // The five lengths add up to about 0.12 s, and 200 frames repeat them 40 times: some 4.8 s
        // of bouncing and rolling in which any difference between the runs could grow.
        const float dts[] = {1.f / 60, 1.f / 30, 0.004f, 1.f / 60, 0.05f};
        for (int frame = 0; frame < 200; ++frame) world.step(dts[frame % 5]);
        return std::pair(ball->getPosition(), ball->getRotation());
    };
    auto first = run();
    auto second = run();
    EXPECT_EQ(first, second);
    // Without this, two worlds in which nothing moved would also count as equal.
    EXPECT_NE(first.first, Vec2(200, 400));
}

// The body comes from a function, so it is created inside the running test and not when the cases
// are registered.
struct ImpulseCase {
    std::string name;
    std::function<PhysicsBody*()> make;
    Vec2 impulse;
    Vec2 expectedVelocity;
    friend void PrintTo(const ImpulseCase& c, std::ostream* os) { *os << c.name; }
};

class Impulse : public PhysicsFixture, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(Impulse, ChangesVelocityByImpulseOverMass) {
    const ImpulseCase& c = GetParam();
    Node* node = Node::create();
    node->setPosition(270, 480);
    // The body is attached while the node is still outside the scene; it joins the world when the
    // node is added below.
    node->setPhysicsBody(c.make());
    scene->addChild(node);
    PhysicsBody* body = node->getPhysicsBody();
    body->setGravityEnable(false);
    body->applyImpulse(c.impulse);
    driver.stepSeconds(1);
    EXPECT_NEAR(body->getVelocity().x, c.expectedVelocity.x, 1e-2f);
    EXPECT_NEAR(body->getVelocity().y, c.expectedVelocity.y, 1e-2f);
    // With gravity off the velocity stays constant, so after one second the distance equals it: 60
    // / 2 = 30 and -40 / 2 = -20 take the first case to about (300, 460).
    EXPECT_NEAR(node->getPositionX() - 270, c.expectedVelocity.x, 0.5f);
    EXPECT_NEAR(node->getPositionY() - 480, c.expectedVelocity.y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Impulse,
    ::testing::Values(ImpulseCase{"setMass",
                                  [] {
                                      auto* b = PhysicsBody::createCircle(64, {1.f, 0.75f, 0.5f});
                                      // The set mass replaces the one that follows from size and
                                      // material. For a radius of 64 that would be in the
                                      // thousands, and an impulse of 60 would hardly show.
                                      b->setMass(2);
                                      return b;
                                  },
                                  {60, -40},
                                  {30, -20}},
                      // 10 x 20 at density 0.5 weighs 100.
                      ImpulseCase{"fromDensity",
                                  [] {
                                      return PhysicsBody::createBox({10, 20}, {0.5f, 0.f, 0.5f});
                                  },
                                  {0, 5000},
                                  {0, 50}}),
    [](const auto& info) { return info.param.name; });

// A plain TEST_F can share the parameterised fixture as long as it never calls GetParam, which has
// no value here.
TEST_F(Impulse, OnAStaticBodyMovesNothing) {
    Node* box = addStaticBox({270, 480}, {50, 50});
    box->getPhysicsBody()->applyImpulse({1000, 1000});
    driver.stepSeconds(0.5f);
    EXPECT_EQ(box->getPosition(), Vec2(270, 480));
}

// The parameter is the mass to set; 0 leaves the mass that follows from the density.
class SlidingDisk : public PhysicsFixture, public ::testing::WithParamInterface<float> {};

// A disk launched sliding along the ground settles into rolling at 2/3 of its speed (solid disk, I = m r^2 /
// 2), whether its mass comes from density or is set: a set mass scales the rotational inertia with it.
TEST_P(SlidingDisk, SettlesIntoRollingAtTwoThirdsOfItsSpeed) {
    // The ground's top is at 50 + 100 / 2 = 100, so a disk of radius 20 centred at y = 120 starts
    // out just touching it.
    addStaticBox({270, 50}, {5000, 100}, nullptr, 1.f);
    Node* disk = addCircle({100, 120}, 20.f, {1.f, 0.f, 1.f});
    PhysicsBody* body = disk->getPhysicsBody();
    if (GetParam() > 0) body->setMass(GetParam());
    // The disk comes to rest on the ground first, so that the launch starts from steady contact
    // and without spin.
    driver.stepSeconds(0.5f);
    body->setVelocity({150, 0});
    driver.stepSeconds(1.5f);
    // Rolling speed is v0 / (1 + I / (m r^2)), here 150 / 1.5 = 100. Had mass 1 kept the inertia
    // of the density's mass of about 1257, the divisor would be about 629 and the disk would
    // almost stop.
    EXPECT_NEAR(body->getVelocity().x, 100.f, 2.f);
}

// The cast drops fractions, so two masses with the same whole part would get the same test name.
INSTANTIATE_TEST_SUITE_P(Physics, SlidingDisk, ::testing::Values(0.f, 1.f, 50.f), [](const auto& info) {
    return "mass" + std::to_string(static_cast<int>(info.param));
});

struct FilterCase {
    std::string name;
    uint32_t boxCategory;
    uint32_t ballCollision;
    bool lands;
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

class CollisionFilter : public PhysicsFixture, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(CollisionFilter, BodiesCollideOnlyWhenTheyAcceptEachOthersCategory) {
    const FilterCase& c = GetParam();
    Node* box = addStaticBox({270, 100}, {200, 40});
    // Only the box's category and the ball's collision mask vary; the opposite pair keeps its
    // defaults, so the ball's side decides the outcome.
    box->getPhysicsBody()->setCategoryBitmask(c.boxCategory);
    Node* ball = addCircle({270, 300}, 10.f);
    ball->getPhysicsBody()->setCollisionBitmask(c.ballCollision);
    driver.stepSeconds(1.5f);
    // The box's top is at 120, so a ball that lands rests near 130, while one that passes through
    // is far below 100 by now.
    EXPECT_EQ(ball->getPositionY() > 100, c.lands) << ball->getPositionY();
}

// 0x2 & 0x6 leaves 0x2, so they collide; 0x2 & 0x5 leaves nothing. The high-bit cases need masks
// of the full 32 bits: cut to 16, 0x80000000 would become 0 and match nothing.
INSTANTIATE_TEST_SUITE_P(Physics, CollisionFilter,
                         ::testing::Values(FilterCase{"sharedBit", 0x2, 0x6, true},
                                           FilterCase{"noSharedBit", 0x2, 0x5, false},
                                           FilterCase{"highBitOnly", 0x80000000u, 0x80000000u, true},
                                           FilterCase{"highBitMissed", 0x80000000u, 0x0000FFFFu, false}),
                         [](const auto& info) { return info.param.name; });

struct ContactCase {
    std::string name;
    uint32_t ballContactTest;
    uint32_t boxCategory;
    int expectedReports;
    friend void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }
};

class ContactReports : public PhysicsFixture, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactReports, FirstTouchIsReportedWhenTheTestMaskMeetsTheCategory) {
    const ContactCase& c = GetParam();
    Node* box = addStaticBox({270, 100}, {200, 40});
    box->getPhysicsBody()->setCategoryBitmask(c.boxCategory);
    Node* ball = addCircle({270, 200}, 10.f);  // no bounce: one touch that lasts
    ball->getPhysicsBody()->setContactTestBitmask(c.ballContactTest);
    std::vector<std::pair<Node*, Node*>> reports;
    world->setContactListener(
        [&](PhysicsBody& a, PhysicsBody& b) { reports.emplace_back(a.getNode(), b.getNode()); });
    driver.stepSeconds(1.5f);
    // The ball goes on resting on the box for the remaining time, so a count of 1 also shows that
    // a lasting touch is not reported again on later steps.
    ASSERT_EQ(static_cast<int>(reports.size()), c.expectedReports);
    // Which of the two bodies comes first is left open, so either order passes.
    for (auto [a, b] : reports) EXPECT_TRUE((a == ball && b == box) || (a == box && b == ball));
}

INSTANTIATE_TEST_SUITE_P(Physics, ContactReports,
                         ::testing::Values(ContactCase{"matching", 0x1, 0x1, 1},
                                           ContactCase{"noTestMask", 0, 0x1, 0},
                                           ContactCase{"otherCategory", 0x1, 0x2, 0}),
                         [](const auto& info) { return info.param.name; });

using ContactListenerEdits = PhysicsFixture;

TEST_F(ContactListenerEdits, ListenerMayRemoveTheTouchingNodes) {
    addStaticBox({270, 100}, {200, 40});
    Node* ball = addCircle({270, 200}, 10.f);
    // With every bit set the mask meets any category other than 0, so the box can keep its
    // default.
    ball->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFFu);
    int reports = 0;
    world->setContactListener([&](PhysicsBody& a, PhysicsBody& b) {
        ++reports;
        // Both nodes leave while the report is still being delivered, and b must still be usable
        // once a's node is gone. The test does not touch ball afterwards, as its removal may have
        // destroyed it.
        a.getNode()->removeFromParent();
        b.getNode()->removeFromParent();
    });
    driver.stepSeconds(1.5f);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(world->getBodies().empty());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

using Membership = PhysicsFixture;

TEST_F(Membership, RemovedSupportNoLongerHoldsAndReaddedBodyJoinsAgain) {
    // The RefPtr keeps the box alive between its removal and its return to the scene.
    RefPtr<Node> box = addStaticBox({270, 100}, {200, 40});
    Node* ball = addCircle({270, 200}, 10.f);
    driver.stepSeconds(1);
    // 100 + 20 + 10: box centre, half its height and the ball's radius. The rest of the test
    // assumes this resting state, hence the ASSERT.
    ASSERT_NEAR(ball->getPositionY(), 130.f, 1.f);
    EXPECT_EQ(world->getBodies().size(), 2u);
    box->removeFromParent();
    EXPECT_EQ(world->getBodies().size(), 1u);
    driver.stepSeconds(0.25f);
    EXPECT_LT(ball->getPositionY(), 120.f) << "a sleeping body must wake when its support goes";
    // Moved while outside the world, the body has to rejoin at the node's new place: its top is
    // then at -280 and the ball comes to rest at -270.
    box->setPosition(270, -300);
    scene->addChild(box.get());
    EXPECT_EQ(world->getBodies().size(), 2u);
    driver.stepSeconds(2);
    EXPECT_NEAR(ball->getPositionY(), -270.f, 1.f);
}

TEST_F(Membership, ReplacingANodesBodyDetachesTheOldOne) {
    Node* node = addCircle({270, 500}, 10.f);
    // Holding a reference lets the old body be inspected after the node has let go of it.
    RefPtr<PhysicsBody> old = node->getPhysicsBody();
    auto* fresh = PhysicsBody::createBox({20, 20});
    node->setPhysicsBody(fresh);
    EXPECT_EQ(old->getNode(), nullptr);
    EXPECT_EQ(old->getWorld(), nullptr);
    EXPECT_EQ(fresh->getWorld(), world);
    EXPECT_EQ(world->getBodies(), std::vector<PhysicsBody*>{fresh});
}

TEST_F(Membership, BodyKeptBeyondItsSceneIsLeftOutOfTheDestroyedWorld) {
    // Only the body is kept here, not its node; the box below is the other case, a kept node that
    // still has its body.
    RefPtr<PhysicsBody> kept = addCircle({270, 500}, 10.f)->getPhysicsBody();
    RefPtr<Node> keptNode = addStaticBox({270, 100}, {200, 40});
    Director::getInstance()->replaceScene(Scene::createWithPhysics());
    // Stepping lets the director carry out the switch. From here on the checks use only the kept
    // references, since the fixture's world belonged to the replaced scene.
    driver.stepSeconds(0.5f);
    EXPECT_EQ(kept->getWorld(), nullptr);
    EXPECT_EQ(keptNode->getPhysicsBody()->getWorld(), nullptr);
    // Taking the body off its node after the world has gone must not reach for that world;
    // finishing without a crash is the check.
    keptNode->setPhysicsBody(nullptr);
}

TEST_F(Membership, SceneWithoutPhysicsKeepsBodiesOutOfAnyWorld) {
    Scene* plain = Scene::create();
    EXPECT_EQ(plain->getPhysicsWorld(), nullptr);
    Director::getInstance()->replaceScene(plain);
    Node* node = Node::create();
    node->setPhysicsBody(PhysicsBody::createCircle(10));
    plain->addChild(node);
    node->setPosition(100, 500);
    driver.stepSeconds(0.5f);
    EXPECT_EQ(node->getPhysicsBody()->getWorld(), nullptr);
    // A body without a world is not simulated, so even gravity leaves the node exactly where it
    // was put.
    EXPECT_EQ(node->getPosition(), Vec2(100, 500));
}

}  // namespace
