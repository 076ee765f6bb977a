/*
 * Turns a queue of input events into key, mouse and touch state that stays the same for a whole
 * frame. Each query first calls catchUp(), which on its first call in a frame clears the previous
 * frame's changes and feeds queued events to apply(). apply() refuses an event that would hide
 * another change in the same frame, and it then waits at the front of the queue. endOfFrame() does
 * the same catching up for frames in which nobody asked.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

struct KeyEntry {
    Key key;
    std::string_view name;
};

// Built once on first use. The loops rely on the letters, digits and function keys each having
// consecutive values in Key. The names are string literals, so the views handed out stay valid.
const std::vector<KeyEntry>& keyTable() {
    static const std::vector<KeyEntry> table = [] {
        std::vector<KeyEntry> t;
        static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        for (int i = 0; i < 26; ++i) t.push_back({Key(int(Key::A) + i), letters[i]});
        static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        for (int i = 0; i < 10; ++i) t.push_back({Key(int(Key::Num0) + i), digits[i]});
        static const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
        for (int i = 0; i < 12; ++i) t.push_back({Key(int(Key::F1) + i), fkeys[i]});
        t.insert(t.end(), {{Key::Up, "Up"},
                           {Key::Down, "Down"},
                           {Key::Left, "Left"},
                           {Key::Right, "Right"},
                           {Key::Space, "Space"},
                           {Key::Return, "Return"},
                           {Key::Escape, "Escape"},
                           {Key::Tab, "Tab"},
                           {Key::Backspace, "Backspace"},
                           {Key::LeftShift, "LeftShift"},
                           {Key::RightShift, "RightShift"},
                           {Key::LeftControl, "LeftControl"},
                           {Key::RightControl, "RightControl"},
                           {Key::LeftAlt, "LeftAlt"},
                           {Key::RightAlt, "RightAlt"}});
        return t;
    }();
    return table;
}

}  // namespace

// The short forms are accepted on input only: "Esc" gives Key::Escape, which keyName() turns back
// into "Escape". Single lower-case letters count from 'a', so 'd' is Key::A + 3. Unknown names
// give Key::None.
Key keyFromName(std::string_view name) {
    if (name == "Shift") return Key::LeftShift;
    if (name == "Enter") return Key::Return;
    if (name == "Esc") return Key::Escape;
    for (auto& e : keyTable())
        if (e.name == name) return e.key;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return Key(int(Key::A) + (name[0] - 'a'));
    return Key::None;
}

std::string_view keyName(Key k) {
    for (auto& e : keyTable())
        if (e.key == k) return e.name;
    return "None";
}

// Once set, the scripted values replace the keyboard on both axes, even when they are zero, until
// cleared.
void Input::setScriptedAxes(float h, float v) { scriptedAxes_ = Vec2(std::clamp(h, -1.0f, 1.0f), std::clamp(v, -1.0f, 1.0f)); }

void Input::clearScriptedAxes() { scriptedAxes_.reset(); }

// Returns false when the event must wait for the next frame, true when it is used up. Example:
// down, up, down of one key arriving together take three frames, so each change can be seen by a
// query.
bool Input::apply(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    int k = int(e.key);
    bool validKey = e.key > Key::None && e.key < Key::Count;
    switch (e.kind) {
        case Kind::KeyDown:
            // An unusable key is reported as used up; otherwise it would block the queue for good.
            if (!validKey) return true;
            if (up_[k]) return false;
            // Only a change from released to held counts as a press, so repeated down events for a
            // held key add none.
            if (!held_[k]) down_[k] = true;
            held_[k] = true;
            return true;
        case Kind::KeyUp:
            if (!validKey) return true;
            if (down_[k]) return false;
            if (held_[k]) up_[k] = true;
            held_[k] = false;
            return true;
        case Kind::MouseMove: mouse_ = e.position; return true;
        case Kind::MouseDown:
            if (mouseUp_) return false;
            if (!mouseHeld_) mouseDown_ = true;
            mouseHeld_ = true;
            return true;
        case Kind::MouseUp:
            if (mouseDown_) return false;
            if (mouseHeld_) mouseUp_ = true;
            mouseHeld_ = false;
            return true;
        case Kind::TouchDown: {
            auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.id; });
            // A touch with this id that is still going makes the event a duplicate, which is
            // dropped. If it has ended, the new touch waits until catchUp() has removed the old
            // entry.
            if (it != touches_.end()) return it->phase != TouchPhase::Ended ? true : false;
            touches_.push_back({e.id, e.position, {0, 0}, TouchPhase::Began});
            return true;
        }
        case Kind::TouchMove: {
            auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.id; });
            if (it == touches_.end() || it->phase == TouchPhase::Ended) return true;
            // Several moves in one frame add up: from x = 10 to 14 and then 17 gives a delta of 7.
            it->deltaPosition += e.position - it->position;
            it->position = e.position;
            // A touch that moves in its first frame stays Began, so its start is not missed.
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            return true;
        }
        case Kind::TouchUp: {
            auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.id; });
            if (it == touches_.end()) return true;
            // The end waits one frame, so that Began and Ended are both visible.
            if (it->phase == TouchPhase::Began) return false;
            it->deltaPosition += e.position - it->position;
            it->position = e.position;
            it->phase = TouchPhase::Ended;
            return true;
        }
    }
    return true;
}

// The changes of the last frame are cleared before events are applied, because apply() reads them
// to decide what must wait. Held keys and the held mouse button carry over. Events queued after
// the first query of a frame are left for the next one.
void Input::catchUp() {
    uint64_t frame = world_.time().frameCount;
    if (frame == appliedFrame_) return;
    appliedFrame_ = frame;
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    mouseDown_ = mouseUp_ = false;
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
    }
    while (!queue_.empty()) {
        // Stopping at the first refused event keeps the order, so later events wait behind it even
        // if they concern another key.
        if (!apply(queue_.front())) break;
        queue_.pop_front();
    }
}

void Input::endOfFrame() { catchUp(); }

bool Input::keyDown(Key k) {
    catchUp();
    // The range check keeps Key::None and out-of-range values from being used as an array index.
    return k > Key::None && k < Key::Count && down_[int(k)];
}

bool Input::key(Key k) {
    catchUp();
    return k > Key::None && k < Key::Count && held_[int(k)];
}

bool Input::keyUp(Key k) {
    catchUp();
    return k > Key::None && k < Key::Count && up_[int(k)];
}

float Input::axisRaw(std::string_view name) {
    catchUp();
    // Two keys for the same direction count once, and opposite directions cancel out: D with Left
    // gives 0.
    auto pair = [&](Key minus1, Key minus2, Key plus1, Key plus2) {
        float v = 0;
        if (held_[int(plus1)] || held_[int(plus2)]) v += 1;
        if (held_[int(minus1)] || held_[int(minus2)]) v -= 1;
        return v;
    };
    if (name == "Horizontal") return scriptedAxes_ ? scriptedAxes_->x : pair(Key::A, Key::Left, Key::D, Key::Right);
    if (name == "Vertical") return scriptedAxes_ ? scriptedAxes_->y : pair(Key::S, Key::Down, Key::W, Key::Up);
    return 0;
}

Vec2 Input::mousePosition() {
    catchUp();
    return mouse_;
}

bool Input::mouseButtonDown() {
    catchUp();
    return mouseDown_;
}

bool Input::mouseButton() {
    catchUp();
    return mouseHeld_;
}

bool Input::mouseButtonUp() {
    catchUp();
    return mouseUp_;
}

// The list belongs to this object and changes when a later frame catches up, so copy what must
// last longer.
const std::vector<Touch>& Input::touches() {
    catchUp();
    return touches_;
}

}  // namespace engine
