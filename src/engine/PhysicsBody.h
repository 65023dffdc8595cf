#pragma once
// A rigid body that gives a node a shape in its scene's physics world. Everything is in window units.

#include <cstdint>

#include "engine/Ref.h"
#include "engine/Types.h"

class b2Body;
class b2Fixture;
class b2World;

namespace engine {

class Node;
class PhysicsWorld;

/// Bulk and surface properties of a body's shape.
struct PhysicsMaterial {
    float density = 1.f;      ///< mass per square window unit (unless the body's mass is set directly)
    float restitution = 0.f;  ///< bounce: 0 keeps nothing of the impact speed, 1 keeps all of it
    float friction = 0.5f;    ///< Coulomb friction; two touching shapes use the geometric mean of theirs
};

/// A body belongs to one node (which retains it) and lives in the physics world of the scene the node is in,
/// from the node's onEnter() to its onExit(). The shape is centred on the node's content (on its anchor point
/// when it has no content size), the body turns about the anchor point, and the shape follows the node's
/// world scale (a circle uses the x scale).
///
/// A dynamic body is moved by the world and moves its node after each step (position, and rotation unless
/// rotation is disabled); moving its node from outside teleports it and keeps its velocity. A static body
/// follows its node, and a move of the node carries the dynamic bodies resting on it along. Main thread only.
class PhysicsBody : public Ref {
  public:
    /// A new dynamic body with a circle of `radius` (autoreleased).
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = {});
    /// A new dynamic body with a box of `size` (autoreleased).
    static PhysicsBody* createBox(Size size, const PhysicsMaterial& material = {});
    ~PhysicsBody() override;

    /// Dynamic (moved by gravity, impulses and contacts; the default) or static (moved only with its node).
    void setDynamic(bool dynamic);
    bool isDynamic() const { return dynamic_; }
    /// Sets the mass directly, overriding the density; 0 or less goes back to mass from density.
    void setMass(float mass);
    /// The mass: the one set, or density times the shape's area.
    float getMass() const;
    /// Whether contacts may turn the body (on by default).
    void setRotationEnable(bool enabled);
    bool isRotationEnabled() const { return rotationEnabled_; }
    /// Whether the world's gravity pulls the body (on by default).
    void setGravityEnable(bool enabled);
    bool isGravityEnabled() const { return gravityEnabled_; }

    /// The categories this body belongs to (all by default).
    void setCategoryBitmask(uint32_t bits);
    uint32_t getCategoryBitmask() const { return categoryBits_; }
    /// The categories this body collides with (all by default); both bodies must accept each other.
    void setCollisionBitmask(uint32_t bits);
    uint32_t getCollisionBitmask() const { return collisionBits_; }
    /// The categories whose first touch the world reports to its contact listener (none by default).
    void setContactTestBitmask(uint32_t bits) { contactTestBits_ = bits; }
    uint32_t getContactTestBitmask() const { return contactTestBits_; }

    /// Adds an impulse (mass times window units per second) at the centre of a dynamic body.
    void applyImpulse(Vec2 impulse);
    /// Velocity in window units per second.
    void setVelocity(Vec2 velocity);
    Vec2 getVelocity() const;

    /// The node this body belongs to, or nullptr.
    Node* getNode() const { return node_; }
    /// The world the body is in, or nullptr.
    PhysicsWorld* getWorld() const { return world_; }

  private:
    friend class Node;
    friend class PhysicsWorld;

    enum class Shape { Circle, Box };
    /// Where the node puts the body in world space: anchor point, angle (radians, counter-clockwise), scale,
    /// and the content centre relative to the anchor point in the unscaled node space.
    struct Placement {
        Vec2 position;
        float angle = 0.f;
        Vec2 scale{1.f, 1.f};
        Vec2 contentOffset;
        bool operator==(const Placement&) const = default;
    };

    PhysicsBody(Shape shape, Size size, const PhysicsMaterial& material);
    static Placement placementOf(const Node& node);

    // Node side.
    void setNode(Node* node) { node_ = node; }
    void leaveWorld();

    // World side: attach, the per-step sync around the sub-steps, and detach.
    void attach(PhysicsWorld& world, b2World& b2world);
    void detach();
    void takeNodePlacement();
    void beginFrameMove(float seconds);
    void endFrameMove();
    void writeNodeFromBody();

    void rebuildFixture();
    void applyMass();
    void applyFilter();
    float unscaledArea() const;

    Shape shape_;
    Size size_;  // box size, or the circle's diameter in both fields
    PhysicsMaterial material_;
    bool dynamic_ = true;
    float mass_ = 0.f;  // 0: from density
    bool rotationEnabled_ = true;
    bool gravityEnabled_ = true;
    uint32_t categoryBits_ = 0xFFFFFFFFu;
    uint32_t collisionBits_ = 0xFFFFFFFFu;
    uint32_t contactTestBits_ = 0;
    Vec2 velocity_;                  // kept while outside a world
    Node* node_ = nullptr;           // owner; not retained
    PhysicsWorld* world_ = nullptr;  // not owned
    b2Body* body_ = nullptr;         // owned by the Box2D world while attached
    b2Fixture* fixture_ = nullptr;   // none while the scaled shape is too small to collide
    Placement placed_;               // the node's placement as last taken or written
};

}  // namespace engine
