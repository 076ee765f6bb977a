#pragma once
// The mimic's body: an invisible point that moves through the level (by Movement or by the chase's
// navigation) while groups of strands are planted on the ground ahead of it and withdraw behind it.
// Mimic decides where and when a group is planted and keeps the pool of strand objects, which grows
// to the largest number alive at once and never shrinks; the most recently recycled is reused first.
//
// Counts are in strands: a group is partsPerLeg strands planted together at one foot point.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <vector>

class Mimic : public engine::Component {
public:
    // An object with Leg, LineRenderer, ProceduralMesh, MeshRenderer and CylinderMesh.
    engine::TemplateRef legPrefab;
    // Held to these at reset, so that the products below fit and the strands stay countable.
    static constexpr int kMaxGroups = 64, kMaxPartsPerLeg = 32;
    int numberOfLegs = 5;  // groups [Limit: 0..kMaxGroups]
    int partsPerLeg = 4;   // strands per group [Limit: 0..kMaxPartsPerLeg]
    int maxLegs = 0;       // numberOfLegs × partsPerLeg, set at reset
    int legCount = 0;      // strands alive, kept by the strands
    int deployedLegs = 0;  // strands grown past 0.9, kept by the strands
    int minimumAnchoredLegs = 2;  // [Limit: 0..kMaxGroups]
    int minimumAnchoredParts = 0;  // partsPerLeg × minimumAnchoredLegs, set at reset
    float minLegLifetime = 5, maxLegLifetime = 15;  // seconds
    engine::Vec3 legPlacerOrigin{0};
    float newLegRadius = 3;     // units
    float minLegDistance = 4.5f;  // units
    float maxLegDistance = 6.3f;  // units; newLegRadius × 2.1 at reset
    int legResolution = 40;
    float minGrowCoef = 4.5f, maxGrowCoef = 6.5f;  // per second
    float newLegCooldown = 0.3f;  // seconds
    bool canCreateLeg = true;
    std::vector<engine::Ref<engine::SceneObject>> availableLegPool;
    engine::Vec3 velocity{0};  // units per second, written by Movement

    void ResetMimic();
    engine::Routine NewLegCooldown();
    void RequestLeg(engine::Vec3 footPosition, int legResolution, float maxLegDistance, float growCoef,
                    Mimic* myMimic, float lifeTime);
    void RecycleLeg(engine::SceneObject* leg);

    // Planting steps 4 to 7 for a point c of the unit disc: where a foot would go before the ground
    // ray. Pure, so that the placement rules can be checked one by one.
    engine::Vec3 candidateFoot(engine::Vec3 bodyPosition, engine::Vec2 c) const;

    void onStart() override;
    void onFrame() override;

    static void reflect(engine::TypeBuilder<Mimic>& t);

private:
    void plant();
    void startNewLegCooldown() { startRoutine(NewLegCooldown()); }
};
