#pragma once
// Applies, once when the game scene is created, what the main menu stored: the friend's running
// speed and the objects that only the harder difficulties keep, the game music (on the object that
// plays it: silent unless "music" reads "true"), and the low-cost performance mode.
#include "platform/reflect/Registry.h"

#include <vector>

class MainMenuSettingsInGame : public engine::Component {
public:
    engine::Ref<engine::SceneObject> easy;  // kept for the scenes; nothing reads it
    engine::Ref<engine::SceneObject> normal;   // removed on easy
    engine::Ref<engine::SceneObject> hard;     // removed on easy and normal
    engine::Ref<engine::SceneObject> friend_;  // carries EnemyAIController
    std::vector<engine::Ref<engine::SceneObject>> tohideSP;  // hidden in performance mode
    std::vector<engine::Ref<engine::SceneObject>> toOnSP;    // shown in performance mode

    void onCreate() override;

    static void reflect(engine::TypeBuilder<MainMenuSettingsInGame>& t);

private:
    void applyDifficulty();
    void applyMusic();
    void applyPerformanceMode();
};
