/*
 * Checks the sums of mixVoices on tiny clips whose output can be worked out by hand. A voice
 * carries its clip, position in seconds, volume, loop flag and finished flag; mixing adds its
 * samples to the buffer and writes the new position and finished state back into the voice. The
 * tests therefore look at both the buffer and the voices afterwards.
 */
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace engine::test {
namespace {

// At the default 100 Hz one sample lasts 0.01 s, which keeps positions in seconds easy to read as
// sample counts.
std::shared_ptr<AudioClip> constant(float value, int frames, int rate = 100) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    c->samples.assign(size_t(frames), value);
    return c;
}

// Takes the voices by reference so the caller can inspect the position and finished flag that
// mixing leaves. The buffer starts silent and holds frames times channels samples, interleaved.
std::vector<float> mix(std::vector<MixVoice>& voices, int frames, float listener = 1, int channels = 1, int rate = 100) {
    std::vector<float> out(size_t(frames * channels), 0.0f);
    mixVoices(out, channels, rate, voices, listener);
    return out;
}

TEST(Mixer, ScalesEachVoiceByItsVolumeAndEverythingByTheListenerVolume) {
    struct Case {
        float a, volA, b, volB, listener, expected;
    };
    // The fourth row, traced: 0.5 * 1 + 0.2 * 1 = 0.7, and the listener's 0.5 makes it 0.35.
    const Case cases[] = {
        {0.5f, 1, 0, 0, 1, 0.5f},        // one voice as it is
        {0.5f, 0.5f, 0, 0, 1, 0.25f},    // its own volume
        {0.5f, 1, 0.2f, 1, 1, 0.7f},     // two voices add
        {0.5f, 1, 0.2f, 1, 0.5f, 0.35f}, // the listener scales the sum
        {0.5f, 1, 0.2f, 1, 0, 0},        // a muted listener
        {0.5f, 2, 0, 0, 3, 0.5f},        // volumes above one count as one
        {0.5f, -1, 0, 0, 1, 0},          // below zero as zero
    };
    for (const Case& c : cases) {
        auto ca = constant(c.a, 10), cb = constant(c.b, 10);
        std::vector<MixVoice> v{{ca.get(), 0, c.volA}, {cb.get(), 0, c.volB}};
        EXPECT_NEAR(mix(v, 4, c.listener)[2], c.expected, 1e-6) << c.a << " " << c.volA << " " << c.listener;
    }
}

TEST(Mixer, ClampsTheSumToTheRangeOfTheDevice) {
    // Two voices of 0.8 add up to 1.6, and two of -0.8 to -1.6, so each sum must be cut at the
    // limit.
    auto loud = constant(0.8f, 10), low = constant(-0.8f, 10);
    std::vector<MixVoice> up{{loud.get()}, {loud.get()}}, down{{low.get()}, {low.get()}};
    EXPECT_FLOAT_EQ(mix(up, 4)[0], 1.0f);
    EXPECT_FLOAT_EQ(mix(down, 4)[0], -1.0f);
}

TEST(Mixer, AVoiceEndsWithItsClipUnlessItLoops) {
    auto c = constant(0.5f, 3);
    std::vector<MixVoice> once{{c.get()}};
    // Six frames from a clip of three samples: the rest of the buffer stays silent.
    auto out = mix(once, 6);
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.5f, 0, 0, 0}));
    EXPECT_TRUE(once[0].finished);

    std::vector<MixVoice> looping{{c.get(), 0, 1, true}};
    out = mix(looping, 7);
    for (float x : out) EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FALSE(looping[0].finished);
    EXPECT_NEAR(looping[0].position, 0.01, 1e-9);  // 7 samples into a loop of 3 at 100 Hz
}

TEST(Mixer, APositionInSecondsStartsPartWayAndAdvancesByWhatWasMixed) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = 100;
    c->samples = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f};
    // 0.02 s at 100 Hz is sample index 2, so the output begins with 0.2. Two mixed samples move
    // the position on to 0.04 s.
    std::vector<MixVoice> v{{c.get(), 0.02}};
    auto out = mix(v, 2);
    EXPECT_NEAR(out[0], 0.2f, 1e-6);
    EXPECT_NEAR(out[1], 0.3f, 1e-6);
    EXPECT_NEAR(v[0].position, 0.04, 1e-9);
}

TEST(Mixer, ResamplesAClipToTheDeviceRateAndFillsEveryChannel) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = 50;
    c->samples = {0.0f, 0.4f, 0.8f};
    std::vector<MixVoice> v{{c.get()}};
    auto out = mix(v, 4, 1, 2, 100);  // twice the rate, stereo
    // Each output frame advances half a clip sample, so positions 0, 0.5, 1 and 1.5 give 0, 0.2,
    // 0.4 and 0.6 by linear interpolation. Each value appears twice, once per channel.
    const std::vector<float> expected{0.0f, 0.0f, 0.2f, 0.2f, 0.4f, 0.4f, 0.6f, 0.6f};
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6) << i;
}

TEST(Mixer, AddsToWhatIsAlreadyInTheBufferAndIgnoresEmptyOrFinishedVoices) {
    auto c = constant(0.25f, 10);
    AudioClip empty;
    // In order: a playing voice, one with an empty clip, one with no clip, and one already
    // finished. Only the first adds anything, so 0.5 in the buffer becomes 0.75.
    std::vector<MixVoice> v{{c.get()}, {&empty}, {nullptr}, {c.get(), 0, 1, false, true}};
    std::vector<float> out(3, 0.5f);
    mixVoices(out, 1, 100, v, 1);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_TRUE(v[1].finished);
    EXPECT_TRUE(v[2].finished);
}

}  // namespace
}  // namespace engine::test
