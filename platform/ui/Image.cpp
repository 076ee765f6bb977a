/*
 * Exposes an image's settings to reflection.
 */
#include "platform/ui/Image.h"

#include <algorithm>

namespace engine {

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite);
    t.field("color", &Image::color);
    // Values written here are clamped, so 1.5 is stored as 1; code that assigns the member
    // directly bypasses this.
    t.property<float>(
        "fillAmount", [](const Image& i) { return i.fillAmount; },
        [](Image& i, float v) { i.fillAmount = std::clamp(v, 0.0f, 1.0f); });
    t.field("raycastTarget", &Image::raycastTarget);
}

REGISTER_COMPONENT(Image)

}  // namespace engine
