#include "platform/render/UiPainter.h"

namespace engine {

void paintUi(World&, UiBatch&, int, int) {}

}  // namespace engine
