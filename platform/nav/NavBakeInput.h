#pragma once
// Internal to platform/nav: what every back end checks before it bakes.
#include "platform/nav/NavMesh.h"

#include <string>

namespace engine::nav {
// "" when the geometry and settings can be baked, else what is wrong.
std::string checkBakeInput(const NavGeometry& geometry, const NavBakeSettings& settings);
}  // namespace engine::nav
