/*
 * Turns the layer file into a table of names and a 32 by 32 collision matrix, held as one bit mask
 * per layer. layers() parses the file on the first call and keeps the result for the life of the
 * program; the free functions look names and masks up in it. parse throws at the first bad entry
 * and layers() then takes the defaults as a whole, so a half-read table is never used.
 */
#include "platform/physics/Layers.h"

#include "platform/physics/Physics.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Content.h"

#include <charconv>
#include <cstdio>

namespace engine::physics {

LayerTable LayerTable::defaults() {
    LayerTable t;
    t.names[0] = "Default";
    t.collidesWith.fill(kAllLayers);
    return t;
}

int LayerTable::index(std::string_view name) const {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

LayerTable LayerTable::parse(const std::string& text) {
    Json j;
    try {
        j = parseJson(text);
    } catch (const DataError& e) {
        throw DataError(std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object()) throw DataError("expected an object with \"layers\"");
    LayerTable t;
    t.collidesWith.fill(kAllLayers);
    if (j.contains("layers")) {
        const Json& l = j["layers"];
        if (!l.is_object()) throw DataError("\"layers\": expected an object of index to name");
        for (auto& [key, value] : l.items()) {
            int i = -1;
            auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), i);
            // The key must be a number to its last character: "8" passes, "8x" stops early at the
            // x, and "32" is out of range.
            if (ec != std::errc() || p != key.data() + key.size() || i < 0 || i >= kLayerCount)
                throw DataError("\"layers\": \"" + key + "\" is no layer index (0 to 31)");
            if (!value.is_string()) throw DataError("\"layers\": \"" + key + "\": expected a name");
            std::string name = value.get<std::string>();
            int clash = t.index(name);
            if (clash >= 0) throw DataError("\"layers\": the name \"" + name + "\" is given to two layers");
            t.names[i] = std::move(name);
        }
    }
    // Done before the pairs are read, so that ignoreCollisions can use "Default" even if the file
    // gives layer 0 no name.
    if (t.names[0].empty()) t.names[0] = "Default";
    if (j.contains("ignoreCollisions")) {
        const Json& pairs = j["ignoreCollisions"];
        if (!pairs.is_array()) throw DataError("\"ignoreCollisions\": expected a list of [name, name] pairs");
        for (size_t k = 0; k < pairs.size(); ++k) {
            const Json& pair = pairs[k];
            std::string where = "\"ignoreCollisions\" item " + std::to_string(k);
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                throw DataError(where + ": expected [name, name]");
            int a = t.index(pair[0].get<std::string>()), b = t.index(pair[1].get<std::string>());
            if (a < 0 || b < 0)
                throw DataError(where + ": unknown layer \"" + pair[a < 0 ? 0 : 1].get<std::string>() + "\"");
            // Both rows are cleared to keep the matrix symmetric. For layers 8 and 9, row 8 loses
            // bit 9 (0x200) and row 9 loses bit 8 (0x100). A pair that names one layer twice stops
            // that layer from colliding with itself.
            t.collidesWith[a] &= ~(1u << b);
            t.collidesWith[b] &= ~(1u << a);
        }
    }
    return t;
}

const LayerTable& layers() {
    static const LayerTable table = [] {
        std::string file = contentDir() + "/layers.json";
        try {
            return LayerTable::parse(readTextFile(file));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", oneLine(displayPath(file) + ": " + e.what() + "; using the default layers").c_str());
            return LayerTable::defaults();
        }
    }();
    return table;
}

std::string_view layerName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return layers().names[layer];
}

uint32_t collisionMask(int layer) {
    // A layer outside the table collides with everything, instead of reading past the array.
    if (layer < 0 || layer >= kLayerCount) return kAllLayers;
    return layers().collidesWith[layer];
}

int layerIndex(std::string_view name) { return layers().index(name); }

uint32_t layerMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int i = layerIndex(n);
        if (i >= 0) mask |= 1u << i;
    }
    return mask;
}

}  // namespace engine::physics
