// The game in a browser page: the same session, renderer and device back ends as the window, but
// the browser calls the loop once per frame, and the store lives in the page's storage (mounted
// and loaded by the page before main runs; see web/game-page.js). Query strings set the options:
// ?scenario=tests/scenarios/x.json runs a scenario headless inside the page, like the command line.
#ifdef __EMSCRIPTEN__
#include "app/Options.h"
#include "app/Scenario.h"
#include "app/Session.h"
#include "game/PrefsKeys.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"
#include "platform/input/SdlInput.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Window.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <SDL.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

namespace {

constexpr const char* kStore = "/store/prefs.db";

// Copies the in-memory files of /store to the browser's storage. One copy at a time; a request
// made while one runs starts another when it ends, so the last write always reaches storage.
EM_JS(void, web_save_store, (), {
    if (Module.storeSaving) { Module.storeAgain = true; return; }
    Module.storeSaving = true;
    FS.syncfs(false, function(err) {
        Module.storeSaving = false;
        if (err) console.error('game: the store could not be saved: ' + err);
        else Module.storeSaves = (Module.storeSaves || 0) + 1;
        if (Module.storeAgain) { Module.storeAgain = false; _game_save_store(); }
    });
});

EM_JS(void, web_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

// The store's file changes only on a commit, once a frame at most; its time (to the millisecond
// in the page's file system) and size tell a frame that wrote it. The journal lives only inside
// a commit, so the main file is all that has to reach storage.
struct StoreWatch {
    long long stamp = -1;
    bool changed() {
        struct stat st {};
        long long now = stat(kStore, &st) == 0 ? (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec + st.st_size : 0;
        bool moved = stamp >= 0 && now != stamp;
        stamp = now;
        return moved;
    }
};

struct WebGame {
    Options options;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<Session> session;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::AudioDevice> sound;
    std::unique_ptr<engine::SdlInput> device;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    int quality = -1;
    long long frames = 0;
    StoreWatch store;

    void sizes() {
        int pw = 0, ph = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(window->id()), &pw, &ph);
        device->setWindowSize(pw, ph, window->pixelWidth(), window->pixelHeight());
        engine::ui(session->world()).screen = engine::Screen{window->pixelWidth(), window->pixelHeight()};
    }

    void frame() {
        engine::World& world = session->world();
        SDL_Event e;
        while (SDL_PollEvent(&e)) device->handle(e);
        if (engine::app(world).quitRequested()) {
            // A page cannot close itself; the store is kept and the loop stops.
            session->prefs().commit();
            web_save_store();
            emscripten_cancel_main_loop();
            return;
        }
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        // A tab in the background gets no frames; coming back is one ordinary frame, not a leap.
        if (dt > 0.1f) dt = 0.1f;
        last = now;
        sizes();
        world.step(dt);
        if (engine::app(world).qualityLevel() != quality) {
            quality = engine::app(world).qualityLevel();
            renderer->quality = engine::RenderQuality::forLevel(quality);
        }
        renderer->render(world, window->pixelWidth(), window->pixelHeight(), dt);
        if (sound) sound->update(world);
        if (store.changed()) web_save_store();
        if (frames++ == 0) web_first_frame();
    }
};

std::unique_ptr<WebGame> game;

void runFrame(void*) { game->frame(); }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void game_save_store() { web_save_store(); }

// The page calls this when it is hidden or closed: whatever the cache holds is written and saved.
EMSCRIPTEN_KEEPALIVE void game_page_hidden() {
    if (!game || !game->session) return;
    game->session->prefs().commit();
    game->store.changed();
    web_save_store();
}

// One field of a component (or Transform/Object's own) as JSON text, for the page's tests and
// tools; "null" when there is no such object, component or field.
EMSCRIPTEN_KEEPALIVE const char* game_read(const char* path, const char* type, const char* field) {
    static std::string out;
    out = "null";
    if (!game || !game->session) return out.c_str();
    engine::World& world = game->session->world();
    engine::SceneObject* o = world.findPath(path);
    if (!o) return out.c_str();
    std::string t = type, f = field;
    if (t == "Transform") {
        engine::Vec3 v = f == "eulerAngles" ? o->transform().eulerAngles() : o->transform().position();
        out = engine::Json::array({v.x, v.y, v.z}).dump();
    } else if (t == "Object") {
        if (f == "active") out = o->activeSelf() ? "true" : "false";
        if (f == "activeInScene") out = o->activeInScene() ? "true" : "false";
    } else if (const engine::TypeInfo* info = engine::Registry::instance().find(t)) {
        const engine::FieldInfo* fi = info->field(f);
        engine::Component* c = engine::componentOfType(*o, t);
        if (fi && c) out = fi->get(*c).dump();
    }
    return out.c_str();
}

// One step of a scenario, run on the live game between two frames (an expectation, a "set"; a
// step that waits frames runs them on the spot). The step's line as the runner prints it, or
// "error: ..." when the step cannot run.
EMSCRIPTEN_KEEPALIVE const char* game_step(const char* stepText) {
    static std::string out;
    if (!game || !game->session) return (out = "error: the game has not started").c_str();
    std::ostringstream lines;
    ScenarioRun run(*game->session, "", lines);
    try {
        engine::Json step = engine::Json::parse(stepText);
        run.kind = checkStep(step, "step");
        scenarioSteps().at(run.kind).run(run, step);
        out = lines.str();
    } catch (const std::exception& e) {
        out = std::string("error: ") + e.what();
    }
    return out.c_str();
}

// A whole scenario file (written into the page's file system) run as the command line runs it:
// a headless session of its own with a store in memory and seed 1, beside the game on the page.
// The runner's lines, then "exit N".
EMSCRIPTEN_KEEPALIVE const char* game_run_scenario(const char* file) {
    static std::string out;
    Options options;
    options.headless = true;
    options.prefs = ":memory:";
    options.seed = 1;
    std::ostringstream lines;
    int rc = 1;
    {
        Session session(options);
        rc = runScenario(session, file, lines, lines);
    }
    out = lines.str() + "exit " + std::to_string(rc) + "\n";
    return out.c_str();
}

// A stored preference as JSON text ("null" when missing).
EMSCRIPTEN_KEEPALIVE const char* game_pref(const char* key) {
    static std::string out;
    out = "null";
    if (!game || !game->session) return out.c_str();
    auto& values = game->session->prefs().values();
    auto it = values.find(key);
    if (it != values.end()) out = std::visit([](const auto& v) { return engine::Json(v).dump(); }, it->second);
    return out.c_str();
}

// Where an element of the interface is, as [x, y, width, height] in the drawing's pixels (y up
// from the bottom, as the interface lays out), with the drawing's size: what a test needs to aim
// a finger.
EMSCRIPTEN_KEEPALIVE const char* game_rect(const char* path) {
    static std::string out;
    out = "null";
    if (!game || !game->session) return out.c_str();
    engine::SceneObject* o = game->session->world().findPath(path);
    auto* rt = o && o->activeInScene() ? o->get<engine::RectTransform>() : nullptr;
    if (!rt) return out.c_str();
    engine::UiRect r = rt->screenRect();
    out = engine::Json::array({r.min.x, r.min.y, r.size.x, r.size.y, game->window->pixelWidth(),
                               game->window->pixelHeight()}).dump();
    return out.c_str();
}

// Coins as a finished game would pay them, for the page's tests: through the store, committed
// at the end of the next frame like any other write.
EMSCRIPTEN_KEEPALIVE void game_add_coins(int coins) {
    if (!game || !game->session) return;
    engine::Prefs& store = game->session->prefs();
    store.setInt(prefs_keys::Coins, store.getInt(prefs_keys::Coins) + coins);
}

EMSCRIPTEN_KEEPALIVE const char* game_scene() {
    static std::string out;
    out = game && game->session ? game->session->scenes().current().name : "";
    return out.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    game = std::make_unique<WebGame>();
    std::string error;
    if (!parseOptions(argc, argv, game->options, &error)) {
        std::cerr << "game: " << error << "\n";
        return 2;
    }
    Options& options = game->options;
    if (options.prefs.empty()) options.prefs = kStore;

    if (!options.scenario.empty()) {
        Session session(options);
        int rc = runScenario(session, options.scenario, std::cout, std::cerr);
        std::cout << "scenario exit " << rc << std::endl;
        return rc;
    }

    engine::SdlInput::prepare();
    game->window = engine::Window::open({"The house in the snow", 1280, 720, true, false}, error);
    if (!game->window) {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return 1;
    }
    game->session = std::make_unique<Session>(options);
    engine::app(game->session->world()).headless = false;
    try {
        game->renderer = std::make_unique<engine::Renderer>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "game: the renderer cannot start: %s\n", e.what());
        return 1;
    }
    std::string soundNote;
    game->sound = engine::AudioDevice::open(soundNote);
    if (!soundNote.empty()) std::fprintf(stderr, "%s\n", soundNote.c_str());
    game->device = std::make_unique<engine::SdlInput>(game->session->world());
    game->sizes();
    bool loaded = options.scene.empty() ? game->session->scenes().load(0)
                                        : game->session->loadScene(options.scene, "", &error);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", (options.scene.empty() ? game->session->scenes().lastError() : error).c_str());
        return 1;
    }
    game->store.changed();
    emscripten_set_main_loop_arg(runFrame, nullptr, 0, false);
    return 0;
}
#endif
