// The scenario reader: a scenario's text is read and every step checked as before a run, and
// its "prefs" written to a store.
#include "fuzz/FuzzCheck.h"

#include "app/Scenario.h"
#include "platform/prefs/Prefs.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        ScenarioText s = readScenario(std::string(reinterpret_cast<const char*>(data), size));
        engine::MemoryPrefs store;
        if (s.doc.contains("prefs")) writeScenarioPrefs(store, s.doc["prefs"]);
    } catch (const std::exception& e) {
        fuzzcheck::message(e.what());
    }
    return 0;
}
