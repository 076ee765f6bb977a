#pragma once
// The small worlds several benchmarks measure in: the mimic standing on a floor with its strands
// grown out and held, and a yard of 300 boxes.
#include "mimic/CylinderMesh.h"
#include "mimic/Leg.h"
#include "mimic/Mimic.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/visual/LineRenderer.h"
#include "platform/visual/MeshRenderer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace bench {

using namespace engine;

// A strand as the leg template makes it, with values of the same order.
struct BenchStrand : Template {
    SceneObject* build(World& world, SceneObject* parent) const override {
        SceneObject* o = world.createObject("Leg", parent);
        auto* leg = o->add<Leg>();
        leg->legMinHeight = 1.2f;
        leg->legMaxHeight = 2.4f;
        leg->handleOffsetMinRadius = 0.3f;
        leg->handleOffsetMaxRadius = 0.9f;
        leg->finalFootDistance = 0.6f;
        leg->minDuration = 1e6f;  // nothing lets go while measuring
        leg->minRotSpeed = 40;
        leg->maxRotSpeed = 120;
        leg->minOscillationSpeed = 60;
        leg->maxOscillationSpeed = 180;
        auto* line = o->add<LineRenderer>();
        line->widthCurve = Curve::linear(0, 0.22f, 1, 0.04f);
        o->add<ProceduralMesh>();
        o->add<MeshRenderer>()->shape = MeshRenderer::Shape::Mesh;
        o->add<CylinderMesh>()->verticeCount = 8;
        return o;
    }
    std::string describe() const override { return "strand (bench)"; }
};

// A floor and the mimic standing on it, its strands from BenchStrand.
inline Mimic* addMimicOnAFloor(World& world) {
    {
        auto batch = world.deferCreation();
        SceneObject* floor = world.createObject("Floor");
        floor->transform().setLocalScale(Vec3(60, 0.2f, 60));
        floor->transform().setPosition(Vec3(0, -0.1f, 0));
        floor->add<BoxCollider>();
    }
    auto batch = world.deferCreation();
    SceneObject* o = world.createObject("Mimic");
    o->transform().setPosition(Vec3(0, 0.8f, 0));
    auto* mimic = o->add<Mimic>();
    mimic->legPrefab = std::make_shared<BenchStrand>();
    return mimic;
}

// Planted on `count` strands (a multiple of 4, at most Mimic::kMaxGroups × Mimic::kMaxPartsPerLeg),
// every strand fully grown and held there, every
// buffer warmed: each further frame is a steady one.
struct MimicOnFloor {
    World world{1};
    Mimic* mimic = nullptr;
    std::vector<Leg*> strands;

    explicit MimicOnFloor(int count) {
        mimic = addMimicOnAFloor(world);
        mimic->minLegLifetime = mimic->maxLegLifetime = 1e6f;
        // Groups of four while they fit under the body's group limit, larger groups beyond.
        mimic->partsPerLeg = std::max(4, (count + Mimic::kMaxGroups - 1) / Mimic::kMaxGroups);
        mimic->numberOfLegs = count / mimic->partsPerLeg;
        mimic->newLegCooldown = 0;  // a group a frame: the big bodies grow out in reasonable time
        for (int i = 0; i < 4 * count && mimic->legCount < count; ++i) world.step(1.0f / 60.0f);
        mimic->object().getAllInChildren<Leg>(strands);
        for (Leg* l : strands) {
            l->progression = 1;
            l->growCoef = 0;
        }
        for (int i = 0; i < 10; ++i) world.step(1.0f / 60.0f);
    }
};

// 300 boxes in a 60 x 60 yard: a floor, then rows of crates of a few sizes and heights.
inline void buildBoxYard(World& w) {
    auto batch = w.deferCreation();
    SceneObject* floor = w.createObject("Floor");
    floor->transform().setLocalScale(Vec3(60, 0.2f, 60));
    floor->transform().setPosition(Vec3(0, -0.1f, 0));
    floor->add<BoxCollider>();
    for (int i = 1; i < 300; ++i) {
        SceneObject* box = w.createObject("Box");
        const float x = float(i % 20) * 3 - 28.5f, z = float(i / 20) * 4 - 28;
        box->transform().setPosition(Vec3(x, 0.5f + float(i % 3) * 0.4f, z));
        box->transform().setLocalScale(Vec3(1 + float(i % 4) * 0.3f, 1, 0.6f + float(i % 5) * 0.2f));
        box->add<BoxCollider>();
    }
}

// The view's two targeting rays: the prompt's 3 units and the 500 that clear targets.
inline Vec3 targetingEye() { return {1.5f, 1.6f, -2}; }
inline Vec3 targetingDirection() { return glm::normalize(Vec3(0.3f, -0.1f, 1)); }

}  // namespace bench
