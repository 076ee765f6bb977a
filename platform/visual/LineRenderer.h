#pragma once
// A line through world-space points with a width that follows a curve along its length. Drawn as
// a strip when nothing else (such as a tube mesh) shows it.
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/reflect/Registry.h"

#include <vector>

namespace engine {

class LineRenderer : public Component {
public:
    std::vector<Vec3> points;
    // Width in units at a position along the line, 0 at its start and 1 at its end.
    Curve widthCurve = Curve::constant(0.1f);
    // Scales the curve for drawing the line itself (a tube built from it reads the curve alone).
    float widthMultiplier = 1;
    Color color{1, 1, 1, 1};

    void setPositions(std::vector<Vec3> p) { points = std::move(p); }
    size_t positionCount() const { return points.size(); }
    // widthCurve at t, times widthMultiplier.
    float widthAt(float t) const;

    static void reflect(TypeBuilder<LineRenderer>& t);
};

}  // namespace engine
