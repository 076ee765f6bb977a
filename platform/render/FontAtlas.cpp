/*
 * Turns a TrueType font into one single-channel texture and lays out UTF-8 text as quads that
 * sample it. Loading reads the font's bytes, packs the glyph ranges into the smallest square atlas
 * that holds them and records each glyph's offsets, texture coordinates and advance at the packed
 * size. Layout decodes the text, breaks it into lines, measures them, then places the quads,
 * scaling those stored numbers to the requested size. A load has to succeed before layout gives
 * useful quads. The parsed font info stays in use after packing, because layout reads kerning from
 * it.
 */
#include "platform/render/FontAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {

// The lead byte tells how many continuation bytes follow, and each of those adds six bits. For
// 0xC5 0x82: the lead leaves 0x05, and (0x05 << 6) | 0x02 gives 0x142, the Polish ł.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = uint8_t(s[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a sequence.
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + size_t(k) >= s.size() || (uint8_t(s[i + size_t(k)]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (uint8_t(s[i + size_t(k)]) & 0x3F);
        }
        // Only the lead byte is skipped, so the bytes after a broken sequence are decoded afresh:
        // 0xC5 0x41 gives U+FFFD and then 'A', not one lost letter.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

const std::vector<FontAtlas::Range>& FontAtlas::defaultRanges() {
    // Both ends are inclusive. U+FFFD is packed because layout draws it in place of letters the
    // atlas lacks.
    static const std::vector<Range> ranges = {
        {0x20, 0x7E},     {0xA0, 0xFF},     // Basic Latin, Latin-1
        {0x100, 0x17F},                     // Latin Extended-A (Polish)
        {0x400, 0x4FF},                     // Cyrillic (Russian, Ukrainian)
        {0x2010, 0x2027}, {0x2030, 0x203A}, // dashes, quotes, ellipsis, per mille, angle quotes
        {0x20AC, 0x20AC}, {0x2116, 0x2116}, {0x2122, 0x2122}, {0xFFFD, 0xFFFD},
    };
    return ranges;
}

bool FontAtlas::load(const std::string& path, float pixelHeight, std::string& error, const std::vector<Range>& ranges) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read font " + path + " (install fonts-dejavu-core: scripts/setup)";
        return false;
    }
    fontData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // stb_truetype keeps a pointer to fontData_ in here, so fontData_ must not be changed or
    // reallocated while this info is in use.
    fontInfo_.assign(sizeof(stbtt_fontinfo), 0);
    auto* info = reinterpret_cast<stbtt_fontinfo*>(fontInfo_.data());
    if (!stbtt_InitFont(info, fontData_.data(), stbtt_GetFontOffsetForIndex(fontData_.data(), 0))) {
        error = "font " + path + " is no TrueType font";
        return false;
    }
    pixelHeight_ = pixelHeight;
    float scale = stbtt_ScaleForPixelHeight(info, pixelHeight);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
    ascent_ = float(asc) * scale;
    descent_ = float(desc) * scale;
    lineGap_ = float(gap) * scale;
    kernScale_ = scale;

    std::vector<std::vector<stbtt_packedchar>> packed(ranges.size());
    std::vector<stbtt_pack_range> pr(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i) {
        // Inclusive ends need the + 1: 0x20 to 0x7E makes 95 slots. Each inner vector gets its
        // final size before its data pointer goes into pr.
        packed[i].resize(size_t(ranges[i].last - ranges[i].first + 1));
        pr[i] = {};
        pr[i].font_size = pixelHeight;
        pr[i].first_unicode_codepoint_in_range = int(ranges[i].first);
        pr[i].num_chars = int(packed[i].size());
        pr[i].chardata_for_range = packed[i].data();
    }
    bool done = false;
    for (int size = 512; size <= 4096 && !done; size *= 2) {
        width_ = height_ = size;
        // Every attempt starts from a blank atlas, since a failed one may leave glyphs behind.
        pixels_.assign(size_t(size) * size_t(size), 0);
        stbtt_pack_context pc;
        // Padding keeps neighbours out of the filtered and mipmapped samples.
        if (!stbtt_PackBegin(&pc, pixels_.data(), size, size, 0, 4, nullptr)) break;
        // Zero means something did not fit and would draw blank: try a larger atlas.
        done = stbtt_PackFontRanges(&pc, fontData_.data(), 0, pr.data(), int(pr.size())) != 0;
        stbtt_PackEnd(&pc);
    }
    if (!done) {
        error = "the glyphs of " + path + " do not fit into a 4096 x 4096 atlas at " +
                std::to_string(int(pixelHeight)) + " px";
        return false;
    }
    glyphs_.clear();
    for (size_t r = 0; r < ranges.size(); ++r) {
        for (size_t k = 0; k < packed[r].size(); ++k) {
            char32_t c = ranges[r].first + char32_t(k);
            // Packing fills the slots of absent letters too, with the font's placeholder glyph.
            // Leaving them out of glyphs_ makes covers() answer false and layout use its fallback.
            int index = stbtt_FindGlyphIndex(info, int(c));
            if (index == 0) continue;  // the font has no such letter
            const stbtt_packedchar& p = packed[r][k];
            glyphs_[c] = Glyph{p.xoff,
                               p.yoff,
                               p.xoff2,
                               p.yoff2,
                               float(p.x0) / float(width_),
                               float(p.y0) / float(height_),
                               float(p.x1) / float(width_),
                               float(p.y1) / float(height_),
                               p.xadvance,
                               index};
        }
    }
    return true;
}

const FontAtlas::Glyph* FontAtlas::find(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

bool FontAtlas::covers(char32_t c) const { return find(c) != nullptr; }

// Each missing letter is listed once, in order of first appearance.
std::u32string FontAtlas::missing(std::string_view utf8) const {
    std::u32string out;
    for (char32_t c : decodeUtf8(utf8)) {
        if (c == '\n' || c == '\r' || c == '\t') continue;
        if (!covers(c) && out.find(c) == std::u32string::npos) out.push_back(c);
    }
    return out;
}

// descent_ is negative below the baseline, so subtracting it adds height. Before a load the size
// itself serves as the line height.
float FontAtlas::lineHeight(float size) const {
    return pixelHeight_ > 0 ? (ascent_ - descent_ + lineGap_) * size / pixelHeight_ : size;
}

TextLayout FontAtlas::layout(std::string_view utf8, float size, float maxWidth, TextAlign align) const {
    TextLayout out;
    if (pixelHeight_ <= 0) return out;
    const float k = size / pixelHeight_;
    const auto* info = reinterpret_cast<const stbtt_fontinfo*>(fontInfo_.data());
    const std::u32string text = decodeUtf8(utf8);
    // With neither glyph present, unknown letters take no width and draw nothing.
    const Glyph* fallback = find(0xFFFD) ? find(0xFFFD) : find('?');

    auto advanceOf = [&](char32_t c) {
        const Glyph* g = find(c);
        if (!g) g = fallback;
        return g ? g->advance * k : 0.0f;
    };
    // Break into lines first: explicit breaks, then words that overflow maxWidth.
    std::vector<std::u32string> lines;
    std::u32string line;
    float lineWidth = 0;
    size_t i = 0;
    // The pass at i == text.size() pushes the last line, so empty text counts as one line and
    // "a\n" as two.
    while (i <= text.size()) {
        if (i == text.size() || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            lineWidth = 0;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        std::u32string word = text.substr(i, end - i);
        float w = 0;
        for (char32_t c : word) w += advanceOf(c);
        float space = line.empty() ? 0 : advanceOf(' ');
        // A break needs a non-empty line, so a word wider than maxWidth stays whole on its own
        // line. With maxWidth 100, a line of 60, a space of 5 and a word of 40 make 105, and the
        // word moves down.
        if (maxWidth > 0 && !line.empty() && lineWidth + space + w > maxWidth) {
            lines.push_back(line);
            line.clear();
            lineWidth = 0;
            space = 0;
        }
        // A second space in a row arrives as an empty word and still adds its space here, so "a
        // b" keeps both. Spaces at the start of a line are dropped.
        if (!line.empty()) line.push_back(' ');
        line += word;
        lineWidth += space + w;
        i = end;
        if (i < text.size() && text[i] == ' ') ++i;
    }

    const float lh = lineHeight(size);
    std::vector<float> widths;
    for (const auto& l : lines) {
        float w = 0;
        for (char32_t c : l) w += advanceOf(c);
        widths.push_back(w);
        out.width = std::max(out.width, w);
    }
    // Without maxWidth, lines align within the widest one. In a block of 200, a centred line of
    // 120 starts at 40.
    float blockWidth = maxWidth > 0 ? maxWidth : out.width;
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = align == TextAlign::Left ? 0 : align == TextAlign::Center ? (blockWidth - widths[li]) * 0.5f
                                                                             : blockWidth - widths[li];
        // Glyph offsets count from the baseline, so the first one lies an ascent below the block's
        // top.
        float baseline = float(li) * lh + ascent_ * k;
        int prev = -1;
        for (char32_t c : lines[li]) {
            const Glyph* g = find(c);
            if (!g) g = fallback;
            if (!g) continue;
            // Kerning comes in font units: kernScale_ brings it to the packed size and k to the
            // requested one. prev restarts at -1, so no pair spans two lines.
            if (prev >= 0) x += float(stbtt_GetGlyphKernAdvance(info, prev, g->index)) * kernScale_ * k;
            if (c != ' ')
                out.quads.push_back({x + g->x0 * k, baseline + g->y0 * k, x + g->x1 * k, baseline + g->y1 * k, g->u0,
                                     g->v0, g->u1, g->v1});
            x += g->advance * k;
            prev = g->index;
        }
    }
    out.lines = int(lines.size());
    out.height = float(lines.size()) * lh;
    return out;
}

}  // namespace engine
