#pragma once
// A keyframed clip: curves that drive the local position, rotation and scale, the activation and
// the colour or alpha of the animated object and of its children (addressed by a path of child
// names relative to the animated object), and events that call a named operation on the
// components of the animated object at a time of the clip. A clip is an asset file of kind "clip";
// the format is in docs/animation.md.
#include "platform/core/Math.h"
#include "platform/reflect/Registry.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AnimationClip : public Asset {
public:
    static constexpr const char* kKind = "clip";

    enum class Property { Position, Rotation, Scale, Active, Color, Alpha };
    enum class Interpolation { Linear, Step };
    struct Key {
        float time = 0;  // seconds from the clip's start
        Vec4 value{0};   // position, scale and Euler degrees use xyz; activation and alpha use x
    };
    struct Curve {
        std::string path;  // "" is the animated object itself; "Arm/Hand" a descendant
        Property property = Property::Position;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<Key> keys;  // ascending time, at least one
    };
    struct Event {
        float time = 0;
        std::string op;
        Json arg;  // null for an operation without argument
    };

    std::string name;
    float length = 0;  // seconds; a looping clip wraps here, a single one ends here
    bool loop = false;
    std::vector<Curve> curves;
    std::vector<Event> events;  // ascending time; equal times keep their order in the file

    // The value of a curve at a time of the clip (held before the first and after the last key).
    static Vec4 evaluate(const Curve& curve, float time);
    // Applies every curve at the given clip time. Missing targets are skipped: a clip may be shared
    // by objects that lack some of its children.
    void sample(SceneObject& root, float time) const;

    // Builds a clip from its JSON; `where` names the file in messages. Throws DataError. Clips that
    // a file names by path are loaded from contentRoot.
    static std::shared_ptr<AnimationClip> fromJson(const Json& j, const std::string& where);
    // Loads (once per process; later calls share it) the clip at a content path under a root.
    static std::shared_ptr<const AnimationClip> load(const std::string& contentRoot, const std::string& contentPath);
};

// The descendant at a path of child names ("" is root itself); null when there is none.
SceneObject* findRelative(SceneObject& root, std::string_view path);

// Reads a JSON file; throws DataError naming it when it is missing or malformed.
Json readJsonFile(const std::string& filePath, const std::string& contentPath);
// The content root of a file loaded by an asset loader (the file path without the content path).
std::string contentRootOf(const std::string& contentPath, const std::string& filePath);

}  // namespace engine
