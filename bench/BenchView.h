#pragma once
// The start every screen benchmark shares: the game's content scale, a fresh installation's values, the
// libraries loaded ahead and an empty running scene, drawn every frame so that each frame's cost is measured.

#include "app/StartUp.h"
#include "core/SaveData.h"
#include "engine/Director.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"

/// Prepares `driver`'s view (already created) as the game's start does.
inline void startBenchView(engine::HeadlessDriver& driver) {
    auto* director = engine::Director::getInstance();
    director->setContentScaleFactor(1280.f / director->getVisibleSize().width);
    SaveData::initFirstLaunch();
    StartUp::loadLibrariesAhead();
    director->runWithScene(engine::Scene::create());
    driver.drawEveryFrame(true);
}
