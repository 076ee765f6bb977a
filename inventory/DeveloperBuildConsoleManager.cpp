/*
 * Changes the player's progress directly, past the checks of normal play. The counter shortcuts
 * write into the assigned Raycast and then refresh its text themselves, since setting the number
 * alone leaves the old one on screen.
 */
#include "inventory/DeveloperBuildConsoleManager.h"

#include "interaction/Raycast.h"
#include "inventory/Item.h"

using namespace engine;

void DeveloperBuildConsoleManager::allItemsGoToPlayer() {
    // The items are gathered first and moved in a second pass, where each reference is tested
    // again, so one that has gone in the meantime is skipped. Clearing drops the result of the
    // previous call.
    items.clear();
    for (SceneObject* o : world().findAllByTag("Item")) items.emplace_back(o);
    for (auto& o : items)
        if (o)
            if (auto* worldItem = o->get<Item>()) worldItem->toPlayer();
}

void DeveloperBuildConsoleManager::getStrengh() {
    if (strenghIcon) strenghIcon->setActive(true);
}

void DeveloperBuildConsoleManager::getAllMagicBalls() {
    if (!raycast) return;
    raycast->ChangeLight();
    raycast->buttonsCounter = 5;
    if (raycast->textBS) raycast->textBS->text = counterText(raycast->buttonsCounter);
}

void DeveloperBuildConsoleManager::getAllButtons() {
    if (!raycast) return;
    // The count is set, not added to: 7 balls become 5, which is still enough for the test in
    // Raycast::Use.
    raycast->mgsCaunter = 5;
    if (raycast->txtMBS) raycast->txtMBS->text = counterText(raycast->mgsCaunter);
}

void DeveloperBuildConsoleManager::reflect(TypeBuilder<DeveloperBuildConsoleManager>& t) {
    t.field("strenghIcon", &DeveloperBuildConsoleManager::strenghIcon);
    t.field("raycast", &DeveloperBuildConsoleManager::raycast);
    t.field("items", &DeveloperBuildConsoleManager::items);
    t.op("allItemsGoToPlayer", &DeveloperBuildConsoleManager::allItemsGoToPlayer);
    t.op("getStrengh", &DeveloperBuildConsoleManager::getStrengh);
    t.op("getAllMagicBalls", &DeveloperBuildConsoleManager::getAllMagicBalls);
    t.op("getAllButtons", &DeveloperBuildConsoleManager::getAllButtons);
}

REGISTER_COMPONENT(DeveloperBuildConsoleManager)
