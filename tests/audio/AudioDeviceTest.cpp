/*
 * Opens an audio device without sound hardware and feeds it a playing source for a few frames.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine::test {
namespace {

TEST(AudioDevice, TheDummyDriverOpensSilentlyWithNothingToSayAndTakesTheWorldsSources) {
    // Must come before open, since SDL takes its audio driver from this variable.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string note;
    auto device = AudioDevice::open(note);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->silent());
    EXPECT_EQ(note, "");
    World w;
    auto* src = w.createObject("Speaker")->add<AudioSource>();
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(44100, 0.1f);
    src->clip = clip;
    src->loop = true;
    src->play();
    for (int i = 0; i < 5; ++i) {
        // The world steps first, so the device sees the sources as this frame left them.
        w.step(1.0f / 60);
        device->update(w);
    }
    EXPECT_TRUE(src->isPlaying());
}

}  // namespace
}  // namespace engine::test
