#include "app/Scenario.h"

#include "platform/scene/Content.h"

#include <algorithm>
#include <filesystem>

using engine::DataError;
using engine::Json;

void ScenarioRun::expectation(bool ok, const std::string& what, const std::string& got) {
    if (probing) {
        probe = Probe{ok, what, got};
        return;
    }
    (ok ? passed : failed)++;
    out << (ok ? "ok   " : "FAIL ") << "step " << step << " (" << kind << "): " << what;
    if (!ok) out << ": got " << got;
    out << "\n";
}

void addScenarioStep(const std::string& key, StepKind kind) { scenarioSteps()[key] = std::move(kind); }

namespace {

// The kind of a step: the one key of it that names a kind.
std::string kindOf(const Json& step, const std::string& where) {
    auto& kinds = scenarioSteps();
    std::string found;
    for (auto& [key, value] : step.items()) {
        if (!kinds.count(key)) continue;
        if (!found.empty())
            throw StepError(where + ": names two kinds of step, " + engine::quotedName(found) + " and " + engine::quotedName(key));
        found = key;
    }
    if (found.empty()) {
        std::vector<std::string> names;
        for (auto& [k, v] : kinds) names.push_back(k);
        std::string first = step.empty() ? std::string() : step.items().begin().key();
        throw StepError(where + ": unknown kind of step" +
                        (first.empty() ? std::string() : " " + engine::quotedName(first) + engine::didYouMean(first, names)));
    }
    return found;
}

// Every step is checked before the first one runs: a malformed scenario runs nothing.
std::vector<std::string> checkSteps(const Json& steps) {
    std::vector<std::string> kinds;
    for (size_t i = 0; i < steps.size(); ++i) kinds.push_back(checkStep(steps[i], "step " + std::to_string(i)));
    return kinds;
}

}  // namespace

std::string checkStep(const Json& step, const std::string& where) {
    if (!step.is_object()) throw StepError(where + ": a step is a JSON object {...}");
    std::string kind = kindOf(step, where);
    const StepKind& k = scenarioSteps().at(kind);
    std::vector<std::string> allowed = k.required;
    allowed.insert(allowed.end(), k.optional.begin(), k.optional.end());
    if (std::string bad = engine::unknownKey(step, allowed, "field", kind); !bad.empty())
        throw StepError(where + " (" + kind + "): " + bad);
    for (auto& key : k.required)
        if (!step.contains(key)) throw StepError(where + " (" + kind + "): missing \"" + key + "\"");
    if (kind == "until") {
        std::string inner = checkStep(step["until"], where + " (until)");
        if (inner.rfind("expect", 0) != 0)
            throw StepError(where + " (until): waits for an expectation (expect, expect_active, ...), not '" + inner +
                            "'");
    }
    return kind;
}

void writeScenarioPrefs(engine::Prefs& store, const Json& values) {
    if (!values.is_object()) throw StepError("prefs: expected {\"key\": value, ...}");
    for (auto& [key, v] : values.items()) {
        if (v.is_string()) {
            store.setString(key, v.get<std::string>());
        } else if (v.is_number_integer()) {
            // An unsigned number read as a signed one would wrap (18446744073709551615 to -1).
            bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(INT32_MAX)
                                               : v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX;
            if (!fits) throw StepError("prefs: " + engine::quotedName(key) + ": " + engine::excerpt(v) + " does not fit 32 bits");
            store.setInt(key, int32_t(v.get<long long>()));
        } else if (v.is_object() && v.size() == 1 && v.contains("float") && v["float"].is_number()) {
            float f = 0;
            try {
                f = engine::detail::finiteFloat(v["float"], "a number");
            } catch (const engine::DataError& e) {
                throw StepError("prefs: " + engine::quotedName(key) + ": " + e.what());
            }
            store.setFloat(key, f);
        } else {
            throw StepError("prefs: " + engine::quotedName(key) + ": expected a string, an integer or {\"float\": x}, got " +
                            engine::excerpt(v));
        }
    }
}

ScenarioText readScenario(const std::string& text) {
    ScenarioText s;
    Json& doc = s.doc;
    try {
        doc = engine::parseJson(text);
    } catch (const engine::DataError& e) {
        throw StepError(e.what());
    }
    {
        if (!doc.is_object()) throw StepError("a scenario is a JSON object {\"steps\": [...]}");
        static const std::vector<std::string> topKeys = {"scene", "seed", "prefs", "steps"};
        if (std::string bad = engine::unknownKey(doc, topKeys, "key"); !bad.empty()) throw StepError(bad);
        if (!doc.contains("steps") || !doc["steps"].is_array()) throw StepError("a scenario needs \"steps\": [...]");
        if (doc.contains("scene") && !doc["scene"].is_string())
            throw StepError("\"scene\" must be a scene name or a path to a .json file");
        if (doc.contains("seed") && !(doc["seed"].is_number_unsigned() && doc["seed"].get<uint64_t>() <= UINT32_MAX))
            throw StepError("\"seed\" must be a whole number from 0 to 4294967295");
        s.kinds = checkSteps(doc["steps"]);
    }
    return s;
}

int runScenario(Session& session, const std::string& file, std::ostream& out, std::ostream& err) {
    std::string label = "scenario " + engine::displayPath(file);
    Json doc;
    std::vector<std::string> kinds;
    try {
        ScenarioText s = readScenario(engine::readTextFile(file));
        doc = std::move(s.doc);
        kinds = std::move(s.kinds);
    } catch (const std::exception& e) {
        err << engine::oneLine(label + ": " + e.what()) << "\n";
        return 1;
    }

    std::string dir = std::filesystem::path(file).parent_path().string();
    ScenarioRun run(session, dir, out);
    try {
        if (doc.contains("seed")) session.world().random().seed(doc["seed"].get<uint32_t>());
        if (doc.contains("prefs")) writeScenarioPrefs(session.prefs(), doc["prefs"]);
        if (doc.contains("scene")) {
            std::string error;
            if (!session.loadScene(doc["scene"].get<std::string>(), dir, &error)) throw StepError("scene: " + error);
        }
    } catch (const std::exception& e) {
        err << engine::oneLine(label + ": " + e.what()) << "\n";
        out << run.passed << " passed, " << run.failed << " failed\n";
        return 1;
    }

    auto& table = scenarioSteps();
    const Json& steps = doc["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        run.step = i;
        run.kind = kinds[i];
        try {
            table.at(kinds[i]).run(run, steps[i]);
        } catch (const std::exception& e) {
            err << engine::oneLine(label + ": step " + std::to_string(i) + " (" + kinds[i] + "): " + e.what()) << "\n";
            out << run.passed << " passed, " << run.failed << " failed\n";
            return 1;
        }
    }
    session.prefs().commit();
    out << run.passed << " passed, " << run.failed << " failed\n";
    return run.failed == 0 ? 0 : 1;
}
