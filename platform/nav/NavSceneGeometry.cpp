#include "platform/nav/NavSystem.h"

namespace engine {

// Interim until the colliders land: a scene bakes only from triangles handed to bake().
NavGeometry NavSystem::sceneGeometry() const { return {}; }

}  // namespace engine
