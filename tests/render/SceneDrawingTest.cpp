/*
 * Builds tiny worlds, draws them into the offscreen window and judges the picture by a few pixels
 * or by counting them. A test fills a World through addCamera and addBox, adds lights or a
 * SceneLighting, then calls the fixture's draw(), which steps the world before rendering. The
 * checks use ranges and not exact colours, so small shading differences don't matter. The worlds
 * are local to a test, but the renderer is shared by the whole suite, so a setting changed on it
 * must be put back.
 */
#include "RenderFixture.h"

#include "platform/visual/Camera.h"
#include "platform/visual/Light.h"
#include "platform/visual/LineRenderer.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/ParticleEffect.h"
#include "platform/visual/SceneLighting.h"

namespace engine::test {
namespace {

// The default blue of 0.5 is the colour isBackground looks for; a test that passes another
// background can't use that check. The object is returned so that a test can still turn the camera
// or change its clip distance.
SceneObject* addCamera(World& w, Vec3 pos, Color background = {0, 0, 0.5f, 1}) {
    SceneObject* o = w.createObject("Camera");
    o->transform().setPosition(pos);
    o->setTag("MainCamera");
    o->add<Camera>()->background = background;
    return o;
}

// Adds no light, so what the box shows depends on the lamp or the SceneLighting the test sets up
// beside it.
SceneObject* addBox(World& w, Vec3 pos, Color c, MeshRenderer::Shape shape = MeshRenderer::Shape::Box) {
    SceneObject* o = w.createObject("Box");
    o->transform().setPosition(pos);
    auto* r = o->add<MeshRenderer>();
    r->shape = shape;
    r->color = c;
    return o;
}

// 0.5 of 255 is 127.5, so blue lands near 128. A white or grey pixel can't pass, because its red
// would be as high as its blue.
bool isBackground(Rgb p) { return p.r < 8 && p.g < 8 && std::abs(p.b - 128) < 8; }

TEST_F(RenderTest, ALitBoxInFrontOfTheCameraFillsTheMiddleAndLeavesTheBackgroundAround) {
    World w;
    addCamera(w, {0, 0, -3});
    addBox(w, {0, 0, 0}, {1, 0, 0, 1});
    SceneObject* lamp = w.createObject("Lamp");
    // The lamp is on the camera's side of the box, so the face the camera sees is the one it
    // lights.
    lamp->transform().setPosition({0, 1, -2});
    lamp->add<Light>()->range = 10;
    auto px = draw(w);
    Rgb centre = at(px, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.g, 30);
    EXPECT_TRUE(isBackground(at(px, 5, 5)));
}

TEST_F(RenderTest, ABoxWithoutLightShowsOnlyTheAmbientShareOfItsColour) {
    World w;
    addCamera(w, {0, 0, -3});
    addBox(w, {0, 0, 0}, {1, 1, 1, 1});
    auto* env = w.createObject("Env")->add<SceneLighting>();
    // A quarter of full white is 0.25 x 255 = 64, the value expected below. Fog is switched off so
    // that it can't shift the shade.
    env->ambient = {0.25f, 0.25f, 0.25f, 1};
    env->fog = false;
    Rgb centre = at(draw(w), kWidth / 2, kHeight / 2);
    EXPECT_NEAR(centre.r, 64, 6);
}

TEST_F(RenderTest, FogTurnsAFarBoxIntoTheFogColour) {
    World w;
    addCamera(w, {0, 0, -30});
    addBox(w, {0, 0, 0}, {1, 0, 0, 1})->transform().setLocalScale(Vec3(6));
    auto* env = w.createObject("Env")->add<SceneLighting>();
    // Full ambient would make the box pure red without fog, so low red and high green can only
    // mean that the fog replaced its colour. The box's centre is 30 units away, 10 past fogEnd.
    env->ambient = {1, 1, 1, 1};
    env->fogColor = {0, 1, 0, 1};
    env->fogStart = 5;
    env->fogEnd = 20;
    Rgb centre = at(draw(w), kWidth / 2, kHeight / 2);
    EXPECT_LT(centre.r, 10);
    EXPECT_GT(centre.g, 245);
}

TEST_F(RenderTest, EveryPrimitiveShapeDrawsFacingTheCamera) {
    for (auto shape : {MeshRenderer::Shape::Box, MeshRenderer::Shape::Sphere, MeshRenderer::Shape::Capsule,
                       MeshRenderer::Shape::Cylinder}) {
        // A new World for each shape, so that an earlier shape can't stand in for one that fails
        // to draw.
        World w;
        addCamera(w, {0, 0, -4});
        addBox(w, {0, 0, 0}, {1, 1, 1, 1}, shape);
        SceneObject* lamp = w.createObject("Lamp");
        lamp->transform().setPosition({0, 0, -3});
        lamp->add<Light>()->range = 10;
        auto px = draw(w);
        // The shape's number is printed on failure, since the loop runs the same check four times.
        EXPECT_GT(at(px, kWidth / 2, kHeight / 2).r, 100) << int(shape);
    }
}

TEST_F(RenderTest, AFlatPlaneSeenFromAboveIsDrawn) {
    World w;
    SceneObject* cam = addCamera(w, {0, 3, 0});
    // A pitch of 90 degrees turns the view straight down onto the plane 3 units below.
    cam->transform().setEulerAngles({90, 0, 0});
    addBox(w, {0, 0, 0}, {0, 1, 0, 1}, MeshRenderer::Shape::Plane)->transform().setLocalScale({4, 1, 4});
    auto* env = w.createObject("Env")->add<SceneLighting>();
    env->ambient = {1, 1, 1, 1};
    env->fog = false;
    EXPECT_GT(at(draw(w), kWidth / 2, kHeight / 2).g, 240);
}

TEST_F(RenderTest, ABoxBeyondTheFarClipIsNotDrawn) {
    World w;
    // The box's centre is 30 units from the camera, 10 beyond the clip distance, so the blue
    // behind it must show.
    addCamera(w, {0, 0, -30})->get<Camera>()->farClip = 20;
    addBox(w, {0, 0, 0}, {1, 1, 1, 1});
    EXPECT_TRUE(isBackground(at(draw(w), kWidth / 2, kHeight / 2)));
}

TEST_F(RenderTest, ACameraOfGreaterDepthDrawsOverTheOtherInItsViewport) {
    World w;
    addCamera(w, {0, 0, -3});
    SceneObject* second = w.createObject("Second");
    auto* cam = second->add<Camera>();
    cam->depth = 1;
    cam->background = {1, 1, 0, 1};
    // The viewport starts at half the width and is half as wide, so it covers columns 160 to 319.
    // The samples at x = 10 and x = 310 lie well inside each camera's half.
    cam->viewport = {0.5f, 0, 0.5f, 1};
    auto px = draw(w);
    EXPECT_TRUE(isBackground(at(px, 10, 90)));
    Rgb right = at(px, kWidth - 10, 90);
    EXPECT_GT(right.r, 250);
    EXPECT_GT(right.g, 250);
    EXPECT_LT(right.b, 5);
}

TEST_F(RenderTest, ADisabledMeshRendererOrCameraDrawsNothing) {
    World w;
    SceneObject* cam = addCamera(w, {0, 0, -3});
    SceneObject* box = addBox(w, {0, 0, 0}, {1, 1, 1, 1});
    box->get<MeshRenderer>()->setEnabled(false);
    EXPECT_TRUE(isBackground(at(draw(w), kWidth / 2, kHeight / 2)));
    // Without an enabled camera not even the background is painted, so the pixel must be exactly
    // black and not blue.
    cam->get<Camera>()->setEnabled(false);
    Rgb p = at(draw(w), kWidth / 2, kHeight / 2);
    EXPECT_EQ(p.r + p.g + p.b, 0);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(RenderTest, TheLowestQualityDrawsFewerPixelsAndLightsYetShowsTheSameScene) {
    World w;
    addCamera(w, {0, 0, -3});
    addBox(w, {0, 0, 0}, {1, 0, 0, 1});
    for (int i = 0; i < 6; ++i) {
        SceneObject* lamp = w.createObject("Lamp");
        lamp->transform().setPosition({float(i) - 2.5f, 1, -2});
        lamp->add<Light>()->range = 10;
    }
    // The quality belongs to the shared renderer. It is reset before the first check, so that
    // later tests draw with the default settings.
    renderer_->quality = RenderQuality::forLevel(5);
    Rgb high = at(draw(w), kWidth / 2, kHeight / 2);
    // Held as a value of its own, because the next draw produces new statistics.
    RenderStats best = renderer_->stats();
    renderer_->quality = RenderQuality::forLevel(0);
    auto px = draw(w);
    RenderStats cheap = renderer_->stats();
    renderer_->quality = {};
    EXPECT_EQ(best.sceneWidth, kWidth);
    // At least four times fewer pixels: at half the width and height, 160 x 90 x 4 is just 320 x
    // 180.
    EXPECT_LE(cheap.sceneWidth * cheap.sceneHeight * 4, best.sceneWidth * best.sceneHeight);
    EXPECT_EQ(best.lights, 6);
    EXPECT_EQ(cheap.lights, 1);
    EXPECT_GT(at(px, kWidth / 2, kHeight / 2).r, 60);
    // Six lamps against one: the centre must be brighter at the high level, which shows that the
    // dropped lights had really been lit.
    EXPECT_GT(high.r, at(px, kWidth / 2, kHeight / 2).r);
    EXPECT_TRUE(isBackground(at(px, 5, 5)));
}

TEST_F(RenderTest, APlayingEffectGlowsAndAStoppedOneFadesAway) {
    World w;
    // A black background, so that a pixel with red above 40 can only come from the effect.
    addCamera(w, {0, 0, -3}, {0, 0, 0, 1});
    auto* fx = w.createObject("Sparks")->add<ParticleEffect>();
    fx->color = {1, 1, 1, 1};
    fx->size = 0.3f;
    fx->rate = 200;
    fx->play();
    std::vector<uint8_t> px;
    // 20 frames of 1/60 s give the effect a third of a second to build up.
    for (int i = 0; i < 20; ++i) px = draw(w);
    auto lit = [](Rgb p) { return p.r > 40; };
    EXPECT_GT(count(px, 0, 0, kWidth, kHeight, lit), 100);
    fx->stop();
    // Two seconds of frames after stop(), for the particles already in the air to fade. Not one
    // lit pixel may remain.
    for (int i = 0; i < 120; ++i) px = draw(w);
    EXPECT_EQ(count(px, 0, 0, kWidth, kHeight, lit), 0);
}

TEST_F(RenderTest, ALineWithoutATubeIsDrawnAndOneShownByAMeshIsNot) {
    World w;
    addCamera(w, {0, 0, -3});
    auto* env = w.createObject("Env")->add<SceneLighting>();
    env->ambient = {1, 1, 1, 1};
    env->fog = false;
    SceneObject* o = w.createObject("Strand");
    auto* line = o->add<LineRenderer>();
    line->points = {{-1, 0, 0}, {1, 0, 0}};
    line->widthCurve = Curve::constant(0.2f);
    line->color = {0, 1, 0, 1};
    EXPECT_GT(at(draw(w), kWidth / 2, kHeight / 2).g, 240);
    // The mesh has no vertices, so nothing is drawn in the line's place and the background shows
    // through. A line that was still drawn would leave green here.
    o->add<ProceduralMesh>();
    o->add<MeshRenderer>()->shape = MeshRenderer::Shape::Mesh;
    EXPECT_TRUE(isBackground(at(draw(w), kWidth / 2, kHeight / 2)));
}

TEST_F(RenderTest, AProceduralMeshIsDrawnAndRedrawnWhenItChanges) {
    World w;
    addCamera(w, {0, 0, -3});
    auto* env = w.createObject("Env")->add<SceneLighting>();
    env->ambient = {1, 1, 1, 1};
    env->fog = false;
    SceneObject* o = w.createObject("Tube");
    auto* mesh = o->add<ProceduralMesh>();
    auto* r = o->add<MeshRenderer>();
    r->shape = MeshRenderer::Shape::Mesh;
    r->color = {1, 1, 0, 1};
    mesh->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    // Two triangles share the diagonal from vertex 0 to vertex 2 and make a square of side 1
    // around the centre.
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    mesh->recalculateNormals();
    EXPECT_GT(at(draw(w), kWidth / 2, kHeight / 2).g, 240);
    // Moves the left edge from -0.5 to 2.5, clear of the middle of the picture. The edit goes
    // straight into the vertices, so markChanged() has to announce it; otherwise the old shape
    // could stay on screen.
    for (auto& v : mesh->vertices) v.x += 3;
    mesh->markChanged();
    EXPECT_TRUE(isBackground(at(draw(w), kWidth / 2, kHeight / 2)));
}

TEST_F(RenderTest, ATexturedBoxShowsItsPatternAndAMissingTextureLeavesThePlainColour) {
    // The planks' dark seams run across the face; a plain box is one shade from edge to edge.
    auto rowShades = [&](const std::string& texture) {
        World w;
        addCamera(w, {0, 0, -3});
        SceneObject* box = addBox(w, {0, 0, 0}, {1, 1, 1, 1});
        box->transform().setLocalScale({2, 2, 2});
        auto* mr = box->get<MeshRenderer>();
        // Emissive, so that no lamp is needed and light can't shade the face; differences along
        // the column then come from the texture alone.
        mr->emissive = true;
        mr->texture = texture;
        auto px = draw(w);
        int lo = 255, hi = 0;
        // Walks 80 rows down the middle column and keeps the darkest and brightest red. Their
        // difference is large across the seams and almost nothing on a plain face.
        for (int y = kHeight / 2 - 40; y < kHeight / 2 + 40; ++y) {
            int r = at(px, kWidth / 2, y).r;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        return hi - lo;
    };
    EXPECT_GT(rowShades("textures/planks.png"), 60);
    EXPECT_LT(rowShades(""), 3);
    EXPECT_LT(rowShades("textures/no-such-texture.png"), 3);
}

}  // namespace
}  // namespace engine::test
