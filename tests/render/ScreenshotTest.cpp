// The executable's own path to a picture: a scene file, 30 frames in a window on the offscreen
// driver, a PNG. Checked by what must be visible, never against a stored image.
#include "app/Options.h"
#include "app/Window.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    std::array<int, 3> at(int x, int y) const {
        size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Picture load(const std::string& path) {
    Picture p;
    int n = 0;
    if (unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 3)) {
        p.rgb.assign(data, data + size_t(p.w) * size_t(p.h) * 3);
        stbi_image_free(data);
    }
    return p;
}

TEST(Screenshot, TheGameDrawsATestSceneAndItsSixLanguageLabelIntoAPng) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string shot = (std::filesystem::temp_directory_path() / "game-screenshot-test.png").string();
    std::filesystem::remove(shot);
    Options o;
    o.scene = std::string(GAME_SOURCE_DIR) + "/tests/render/scenes/lit_box.json";
    o.frames = 30;
    o.framesGiven = true;
    o.screenshot = shot;
    o.prefs = ":memory:";
    o.seed = 1;
    ASSERT_EQ(runWindowed(o), 0);
    Picture p = load(shot);
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);

    // The half-white veil over the dark room is mid grey; the label's dark letters lie on it.
    auto veil = p.at(600, 40);
    EXPECT_NEAR(veil[0], 130, 12);
    EXPECT_NEAR(veil[1], 130, 12);
    int letters = 0;
    for (int y = 60; y < 240; ++y)
        for (int x = 40; x < 600; ++x) letters += p.at(x, y)[0] < 60 ? 1 : 0;
    EXPECT_GT(letters, 3000);
    // The lit red box below the label, the key sprite in its yellow, and the dark room around.
    auto box = p.at(720, 400);
    EXPECT_GT(box[0], 100);
    EXPECT_LT(box[1], box[0] / 2);
    auto key = p.at(1205, 90);
    EXPECT_GT(key[0], 200);
    EXPECT_GT(key[1], 160);
    EXPECT_LT(key[2], 120);
    auto room = p.at(1000, 150);
    EXPECT_LT(room[0] + room[1] + room[2], 60);
    std::filesystem::remove(shot);
}

TEST(Screenshot, ABadSceneFileEndsTheRunWithAnErrorAndNoPicture) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string shot = (std::filesystem::temp_directory_path() / "game-screenshot-bad.png").string();
    std::filesystem::remove(shot);
    Options o;
    o.scene = "/nonexistent/scene.json";
    o.frames = 2;
    o.framesGiven = true;
    o.screenshot = shot;
    o.prefs = ":memory:";
    EXPECT_NE(runWindowed(o), 0);
    EXPECT_FALSE(std::filesystem::exists(shot));
}

}  // namespace
