#pragma once
// The 3D half of the renderer (internal): cameras, meshes, lights, fog, lines, particles, debug lines.
#include "platform/core/World.h"
#include "platform/render/GlUtil.h"
#include "platform/visual/Primitives.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/render/StaticBatches.h"

#include <map>
#include <random>
#include <string>
#include <unordered_map>

namespace engine {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;
class ParticleEffect;
class ProceduralMesh;

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();

    // Draws every camera into the bound framebuffer of the given size.
    void render(World& world, int width, int height, float realSeconds, const RenderQuality& q, bool debug,
                RenderStats& stats);

private:
    // As many as the shaders take.
    static constexpr int kMaxLights = 8;
    struct GpuLight {
        Vec4 pos, dir, color;
    };
    struct Particle {
        Vec3 pos, vel;
        float age, life, size;
    };
    struct Effect {
        Ref<ParticleEffect> effect;
        std::vector<Particle> particles;
        float carry = 0;  // fractional particles owed
        bool seen = false;
    };
    struct CachedMesh {
        Ref<ProceduralMesh> mesh;
        uint64_t version = ~uint64_t(0);
        gl::MeshBuffer buffer;
        bool seen = false;
    };

    void drawCamera(World& world, Camera& cam, int width, int height, const RenderQuality& q, bool debug,
                    RenderStats& stats);
    // Into lights_.
    void pickLights(World& world, Vec3 eye, int maxLights);
    void simulateParticles(World& world, float dt, const RenderQuality& q, RenderStats& stats);
    gl::MeshBuffer& meshFor(ProceduralMesh& mesh);
    // A mesh texture by content path, loaded once (0 when it cannot be read: plain colour).
    GLuint textureFor(const std::string& contentPath);
    void drawImmediate(const std::vector<float>& vertices, const std::vector<uint32_t>& indices,
                       std::initializer_list<int> components, GLenum mode);

    gl::Program litPixel_, litVertex_, particle_, colorLines_;
    std::map<int, gl::MeshBuffer> primitives_;
    std::unordered_map<const void*, CachedMesh> meshes_;
    std::unordered_map<const void*, Effect> effects_;
    std::unordered_map<std::string, GLuint> textures_;
    gl::MeshBuffer scratch_;
    StaticBatches static_;
    std::vector<MeshRenderer*> batchable_;  // this frame's, kept for its storage
    // What a frame gathers, sorts and uploads, kept for their storage: a steady frame draws
    // without allocating.
    struct LightCandidate {
        float priority;
        GpuLight light;
    };
    struct Item {
        MeshRenderer* renderer;
        float distance;
    };
    std::vector<Camera*> cameras_;
    std::vector<Light*> sceneLights_;
    std::vector<LightCandidate> candidates_;
    std::vector<GpuLight> lights_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<LineRenderer*> lines_;
    std::vector<ParticleEffect*> effectList_;
    std::vector<Item> opaque_, transparent_;
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
    MeshData meshData_;
    std::minstd_rand rng_{12345};  // never the world's random source: drawing must not change the game
};

}  // namespace engine
