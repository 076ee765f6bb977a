#pragma once
// The agent size and voxel grid of a scene's navigation bake, set in the scene's content. The
// first active NavSettings of a scene is used; a scene without one bakes with the defaults.
// Layers named in walkableLayers give the floors and obstacles of the bake (all layers when the
// list is empty); only static, non-trigger colliders count.
#include "platform/core/Component.h"
#include "platform/nav/NavMesh.h"
#include "platform/reflect/Registry.h"

#include <string>
#include <vector>

namespace engine {

class NavSettings : public Component, public NavBakeSettings {
public:
    std::vector<std::string> walkableLayers;

    static void reflect(TypeBuilder<NavSettings>& t);
};

}  // namespace engine
