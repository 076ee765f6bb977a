// Animation clips and controllers: the input is read as a clip and as a controller, and a
// controller may name the clip "fuzz/clip.json" (the same input) by path.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzContent.h"

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/reflect/JsonText.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string root = fuzzcontent::folder() + "/";
    fuzzcontent::write("clip.json", text);
    try {
        engine::AnimationClip::load(root, "fuzz/clip.json");
    } catch (const engine::DataError& e) {
        fuzzcheck::message(e.what());
    }
    try {
        engine::AnimatorController::fromJson(engine::parseJson(text), "fuzz/controller.json", root);
    } catch (const engine::DataError& e) {
        fuzzcheck::message(e.what());
    }
    return 0;
}
