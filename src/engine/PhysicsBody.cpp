/*
 * Ties a node to a Box2D body and carries placement between them each frame. Outside a world the
 * settings and velocity live in fields; attach() builds a body from them and detach() saves the
 * velocity for the next time. In a frame, takeNodePlacement() picks up changes made to the node,
 * beginFrameMove() sets non-dynamic bodies gliding, and after the simulation endFrameMove()
 * settles them or writes dynamic bodies back to their nodes. placed_ holds the placement both
 * sides last agreed on, so a difference from it means that the node was changed from outside.
 */
#include "engine/PhysicsBody.h"

#include <cmath>
#include <numbers>

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "engine/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kUnits = PhysicsWorld::kUnitsPerMeter;

b2Vec2 toMeters(Vec2 v) {
    return {v.x / kUnits, v.y / kUnits};
}
Vec2 toUnits(b2Vec2 v) {
    return {v.x * kUnits, v.y * kUnits};
}

/// The counter-clockwise angle of a transform's x axis, in radians.
float angleOf(const AffineTransform& m) {
    return std::atan2(m.b, m.a);
}

/// An angle difference brought into (-pi, pi], so a static body never spins the long way round.
float shortestTurn(float radians) {
    return std::remainder(radians, 2 * kPi);
}

}  // namespace

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material) {
    // A circle is stored as its bounding square: radius 20 becomes 40 by 40, and rebuildFixture()
    // halves the width again.
    auto* body = new PhysicsBody(Shape::Circle, Size(2 * radius, 2 * radius), material);
    body->autorelease();
    return body;
}

PhysicsBody* PhysicsBody::createBox(Size size, const PhysicsMaterial& material) {
    auto* body = new PhysicsBody(Shape::Box, size, material);
    body->autorelease();
    return body;
}

PhysicsBody::PhysicsBody(Shape shape, Size size, const PhysicsMaterial& material)
    : shape_(shape), size_(size), material_(material) {}

PhysicsBody::~PhysicsBody() {
    // The Box2D body's user data holds a raw pointer to this object, so that body must not outlive
    // it.
    leaveWorld();
}

void PhysicsBody::leaveWorld() {
    if (world_) world_->removeBody(this);
}

PhysicsBody::Placement PhysicsBody::placementOf(const Node& node) {
    Placement p;
    const Node* parent = node.getParent();
    AffineTransform parentToWorld = parent ? parent->getNodeToWorldTransform() : AffineTransform::identity();
    p.position = parentToWorld.apply(node.getPosition());
    // Node rotation is clockwise in degrees; Box2D angles are counter-clockwise in radians.
    p.angle = angleOf(parentToWorld) - node.getRotation() * kPi / 180.f;
    AffineTransform m = node.getNodeToWorldTransform();
    // The lengths of the transformed axes, parents' scales included. They carry no sign, so a
    // mirrored node has the same scale as an unmirrored one.
    p.scale = {std::hypot(m.a, m.b), std::hypot(m.c, m.d)};
    Size content = node.getContentSize();
    Vec2 anchor = node.getAnchorPoint();
    // Leads from the anchor to the middle of the content, before scaling: anchor (0, 0) on 100 by
    // 50 gives (50, 25).
    p.contentOffset = {(0.5f - anchor.x) * content.width, (0.5f - anchor.y) * content.height};
    return p;
}

void PhysicsBody::attach(PhysicsWorld& world, b2World& b2world) {
    placed_ = placementOf(*node_);
    b2BodyDef def;
    // Kinematic rather than static, because beginFrameMove() moves such a body by giving it a
    // velocity, which Box2D ignores on static bodies.
    def.type = dynamic_ ? b2_dynamicBody : b2_kinematicBody;
    def.position = toMeters(placed_.position);
    def.angle = placed_.angle;
    def.linearVelocity = dynamic_ ? toMeters(velocity_) : b2Vec2_zero;
    def.fixedRotation = !rotationEnabled_;
    def.gravityScale = gravityEnabled_ ? 1.f : 0.f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = b2world.CreateBody(&def);
    world_ = &world;
    rebuildFixture();
}

void PhysicsBody::detach() {
    if (!body_) return;
    // Has to be read before the body is destroyed. DestroyBody() frees the fixture too, so that
    // pointer is merely cleared.
    if (dynamic_) velocity_ = toUnits(body_->GetLinearVelocity());
    body_->GetWorld()->DestroyBody(body_);
    body_ = nullptr;
    fixture_ = nullptr;
    world_ = nullptr;
}

void PhysicsBody::rebuildFixture() {
    // Destroying the old fixture wakes what touched it; Box2D does that with each contact it drops.
    if (fixture_) {
        body_->DestroyFixture(fixture_);
        fixture_ = nullptr;
    }
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef def;
    Vec2 scale = placed_.scale;
    float halfWidth = size_.width * scale.x / 2 / kUnits;
    float halfHeight = size_.height * scale.y / 2 / kUnits;
    b2Vec2 center(placed_.contentOffset.x * scale.x / kUnits, placed_.contentOffset.y * scale.y / kUnits);
    if (shape_ == Shape::Circle) {
        // Box2D can't handle shapes this small. The body stays without a fixture and touches
        // nothing until a change of scale or content size rebuilds it. The radius follows the
        // width alone, as there are no ellipses.
        if (halfWidth < b2_linearSlop) return;
        circle.m_radius = halfWidth;
        circle.m_p = center;
        def.shape = &circle;
    } else {
        if (halfWidth < b2_linearSlop || halfHeight < b2_linearSlop) return;
        box.SetAsBox(halfWidth, halfHeight, center, 0.f);
        def.shape = &box;
    }
    // Density is per square window unit; Box2D's is per square metre.
    def.density = material_.density * kUnits * kUnits;
    def.friction = material_.friction;
    def.restitution = material_.restitution;
    fixture_ = body_->CreateFixture(&def);
    // Awake, the body gets the new shape's first contacts with sleeping neighbours computed.
    body_->SetAwake(true);
    // Creating a fixture recomputes the mass from its density, so a mass set by hand has to be put
    // back.
    applyMass();
}

void PhysicsBody::applyMass() {
    // A mass_ of 0 means none was set, and the mass from the density stands.
    if (!body_ || !dynamic_ || mass_ <= 0) return;
    b2MassData data;
    body_->GetMassData(&data);
    // Keep the shape's distribution of mass: the rotational inertia scales with the mass.
    if (data.mass > 0) data.I *= mass_ / data.mass;
    data.mass = mass_;
    body_->SetMassData(&data);
}

void PhysicsBody::applyFilter() {
    // Pairs already in contact would otherwise keep their earlier filter decision.
    if (fixture_) fixture_->Refilter();
}

float PhysicsBody::unscaledArea() const {
    // The width is the diameter, hence the division by 4.
    if (shape_ == Shape::Circle) return kPi * size_.width * size_.width / 4;
    return size_.width * size_.height;
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == dynamic_) return;
    // Saved before the type changes, so that a body made dynamic again resumes this velocity.
    if (body_ && dynamic_) velocity_ = toUnits(body_->GetLinearVelocity());
    dynamic_ = dynamic;
    if (!body_) return;
    body_->SetType(dynamic ? b2_dynamicBody : b2_kinematicBody);
    body_->SetLinearVelocity(dynamic ? toMeters(velocity_) : b2Vec2_zero);
    body_->SetAngularVelocity(0);
    // SetType() recomputes the mass from the fixtures, which drops one set by hand.
    applyMass();
}

void PhysicsBody::setMass(float mass) {
    mass_ = mass > 0 ? mass : 0;
    if (!body_) return;
    // Needed for a mass of 0: applyMass() then returns early and the body is back at its density's
    // mass.
    body_->ResetMassData();
    applyMass();
}

float PhysicsBody::getMass() const {
    if (body_ && dynamic_) return body_->GetMass();
    return mass_ > 0 ? mass_ : material_.density * unscaledArea();
}

void PhysicsBody::setRotationEnable(bool enabled) {
    rotationEnabled_ = enabled;
    if (body_) body_->SetFixedRotation(!enabled);
}

void PhysicsBody::setGravityEnable(bool enabled) {
    gravityEnabled_ = enabled;
    if (body_) {
        body_->SetGravityScale(enabled ? 1.f : 0.f);
        // A sleeping body isn't simulated and would not notice the new gravity.
        body_->SetAwake(true);
    }
}

void PhysicsBody::setCategoryBitmask(uint32_t bits) {
    categoryBits_ = bits;
    applyFilter();
}

void PhysicsBody::setCollisionBitmask(uint32_t bits) {
    collisionBits_ = bits;
    applyFilter();
}

void PhysicsBody::applyImpulse(Vec2 impulse) {
    if (!dynamic_) return;
    if (body_) {
        body_->ApplyLinearImpulseToCenter(toMeters(impulse), true);
        return;
    }
    float mass = getMass();
    // Before the body joins a world the impulse goes into the stored velocity: (10, 0) on a mass
    // of 2 adds (5, 0).
    if (mass > 0) velocity_ = velocity_ + impulse / mass;
}

void PhysicsBody::setVelocity(Vec2 velocity) {
    // On a body that isn't dynamic the value is just kept until it becomes so.
    velocity_ = velocity;
    if (body_ && dynamic_) body_->SetLinearVelocity(toMeters(velocity));
}

Vec2 PhysicsBody::getVelocity() const {
    if (body_ && dynamic_) return toUnits(body_->GetLinearVelocity());
    return velocity_;
}

// Needs an attached body. Exact comparison works because writeNodeFromBody() takes placed_ from
// the node itself.
void PhysicsBody::takeNodePlacement() {
    Placement now = placementOf(*node_);
    if (now == placed_) return;
    bool reshaped = now.scale != placed_.scale || now.contentOffset != placed_.contentOffset;
    bool moved = now.position != placed_.position || now.angle != placed_.angle;
    placed_ = now;
    if (reshaped) rebuildFixture();
    // A dynamic body jumps to where its node was put; a static one glides there over the frame's sub-steps.
    if (dynamic_ && moved) {
        body_->SetTransform(toMeters(now.position), now.angle);
        body_->SetAwake(true);
    }
}

void PhysicsBody::beginFrameMove(float seconds) {
    if (dynamic_) return;
    // Moving by velocity rather than by jumps lets friction carry what rests on the body.
    b2Vec2 shift = toMeters(placed_.position) - body_->GetPosition();
    // The velocity that covers the whole shift in the given time: 0.1 m in 0.02 s needs 5 m/s.
    // seconds must be above 0 and match the time simulated before endFrameMove().
    body_->SetLinearVelocity((1.f / seconds) * shift);
    body_->SetAngularVelocity(shortestTurn(placed_.angle - body_->GetAngle()) / seconds);
}

void PhysicsBody::endFrameMove() {
    if (dynamic_) {
        writeNodeFromBody();
        return;
    }
    // Zero velocities mean the body had nowhere to go this frame, so it is left untouched.
    if (body_->GetLinearVelocity() == b2Vec2_zero && body_->GetAngularVelocity() == 0) return;
    // Land exactly where the node is, free of the sub-steps' rounding, and stop until it moves again.
    body_->SetTransform(toMeters(placed_.position), placed_.angle);
    body_->SetLinearVelocity(b2Vec2_zero);
    body_->SetAngularVelocity(0);
}

void PhysicsBody::writeNodeFromBody() {
    const Node* parent = node_->getParent();
    Vec2 world = toUnits(body_->GetPosition());
    // A node's position is in its parent's space, the body's in the world's.
    node_->setPosition(parent ? parent->convertToNodeSpace(world) : world);
    if (rotationEnabled_) {
        float parentAngle = parent ? angleOf(parent->getNodeToWorldTransform()) : 0.f;
        // The inverse of the angle formula in placementOf(). With rotation disabled the node keeps
        // its own.
        node_->setRotation((parentAngle - body_->GetAngle()) * 180.f / kPi);
    }
    // Without this the next takeNodePlacement() would mistake the simulation's own move for one
    // made from outside.
    placed_ = placementOf(*node_);
}

}  // namespace engine
