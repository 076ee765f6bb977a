#pragma once
// The developer console's panel: hidden when the level starts; only a control of the scene can
// show it again.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class DeveloperBuildConsoleObject : public engine::Component {
public:
    void onStart() override;

    static void reflect(engine::TypeBuilder<DeveloperBuildConsoleObject>&) {}
};
