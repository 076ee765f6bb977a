#pragma once
// Developer tools that a player's build must not show (the corner button of the developer
// console): the object is removed when the level loads unless the game was built with the
// engine's checks on, as Debug and sanitizer builds are.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class DebugBuildOnly : public engine::Component {
public:
#ifdef GAME_ASSERTS
    static constexpr bool kDebugBuild = true;
#else
    static constexpr bool kDebugBuild = false;
#endif

    void onCreate() override;

    static void reflect(engine::TypeBuilder<DebugBuildOnly>& t);
};
