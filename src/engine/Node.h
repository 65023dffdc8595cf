#pragma once
// The scene-graph node: geometry, colour, children, lifecycle, and access to actions and schedules.

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class PhysicsBody;
class Renderer;
class Scene;

/// What a node is drawn with: its world transform and its displayed colour and opacity.
struct DrawContext {
    AffineTransform transform;  ///< node space to world (window units)
    Color4B color;              ///< displayed colour with displayed opacity as alpha
};

/// A node of the scene graph. A parent retains its children. Main thread only.
class Node : public Ref {
  public:
    /// A new empty node (autoreleased).
    static Node* create();
    ~Node() override;

    /// Position of the anchor point in the parent's space.
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    /// Anchor point as a fraction of the content size ((0.5, 0.5) is the centre).
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    /// Size of the node's own content in node space.
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }

    /// Uniform scale.
    void setScale(float scale) { setScale(scale, scale); }
    /// Scale per axis.
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    /// The x scale (the uniform scale when both axes agree).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// Rotation in degrees; positive turns clockwise on screen.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    /// Own opacity, 0 to 255.
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    /// Own opacity times the cascaded opacity of the ancestors (as of the last frame or query).
    uint8_t getDisplayedOpacity() const;
    /// Whether this node's opacity multiplies into its children (on by default).
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    /// Own colour (tint); white draws images as they are.
    void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }
    /// Own colour times the cascaded colour of the ancestors.
    Color3B getDisplayedColor() const;
    /// Whether this node's colour multiplies into its children (off by default).
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    /// Drawing order among siblings: lower first; equal values keep the order in which they were set.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    /// Adds a child (retained) with its current z-order.
    void addChild(Node* child);
    /// Adds a child with a z-order.
    void addChild(Node* child, int localZOrder);
    /// Adds a child with a z-order and a tag.
    void addChild(Node* child, int localZOrder, int tag);
    /// Adds a child with a z-order and a name.
    void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes a child; with `cleanup` its actions, schedules and listeners stop too.
    void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with this tag.
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes every child.
    void removeAllChildren(bool cleanup = true);
    /// Removes this node from its parent, with clean-up.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    /// The first child with this tag, or nullptr.
    Node* getChildByTag(int tag) const;
    /// The first child with this name, or nullptr.
    Node* getChildByName(const std::string& name) const;
    /// The children in drawing order.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    /// The scene this node is in, or nullptr.
    Scene* getScene() const;

    /// The node's rectangle in its parent's space (axis-aligned around the transformed content).
    Rect getBoundingBox() const;
    /// Node space to parent space.
    AffineTransform getNodeToParentTransform() const;
    /// Node space to world space.
    AffineTransform getNodeToWorldTransform() const;
    /// World space to node space.
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

    /// Called when the node enters a running scene.
    virtual void onEnter();
    /// Called once the transition into the node's scene has finished (at once when there is none).
    virtual void onEnterTransitionDidFinish();
    /// Called when a transition away from the node's scene starts.
    virtual void onExitTransitionDidStart();
    /// Called when the node leaves the running scene.
    virtual void onExit();
    /// Stops the node's actions, schedules and listeners, and those of its children.
    virtual void cleanup();
    /// True between onEnter() and onExit().
    bool isRunning() const { return running_; }

    /// Runs an action on this node (retained until it ends); returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    /// Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    /// The per-frame update, when scheduled.
    virtual void update(float dt);
    /// Calls `fn` every `interval` seconds (every frame for 0), identified by `key`.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    /// Calls `fn` `repeat` + 1 times, every `interval` seconds after `delay`.
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    /// Calls `fn` once after `delay` seconds.
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    /// Pauses this node's actions, schedules and listeners (not its children's).
    void pause();
    /// Resumes what pause() paused.
    void resume();

    /// Draws the node and its children; containers that clip their children override it.
    virtual void visit(Renderer& renderer, const DrawContext& parent);
    /// Draws the node's own content; the default draws nothing.
    virtual void draw(Renderer& renderer, const DrawContext& context);

    /// Gives the node a body (retained; nullptr removes it); it joins the physics world of the node's scene
    /// while the node is running.
    void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return physicsBody_; }

    /// The node's text, for nodes that show one (labels); empty otherwise.
    virtual std::string getDescriptionText() const { return {}; }

  protected:
    Node();
    /// Called after any change of position, rotation, scale or anchor.
    virtual void onTransformChanged() {}
    /// The context this node draws with under a given parent context.
    DrawContext contextUnder(const DrawContext& parent) const;

  private:
    void insertChild(Node* child, int localZOrder);
    void sortChildrenIfNeeded() const;
    void detachChild(Node* child, bool cleanup);
    void transformChanged();
    void enterPhysicsWorld();

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = false;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = -1;
    std::string name_;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;  // retained
    mutable bool childrenDirty_ = false;
    bool running_ = false;
    bool paused_ = false;
    mutable bool transformDirty_ = true;
    mutable AffineTransform localTransform_;
    PhysicsBody* physicsBody_ = nullptr;  // retained
};

}  // namespace engine
