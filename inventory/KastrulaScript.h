#pragma once
// The pot's volume: fruit thrown or dropped into it is consumed and shown in the pot, two apples,
// one banana and two cherries at most. The stove then needs all five shown.
#include "inventory/ItemScriptableObject.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class KastrulaScript : public engine::Component {
public:
    ItemRef apple, banana, kar;
    engine::Ref<engine::SceneObject> apple1, apple2, bananaa, cherry1, cherry2;  // inactive at start

    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<KastrulaScript>& t);
};
