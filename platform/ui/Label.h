#pragma once
// A text label of the user interface. Drawn by the renderer; headless runs keep its state.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace engine {

class Label : public Graphic {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 32;  // canvas units
    Align align = Align::Center;

    void setText(const std::string& value) { text = value; }

    static void reflect(TypeBuilder<Label>& t);
};

template <>
struct EnumNames<Label::Align> {
    static constexpr std::pair<Label::Align, const char*> names[] = {
        {Label::Align::Left, "left"}, {Label::Align::Center, "center"}, {Label::Align::Right, "right"}};
};

}  // namespace engine
