#pragma once
// A magic portal: the light circle lights as the player steps in, 2 s later the screen fades, the
// caption shows and the fire burns, and 2 s after that the player comes out at one of two exits,
// alternating at every use. The friend's navigation stops as the player steps in and resumes only
// when a scene event calls IsOnFALSE or IsOnTRUE, which put him at an exit.
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/ParticleEffect.h"
#include "platform/ui/Label.h"

#include <string>

class PortalTeleport : public engine::Component {
public:
    static constexpr float kLightSeconds = 2.0f;  // light circle, then fade and fire
    static constexpr float kFireSeconds = 2.0f;   // fire, then the exit

    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> friend_;  // "friend" in data: a keyword in C++
    engine::Ref<engine::SceneObject> plPoint, plPoint2;
    bool isOn = false;  // the next exit: plPoint when true, plPoint2 when false
    engine::Ref<engine::ParticleEffect> fireS, lightCircle, portal;
    engine::Ref<engine::ClipPlayer> animator;  // plays "fade"
    engine::Ref<engine::Label> txt;             // the caption
    std::string language;                       // read from the store at creation

    // Delayed steps of a use.
    void ParSysPlay2();
    void Teleport();
    // Release the friend at an exit: plPoint, or plPoint2.
    void IsOnFALSE();
    void IsOnTRUE();

    // The caption in a language, or null for a code outside the six.
    static const char* caption(const std::string& code);

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<PortalTeleport>& t);

private:
    void releaseFriendAt(const engine::Ref<engine::SceneObject>& point);
};
