#pragma once
// The scenario runner: a JSON file of steps run against a headless session (docs/scenarios.md).
// Each expectation prints one line; the run ends with "N passed, N failed" and fails when any
// expectation failed or a step could not run.
#include "app/Session.h"
#include "platform/reflect/Registry.h"

#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// A step that cannot run; the runner names the step.
struct StepError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScenarioRun {
public:
    ScenarioRun(Session& s, std::string folder, std::ostream& output) : session(s), dir(std::move(folder)), out(output) {}

    Session& session;
    std::string dir;  // the scenario file's folder: relative scene paths start there
    std::ostream& out;
    size_t step = 0;  // the running step's index
    std::string kind;
    int passed = 0;
    int failed = 0;

    engine::World& world() { return session.world(); }
    // Prints the expectation's line and counts it; while probing, only notes it in probe.
    void expectation(bool ok, const std::string& what, const std::string& got);

    struct Probe {
        bool ok = false;
        std::string what, got;
    };
    bool probing = false;  // an "until" step asks an expectation without printing or counting it
    Probe probe;
};

struct StepKind {
    std::vector<std::string> required;  // keys besides the kind's own
    std::vector<std::string> optional;
    std::function<void(ScenarioRun&, const engine::Json& step)> run;
};

// Every kind of step, by the key that names it ({"frames": 10} is a "frames" step). Later
// kinds (input) add themselves here.
std::map<std::string, StepKind>& scenarioSteps();
void addScenarioStep(const std::string& key, StepKind kind);

// Checks one step's keys against its kind (where names it in messages); returns the kind. A step
// inside "until" must be an expectation.
std::string checkStep(const engine::Json& step, const std::string& where);

// Runs the scenario file; the process's exit status (0 when every expectation passed).
int runScenario(Session& session, const std::string& file, std::ostream& out, std::ostream& err);

// The preferences of a scenario ({"key": "text" | 12 | {"float": 0.5}}) written to the store.
void writeScenarioPrefs(engine::Prefs& store, const engine::Json& values);
