#pragma once
// Glyphs of one TrueType font packed into a single-channel atlas (stb_truetype), covering the
// letters of the game's six languages: Latin-1, Latin Extended-A, Cyrillic and the common
// punctuation. Text is laid out on the CPU; the renderer only draws the quads. Pure CPU, so tests
// check coverage and layout without a GPU.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Invalid bytes decode as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

enum class TextAlign { Left, Center, Right };

struct GlyphQuad {
    float x0, y0, x1, y1;  // pixels, y down from the top of the text block
    float u0, v0, u1, v1;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    float width = 0;   // of the widest line
    float height = 0;  // of all lines
    int lines = 0;
};

class FontAtlas {
public:
    // A content path: the font travels with the game's data, so that every platform draws the same text.
    static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";

    FontAtlas() = default;
    // The font's parsed tables point into its own bytes, so an atlas moves but never copies.
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;
    FontAtlas(FontAtlas&&) = default;
    FontAtlas& operator=(FontAtlas&&) = default;

    struct Range {
        char32_t first, last;
    };
    static const std::vector<Range>& defaultRanges();

    // Packs the ranges at pixelHeight, growing the atlas until everything fits. False, with the
    // reason, when the file cannot be read or the glyphs do not fit into the largest atlas.
    bool load(const std::string& fontPath, float pixelHeight, std::string& error,
              const std::vector<Range>& ranges = defaultRanges());

    // Whether the font has a real glyph for the code point and it was packed.
    bool covers(char32_t c) const;
    // The code points of the text that would draw blank or as a box (spaces and line breaks count as covered).
    std::u32string missing(std::string_view utf8) const;

    // Lays out at a font size in pixels; lines break at '\n' and, when maxWidth > 0, between words.
    TextLayout layout(std::string_view utf8, float size, float maxWidth = 0, TextAlign align = TextAlign::Left) const;
    float lineHeight(float size) const;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // width × height coverage
    size_t glyphCount() const { return glyphs_.size(); }

private:
    struct Glyph {
        float x0, y0, x1, y1;  // offsets from the pen at the baseline, at the packed size
        float u0, v0, u1, v1;
        float advance;
        int index;  // in the font, for kerning
    };
    const Glyph* find(char32_t c) const;

    std::vector<uint8_t> fontData_;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    float pixelHeight_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at the packed size
    float kernScale_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<uint8_t> fontInfo_;  // an stbtt_fontinfo, kept opaque here
};

}  // namespace engine
