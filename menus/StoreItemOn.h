#pragma once
// A cosmetic model that the player may wear (a hat, the glasses, a wand): when it first runs it
// hides itself unless the game was started wearing it. Only an exact "false" hides it, so a scene
// started without the menu shows every cosmetic. The default wand instead stays exactly while no
// other wand is worn.
#include "platform/reflect/Registry.h"

#include <string>

class StoreItemOn : public engine::Component {
public:
    std::string key;     // the worn-cosmetic flag this model shows ("hat1", "glasses", "wand2", ...)
    bool isDef = false;  // the default wand

    void onStart() override;

    static void reflect(engine::TypeBuilder<StoreItemOn>& t);
};
