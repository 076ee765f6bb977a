#pragma once
// Keys, the raw movement axes, the mouse and touches, as the game sees them in a frame. Back ends
// (the window's device back end, the scripted one of tests and scenarios) push events; events
// pushed between frames take effect together at the start of the next frame, so "went down this
// frame" means the same thing in every component and physics step of that frame. An event that
// would undo a change made in the same frame (a key pressed and released before the frame saw it)
// waits for the following frame, so a quick tap is never lost.
#include "platform/core/World.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right,
    Space, Return, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// "E", "Space", "Escape", "Shift" (the left one), "Up", "1", ...; Key::None when unknown.
Key keyFromName(std::string_view name);
std::string_view keyName(Key k);

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    Vec2 position{0};       // pixels, origin at the bottom left of the screen
    Vec2 deltaPosition{0};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
    enum class Kind { KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, TouchDown, TouchMove, TouchUp };
    Kind kind = Kind::KeyDown;
    Key key = Key::None;
    int id = 0;  // touch id
    Vec2 position{0};
};

class Input : public WorldSystem {
public:
    explicit Input(World& world) : world_(world) {}
    // After everything else at the end of a frame, so a frame nobody asked still uses its events.
    int order() const override { return 1000; }
    void endOfFrame() override;
    void sceneCleared() override {}

    // Back ends. These functions are the scripted back end of tests and scenarios as they stand;
    // the device back end translates window events into the same calls.
    void push(const InputEvent& e) { queue_.push_back(e); }
    void pressKey(Key k) { push({InputEvent::Kind::KeyDown, k, 0, {}}); }
    void releaseKey(Key k) { push({InputEvent::Kind::KeyUp, k, 0, {}}); }
    void moveMouse(Vec2 p) { push({InputEvent::Kind::MouseMove, Key::None, 0, p}); }
    void pressMouse() { push({InputEvent::Kind::MouseDown, Key::None, 0, {}}); }
    void releaseMouse() { push({InputEvent::Kind::MouseUp, Key::None, 0, {}}); }
    void touchDown(int id, Vec2 p) { push({InputEvent::Kind::TouchDown, Key::None, id, p}); }
    void touchMove(int id, Vec2 p) { push({InputEvent::Kind::TouchMove, Key::None, id, p}); }
    void touchUp(int id, Vec2 p) { push({InputEvent::Kind::TouchUp, Key::None, id, p}); }
    // Down in the next frame, up in the one after.
    void tapKey(Key k) {
        pressKey(k);
        releaseKey(k);
    }
    // Scripted axes replace the keyboard's values of both axes until cleared.
    void setScriptedAxes(float horizontal, float vertical);
    void clearScriptedAxes();

    // The game's view.
    bool keyDown(Key k);  // went down this frame
    bool key(Key k);      // held
    bool keyUp(Key k);    // went up this frame
    // "Horizontal" (A/D, Left/Right) and "Vertical" (S/W, Down/Up): -1, 0 or 1 from the keys, or
    // the scripted value; 0 for any other name.
    float axisRaw(std::string_view name);
    Vec2 mousePosition();
    bool mouseButtonDown();
    bool mouseButton();
    bool mouseButtonUp();
    // Current touches, in the order they began; an ended touch is listed in the frame it ended.
    const std::vector<Touch>& touches();
    int touchCount() { return int(touches().size()); }

private:
    void catchUp();
    bool apply(const InputEvent& e);  // false: wait for the next frame

    World& world_;
    std::deque<InputEvent> queue_;
    uint64_t appliedFrame_ = ~0ull;
    bool held_[int(Key::Count)] = {};
    bool down_[int(Key::Count)] = {};
    bool up_[int(Key::Count)] = {};
    Vec2 mouse_{0};
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
    std::vector<Touch> touches_;
    std::optional<Vec2> scriptedAxes_;
};

// The world's input (created on first use).
inline Input& input(World& w) { return w.system<Input>(); }

}  // namespace engine
