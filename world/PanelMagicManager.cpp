/*
 * Hides lock covers by spell number, and closes the page panel by reversing what MagicPage did
 * when it opened it.
 */
#include "world/PanelMagicManager.h"

using namespace engine;

void PanelMagicManager::OnlockSpell(int32_t whatsSpell) {
    // The sign is tested before the cast, as -1 would become a huge size_t. With three covers,
    // numbers 0 to 2 pass.
    if (whatsSpell < 0 || size_t(whatsSpell) >= locks.size()) return;
    if (SceneObject* cover = locks[size_t(whatsSpell)].get()) cover->setActive(false);
}

void PanelMagicManager::offPage() {
    if (cameraController) cameraController->setEnabled(true);
    if (page) page->setActive(false);
    if (iElementsFade) iElementsFade->FadeOn();
}

void PanelMagicManager::reflect(TypeBuilder<PanelMagicManager>& t) {
    t.field("locks", &PanelMagicManager::locks);
    t.field("iElementsFade", &PanelMagicManager::iElementsFade);
    t.field("cameraController", &PanelMagicManager::cameraController);
    t.field("page", &PanelMagicManager::page);
    t.op("OnlockSpell", &PanelMagicManager::OnlockSpell);
    t.op("offPage", &PanelMagicManager::offPage);
}

REGISTER_COMPONENT(PanelMagicManager)
