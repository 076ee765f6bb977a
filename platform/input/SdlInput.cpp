/*
 * Turns SDL window events into calls on the world's Input queue. Each event passes through handle,
 * which converts its key, point or finger and queues the result. Held keys, the mouse button and
 * live fingers are remembered here, so repeats and unmatched releases are dropped before they
 * reach the queue, and so releaseAll can end whatever is still down. Call prepare before the
 * constructor, which reads the mouse-as-touch hint once, and keep setWindowSize current, because
 * both coordinate conversions depend on it.
 */
#include "platform/input/SdlInput.h"

#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>

namespace engine {
namespace {

// The three ranges work by offset, so Key must list these runs in SDL's order: SDL_SCANCODE_C is A
// + 2 and becomes Key::A + 2, Key::C. Scancodes are physical positions, so a key keeps its place
// on other keyboard layouts.
Key keyOf(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return Key(int(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        // SDL puts 0 after 9 while Key puts Num0 before Num1, so 0 cannot join the digit range.
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        // A phone's Back button does what Escape does on a desktop.
        case SDL_SCANCODE_AC_BACK: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        default: return Key::None;
    }
}

}  // namespace

void SdlInput::prepare() {
    // A touch must not also arrive as a mouse click, and the mouse must not pose as a touch: the
    // UI routes both itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // An environment variable of the same name outranks this call, which is how the constructor
    // can still find the hint on.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

SdlInput::SdlInput(World& world)
    : world_(world), mouseIsTouch_(SDL_GetHintBoolean(SDL_HINT_MOUSE_TOUCH_EVENTS, SDL_FALSE) == SDL_TRUE) {}

// Sizes are kept at 1 or more so that fromPoints never divides by zero.
void SdlInput::setWindowSize(int pw, int ph, int xw, int xh) {
    pointsW_ = std::max(1, pw);
    pointsH_ = std::max(1, ph);
    pixelsW_ = std::max(1, xw);
    pixelsH_ = std::max(1, xh);
}

// With 800x600 points on 1600x1200 pixels the scale is 2, so (100, 50) becomes (200, 1200 - 100) =
// (200, 1100).
Vec2 SdlInput::fromPoints(float x, float y) const {
    float sx = float(pixelsW_) / float(pointsW_), sy = float(pixelsH_) / float(pointsH_);
    return {x * sx, float(pixelsH_) - y * sy};
}

// Finger coordinates run from 0 to 1 with y downwards: y = 0.25 on 1200 pixels gives 900.
Vec2 SdlInput::fromNormalized(float x, float y) const { return {x * float(pixelsW_), (1.0f - y) * float(pixelsH_)}; }

// If fingers 0 and 1 are down and 0 lifts, the next new finger gets 0 while the other keeps 1.
// Without create, an unknown finger gives -1.
int SdlInput::fingerId(int64_t sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& kv) { return kv.second == id; })) ++id;
    fingers_[sdlFinger] = id;
    return id;
}

bool SdlInput::handle(const SDL_Event& e) {
    Input& in = input(world_);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return true;
            Key k = keyOf(e.key.keysym.scancode);
            if (k == Key::None) return true;
            if (e.type == SDL_KEYDOWN) {
                // Escape and Back share Key::Escape: pressing the second while the first is held
                // queues nothing, and the first release lets go.
                if (heldKeys_.insert(int(k)).second) in.pressKey(k);
            } else if (heldKeys_.erase(int(k))) {
                in.releaseKey(k);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || mouseIsTouch_) return true;
            mouse_ = fromPoints(float(e.motion.x), float(e.motion.y));
            in.moveMouse(mouse_);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || mouseIsTouch_ || e.button.button != SDL_BUTTON_LEFT) return true;
            mouse_ = fromPoints(float(e.button.x), float(e.button.y));
            // Queued ahead of the button, so the click's own position comes first even when no
            // motion event preceded it.
            in.moveMouse(mouse_);
            if (e.type == SDL_MOUSEBUTTONDOWN && !mouseHeld_) {
                mouseHeld_ = true;
                in.pressMouse();
            } else if (e.type == SDL_MOUSEBUTTONUP && mouseHeld_) {
                mouseHeld_ = false;
                in.releaseMouse();
            }
            return true;
        case SDL_FINGERDOWN: {
            int id = fingerId(int64_t(e.tfinger.fingerId), true);
            Vec2 p = fromNormalized(e.tfinger.x, e.tfinger.y);
            fingerPos_[id] = p;
            in.touchDown(id, p);
            return true;
        }
        case SDL_FINGERMOTION: {
            int id = fingerId(int64_t(e.tfinger.fingerId), false);
            // A finger still on the glass after releaseAll is unknown here; its moves and lift are
            // ignored until it touches again.
            if (id < 0) return true;
            Vec2 p = fromNormalized(e.tfinger.x, e.tfinger.y);
            fingerPos_[id] = p;
            in.touchMove(id, p);
            return true;
        }
        case SDL_FINGERUP: {
            int id = fingerId(int64_t(e.tfinger.fingerId), false);
            if (id < 0) return true;
            in.touchUp(id, fromNormalized(e.tfinger.x, e.tfinger.y));
            fingers_.erase(int64_t(e.tfinger.fingerId));
            fingerPos_.erase(id);
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
            // Window events are never consumed, so the caller can still act on them, focus loss
            // included.
            return false;
        default: return false;
    }
}

// Each finger ends at its last recorded position, since no event supplies one. Emptying the
// records makes the real releases that arrive later count as unmatched, so nothing is released
// twice.
void SdlInput::releaseAll() {
    Input& in = input(world_);
    for (int k : heldKeys_) in.releaseKey(Key(k));
    heldKeys_.clear();
    if (mouseHeld_) in.releaseMouse();
    mouseHeld_ = false;
    for (auto& [id, p] : fingerPos_) in.touchUp(id, p);
    fingers_.clear();
    fingerPos_.clear();
}

}  // namespace engine
