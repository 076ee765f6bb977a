/*
 * Checks how a stored language code ends up as text on a label. The link between the parts is the
 * preference store of one world: LocalizationManager writes the code and six yes/no flags, and
 * TextLanguage picks the code up as frames run and sets its Label. The rule that maps a code to
 * one of six texts is tested alone through lang::choose. TextLanguage1 is the one-shot variant,
 * which translates when created and then removes its object.
 */
#include "game/Language.h"
#include "menus/LocalizationManager.h"
#include "menus/TextLanguage.h"
#include "platform/prefs/PrefsSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The order is English, Russian, Polish, Indonesian, Ukrainian, Spanish. LabelScene copies index 0
// to 5 into the matching fields, so a text put in another place would land on the wrong language.
const lang::Texts<std::string> sample = {"Door", "Дверь", "Drzwi", "Pintu", "Двері", "Puerta"};

struct LabelScene {
    World world;
    Label* label;
    TextLanguage* tl;

    explicit LabelScene(lang::Texts<std::string> texts = sample) {
        auto* o = world.createObject("Label");
        // The batch stays open until the constructor returns, so all six texts are set before
        // creation completes.
        auto batch = world.deferCreation();
        label = o->add<Label>();
        label->text = "scene text";
        tl = o->add<TextLanguage>();
        tl->textEng = texts[0];
        tl->textRu = texts[1];
        tl->textPol = texts[2];
        tl->textInd = texts[3];
        tl->textUkr = texts[4];
        tl->textSpan = texts[5];
    }
    Prefs& store() { return prefs(world); }
};

}  // namespace

TEST(Language, TheRuleOfChoiceTestsTheSixCodesExactly) {
    struct Case {
        const char* code;
        const char* shown;  // null: nothing chosen
    };
    for (Case c : {Case{"", "Door"}, Case{"Eng", "Door"}, Case{"Ru", "Дверь"}, Case{"Polski", "Drzwi"},
                   Case{"Ind", "Pintu"}, Case{"Ukr", "Двері"}, Case{"Span", "Puerta"}, Case{"Spanish", nullptr},
                   Case{"eng", nullptr}, Case{"RU", nullptr}}) {
        // The result is a pointer so that "no match" differs from a match with an empty text.
        // Codes are compared whole and with case: "Span" gives "Puerta", while "Spanish" gives
        // null.
        const std::string* chosen = lang::choose(c.code, sample);
        if (c.shown)
            EXPECT_EQ(chosen ? *chosen : "<none>", c.shown) << "code '" << c.code << "'";
        else
            EXPECT_EQ(chosen, nullptr) << "code '" << c.code << "'";
    }
}

TEST(Language, EachLanguageButtonWritesTheCodeAndAllSixFlags) {
    struct Case {
        void (LocalizationManager::*op)();
        const char* code;
        const char* flag;
    };
    const char* flags[] = {"en", "Ru", "Polski", "Ind", "Ukr", "Span"};
    // Zh is the operation that writes "Polski". English is the one language whose code ("Eng")
    // differs from its flag ("en").
    for (Case c : {Case{&LocalizationManager::Eng, "Eng", "en"}, Case{&LocalizationManager::Ru, "Ru", "Ru"},
                   Case{&LocalizationManager::Zh, "Polski", "Polski"}, Case{&LocalizationManager::Ind, "Ind", "Ind"},
                   Case{&LocalizationManager::Ukr, "Ukr", "Ukr"}, Case{&LocalizationManager::Span, "Span", "Span"}}) {
        World w;
        auto* m = w.createObject("Menu")->add<LocalizationManager>();
        (m->*c.op)();
        Prefs& p = prefs(w);
        EXPECT_EQ(p.getString("Language"), c.code);
        // Checking all six flags proves that the old choice is cleared as well: after Zh, "Polski"
        // is "yes" and the other five are "no".
        for (const char* f : flags) EXPECT_EQ(p.getString(f), std::string(f) == c.flag ? "yes" : "no") << c.code << " " << f;
    }
}

TEST(Language, WithNothingStoredALabelIsEnglish) {
    LabelScene s;
    s.world.step(1 / 60.f);
    EXPECT_EQ(s.label->text, "Door");
}

TEST(Language, ALabelFollowsANewChoiceWithinOneFrame) {
    LabelScene s;
    s.world.step(1 / 60.f);
    s.world.createObject("Menu")->add<LocalizationManager>()->Zh();
    s.world.step(1 / 60.f);
    EXPECT_EQ(s.label->text, "Drzwi");
    EXPECT_EQ(s.tl->language, "Polski");
}

// There is no fallback to English for an unknown code; the text set by the scene survives both
// frames.
TEST(Language, AnUnknownCodeLeavesTheLabelAsItWas) {
    LabelScene s;
    s.store().setString("Language", "Spanish");
    s.world.runFrames(2);
    EXPECT_EQ(s.label->text, "scene text");
}

// The empty fifth text is Ukrainian, yet it changes what Indonesian shows: "Pintu" in textInd is
// replaced by "Door". Asking for Ukrainian itself still gives the empty text.
TEST(Language, ALabelMissingItsUkrainianTextShowsEnglishForIndonesian) {
    LabelScene s({"Door", "Дверь", "Drzwi", "Pintu", "", "Puerta"});
    s.store().setString("Language", "Ind");
    s.world.step(1 / 60.f);
    EXPECT_EQ(s.label->text, "Door");
    EXPECT_EQ(s.tl->textInd, "Door") << "the field itself is overwritten";
    s.store().setString("Language", "Ukr");
    s.world.step(1 / 60.f);
    EXPECT_EQ(s.label->text, "") << "an empty text is shown as empty";
}

TEST(Language, AOneShotLabelFillsItsTargetOnceAndRemovesItsObject) {
    World w;
    prefs(w).setString("Language", "Ru");
    auto* labelObj = w.createObject("Label");
    auto* label = labelObj->add<Label>();
    auto* holder = w.createObject("Translator");
    // A Ref turns false once its object is destroyed, so it can be tested after the step, when the
    // plain pointer must no longer be used.
    Ref<SceneObject> holderRef(holder);
    {
        // The component translates when this batch closes at the end of the block, which is why
        // the label is already Russian before a frame has run.
        auto batch = w.deferCreation();
        auto* t = holder->add<TextLanguage1>();
        t->text = label;
        t->textEng = "Door";
        t->textRu = "Дверь";
    }
    EXPECT_EQ(label->text, "Дверь");
    w.step(1 / 60.f);
    EXPECT_FALSE(holderRef);
    prefs(w).setString("Language", "Eng");
    w.step(1 / 60.f);
    EXPECT_EQ(label->text, "Дверь") << "it translated once, when created";
}
