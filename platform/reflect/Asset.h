#pragma once
// Assets are data files that components refer to (item definitions, animation controllers and
// clips, sound clips). One file is one asset: two references to the same file are the same object.
#include <memory>
#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    // The content path it was loaded from, such as "items/key.json".
    std::string path;
};

}  // namespace engine

#include <functional>

namespace engine {

// Loads one asset file of a kind: given the content path ("sounds/step.wav") and the file on disk.
// Throws DataError (or std::exception) with a message when the file cannot be used.
using AssetLoader = std::function<std::shared_ptr<Asset>(const std::string& contentPath, const std::string& filePath)>;

// Each kind of asset registers its loader once (from a static initialiser is fine).
void registerAssetKind(const std::string& kind, AssetLoader loader);
const AssetLoader* findAssetLoader(const std::string& kind);

}  // namespace engine
