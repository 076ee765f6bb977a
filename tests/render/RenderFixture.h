#pragma once
// One hidden window for every drawing test, on SDL's offscreen driver (no display needed).
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace engine::test {

struct Rgb {
    int r, g, b;
};

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 180;

    static void SetUpTestSuite() {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        window_ = Window::open({"tests", kWidth, kHeight, false, false}, error);
        ASSERT_TRUE(window_) << error;
        renderer_ = std::make_unique<Renderer>();
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }

    // Steps the world a frame and draws it; returns the picture, RGB, top row first.
    std::vector<uint8_t> draw(World& world, float dt = 1.0f / 60.0f) {
        world.step(dt);
        renderer_->render(world, kWidth, kHeight, dt);
        return renderer_->readPixels(kWidth, kHeight);
    }
    static Rgb at(const std::vector<uint8_t>& px, int x, int y) {
        size_t i = (size_t(y) * kWidth + size_t(x)) * 3;
        return {px[i], px[i + 1], px[i + 2]};
    }
    // How many pixels of a rectangle satisfy a test.
    template <class F>
    static int count(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1, F f) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += f(at(px, x, y)) ? 1 : 0;
        return n;
    }

    static inline std::unique_ptr<Window> window_;
    static inline std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine::test
