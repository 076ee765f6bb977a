#pragma once
// The summoned mimic's hunt: it stands where the friend placed it for 2 s, then its navigation
// agent follows the player over the mesh every frame, and the agent's motion steers where the body
// plants its legs. Touching the player bursts it: the burst is left behind, the mimic is gone and
// the player suffers the slowing attack. The catch and the passage between house and garden also
// remove it, by its tag "Mimic".
#include "platform/core/Component.h"
#include "platform/nav/NavAgent.h"
#include "platform/reflect/Registry.h"

class MimicAI : public engine::Component {
public:
    static constexpr float kStandTime = 2;  // seconds from creation to the hunt

    engine::Ref<engine::NavAgent> meshAgent;  // disabled in the template
    engine::Ref<engine::SceneObject> player;  // at creation: the object tagged "Player"
    engine::TemplateRef effectDestory;        // the burst left where the mimic vanishes

    void navMeshON();

    void onCreate() override;
    void onFrame() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<MimicAI>& t);

private:
    bool burst_ = false;
};
