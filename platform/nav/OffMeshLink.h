#pragma once
// A jump or drop between two places the mesh does not join, baked with the scene's mesh. Each end
// is the position of its object when one is set, else a point in this object's local space; an
// end must lie within twice the agent radius of the mesh (sideways) and within maxClimb of it
// (up or down). Agents cross a link by themselves when their path leads over it. Links that are
// disabled or inactive at the bake are left out; changes after the bake take effect at the next.
#include "platform/core/Component.h"
#include "platform/nav/NavMesh.h"
#include "platform/reflect/Registry.h"

namespace engine {

class OffMeshLink : public Component {
public:
    Ref<SceneObject> start;
    Ref<SceneObject> end;
    Vec3 startPoint{0};
    Vec3 endPoint{0, 0, 1};
    // False: agents cross only from start to end.
    bool bidirectional = true;

    // The link in world space as the bake takes it.
    NavLink link() const;

    static void reflect(TypeBuilder<OffMeshLink>& t);
};

}  // namespace engine
