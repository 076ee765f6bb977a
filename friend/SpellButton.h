#pragma once
// The spell button and spell panel that the low hiding places take away while the player is under
// furniture: a crouched player cannot cast. Both are looked up by name at each use, because the
// panel comes and goes with the spells the player has learned.
#include "platform/core/World.h"

namespace spell_button {

inline constexpr const char* kButtonName = "MagicButtonCanvas";
inline constexpr const char* kPanelName = "PanelMagicCanvas";

// Shows or hides the spell button by enabling its image; returns the button's object (or null).
engine::SceneObject* setShown(engine::World& world, bool shown);
// Deactivates the spell panel if it is there; returns the panel's object (or null).
engine::SceneObject* closePanel(engine::World& world);

}  // namespace spell_button
