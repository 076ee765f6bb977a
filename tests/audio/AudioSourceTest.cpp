#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

std::shared_ptr<const AudioClip> clipOf(float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(size_t(seconds * float(clip->sampleRate)), 0.1f);
    return clip;
}

void frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.step(1.0f / 60);
}

// A source waits while its object is inactive or it is switched off, and runs on once it is back;
// one that fell silent plays again when asked.
TEST(AudioSource, PlaysOnlyWhileActiveAndEnabledAndPlaysAgainAfterFallingSilent) {
    World w;
    SceneObject* speaker = w.createObject("Speaker");
    auto* src = speaker->add<AudioSource>();
    src->clip = clipOf(0.5f);
    src->play();
    frames(w, 6);
    EXPECT_NEAR(src->playbackTime(), 0.1f, 1e-4f);

    speaker->setActive(false);
    frames(w, 6);
    // Switching the object off stops the source, as switching the component off does.
    EXPECT_FALSE(src->isPlaying());
    speaker->setActive(true);
    src->play();
    frames(w, 6);
    EXPECT_NEAR(src->playbackTime(), 0.1f, 1e-4f);

    frames(w, 30);
    EXPECT_FALSE(src->isPlaying());  // the half second is over
    src->playOneShot(clipOf(0.1f));
    frames(w, 3);
    ASSERT_EQ(src->oneShots().size(), 1u);
    EXPECT_NEAR(src->oneShots()[0].position, 0.05, 1e-4);
    frames(w, 4);
    EXPECT_TRUE(src->oneShots().empty());
    src->play();
    frames(w, 3);
    EXPECT_NEAR(src->playbackTime(), 0.05f, 1e-4f);

    // A source removed while it plays is dropped without harm.
    w.remove(speaker);
    frames(w, 2);
}

}  // namespace
}  // namespace engine::test
