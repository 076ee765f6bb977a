/*
 * Turns item files into shared definitions. The loader registered at the bottom reads the JSON and
 * passes it to parseItemDefinition, which fills the plain fields and keeps the template only as a
 * path with a resolver; the loader then checks that the template file exists. The first call of
 * itemPrefab resolves the path and caches the result. Errors gain context on their way up, first
 * the field and then the file.
 */
#include "inventory/ItemScriptableObject.h"

#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"

#include <cstdio>
#include <filesystem>

using namespace engine;

namespace {
// A definition holds plain values only; the one template it names is resolved on its own.
struct PlainValues : RefResolver {
    // An object reference reads as null, while a template or asset reference throws, which
    // parseItemDefinition reports under the field's name.
    SceneObject* object(const std::string&) const override { return nullptr; }
    TemplateRef templateFile(const std::string& p) const override { throw DataError("no template here ('" + p + "')"); }
    TemplateRef templateOf(SceneObject&) const override { throw DataError("no object templates here"); }
    std::shared_ptr<const Asset> asset(const std::string& p, const std::string&) const override {
        throw DataError("no assets here ('" + p + "')");
    }
};
}  // namespace

// Const because items are held through pointers to const; the cache and the resolver are mutable
// for that reason.
TemplateRef ItemScriptableObject::itemPrefab() const {
    if (prefab_ || prefabFile_.empty() || !resolve_) return prefab_;
    try {
        prefab_ = resolve_(prefabFile_);
    } catch (const std::exception& e) {
        // The drop that needed it makes no copy; the line says which file to mend.
        std::fprintf(stderr, "item %s: field itemPrefab: %s\n", path.c_str(), e.what());
        // Without a resolver the next call returns null at the first test, so a broken template is
        // tried and reported once, not at every drop.
        resolve_ = nullptr;
    }
    return prefab_;
}

void ItemScriptableObject::setItemPrefabFile(std::string contentPath,
                                             std::function<TemplateRef(const std::string&)> resolve) {
    prefabFile_ = std::move(contentPath);
    resolve_ = std::move(resolve);
    // A template cached from an earlier path must not outlive it, or itemPrefab would go on
    // returning the old one.
    prefab_.reset();
}

// Keys that are absent leave the defaults of the class, so an empty object gives a valid item with
// maxAmount 1.
std::shared_ptr<ItemScriptableObject> parseItemDefinition(const Json& j, const std::string& contentPath,
                                                          std::function<TemplateRef(const std::string&)> resolveTemplate) {
    if (!j.is_object()) throw DataError("an item definition is a JSON object, got " + jsonKind(j));
    auto item = std::make_shared<ItemScriptableObject>();
    item->path = contentPath;
    // "items/Key.json" gives the name "Key"; the itemName field does not affect it.
    item->name = std::filesystem::path(contentPath).stem().string();

    // Used only for the hint in the unknown-field error. A new field needs an entry here and its
    // own branch below.
    static const std::vector<std::string> known = {"itemName", "nameInHand", "nameInHandL", "maxAmount",
                                                   "itemPrefab", "itemType", "isStaceble", "icon"};
    const PlainValues noRefs;
    for (auto& [key, value] : j.items()) {
        try {
            if (key == "itemName") FieldCodec<std::string>::read(item->itemName, value, noRefs);
            else if (key == "nameInHand") FieldCodec<std::string>::read(item->nameInHand, value, noRefs);
            else if (key == "nameInHandL") FieldCodec<std::string>::read(item->nameInHandL, value, noRefs);
            else if (key == "maxAmount") FieldCodec<int32_t>::read(item->maxAmount, value, noRefs);
            else if (key == "itemType") FieldCodec<ItemType>::read(item->itemType, value, noRefs);
            else if (key == "isStaceble") FieldCodec<bool>::read(item->isStaceble, value, noRefs);
            else if (key == "icon") FieldCodec<std::string>::read(item->icon, value, noRefs);
            else if (key == "itemPrefab") {
                // Null means the same as leaving the key out: the path stays empty and itemPrefab
                // returns null.
                if (value.is_null()) continue;
                // The order matters: the key may be looked up only once the value is known to be
                // an object that contains it. The size test rejects extra keys beside "template".
                if (!value.is_object() || !value.contains("template") || !value["template"].is_string() || value.size() != 1)
                    throw DataError("expected {\"template\": \"templates/....json\"} or null, got " + value.dump());
                item->setItemPrefabFile(value["template"].get<std::string>(), resolveTemplate);
            } else {
                throw DataError("unknown field" + didYouMean(key, known));
            }
        } catch (const DataError& e) {
            throw DataError("field '" + key + "': " + e.what());
        }
    }
    return item;
}

namespace {

std::shared_ptr<Asset> loadItemFile(const std::string& contentPath, const std::string& filePath) {
    Json j;
    try {
        j = Json::parse(readTextFile(filePath));
    } catch (const Json::parse_error& e) {
        // Only syntax errors are rewrapped here; an exception of another type from reading the
        // file passes through unchanged.
        throw DataError("item " + displayPath(filePath) + ": bad JSON: " + e.what());
    }
    try {
        auto item = parseItemDefinition(j, contentPath, [](const std::string& p) { return templateFile(p); });
        // The template is read when the first copy is made, but a wrong path is caught now.
        if (!item->itemPrefabFile().empty()) {
            std::string file = contentFile(item->itemPrefabFile());
            if (!std::filesystem::is_regular_file(file))
                throw DataError("field 'itemPrefab': no template file " + displayPath(file));
        }
        return item;
    } catch (const DataError& e) {
        throw DataError("item " + displayPath(filePath) + ": " + e.what());
    }
}

// Initialising this constant is what runs the registration; the bool has no other use.
const bool itemKindRegistered = [] {
    registerAssetKind(ItemScriptableObject::kKind, loadItemFile);
    return true;
}();

}  // namespace
