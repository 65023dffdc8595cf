/*
 * Steps particle systems frame by frame and checks emission counts, lifetimes, motion in both
 * emitter modes, self-removal and how setters treat unusable values. Tests describe a system, put
 * it in the scene through addSystem() and compare counts or world positions with values worked out
 * from rate, life and speed at 60 frames per second. Motion tests mostly start from single() and
 * add the one effect they study. They take a first step before reading positions, because a
 * particle exists only once a frame has emitted it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "ParticleFixture.h"
#include "engine/ParticleSystem.h"

using namespace engine;

namespace {

constexpr float kDt = HeadlessDriver::kFrame;
const Vec2 kCentre(270, 480);

class Simulation : public ParticleFixture {
  protected:
    /// A system in the scene at the centre, with an emission rate of its own when given.
    ParticleSystem* addSystem(const ParticleDescription& d, std::optional<float> rate = std::nullopt) {
        ParticleSystem* system = ParticleSystem::createWithDescription(d);
        // Creation has already set the rate to total / life, so an override can only come
        // afterwards.
        if (rate) system->setEmissionRate(*rate);
        system->setPosition(kCentre);
        scene->addChild(system);
        return system;
    }

    /// Fast enough to emit the first particle in the first frame.
    static constexpr float kAtOnce = 1000;

    /// One long-lived particle standing at the emitter unless told otherwise.
    static ParticleDescription single() {
        // With a total of 1, even a high rate yields a single particle, and index 0 refers to it
        // throughout. Its own rate would be 1 / 10 per second, far too slow for these tests, which
        // is why they pass kAtOnce.
        ParticleDescription d;
        d.totalParticles = 1;
        d.life = 10;
        d.speed = 0;
        return d;
    }
};

TEST_F(Simulation, EmissionFollowsTheRateAndStopsAtTheTotal) {
    struct Case {
        int total;
        float life;
        std::optional<float> rate;  ///< an override; otherwise total / life
        int frames;
        int expected;
    };
    // Expected is rate * frames / 60, held at the total: 240 * 30 / 60 = 120, while 100 * 60 / 60
    // = 100 is held at 10. Each life is longer than its run, so no death lowers the count.
    const Case cases[] = {
        {1000, 10, std::nullopt, 30, 50},                           // 100 per second for half a second
        {600, 1, std::nullopt, 30, 300},                            // 600 per second
        {1000, 10, 240.f, 30, 120},       {10, 10, 100.f, 60, 10},  // capped by the total
        {1000, 10, 0.f, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.total << " particles, life " << c.life);
        ParticleDescription d;
        d.totalParticles = c.total;
        d.life = c.life;
        ParticleSystem* system = addSystem(d, c.rate);
        driver.step(c.frames);
        // Allows one particle of difference for the fractions of a particle that add up from frame
        // to frame.
        EXPECT_NEAR(system->getParticleCount(), c.expected, 1);
        system->removeFromParent();
    }
}

TEST_F(Simulation, ParticlesDieAfterTheirLifeAndEmissionEndsWithTheDuration) {
    ParticleDescription d;
    d.totalParticles = 100;
    d.life = 0.5f;  // 200 per second
    d.duration = 0.1f;
    ParticleSystem* system = addSystem(d);
    driver.stepSeconds(0.1f);
    int emitted = system->getParticleCount();
    EXPECT_NEAR(emitted, 20, 2);
    // Now at 0.4 s: emission ended at 0.1 s, but the oldest particle dies only at about 0.5 s.
    driver.stepSeconds(0.3f);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), emitted) << "none has reached its half second yet";
    // Now at 0.65 s, past the 0.6 s at which the last particle, born at about 0.1 s, ends its
    // life.
    driver.stepSeconds(0.25f);
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(Simulation, ForeverEmitsUntilStoppedAndResetStartsAgain) {
    ParticleDescription d;
    // The duration keeps its default, which is to emit forever; the five seconds below span 25
    // lives.
    d.life = 0.2f;
    ParticleSystem* system = addSystem(d);
    driver.stepSeconds(5);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0);
    system->stopSystem();
    // Longer than the life of 0.2 s, so particles emitted just before the stop have time to die
    // out.
    driver.stepSeconds(0.3f);
    EXPECT_EQ(system->getParticleCount(), 0);
    system->resetSystem();
    driver.step(10);
    EXPECT_GT(system->getParticleCount(), 0);
}

TEST_F(Simulation, GravityAndSpeedMoveAParticle) {
    struct Case {
        const char* name;
        Vec2 gravity;
        float speed, angle;
        Vec2 expectedMove;  ///< over one second
    };
    // Gravity over 60 steps of the semi-implicit integration falls g * (61 / 120) instead of g / 2.
    const Case cases[] = {
        {"still", {0, 0}, 0, 0, {0, 0}},
        {"falls", {0, -200}, 0, 0, {0, -200 * 61.f / 120}},
        {"pulled right", {120, 0}, 0, 0, {120 * 61.f / 120, 0}},
        {"flies up", {0, 0}, 90, 90, {0, 90}},
        {"flies left", {0, 0}, 50, 180, {-50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleDescription d = single();
        d.gravity = c.gravity;
        d.speed = c.speed;
        d.angle = c.angle;
        ParticleSystem* system = addSystem(d, kAtOnce);
        // The particle is born in this step and must still stand at the emitter afterwards, even
        // at speed 90, which covers 1.5 units a frame. The 60 steps below are therefore its whole
        // motion.
        driver.step(1);
        ASSERT_EQ(system->getParticleCount(), 1);
        Vec2 start = system->getParticleWorldPositions()[0];
        EXPECT_NEAR(start.x, kCentre.x, 1e-3);
        EXPECT_NEAR(start.y, kCentre.y, 1e-3);
        // Velocity changes before position in each step, so the fall adds up to g * (1 + 2 + ... +
        // 60) / 3600 = g * 61 / 120. For -200 that is -101.67; the textbook -100 would miss the
        // tolerance of 0.5.
        driver.step(60);
        Vec2 moved = system->getParticleWorldPositions()[0] - start;
        EXPECT_NEAR(moved.x, c.expectedMove.x, 0.5);
        EXPECT_NEAR(moved.y, c.expectedMove.y, 0.5);
        system->removeFromParent();
    }
}

TEST_F(Simulation, RadialAccelerationPushesAwayFromTheEmitter) {
    ParticleDescription d = single();
    // Spreads the births up to 40 units to either side, since a particle exactly on the emitter
    // has no outward direction.
    d.posVar = {40, 0};
    d.radialAccel = 300;
    d.totalParticles = 20;
    ParticleSystem* system = addSystem(d, kAtOnce);
    driver.step(20);
    auto before = system->getParticleWorldPositions();
    driver.step(30);
    auto after = system->getParticleWorldPositions();
    ASSERT_GE(before.size(), 10u);
    // Index i means the same particle in both lists: at 1000 per second all 20 are born within two
    // frames, and none reaches the end of its 10 s life, so nothing joins or leaves between the
    // readings.
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].distance(kCentre) < 1) continue;  // born on the centre: no direction to go
        EXPECT_GT(after[i].distance(kCentre), before[i].distance(kCentre));
    }
}

TEST_F(Simulation, RadiusModeCirclesTheEmitter) {
    ParticleDescription d = single();
    d.mode = EmitterMode::Radius;
    d.angle = 0;
    // Equal start and end radii leave pure rotation, beginning at angle 0, which is (100, 0) from
    // the centre.
    d.startRadius = 100;
    d.endRadius = 100;
    d.rotatePerSecond = 90;
    ParticleSystem* system = addSystem(d, kAtOnce);
    driver.step(1);
    Vec2 first = system->getParticleWorldPositions()[0] - kCentre;
    EXPECT_NEAR(first.x, 100, 1e-2);
    EXPECT_NEAR(first.y, 0, 1e-2);
    // Single steps check the radius all along the way; the end point alone could not tell a circle
    // from a short cut.
    for (int i = 0; i < 60; ++i) {
        driver.step(1);
        EXPECT_NEAR(system->getParticleWorldPositions()[0].distance(kCentre), 100, 0.05);
    }
    Vec2 last = system->getParticleWorldPositions()[0] - kCentre;
    float turned = std::atan2(last.y, last.x) * 180 / std::numbers::pi_v<float>;
    EXPECT_NEAR(turned, 90, 0.5) << "a quarter turn counter-clockwise in one second";
}

TEST_F(Simulation, RadiusModeShrinksFromTheStartToTheEndRadius) {
    ParticleDescription d = single();
    d.mode = EmitterMode::Radius;
    d.life = 2;
    d.startRadius = 100;
    d.endRadius = 0;
    ParticleSystem* system = addSystem(d, kAtOnce);
    // The birth step is kept apart from the 60 that count. One frame shrinks the radius by 100 /
    // 120, about 0.83, so an extra frame of ageing would exceed the tolerance of 0.5.
    driver.step(1);
    driver.step(60);
    // One second is half the life of 2 s, so the radius is halfway from 100 to 0.
    EXPECT_NEAR(system->getParticleWorldPositions()[0].distance(kCentre), 50, 0.5);
}

TEST_F(Simulation, FreeParticlesStayBehindAndRelativeOnesFollowTheEmitter) {
    struct Case {
        PositionType type;
        Vec2 expected;
    };
    const Case cases[] = {{PositionType::Free, kCentre}, {PositionType::Relative, kCentre + Vec2(100, 50)}};
    for (const Case& c : cases) {
        ParticleDescription d = single();
        d.positionType = c.type;
        ParticleSystem* system = addSystem(d, kAtOnce);
        // The particle has to be born before the emitter moves; born afterwards, it would appear
        // at the new place for both position types.
        driver.step(1);
        system->setPosition(kCentre + Vec2(100, 50));
        driver.step(5);
        Vec2 p = system->getParticleWorldPositions()[0];
        EXPECT_NEAR(p.x, c.expected.x, 1e-3);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3);
        system->removeFromParent();
    }
}

TEST_F(Simulation, AFinishedSystemRemovesItselfOnlyWhenAsked) {
    struct Case {
        bool autoRemove;
        float duration;
        bool expectInScene;
    };
    const Case cases[] = {
        {true, 0.2f, false},
        {false, 0.2f, true},
        {true, ParticleDescription::kDurationForever, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "auto remove " << c.autoRemove << ", duration " << c.duration);
        ParticleDescription d;
        d.life = 0.3f;
        d.duration = c.duration;
        // A reference of its own keeps the system valid for the checks after it has left the
        // scene.
        RefPtr<ParticleSystem> system = addSystem(d);
        system->setAutoRemoveOnFinish(c.autoRemove);
        // The last particle is born at about 0.2 s and lives 0.3 s, so at 0.4 s some remain, and
        // by 0.7 s a system with a duration has finished.
        driver.stepSeconds(0.4f);
        EXPECT_NE(system->getParent(), nullptr) << "particles still alive";
        driver.stepSeconds(0.3f);
        EXPECT_EQ(system->getParent() == scene, c.expectInScene);
        EXPECT_EQ(system->isRunning(), c.expectInScene);
        system->removeFromParent();
    }
}

TEST_F(Simulation, AnAutoRemovedSystemHeldByNobodyElseIsFreedSafely) {
    ParticleDescription d;
    d.life = 0.1f;
    d.duration = 0.05f;
    // A raw pointer holds no reference, so once the scene lets go the system is gone and must not
    // be touched. That happens at about 0.05 + 0.1 = 0.15 s, well within the run.
    ParticleSystem* system = addSystem(d);
    system->setAutoRemoveOnFinish(true);
    driver.stepSeconds(0.5f);  // the sanitizer build catches a use after free here
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// Finite values out of range go to the nearest limit, such as size -5 to 0 and red 2 to 1, and a
// negative duration means forever. NaN or infinity leaves the default, except for the emission
// rate, where NaN gives 0.
TEST_F(Simulation, SettersKeepValuesUsable) {
    ParticleSystem* system = ParticleSystem::createWithTotalParticles(100);
    system->setLife(NAN);
    system->setDuration(-12);
    system->setStartSize(-5);
    system->setSpeed(INFINITY);
    system->setGravity({NAN, 3});
    system->setStartColor({2, 0.5f, -1, 1});
    system->setTotalParticles(-1);
    system->setEmissionRate(NAN);
    const ParticleDescription defaults;
    EXPECT_EQ(system->getLife(), defaults.life);
    EXPECT_EQ(system->getDuration(), ParticleDescription::kDurationForever);
    EXPECT_EQ(system->getStartSize(), 0);
    EXPECT_EQ(system->getSpeed(), defaults.speed);
    // Components are judged one by one: the NaN in x does not discard the valid 3 in y.
    EXPECT_EQ(system->getGravity(), Vec2(defaults.gravity.x, 3));
    EXPECT_TRUE(system->getStartColor() == Color4F(1, 0.5f, 0, 1));
    EXPECT_EQ(system->getTotalParticles(), 0);
    EXPECT_EQ(system->getEmissionRate(), 0);
}

TEST_F(Simulation, ShrinkingTheTotalDropsExtraParticles) {
    ParticleDescription d;
    d.totalParticles = 100;
    d.life = 1;
    ParticleSystem* system = addSystem(d);
    // 100 per second for half a second gives about 50 particles, enough for the cut to 20 to drop
    // some.
    driver.stepSeconds(0.5f);
    ASSERT_GT(system->getParticleCount(), 20);
    system->setTotalParticles(20);
    // Checked without a step in between, so the surplus has to go inside the setter and not in the
    // next update.
    EXPECT_EQ(system->getParticleCount(), 20);
    // Emission goes on during these frames and has to respect the new total.
    driver.step(10);
    EXPECT_LE(system->getParticleCount(), 20);
}

}  // namespace
