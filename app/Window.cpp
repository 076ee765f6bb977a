// The windowed main loop: SDL window and context, the device back ends of input and sound, the
// renderer, and the pacing to the application's frame-rate target.
#include "app/Window.h"

#include "app/FrameStats.h"
#include "app/Scenario.h"
#include "app/Session.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Window.h"
#include "platform/ui/UISystem.h"

#include <SDL.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <cstdio>
#include <thread>

namespace {

// Applies what the application asks for (frame-rate target, vsync) and waits out the rest of the
// frame when a target is set.
class Pacer {
public:
    using Clock = std::chrono::steady_clock;

    void wait(int targetFps) {
        if (targetFps <= 0) {
            next_ = Clock::now();
            return;
        }
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFps));
        next_ += period;
        auto now = Clock::now();
        // Far behind (a stall, a breakpoint): start counting afresh instead of racing to catch up.
        if (next_ < now - period * 4) next_ = now;
        if (next_ > now) {
            // Sleep most of the way, then spin the last moment: sleeps are coarse.
            if (next_ - now > std::chrono::milliseconds(2)) std::this_thread::sleep_until(next_ - std::chrono::milliseconds(1));
            while (Clock::now() < next_) std::this_thread::yield();
        }
    }

private:
    Clock::time_point next_ = Clock::now();
};

// The window and what draws into it and reads from it: opened once, then stepped frame by frame
// by the free-running loop or by a scenario.
class WindowedGame {
public:
    // False (with the reason printed) when no window can be had.
    bool open(const Options& options) {
        std::string reason;
        if (!engine::Window::displayAvailable(reason)) {
            std::fprintf(stderr,
                         "game: %s; run it headless with --headless, or draw without a display with "
                         "SDL_VIDEODRIVER=offscreen\n",
                         reason.c_str());
            return false;
        }
        engine::SdlInput::prepare();
        std::string error;
        window_ = engine::Window::open({"The house in the snow", options.width, options.height, true, false}, error);
        if (!window_) {
            std::fprintf(stderr, "game: %s; run it headless with --headless\n", error.c_str());
            return false;
        }
        if (options.verbose) std::fprintf(stderr, "game: %s\n", window_->describeContext().c_str());
        session_.emplace(options);
        engine::app(world()).headless = false;
        try {
            renderer_ = std::make_unique<engine::Renderer>();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "game: the renderer cannot start: %s\n", e.what());
            return false;
        }
        renderer_->debugDraw = options.debugDraw;
        std::string soundNote;
        sound_ = engine::AudioDevice::open(soundNote);
        if (!soundNote.empty()) std::fprintf(stderr, "%s\n", soundNote.c_str());
        device_.emplace(world());
        sizes();
        return true;
    }

    Session& session() { return *session_; }
    engine::World& world() { return session_->world(); }
    engine::Renderer& renderer() { return *renderer_; }

    // The window's events; false when the player closed it or the game asked to quit.
    bool pollEvents() {
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) quit = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) sizes();
            device_->handle(e);
        }
        return !quit && !engine::app(world()).quitRequested();
    }

    // One frame of dt seconds: the world steps, the picture is drawn and the sound mixed.
    void step(float dt) {
        sizes();
        world().step(dt);
        if (engine::app(world()).qualityLevel() != quality_) {
            quality_ = engine::app(world()).qualityLevel();
            renderer_->quality = engine::RenderQuality::forLevel(quality_);
        }
        renderer_->render(world(), window_->pixelWidth(), window_->pixelHeight(), dt);
        if (sound_) sound_->update(world());
    }

    bool screenshot(const std::string& file, std::string& error) {
        return renderer_->writeScreenshot(file, window_->pixelWidth(), window_->pixelHeight(), error);
    }

    void swap(bool vsync) {
        int wanted = vsync ? 1 : 0;
        if (wanted != swapInterval_) {
            swapInterval_ = wanted;
            SDL_GL_SetSwapInterval(wanted);
        }
        // The swap waits for the GPU to finish: part of the frame's rendering.
        engine::profile::Scope timing(engine::profile::Category::Rendering);
        window_->swap();
    }

private:
    void sizes() {
        int pw = 0, ph = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(window_->id()), &pw, &ph);
        device_->setWindowSize(pw, ph, window_->pixelWidth(), window_->pixelHeight());
        engine::ui(world()).screen = engine::Screen{window_->pixelWidth(), window_->pixelHeight()};
    }

    std::unique_ptr<engine::Window> window_;
    std::optional<Session> session_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::AudioDevice> sound_;
    std::optional<engine::SdlInput> device_;
    int quality_ = -1;
    int swapInterval_ = -2;
};

}  // namespace

int runWindowed(const Options& options) {
    WindowedGame game;
    if (!game.open(options)) return 1;
    Session& session = game.session();
    engine::World& world = session.world();
    engine::Application& application = engine::app(world);
    std::string error;

    bool loaded = options.scene.empty() ? session.scenes().load(0) : session.loadScene(options.scene, "", &error);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", (options.scene.empty() ? session.scenes().lastError() : error).c_str());
        return 1;
    }

    // A run with --frames is a recording: fixed frames of 1/60 s, paced like any other run.
    const bool recording = options.framesGiven;
    Pacer pacer;
    // Without --frames the run lasts as long as the player likes: room for ten minutes at 60.
    std::optional<FrameStats> stats;
    if (options.stats) stats.emplace(recording ? options.frames : 36000);
    auto last = std::chrono::steady_clock::now();
    for (int frame = 0;; ++frame) {
        if (!game.pollEvents()) break;
        if (recording && frame >= options.frames) break;

        auto now = std::chrono::steady_clock::now();
        float dt = recording ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
        last = now;
        if (stats) stats->beginFrame();
        game.step(dt);
        if (recording && frame + 1 == options.frames && !options.screenshot.empty()) {
            if (!game.screenshot(options.screenshot, error)) {
                std::fprintf(stderr, "game: %s\n", error.c_str());
                return 1;
            }
        }
        // Vsync only when the application asks for it and sets no target of its own.
        game.swap(!recording && application.vSync && application.targetFrameRate <= 0);
        if (stats) stats->endFrame(game.renderer().stats().drawCalls, game.renderer().stats().triangles);
        pacer.wait(application.targetFrameRate);
    }
    if (recording && options.frames == 0 && !options.screenshot.empty())
        std::fprintf(stderr, "game: --frames 0 draws nothing, so there is no screenshot\n");
    if (stats) stats->print(std::cout);
    return 0;
}

int runWindowedScenario(const Options& options) {
    WindowedGame game;
    if (!game.open(options)) return 1;
    Session& session = game.session();
    // Frames of 1/60 s as fast as they draw: a scenario waits in game time, not on the clock.
    session.frameDriver = [&game] {
        if (!game.pollEvents()) throw StepError("the window was closed");
        game.step(1.0f / 60.0f);
        game.swap(false);
    };
    session.screenshot = [&game](const std::string& file, std::string& error) { return game.screenshot(file, error); };
    if (!options.scene.empty()) {
        std::string error;
        if (!session.loadScene(options.scene, "", &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return runScenario(session, options.scenario, std::cout, std::cerr);
}
