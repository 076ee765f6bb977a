/*
 * Merges static shapes into world-space buffers, one per look, and remakes them only when
 * something changed. update() compares the frame's renderers with the snapshot in sources_; on a
 * match batches_ stays as it is, otherwise rebuild() replaces all batches and the snapshot is
 * taken anew.
 */
#include "platform/render/StaticBatches.h"

#include "platform/core/SceneObject.h"
#include "platform/visual/Primitives.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace engine {

// Alpha is not part of the merge key and batches get alpha 1, so only colours that are practically
// opaque may pass.
bool StaticBatches::batchable(const MeshRenderer& r) {
    return r.object().isStatic() && r.shape != MeshRenderer::Shape::Mesh && r.color.a >= 0.999f;
}

// The stored pointer is compared but not followed, so it may outlive its renderer.
bool StaticBatches::Source::describes(const MeshRenderer& r) const {
    return renderer == &r && poseVersion == r.transform().worldVersion() && color == r.color &&
           emissive == r.emissive && shape == r.shape && texture == r.texture && textureScale == r.textureScale;
}

void StaticBatches::update(const std::vector<MeshRenderer*>& batchable) {
    // Lengths and order count too: the same renderers in another order cause a rebuild.
    if (std::equal(batchable.begin(), batchable.end(), sources_.begin(), sources_.end(),
                   [](const MeshRenderer* r, const Source& s) { return s.describes(*r); }))
        return;
    rebuild(batchable);
    sources_.clear();
    for (const MeshRenderer* r : batchable)
        sources_.push_back(
            {r, r->transform().worldVersion(), r->color, r->emissive, r->shape, r->texture, r->textureScale});
}

void StaticBatches::rebuild(const std::vector<MeshRenderer*>& batchable) {
    using Shape = MeshRenderer::Shape;
    // Each shape's mesh is built once per rebuild and shared by its renderers.
    std::map<Shape, MeshData> shapes;
    struct Merge {
        std::vector<float> vertices;
        std::vector<uint32_t> indices;
        int members = 0;
    };
    // Keyed by the look, in a fixed order so that the draws come in the same order every time.
    using Look = std::tuple<float, float, float, bool, bool, std::string, float>;
    std::map<Look, Merge> merges;
    for (const MeshRenderer* r : batchable) {
        auto it = shapes.find(r->shape);
        if (it == shapes.end()) it = shapes.emplace(r->shape, buildPrimitive(r->shape)).first;
        const MeshData& m = it->second;
        const bool twoSided = r->shape == Shape::Plane;
        Merge& merge =
            merges[Look{r->color.r, r->color.g, r->color.b, r->emissive, twoSided, r->texture, r->textureScale}];
        const Mat4& model = r->transform().localToWorld();
        // The inverse transpose keeps normals perpendicular under uneven scale.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        // Six floats make a vertex, so with 144 floats already merged base is 24 and the shape's
        // index 0 becomes 24.
        const auto base = uint32_t(merge.vertices.size() / 6);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const Vec3 p = Vec3(model * Vec4(m.positions[i], 1));
            const Vec3 n = normalized(normalMatrix * m.normals[i]);
            merge.vertices.insert(merge.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        for (uint32_t index : m.indices) merge.indices.push_back(base + index);
        ++merge.members;
    }
    batches_.clear();
    for (auto& [look, merge] : merges) {
        Batch& b = batches_.emplace_back();
        b.color = Color{std::get<0>(look), std::get<1>(look), std::get<2>(look), 1};
        b.emissive = std::get<3>(look);
        b.twoSided = std::get<4>(look);
        b.texture = std::get<5>(look);
        b.textureScale = std::get<6>(look);
        b.members = merge.members;
        b.buffer.upload(merge.vertices, merge.indices, {3, 3});
    }
}

}  // namespace engine
