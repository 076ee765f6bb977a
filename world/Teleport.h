#pragma once
// The passage between the house and the garden. When the player walks in, it plays a short
// transition (1 s of the transition scene, 1.5 s of fade, 1.5 s until the controls come back, 4 s
// in all), tells the friend which area is now in force, switches the background sound, carries the
// friend to the matching point of the other area and takes away a mimic that was chasing.
//
// Nothing fires before the friend's controller has been created: it sets canGo, because the
// passage must not move a friend whose patrol has not begun.
#include "menus/UIElementsFade.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <memory>

class Teleport : public engine::Component {
public:
    enum class State { Idle, Transition };

    // False when the program starts; nothing sets it false again.
    static inline bool canGo = false;

    static constexpr float kSceneSeconds = 1.0f;     // transition scene, then the fade starts
    static constexpr float kFadeSeconds = 1.5f;      // fade, then the arrival
    static constexpr float kControlsSeconds = 1.5f;  // arrival, then the controls show again

    engine::Ref<engine::SceneObject> cutScane;         // active only during the transition
    engine::Ref<engine::SceneObject> pointToTel;       // the player's destination and facing
    engine::Ref<engine::SceneObject> pointToTelFriend;  // the friend's destination
    engine::Ref<engine::SceneObject> items;            // hidden during the transition
    engine::Ref<UIElementsFade> uiElementsFade;
    engine::Ref<engine::ClipPlayer> fade;  // plays "fadeCutscane"
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> friend_;  // "friend" in data: a keyword in C++
    bool isToGarden = false;
    bool isToHouse = false;  // with both set, the house wins
    engine::Ref<engine::AudioSource> bgMusic;
    std::shared_ptr<const engine::AudioClip> wind;   // the garden's background
    std::shared_ptr<const engine::AudioClip> bgMus;  // the house's background

    // Delayed steps of the passage.
    void tel();
    void telReally();
    void fadeOn();

    State state() const { return inTransition_ ? State::Transition : State::Idle; }

    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<Teleport>& t);

private:
    void playBackground(const std::shared_ptr<const engine::AudioClip>& clip);

    bool inTransition_ = false;
};

template <>
struct engine::EnumNames<Teleport::State> {
    static constexpr std::pair<Teleport::State, const char*> names[] = {
        {Teleport::State::Idle, "Idle"}, {Teleport::State::Transition, "Transition"}};
};
