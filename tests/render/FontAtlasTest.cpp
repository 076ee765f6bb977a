/*
 * Exercises the font atlas without opening a window: glyph coverage, refused loads, UTF-8 decoding
 * and text layout. One atlas of the default font is loaded before the first test and then only
 * read; the tests of refused loads build their own, so a failed load cannot disturb the others.
 * Coverage is asked through missing(), which returns the characters that have no glyph, so an
 * empty result means the whole text can be drawn.
 */
#include "platform/render/FontAtlas.h"
#include "platform/scene/Content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace engine::test {
namespace {

std::string hex(std::u32string s) {
    std::string out;
    for (char32_t c : s) out += "U+" + std::to_string(uint32_t(c)) + " ";
    return out;
}

class FontAtlasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(atlas.load(contentFile(FontAtlas::kDefaultFont), 40, error)) << error;
    }
    static inline FontAtlas atlas;
};

// Texts of each language the game speaks, as its prompts and messages write them.
TEST_F(FontAtlasTest, TheAtlasCoversEveryLetterOfTheSixLanguages) {
    // Neighbouring literals join into one string, so a sample ends at its comma: six languages,
    // then one string of extra letters.
    const char* samples[] = {
        "I think I need a shovel to dig this out. Door Locked! Basement door open!",
        "Я думаю, мне нужна лопата, чтобы выкопать это. Мне нужно больше магический шаров. "
        "Читатель карточек. Вентиляция. Толкнуть. Дверь в подвал открыта!",
        "Myślę, że potrzebuję łopaty, żeby to wykopać. Kłódka. Popchnąć. Za mało składników. "
        "Otwarte drzwi do piwnicy!",
        "Saya pikir saya perlu sekop untuk menggali ini. Pintu ruang bawah tanah terbuka!",
        "Я думаю, мені потрібна лопата, щоб викопати це. Навісний замок. Чарівна куля. "
        "Недостатньо інгредієнтів. Відчинені двері підвалу! Двері замкнені. Поштовх.",
        "Creo que necesito una pala para desenterrar esto. Bola mágica. Ventilación. Botón. "
        "Necesito más bolas mágicas. El ingrediente mágico estará listo en un minuto.",
        // Letters of the same alphabets that the tables above happen not to use.
        "ёЁъЪ «»—… ĄĆĘŁŃÓŚŹŻ ÁÉÍÓÚÜÑ¡¿ ЇїЄєҐґ",
    };
    for (const char* s : samples) EXPECT_EQ(atlas.missing(s), U"") << s << ": " << hex(atlas.missing(s));
}

// Every string written in the game's code and content must be drawable, whoever adds it.
TEST_F(FontAtlasTest, EveryTextInTheGameSourcesAndContentHasItsGlyphs) {
    namespace fs = std::filesystem;
    const fs::path root = GAME_SOURCE_DIR;
    // Group 1 is the text between two double quotes on one line. A backslash takes the next
    // character with it, so an escaped quote does not end the match.
    const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    int files = 0;
    for (const char* folder : {"player", "interaction", "inventory", "friend", "mimic", "world", "menus", "content"}) {
        // Iterating a folder that does not exist would throw, so it is passed over.
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h" && ext != ".json") continue;
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ++files;
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
                std::string s = (*it)[1];
                // In UTF-8 only characters outside ASCII have bytes from 0x80 up. The cast matters
                // where plain char is signed: there such a byte is negative and would never
                // compare as 0x80 or more.
                bool nonAscii = std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) >= 0x80; });
                if (!nonAscii) continue;
                EXPECT_EQ(atlas.missing(s), U"") << entry.path() << ": " << s;
            }
        }
    }
    SUCCEED() << files << " files read";
}

TEST_F(FontAtlasTest, ALetterTheFontLacksIsReportedMissing) {
    // Only the character without a glyph comes back; its neighbours a and b do not.
    EXPECT_EQ(atlas.missing("a漢b"), U"漢");
    EXPECT_FALSE(atlas.covers(U'漢'));
    EXPECT_TRUE(atlas.covers(U'ж'));
}

TEST_F(FontAtlasTest, AnAtlasTooSmallForItsGlyphsIsRefusedWithAReason) {
    FontAtlas big;
    std::string error;
    // Glyphs this large cannot all fit into the largest atlas.
    EXPECT_FALSE(big.load(contentFile(FontAtlas::kDefaultFont), 400, error));
    EXPECT_NE(error.find("do not fit"), std::string::npos) << error;
}

TEST_F(FontAtlasTest, AMissingFontFileIsRefusedNamingTheFile) {
    FontAtlas f;
    std::string error;
    EXPECT_FALSE(f.load("/nonexistent/font.ttf", 32, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

TEST_F(FontAtlasTest, InvalidUtf8DecodesAsReplacementCharacters) {
    // The literal is split because a hex escape swallows every hex digit after it, and b is one.
    // The byte 0xff can never occur in UTF-8, so it becomes one replacement character and the b
    // after it is kept.
    EXPECT_EQ(decodeUtf8("a\xff" "b"), U"a\uFFFDb");
    // 0xd0 opens a two-byte sequence, and here the text ends before the second byte.
    EXPECT_EQ(decodeUtf8("\xd0"), U"\uFFFD");
    EXPECT_EQ(decodeUtf8("ё€"), U"ё€");
}

TEST_F(FontAtlasTest, LayoutWrapsBetweenWordsAtTheWidthAndBreaksAtNewlines) {
    TextLayout one = atlas.layout("one two three", 20);
    EXPECT_EQ(one.lines, 1);
    // The limit is taken from the measured single line, so the test does not depend on the font's
    // own widths: 60% is too narrow for all three words but leaves room for them on two lines.
    TextLayout wrapped = atlas.layout("one two three", 20, one.width * 0.6f);
    EXPECT_EQ(wrapped.lines, 2);
    EXPECT_LE(wrapped.width, one.width * 0.6f);
    EXPECT_EQ(atlas.layout("a\nb\nc", 20).lines, 3);
    EXPECT_NEAR(atlas.layout("a\nb", 20).height, 2 * atlas.lineHeight(20), 0.01);
}

TEST_F(FontAtlasTest, TextScalesWithTheFontSize) {
    float w20 = atlas.layout("Привет", 20).width, w40 = atlas.layout("Привет", 40).width;
    // The shared atlas was loaded at 40, so this compares text at that size with text at half of
    // it.
    EXPECT_NEAR(w40, 2 * w20, 0.5);
}

}  // namespace
}  // namespace engine::test
