#pragma once
// Every fixed key of the preferences store, and the exact strings stored under them. The spellings
// are the file format of players' stores, odd ones included ("invisibilityPointion",
// "transparetSlider", "sliderSensevity"): never correct them. Keys of spell pages and shop items
// come from the scenes and must not collide with any key here.

#include <array>
#include <string_view>

namespace prefs_keys {

// Difficulty flags: all five become "false" when the menu starts; the chosen one "true" when a game starts.
inline constexpr std::string_view easy = "easy";
inline constexpr std::string_view normal = "normal";
inline constexpr std::string_view hard = "hard";
inline constexpr std::string_view extreme = "extreme";
inline constexpr std::string_view invisibilityPointion = "invisibilityPointion";

// Worn cosmetics (flags).
inline constexpr std::string_view hat1 = "hat1";
inline constexpr std::string_view hat2 = "hat2";
inline constexpr std::string_view glasses = "glasses";
inline constexpr std::string_view wand1 = "wand1";
inline constexpr std::string_view wand2 = "wand2";
inline constexpr std::string_view wand3 = "wand3";

// Options chosen in the main menu (flags, except dropdownQue, an integer).
inline constexpr std::string_view SuperGraphic = "SuperGraphic";
inline constexpr std::string_view music = "music";
inline constexpr std::string_view bloodHide = "bloodHide";
inline constexpr std::string_view SuperPer = "SuperPer";
inline constexpr std::string_view shadows = "shadows";  // always "false", never read
inline constexpr std::string_view audio = "audio";      // always "true", never read
inline constexpr std::string_view dropdownQue = "dropdownQue";

// The chosen language code; "" counts as English.
inline constexpr std::string_view Language = "Language";

// Language flags, "yes" for the chosen language and "no" for the others. A missing "en" counts as "yes".
inline constexpr std::string_view en = "en";
inline constexpr std::string_view Ru = "Ru";
inline constexpr std::string_view Polski = "Polski";
inline constexpr std::string_view Ind = "Ind";
inline constexpr std::string_view Ukr = "Ukr";
inline constexpr std::string_view Span = "Span";

// The magic-coin balance (integer).
inline constexpr std::string_view Coins = "Coins";

// The pause menu's saved settings: three floats, an integer 0 to 3, and "True" or "False".
inline constexpr std::string_view transparetSlider = "transparetSlider";
inline constexpr std::string_view distanceSlider = "distanceSlider";
inline constexpr std::string_view sliderSensevity = "sliderSensevity";
inline constexpr std::string_view texq = "texq";
inline constexpr std::string_view Sound = "Sound";

inline constexpr std::array<std::string_view, 5> difficulties = {easy, normal, hard, extreme, invisibilityPointion};
inline constexpr std::array<std::string_view, 6> cosmetics = {hat1, hat2, glasses, wand1, wand2, wand3};

// For tools and scene checks: no scene-chosen key may be one of these.
inline constexpr std::array<std::string_view, 31> allFixed = {
    easy, normal, hard, extreme, invisibilityPointion,
    hat1, hat2, glasses, wand1, wand2, wand3,
    SuperGraphic, music, bloodHide, SuperPer, shadows, audio, dropdownQue,
    Language, en, Ru, Polski, Ind, Ukr, Span,
    Coins, transparetSlider, distanceSlider, sliderSensevity, texq, Sound,
};

}  // namespace prefs_keys

namespace prefs_values {

// Flags compare whole and case-sensitively; a missing key reads "", which is neither.
inline constexpr std::string_view flagTrue = "true";
inline constexpr std::string_view flagFalse = "false";

// The language flags.
inline constexpr std::string_view yes = "yes";
inline constexpr std::string_view no = "no";

// The pause menu's sound entry, capitalised: not flag values.
inline constexpr std::string_view soundTrue = "True";
inline constexpr std::string_view soundFalse = "False";

}  // namespace prefs_values

namespace language_codes {

// The values of prefs_keys::Language.
inline constexpr std::string_view Eng = "Eng";
inline constexpr std::string_view Ru = "Ru";
inline constexpr std::string_view Polski = "Polski";
inline constexpr std::string_view Ind = "Ind";
inline constexpr std::string_view Ukr = "Ukr";
inline constexpr std::string_view Span = "Span";

// Each language's code and the key of its flag, in the order every choice of text tests them.
struct Language {
    std::string_view code;
    std::string_view flagKey;
};
inline constexpr std::array<Language, 6> all = {{
    {Eng, prefs_keys::en},
    {Ru, prefs_keys::Ru},
    {Polski, prefs_keys::Polski},
    {Ind, prefs_keys::Ind},
    {Ukr, prefs_keys::Ukr},
    {Span, prefs_keys::Span},
}};

}  // namespace language_codes
