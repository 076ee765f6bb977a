/*
 * Checks item definitions at three levels: the game's own files loaded through the asset system,
 * the parser fed with inline JSON, and the loader run on a temporary content directory. The first
 * shows that a definition and the template it names refer back to each other; the other two show
 * that errors name the file and field.
 */
#include "inventory/Item.h"
#include "inventory/ItemScriptableObject.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

// Gives null when the loaded asset is not an item definition, which the caller must check.
ItemRef load(const std::string& path) {
    return std::dynamic_pointer_cast<const ItemScriptableObject>(loadAsset(path, ItemScriptableObject::kKind));
}

}  // namespace

TEST(ItemDefinition, EveryKindOfTheGameLoadsAndItsDroppedCopyIsOfTheSameKind) {
    int kinds = 0;
    for (auto& entry : std::filesystem::directory_iterator(contentDir() + "/items")) {
        std::string path = "items/" + entry.path().filename().string();
        SCOPED_TRACE(path);
        ItemRef kind = load(path);
        ASSERT_TRUE(kind);
        // Compares pointers: code that matches items by definition relies on a repeated load
        // giving the same object.
        EXPECT_EQ(kind, load(path)) << "one file is one definition";
        EXPECT_EQ(kind->name, entry.path().stem().string());
        EXPECT_FALSE(kind->nameInHand.empty());
        EXPECT_NE(kind->nameInHand, kind->nameInHandL);

        World w;
        TemplateRef prefab = kind->itemPrefab();
        ASSERT_TRUE(prefab);
        SceneObject* copy = w.instantiate(*prefab, {0, 0, 0});
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->tag(), "Item");
        ASSERT_TRUE(copy->get<Item>());
        // The copy must point back to the very definition whose template built it, or a dropped
        // item would change kind when picked up again.
        EXPECT_EQ(copy->get<Item>()->item, kind);
        ++kinds;
    }
    // Keeps an empty folder from passing with no file checked.
    EXPECT_GE(kinds, 1);
    EXPECT_EQ(load("items/Apple.json")->name, "Apple") << "the look targeting offers cutting by this name";
}

TEST(ItemDefinition, ABadDefinitionIsRefusedWithTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* says;
    };
    for (Case c : {Case{R"({"nameInHnad": "KeyHand"})", "unknown field (did you mean 'nameInHand'?)"},
                   Case{R"({"maxAmount": "one"})", "field 'maxAmount': expected an integer"},
                   Case{R"({"itemType": "Tool"})", "field 'itemType': expected one of enum(Unknown|Default)"},
                   Case{R"({"itemPrefab": "templates/items/Key.json"})", "field 'itemPrefab': expected {\"template\""},
                   Case{R"([1, 2])", "an item definition is a JSON object"}}) {
        try {
            parseItemDefinition(Json::parse(c.json), "items/x.json", nullptr);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// The template is looked for when the definition loads, not at the first drop.
TEST(ItemDefinition, ATemplateFileThatIsNotThereIsCaughtWhenTheDefinitionLoads) {
    std::string dir = testing::TempDir() + "/item-content";
    std::filesystem::create_directories(dir + "/items");
    {
        std::FILE* f = std::fopen((dir + "/items/Lost.json").c_str(), "w");
        std::fputs(R"({"itemPrefab": {"template": "templates/items/Nowhere.json"}})", f);
        std::fclose(f);
    }
    const AssetLoader* loader = findAssetLoader(ItemScriptableObject::kKind);
    ASSERT_TRUE(loader);
    // The content directory is shared by the whole process, so it is put back for tests that read
    // the real files.
    std::string saved = contentDir();
    setContentDir(dir);
    try {
        (*loader)("items/Lost.json", dir + "/items/Lost.json");
        ADD_FAILURE() << "accepted a missing template";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Lost.json: field 'itemPrefab': no template file"), std::string::npos)
            << e.what();
    }
    setContentDir(saved);
}
