#pragma once
// The menu's language buttons: each stores its language code, then all six language flags.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <string_view>

class LocalizationManager : public engine::Component {
public:
    void Eng();
    void Ru();
    void Zh();  // the Polish toggle's operation
    void Ind();
    void Ukr();
    void Span();

    static void reflect(engine::TypeBuilder<LocalizationManager>& t);

private:
    void choose(std::string_view code, std::string_view flag);
};
