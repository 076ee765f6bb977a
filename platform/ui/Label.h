#pragma once
// A text label of the user interface. Drawn by the renderer; headless runs keep its state.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <string>

namespace engine {

class Label : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 32;

    static void reflect(TypeBuilder<Label>& t);
};

}  // namespace engine
