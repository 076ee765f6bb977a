#pragma once
// Self-translating labels. TextLanguage fills the label on its own object every frame from the
// stored language, so menu labels follow a new choice at once. TextLanguage1 fills a label set in
// the scene once, when it is created, and then removes its own object.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Label.h"

#include <string>

class TextLanguageBase : public engine::Component {
public:
    std::string language;
    engine::Ref<engine::Label> text;
    std::string textRu;
    std::string textEng;
    std::string textPol;
    std::string textInd;
    std::string textUkr;
    std::string textSpan;

    template <class T>
    static void reflectFields(engine::TypeBuilder<T>& t) {
        t.field("language", &TextLanguageBase::language);
        t.field("text", &TextLanguageBase::text);
        t.field("textRu", &TextLanguageBase::textRu);
        t.field("textEng", &TextLanguageBase::textEng);
        t.field("textPol", &TextLanguageBase::textPol);
        t.field("textInd", &TextLanguageBase::textInd);
        t.field("textUkr", &TextLanguageBase::textUkr);
        t.field("textSpan", &TextLanguageBase::textSpan);
    }

protected:
    // Reads the language, lets a label without its last texts show English for Indonesian, and
    // sets the chosen text on the label.
    void translate();
};

class TextLanguage : public TextLanguageBase {
public:
    void onStart() override;
    void onFrame() override;
    static void reflect(engine::TypeBuilder<TextLanguage>& t) { reflectFields(t); }
};

class TextLanguage1 : public TextLanguageBase {
public:
    void onCreate() override;
    static void reflect(engine::TypeBuilder<TextLanguage1>& t) { reflectFields(t); }
};
