// Scenario steps that check what the game asked of the application around it: the external pages
// it opened (recorded, not opened, in headless runs), whether it asked to quit, and what the
// window shows.
#include "app/Scenario.h"

#include "platform/app/Application.h"

using engine::Json;

namespace {

void stepExpectPages(ScenarioRun& run, const Json& step) {
    const Json& want = step["expect_pages"];
    if (!want.is_array()) throw StepError("\"expect_pages\" must be the list of addresses opened so far, in order");
    for (auto& a : want)
        if (!a.is_string()) throw StepError("\"expect_pages\" must list addresses as strings");
    Json got = Json::array();
    for (auto& a : engine::app(run.world()).openedPages()) got.push_back(a);
    run.expectation(got == want, "pages opened equal " + want.dump(), got.dump());
}

void stepExpectQuit(ScenarioRun& run, const Json& step) {
    if (!step["expect_quit"].is_boolean()) throw StepError("\"expect_quit\" must be true or false");
    bool want = step["expect_quit"].get<bool>();
    bool got = engine::app(run.world()).quitRequested();
    run.expectation(got == want, std::string("quit asked for equals ") + (want ? "true" : "false"), got ? "true" : "false");
}

// What the window shows, as a PNG (the path from the working folder). Without a window there is
// no picture, and the step does nothing, so a route played in a window also runs headless.
void stepScreenshot(ScenarioRun& run, const Json& step) {
    if (!step["screenshot"].is_string() || step["screenshot"].get<std::string>().empty())
        throw StepError("\"screenshot\" must be the path of a .png file");
    if (!run.session.screenshot) return;
    std::string error;
    if (!run.session.screenshot(step["screenshot"].get<std::string>(), error)) throw StepError(error);
}

const bool registered = [] {
    addScenarioStep("screenshot", {{}, {}, stepScreenshot});
    addScenarioStep("expect_pages", {{}, {}, stepExpectPages});
    addScenarioStep("expect_quit", {{}, {}, stepExpectQuit});
    return true;
}();

}  // namespace
