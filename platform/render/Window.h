#pragma once
// The game's window and its OpenGL ES 3.0 context (SDL). Under SDL_VIDEODRIVER=offscreen it
// renders with no display at all (Mesa's software renderer), which is how tests take pictures.
#include <memory>
#include <string>

namespace engine {

struct WindowOptions {
    std::string title = "Game";
    int width = 1280;  // window size in screen points
    int height = 720;
    bool resizable = true;
    bool vsync = false;  // the game paces itself to its frame-rate target
};

class Window {
public:
    // Null, with the reason in error, when no window or context can be had.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The size of what is drawn, in pixels (larger than the window size on high-density screens).
    int pixelWidth() const;
    int pixelHeight() const;
    // The window's id in SDL's events.
    uint32_t id() const;
    void swap();
    // "OpenGL ES 3.2 Mesa ... (llvmpipe)" and the like.
    std::string describeContext() const;

    // Whether a window could be opened here at all: false, with a one-line reason, on a machine
    // with no display and no offscreen driver asked for.
    static bool displayAvailable(std::string& reason);

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
