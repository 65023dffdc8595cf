#pragma once
// The root of a screen's node tree.

#include <memory>

#include "engine/Node.h"

namespace engine {

class PhysicsWorld;

/// A scene spans the visible window; the Director runs one at a time.
class Scene : public Node {
  public:
    /// A new empty scene the size of the window.
    static Scene* create();
    /// A new empty scene with its own physics world, which the Director steps while the scene runs.
    static Scene* createWithPhysics();
    ~Scene() override;

    /// The scene's physics world (owned by the scene), or nullptr for a scene made without one.
    PhysicsWorld* getPhysicsWorld() const { return physicsWorld_.get(); }

  protected:
    Scene();

  private:
    std::unique_ptr<PhysicsWorld> physicsWorld_;
};

}  // namespace engine
