#pragma once
// Shortcut buttons for trying out the level: fetch every item, grant the strength icon, set the
// interaction's counters. The two counter buttons are named after each other's counter (the
// "magic balls" button sets the pressed-buttons counter and the "buttons" one the magic balls);
// scenes bind the buttons by these names, so the names stay as they are.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <vector>

class Raycast;

class DeveloperBuildConsoleManager : public engine::Component {
public:
    engine::Ref<engine::SceneObject> strenghIcon;
    engine::Ref<Raycast> raycast;
    std::vector<engine::Ref<engine::SceneObject>> items;  // found by the last allItemsGoToPlayer

    void allItemsGoToPlayer();
    void getStrengh();
    // Tries to open the basement (only if all five switches are already set) and sets the
    // pressed-buttons counter to 5.
    void getAllMagicBalls();
    // Sets the magic-ball counter to 5: enough for the healing ball.
    void getAllButtons();

    static void reflect(engine::TypeBuilder<DeveloperBuildConsoleManager>& t);
};
