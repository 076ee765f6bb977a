#pragma once
// A low place under furniture: the player crouches on the way in and stands up on the way out.
// Going in unseen also hides them (unless the invisibility potion lies in this level, where the
// potion alone decides), shows the "HideAnim" overlay and takes the spell button and panel away;
// coming out unseen undoes that. What happens while the friend watches is only the crouch, so a
// player who crawled in unseen and comes out under his eyes stays hidden, as the friend never
// noticed them go in.
//
// With no friend left in the level (he is gone for the ending), nobody can be watching: the
// volume then behaves as it does when the friend does not see the player.
#include "friend/EnemyAIController.h"

#include "platform/reflect/Registry.h"

class TriggerCrouch : public engine::Component {
public:
    engine::Ref<EnemyAIController> enemyAI;              // creation: the one on the object tagged "AI"
    engine::Ref<engine::SceneObject> magicButtonCanvas;  // at each use: "MagicButtonCanvas"
    engine::Ref<engine::SceneObject> magicPanelCanvas;   // at each use: "PanelMagicCanvas", if present

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerLeave(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<TriggerCrouch>& t);

private:
    bool friendSeesPlayer() const;
    bool hidingCounts() const;
    void crouchToggle(engine::Collider& other);
};
