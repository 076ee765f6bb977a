#pragma once
// Batched 2D drawing for the UI (internal to the renderer): plain and textured rectangles, text
// from the font atlas, filled discs and sectors, in pixels with y down from the top-left corner.
#include "platform/core/Math.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/GlUtil.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

class UiBatch {
public:
    UiBatch();
    ~UiBatch();

    void begin(int width, int height);
    void end();

    // A picture file under content/ ("sprites/knob.png"); 0 when it cannot be read (drawn plain).
    GLuint texture(const std::string& contentPath);
    // A sprite by the name images give it ("knob", "knob.png"): the picture sprites/NAME, with
    // ".png" added when the name has no extension.
    GLuint sprite(const std::string& name);

    // The font's layout of a text, kept per owner (a label, a list entry) and laid out again only
    // when the text, size, width or alignment change, so that steady frames lay out nothing.
    // Layouts whose owner was not drawn in the last frame are let go at the next begin().
    const TextLayout& layout(const void* owner, std::string_view text, float size, float maxWidth, TextAlign align);

    void rect(PixelRect r, Color c);
    void image(PixelRect r, Color c, GLuint texture, Vec4 uv = {0, 0, 1, 1});
    // A disc or ring (inner > 0), optionally only the sector from angle 0 (top, clockwise) to fill.
    void disc(Vec2 centre, float radius, float inner, Color c, float fill = 1, int segments = 40);
    void text(const TextLayout& layout, Vec2 origin, Color c);
    void frame(PixelRect r, float thickness, Color c);

    // Drawing outside the rectangle is cut away until the matching pop.
    void pushClip(PixelRect r);
    void popClip();

    const FontAtlas& font() const { return font_; }
    bool fontLoaded() const { return fontLoaded_; }

private:
    enum Mode { Solid = 0, Glyphs = 1, Textured = 2 };
    void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec4 uv, Color col, GLuint tex, Mode mode);
    void triangle(Vec2 a, Vec2 b, Vec2 c, Color col);
    void use(GLuint tex, Mode mode);
    void flush();
    void applyClip();

    gl::Program program_;
    gl::MeshBuffer buffer_;
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
    GLuint currentTex_ = 0;
    Mode currentMode_ = Solid;
    GLuint fontTex_ = 0;
    FontAtlas font_;
    bool fontLoaded_ = false;
    std::map<std::string, GLuint> textures_;
    std::map<std::string, GLuint, std::less<>> sprites_;
    struct CachedLayout {
        std::string text;
        float size = 0, maxWidth = 0;
        TextAlign align = TextAlign::Left;
        TextLayout layout;
        uint64_t frame = 0;
    };
    std::unordered_map<const void*, CachedLayout> layouts_;
    uint64_t frame_ = 0;
    std::vector<PixelRect> clips_;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
