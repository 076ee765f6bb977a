#pragma once
// A mound of dirt (tagged "Dirt") that the player digs up with the shovel in hand. Once dug it is
// gone (invisible, not collidable, untargetable) and gives up its buried item, if it has one.
#include "inventory/TimedAction.h"

class Dirt : public TimedAction {
public:
    engine::TemplateRef itemInDirtPrefab;
    engine::Ref<engine::SceneObject> itemInDirtSPAWNPOINT;
    bool isItemOutsite = false;  // an item is buried here

    static void reflect(engine::TypeBuilder<Dirt>& t);

protected:
    void complete() override;
};
