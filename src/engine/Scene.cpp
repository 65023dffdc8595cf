#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene::Scene() { setContentSize(Director::getInstance()->getVisibleSize()); }

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->autorelease();
    return scene;
}

}  // namespace engine
