#pragma once
// Draws the world's UI components through a UiBatch (internal to the renderer).
#include "platform/core/World.h"
#include "platform/render/UiBatch.h"

namespace engine {

void paintUi(World& world, UiBatch& batch, int width, int height);

}  // namespace engine
