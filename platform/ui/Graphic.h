#pragma once
// What images and labels share: a colour (its alpha is the opacity; below 0 draws as nothing) and
// whether the element receives touches. An element that receives touches and lies under a
// pointer is what pointer routing hits, however transparent it is.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // receives touches
};

}  // namespace engine
