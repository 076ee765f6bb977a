#pragma once
// A camera: every enabled camera draws, in order of depth. The main camera is the camera of the
// active object tagged "MainCamera".
#include "platform/core/Component.h"
#include "platform/core/Screen.h"
#include "platform/reflect/Registry.h"

namespace engine {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000;
    float depth = 0;  // higher draws later, on top
    Color background{0.02f, 0.02f, 0.03f, 1};
    // The part of the screen it draws into: x, y, width, height in [0, 1] from the bottom left.
    Vec4 viewport{0, 0, 1, 1};

    // The ray from the camera through a viewport point ((0, 0) bottom left, (1, 1) top right).
    Ray viewportPointToRay(Vec2 viewport, float aspect) const;
    Mat4 projection(float aspect) const;
    Mat4 view() const;

    static Camera* main(const World& world);
    static void reflect(TypeBuilder<Camera>& t);
};

}  // namespace engine
