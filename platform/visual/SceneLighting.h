#pragma once
// Ambient light and distance fog of a part of the scene (the dark house, the snowy garden). With a
// zone size of zero it holds everywhere; otherwise inside the box of that size around its object,
// where it wins over the unzoned one. The renderer uses the one that holds at the camera.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

namespace engine {

class SceneLighting : public Component {
public:
    Color ambient{0.2f, 0.2f, 0.22f, 1};
    bool fog = true;
    Color fogColor{0.05f, 0.05f, 0.06f, 1};
    float fogStart = 10;  // metres from the camera where fog begins
    float fogEnd = 60;    // metres where it hides everything
    Vec3 zoneSize{0};     // metres; zero means everywhere

    bool contains(Vec3 point) const;
    // The lighting that holds at a point, or null.
    static const SceneLighting* at(const World& world, Vec3 point);

    static void reflect(TypeBuilder<SceneLighting>& t);
};

}  // namespace engine
