/*
 * Draws one frame: the 3D scene first, then the UI over it at window size. At full scale the scene
 * goes straight to the window; at a lower scale it goes into an offscreen target that is stretched
 * onto the window before the UI is drawn. That target lives in Impl and is kept from frame to
 * frame while its size holds. The screenshot methods read the window's framebuffer, so they show
 * whatever the last render left there.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Profile.h"
#include "platform/render/GlUtil.h"
#include "platform/visual/DebugDraw.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiBatch.h"
#include "platform/render/UiPainter.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace engine {

struct Renderer::Impl {
    SceneRenderer scene;
    UiBatch ui;
    UiPainter painter;
    RenderStats stats;
    // The 3D image at a reduced resolution, scaled up onto the window.
    GLuint fbo = 0, colour = 0, depth = 0;
    int fboWidth = 0, fboHeight = 0;

    ~Impl() { releaseTarget(); }
    // Leaves zeros behind, so it can run again at no cost; both target and the destructor rely on
    // that.
    void releaseTarget() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colour) glDeleteRenderbuffers(1, &colour);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = colour = depth = 0;
        fboWidth = fboHeight = 0;
    }
    void target(int w, int h) {
        // On this early return the framebuffer is not bound, so render binds it itself afterwards.
        if (fbo && w == fboWidth && h == fboHeight) return;
        releaseTarget();
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        fboWidth = w;
        fboHeight = h;
    }
};

// Building Impl compiles the scene shaders and uploads the primitives, so the context must exist
// by now, and a shader error throws from here.
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

const RenderStats& Renderer::stats() const { return impl_->stats; }

void Renderer::render(World& world, int width, int height, float realSeconds) {
    profile::Scope timing(profile::Category::Rendering);
    Impl& m = *impl_;
    // Cleared before the size check, so a window of no size reports zeros and not the previous
    // frame's numbers.
    m.stats = {};
    if (width <= 0 || height <= 0) return;
    // The counters run on for the whole process; this frame's share is the difference taken at the
    // end.
    const gl::DrawCounts drawnBefore = gl::drawCounts();
    DebugDraw::setEnabled(world, debugDraw);

    float scale = std::clamp(quality.resolutionScale, 0.1f, 1.0f);
    // 1280 x 720 at 0.75 gives 960 x 540. The floor of 1 matters for tiny windows: 4 pixels at 0.1
    // would round to 0.
    int sw = std::max(1, int(std::lround(float(width) * scale)));
    int sh = std::max(1, int(std::lround(float(height) * scale)));
    m.stats.sceneWidth = sw;
    m.stats.sceneHeight = sh;
    if (sw == width && sh == height) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m.scene.render(world, sw, sh, realSeconds, quality, debugDraw, m.stats);
    } else {
        m.target(sw, sh);
        glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
        m.scene.render(world, sw, sh, realSeconds, quality, debugDraw, m.stats);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A blit obeys the scissor test, which the scene renderer has switched off again before
        // returning. Only colour is copied, as linear filtering is not allowed for depth.
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    m.ui.begin(width, height);
    m.painter.paint(world, m.ui, width, height);
    m.ui.end();
    m.stats.drawCalls = gl::drawCounts().calls - drawnBefore.calls;
    m.stats.triangles = gl::drawCounts().triangles - drawnBefore.triangles;
}

std::vector<uint8_t> Renderer::readPixels(int width, int height) const {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads bottom row first; alpha is meaningless in a window.
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        // With a height of 3, output row 0 comes from GL row 2.
        const uint8_t* src = &rgba[size_t(height - 1 - y) * size_t(width) * 4];
        uint8_t* dst = &rgb[size_t(y) * size_t(width) * 3];
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return rgb;
}

bool Renderer::writeScreenshot(const std::string& path, int width, int height, std::string& error) const {
    auto rgb = readPixels(width, height);
    // The last argument is the row length in bytes; readPixels packs its rows without padding.
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = "cannot write screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace engine
