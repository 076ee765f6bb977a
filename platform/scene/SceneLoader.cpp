/*
 * Turns scene, template and asset files into live objects, and copies objects that already exist.
 * A Builder works in two passes: building makes objects and components from JSON and queues the
 * component fields, and resolve then sets them, so a reference may name an object that is written
 * later in the file. A RefResolver chosen for each piece of data decides what its paths mean.
 * Library caches templates, assets and layer tables for the whole run. The queue holds plain
 * pointers, so documents and resolvers must live until resolve has finished.
 */
#include "platform/scene/SceneLoader.h"

#include "platform/physics/Layers.h"
#include "platform/scene/Content.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace engine {

namespace {

// Messages are one line whatever the text they quote.
std::string oneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::replace(s.begin(), s.end(), '\r', ' ');
    return s;
}

// Such keys are skipped by the key checks and the field loops, so a file can carry notes.
bool isComment(const std::string& key) { return key.rfind("//", 0) == 0; }

std::shared_ptr<const Json> parseJson(const std::string& text) {
    try {
        return std::make_shared<const Json>(Json::parse(text));
    } catch (const Json::parse_error& e) {
        // nlohmann prefixes "[json.exception.parse_error.101] "; the rest says where and what.
        std::string what = e.what();
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        throw DataError("bad JSON: " + oneLine(what));
    }
}

// --- the content library: template and asset files, each read once per run --------------------

class FileTemplate;

// Nothing is removed from these maps, so a template or asset file changed on disk after a
// successful load is not read again during the run.
struct Library {
    std::map<std::string, std::shared_ptr<const Json>> docs;  // by file on disk
    std::map<std::string, std::shared_ptr<FileTemplate>> templates;
    std::map<std::string, std::shared_ptr<const Asset>> assets;  // by file and kind
    std::map<std::string, physics::LayerTable> layers;            // by content folder

    static Library& get() {
        static Library lib;
        return lib;
    }

    std::shared_ptr<const Json> doc(const std::string& file) {
        auto it = docs.find(file);
        if (it != docs.end()) return it->second;
        // A file that cannot be read or parsed throws before it is stored, so the next request
        // tries the disk again.
        auto d = parseJson(readTextFile(file));
        docs[file] = d;
        return d;
    }
};

// --- building objects from JSON ----------------------------------------------------------------

// Where the references of a piece of data are resolved.
class BuildRefs : public RefResolver {
public:
    // The engine:: prefix is needed: without it the name would find this member function and call
    // itself without end.
    TemplateRef templateFile(const std::string& path) const override { return engine::templateFile(path); }
    TemplateRef templateOf(SceneObject& o) const override { return objectTemplate(o); }
    std::shared_ptr<const Asset> asset(const std::string& path, const std::string& kind) const override {
        return loadAsset(path, kind);
    }
};

// One segment of a path below an object: a child's name or "[i]".
SceneObject* childBySegment(const SceneObject& o, std::string_view seg) {
    if (auto index = pathIndex(seg)) return o.child(*index);
    return o.findChild(seg);
}

// For "Frame/Handle" the first turn steps to Frame and leaves "Handle", and the second steps to
// Handle. An empty rest gives the starting object, and a null start gives null. "A//B" fails on
// its empty segment, but a slash at the very end goes unnoticed here, which is why TemplateRefs
// tests for it first.
SceneObject* walkBelow(SceneObject* cur, std::string_view rest) {
    while (cur && !rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (seg.empty()) return nullptr;
        cur = childBySegment(*cur, seg);
    }
    return cur;
}

// Depth first, with an object tested before its children, so the first match is the one that comes
// first in the file. Inactive objects count too.
SceneObject* findTagged(SceneObject& o, std::string_view tag) {
    if (o.tag() == tag) return &o;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (SceneObject* f = findTagged(*o.child(i), tag)) return f;
    return nullptr;
}

// A scene's paths start at its root objects ("[i]" counts them; "#Tag" is the first object of
// the scene with that tag).
class SceneRefs : public BuildRefs {
public:
    // Filled by loadScene as each root is finished, so paths can be resolved only once building is
    // over.
    std::vector<SceneObject*> roots;
    SceneObject* object(const std::string& path) const override {
        std::string_view p = path;
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
        // Refuses an empty path, "/Canvas" and "Canvas/".
        if (first.empty() || (slash != std::string_view::npos && rest.empty())) return nullptr;
        SceneObject* start = nullptr;
        if (first[0] == '#') {
            for (SceneObject* r : roots)
                if ((start = findTagged(*r, first.substr(1)))) break;
        } else if (auto index = pathIndex(first)) {
            // An index past the end leaves start null, which walkBelow hands back as "not found".
            if (*index < roots.size()) start = roots[*index];
        } else {
            // Where several roots share a name, the first in file order wins.
            for (SceneObject* r : roots)
                if (r->name() == first) {
                    start = r;
                    break;
                }
        }
        return walkBelow(start, rest);
    }
};

// A template's paths start below its root: "" is the root itself, "Handle" its child. A path
// that starts with "/" names an object of the scene the copy is placed in ("/Canvas/Look"), so a
// prop can reach the level's shared objects without an override on every copy.
class TemplateRefs : public BuildRefs {
public:
    // Null while the template is being built; buildTemplate sets it afterwards, in time for
    // resolve.
    SceneObject* root = nullptr;
    const RefResolver* scene = nullptr;
    SceneObject* object(const std::string& path) const override {
        if (path.empty()) return root;
        // "/Canvas/Look" is passed on as "Canvas/Look". A lone "/" names nothing, and neither does
        // such a path when no scene was set.
        if (path.front() == '/') return scene && path.size() > 1 ? scene->object(path.substr(1)) : nullptr;
        if (path.back() == '/') return nullptr;
        return walkBelow(root, path);
    }
};

// The scene of a copy made at run time is the running world.
class WorldRoots : public BuildRefs {
public:
    explicit WorldRoots(const World& w) : world_(w) {}
    SceneObject* object(const std::string& path) const override { return world_.findPath(path); }

private:
    const World& world_;
};

// A template checked on its own has no scene: its "/" references all name one stand-in object.
class StandInRoots : public BuildRefs {
public:
    explicit StandInRoots(SceneObject* o) : standIn_(o) {}
    SceneObject* object(const std::string&) const override { return standIn_; }

private:
    SceneObject* standIn_;
};

// A copy of a scene object: the written-out state names objects by their world paths, resolved
// before the copy existed; objects of the copied subtree become their copies.
class CopyRefs : public BuildRefs {
public:
    // Two steps lead to the answer: originals, filled before the copy is built, turns a path into
    // the object it named then, and copies, filled between build and resolve, swaps an object
    // inside the copied tree for its copy. An object outside that tree is returned as it is.
    std::map<std::string, Ref<SceneObject>> originals;
    std::map<const SceneObject*, SceneObject*> copies;
    SceneObject* object(const std::string& path) const override {
        auto it = originals.find(path);
        if (it == originals.end()) return nullptr;
        SceneObject* o = it->second.get();
        auto c = copies.find(o);
        return c != copies.end() ? c->second : o;
    }
    // The written form of a copied object template (see ObjectTemplate::describe).
    TemplateRef templateFile(const std::string& path) const override {
        // The prefix is seven characters long, so "object:Room/Lamp" leaves "Room/Lamp". If the
        // lamp belongs to the copied tree, the new template copies the new lamp, not the old one.
        if (path.rfind("object:", 0) == 0) {
            SceneObject* o = object(path.substr(7));
            if (!o) throw DataError("reference to nothing: no object at '" + path.substr(7) + "'");
            return objectTemplate(*o);
        }
        return engine::templateFile(path);
    }
};

// These three lists are what checkKeys accepts: for a plain object, for a template instance, and
// for the "Object" entry of an override.
const std::vector<std::string> kObjectKeys = {"name", "tag", "layer", "active", "static", "position",
                                              "rotation", "scale", "children", "components"};
const std::vector<std::string> kInstanceKeys = {"template", "overrides", "name", "tag", "layer", "active",
                                                "static", "position", "rotation", "scale", "children", "components"};
const std::vector<std::string> kHeaderKeys = {"name", "tag", "layer", "active", "static", "position", "rotation", "scale"};

std::vector<std::string> registeredNames() {
    std::vector<std::string> names;
    for (auto* t : Registry::instance().all()) names.push_back(t->name);
    return names;
}

// Use it in this order: setScene, then build or buildTemplate, then resolve. After an exception a
// builder is not fit for further use, since its queue and template stack are left as they were;
// the callers here let it go out of scope.
class Builder {
public:
    explicit Builder(World& w) : world_(w) {}

    std::string warnLabel;  // starts warnings ("scene content/scenes/x.json: ")
    bool quiet = false;     // a check build: the real build warns

    // Builds one object of a file (and everything below it); its fields wait for resolve().
    // ctx prefixes messages ("object Door: template content/templates/x.json: "); path is the
    // object's path within its file.
    SceneObject* build(const Json& j, SceneObject* parent, const std::string& ctx, const std::string& parentPath,
                       const RefResolver& refs) {
        if (!j.is_object()) throw DataError(ctx + (parentPath.empty() ? "" : "object " + parentPath + ": ") +
                                            "an object must be a JSON object {...}, got " + jsonKind(j));
        if (j.contains("template")) return buildInstance(j, parent, ctx, parentPath, refs);

        std::string name;
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            throw DataError(ctx + (parentPath.empty() ? "" : "object " + parentPath + ": ") +
                            "an object needs a \"name\" (a non-empty string)");
        name = j["name"].get<std::string>();
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::string where = ctx + "object " + path + ": ";
        // Keys are checked before the object is created, so a misspelt key throws without leaving
        // this object behind.
        checkKeys(j, kObjectKeys, where);

        SceneObject* o = world_.createObject(name, parent);
        applyHeader(*o, j, where, refs);
        addComponents(*o, j, where, refs);
        addChildren(*o, j, ctx, path, refs);
        return o;
    }

    // A copy passes skipRefused: a field that refuses the value its own getter wrote is state
    // that only the component sets (a read-only "isPlaying"), so the copy keeps its own.
    void resolve(bool skipRefused = false) {
        // Setting a field may instantiate a template, which builds with a builder of its own.
        for (auto& p : pending_) {
            // The reference is looked up at the moment of use, because a field set earlier in this
            // loop may have removed the component.
            Component* c = p.component.get();
            if (!c) continue;
            try {
                if (auto used = p.field->clampToLimits(*p.value)) {
                    // Loads all the same: one warning, and the nearest value the field allows.
                    if (!quiet)
                        std::fprintf(stderr, "%s%swarning: field %s: %s is outside its limit (%s); used %s\n",
                                     warnLabel.c_str(), p.where.c_str(), p.field->name.c_str(), p.value->dump().c_str(),
                                     p.field->limitText().c_str(), used->dump().c_str());
                    p.field->set(*c, *used, *p.refs);
                } else {
                    p.field->set(*c, *p.value, *p.refs);
                }
            } catch (const DataError& e) {
                if (skipRefused) continue;
                throw DataError(p.where + "field " + p.field->name + ": " + oneLine(e.what()));
            } catch (const Json::exception& e) {
                throw DataError(p.where + "field " + p.field->name + ": " + oneLine(e.what()));
            }
        }
        pending_.clear();
    }

    // Builds a template file's object under parent (with the template's own references).
    SceneObject* buildTemplate(const std::string& contentPath, SceneObject* parent, const std::string& ctx) {
        std::string file;
        try {
            file = contentFile(contentPath);
        } catch (const DataError& e) {
            throw DataError(ctx + "template: " + e.what());
        }
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            throw DataError(ctx + "unknown template file '" + contentPath + "' (no file " + displayPath(file) + ")");
        std::string tctx = ctx + "template " + displayPath(file) + ": ";
        // The stack holds the templates now being built, outermost first. If a.json contains
        // b.json and b.json contains a.json, the second a.json is found here instead of recursing
        // without end. Using one template twice side by side is fine, since it is popped after
        // each build.
        if (std::find(stack_.begin(), stack_.end(), contentPath) != stack_.end())
            throw DataError(tctx + "the template contains itself");
        std::shared_ptr<const Json> doc;
        try {
            doc = Library::get().doc(file);
        } catch (const DataError& e) {
            throw DataError(tctx + e.what());
        }
        // Queued fields point into this document, so the builder holds a share of it until it is
        // destroyed.
        keep_.push_back(doc);
        if (doc->is_object() && doc->contains("template"))
            throw DataError(tctx + "a template file describes one object, not another template");
        auto refs = std::make_unique<TemplateRefs>();
        // Moving the unique_ptr into resolvers_ does not move the object it owns, so raw stays
        // valid, even when the vector grows.
        TemplateRefs* raw = refs.get();
        raw->scene = scene_;
        resolvers_.push_back(std::move(refs));
        stack_.push_back(contentPath);
        // Fields inside the template are queued with the template's own resolver, so their paths
        // start at this copy's root and not at the file that places it.
        SceneObject* root = build(*doc, parent, tctx, "", *raw);
        stack_.pop_back();
        raw->root = root;
        return root;
    }

    void keep(std::shared_ptr<const Json> doc) { keep_.push_back(std::move(doc)); }
    // Where the templates' "/" references look (the scene file's roots, or the running world).
    void setScene(const RefResolver* scene) { scene_ = scene; }
    void own(std::unique_ptr<RefResolver> r) { resolvers_.push_back(std::move(r)); }

private:
    // One field waiting to be set. The field, value and refs pointers own nothing: value points
    // into a kept document or, for an object copy, into the JSON local to ObjectTemplate::build,
    // which outlives the builder.
    struct Pending {
        Ref<Component> component;
        const FieldInfo* field;
        const Json* value;
        const RefResolver* refs;
        std::string where;  // "…object A/B: component T: "
    };

    // Throws on the first key that is neither allowed nor a comment, so a typing error is reported
    // instead of being silently ignored.
    void checkKeys(const Json& j, const std::vector<std::string>& allowed, const std::string& where) {
        for (auto& [key, value] : j.items()) {
            if (isComment(key) || std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
            throw DataError(where + "unknown key '" + key + "'" + didYouMean(key, allowed));
        }
    }

    // Decodes one header value and puts the object and key in front of a DataError's message.
    template <class T>
    T read(const Json& j, const char* key, const std::string& where, const RefResolver& refs) {
        T v{};
        try {
            FieldCodec<T>::read(v, j, refs);
        } catch (const DataError& e) {
            throw DataError(where + key + ": " + e.what());
        }
        return v;
    }

    // Touches just the keys that are present. On a new object the rest keep their creation
    // defaults; on an instance or an override target they keep what the template gave them. Header
    // values are set at once and do not wait for resolve.
    void applyHeader(SceneObject& o, const Json& j, const std::string& where, const RefResolver& refs) {
        if (j.contains("name")) {
            auto name = read<std::string>(j["name"], "name", where, refs);
            if (name.empty()) throw DataError(where + "name: an object's name cannot be empty");
            o.setName(std::move(name));
        }
        if (j.contains("tag")) o.setTag(read<std::string>(j["tag"], "tag", where, refs));
        if (j.contains("layer")) o.setLayer(readLayer(j["layer"], where));
        if (j.contains("static")) o.setStatic(read<bool>(j["static"], "static", where, refs));
        if (j.contains("position")) o.transform().setLocalPosition(read<Vec3>(j["position"], "position", where, refs));
        if (j.contains("rotation"))
            o.transform().setLocalEulerAngles(read<Vec3>(j["rotation"], "rotation", where, refs));
        if (j.contains("scale")) o.transform().setLocalScale(read<Vec3>(j["scale"], "scale", where, refs));
        if (j.contains("active")) o.setActive(read<bool>(j["active"], "active", where, refs));
    }

    int readLayer(const Json& j, const std::string& where) {
        // 0 and 31 are accepted, -1 and 32 refused. A number written as 5.0 is not an integer to
        // nlohmann and falls through to the error at the end.
        if (j.is_number_integer()) {
            long long n = j.get<long long>();
            if (n < 0 || n > 31) throw DataError(where + "layer: " + j.dump() + " is not a layer (0 to 31)");
            return int(n);
        }
        if (j.is_string()) {
            try {
                return layerNumber(j.get<std::string>());
            } catch (const DataError& e) {
                throw DataError(where + "layer: " + e.what());
            }
        }
        throw DataError(where + "layer: expected a layer number or name, got " + jsonKind(j));
    }

    void addComponents(SceneObject& o, const Json& j, const std::string& where, const RefResolver& refs) {
        if (!j.contains("components")) return;
        const Json& list = j["components"];
        if (!list.is_array()) throw DataError(where + "components: expected a list, got " + jsonKind(list));
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& cj = list[i];
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                throw DataError(where + "components: item " + std::to_string(i) +
                                " needs a \"type\" naming a component type");
            std::string type = cj["type"].get<std::string>();
            const TypeInfo* info = Registry::instance().find(type);
            if (!info) throw DataError(where + "unknown component type '" + type + "'" + didYouMean(type, registeredNames()));
            if (!info->make) throw DataError(where + "component type '" + type + "' cannot be created on its own");
            std::string cwhere = where + "component " + type + ": ";
            // Check every key before anything is made, so the message names the first bad one.
            std::vector<std::string> names;
            // Gathered for the suggestion in the unknown-field message.
            for (auto& f : info->fields) names.push_back(f.name);
            std::vector<std::pair<const FieldInfo*, const Json*>> fields;
            for (auto& [key, value] : cj.items()) {
                if (key == "type" || isComment(key)) continue;
                const FieldInfo* f = info->field(key);
                if (!f) throw DataError(cwhere + "unknown field '" + key + "'" + didYouMean(key, names));
                fields.emplace_back(f, &value);
            }
            Component* c = o.addComponent(info->make());
            // Values are queued, not set, because the objects they refer to may not exist yet.
            // nlohmann's objects iterate in key order, so fields are queued alphabetically and not
            // as written in the file.
            for (auto& [f, value] : fields) pending_.push_back({c, f, value, &refs, cwhere});
        }
    }

    void addChildren(SceneObject& o, const Json& j, const std::string& ctx, const std::string& path,
                     const RefResolver& refs) {
        if (!j.contains("children")) return;
        const Json& list = j["children"];
        if (!list.is_array())
            throw DataError(ctx + "object " + path + ": children: expected a list, got " + jsonKind(list));
        // The new objects attach themselves through the parent argument, in list order, which is
        // the order that "[i]" segments count.
        for (const Json& child : list) build(child, &o, ctx, path, refs);
    }

    // {"template": "templates/x.json", "name": ..., "overrides": {...}} placed in a file.
    SceneObject* buildInstance(const Json& j, SceneObject* parent, const std::string& ctx, const std::string& parentPath,
                               const RefResolver& refs) {
        std::string where0 = ctx + (parentPath.empty() ? "" : "object " + parentPath + ": ");
        if (!j["template"].is_string())
            throw DataError(where0 + "template: expected a template file path, got " + jsonKind(j["template"]));
        std::string file = j["template"].get<std::string>();
        // The instance's name (its own or the template root's) is known only after the build;
        // messages before then name the template.
        bool named = j.contains("name") && j["name"].is_string();
        std::string path = !named ? parentPath : parentPath.empty() ? j["name"].get<std::string>()
                                                                    : parentPath + "/" + j["name"].get<std::string>();
        std::string where = path.empty() ? ctx : ctx + "object " + path + ": ";
        checkKeys(j, kInstanceKeys, where);
        SceneObject* root = buildTemplate(file, parent, where);
        // Sets the instance's own name if it has one, which is why the path for later messages is
        // worked out again right after.
        applyHeader(*root, j, where, refs);
        path = parentPath.empty() ? root->name() : parentPath + "/" + root->name();
        where = ctx + "object " + path + ": ";
        addComponents(*root, j, where, refs);
        addChildren(*root, j, ctx, path, refs);
        // Applied after the added components and children, so an override can reach those as well
        // as the template's own objects.
        if (j.contains("overrides")) applyOverrides(*root, j["overrides"], where, refs);
        return root;
    }

    // The nesting is path, then type, then field: {"Frame/Handle": {"Door": {"speed": 2}}} sets
    // speed on the Door component of Handle. An empty path means the instance's root. A path, type
    // or field that does not exist is an error, not a request to create it.
    void applyOverrides(SceneObject& root, const Json& overrides, const std::string& where, const RefResolver& refs) {
        if (!overrides.is_object())
            throw DataError(where + "overrides: expected {\"relative/path\": {\"Type\": {field: value}}}, got " +
                            jsonKind(overrides));
        for (auto& [relPath, byType] : overrides.items()) {
            if (isComment(relPath)) continue;
            std::string owhere = where + "overrides '" + relPath + "': ";
            SceneObject* target = relPath.empty() ? &root : walkBelow(&root, relPath);
            if (!target) {
                std::vector<std::string> paths;
                collectPaths(root, "", paths);
                throw DataError(owhere + "no object at that path in the template" + didYouMean(relPath, paths));
            }
            if (!byType.is_object())
                throw DataError(owhere + "expected {\"Type\": {field: value}}, got " + jsonKind(byType));
            for (auto& [type, fields] : byType.items()) {
                if (isComment(type)) continue;
                if (!fields.is_object())
                    throw DataError(owhere + type + ": expected {field: value}, got " + jsonKind(fields));
                // "Object" stands for the header, not for a component. It takes effect at once,
                // unlike component fields, so an object renamed here answers to its new name for
                // the override paths handled after it.
                if (type == "Object") {
                    checkKeys(fields, kHeaderKeys, owhere + "Object: ");
                    applyHeader(*target, fields, owhere + "Object: ", refs);
                    continue;
                }
                const TypeInfo* info = Registry::instance().find(type);
                if (!info)
                    throw DataError(owhere + "unknown component type '" + type + "'" + didYouMean(type, registeredNames()));
                Component* c = componentOfType(*target, type);
                if (!c) throw DataError(owhere + "the object has no " + type + " to override");
                std::vector<std::string> names;
                for (auto& f : info->fields) names.push_back(f.name);
                std::string cwhere = owhere + "component " + type + ": ";
                for (auto& [key, value] : fields.items()) {
                    if (isComment(key)) continue;
                    const FieldInfo* f = info->field(key);
                    if (!f) throw DataError(cwhere + "unknown field '" + key + "'" + didYouMean(key, names));
                    // This entry lands behind the template's own value for the same field, and the
                    // later one stays.
                    pending_.push_back({c, f, &value, &refs, cwhere});
                }
            }
        }
    }

    // Lists the paths below an object, parents first ("Frame", then "Frame/Handle"), to suggest a
    // near match for a mistyped one.
    static void collectPaths(const SceneObject& o, const std::string& prefix, std::vector<std::string>& out) {
        for (size_t i = 0; i < o.childCount(); ++i) {
            std::string p = prefix.empty() ? o.child(i)->name() : prefix + "/" + o.child(i)->name();
            out.push_back(p);
            collectPaths(*o.child(i), p, out);
        }
    }

    World& world_;
    const RefResolver* scene_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<std::string> stack_;  // template files being built, to refuse one that contains itself
    std::vector<std::shared_ptr<const Json>> keep_;
    std::vector<std::unique_ptr<RefResolver>> resolvers_;
};

// A copy that failed halfway must not come alive: deactivated, its hooks never run, and it goes
// at the end of the frame.
void discardPartial(World& world, SceneObject* parent, size_t childrenBefore, size_t rootsBefore) {
    // Counts taken before the build mark where the new objects begin: with three children before
    // and four now, index 3 is the partial copy. They are collected first because removing during
    // the walk could shift the indices.
    std::vector<SceneObject*> doomed;
    if (parent) {
        for (size_t i = childrenBefore; i < parent->childCount(); ++i) doomed.push_back(parent->child(i));
    } else {
        for (size_t i = rootsBefore; i < world.roots().size(); ++i) doomed.push_back(world.roots()[i].get());
    }
    for (SceneObject* o : doomed) {
        o->setActive(false);
        world.remove(o);
    }
}

// A template read from a file. check throws, for use while data is loading; build is called while
// the game runs, so it prints the error, discards the partial copy and returns null, and its
// callers must expect that.
class FileTemplate : public Template {
public:
    explicit FileTemplate(std::string contentPath) : path_(std::move(contentPath)) {}

    SceneObject* build(World& world, SceneObject* parent) const override {
        size_t children = parent ? parent->childCount() : 0, rootsBefore = world.roots().size();
        try {
            Builder b(world);
            // Handed to the builder by address, so it has to stay alive until resolve returns.
            WorldRoots roots(world);
            b.setScene(&roots);
            SceneObject* root = b.buildTemplate(path_, parent, "");
            b.resolve();
            return root;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", oneLine(e.what()).c_str());
            discardPartial(world, parent, children, rootsBefore);
            return nullptr;
        }
    }
    std::string describe() const override { return path_; }

    // Builds the template once into a scratch world so that a bad template is refused when the
    // scene that names it loads, not when the game first copies it.
    void check() {
        // The verdict is kept, so a bad template throws the same message each time it is named.
        // While the check is still running problem_ is empty, and a template whose field names
        // itself passes through here quietly.
        if (checked_) {
            if (!problem_.empty()) throw DataError(problem_);
            return;
        }
        checked_ = true;  // before building: a template that names itself is being checked already
        World scratch;
        // Holds the creation hooks back while the template is tried out. The scratch world is
        // cleared before the batch ends, so the components are gone before their hooks could run.
        auto batch = scratch.deferCreation();
        try {
            Builder b(scratch);
            b.quiet = true;
            StandInRoots standIn(scratch.createObject("scene"));
            b.setScene(&standIn);
            b.buildTemplate(path_, nullptr, "");
            b.resolve();
        } catch (const std::exception& e) {
            problem_ = oneLine(e.what());
        }
        scratch.clear();
        if (!problem_.empty()) throw DataError(problem_);
    }

private:
    std::string path_;
    bool checked_ = false;
    std::string problem_;
};

// --- writing an object out through the registry -------------------------------------------------

Json writeObject(const SceneObject& o) {
    Json j = Json::object();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.activeSelf();
    j["static"] = o.isStatic();
    j["position"] = FieldCodec<Vec3>::write(o.transform().localPosition());
    j["rotation"] = FieldCodec<Vec3>::write(o.transform().localEulerAngles());
    j["scale"] = FieldCodec<Vec3>::write(o.transform().localScale());
    Json comps = Json::array();
    for (auto& c : o.components()) {
        const TypeInfo* info = Registry::instance().of(*c);
        if (!info || !info->make) continue;  // only registered components are data
        Json cj = Json::object();
        cj["type"] = info->name;
        for (auto& f : info->fields) {
            Json v = f.get(*c);
            if (v.is_null() && f.type == "float") continue;  // a non-finite number keeps the default
            cj[f.name] = std::move(v);
        }
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json children = Json::array();
    for (size_t i = 0; i < o.childCount(); ++i) children.push_back(writeObject(*o.child(i)));
    j["children"] = std::move(children);
    return j;
}

// Finds both forms that name an object, {"ref": "A/B"} and {"template": "object:A/B"}, at any
// depth. The set keeps a path used many times from being looked up more than once.
void collectRefPaths(const Json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (j.contains("ref") && j["ref"].is_string()) out.insert(j["ref"].get<std::string>());
        if (j.contains("template") && j["template"].is_string()) {
            std::string t = j["template"].get<std::string>();
            if (t.rfind("object:", 0) == 0) out.insert(t.substr(7));
        }
        for (auto& [k, v] : j.items()) collectRefPaths(v, out);
    } else if (j.is_array()) {
        for (auto& v : j) collectRefPaths(v, out);
    }
}

// Pairs the two trees by child position, which works because writeObject and addChildren keep the
// same order. The double bound stops at the shorter list if the counts differ.
void mapCopies(const SceneObject& original, SceneObject& copy, std::map<const SceneObject*, SceneObject*>& out) {
    out[&original] = &copy;
    for (size_t i = 0; i < original.childCount() && i < copy.childCount(); ++i)
        mapCopies(*original.child(i), *copy.child(i), out);
}

// Copies an object as it is at the moment of copying, not as it was when the template was made.
// source_ lets build notice that the object is gone, and path_ remembers its name for messages
// after that.
class ObjectTemplate : public Template {
public:
    explicit ObjectTemplate(SceneObject& o) : source_(&o), path_(o.path()) {}

    SceneObject* build(World& world, SceneObject* parent) const override {
        SceneObject* src = source_.get();
        if (!src) {
            std::fprintf(stderr, "copy of object '%s': the object has been removed\n", path_.c_str());
            return nullptr;
        }
        size_t children = parent ? parent->childCount() : 0, rootsBefore = world.roots().size();
        try {
            // Everything is written out and every path resolved before the first copy exists,
            // so no path can land on the copy by accident.
            Json doc = writeObject(*src);
            CopyRefs refs;
            std::set<std::string> paths;
            collectRefPaths(doc, paths);
            // Looked up in the source's world, which need not be the one that receives the copy. A
            // path that finds nothing is stored as an empty reference.
            for (auto& p : paths) refs.originals[p] = src->world().findPath(p);
            Builder b(world);
            SceneObject* copy = b.build(doc, parent, "copy of object '" + src->path() + "': ", "", refs);
            // Has to come between build and resolve: the copies must exist, and the fields must
            // not be set yet, or references within the tree would still point at the originals.
            mapCopies(*src, *copy, refs.copies);
            b.resolve(true);
            return copy;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", oneLine(e.what()).c_str());
            discardPartial(world, parent, children, rootsBefore);
            return nullptr;
        }
    }
    // CopyRefs::templateFile reads this form back. The current path is preferred, since the object
    // may have been renamed or moved.
    std::string describe() const override {
        SceneObject* src = source_.get();
        return "object:" + (src ? src->path() : path_);
    }

private:
    Ref<SceneObject> source_;
    std::string path_;
};

}  // namespace

// --- the public surface --------------------------------------------------------------------------

TemplateRef templateFile(const std::string& contentPath) {
    std::string file = contentFile(contentPath);
    auto& lib = Library::get();
    auto it = lib.templates.find(file);
    if (it == lib.templates.end()) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            throw DataError("unknown template file '" + contentPath + "' (no file " + displayPath(file) + ")");
        // Entered in the map before it is checked, so a template that refers to itself finds this
        // entry instead of making another. Nested calls may insert more templates meanwhile;
        // std::map keeps the iterator valid.
        it = lib.templates.emplace(file, std::make_shared<FileTemplate>(contentPath)).first;
    }
    it->second->check();
    return it->second;
}

TemplateRef objectTemplate(SceneObject& object) { return std::make_shared<ObjectTemplate>(object); }

std::shared_ptr<const Asset> loadAsset(const std::string& contentPath, const std::string& kind) {
    std::string file = contentFile(contentPath);
    auto& lib = Library::get();
    // The kind is part of the key, so one file can be loaded as two kinds of asset.
    std::string key = kind + "|" + file;
    if (auto it = lib.assets.find(key); it != lib.assets.end()) return it->second;
    const AssetLoader* loader = findAssetLoader(kind);
    if (!loader) throw DataError("no loader for assets of kind '" + kind + "' ('" + contentPath + "')");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        throw DataError("unknown asset file '" + contentPath + "' (no file " + displayPath(file) + ")");
    std::shared_ptr<Asset> asset;
    try {
        // An exception or a null result leaves nothing in the cache, so the next request runs the
        // loader again.
        asset = (*loader)(contentPath, file);
    } catch (const std::exception& e) {
        throw DataError("asset " + displayPath(file) + ": " + oneLine(e.what()));
    }
    if (!asset) throw DataError("asset " + displayPath(file) + ": the " + kind + " loader gave nothing");
    // Set while the asset is still writable; callers receive it as const and share this one
    // instance.
    asset->path = contentPath;
    lib.assets[key] = asset;
    return asset;
}

int layerNumber(const std::string& name) {
    // The file's format belongs to the physics layers; the scene reads it from its own content folder.
    auto& lib = Library::get();
    // Keyed by content folder, so after setContentDir names a different folder its own layers.json
    // is used.
    auto it = lib.layers.find(contentDir());
    if (it == lib.layers.end()) {
        std::string file = contentFile("layers.json");
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            throw DataError("layer '" + name + "': layer names need " + displayPath(file) + " (write the layer's number)");
        try {
            it = lib.layers.emplace(contentDir(), physics::LayerTable::parse(readTextFile(file))).first;
        } catch (const std::exception& e) {
            throw DataError(displayPath(file) + ": " + oneLine(e.what()));
        }
    }
    int n = it->second.index(name);
    if (n < 0) {
        std::vector<std::string> known;
        // Layers without a name are left out of the suggestions.
        for (auto& k : it->second.names)
            if (!k.empty()) known.push_back(k);
        throw DataError("unknown layer '" + name + "'" + didYouMean(name, known));
    }
    return n;
}

// The world is cleared before the file is even read, so a failed load leaves it empty and not with
// the previous scene. Errors arrive as one line in *error, if error is not null.
bool loadScene(World& world, const std::string& filePath, std::string* error) {
    std::string label = "scene " + displayPath(filePath) + ": ";
    world.clear();
    try {
        // Parsed directly and not through Library, so loading the same scene again picks up
        // changes made to its file.
        auto doc = parseJson(readTextFile(filePath));
        if (!doc->is_object()) throw DataError("a scene file is a JSON object {\"objects\": [...]}");
        for (auto& [key, value] : doc->items())
            if (key != "objects" && !isComment(key))
                throw DataError("unknown key '" + key + "'" + didYouMean(key, {"objects"}));
        if (!doc->contains("objects") || !(*doc)["objects"].is_array())
            throw DataError("a scene needs \"objects\": [...]");
        // Holds the creation hooks back until finish, so no component starts while the scene is
        // half built or its fields are unset.
        auto batch = world.deferCreation();
        try {
            Builder b(world);
            b.warnLabel = label;
            b.keep(doc);
            auto refs = std::make_unique<SceneRefs>();
            SceneRefs& sceneRefs = *refs;
            b.own(std::move(refs));
            b.setScene(&sceneRefs);
            // Roots are added in file order, which gives "[0]" the meaning of the first entry in
            // "objects". The reference handed to build stays good because the builder owns the
            // resolver.
            for (const Json& o : (*doc)["objects"]) sceneRefs.roots.push_back(b.build(o, nullptr, "", "", sceneRefs));
            b.resolve();
        } catch (...) {
            // Cleared while the batch still holds the hooks back: nothing of the file ever ran.
            world.clear();
            throw;
        }
        batch.finish();
        return true;
    } catch (const std::exception& e) {
        world.clear();
        if (error) *error = oneLine(label + e.what());
        return false;
    }
}

}  // namespace engine
