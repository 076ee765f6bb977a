#pragma once
// A toggle: a tap flips it. Its `graphic` (the check mark) is active exactly while it is on.
// Toggles that share a non-empty `group` name are exclusive: turning one on turns the others of
// the group off, and a tap on the one that is on leaves it on.
#include "platform/reflect/Registry.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiCall.h"

#include <string>
#include <vector>

namespace engine {

class Toggle : public Component, public PointerHandler {
public:
    bool interactable = true;
    Ref<SceneObject> graphic;
    std::string group;
    std::vector<UiCall> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the value; the calls run only when it changes and `notify` is true.
    void setIsOn(bool on, bool notify = true);

    void onCreate() override { showGraphic(); }
    void onPointerClick(const PointerEvent&) override;

    static void reflect(TypeBuilder<Toggle>& t);

private:
    void showGraphic();
    bool isOn_ = true;
};

}  // namespace engine
