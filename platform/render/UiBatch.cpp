/*
 * Gathers 2D shapes as triangles and sends them to GL in as few draws as changes of texture, mode
 * and clip allow. The shape calls end in quad() or triangle(), which go through use(); that
 * flushes what is queued before the state changes, and so do pushClip() and popClip(). Shapes are
 * drawn in call order without a depth test, so later ones cover earlier ones. Drawing belongs
 * between begin(), which sets the GL state, and end(), which sends the rest.
 */
#include "platform/render/UiBatch.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/Content.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace engine {
namespace {

// Maps pixels to clip space and turns y over: on a screen 600 high, y = 0 gives 1 (top) and y =
// 600 gives -1 (bottom).
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The uMode numbers must match the Mode enum. Glyphs take only the red channel, as coverage,
// because the atlas is a one-channel texture.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
out vec4 fragColor;
void main() {
    if (uMode == 1) fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
    else if (uMode == 2) fragColor = vColor * texture(uTex, vUv);
    else fragColor = vColor;
}
)";

// Glyphs are packed at this height and scaled; mipmaps keep small text readable.
constexpr float kAtlasPixelHeight = 40;

}  // namespace

// Needs a current GL context. If the font fails to load, fontTex_ stays 0 and text() draws
// nothing, while the other shapes still work.
UiBatch::UiBatch() : program_(kVertex, kFragment) {
    std::string error;
    fontLoaded_ = font_.load(contentFile(FontAtlas::kDefaultFont), kAtlasPixelHeight, error);
    if (!fontLoaded_) {
        std::fprintf(stderr, "text: %s; labels stay blank\n", error.c_str());
        return;
    }
    glGenTextures(1, &fontTex_);
    glBindTexture(GL_TEXTURE_2D, fontTex_);
    // Atlas rows are packed one byte per pixel; with the default alignment of 4, GL would read a
    // row 510 wide as 512 bytes and skew the picture. The default is put back below because the
    // setting is global.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_.pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

UiBatch::~UiBatch() {
    if (fontTex_) glDeleteTextures(1, &fontTex_);
    for (auto& [path, tex] : textures_)
        if (tex) glDeleteTextures(1, &tex);
}

// Failures are cached as 0 too, so an unreadable picture is reported once and not tried again
// every frame. The textures belong to this object and are deleted with it.
GLuint UiBatch::texture(const std::string& contentPath) {
    auto it = textures_.find(contentPath);
    if (it != textures_.end()) return it->second;
    GLuint tex = 0;
    std::string file;
    try {
        file = contentFile(contentPath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ui: %s\n", e.what());
        textures_[contentPath] = 0;
        return 0;
    }
    std::string why;
    tex = gl::loadTexture(file, false, &why);
    if (!tex) std::fprintf(stderr, "ui: cannot read sprite %s (%s); drawn as plain colour\n", file.c_str(), why.c_str());
    textures_[contentPath] = tex;
    return tex;
}

void UiBatch::begin(int width, int height) {
    width_ = width;
    height_ = height;
    clips_.clear();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: drawing alpha 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(program_.uniform("uScreen"), float(width), float(height));
    glUniform1i(program_.uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    // Other code may have bound textures since the last frame; forgetting the old one makes the
    // first textured quad bind its own.
    currentTex_ = 0;
    currentMode_ = Solid;
    glUniform1i(program_.uniform("uMode"), Solid);
}

void UiBatch::end() {
    flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

void UiBatch::use(GLuint tex, Mode mode) {
    // Plain colour needs no texture, so it never breaks a batch by itself.
    if (mode == Solid && currentMode_ == Solid) return;
    if (tex == currentTex_ && mode == currentMode_) return;
    // Queued vertices belong to the old texture and mode, so they must be drawn before either
    // changes.
    flush();
    currentTex_ = tex;
    currentMode_ = mode;
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(program_.uniform("uMode"), mode);
}

void UiBatch::flush() {
    if (indices_.empty()) return;
    buffer_.upload(vertices_, indices_, {2, 2, 4}, GL_STREAM_DRAW);
    buffer_.draw();
    vertices_.clear();
    indices_.clear();
}

void UiBatch::quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec4 uv, Color col, GLuint tex, Mode mode) {
    use(tex, mode);
    // Taken after use(), which may flush and empty vertices_; a base read earlier would then point
    // past the new vertices. Eight floats make a vertex: position, uv, colour.
    auto base = uint32_t(vertices_.size() / 8);
    const Vec2 pts[4] = {a, b, c, d};
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    for (int i = 0; i < 4; ++i)
        vertices_.insert(vertices_.end(), {pts[i].x, pts[i].y, uvs[i].x, uvs[i].y, col.r, col.g, col.b, col.a});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiBatch::triangle(Vec2 a, Vec2 b, Vec2 c, Color col) {
    use(0, Solid);
    auto base = uint32_t(vertices_.size() / 8);
    for (Vec2 p : {a, b, c}) vertices_.insert(vertices_.end(), {p.x, p.y, 0, 0, col.r, col.g, col.b, col.a});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void UiBatch::rect(PixelRect r, Color c) {
    if (c.a <= 0) return;
    quad({r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, {0, 0, 1, 1}, c, 0, Solid);
}

void UiBatch::image(PixelRect r, Color c, GLuint tex, Vec4 uv) {
    if (!tex) return rect(r, c);
    if (c.a <= 0) return;
    quad({r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, uv, c, tex, Textured);
}

// The side bars leave out the top and bottom strips, so a translucent colour is not blended twice
// in the corners.
void UiBatch::frame(PixelRect r, float t, Color c) {
    rect({r.x, r.y, r.w, t}, c);
    rect({r.x, r.y + r.h - t, r.w, t}, c);
    rect({r.x, r.y + t, t, r.h - 2 * t}, c);
    rect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void UiBatch::disc(Vec2 centre, float radius, float inner, Color c, float fill, int segments) {
    if (c.a <= 0 || fill <= 0) return;
    fill = std::min(fill, 1.0f);
    // segments is the count for a full circle: 40 at fill 0.25 gives 10 steps, and never fewer
    // than 3.
    int n = std::max(3, int(std::ceil(float(segments) * fill)));
    auto at = [&](float t, float r) {
        // From the top, clockwise on screen.
        float a = t * fill * 2 * std::numbers::pi_v<float>;
        return centre + Vec2(std::sin(a), -std::cos(a)) * r;
    };
    for (int i = 0; i < n; ++i) {
        float t0 = float(i) / float(n), t1 = float(i + 1) / float(n);
        if (inner > 0)
            quad(at(t0, inner), at(t0, radius), at(t1, radius), at(t1, inner), {0, 0, 1, 1}, c, 0, Solid);
        else
            triangle(centre, at(t0, radius), at(t1, radius), c);
    }
}

void UiBatch::text(const TextLayout& layout, Vec2 o, Color c) {
    if (!fontLoaded_ || c.a <= 0) return;
    for (const GlyphQuad& q : layout.quads)
        quad({o.x + q.x0, o.y + q.y0}, {o.x + q.x1, o.y + q.y0}, {o.x + q.x1, o.y + q.y1}, {o.x + q.x0, o.y + q.y1},
             {q.u0, q.v0, q.u1, q.v1}, c, fontTex_, Glyphs);
}

void UiBatch::pushClip(PixelRect r) {
    // The scissor acts when GL draws, so shapes queued earlier have to go out under the old clip.
    flush();
    if (!clips_.empty()) {
        const PixelRect& p = clips_.back();
        // A nested clip can only shrink: 80 to 150 inside 0 to 100 leaves 80 to 100. Rectangles
        // that do not meet get size 0, since glScissor rejects negative sizes.
        float x0 = std::max(r.x, p.x), y0 = std::max(r.y, p.y);
        float x1 = std::min(r.x + r.w, p.x + p.w), y1 = std::min(r.y + r.h, p.y + p.h);
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(r);
    applyClip();
}

void UiBatch::popClip() {
    flush();
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void UiBatch::applyClip() {
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // With height_ 600, a clip at y 100 and 50 high starts at 600 - 100 - 50 = 450 from the
    // bottom.
    const PixelRect& r = clips_.back();
    glEnable(GL_SCISSOR_TEST);
    // GL's scissor counts from the bottom.
    glScissor(GLint(std::floor(r.x)), GLint(std::floor(float(height_) - r.y - r.h)), GLsizei(std::ceil(r.w)),
              GLsizei(std::ceil(r.h)));
}

}  // namespace engine
