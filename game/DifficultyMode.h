#pragma once
// What each of the five difficulties changes, in one table: the nights the player may lose, the
// friend's chase speed, his wait at a shut door and whether the player can push him over.
//
// The flags are read by different tests on purpose: most readers accept only an exact "true"
// (isOn), the hiding spots treat anything but "true" as off (isNotOn, the same test negated, so a
// missing key counts as off), and the invisibility potion stays only on an exact "false" (isOff,
// so a missing key keeps it). Each reader keeps its own test; none of them is a shortcut for
// another.
#include "game/PrefsKeys.h"
#include "platform/prefs/Prefs.h"

#include <array>
#include <optional>
#include <string_view>

namespace difficulty {

struct Mode {
    std::string_view key;             // the flag in the preferences store
    int nights;                       // catches the player may suffer; the last one is the jumpscare
    std::optional<float> chaseSpeed;  // the friend's running speed; empty keeps the scene's value
    float doorWait;                   // seconds the friend waits at a shut door
    bool canPush;                     // the player may push the friend over
};

inline constexpr Mode easy{prefs_keys::easy, 4, 2.0f, 3.0f, true};
inline constexpr Mode normal{prefs_keys::normal, 3, 3.0f, 2.0f, true};
inline constexpr Mode hard{prefs_keys::hard, 2, 4.3f, 1.0f, true};
inline constexpr Mode extreme{prefs_keys::extreme, 1, 8.0f, 0.2f, false};
inline constexpr Mode invisibilityPointion{prefs_keys::invisibilityPointion, 1, std::nullopt, 3.0f, false};

// In the order in which the menu lists them and "first match" readers test them.
inline constexpr std::array<const Mode*, 5> all = {&easy, &normal, &hard, &extreme, &invisibilityPointion};

// The stored flag is exactly "true".
inline bool isOn(const engine::Prefs& store, const Mode& mode) {
    return store.getString(mode.key) == prefs_values::flagTrue;
}
// The stored flag is anything but "true", a missing key included.
inline bool isNotOn(const engine::Prefs& store, const Mode& mode) {
    return store.getString(mode.key) != prefs_values::flagTrue;
}
// The stored flag is exactly "false"; a missing key is not.
inline bool isOff(const engine::Prefs& store, const Mode& mode) {
    return store.getString(mode.key) == prefs_values::flagFalse;
}

// The first mode, in table order, whose flag is exactly "true"; null when none is (a store that
// never saw the menu).
inline const Mode* firstOn(const engine::Prefs& store) {
    for (const Mode* mode : all)
        if (isOn(store, *mode)) return mode;
    return nullptr;
}

}  // namespace difficulty
