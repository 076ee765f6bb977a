#include "menus/LocalizationManager.h"

#include "menus/PrefsKeys.h"
#include "platform/prefs/PrefsSystem.h"

namespace keys = prefs_keys;

namespace {
constexpr std::string_view languageFlags[] = {keys::en, keys::Ru, keys::Polski, keys::Ind, keys::Ukr, keys::Span};
}

void LocalizationManager::choose(std::string_view code, std::string_view chosenFlag) {
    engine::Prefs& store = engine::prefs(world());
    store.setString(keys::Language, code);
    for (std::string_view flag : languageFlags) store.setString(flag, flag == chosenFlag ? "yes" : "no");
}

void LocalizationManager::Eng() { choose("Eng", keys::en); }
void LocalizationManager::Ru() { choose("Ru", keys::Ru); }
void LocalizationManager::Zh() { choose("Polski", keys::Polski); }
void LocalizationManager::Ind() { choose("Ind", keys::Ind); }
void LocalizationManager::Ukr() { choose("Ukr", keys::Ukr); }
void LocalizationManager::Span() { choose("Span", keys::Span); }

void LocalizationManager::reflect(engine::TypeBuilder<LocalizationManager>& t) {
    t.op("Eng", &LocalizationManager::Eng);
    t.op("Ru", &LocalizationManager::Ru);
    t.op("Zh", &LocalizationManager::Zh);
    t.op("Ind", &LocalizationManager::Ind);
    t.op("Ukr", &LocalizationManager::Ukr);
    t.op("Span", &LocalizationManager::Span);
}

REGISTER_COMPONENT(LocalizationManager)
