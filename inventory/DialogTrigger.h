#pragma once
// A dialog spot (tagged "Dialog"): a line in six languages that the Use action shows. It has no
// behaviour of its own; the message line's own fade hides the line again.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <string>

class DialogTrigger : public engine::Component {
public:
    std::string english, russian, polish, indonesian, ukran, spanish;
    float timerDialogOff = 0;  // nothing reads it

    static void reflect(engine::TypeBuilder<DialogTrigger>& t);
};
