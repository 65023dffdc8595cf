/*
 * Runs actions on nodes in a scene, advances them by chosen amounts of frame time and compares the
 * nodes with values worked out by hand. One table checks single actions at a quarter, half and all
 * of their duration, and a second calls the easing curves directly, without a node. The composite
 * tests then combine actions and use callbacks to see when each step is reached, how time left
 * over in a frame is passed on, and what happens when an action is stopped or its node leaves the
 * scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// The action is stored as a function that makes it, not as an object, because the table is built
// before the fixture of any test exists. The test calls make once its scene is ready.
struct ValueCase {
    std::string name;
    std::function<Action*()> make;
    std::function<float(const Node&)> read;
    float atQuarter, atHalf, atEnd;
    // gtest finds this overload through the argument's type and prints the name; without it a
    // failure would show the case as raw bytes.
    friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
};

// EngineFixture is already a test class, so the parameter comes from the interface alone;
// TestWithParam would bring in a second test base.
class ActionValues : public EngineFixture, public ::testing::WithParamInterface<ValueCase> {};

// Every action runs for 1 s from a node at (100, 100), scale 1, rotation 10, opacity 255, white.
TEST_P(ActionValues, ReachTheirValuesAtFractionsOfTheirDuration) {
    const ValueCase& c = GetParam();
    Node* node = Node::create();
    node->setPosition(100, 100);
    node->setRotation(10);
    scene->addChild(node);
    node->runAction(c.make());
    // The steps add up to 15, 30 and 60 frames of 1/60 s, which are 0.25, 0.5 and 1 s.
    driver.step(15, 1.f / 60);
    // The tolerance leaves room for values rounded to whole numbers and for the error of adding up
    // 1/60 s. The end is held much tighter, because there the action must land on its target.
    EXPECT_NEAR(c.read(*node), c.atQuarter, 0.6f) << "at 0.25 s";
    driver.step(15, 1.f / 60);
    EXPECT_NEAR(c.read(*node), c.atHalf, 0.6f) << "at 0.5 s";
    driver.step(30, 1.f / 60);
    EXPECT_NEAR(c.read(*node), c.atEnd, 0.01f) << "at the end";
    // The action must be gone in the same frame that completes it, not one frame later.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

const auto posX = [](const Node& n) { return n.getPositionX(); };
const auto posY = [](const Node& n) { return n.getPositionY(); };

// Expected values follow start + change * t. Opacity goes from 255 to 55, so a quarter of the way
// it is 255 - 200 / 4 = 205. The rotation to 410 covers the full 400 degrees from 10, where the
// shorter way round would be only 40. The uniform scale is read on the y axis to show that one
// argument sets both axes.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionValues,
    ::testing::Values(
        ValueCase{"MoveTo",
                  [] {
                      return MoveTo::create(1, {300, 0});
                  },
                  posX, 150, 200, 300},
        ValueCase{"MoveBy",
                  [] {
                      // The vector is an offset from the start: y = 100 - 100t gives 75, 50 and 0.
                      return MoveBy::create(1, {0, -100});
                  },
                  posY, 75, 50, 0},
        ValueCase{"ScaleToUniform", [] { return ScaleTo::create(1, 3); },
                  [](const Node& n) { return n.getScaleY(); }, 1.5f, 2, 3},
        ValueCase{"ScaleToPerAxis", [] { return ScaleTo::create(1, 5, 1); },
                  [](const Node& n) { return n.getScaleX(); }, 2, 3, 5},
        ValueCase{"FadeTo", [] { return FadeTo::create(1, 55); },
                  [](const Node& n) { return float(n.getOpacity()); }, 205, 155, 55},
        ValueCase{"RotateToGoesStraightPast360", [] { return RotateTo::create(1, 410); },
                  [](const Node& n) { return n.getRotation(); }, 110, 210, 410},
        ValueCase{"RotateBy", [] { return RotateBy::create(1, -40); },
                  [](const Node& n) { return n.getRotation(); }, 0, -10, -30},
        ValueCase{"TintTo",
                  [] {
                      return TintTo::create(1, {55, 0, 0});
                  },
                  [](const Node& n) { return float(n.getColor().r); }, 205, 155, 55},
        // Cubic Bezier from (100,100) via (100,500), (500,500) to (500,100): x(t) = 100 + 400(3t^2 - 2t^3).
        ValueCase{"BezierTo",
                  [] {
                      // The points are the two control points and then the end. At t = 0.25 the
                      // formula gives 100 + 400 * (0.1875 - 0.03125) = 162.5.
                      return BezierTo::create(1, {{100, 500}, {500, 500}, {500, 100}});
                  },
                  posX, 162.5f, 300, 500},
        ValueCase{"EaseInRate2",
                  [] {
                      // Rate 2 squares the time: 0.25 becomes 0.0625, and 0.0625 of the 400 to
                      // travel is 25, hence 125.
                      return EaseIn::create(MoveTo::create(1, {500, 100}), 2);
                  },
                  posX, 125, 200, 500},
        ValueCase{"EaseOutRate2",
                  [] {
                      // Easing out takes the root instead: 0.25 becomes 0.5, hence 300, and 0.5
                      // becomes 0.7071, hence 382.84.
                      return EaseOut::create(MoveTo::create(1, {500, 100}), 2);
                  },
                  posX, 300, 382.84f, 500},
        ValueCase{"DelayChangesNothing", [] { return DelayTime::create(1); }, posX, 100, 100, 100}),
    [](const auto& info) { return info.param.name; });

struct CurveCase {
    std::string name;
    std::function<float(float)> curve;
    // Pairs of time and expected result.
    std::vector<std::pair<float, float>> points;
    friend void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }
};

class EaseCurves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EaseCurves, MatchTheStandardFormulas) {
    for (auto [t, expected] : GetParam().points)
        EXPECT_NEAR(GetParam().curve(t), expected, 1e-4f) << "t = " << t;
}

// InOut squares the doubled time in each half: at 0.25 it is 0.5 * 0.5^2 = 0.125, and at 0.75 the
// mirror image, 0.875. The elastic curves may leave the range 0 to 1. With period 0.3, ElasticOut
// at 0.1 is 1 + 2^-1 * sin(30 degrees) = 1.25, and ElasticIn at 0.5 is -(2^-5) * 0.5 = -0.015625.
INSTANTIATE_TEST_SUITE_P(
    Table, EaseCurves,
    ::testing::Values(
        CurveCase{"In", [](float t) { return ease::in(t, 3); }, {{0, 0}, {0.5f, 0.125f}, {1, 1}}},
        CurveCase{"Out", [](float t) { return ease::out(t, 2); }, {{0, 0}, {0.25f, 0.5f}, {1, 1}}},
        CurveCase{"InOut",
                  [](float t) { return ease::inOut(t, 2); },
                  {{0, 0}, {0.25f, 0.125f}, {0.5f, 0.5f}, {0.75f, 0.875f}, {1, 1}}},
        CurveCase{"ElasticIn",
                  [](float t) { return ease::elasticIn(t, 0.3f); },
                  {{0, 0}, {0.5f, -0.015625f}, {1, 1}}},
        CurveCase{"ElasticOut",
                  [](float t) { return ease::elasticOut(t, 0.3f); },
                  {{0, 0}, {0.1f, 1.25f}, {0.5f, 1.015625f}, {1, 1}}},
        CurveCase{"ElasticInOut",
                  [](float t) { return ease::elasticInOut(t, 0.3f); },
                  {{0, 0}, {0.5f, 0.5f}, {1, 1}}}),
    [](const auto& info) { return info.param.name; });

class Composite : public EngineFixture {
  protected:
    // The node has to be in the scene, since actions on a node outside it do not advance.
    Node* addNode() {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }
};

TEST_F(Composite, SequenceHandsTheRestOfAFrameToTheNextStep) {
    Node* node = addNode();
    std::vector<int> calls;
    // Three 0.1 s steps stepped with 0.25 s frames: the sequence must end on the second frame (0.5 s >= 0.3
    // s), not one frame per step.
    node->runAction(
        Sequence::create(MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { calls.push_back(1); }),
                         MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { calls.push_back(2); }),
                         MoveBy::create(0.1f, {10, 0})));
    // The frame is spent as 0.1 + 0.1 + 0.05 s. The callbacks take no time, so both run within it.
    driver.step(1, 0.25f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);  // first two moves done, half of the third
    // Only 0.05 s of the last move is left, and the surplus must not carry the node past 30.
    driver.step(1, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Each delay is six frames long, but neither 0.1 nor 1/60 is exact in binary. If every step began
// afresh at a frame boundary, rounding could cost some of them a seventh frame and the end would
// come late.
TEST_F(Composite, SequenceOfManyShortStepsEndsWhenItsDurationsSayAtSixtyFps) {
    Node* node = addNode();
    bool done = false;
    std::vector<FiniteTimeAction*> steps;
    for (int i = 0; i < 10; ++i) steps.push_back(DelayTime::create(0.1f));
    steps.push_back(CallFunc::create([&] { done = true; }));
    node->runAction(Sequence::create(steps));
    driver.step(59);
    EXPECT_FALSE(done);
    driver.step(1);
    EXPECT_TRUE(done);
}

TEST_F(Composite, SpawnLastsAsLongAsItsLongestAction) {
    Node* node = addNode();
    bool done = false;
    node->runAction(Sequence::create(Spawn::create(MoveTo::create(0.2f, {100, 0}), FadeTo::create(0.5f, 0)),
                                     CallFunc::create([&] { done = true; })));
    // The move is over after 0.2 s, while the fade is at 0.3 / 0.5 = 60 percent, which leaves an
    // opacity of 255 * 0.4 = 102. The callback has to wait for the fade.
    driver.step(1, 0.3f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);  // overshot: clamped at its end
    EXPECT_NEAR(node->getOpacity(), 102, 1);
    EXPECT_FALSE(done);
    driver.step(1, 0.3f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_TRUE(done);
}

TEST_F(Composite, RemoveSelfRemovesAndStopsTheRestOfTheSequence) {
    // The test needs its own reference, because the node is examined after the engine has let go
    // of it.
    RefPtr<Node> node = addNode();
    bool after = false;
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; })));
    driver.step(5);
    EXPECT_NE(node->getParent(), nullptr);  // 5/60 s: still waiting
    // The seventh frame, at 0.117 s, is safely past the delay of 0.1 s.
    driver.step(2);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_FALSE(node->isRunning());
    EXPECT_FALSE(after);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Only our reference is left: the engine released its own.
    EXPECT_EQ(node->referenceCount(), 1u);
}

TEST_F(Composite, RepeatForeverCarriesLeftoverTimeIntoTheNextCycle) {
    Node* node = addNode();
    int cycles = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { ++cycles; }))));
    driver.step(1, 1.25f);  // two whole cycles and half a third
    EXPECT_EQ(cycles, 2);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    // Ten more seconds make 11.25 s in all, or 22.5 cycles. Ending in the middle of a cycle keeps
    // rounding from changing the count.
    driver.step(600);
    EXPECT_EQ(cycles, 22);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Composite, StopByTagStopsOnlyThatAction) {
    Node* node = addNode();
    Action* move = MoveBy::create(1, {100, 0});
    move->setTag(7);
    node->runAction(move);
    node->runAction(FadeTo::create(1, 0));
    driver.step(30);
    // The move is halfway and must stay at 50, neither jumping to its end nor going back, while
    // the fade runs on to 0.
    node->stopActionByTag(7);
    driver.step(30);
    EXPECT_NEAR(node->getPositionX(), 50, 0.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
}

TEST_F(Composite, ActionsOnANodeOutsideTheSceneWaitUntilItEnters) {
    Node* node = Node::create();
    node->runAction(MoveBy::create(1, {100, 0}));
    // These frames must not count: after entering, the move still needs its full 60 frames.
    driver.step(30);
    EXPECT_EQ(node->getPositionX(), 0);
    scene->addChild(node);
    driver.step(60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

// The callback stops the very sequence that is running it. The sequence must survive until the
// callback returns and then not go on to the next one, which would otherwise be due in the same
// frame.
TEST_F(Composite, StopAllFromInsideACallbackEndsTheSequence) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         ++calls;
                                         node->stopAllActions();
                                     }),
                                     CallFunc::create([&] { ++calls; })));
    driver.step(2);
    EXPECT_EQ(calls, 1);
}

}  // namespace
