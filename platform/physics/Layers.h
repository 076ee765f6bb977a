#pragma once
// The 32 physics layers: their names and which pairs collide, from content/layers.json, read once
// on first use:
//   { "layers": { "0": "Default", "8": "Player", ... },
//     "ignoreCollisions": [ ["Player", "Item"], ... ] }
// Layers without a name have none; every pair collides unless listed. A file that cannot be used
// is reported on stderr (naming the file and the entry) and the defaults stand: layer 0
// "Default", everything collides.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::physics {

inline constexpr int kLayerCount = 32;

struct LayerTable {
    std::array<std::string, kLayerCount> names;
    std::array<uint32_t, kLayerCount> collidesWith;  // a row of the matrix per layer

    int index(std::string_view name) const;
    // Throws DataError with the entry that is wrong.
    static LayerTable parse(const std::string& text);
    static LayerTable defaults();
};

const LayerTable& layers();
std::string_view layerName(int layer);
// The layers that a layer collides with, as a mask.
uint32_t collisionMask(int layer);

}  // namespace engine::physics
