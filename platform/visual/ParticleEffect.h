#pragma once
// A particle effect: play and stop. The renderer draws a playing effect as glowing sprites.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

namespace engine {

class ParticleEffect : public Component {
public:
    bool playOnAwake = false;
    Color color{1, 0.8f, 0.4f, 1};
    float size = 0.1f;
    float rate = 20;  // particles per second
    float duration = 0;  // seconds; 0 plays until stopped

    void play();
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    float playTime() const { return playTime_; }

    void onEnable() override;
    void onFrame() override;

    static void reflect(TypeBuilder<ParticleEffect>& t);

private:
    bool playing_ = false;
    float playTime_ = 0;
};

}  // namespace engine
