#pragma once
// The device back end of Input: turns the window's SDL events into the engine's own input events
// (keys, mouse, touches), never reading SDL's polled state. Touches are primary; the mouse
// events that SDL makes up from touches are dropped, so a tap counts once. The desktop mouse
// stays the mouse: UI routing treats it as a pointer of its own, so a press and drag works the
// look area and the stick like a finger without also being turned into a touch. Where SDL is
// told to turn the mouse into touches (SDL_MOUSE_TOUCH_EVENTS=1, as for testing touch under
// Xvfb), the mouse's own events are dropped instead, so a press still counts once.
#include "platform/core/World.h"

#include <cstdint>
#include <map>
#include <set>

union SDL_Event;

namespace engine {

class Input;

class SdlInput {
public:
    // Hints that must be set before the window opens (touch and mouse separation).
    static void prepare();

    explicit SdlInput(World& world);

    // Window size in points and drawable size in pixels, to turn SDL's coordinates (points from
    // the top left) into the engine's (pixels from the bottom left).
    void setWindowSize(int pointsW, int pointsH, int pixelsW, int pixelsH);
    // True when the event was input (consumed).
    bool handle(const SDL_Event& event);
    // Lets go of every key, button and finger (focus lost).
    void releaseAll();

private:
    Vec2 fromPoints(float x, float y) const;
    Vec2 fromNormalized(float x, float y) const;
    int fingerId(int64_t sdlFinger, bool create);

    World& world_;
    int pointsW_ = 1, pointsH_ = 1, pixelsW_ = 1, pixelsH_ = 1;
    std::map<int64_t, int> fingers_;  // SDL finger id -> our touch id (lowest free, like a phone's)
    std::map<int, Vec2> fingerPos_;
    std::set<int> heldKeys_;
    bool mouseIsTouch_ = false;
    bool mouseHeld_ = false;
    Vec2 mouse_{0};
};

}  // namespace engine
