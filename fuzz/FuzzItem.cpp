// Item definitions, read as the game reads an item file.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzContent.h"

#include "inventory/ItemScriptableObject.h"
#include "platform/scene/SceneLoader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzcontent::folder();
    // Each input reuses the path "fuzz/item.json", so what was loaded for the previous one must be
    // forgotten first.
    engine::forgetContent();
    std::string path = fuzzcontent::write("item.json", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        engine::loadAsset(path, ItemScriptableObject::kKind);
    } catch (const engine::DataError& e) {
        // Only DataError counts as a proper refusal; another exception type leaves the function
        // and ends the run.
        fuzzcheck::message(e.what());
    }
    return 0;
}
