// The cache that every store shares: defaults, kinds, and which writes count as changes.

#include "platform/prefs/Prefs.h"
#include "game/PrefsKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// A store that remembers what each commit had to write.
class RecordingPrefs final : public engine::Prefs {
public:
    // Pushes an entry even when nothing is dirty, so commits[n] belongs to the call with index n.
    // Without the clear, each commit would list the earlier keys again.
    void commit() override {
        commits.emplace_back(dirtyKeys.begin(), dirtyKeys.end());
        dirtyKeys.clear();
    }
    std::vector<std::vector<std::string>> commits;
};

using Keys = std::vector<std::string>;

TEST(PrefsCache, MissingKeysReadAsEmptyStringAndZero) {
    engine::MemoryPrefs prefs;
    EXPECT_EQ(prefs.getString("Language"), "");
    EXPECT_EQ(prefs.getInt("Coins"), 0);
    EXPECT_EQ(prefs.getFloat("sliderSensevity"), 0.0f);
    // The reads above must not have created an entry for the key.
    EXPECT_FALSE(prefs.has("Coins"));
}

// Nothing is converted: the integer 12 reads neither as the text 12 nor as 12.0. The entry itself
// stays, so has() looks at the key and not at the kind.
TEST(PrefsCache, AValueStoredAsAnotherKindReadsAsTheDefault) {
    engine::MemoryPrefs prefs;
    prefs.setInt("Coins", 12);
    prefs.setString("easy", "true");
    prefs.setFloat("distanceSlider", 0.75f);

    EXPECT_EQ(prefs.getString("Coins"), "");
    EXPECT_EQ(prefs.getFloat("Coins"), 0.0f);
    EXPECT_EQ(prefs.getInt("easy"), 0);
    EXPECT_EQ(prefs.getFloat("easy"), 0.0f);
    EXPECT_EQ(prefs.getString("distanceSlider"), "");
    EXPECT_EQ(prefs.getInt("distanceSlider"), 0);
    EXPECT_TRUE(prefs.has("Coins"));
}

TEST(PrefsCache, AWriteOfAnotherKindReplacesTheValue) {
    engine::MemoryPrefs prefs;
    prefs.setInt("key", 5);
    prefs.setString("key", "5");
    EXPECT_EQ(prefs.getString("key"), "5");
    // A key holds one value of one kind, so the integer 5 is gone and is not found beside the
    // text.
    EXPECT_EQ(prefs.getInt("key"), 0);
}

TEST(PrefsCache, FlagsCompareExactly) {
    engine::MemoryPrefs prefs;
    prefs.setString("music", "True");
    EXPECT_NE(prefs.getString("music"), prefs_values::flagTrue);
    // A missing flag reads as an empty string, which equals neither flag value, so a caller can
    // tell unset from both.
    EXPECT_NE(prefs.getString("never written"), prefs_values::flagTrue);
    EXPECT_NE(prefs.getString("never written"), prefs_values::flagFalse);
}

TEST(PrefsCache, OnlyWritesThatChangeAValueAreCommitted) {
    RecordingPrefs prefs;
    prefs.setInt("Coins", 3);
    prefs.setString("easy", "false");
    prefs.setFloat("distanceSlider", 0.5f);
    prefs.commit();

    // The same kind and value again: nothing to write.
    prefs.setInt("Coins", 3);
    prefs.setString("easy", "false");
    prefs.setFloat("distanceSlider", 0.5f);
    prefs.commit();

    // The same number as another kind, or a different value, is a change.
    prefs.setString("Coins", "3");
    prefs.setFloat("distanceSlider", 0.25f);
    prefs.commit();

    // Changed and changed back before the commit still counts: the commit cannot know.
    prefs.setInt("Coins", 4);
    prefs.setString("Coins", "3");
    prefs.commit();

    ASSERT_EQ(prefs.commits.size(), 4u);
    // The keys were set as Coins, easy, distanceSlider but arrive in sorted order, because that is
    // how dirtyKeys is iterated.
    EXPECT_EQ(prefs.commits[0], (Keys{"Coins", "distanceSlider", "easy"}));
    EXPECT_EQ(prefs.commits[1], Keys{});
    EXPECT_EQ(prefs.commits[2], (Keys{"Coins", "distanceSlider"}));
    EXPECT_EQ(prefs.commits[3], Keys{"Coins"});
}

// A plain == on floats would get both cases wrong. NaN never equals itself, so it would be written
// on every commit, while 0.0f == -0.0f holds, so the change of sign would be lost.
TEST(PrefsCache, ANaNWrittenAgainIsUnchangedButMinusZeroDiffersFromZero) {
    RecordingPrefs prefs;
    float nan = std::numeric_limits<float>::quiet_NaN();
    prefs.setFloat("n", nan);
    prefs.setFloat("z", 0.0f);
    prefs.commit();
    prefs.setFloat("n", nan);
    prefs.setFloat("z", -0.0f);
    prefs.commit();
    EXPECT_EQ(prefs.commits[1], Keys{"z"});
    EXPECT_TRUE(std::isnan(prefs.getFloat("n")));
}

TEST(PrefsCache, AMemoryStoreKeepsValuesAcrossCommits) {
    engine::MemoryPrefs prefs;
    prefs.setInt("Coins", 7);
    prefs.commit();
    prefs.commit();
    EXPECT_EQ(prefs.getInt("Coins"), 7);
}

// A set drops repeats, so the sizes match only if no key occurs twice. The loops then require the
// smaller lists to be part of allFixed, so a key added to one of them must be added there too.
TEST(PrefsKeys, EveryFixedKeyIsDistinct) {
    std::set<std::string_view> seen(prefs_keys::allFixed.begin(), prefs_keys::allFixed.end());
    EXPECT_EQ(seen.size(), prefs_keys::allFixed.size());
    for (auto key : prefs_keys::difficulties) EXPECT_TRUE(seen.count(key)) << key;
    for (auto key : prefs_keys::cosmetics) EXPECT_TRUE(seen.count(key)) << key;
    for (const auto& language : language_codes::all) EXPECT_TRUE(seen.count(language.flagKey)) << language.flagKey;
}

// Two languages sharing a code or a flag key would make a set smaller than the list. The first
// entry is also pinned, so reordering the list fails here.
TEST(PrefsKeys, EachLanguageHasItsOwnCodeAndFlag) {
    std::set<std::string_view> codes, flags;
    for (const auto& language : language_codes::all) {
        codes.insert(language.code);
        flags.insert(language.flagKey);
    }
    EXPECT_EQ(codes.size(), language_codes::all.size());
    EXPECT_EQ(flags.size(), language_codes::all.size());
    EXPECT_EQ(language_codes::all.front().code, "Eng");
    EXPECT_EQ(language_codes::all.front().flagKey, "en");
}

}  // namespace
