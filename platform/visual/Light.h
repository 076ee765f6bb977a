#pragma once
// A point, directional or spot light with a colour. Directional and spot lights shine along their
// object's forward (+Z). Drawn by the renderer; headless runs keep its state.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

namespace engine {

class Light : public Component {
public:
    enum class Kind { Point, Directional, Spot };
    Kind kind = Kind::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;         // metres; point and spot lights fade to nothing there
    float spotAngle = 60;     // full opening of a spot light's cone, degrees

    static void reflect(TypeBuilder<Light>& t);
};

template <>
struct EnumNames<Light::Kind> {
    static constexpr std::pair<Light::Kind, const char*> names[] = {
        {Light::Kind::Point, "point"}, {Light::Kind::Directional, "directional"}, {Light::Kind::Spot, "spot"}};
};

}  // namespace engine
