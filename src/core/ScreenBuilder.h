#pragma once
// The one way every screen is built: an empty scene holding exactly one layer of the screen's class.

#include "engine/Scene.h"

/// Puts a new T layer into `scene` (by default an empty new scene) when its init() succeeds; the scene stays
/// empty when init() fails.
template <class T>
engine::Scene* buildScreenScene(engine::Scene* scene = engine::Scene::create()) {
    auto* layer = new T();
    if (layer->init()) {
        layer->autorelease();
        scene->addChild(layer);
    } else {
        delete layer;
    }
    return scene;
}
