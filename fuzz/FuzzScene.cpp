// The scene loader with templates: the input is a scene file, optionally followed by a line
// "//template" and a template file that the scene (or the template itself) may name as
// "fuzz/t.json". A loaded scene runs a few frames, so that templates copied at run time (the
// mimic's strands) are built too.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzContent.h"

#include "app/Session.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/SceneLoader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view scene = input, templ;
    if (auto at = input.find("\n//template\n"); at != std::string_view::npos) {
        scene = input.substr(0, at);
        templ = input.substr(at + 12);
    }
    fuzzcontent::folder();
    engine::forgetContent();
    fuzzcontent::write("t.json", templ);
    std::string file = fuzzcontent::folder() + "/" + fuzzcontent::write("scene.json", scene);
    {
        engine::World world;
        std::string error;
        if (engine::loadScene(world, file, &error))
            runHeadless(world, 3);
        else
            fuzzcheck::message(error);
        world.clear();
    }
    return 0;
}
