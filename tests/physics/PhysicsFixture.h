#pragma once
// A headless engine running an empty scene with a physics world, and helpers to put bodies in it.

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/PhysicsBody.h"
#include "engine/PhysicsWorld.h"
#include "engine/Scene.h"

class PhysicsFixture : public ::testing::Test {
  protected:
    static constexpr float kGravity = -600.f;

    void SetUp() override {
        ASSERT_TRUE(driver.createView());
        scene = engine::Scene::createWithPhysics();
        engine::Director::getInstance()->runWithScene(scene);
        world = scene->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
        world->setGravity({0, kGravity});
    }

    /// A static box node centred at `center` under `parent` (the scene by default).
    engine::Node* addStaticBox(engine::Vec2 center, engine::Size size, engine::Node* parent = nullptr,
                               float friction = 0.5f) {
        engine::Node* node = engine::Node::create();
        node->setContentSize(size);
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(center);
        auto* body = engine::PhysicsBody::createBox(size, {1.f, 0.f, friction});
        body->setDynamic(false);
        node->setPhysicsBody(body);
        (parent ? parent : scene)->addChild(node);
        return node;
    }

    /// A dynamic circle node centred at `center` under `parent` (the scene by default).
    engine::Node* addCircle(engine::Vec2 center, float radius, const engine::PhysicsMaterial& material = {},
                            engine::Node* parent = nullptr) {
        engine::Node* node = engine::Node::create();
        node->setContentSize({2 * radius, 2 * radius});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(center);
        node->setPhysicsBody(engine::PhysicsBody::createCircle(radius, material));
        (parent ? parent : scene)->addChild(node);
        return node;
    }

    /// The node's anchor point in window units.
    static engine::Vec2 worldPosition(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    engine::HeadlessDriver driver{540, 960};
    engine::Scene* scene = nullptr;
    engine::PhysicsWorld* world = nullptr;
};
