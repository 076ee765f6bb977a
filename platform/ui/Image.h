#pragma once
// A picture of the user interface: a sprite by name (a file under content/sprites, or "" for a
// plain rectangle of its colour), a colour that tints it, and a fill amount that shows only the
// first part of it (left to right) for bars and timers.
#include "platform/reflect/Registry.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace engine {

class Image : public Graphic {
public:
    std::string sprite;
    float fillAmount = 1;  // [0, 1]

    static void reflect(TypeBuilder<Image>& t);
};

}  // namespace engine
