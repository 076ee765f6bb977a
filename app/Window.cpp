// The windowed main loop: SDL window and context, the device back ends of input and sound, the
// renderer, and the pacing to the application's frame-rate target.
#include "app/Window.h"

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

}  // namespace

int runWindowed(const Options& options) {
    std::string reason;
    if (!engine::Window::displayAvailable(reason)) {
        std::fprintf(stderr,
                     "game: %s; run it headless with --headless, or draw without a display with "
                     "SDL_VIDEODRIVER=offscreen\n",
                     reason.c_str());
        return 1;
    }
    engine::SdlInput::prepare();
    std::string error;
    auto window = engine::Window::open({"The house in the snow", options.width, options.height, true, false}, error);
    if (!window) {
        std::fprintf(stderr, "game: %s; run it headless with --headless\n", error.c_str());
        return 1;
    }
    if (options.verbose) std::fprintf(stderr, "game: %s\n", window->describeContext().c_str());

    Session session(options);
    engine::World& world = session.world();
    engine::Application& application = engine::app(world);
    application.headless = false;

    std::unique_ptr<engine::Renderer> renderer;
    try {
        renderer = std::make_unique<engine::Renderer>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "game: the renderer cannot start: %s\n", e.what());
        return 1;
    }
    renderer->debugDraw = options.debugDraw;

    std::string soundNote;
    auto sound = engine::AudioDevice::open(soundNote);
    if (!soundNote.empty()) std::fprintf(stderr, "%s\n", soundNote.c_str());

    engine::SdlInput device(world);
    auto sizes = [&] {
        int pw = 0, ph = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(window->id()), &pw, &ph);
        device.setWindowSize(pw, ph, window->pixelWidth(), window->pixelHeight());
        engine::ui(world).screen = engine::Screen{window->pixelWidth(), window->pixelHeight()};
    };
    sizes();

    bool loaded = options.scene.empty() ? session.scenes().load(0) : session.loadScene(options.scene, "", &error);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", (options.scene.empty() ? session.scenes().lastError() : error).c_str());
        return 1;
    }

    // A run with --frames is a recording: fixed frames of 1/60 s, paced like any other run.
    const bool recording = options.framesGiven;
    Pacer pacer;
    auto last = std::chrono::steady_clock::now();
    int swapInterval = -2;
    int quality = -1;
    for (int frame = 0;; ++frame) {
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) quit = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) sizes();
            device.handle(e);
        }
        if (quit || application.quitRequested()) break;
        if (recording && frame >= options.frames) break;

        auto now = std::chrono::steady_clock::now();
        float dt = recording ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
        last = now;
        sizes();
        world.step(dt);

        if (application.qualityLevel() != quality) {
            quality = application.qualityLevel();
            renderer->quality = engine::RenderQuality::forLevel(quality);
        }
        renderer->render(world, window->pixelWidth(), window->pixelHeight(), dt);
        if (sound) sound->update(world);
        if (recording && frame + 1 == options.frames && !options.screenshot.empty()) {
            if (!renderer->writeScreenshot(options.screenshot, window->pixelWidth(), window->pixelHeight(), error)) {
                std::fprintf(stderr, "game: %s\n", error.c_str());
                return 1;
            }
        }
        // Vsync only when the application asks for it and sets no target of its own.
        int wanted = !recording && application.vSync && application.targetFrameRate <= 0 ? 1 : 0;
        if (wanted != swapInterval) {
            swapInterval = wanted;
            SDL_GL_SetSwapInterval(wanted);
        }
        window->swap();
        pacer.wait(application.targetFrameRate);
    }
    if (recording && options.frames == 0 && !options.screenshot.empty())
        std::fprintf(stderr, "game: --frames 0 draws nothing, so there is no screenshot\n");
    return 0;
}
