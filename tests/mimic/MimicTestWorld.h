#pragma once
// A small headless world for the mimic's tests: a strand template built in code with the values of
// the content template's spirit, and a mimic that can be run or driven by hand.
#include "mimic/CylinderMesh.h"
#include "mimic/Leg.h"
#include "mimic/Mimic.h"
#include "platform/core/World.h"
#include "platform/visual/LineRenderer.h"
#include "platform/visual/MeshRenderer.h"

#include <memory>
#include <vector>

namespace mimic_test {

using namespace engine;

inline void setWidth(LineRenderer& line, float atStart, float atEnd) {
    line.widthMultiplier = 1;
    line.widthCurve = Curve::linear(0, atStart, 1, atEnd);
}

struct StrandTemplate : Template {
    float minDuration = 1;
    SceneObject* build(World& world, SceneObject* parent) const override {
        SceneObject* o = world.createObject("Leg", parent);
        auto* leg = o->add<Leg>();
        leg->legMinHeight = 1;
        leg->legMaxHeight = 2;
        leg->handleOffsetMinRadius = 0.2f;
        leg->handleOffsetMaxRadius = 0.5f;
        leg->finalFootDistance = 0.5f;
        leg->minDuration = minDuration;
        leg->minRotSpeed = 30;
        leg->maxRotSpeed = 90;
        leg->minOscillationSpeed = 60;
        leg->maxOscillationSpeed = 120;
        setWidth(*o->add<LineRenderer>(), 0.3f, 0.05f);
        o->add<ProceduralMesh>();
        o->add<MeshRenderer>()->shape = MeshRenderer::Shape::Mesh;
        o->add<CylinderMesh>()->verticeCount = 8;
        return o;
    }
    std::string describe() const override { return "strand (test)"; }
};

// A mimic at the body point; not running (component disabled, reset by hand) unless asked.
inline Mimic* makeMimic(World& w, Vec3 at, bool running = false) {
    auto batch = w.deferCreation();
    SceneObject* o = w.createObject("Mimic");
    o->setTag("Mimic");
    o->transform().setPosition(at);
    auto* m = o->add<Mimic>();
    m->legPrefab = std::make_shared<StrandTemplate>();
    if (!running) m->setEnabled(false);
    batch.finish();
    if (!running) m->ResetMimic();
    return m;
}

// Every strand object of the mimic, pooled ones included.
inline std::vector<Leg*> strandsOf(const Mimic& m) {
    std::vector<Leg*> out;
    m.object().getAllInChildren<Leg>(out, true);
    return out;
}

inline int activeStrands(const Mimic& m) {
    int n = 0;
    for (Leg* l : strandsOf(m)) n += l->object().activeSelf();
    return n;
}

inline constexpr float kFrame = 1.0f / 60.0f;

}  // namespace mimic_test
