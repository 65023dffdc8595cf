#pragma once
// A headless engine with an empty running scene, for engine tests.

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(driver.createView());
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }

    engine::HeadlessDriver driver{540, 960};
    engine::Scene* scene = nullptr;
};
