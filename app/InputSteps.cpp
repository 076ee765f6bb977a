/*
 * Turns the fields of one "input" step into calls on the world's Input. The kinds are tried in the
 * order key, axes, mouse; the first one present decides, and a field that does not belong to it is
 * then refused. Malformed values throw StepError, while a step with none of the three returns
 * false, so the caller can try other kinds.
 */
#include "app/InputSteps.h"

#include "platform/input/Input.h"

using engine::Json;

namespace {

// unknownKey gives back a message, empty when every key is allowed; that text becomes the error.
void onlyFields(const Json& in, std::initializer_list<const char*> allowed) {
    if (std::string bad = engine::unknownKey(in, {allowed.begin(), allowed.end()}); !bad.empty())
        throw StepError("input: " + bad);
}

// Both ends are allowed: -1 and 1 pass, 1.5 throws. The name is used only in the messages.
float axis(const Json& j, const char* which) {
    if (!j.is_number()) throw StepError(std::string("input: the ") + which + " axis must be a number");
    float v = j.get<float>();
    if (v < -1 || v > 1) throw StepError(std::string("input: the ") + which + " axis must be within [-1, 1]");
    return v;
}

}  // namespace

bool runKeyboardInputStep(ScenarioRun& run, const Json& in) {
    engine::Input& input = engine::input(run.world());
    if (in.contains("key")) {
        onlyFields(in, {"key"});
        if (!in["key"].is_string()) throw StepError("input: \"key\" must be a key name such as \"E\"");
        engine::Key k = engine::keyFromName(in["key"].get<std::string>());
        // Key::None is the answer for a name that is not known, so it is refused here and never
        // tapped.
        if (k == engine::Key::None) throw StepError("input: unknown key " + engine::quotedName(in["key"].get<std::string>()));
        input.tapKey(k);
        return true;
    }
    if (in.contains("axes")) {
        onlyFields(in, {"axes"});
        const Json& a = in["axes"];
        if (!a.is_array() || a.size() != 2) throw StepError("input: \"axes\" must be [horizontal, vertical]");
        // Both values are checked before the call is made, so one bad axis leaves the earlier pair
        // in force.
        input.setScriptedAxes(axis(a[0], "horizontal"), axis(a[1], "vertical"));
        return true;
    }
    if (in.contains("mouse")) {
        onlyFields(in, {"mouse", "button"});
        const Json& m = in["mouse"];
        if (!m.is_array() || m.size() != 2 || !m[0].is_number() || !m[1].is_number())
            throw StepError("input: \"mouse\" must be [x, y] in screen pixels");
        input.moveMouse({m[0].get<float>(), m[1].get<float>()});
        // Without "button" the pointer moves and the button is neither pressed nor released, which
        // lets a drag be written as several steps.
        if (in.contains("button")) {
            if (!in["button"].is_boolean()) throw StepError("input: \"button\" must be true or false");
            if (in["button"].get<bool>())
                input.pressMouse();
            else
                input.releaseMouse();
        }
        return true;
    }
    return false;
}
