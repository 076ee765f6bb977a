#pragma once
// The ritual that ends the level, on the cutscene object (inactive until the healing ball is used
// with five magic balls). The cutscene's own animation calls these operations at its chosen
// moments: balls are placed, five glows go out one by one, the ritual effects start, the window
// bursts and flings a wand out, the picture fades. onPlayerChase hands the level to the
// final-night friend: the view is held on his head for one second, then the player walks again.
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/ParticleEffect.h"

#include <cstdint>
#include <vector>

class UIElementsFade;

class FinalCutScane : public engine::Component {
public:
    static constexpr float kHoldOnFriendSeconds = 1;
    static constexpr float kShardForce = 80;   // along the cutscene's forward
    static constexpr float kWandForce = 500;   // to the cutscene's left

    engine::Ref<engine::ClipPlayer> animation;  // the fade
    engine::Ref<engine::ClipPlayer> mbPut;      // a ball being placed
    std::vector<engine::Ref<engine::ParticleEffect>> particleSystems;  // the five glows, put out in order
    std::vector<engine::Ref<engine::ParticleEffect>> particleSystemsRit;
    std::vector<engine::Ref<engine::SceneObject>> windowsCrash;  // shards, each with a physics body
    engine::Ref<engine::SceneObject> window;
    engine::Ref<engine::SceneObject> wand;      // with a physics body; inactive until the burst
    engine::Ref<engine::SceneObject> windowCr;  // the broken window; inactive until the burst
    engine::Ref<UIElementsFade> uiElementsFade;  // creation: the one on "Canvas_[dont_rename]"
    engine::Ref<engine::SceneObject> player;     // with PlayerController, CameraController, CharacterMover
    engine::Ref<engine::SceneObject> playerCam;  // with RotateToObject
    engine::Ref<engine::SceneObject> friend2;    // the final-night friend, inactive until the chase
    engine::Ref<engine::SceneObject> friendHead;
    engine::Ref<engine::SceneObject> playerPos;
    engine::Ref<engine::SceneObject> friendDoorOpenPoints;  // inactive until the chase
    engine::Ref<engine::SceneObject> cam;                   // the cutscene's camera
    engine::Ref<engine::AudioSource> WindowsCrash, magic, puk;
    int32_t plusB = 0;  // falseParSys calls so far

    void fade();
    void putMB();
    void falseParSys();
    void ritual();
    void crashWindow();
    void WindowsCrashPlay();
    void magicAudioPlay();
    void magicAudioStop();
    void onPlayerChase();
    void rotCamFalse();

    void onCreate() override;

    static void reflect(engine::TypeBuilder<FinalCutScane>& t);
};
