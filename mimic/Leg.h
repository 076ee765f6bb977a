#pragma once
// One strand of the mimic's legs: a degree-7 Bézier curve from the body to a foot point on the
// ground, which grows out along the curve, writhes while it holds, and withdraws when the body has
// moved on, when something blocks the line to the foot, or when its lifetime is over. Every frame
// it writes its grown part as world-space points into the LineRenderer on its object, which the
// CylinderMesh beside it turns into a tube. Withdrawn strands go back to the mimic's pool.
//
// It relies on its Mimic (legPlacerOrigin, deployedLegs, minimumAnchoredParts, legCount, RecycleLeg)
// and on the physics queries for its foot ray and its obstruction test.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/LineRenderer.h"

#include <vector>

class Mimic;

class Leg : public engine::Component {
public:
    engine::Ref<Mimic> myMimic;
    // True while the strand counts in the mimic's deployedLegs (grown past 0.9).
    bool isDeployed = false;
    engine::Vec3 footPosition{0};
    float maxLegDistance = 0;  // release distance from the mimic's legPlacerOrigin, units
    int legResolution = 0;     // curve samples per unit of growth
    engine::Ref<engine::LineRenderer> legLine;
    int handlesCount = 8;
    float legMinHeight = 0, legMaxHeight = 0;  // the knee's height above the body, units
    float legHeight = 0;
    std::vector<engine::Vec3> handles;
    float handleOffsetMinRadius = 0, handleOffsetMaxRadius = 0;
    // o0 … o5; o5 is drawn and never used.
    std::vector<engine::Vec3> handleOffsets;
    float finalFootDistance = 0;  // the curve's end point from the foot, units
    float growCoef = 0;           // per second
    float growTarget = 1;         // 1 growing or holding, 0 withdrawing
    float progression = 0;        // the grown part of the curve, 0 … 1
    bool isRemoved = false;
    bool canDie = false;
    float minDuration = 0;  // seconds before the strand may let go by distance
    float rotationSpeed = 0;  // degrees per second
    float minRotSpeed = 0, maxRotSpeed = 0;
    float rotationSign = 1;
    float oscillationSpeed = 0;  // degrees per second
    float minOscillationSpeed = 0, maxOscillationSpeed = 0;
    float oscillationProgress = 0;  // degrees, 0 … 360

    void Initialize(engine::Vec3 footPosition, int legResolution, float maxLegDistance, float growCoef,
                    Mimic* myMimic, float lifeTime);
    void Sethandles();
    void RotateHandleOffset();
    // Overwrites curveHandles while it evaluates: pass a copy.
    static engine::Vec3 GetPointOnCurve(std::vector<engine::Vec3>& curveHandles, float t);
    static std::vector<engine::Vec3> GetSamplePoints(std::vector<engine::Vec3> curveHandles, int resolution, float t);
    engine::Routine WaitToDie();
    engine::Routine WaitAndDie(float lifeTime);
    // The routines started by name (animation events, scenarios).
    void startWaitToDie() { startRoutine(WaitToDie()); }
    void startWaitAndDie(float lifeTime) { startRoutine(WaitAndDie(lifeTime)); }

    void onFrame() override;

    // GetSamplePoints into a reused list, with a reused scratch copy of the handles: the same
    // points, without allocating once both have grown to size.
    static void sampleInto(const std::vector<engine::Vec3>& curveHandles, int resolution, float t,
                           std::vector<engine::Vec3>& scratch, std::vector<engine::Vec3>& out);

    static void reflect(engine::TypeBuilder<Leg>& t);

private:
    void step();
    std::vector<engine::Vec3> scratch_;
};
