#pragma once
// The size of the screen (or window) in pixels. Headless runs keep a phone-like landscape size so
// that layout and viewport maths behave as on a device.
namespace engine {

struct Screen {
    int width = 1280;
    int height = 720;
    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
};

}  // namespace engine
