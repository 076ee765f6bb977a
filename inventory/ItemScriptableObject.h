#pragma once
// The definition of one kind of item: an asset file under content/items/, one per kind. Every
// world item and slot refers to a definition and never copies it, so "the same kind" is "the same
// asset" and is tested by comparing the pointers. Fields name it as {"asset": "items/Key.json"};
// the file holds the fields below by name, each optional:
//
//   { "itemName": "Key", "nameInHand": "KeyHand", "nameInHandL": "KeyHandL", "maxAmount": 1,
//     "itemPrefab": {"template": "templates/items/Key.json"}, "itemType": "Default",
//     "isStaceble": false }
#include "platform/core/World.h"
#include "platform/reflect/Asset.h"
#include "platform/reflect/Registry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

enum class ItemType { Unknown = 0, Default = 1 };

template <>
struct engine::EnumNames<ItemType> {
    static constexpr std::pair<ItemType, const char*> names[] = {{ItemType::Unknown, "Unknown"},
                                                                  {ItemType::Default, "Default"}};
};

class ItemScriptableObject : public engine::Asset {
public:
    static constexpr const char* kKind = "item";

    // The asset's own name (its file name without the extension): the look targeting offers the
    // cut button for the definition named "Apple".
    std::string name;

    std::string itemName;     // display name; nothing reads it
    std::string nameInHand;   // exact object name of the right-hand holder
    std::string nameInHandL;  // exact object name of the left-hand holder
    int32_t maxAmount = 1;    // nothing reads it: there is no stacking
    ItemType itemType = ItemType::Unknown;
    bool isStaceble = false;  // nothing reads it
    std::string icon;         // the sprite the slot button shows while the item is held ("" for none)

    // The world item created when this item is dropped; null when the definition names none.
    engine::TemplateRef itemPrefab() const;
    void setItemPrefab(engine::TemplateRef prefab) { prefab_ = std::move(prefab); }
    // A template file is resolved when it is first needed: the template's own Item refers back to
    // this definition, so resolving it while the definition loads would go round in a circle.
    void setItemPrefabFile(std::string contentPath, std::function<engine::TemplateRef(const std::string&)> resolve);
    const std::string& itemPrefabFile() const { return prefabFile_; }

private:
    mutable engine::TemplateRef prefab_;
    std::string prefabFile_;
    mutable std::function<engine::TemplateRef(const std::string&)> resolve_;
};

using ItemRef = std::shared_ptr<const ItemScriptableObject>;

// Reads a definition from JSON: every field above by its name, "itemPrefab" as
// {"template": "templates/....json"}. Unknown fields and wrong types throw DataError naming them.
std::shared_ptr<ItemScriptableObject> parseItemDefinition(
    const engine::Json& j, const std::string& contentPath,
    std::function<engine::TemplateRef(const std::string&)> resolveTemplate);
