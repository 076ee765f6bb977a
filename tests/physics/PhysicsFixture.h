/*
 * Gives each test a new world, since gtest constructs the fixture again for every test. The
 * helpers return plain pointers for the test to adjust, and time moves only when steps() or the
 * world itself is stepped.
 */
#pragma once
// A headless world with helpers to build boxes, spheres, triggers and movers in code.
#include "platform/core/World.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"

#include <gtest/gtest.h>

struct PhysicsTest : ::testing::Test {
    engine::World world{1};

    // The position is the box's centre and the size its full extent: a box at z 5 with size 1
    // starts at 4.5.
    engine::SceneObject* box(const char* name, engine::Vec3 pos, engine::Vec3 size, int layer = 0) {
        auto* o = world.createObject(name);
        o->transform().setPosition(pos);
        o->setLayer(layer);
        o->add<engine::BoxCollider>()->size = size;
        return o;
    }
    // The box is 1 thick, so its centre sits 0.5 under the wanted top. floor() spans y -1 to 0 and
    // 20 units each way.
    engine::SceneObject* floor(float top = 0) { return box("Floor", {0, top - 0.5f, 0}, {40, 1, 40}); }
    engine::SceneObject* trigger(const char* name, engine::Vec3 pos, engine::Vec3 size) {
        auto* o = world.createObject(name);
        o->transform().setPosition(pos);
        auto* c = o->add<engine::BoxCollider>();
        c->size = size;
        c->isTrigger = true;
        return o;
    }
    engine::PhysicsBody* body(engine::SceneObject* o, float mass = 1) {
        auto* b = o->add<engine::PhysicsBody>();
        b->mass = mass;
        return b;
    }
    // The position is the middle of the shape, so with the default height of 2 a mover at y 1 has
    // its feet at 0.
    engine::CharacterMover* mover(engine::Vec3 pos, float height = 2, float radius = 0.5f) {
        auto* o = world.createObject("Mover");
        o->transform().setPosition(pos);
        auto* m = o->add<engine::CharacterMover>();
        m->height = height;
        m->radius = radius;
        return m;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(engine::Time::kFixedStep);
    }
};
