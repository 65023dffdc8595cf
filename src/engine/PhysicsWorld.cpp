/*
 * Runs a Box2D world in fixed sub-steps and converts between window units and metres at its
 * border. Each frame, step() first lets the bodies take their nodes' placements, then turns the
 * frame time into whole sub-steps, simulates them and lets the bodies finish their move. Touches
 * that Box2D signals during the sub-steps are only recorded, and reach the game's listener at the
 * very end, when the world is no longer stepping.
 */
#include "engine/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <box2d/box2d.h>

#include "engine/PhysicsBody.h"
#include "engine/Ref.h"

namespace engine {
namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// Relies on the user data of each Box2D body in this world pointing to its PhysicsBody.
PhysicsBody& bodyOf(b2Fixture* fixture) {
    return *reinterpret_cast<PhysicsBody*>(fixture->GetBody()->GetUserData().pointer);
}

}  // namespace

// Box2D's hooks: full 32-bit category/collision filtering and the record of first touches.
class PhysicsWorld::Callbacks : public b2ContactFilter, public b2ContactListener {
  public:
    // Replaces Box2D's default filter, so a fixture's own 16-bit filter data has no say here. One
    // refusing side is enough to prevent the collision.
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override {
        const PhysicsBody& a = bodyOf(fixtureA);
        const PhysicsBody& b = bodyOf(fixtureB);
        return (a.getCategoryBitmask() & b.getCollisionBitmask()) != 0 &&
               (b.getCategoryBitmask() & a.getCollisionBitmask()) != 0;
    }

    void BeginContact(b2Contact* contact) override {
        PhysicsBody& a = bodyOf(contact->GetFixtureA());
        PhysicsBody& b = bodyOf(contact->GetFixtureB());
        if ((a.getContactTestBitmask() & b.getCategoryBitmask()) != 0 ||
            (b.getContactTestBitmask() & a.getCategoryBitmask()) != 0)
            touches.emplace_back(&a, &b);
    }

    // Retained so that a body removed by an earlier report is still valid for the later ones.
    std::vector<std::pair<RefPtr<PhysicsBody>, RefPtr<PhysicsBody>>> touches;
};

// The default gravity of -980 units/s² becomes -980 / 50 = -19.6 m/s².
PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.f, -980.f / kUnitsPerMeter))),
      callbacks_(std::make_unique<Callbacks>()) {
    world_->SetContactFilter(callbacks_.get());
    world_->SetContactListener(callbacks_.get());
}

// Loops over a copy because removeBody() erases from bodies_. The Box2D world is still alive here,
// as members are destroyed after this body has run.
PhysicsWorld::~PhysicsWorld() {
    // Bodies outliving the world (children of a scene die after it) must not reach back into it.
    for (PhysicsBody* body : std::vector<PhysicsBody*>(bodies_)) removeBody(body);
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    world_->SetGravity(b2Vec2(gravity.x / kUnitsPerMeter, gravity.y / kUnitsPerMeter));
}

Vec2 PhysicsWorld::getGravity() const {
    b2Vec2 g = world_->GetGravity();
    return {g.x * kUnitsPerMeter, g.y * kUnitsPerMeter};
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body || !body->getNode() || body->world_ == this) return;
    if (body->world_) body->world_->removeBody(body);
    body->attach(*this, *world_);
    bodies_.push_back(body);
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it == bodies_.end()) return;
    bodies_.erase(it);
    body->detach();
}

// At speed 1, a dt of 0.02 s holds 2.4 sub-steps: 2 run and about 0.0033 s waits for the next
// frame.
int PhysicsWorld::takeSubSteps(float dt) {
    accumulator_ += static_cast<double>(std::max(dt, 0.f)) * speed_;
    int steps = static_cast<int>(std::floor(accumulator_ / kSubStepSeconds));
    if (steps > kMaxSubStepsPerFrame) {
        // Drops the fraction too: a 1 s frame asks for 120 sub-steps, runs 60 and carries nothing
        // over.
        accumulator_ = 0;
        return kMaxSubStepsPerFrame;
    }
    accumulator_ -= steps * static_cast<double>(kSubStepSeconds);
    return steps;
}

void PhysicsWorld::step(float dt) {
    for (PhysicsBody* body : bodies_) body->takeNodePlacement();
    int steps = takeSubSteps(dt);
    if (steps > 0) {
        for (PhysicsBody* body : bodies_) body->beginFrameMove(steps * kSubStepSeconds);
        for (int i = 0; i < steps; ++i)
            world_->Step(kSubStepSeconds, kVelocityIterations, kPositionIterations);
        // Moving a node runs its transform hook, which may change the scene: keep the bodies alive meanwhile.
        std::vector<RefPtr<PhysicsBody>> snapshot(bodies_.begin(), bodies_.end());
        // An earlier body's node hook may have taken this one out of the world, so membership is
        // checked again.
        for (auto& body : snapshot)
            if (body->world_ == this) body->endFrameMove();
    }
    reportContacts();
}

void PhysicsWorld::reportContacts() {
    // Moved to a local list, whose references keep both bodies alive while the listener removes
    // nodes. Without a listener the touches are discarded, not saved for a later one.
    auto touches = std::move(callbacks_->touches);
    callbacks_->touches.clear();
    if (!contactListener_) return;
    for (auto& [a, b] : touches) contactListener_(*a, *b);
}

}  // namespace engine
