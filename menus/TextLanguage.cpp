#include "menus/TextLanguage.h"

#include "game/Language.h"
#include "game/PrefsKeys.h"
#include "platform/prefs/PrefsSystem.h"

void TextLanguageBase::translate() {
    language = engine::prefs(world()).getString(prefs_keys::Language);
    // The field itself is overwritten: from now on this label's Indonesian text is the English one.
    if (textUkr.empty() || textSpan.empty()) textInd = textEng;
    const lang::Texts<const std::string*> texts = {&textEng, &textRu, &textPol, &textInd, &textUkr, &textSpan};
    if (auto chosen = lang::choose(language, texts); chosen && text) text->text = **chosen;
}

void TextLanguage::onStart() { text = get<engine::Label>(); }

void TextLanguage::onFrame() { translate(); }

void TextLanguage1::onCreate() {
    translate();
    world().remove(&object());
}

REGISTER_COMPONENT(TextLanguage)
REGISTER_COMPONENT(TextLanguage1)
