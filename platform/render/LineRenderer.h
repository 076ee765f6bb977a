#pragma once
// A line through world-space points with a width that follows a curve along its length. Drawn as
// a strip when nothing else (such as a tube mesh) shows it.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <vector>

namespace engine {

class LineRenderer : public Component {
public:
    std::vector<Vec3> points;
    // Width at a position along the line, 0 at its start and 1 at its end.
    std::vector<Vec2> widthKeys{{0, 0.1f}, {1, 0.1f}};
    float widthMultiplier = 1;
    Color color{1, 1, 1, 1};

    void setPositions(std::vector<Vec3> p) { points = std::move(p); }
    size_t positionCount() const { return points.size(); }
    float widthAt(float t) const;

    static void reflect(TypeBuilder<LineRenderer>& t);
};

}  // namespace engine
