// Scenario steps that drive the user interface the way a finger does: raw touches, a drag over an
// element, a tap on a button, and a check of a label's text. Touches go through the world's Input
// and pointer routing, exactly as a device's would.
#include "app/Scenario.h"

#include "app/InputSteps.h"

#include "platform/input/Input.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

using engine::Json;
using engine::SceneObject;

namespace {

engine::Vec2 readPoint(const Json& j, const char* what) {
    // The order matters: j[0] and j[1] are read only once j is known to be an array of two.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw StepError(std::string("\"") + what + "\" must be [x, y] in screen pixels");
    return {j[0].get<float>(), j[1].get<float>()};
}

// The middle of an element on the screen, where a finger aiming at it lands.
engine::Vec2 centreOf(ScenarioRun& run, const std::string& path) {
    SceneObject* o = run.world().findPath(path);
    // An object marked for removal counts as missing, even when the lookup still returns it.
    if (!o || o->isRemovalPending()) throw StepError("no object at " + engine::quotedName(path));
    if (!o->activeInScene()) throw StepError(engine::quotedName(path) + " is not active: nothing there to touch");
    auto* rt = o->get<engine::RectTransform>();
    if (!rt) throw StepError(engine::quotedName(path) + " has no RectTransform: it is not an element of the interface");
    engine::UiRect r = rt->screenRect();
    if (r.size == engine::Vec2(0)) throw StepError(engine::quotedName(path) + " is on no canvas, or has no size");
    return r.center();
}

// A finger id that no current touch uses, lowest first.
int freeFinger(engine::Input& in) {
    // With fingers 0 and 2 down this returns 1. Taking an unused id keeps a drag or press from
    // moving or lifting a finger that an earlier "touch" step left down.
    for (int id = 0;; ++id) {
        bool used = false;
        for (auto& t : in.touches()) used |= t.id == id;
        if (!used) return id;
    }
}

// Goes through the session and not straight to the world, so that in a windowed scenario these
// frames are also drawn and the window's events polled.
void frame(ScenarioRun& run) { run.session.runFrames(1); }

// Tries the keyboard forms first, then "touch", then "drag". A malformed step throws StepError; in
// the touch and drag forms that happens before any finger goes down.
void stepInput(ScenarioRun& run, const Json& step) {
    const Json& in = step["input"];
    if (!in.is_object()) throw StepError("\"input\" must be {\"touch\", \"at\", \"phase\"} or {\"drag\", \"on\", \"frames\"}");
    if (runKeyboardInputStep(run, in)) return;
    engine::Input& input = engine::input(run.world());
    // A step holding both "touch" and "drag" is taken as a touch and then refused, since "drag" is
    // not among the keys allowed here.
    if (in.contains("touch")) {
        if (std::string bad = engine::unknownKey(in, {"touch", "at", "phase"}); !bad.empty()) throw StepError("input: " + bad);
        if (!in["touch"].is_number_integer()) throw StepError("input: \"touch\" must be a finger id");
        int id = in["touch"].get<int>();
        // A missing "at" turns into null, which readPoint refuses like any other malformed point.
        engine::Vec2 at = readPoint(in.value("at", Json()), "at");
        std::string phase = in.value("phase", Json("")).is_string() ? in.value("phase", std::string()) : "";
        if (phase == "down")
            input.touchDown(id, at);
        else if (phase == "move")
            input.touchMove(id, at);
        else if (phase == "up")
            input.touchUp(id, at);
        else
            throw StepError("input: \"phase\" must be \"down\", \"move\" or \"up\"");
        // No frame runs for a raw touch, unlike a drag or a press, so a scenario can place several
        // fingers before its next frame.
        return;
    }
    if (in.contains("drag")) {
        if (std::string bad = engine::unknownKey(in, {"drag", "on", "frames"}); !bad.empty()) throw StepError("input: " + bad);
        engine::Vec2 d = readPoint(in["drag"], "drag");
        if (!in.contains("on") || !in["on"].is_string()) throw StepError("input: \"on\" must be the path of an element");
        int frames = 1;
        if (in.contains("frames")) {
            // The lower bound also protects the division by frames in the loop below.
            if (!in["frames"].is_number_integer() || in["frames"].get<int>() < 1 || in["frames"].get<int>() > 100000)
                throw StepError("input: \"frames\" must be a whole number, 1 or more");
            frames = in["frames"].get<int>();
        }
        // Measured once, before the touch: if the element follows the finger, the path of the drag
        // does not shift with it.
        engine::Vec2 start = centreOf(run, in["on"].get<std::string>());
        int id = freeFinger(input);
        input.touchDown(id, start);
        // The touch gets a frame of its own, so the world steps with the finger down at the start
        // point before it moves.
        frame(run);
        // Counting from 1 makes the last move land on the full distance. A drag of [100, 0] over 4
        // frames moves to +25, +50, +75 and +100; with the frames for down and up, the step takes
        // 6.
        for (int i = 1; i <= frames; ++i) {
            input.touchMove(id, start + d * (float(i) / float(frames)));
            frame(run);
        }
        // Lifts at the point of the last move, so the release adds no travel.
        input.touchUp(id, start + d);
        frame(run);
        return;
    }
    throw StepError("input: expected \"touch\", \"drag\", \"key\", \"axes\" or \"mouse\"");
}

// Taps the middle of the element over two frames, one with the finger down and one after it lifts,
// so the next step starts after a frame that followed the release. The touch is aimed at a screen
// point, not handed to the object.
void stepPress(ScenarioRun& run, const Json& step) {
    if (!step["press"].is_string()) throw StepError("\"press\" must be the path of a button");
    engine::Vec2 at = centreOf(run, step["press"].get<std::string>());
    engine::Input& input = engine::input(run.world());
    int id = freeFinger(input);
    input.touchDown(id, at);
    frame(run);
    input.touchUp(id, at);
    frame(run);
}

// A badly written step throws, while a missing object or Label is recorded as a failed
// expectation. The label need not be active for its text to be compared.
void stepExpectText(ScenarioRun& run, const Json& step) {
    if (!step["expect_text"].is_string()) throw StepError("\"expect_text\" must be the path of a label");
    if (!step["equals"].is_string()) throw StepError("\"equals\" must be a string");
    std::string path = step["expect_text"].get<std::string>();
    std::string want = step["equals"].get<std::string>();
    // Both the wanted and the found text are printed as JSON, so quotes and line breaks show up as
    // escapes in the report.
    std::string what = path + " text equals " + Json(want).dump();
    SceneObject* o = run.world().findPath(path);
    if (!o || o->isRemovalPending()) return run.expectation(false, what, "no object at that path");
    auto* label = o->get<engine::Label>();
    if (!label) return run.expectation(false, what, "the object has no Label");
    run.expectation(label->text == want, what, Json(label->text).dump());
}

// Initialising this constant is what registers the steps, so nothing has to call into this code by
// name. The value itself carries no information.
const bool registered = [] {
    addScenarioStep("input", {{}, {}, stepInput});
    addScenarioStep("press", {{}, {}, stepPress});
    addScenarioStep("expect_text", {{"equals"}, {}, stepExpectText});
    return true;
}();

}  // namespace
