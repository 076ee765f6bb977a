#pragma once
// Draws the world's UI components through a UiBatch (internal to the renderer).
#include "platform/core/World.h"
#include "platform/render/UiBatch.h"

#include <vector>

namespace engine {

class Canvas;
class Dropdown;

class UiPainter {
public:
    void paint(World& world, UiBatch& batch, int width, int height);

private:
    // Kept for their storage: a steady frame paints without allocating.
    std::vector<Canvas*> canvases_;
    std::vector<Dropdown*> dropdowns_;
};

}  // namespace engine
