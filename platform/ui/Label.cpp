/*
 * Exposes a label's text, look and touch flag to reflection, with SetText as an operation that
 * replaces the text.
 */
#include "platform/ui/Label.h"

namespace engine {

void Label::reflect(TypeBuilder<Label>& t) {
    t.field("text", &Label::text);
    t.field("color", &Label::color);
    t.field("fontSize", &Label::fontSize);
    t.field("align", &Label::align);
    t.field("raycastTarget", &Label::raycastTarget);
    t.op("SetText", &Label::setText);
}

REGISTER_COMPONENT(Label)

}  // namespace engine
