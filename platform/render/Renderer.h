#pragma once
// Draws a world into the current OpenGL context: every enabled camera in order of depth (its
// viewport, field of view and far clip), the meshes, lines and particle effects with the lights,
// ambient light and fog that hold at the camera, the debug lines when asked, then the UI canvas
// on top at full resolution. Needs a current context (see Window).
#include "platform/core/World.h"
#include "platform/render/RenderQuality.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct RenderStats {
    int sceneWidth = 0, sceneHeight = 0;  // pixels of the 3D image
    int cameras = 0;
    int meshes = 0;
    int lights = 0;  // lights shading the last camera
    int particles = 0;
    int drawCalls = 0;  // scene and UI
    int64_t triangles = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderQuality quality;
    // Draws what the DebugDraw sink holds (and turns the sink on for the world drawn).
    bool debugDraw = false;

    // realSeconds moves particles; pass the frame's real time.
    void render(World& world, int pixelWidth, int pixelHeight, float realSeconds);
    const RenderStats& stats() const;

    // The drawn image, RGB, top row first (read from the framebuffer before the swap).
    std::vector<uint8_t> readPixels(int width, int height) const;
    // Writes the drawn image as a PNG; false with the reason in error.
    bool writeScreenshot(const std::string& path, int width, int height, std::string& error) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
