#pragma once
// The physics world of a scene: gravity, a time factor, fixed sub-steps on Box2D, and first-touch reports.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Types.h"

class b2World;

namespace engine {

class PhysicsBody;

/// Owned by its Scene and stepped by the Director once per frame, after actions. The game speaks only in
/// window units; inside, lengths are metres of kUnitsPerMeter window units. Main thread only.
class PhysicsWorld {
  public:
    /// Window units per Box2D metre. Screens 540 to 1280 units wide become 10.8 to 25.6 m, so the game's
    /// pieces (about 20 to 130 units) stay in the 0.4 to 3 m range where Box2D's tolerances are small.
    static constexpr float kUnitsPerMeter = 50.f;
    /// Length of one sub-step of world time; a frame runs as many as its time (times the speed) holds.
    static constexpr float kSubStepSeconds = 1.f / 120;
    /// Most sub-steps in one frame; time beyond that is dropped so a stalled frame cannot snowball.
    static constexpr int kMaxSubStepsPerFrame = 60;

    /// Called with the two bodies when they begin to touch.
    using ContactListener = std::function<void(PhysicsBody& a, PhysicsBody& b)>;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Gravity in window units per second squared (default (0, -980)).
    void setGravity(Vec2 gravity);
    Vec2 getGravity() const;
    /// World seconds per frame second: 2 runs twice as fast, 0 freezes the world (negative counts as 0).
    void setSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }
    float getSpeed() const { return speed_; }

    /// Advances the world by a frame of `dt` seconds: takes the nodes' moves, runs the sub-steps that fit,
    /// moves the dynamic bodies' nodes, then reports new touches. Same dts give the same results.
    void step(float dt);

    /// Reports each first touch of two bodies where one's contact test mask meets the other's category.
    /// The listener runs after the frame's step, so it may add or remove nodes.
    void setContactListener(ContactListener listener) { contactListener_ = std::move(listener); }

    /// Puts a node's body into this world (its node does so on entering the scene); no-op if already here.
    void addBody(PhysicsBody* body);
    /// Takes a body out of this world (a node does so when it exits).
    void removeBody(PhysicsBody* body);
    /// The bodies in this world, in the order they came.
    const std::vector<PhysicsBody*>& getBodies() const { return bodies_; }

  private:
    class Callbacks;
    int takeSubSteps(float dt);
    void reportContacts();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Callbacks> callbacks_;
    std::vector<PhysicsBody*> bodies_;  // not retained: each leaves before it dies
    float speed_ = 1.f;
    double accumulator_ = 0;  // world seconds not yet stepped
    ContactListener contactListener_;
};

}  // namespace engine
