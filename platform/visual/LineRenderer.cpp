/*
 * Scales the width curve's value at a position along the line, and registers the line's data under
 * field names, runtime methods not included.
 */
#include "platform/visual/LineRenderer.h"

namespace engine {

float LineRenderer::widthAt(float t) const { return widthCurve.evaluate(t) * widthMultiplier; }

void LineRenderer::reflect(TypeBuilder<LineRenderer>& t) {
    t.field("points", &LineRenderer::points);
    t.field("widthCurve", &LineRenderer::widthCurve);
    t.field("widthMultiplier", &LineRenderer::widthMultiplier);
    t.field("color", &LineRenderer::color);
}
REGISTER_COMPONENT(LineRenderer)

}  // namespace engine
