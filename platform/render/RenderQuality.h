#pragma once
// What the quality level (0 lowest to 5 highest) buys in the renderer: the expensive things only.
// The menu's low-cost performance mode is level 0. Game rules never depend on these.
namespace engine {

struct RenderQuality {
    float resolutionScale = 1;   // of the 3D image; the UI is always drawn at full resolution
    int maxLights = 8;           // lights that shade at once (directional first, then the nearest)
    float fogDistanceScale = 1;  // fog start and end are multiplied by this
    float particleScale = 1;     // of every effect's emission rate
    bool perPixelLighting = true;

    static RenderQuality forLevel(int level);
};

}  // namespace engine
