/*
 * Stores the menu's language choice. Each button operation passes its code and flag key to one
 * routine, which writes the code and then goes through the whole language table, so the same pass
 * that sets the new flag clears the previous one.
 */
#include "menus/LocalizationManager.h"

#include "game/PrefsKeys.h"
#include "platform/prefs/PrefsSystem.h"

namespace keys = prefs_keys;


void LocalizationManager::choose(std::string_view code, std::string_view chosenFlag) {
    engine::Prefs& store = engine::prefs(world());
    store.setString(keys::Language, code);
    // Choosing Ru writes yes under the Ru key and no under the others, so one flag at most reads
    // yes, provided the table's keys differ.
    for (const auto& language : language_codes::all)
        store.setString(language.flagKey, language.flagKey == chosenFlag ? prefs_values::yes : prefs_values::no);
}

void LocalizationManager::Eng() { choose(language_codes::Eng, keys::en); }
void LocalizationManager::Ru() { choose(language_codes::Ru, keys::Ru); }
void LocalizationManager::Zh() { choose(language_codes::Polski, keys::Polski); }
void LocalizationManager::Ind() { choose(language_codes::Ind, keys::Ind); }
void LocalizationManager::Ukr() { choose(language_codes::Ukr, keys::Ukr); }
void LocalizationManager::Span() { choose(language_codes::Span, keys::Span); }

void LocalizationManager::reflect(engine::TypeBuilder<LocalizationManager>& t) {
    t.op("Eng", &LocalizationManager::Eng);
    t.op("Ru", &LocalizationManager::Ru);
    t.op("Zh", &LocalizationManager::Zh);
    t.op("Ind", &LocalizationManager::Ind);
    t.op("Ukr", &LocalizationManager::Ukr);
    t.op("Span", &LocalizationManager::Span);
}

REGISTER_COMPONENT(LocalizationManager)
