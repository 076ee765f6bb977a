#pragma once
// A button: a tap on it (a press and a release over it) makes its calls, in order. It needs a
// Graphic on its object or a child to be hit.
#include "platform/reflect/Registry.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiCall.h"

#include <vector>

namespace engine {

class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    std::vector<UiCall> onClick;

    // What a tap does; also for scripts.
    void click();
    int clicks() const { return clicks_; }  // taps that made their calls

    void onPointerClick(const PointerEvent&) override { click(); }

    static void reflect(TypeBuilder<Button>& t);

private:
    int clicks_ = 0;
};

}  // namespace engine
