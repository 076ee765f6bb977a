#pragma once
// The level's fixed geometry drawn in few calls (internal to the renderer): the opaque primitive
// shapes (box, sphere, capsule, cylinder, plane) of objects marked static are merged, in world
// space, into one buffer per look (colour, glow, texture and its scale, two-sidedness; textures
// are projected along the world's axes, so merged shapes look as they did alone), so that a level of hundreds of
// walls, floors and crates costs a handful of draws instead of one each. The merge is made again
// whenever one of them moves, changes colour or shape, is switched off or goes, or a new one comes.
#include "platform/render/GlUtil.h"
#include "platform/visual/MeshRenderer.h"

#include <deque>
#include <string>
#include <vector>

namespace engine {

class StaticBatches {
public:
    struct Batch {
        Color color;
        bool emissive = false;
        bool twoSided = false;
        std::string texture;
        float textureScale = 1;
        int members = 0;
        gl::MeshBuffer buffer;
    };

    // Whether a renderer may be merged: static, opaque and a primitive shape.
    static bool batchable(const MeshRenderer& r);
    // Brings the merged buffers up to date with the batchable renderers the camera sees this frame.
    void update(const std::vector<MeshRenderer*>& batchable);
    const std::deque<Batch>& batches() const { return batches_; }

private:
    // What the merge was made from, renderer by renderer, to tell when it is out of date.
    struct Source {
        const MeshRenderer* renderer;
        uint64_t poseVersion;
        Color color;
        bool emissive;
        MeshRenderer::Shape shape;
        std::string texture;
        float textureScale;
        // Compared in place: copying the texture names every frame would allocate.
        bool describes(const MeshRenderer& r) const;
    };
    void rebuild(const std::vector<MeshRenderer*>& batchable);

    std::vector<Source> sources_;
    std::deque<Batch> batches_;  // buffers are not movable
};

}  // namespace engine
