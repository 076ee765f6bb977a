/*
 * Draws the 3D part of a frame into the framebuffer that the caller has bound. Particles move
 * once, then each enabled camera clears its own rectangle and draws merged static batches, opaque
 * items, line ribbons, transparent items, particles and, if asked, debug lines. That order
 * matters, because the blended passes test against the depth the solid ones wrote. GPU copies of
 * meshes and particle states are cached by component address and dropped at the end of a pass in
 * which they were not marked as seen. Several member lists are scratch space, refilled by
 * whichever step runs next.
 */
#include "platform/render/SceneRenderer.h"

#include "platform/visual/Camera.h"
#include "platform/visual/DebugDraw.h"
#include "platform/visual/DebugVolumes.h"
#include "platform/visual/Light.h"
#include "platform/visual/LineRenderer.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/ParticleEffect.h"
#include "platform/visual/SceneLighting.h"
#include "platform/render/SceneShaders.h"

#include "platform/scene/Content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

std::string lit(const char* stage) { return std::string(shaders::kLighting) + stage; }

Vec4 rgb(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Stable, like std::stable_sort, without the buffer that takes from the heap; the lists it orders
// (cameras, lights) hold a handful of items.
template <class T, class Less>
void insertionSort(std::vector<T>& items, Less less) {
    // Equal items never swap, as less is strict. For 3, 1, 2 the 1 moves ahead of the 3, then the
    // 2 slips between them.
    for (size_t i = 1; i < items.size(); ++i) {
        T item = items[i];
        size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j) items[j] = items[j - 1];
        items[j] = item;
    }
}

// The radius of a sphere that holds the primitive's unit shape, scaled.
float boundingRadius(const Transform& t, MeshRenderer::Shape shape) {
    // A mirrored object has a negative scale, hence abs. The largest axis decides: a box scaled by
    // (1, -4, 2) gets 4 * 0.87 = 3.48.
    Vec3 s = glm::abs(t.lossyScale());
    float m = std::max({s.x, s.y, s.z});
    float unit = shape == MeshRenderer::Shape::Capsule || shape == MeshRenderer::Shape::Cylinder ? 1.12f : 0.87f;
    return m * unit;
}

}  // namespace

// Compiles the lit shaders twice from the same text, once with VERTEX_LIGHTING defined, so that
// drawCamera can pick either by quality. Then it uploads each primitive as position and normal,
// six floats per vertex. The buffers are indexed by the shape's enum value; Shape::Mesh is left
// out because its geometry comes from a ProceduralMesh.
SceneRenderer::SceneRenderer()
    : litPixel_(lit(shaders::kLitVertex), lit(shaders::kLitFragment)),
      litVertex_(lit(shaders::kLitVertex), lit(shaders::kLitFragment), "#define VERTEX_LIGHTING 1\n"),
      particle_(shaders::kParticleVertex, shaders::kParticleFragment),
      colorLines_(shaders::kLineVertex, shaders::kLineFragment) {
    using S = MeshRenderer::Shape;
    for (S s : {S::Box, S::Sphere, S::Capsule, S::Cylinder, S::Plane}) {
        MeshData m = buildPrimitive(s);
        std::vector<float> v;
        v.reserve(m.positions.size() * 6);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            v.insert(v.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z});
            v.insert(v.end(), {m.normals[i].x, m.normals[i].y, m.normals[i].z});
        }
        primitives_[int(s)].upload(v, m.indices, {3, 3});
    }
}

// Textures are bare GL names, so they are deleted by hand; a 0 stands for a picture that could not
// be loaded.
SceneRenderer::~SceneRenderer() {
    for (auto& [path, tex] : textures_)
        if (tex) glDeleteTextures(1, &tex);
}

GLuint SceneRenderer::textureFor(const std::string& contentPath) {
    auto it = textures_.find(contentPath);
    if (it != textures_.end()) return it->second;
    GLuint tex = 0;
    try {
        std::string file = contentFile(contentPath), why;
        tex = gl::loadTexture(file, true, &why);
        if (!tex)
            std::fprintf(stderr, "render: cannot read texture %s (%s); drawn as plain colour\n", file.c_str(),
                         why.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render: texture %s\n", e.what());
    }
    // Failures are stored as 0 too, so a missing picture is looked for and reported once, not on
    // every frame.
    textures_[contentPath] = tex;
    return tex;
}

void SceneRenderer::render(World& world, int width, int height, float realSeconds, const RenderQuality& q,
                           bool debug, RenderStats& stats) {
    // Runs once, ahead of the camera loop; inside it, two cameras would age the particles twice
    // per frame.
    simulateParticles(world, realSeconds, q, stats);

    world.findComponents(cameras_);
    std::erase_if(cameras_, [](Camera* c) { return !c->enabled(); });
    // A lower depth draws first, so a camera with a higher depth paints over it where their
    // rectangles overlap. Equal depths keep the order in which the world lists them.
    insertionSort(cameras_, [](Camera* a, Camera* b) { return a->depth < b->depth; });
    stats.cameras = int(cameras_.size());

    // glClear ignores the viewport but obeys the scissor, which keeps one camera's clear from
    // wiping another's picture.
    glEnable(GL_SCISSOR_TEST);
    if (cameras_.empty()) {
        // Nothing to look through: black, like a camera-less scene on a device.
        glViewport(0, 0, width, height);
        glScissor(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* cam : cameras_) drawCamera(world, *cam, width, height, q, debug, stats);
    glDisable(GL_SCISSOR_TEST);

    // Forget the GPU copies of meshes and effects that are gone.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        bool keep = it->second.seen && it->second.mesh;
        it->second.seen = false;
        it = keep ? std::next(it) : meshes_.erase(it);
    }
}

// Fills lights_ with the lights that matter most at the eye, best first. The spare fourth
// components carry data: the kind in the position, the cosine of half the cone angle in the
// direction, and the range in the colour.
void SceneRenderer::pickLights(World& world, Vec3 eye, int maxLights) {
    candidates_.clear();
    world.findComponents(sceneLights_);
    for (Light* l : sceneLights_) {
        if (!l->enabled() || l->intensity <= 0) continue;
        const Transform& t = l->transform();
        Vec3 p = t.position();
        Vec3 f = t.forward();
        float kind = l->kind == Light::Kind::Point ? 0.0f : l->kind == Light::Kind::Directional ? 1.0f : 2.0f;
        // A 60 degree cone gives cos(30) = 0.866. The clamp keeps the half angle under 90 degrees,
        // so the cosine stays above zero.
        float halfCos = std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f));
        Vec4 colour(l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity,
                    std::max(l->range, 0.0f));
        // Directional lights first, then by how close the camera is to the edge of their reach.
        float priority = kind == 1.0f ? -1e9f : glm::distance(p, eye) - l->range;
        // With range 10, a lamp is dropped once it is more than 70 away.
        if (kind != 1.0f && priority > 0 && glm::distance(p, eye) > l->range * 4 + 30) continue;
        candidates_.push_back({priority, {Vec4(p, kind), Vec4(f, halfCos), colour}});
    }
    insertionSort(candidates_, [](const LightCandidate& a, const LightCandidate& b) { return a.priority < b.priority; });
    lights_.clear();
    // kMaxLights bounds the list whatever the quality asks for, because drawCamera copies it into
    // arrays of that size.
    for (size_t i = 0; i < candidates_.size() && int(i) < std::min(maxLights, kMaxLights); ++i)
        lights_.push_back(candidates_[i].light);
}

// Returns the GPU copy of a mesh and uploads it again only when the mesh's version has changed.
// Marking it as seen keeps it through the cleanup at the end of render.
gl::MeshBuffer& SceneRenderer::meshFor(ProceduralMesh& mesh) {
    CachedMesh& c = meshes_[&mesh];
    c.seen = true;
    // The key is an address, and a new mesh can land where a dead one was. The handle then no
    // longer matches, and the reset version forces an upload.
    if (c.mesh.get() != &mesh) {
        c.mesh = &mesh;
        c.version = ~uint64_t(0);
    }
    if (c.version != mesh.version()) {
        MeshData& m = meshData_;
        meshDataFrom(mesh, m);
        std::vector<float>& v = vertices_;
        v.resize(m.positions.size() * 6);
        float* out = v.data();
        for (size_t i = 0; i < m.positions.size(); ++i, out += 6) {
            const Vec3 p = m.positions[i], n = m.normals[i];
            out[0] = p.x, out[1] = p.y, out[2] = p.z, out[3] = n.x, out[4] = n.y, out[5] = n.z;
        }
        c.buffer.upload(v, m.indices, {3, 3}, GL_DYNAMIC_DRAW);
        c.version = mesh.version();
    }
    return c.buffer;
}

// Uploads and draws at once through a single shared buffer, so nothing stays valid for a later
// draw. Each call may bring its own vertex layout.
void SceneRenderer::drawImmediate(const std::vector<float>& vertices, const std::vector<uint32_t>& indices,
                                  std::initializer_list<int> components, GLenum mode) {
    if (indices.empty()) return;
    scratch_.upload(vertices, indices, components, GL_STREAM_DRAW);
    scratch_.draw(mode);
}

void SceneRenderer::drawCamera(World& world, Camera& cam, int width, int height, const RenderQuality& q,
                               bool debug, RenderStats& stats) {
    Vec4 vp = glm::clamp(cam.viewport, Vec4(0), Vec4(1));
    // The viewport is in fractions of the image: (0.5, 0, 0.5, 1) on 1280 x 720 gives a 640 x 720
    // rectangle starting at x = 640. A width and height of at least 1 keep the aspect ratio below
    // from dividing by zero.
    int x = int(std::lround(vp.x * float(width))), y = int(std::lround(vp.y * float(height)));
    int w = std::max(1, int(std::lround(vp.z * float(width)))), h = std::max(1, int(std::lround(vp.w * float(height))));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Vec3 eye = cam.transform().position();
    const Mat4 viewProj = cam.projection(float(w) / float(h)) * cam.view();
    const SceneLighting* env = SceneLighting::at(world, eye);
    Vec3 ambient = env ? Vec3(env->ambient.r, env->ambient.g, env->ambient.b) : Vec3(0.2f);
    Vec2 fog(0, 0);
    Vec3 fogColor(0);
    if (env && env->fog) {
        // Fog from 20 to 100 at a scale of 0.6 becomes 12 to 60. Without fog both values stay 0.
        fog = Vec2(env->fogStart, env->fogEnd) * q.fogDistanceScale;
        fogColor = Vec3(env->fogColor.r, env->fogColor.g, env->fogColor.b);
    }
    pickLights(world, eye, q.maxLights);
    const std::vector<GpuLight>& lights = lights_;
    stats.lights = int(lights.size());

    const gl::Program& prog = q.perPixelLighting ? litPixel_ : litVertex_;
    // glUniform calls act on the program in use, so this comes before them. A name that the chosen
    // variant lacks gives location -1, which GL ignores.
    prog.use();
    gl::setUniform(prog.uniform("uViewProj"), viewProj);
    gl::setUniform(prog.uniform("uEye"), eye);
    gl::setUniform(prog.uniform("uAmbient"), ambient);
    gl::setUniform(prog.uniform("uFogColor"), fogColor);
    glUniform2f(prog.uniform("uFog"), fog.x, fog.y);
    glUniform1i(prog.uniform("uLightCount"), GLint(lights.size()));
    if (!lights.empty()) {
        // The shader takes one array per property, so the light records are split up here.
        Vec4 pos[kMaxLights], dir[kMaxLights], col[kMaxLights];
        for (size_t i = 0; i < lights.size(); ++i) {
            pos[i] = lights[i].pos;
            dir[i] = lights[i].dir;
            col[i] = lights[i].color;
        }
        glUniform4fv(prog.uniform("uLightPos"), GLsizei(lights.size()), &pos[0].x);
        glUniform4fv(prog.uniform("uLightDir"), GLsizei(lights.size()), &dir[0].x);
        glUniform4fv(prog.uniform("uLightColor"), GLsizei(lights.size()), &col[0].x);
    }
    // Looked up once per camera, since the item loops below set them again and again.
    const GLint uModel = prog.uniform("uModel"), uNormal = prog.uniform("uNormalMatrix"),
                uColor = prog.uniform("uColor"), uEmissive = prog.uniform("uEmissive"),
                uTwoSided = prog.uniform("uTwoSided"), uTextured = prog.uniform("uTextured"),
                uTexScale = prog.uniform("uTexScale");
    glUniform1i(prog.uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our meshes are clockwise seen from the front, and the left-handed projection keeps that on screen.
    glFrontFace(GL_CW);

    std::vector<Item>& opaque = opaque_;
    std::vector<Item>& transparent = transparent_;
    opaque.clear();
    transparent.clear();
    batchable_.clear();
    world.findComponents(renderers_);
    for (MeshRenderer* r : renderers_) {
        if (!r->enabled()) continue;
        // Merged draws pass the far clip to the GPU's far plane, which clips the same pixels.
        if (StaticBatches::batchable(*r)) {
            batchable_.push_back(r);
            continue;
        }
        const Transform& t = r->transform();
        float d = glm::distance(t.position(), eye);
        // Something is skipped only when its whole sphere lies past the far clip: radius 3.48 at
        // distance 503 with a clip of 500 still draws. Shape::Mesh is exempt, as the radius is
        // only known for primitives. An alpha under 0.999 sends the item to the blended pass.
        if (r->shape != MeshRenderer::Shape::Mesh && d - boundingRadius(t, r->shape) > cam.farClip) continue;
        (r->color.a < 0.999f ? transparent : opaque).push_back({r, d});
    }
    // Farthest first, because blending needs what lies behind to be in the picture already. The
    // distance is to the object's position, not to its nearest face.
    std::sort(transparent.begin(), transparent.end(), [](auto& a, auto& b) { return a.distance > b.distance; });

    // Falls back to plain colour when there is no texture or it failed to load; in that case the
    // old binding stays but is switched off by uTextured.
    auto useTexture = [&](const std::string& texture, float scale) {
        GLuint tex = texture.empty() ? 0 : textureFor(texture);
        glUniform1i(uTextured, tex ? 1 : 0);
        if (tex) {
            glBindTexture(GL_TEXTURE_2D, tex);
            glUniform1f(uTexScale, std::max(scale, 0.001f));
        }
    };
    // Draws one renderer with the lit program, which must still be in use. It sets each per-item
    // uniform and the culling state anew, so items can come in any order. A Mesh renderer without
    // a ProceduralMesh, or with an empty one, draws nothing and is not counted.
    auto drawItem = [&](MeshRenderer& r) {
        const gl::MeshBuffer* buffer = nullptr;
        bool twoSided = false;
        if (r.shape == MeshRenderer::Shape::Mesh) {
            auto* mesh = r.object().get<ProceduralMesh>();
            if (!mesh) return;
            buffer = &meshFor(*mesh);
            // Generated meshes may wind either way; draw both faces.
            twoSided = true;
        } else {
            buffer = &primitives_[int(r.shape)];
        }
        if (buffer->empty()) return;
        Mat4 model = r.transform().localToWorld();
        gl::setUniform(uModel, model);
        // The inverse transpose keeps normals square to a stretched surface. With scale (2, 1, 1)
        // a normal (1, 1, 0) becomes (0.5, 1, 0), while the surface direction (1, -1, 0) becomes
        // (2, -1, 0); their dot product is still 0.
        gl::setUniform(uNormal, Mat4(glm::transpose(glm::inverse(glm::mat3(model)))));
        gl::setUniform(uColor, rgb(r.color));
        glUniform1i(uEmissive, r.emissive ? 1 : 0);
        useTexture(r.texture, r.textureScale);
        glUniform1i(uTwoSided, twoSided || r.shape == MeshRenderer::Shape::Plane ? 1 : 0);
        if (twoSided || r.shape == MeshRenderer::Shape::Plane)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        buffer->draw();
        ++stats.meshes;
    };
    static_.update(batchable_);
    // Batches are drawn with identity matrices, so their vertices have to be in world space
    // already.
    gl::setUniform(uModel, Mat4(1));
    gl::setUniform(uNormal, Mat4(1));
    for (const StaticBatches::Batch& b : static_.batches()) {
        gl::setUniform(uColor, rgb(b.color));
        glUniform1i(uEmissive, b.emissive ? 1 : 0);
        glUniform1i(uTwoSided, b.twoSided ? 1 : 0);
        useTexture(b.texture, b.textureScale);
        if (b.twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        b.buffer.draw();
        stats.meshes += b.members;
    }
    for (auto& i : opaque) drawItem(*i.renderer);

    // Lines with nothing else showing them: camera-facing ribbons, lit like a surface facing the eye.
    glUniform1i(uTextured, 0);
    // The points are in world space, and the last item drawn left its own matrices in these
    // uniforms.
    gl::setUniform(uModel, Mat4(1));
    gl::setUniform(uNormal, Mat4(1));
    glUniform1i(uTwoSided, 1);
    glDisable(GL_CULL_FACE);
    world.findComponents(lines_);
    for (LineRenderer* line : lines_) {
        if (!line->enabled() || line->points.size() < 2) continue;
        // A line whose object also shows a generated mesh is skipped, or it would appear twice.
        if (auto* mr = line->object().get<MeshRenderer>();
            mr && mr->enabled() && mr->shape == MeshRenderer::Shape::Mesh && line->object().get<ProceduralMesh>())
            continue;
        std::vector<float>& v = vertices_;
        std::vector<uint32_t>& idx = indices_;
        v.clear();
        idx.clear();
        const auto& pts = line->points;
        for (size_t i = 0; i < pts.size(); ++i) {
            // The direction runs from the previous point to the next one, which smooths corners;
            // the two ends use their single neighbour.
            Vec3 tangent = normalized(pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0]);
            Vec3 toEye = normalized(eye - pts[i]);
            // Square to both the line and the view direction, so the ribbon turns its flat side to
            // this camera. That is why it is rebuilt for each camera.
            Vec3 side = normalized(glm::cross(tangent, toEye));
            // The position along the line goes by point index, not length: the second of five
            // points is at 0.25. At least two points are sure here, so the divisor is never 0.
            float half = line->widthAt(float(i) / float(pts.size() - 1)) * 0.5f;
            for (float s : {-1.0f, 1.0f}) {
                Vec3 p = pts[i] + side * (half * s);
                v.insert(v.end(), {p.x, p.y, p.z, toEye.x, toEye.y, toEye.z});
            }
            if (i > 0) {
                // Each point adds two vertices. At i = 1, b is 2 and the triangles are 0, 1, 2 and
                // 1, 3, 2.
                auto b = uint32_t(i * 2);
                idx.insert(idx.end(), {b - 2, b - 1, b, b - 1, b + 1, b});
            }
        }
        gl::setUniform(uColor, rgb(line->color));
        glUniform1i(uEmissive, 0);
        drawImmediate(v, idx, {3, 3}, GL_TRIANGLES);
    }

    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are still hidden by solid ones but write no depth, so they cannot cut
        // holes in each other.
        glDepthMask(GL_FALSE);
        for (auto& i : transparent) drawItem(*i.renderer);
        // Depth writes must be on again before the next camera clears, since the mask also blocks
        // glClear.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);

    // Particles: additive glowing quads.
    {
        Vec3 right = cam.transform().right(), up = cam.transform().up();
        std::vector<float>& v = vertices_;
        std::vector<uint32_t>& idx = indices_;
        v.clear();
        idx.clear();
        for (auto& [key, fx] : effects_) {
            ParticleEffect* e = fx.effect.get();
            if (!e) continue;
            for (const Particle& p : fx.particles) {
                // simulateParticles removes a particle once its age reaches its life, so t stays
                // below 1. Halfway through, the size is down to 0.7 and the fade is 0.5.
                float t = p.age / p.life;
                float size = p.size * (1.0f - 0.6f * t);
                float fade = 1.0f - t;
                // Nine floats make a vertex, so this is the index of the quad's first corner.
                auto b = uint32_t(v.size() / 9);
                for (Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
                    Vec3 q3 = p.pos + (right * corner.x + up * corner.y) * size;
                    v.insert(v.end(), {q3.x, q3.y, q3.z, corner.x, corner.y, e->color.r, e->color.g, e->color.b,
                                       e->color.a * fade});
                }
                idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            }
        }
        if (!idx.empty()) {
            particle_.use();
            gl::setUniform(particle_.uniform("uViewProj"), viewProj);
            glEnable(GL_BLEND);
            // Adding gives the same sum in any order, so particles need no sorting.
            glBlendFunc(GL_ONE, GL_ONE);
            glDepthMask(GL_FALSE);
            drawImmediate(v, idx, {3, 2, 4}, GL_TRIANGLES);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
    }

    if (debug) {
        // Collider shapes go into a temporary sink, and its lines are copied before the world's
        // own are appended, so the world's sink is left as it was.
        DebugDraw volumes(world);
        volumes.enable(true);
        drawColliderVolumes(world, volumes);
        volumes.endOfFrame();
        std::vector<DebugDraw::Line> lines = volumes.lines();
        if (auto* dd = world.findSystem<DebugDraw>()) lines.insert(lines.end(), dd->lines().begin(), dd->lines().end());
        if (!lines.empty()) {
            std::vector<float> v;
            std::vector<uint32_t> idx;
            for (const auto& l : lines) {
                for (Vec3 p : {l.a, l.b}) {
                    // No vertex is shared, so the indices just count up, two per line.
                    idx.push_back(uint32_t(idx.size()));
                    v.insert(v.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
                }
            }
            colorLines_.use();
            gl::setUniform(colorLines_.uniform("uViewProj"), viewProj);
            // Seen through walls: the point is to find volumes you cannot see.
            glDisable(GL_DEPTH_TEST);
            drawImmediate(v, idx, {3, 4}, GL_LINES);
        }
    }
    glDisable(GL_DEPTH_TEST);
}

// Spawns, moves and retires the particles of each effect, then forgets effects that the world no
// longer lists. Positions are in world space, so particles already in the air do not follow an
// emitter that moves.
void SceneRenderer::simulateParticles(World& world, float dt, const RenderQuality& q, RenderStats& stats) {
    // After a long stall the step is cut to a tenth of a second, which avoids a sudden burst; a
    // negative time counts as 0.
    dt = std::clamp(dt, 0.0f, 0.1f);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    world.findComponents(effectList_);
    for (ParticleEffect* e : effectList_) {
        Effect& fx = effects_[e];
        // As with meshes, an address may be reused by a new effect, which must not inherit the old
        // particles.
        if (fx.effect.get() != e) fx = Effect{e, {}, 0, false};
        fx.seen = true;
        if (e->isPlaying() && e->enabled()) {
            // Carries the fraction of a particle over to the next frame. A rate of 30 at scale
            // 0.25 and 0.016 s adds 0.12, so one appears about every ninth frame; without the
            // carry there would be none.
            fx.carry += e->rate * q.particleScale * dt;
            Vec3 origin = e->transform().position();
            Vec3 up = e->transform().up();
            while (fx.carry >= 1 && fx.particles.size() < 2000) {
                fx.carry -= 1;
                Vec3 jitter(uni(rng_), uni(rng_), uni(rng_));
                // The upward part lies between 0.2 and 1, and the jitter adds up to 0.35 along
                // each axis. Life, set below, runs from 0.4 to 1.2 seconds, so the division by it
                // when drawing is sound.
                Vec3 vel = up * (0.6f + 0.4f * uni(rng_)) + jitter * 0.35f;
                fx.particles.push_back({origin + jitter * e->size, vel, 0, 0.8f + 0.4f * uni(rng_), e->size});
            }
        }
        // Runs for stopped and disabled effects too, so what they have already emitted lives out
        // its time.
        for (Particle& p : fx.particles) {
            p.age += dt;
            p.pos += p.vel * dt;
        }
        std::erase_if(fx.particles, [](const Particle& p) { return p.age >= p.life; });
    }
    int count = 0;
    for (auto it = effects_.begin(); it != effects_.end();) {
        bool keep = it->second.seen && it->second.effect;
        it->second.seen = false;
        if (keep) count += int(it->second.particles.size());
        it = keep ? std::next(it) : effects_.erase(it);
    }
    stats.particles = count;
}

}  // namespace engine
