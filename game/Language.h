#pragma once
// The one rule by which every text of the game is chosen from its six languages. Tables of texts
// always list the languages in this order: Eng, Ru, Polski, Ind, Ukr, Span.
#include "game/PrefsKeys.h"

#include <array>
#include <string>
#include <string_view>

namespace lang {

// The column of a language code, or -1 for a code outside the six. The empty code is English.
// Comparison is exact and case-sensitive: "eng" or "Spanish" choose nothing.
inline int column(std::string_view code) {
    if (code.empty()) return 0;
    for (size_t i = 0; i < language_codes::all.size(); ++i)
        if (language_codes::all[i].code == code) return int(i);
    return -1;
}

// Six texts in table order.
template <class Text>
using Texts = std::array<Text, 6>;

// The chosen text, or null when the code chooses nothing (the caller then shows nothing new).
// An empty text is chosen like any other: there is no fallback to English.
template <class Text>
const Text* choose(std::string_view code, const Texts<Text>& texts) {
    int c = column(code);
    return c < 0 ? nullptr : &texts[size_t(c)];
}

}  // namespace lang
