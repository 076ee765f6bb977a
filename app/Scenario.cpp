/*
 * Runs a scenario, a JSON document of steps, against a session and turns the outcome into an exit
 * code. The document is parsed and its steps are checked against the table that addScenarioStep
 * fills, so registration has to come before a run. Only then are the seed, prefs and scene applied
 * and the steps run in order, each through the handler stored for its kind. Handlers report
 * through ScenarioRun::expectation, which keeps the tally, and throw to end the run.
 */
#include "app/Scenario.h"

#include "platform/scene/Content.h"

#include <algorithm>
#include <filesystem>

using engine::DataError;
using engine::Json;

// While probing, the result is only stored, replacing the previous one: nothing is counted or
// printed, so a check can be tried without touching the tally.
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

// A second registration under the same key replaces the first.
void addScenarioStep(const std::string& key, StepKind kind) { scenarioSteps()[key] = std::move(kind); }

namespace {

// True only when the slashes open the key, so "// why" is a note and "a//b" is an ordinary key.
bool isComment(const std::string& key) { return key.rfind("//", 0) == 0; }

// The kind of a step: the one key of it that names a kind.
std::string kindOf(const Json& step, const std::string& where) {
    auto& kinds = scenarioSteps();
    std::string found;
    for (auto& [key, value] : step.items()) {
        // Other keys are passed over here; checkStep judges them once the kind is known.
        if (!kinds.count(key)) continue;
        if (!found.empty()) throw StepError(where + ": names two kinds of step, '" + found + "' and '" + key + "'");
        found = key;
    }
    if (found.empty()) {
        std::vector<std::string> names;
        for (auto& [k, v] : kinds) names.push_back(k);
        // An empty step has no first key to read, so its error names none and suggests nothing.
        std::string first = step.empty() ? std::string() : step.items().begin().key();
        throw StepError(where + ": unknown kind of step" +
                        (first.empty() ? std::string() : " '" + first + "'" + engine::didYouMean(first, names)));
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

// Checks field names, not most values: {"go": "A", "within": -1} passes, and the handler throws on
// the -1 when the step runs. Returns the kind, which runScenario uses to look up the handler.
std::string checkStep(const Json& step, const std::string& where) {
    if (!step.is_object()) throw StepError(where + ": a step is a JSON object {...}");
    std::string kind = kindOf(step, where);
    const StepKind& k = scenarioSteps().at(kind);
    std::vector<std::string> allowed = k.required;
    allowed.insert(allowed.end(), k.optional.begin(), k.optional.end());
    for (auto& [key, value] : step.items()) {
        if (key == kind || isComment(key) || std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        throw StepError(where + " (" + kind + "): unknown field '" + key + "'" + engine::didYouMean(key, allowed));
    }
    for (auto& key : k.required)
        if (!step.contains(key)) throw StepError(where + " (" + kind + "): missing \"" + key + "\"");
    // The value is a whole step and gets the same checks. An inner "expect_near" passes; "go" or
    // another "until" is refused, as neither begins with "expect".
    if (kind == "until") {
        std::string inner = checkStep(step["until"], where + " (until)");
        if (inner.rfind("expect", 0) != 0)
            throw StepError(where + " (until): waits for an expectation (expect, expect_active, ...), not '" + inner +
                            "'");
    }
    return kind;
}

// The JSON type picks the stored type: 3 is an int, {"float": 3} a float, and a bare 0.5 or true
// is refused. Entries ahead of a refused one are already in the store.
void writeScenarioPrefs(engine::Prefs& store, const Json& values) {
    if (!values.is_object()) throw StepError("prefs: expected {\"key\": value, ...}");
    for (auto& [key, v] : values.items()) {
        if (v.is_string()) {
            store.setString(key, v.get<std::string>());
        } else if (v.is_number_integer()) {
            long long n = v.get<long long>();
            if (n < INT32_MIN || n > INT32_MAX) throw StepError("prefs: '" + key + "': " + v.dump() + " does not fit 32 bits");
            store.setInt(key, int32_t(n));
        } else if (v.is_object() && v.size() == 1 && v.contains("float") && v["float"].is_number()) {
            store.setFloat(key, v["float"].get<float>());
        } else {
            throw StepError("prefs: '" + key + "': expected a string, an integer or {\"float\": x}, got " + v.dump());
        }
    }
}

int runScenario(Session& session, const std::string& file, std::ostream& out, std::ostream& err) {
    std::string label = "scenario " + engine::displayPath(file);
    Json doc;
    std::vector<std::string> kinds;
    try {
        try {
            doc = Json::parse(engine::readTextFile(file));
        } catch (const Json::parse_error& e) {
            std::string what = e.what();
            // Drops the library's leading "[json.exception...] " tag and keeps the readable part.
            if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
            throw StepError("bad JSON: " + what);
        }
        if (!doc.is_object()) throw StepError("a scenario is a JSON object {\"steps\": [...]}");
        static const std::vector<std::string> topKeys = {"scene", "seed", "prefs", "steps"};
        for (auto& [key, value] : doc.items())
            if (!isComment(key) && std::find(topKeys.begin(), topKeys.end(), key) == topKeys.end())
                throw StepError("unknown key '" + key + "'" + engine::didYouMean(key, topKeys));
        if (!doc.contains("steps") || !doc["steps"].is_array()) throw StepError("a scenario needs \"steps\": [...]");
        if (doc.contains("scene") && !doc["scene"].is_string())
            throw StepError("\"scene\" must be a scene name or a path to a .json file");
        // The unsigned test comes first, so -1, 1.5 and "7" are refused before the range is
        // compared.
        if (doc.contains("seed") && !(doc["seed"].is_number_unsigned() && doc["seed"].get<uint64_t>() <= UINT32_MAX))
            throw StepError("\"seed\" must be a whole number from 0 to 4294967295");
        kinds = checkSteps(doc["steps"]);
    } catch (const std::exception& e) {
        err << label << ": " << e.what() << "\n";
        return 1;
    }

    std::string dir = std::filesystem::path(file).parent_path().string();
    ScenarioRun run(session, dir, out);
    try {
        // Seed and prefs go in before the scene, so that anything reading them during loading gets
        // the scenario's values.
        if (doc.contains("seed")) session.world().random().seed(doc["seed"].get<uint32_t>());
        if (doc.contains("prefs")) writeScenarioPrefs(session.prefs(), doc["prefs"]);
        if (doc.contains("scene")) {
            std::string error;
            if (!session.loadScene(doc["scene"].get<std::string>(), dir, &error)) throw StepError("scene: " + error);
        }
    } catch (const std::exception& e) {
        err << label << ": " << e.what() << "\n";
        out << run.passed << " passed, " << run.failed << " failed\n";
        return 1;
    }

    auto& table = scenarioSteps();
    const Json& steps = doc["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        run.step = i;
        run.kind = kinds[i];
        // A failed expectation lets the next step run; an exception ends the run with 1 and is not
        // counted, so the tally may still say 0 failed.
        try {
            table.at(kinds[i]).run(run, steps[i]);
        } catch (const std::exception& e) {
            err << label << ": step " << i << " (" << kinds[i] << "): " << e.what() << "\n";
            out << run.passed << " passed, " << run.failed << " failed\n";
            return 1;
        }
    }
    // Reached once every step has run, even with failed expectations; the early returns above skip
    // this commit.
    session.prefs().commit();
    out << run.passed << " passed, " << run.failed << " failed\n";
    return run.failed == 0 ? 0 : 1;
}
