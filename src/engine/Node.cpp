/*
 * Keeps a tree of nodes in which a parent holds a counted reference to each child and the child
 * points back without one. Setters store values and mark the cached transform or child order
 * stale, and the const getters rebuild these on demand. Actions, schedules and listeners live in
 * managers owned by the Director and keyed by node; they are added paused while the node is not
 * running, and onEnter() and onExit() resume and pause them. Entering, leaving and clean-up handle
 * a node before its children. visit() carries transform and colour down the tree as a DrawContext.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/PhysicsBody.h"
#include "engine/PhysicsWorld.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {

// One counter serves all nodes, so no two stamps are equal. That gives siblings with the same
// z-order a definite order, which std::sort alone does not keep.
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

// Treats both bytes as fractions of 255 and rounds to the nearest: 128 by 128 gives (16384 + 127)
// / 255 = 64. Multiplying by 255 leaves a value unchanged, so an opaque or white ancestor has no
// effect.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

Color3B multiply(Color3B a, Color3B b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

Director& director() {
    return *Director::getInstance();
}

}  // namespace

// The caller owns no reference: a node that is neither added to a parent nor retained goes when
// the autorelease takes effect.
Node* Node::create() {
    auto* node = new Node();
    node->autorelease();
    return node;
}

Node::Node() : orderOfArrival_(nextOrderOfArrival()) {}

Node::~Node() {
    // A node can die without clean-up (for example a scene that was never run); never leave dangling entries.
    if (Director::hasInstance()) {
        director().getActionManager().removeAllActionsFromTarget(this);
        director().getScheduler().unscheduleAllForTarget(this);
        director().getEventDispatcher().removeEventListenersForTarget(this);
    }
    setPhysicsBody(nullptr);
    // A child may outlive this node if someone else retains it, so its back pointer is cleared
    // before the reference is dropped. No exit or clean-up callbacks run here.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::setPosition(Vec2 position) {
    position_ = position;
    transformChanged();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    transformChanged();
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    transformChanged();
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformChanged();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformChanged();
}

// The flag is set before the hook so that an override reading the transform gets the new one.
// Descendants need no mark, because world transforms are multiplied afresh on each query.
void Node::transformChanged() {
    transformDirty_ = true;
    onTransformChanged();
}

// Each ancestor's flag governs only its own factor. One that does not cascade is skipped, and
// those above it still count.
uint8_t Node::getDisplayedOpacity() const {
    uint8_t opacity = opacity_;
    for (const Node* p = parent_; p; p = p->parent_)
        if (p->cascadeOpacity_) opacity = multiply(opacity, p->opacity_);
    return opacity;
}

Color3B Node::getDisplayedColor() const {
    Color3B color = color_;
    for (const Node* p = parent_; p; p = p->parent_)
        if (p->cascadeColor_) color = multiply(color, p->color_);
    return color;
}

// A new stamp is taken even when z stays the same, so the call also moves the node behind its
// equals in the list, where it is drawn last among them.
void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
    orderOfArrival_ = nextOrderOfArrival();
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    addChild(child, localZOrder);
}

// Does nothing for a null child, for the node itself or for a child that already has a parent; to
// move a child, remove it from its old parent first.
void Node::addChild(Node* child, int localZOrder) {
    if (!child || child->parent_ || child == this) return;
    insertChild(child, localZOrder);
    // Under a node that is not running, the child enters later, when this node's onEnter() walks
    // down. During a transition the second call is likewise left to onEnterTransitionDidFinish().
    if (running_) {
        child->onEnter();
        if (!director().isInTransition()) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int localZOrder) {
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival();
    children_.push_back(child);
    childrenDirty_ = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Erasing keeps the order of the rest, so no new sort is needed. The list's reference is not
    // dropped here but passes to detachChild().
    children_.erase(it);
    detachChild(child, cleanup);
}

// Expects the child to be out of children_ already. The callbacks run while parent_ is still set,
// so getScene() works inside them, and the release comes last because it may delete the child.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// Emptying the list first lets callbacks change children_ without disturbing this loop. A child
// added by such a callback lands in the new list and stays.
void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> old;
    old.swap(children_);
    for (Node* child : old) detachChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// The list is sorted before the search, so with duplicate tags the first in drawing order wins,
// not the first added.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->name_ == name) return child;
    return nullptr;
}

// Returns the live list, so adding or removing a child while iterating over it invalidates the
// iterators.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Orders by z, then by stamp: nodes with (z, stamp) of (0, 5), (0, 7) and (-1, 9) come out as
    // 9, 5, 7.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// Climbs to the root, which may be this node itself. A root that is not a Scene makes the cast
// yield nullptr, as in a detached subtree.
Scene* Node::getScene() const {
    const Node* top = this;
    while (top->parent_) top = top->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

AffineTransform Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        // Clockwise rotation on a y-up screen is a negative mathematical angle.
        float radians = -rotation_ * std::numbers::pi_v<float> / 180.f;
        float cosR = std::cos(radians), sinR = std::sin(radians);
        Vec2 anchorInPoints(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
        AffineTransform m;
        m.a = cosR * scaleX_;
        m.b = sinR * scaleX_;
        m.c = -sinR * scaleY_;
        m.d = cosR * scaleY_;
        // Shifts the scaled and rotated content so that the anchor lands on position_. With size
        // 100 by 50, anchor (0.5, 0.5), scale 2, no rotation and position (10, 20), the anchor is
        // (50, 25) and the offset (10 - 100, 20 - 50) = (-90, -30).
        m.tx = position_.x - (m.a * anchorInPoints.x + m.c * anchorInPoints.y);
        m.ty = position_.y - (m.b * anchorInPoints.x + m.d * anchorInPoints.y);
        localTransform_ = m;
        transformDirty_ = false;
    }
    return localTransform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform m = getNodeToParentTransform();
    // Each parent goes on the left because its transform applies after the child's. The root's own
    // transform is included.
    for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
    return m;
}

// Covers this node's content size only; children reaching outside it do not enlarge the box.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == physicsBody_) return;
    RefPtr<PhysicsBody> keep(body);  // its other node may hold the only reference
    // A body belongs to one node at a time, so the previous owner lets go first. That nested call
    // passes nullptr and returns after detaching.
    if (body && body->getNode()) body->getNode()->setPhysicsBody(nullptr);
    if (physicsBody_) {
        physicsBody_->leaveWorld();
        physicsBody_->setNode(nullptr);
        physicsBody_->release();
    }
    physicsBody_ = body;
    if (!body) return;
    body->retain();
    body->setNode(this);
    // A node that is not running leaves this step to onEnter().
    if (running_) enterPhysicsWorld();
}

void Node::enterPhysicsWorld() {
    Scene* scene = getScene();
    if (PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr) world->addBody(physicsBody_);
}

// running_ is set before the children are walked. A child added by a callback is not in the
// snapshot, but addChild() sees the flag and enters it at once.
void Node::onEnter() {
    running_ = true;
    resume();
    if (physicsBody_) enterPhysicsWorld();
    // Children may add or remove siblings in their callbacks: walk a retained snapshot.
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot)
        if (child->parent_ == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

// Actions and schedules are paused, not removed, so a node taken out without clean-up carries on
// when it enters again. With running_ already false, a child added during the walk is not entered.
void Node::onExit() {
    pause();
    running_ = false;
    if (physicsBody_) physicsBody_->leaveWorld();
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot)
        if (child->parent_ == this) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    director().getEventDispatcher().removeEventListenersForTarget(this);
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    // There is no parent check here: a child detached during the walk is still cleaned up, and the
    // snapshot keeps it alive until then.
    for (auto& child : snapshot) child->cleanup();
}

Action* Node::runAction(Action* action) {
    // Outside a running scene the action is added paused and waits for the resume() in onEnter().
    if (action) director().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    director().getActionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    director().getActionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    director().getActionManager().removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    director().getActionManager().removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return director().getActionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return director().getActionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    director().getScheduler().scheduleUpdate(
        this, [this](float dt) { update(dt); }, !running_);
}
void Node::unscheduleUpdate() {
    director().getScheduler().unscheduleUpdate(this);
}
void Node::update(float) {}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    schedule(std::move(fn), interval, Scheduler::kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    director().getScheduler().schedule(std::move(fn), this, interval, repeat, delay, !running_, key);
}

// A repeat count of 0 means a single call, so the interval of 0 never comes into play.
void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    schedule(std::move(fn), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    director().getScheduler().unschedule(key, this);
}
void Node::unscheduleAllCallbacks() {
    director().getScheduler().unscheduleAllForTarget(this, false);
}
bool Node::isScheduled(const std::string& key) const {
    return director().getScheduler().isScheduled(key, this);
}

void Node::pause() {
    paused_ = true;
    director().getActionManager().pauseTarget(this);
    director().getScheduler().pauseTarget(this);
    director().getEventDispatcher().pauseEventListenersForTarget(this, true);
}

// onEnter() calls this, so a pause() made before the node enters does not last.
void Node::resume() {
    paused_ = false;
    director().getActionManager().resumeTarget(this);
    director().getScheduler().resumeTarget(this);
    director().getEventDispatcher().pauseEventListenersForTarget(this, false);
}

DrawContext Node::contextUnder(const DrawContext& parent) const {
    DrawContext context;
    context.transform = parent.transform * getNodeToParentTransform();
    context.color = Color4B(color_, opacity_);
    return context;
}

void Node::visit(Renderer& renderer, const DrawContext& parent) {
    // An invisible node hides its whole subtree.
    if (!visible_) return;
    DrawContext self = contextUnder(parent);
    // The context's colour is what this node draws with; children get the cascaded part only.
    Color4B inherited = parent.color;
    // Replaces the node's own colour from contextUnder() with the product. Opacity 128 under an
    // inherited 128 draws at 64; children then inherit 64 if opacity cascades, otherwise 128, as
    // if this node were not between.
    self.color =
        Color4B(multiply(color_, {inherited.r, inherited.g, inherited.b}), multiply(opacity_, inherited.a));
    DrawContext forChildren{self.transform,
                            Color4B(cascadeColor_ ? Color3B{self.color.r, self.color.g, self.color.b}
                                                  : Color3B{inherited.r, inherited.g, inherited.b},
                                    cascadeOpacity_ ? self.color.a : inherited.a)};
    const auto& children = getChildren();
    // Drawing never changes the children: actions and callbacks run before the frame is drawn.
    size_t i = 0;
    // The list is sorted, so the negative z-orders form its front part. With -1, 0 and 3, the
    // first child is drawn, then this node over it, then the other two on top.
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i)
        children[i]->visit(renderer, forChildren);
    draw(renderer, self);
    for (; i < children.size(); ++i) children[i]->visit(renderer, forChildren);
}

void Node::draw(Renderer&, const DrawContext&) {}

}  // namespace engine
