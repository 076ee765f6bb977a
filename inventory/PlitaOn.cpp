/*
 * Cooks the pot's contents. An interaction checks the ingredients, swaps the pot models and
 * schedules gotowka1, which reveals the result and stops the effects.
 */
#include "inventory/PlitaOn.h"

#include "interaction/Raycast.h"

using namespace engine;

void PlitaOn::onCreate() { raycast = mainCameraRaycast(world()); }

void PlitaOn::onEnteract() {
    if (!kas1 || !kas1->activeSelf()) return;
    // Children 0 to 4 of kas1 must be the ingredient models; if one is missing or hidden, nothing
    // has changed yet.
    for (size_t i = 0; i < 5; ++i) {
        SceneObject* ingredient = kas1->child(i);
        if (!ingredient || !ingredient->activeSelf()) {
            if (raycast) raycast->TextNoFruits();
            return;
        }
    }
    // Hiding the pot also blocks a second start, because the test at the top then returns.
    kas1->setActive(false);
    if (kas1K) kas1K->setActive(true);
    if (raycast) raycast->TextGotowka();
    invoke(&PlitaOn::gotowka1, kCookingSeconds);
    object().setTag("Untagged");
}

void PlitaOn::gotowka1() {
    if (magicIngredient1) magicIngredient1->setActive(true);
    if (particleSystem) particleSystem->stop();
    if (audioSource) audioSource->stop();
    if (kas1Kr) kas1Kr->setTag("Door");
}

void PlitaOn::reflect(TypeBuilder<PlitaOn>& t) {
    t.field("kas1", &PlitaOn::kas1);
    t.field("kas1K", &PlitaOn::kas1K);
    t.field("kas1Kr", &PlitaOn::kas1Kr);
    t.field("magicIngredient1", &PlitaOn::magicIngredient1);
    t.field("raycast", &PlitaOn::raycast);
    t.field("particleSystem", &PlitaOn::particleSystem);
    t.field("audioSource", &PlitaOn::audioSource);
    t.op("onEnteract", &PlitaOn::onEnteract);
    t.op("gotowka1", &PlitaOn::gotowka1);
}

REGISTER_COMPONENT(PlitaOn)
