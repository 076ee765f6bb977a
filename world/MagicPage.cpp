/*
 * Unlocks one spell by either of two paths, both ending with the page removed: at creation when
 * the stored flag is already set, or at the player's touch, which sets that flag.
 */
#include "world/MagicPage.h"

#include "game/PrefsKeys.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsSystem.h"

using namespace engine;

void MagicPage::onCreate() {
    if (prefs(world()).getString(whatsSpellPP) != prefs_values::flagTrue) return;
    if (magicManager) magicManager->OnlockSpell(whatsSpell);
    world().remove(&object());
}

void MagicPage::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (magicManager) magicManager->OnlockSpell(whatsSpell);
    prefs(world()).setString(whatsSpellPP, prefs_values::flagTrue);
    // PanelMagicManager::offPage gives the look and controls back through its own references, so
    // both components must point at the same controller, fader and panel.
    if (cameraController) cameraController->setEnabled(false);
    if (page) page->setActive(true);
    if (iElementsFade) iElementsFade->FadeHide();
    world().remove(&object());
}

void MagicPage::reflect(TypeBuilder<MagicPage>& t) {
    t.field("magicManager", &MagicPage::magicManager);
    t.field("whatsSpell", &MagicPage::whatsSpell);
    t.field("whatsSpellPP", &MagicPage::whatsSpellPP);
    t.field("iElementsFade", &MagicPage::iElementsFade);
    t.field("cameraController", &MagicPage::cameraController);
    t.field("page", &MagicPage::page);
}

REGISTER_COMPONENT(MagicPage)
