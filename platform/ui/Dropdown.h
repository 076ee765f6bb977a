#pragma once
// A drop-down list: a tap opens the list of options under it (each as tall as the drop-down),
// a tap on an option chooses it and closes the list, a tap anywhere else closes it. The caption
// label shows the chosen option.
#include "platform/reflect/Registry.h"
#include "platform/ui/Label.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCall.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine {

class Dropdown : public Component, public PointerHandler {
public:
    std::vector<std::string> options;
    bool interactable = true;
    Ref<Label> captionText;
    std::vector<UiCall> onValueChanged;

    // The chosen option's index (0 with no options).
    int value() const { return options.empty() ? value_ : std::min(value_, int(options.size()) - 1); }
    // Clamped to the options; the calls run when it changes.
    void setValue(int v, bool notify = true);

    bool expanded() const { return expanded_; }
    void show();
    void hide() { expanded_ = false; }
    // The screen rectangle of option i of the open list.
    UiRect itemScreenRect(int i) const;
    // The option of the open list at a screen point, or -1.
    int itemAt(Vec2 screen) const;

    void onCreate() override { refreshCaption(); }
    void onDisable() override { hide(); }
    void onPointerClick(const PointerEvent& e) override;

    static void reflect(TypeBuilder<Dropdown>& t);

private:
    void refreshCaption();
    int value_ = 0;
    bool expanded_ = false;
};

}  // namespace engine
