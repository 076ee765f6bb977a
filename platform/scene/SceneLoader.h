#pragma once
// Scene files, template files and asset files: the JSON format of docs/scene-format.md.
//
// Loading builds every object first, then sets every field (so a reference may name an object
// that comes later in the file), and only then runs the hooks (onCreate, onEnable) in creation
// order. A file that cannot be used is refused whole: one line names the file, the object path
// and the field, and nothing of it stays in the world.
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

#include <memory>
#include <string>

namespace engine {

// Replaces the world's objects with the scene in filePath (a file on disk). On failure the world
// is left empty, *error gets one line ("scene content/scenes/x.json: object A/B: ...") and false
// comes back. Never throws for bad data.
bool loadScene(World& world, const std::string& filePath, std::string* error);

// A template file of the content folder ("templates/door.json"), read and checked once per run:
// the same path gives the same template. Throws DataError for a bad path, file or content.
TemplateRef templateFile(const std::string& contentPath);

// A scene object used as a template. Each copy takes the object's state at the time of copying,
// written out through the registry and read back: references inside the object's subtree point
// to the copy's own objects, references outside stay where they were. Copies of a removed object
// are refused (instantiate gives null).
TemplateRef objectTemplate(SceneObject& object);

// An asset file of the content folder, loaded once per path by the loader of its kind: two
// references to the same path are the same object. Throws DataError.
std::shared_ptr<const Asset> loadAsset(const std::string& contentPath, const std::string& kind);

// Forgets every template, asset, layer table and document read so far: the next load reads the
// files again. For tools that rewrite content while running (the fuzz targets).
void forgetContent();

// The number of a layer named in content/layers.json. Throws DataError.
int layerNumber(const std::string& name);

// Resolves data written against the running world (scenario values, operation arguments): object
// paths from the world's roots ("a/[2]/b", "#Tag/..."), templates and assets from content.
class ContentRefs : public RefResolver {
public:
    explicit ContentRefs(const World& w) : world_(w) {}
    SceneObject* object(const std::string& path) const override { return world_.findPath(path); }
    TemplateRef templateFile(const std::string& path) const override { return engine::templateFile(path); }
    TemplateRef templateOf(SceneObject& o) const override { return objectTemplate(o); }
    std::shared_ptr<const Asset> asset(const std::string& path, const std::string& kind) const override {
        return loadAsset(path, kind);
    }

private:
    const World& world_;
};

}  // namespace engine
