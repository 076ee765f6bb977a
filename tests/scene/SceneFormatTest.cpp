// The canonical writer of scene and template files.
#include "platform/scene/Content.h"
#include "platform/scene/SceneFormat.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {

// A file that cannot be opened comes back as an empty string, not as an error, so the caller sees
// a text mismatch.
std::string slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process id keeps test programs running side by side apart, but a second call in one process
// overwrites the first file. The unnamed stream closes at the end of its statement, so the text is
// on disk before the path is returned.
std::string scratchFile(const std::string& text) {
    std::string file =
        (std::filesystem::temp_directory_path() / ("scene-format-test-" + std::to_string(getpid()) + ".json")).string();
    std::ofstream(file) << text;
    return file;
}

}  // namespace

TEST(SceneFormat, DropsDefaultsOrdersKeysAndFoldsShortValues) {
    Json doc = Json::parse(R"({
      "objects": [
        { "scale": [1, 1, 1], "name": "Wall", "static": true, "tag": "Untagged", "active": true,
          "position": [0.0, 1.5, 1.1999999999999993], "rotation": [0, 0, 0], "layer": 0,
          "components": [ { "type": "MeshRenderer", "shape": "box", "color": "#3a2c22" },
                          { "type": "BoxCollider", "enabled": true } ] },
        { "template": "templates/door.json", "name": "D", "position": [0, 0, 0], "active": true,
          "overrides": { "": { "Object": { "scale": [1, 1, 1] } } } }
      ],
      "// note": "kept"
    })");
    // The match is exact, down to the final newline. Wall loses its unit scale, "Untagged", zero
    // rotation and layer, the box shape and the enabled flags; the instance keeps even a zero
    // position.
    EXPECT_EQ(formatScene(doc), R"({
  "// note": "kept",
  "objects": [
    {
      "name": "Wall",
      "static": true,
      "position": [0, 1.5, 1.2],
      "components": [{ "type": "MeshRenderer", "color": "#3a2c22" }, { "type": "BoxCollider" }]
    },
    {
      "template": "templates/door.json",
      "name": "D",
      "active": true,
      "position": [0, 0, 0],
      "overrides": { "": { "Object": { "scale": [1, 1, 1] } } }
    }
  ]
}
)") << "an instance's header and its overrides replace the template's values, so they stay";
}

TEST(SceneFormat, TheLevelAndItsTemplatesAreAlreadyCanonical) {
    std::vector<std::filesystem::path> paths = {contentDir() + "/scenes/Act1NewHouse.json"};
    // The iterator does not descend into subfolders, so each one is named here.
    for (const char* folder : {"templates", "templates/areas", "templates/props"})
        for (auto& e : std::filesystem::directory_iterator(contentDir() + "/" + folder))
            if (e.path().extension() == ".json") paths.push_back(e.path());
    int files = 0;
    {
        for (auto& path : paths) {
            std::string text = slurp(path.string());
            std::string once = formatScene(Json::parse(text));
            // Checked apart from the next line to tell an unstable writer from a file that merely
            // needs formatting.
            EXPECT_EQ(once, formatScene(Json::parse(once))) << path << ": formatting twice changes it";
            EXPECT_EQ(text, once) << path << ": run game --format-scene on it";
            ++files;
        }
    }
    // Keeps the test from passing on next to no files.
    EXPECT_GT(files, 3);
}

TEST(SceneFormat, ABadFileIsNamedInOneLineAndLeftAsItWas) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The first text breaks off during parsing; the second parses but fails on a nested component,
    // reported by its path of object names.
    for (const Case& c : {Case{R"({"objects": [ {"name": "A",)", "bad JSON"},
                          Case{R"({"objects": [{"name": "A", "children": [{"name": "B",
                                 "components": [{"type": "Ligth"}]}]}]})",
                               "object A/B: unknown component type 'Ligth'"}}) {
        std::string file = scratchFile(c.text);
        std::string error;
        EXPECT_FALSE(formatSceneFile(file, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(slurp(file), c.text);
        std::filesystem::remove(file);
    }
}
