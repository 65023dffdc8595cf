/*
 * Creates autoreleased scenes sized to the Director's visible area, optionally giving them a
 * physics world.
 */
#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/PhysicsWorld.h"

namespace engine {

Scene::Scene() {
    setContentSize(Director::getInstance()->getVisibleSize());
}

// Defined here because unique_ptr needs the complete PhysicsWorld to delete it.
Scene::~Scene() = default;

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->autorelease();
    return scene;
}

Scene* Scene::createWithPhysics() {
    Scene* scene = create();
    scene->physicsWorld_ = std::make_unique<PhysicsWorld>();
    return scene;
}

}  // namespace engine
